// The walks of the route contours from one free end to the other, the node lists of a harness, and
// the harnesses whose layout cannot be read, refused before anything is built.
#include "unfoldingfixture.h"

using namespace qxapi;
using qxhost::Step;

namespace {

class UnfoldingWalks : public UnfoldingFixture {
protected:
    // The harness file opened as a document, its contours' walks.
    std::vector<Walk> walksOf(const QString& path)
    {
        qxhost::Ref<qxhost::Document> own = world().openDocument(path.toStdWString());
        const IQuorixDocument3DPtr d(static_cast<IQuorixDocument3D*>(own.get()));
        std::vector<Walk> walks;
        for (const IModelObjectPtr& contour : objects(d, qx3d_Contour3D))
            walks.push_back(scanning.WalkContour(d, IContour3DPtr(contour)->GetSegments()));
        return walks;
    }
};

} // namespace

TEST_F(UnfoldingWalks, ChainsRunFromAFreeEndInChainOrder)
{
    EXPECT_EQ(walksOf(shortFile), std::vector<Walk>{Walk({{0, 0}, {0, 1}})});

    // Three splines listed out of chain order, and a link line first in the list.
    const QString chain = scene().file("chain.qxa", L"Цепь", [](qxhost::PartBuilder& top) {
        auto s1 = top.spline(L"S1", {{0, 0, 0}, {10, 0, 0}});
        auto s2 = top.spline(L"S2", {{10, 0, 0}, {20, 0, 0}});
        auto s3 = top.spline(L"S3", {{20, 0, 0}, {30, 0, 0}});
        top.route(L"R", {s2, s3, s1}, L"1");
    });
    EXPECT_EQ(walksOf(chain), std::vector<Walk>{Walk({{1, 1}, {0, 1}, {2, 1}, {2, 0}})});

    // A step never goes back to the spline it came from, and an empty list finds nothing.
    ISpline3DPtr spline;
    int indexSpline = 7, indexVertex = 7;
    EXPECT_FALSE(scanning.GetSplineForPoint(doc(), {}, {}, &spline, &indexSpline, &indexVertex));
    EXPECT_EQ(indexSpline, 7);
}

TEST_F(UnfoldingWalks, TheLoomIsLaidOnOneLine)
{
    ASSERT_TRUE(build(at({0}), file("Развертка_W9.qxa")));
    ASSERT_EQ(scanning.listScans.size(), 3);
    EXPECT_EQ(scanning.listScans[0], (QStringList{"0;Ствол;200;200; -1", "200;Отвод 1;350;150;-1", "500;Отвод 1;350;150;-1"}));
    EXPECT_EQ(scanning.listScans[1], (QStringList{"0;Ствол;200;200;", "200;Отвод 2;300;100;0", "400;Отвод 2;300;100;0"}));
    EXPECT_EQ(scanning.listScans[2], (QStringList{"200;Отвод 1;350;150;", "200;Отвод 2;300;100;", "400;Отвод 2;300;100;1"}));
    EXPECT_TRUE(world_->messages.empty());
}

TEST_F(UnfoldingWalks, EqualRoutesKeepTheHostOrderAndTheSnapshotFollows)
{
    // Two routes of one length: the one listed first stays first, its parameters beside it.
    const QString twins = scene().file("twins.qxa", L"Близнецы", [](qxhost::PartBuilder& top) {
        auto trunk = top.spline(L"Ствол", {{0, 0, 0}, {100, 0, 0}});
        auto up = top.spline(L"Вверх", {{100, 0, 0}, {100, 50, 0}});
        auto down = top.spline(L"Вниз", {{100, 0, 0}, {100, -50, 0}});
        auto shortLeg = top.spline(L"Короткий", {{500, 0, 0}, {500, 10, 0}});
        route(top, L"Короткая", {shortLeg}, L"1");
        route(top, L"Вверх", {trunk, up}, L"2");
        route(top, L"Вниз", {trunk, down}, L"3");
    });
    qxhost::PartBuilder(*assembly, {}).insert(twins).rows({{L"cord_name", L"W2", {}}});
    // The short route shares nothing: refused, but only after the order and the lists were made.
    EXPECT_FALSE(build(at({2}), file("Развертка_twins.qxa")));
    EXPECT_TRUE(scanning.paramsCord[0].contains("#K2#2#"));
    EXPECT_TRUE(scanning.paramsCord[1].contains("#K3#3#"));
    EXPECT_TRUE(scanning.paramsCord[2].contains("#K1#1#"));
    EXPECT_EQ(scanning.listScans[0].first(), "0;Ствол;100;100; -1");
}

TEST_F(UnfoldingWalks, LayoutsThatCannotBeReadAreRefusedBeforeAnythingIsBuilt)
{
    // An isolated branch, and a longest route that carries a name.
    const QString isolated = scene().file("isolated.qxa", L"Разрыв", [](qxhost::PartBuilder& top) {
        route(top, L"Длинная", {top.spline(L"Длинный", {{0, 0, 0}, {100, 0, 0}})}, L"1");
        route(top, L"Отдельная", {top.spline(L"Отдельный", {{0, 50, 0}, {0, 80, 0}})}, L"2");
    });
    qxhost::PartBuilder(*assembly, {}).insert(isolated).rows({{L"cord_name", L"W3", {}}});
    const QString named = scene().file("named.qxa", L"Жгут с общей трассой", [](qxhost::PartBuilder& top) {
        qxhost::PartBuilder::rows(*buildLoom(top), {{L"name", L"Общий", {}}});
    });
    qxhost::PartBuilder(*assembly, {}).insert(named).rows({{L"cord_name", L"W4", {}}});
    const struct {
        std::vector<int> harness;
        QString target;
        std::wstring route;
    } cases[] = {{{2}, file("Развертка_isolated.qxa"), L"Отдельная"}, {{3}, file("Развертка_named.qxa"), L"XS10-XS11"}};
    for (const auto& c : cases) {
        const std::size_t told = world_->messages.size();
        const int open = openDocuments();
        EXPECT_FALSE(build(at(c.harness), c.target));
        ASSERT_EQ(world_->messages.size(), told + 1);
        EXPECT_NE(world_->messages.back().text.find(c.route), std::wstring::npos) << qxhost::qs(world_->messages.back().text).toStdString();
        EXPECT_FALSE(QFile::exists(c.target));
        EXPECT_EQ(openDocuments(), open);
        EXPECT_TRUE(assemblyActive());
    }
}

TEST_F(UnfoldingWalks, TheSampleLoomUnfoldsOntoOneLine)
{
    ASSERT_TRUE(QDir(world_->documentsDir()).mkpath("samples"));
    for (const char* name : {"loom.qxa", "W9.qxa", "connector_2pin.qxp"}) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(VIVEV_SOURCE_DIR "/samples/project/") + name, file(QString("samples/") + name)));
    }
    qxhost::Ref<qxhost::Document> loom = world().openDocument(file("samples/loom.qxa").toStdWString());
    const IPartPtr w9 = qxhost::PartBuilder(*loom, {0}).part();
    ASSERT_TRUE(build(w9, file("samples/Развертка_W9.qxa")));
    EXPECT_EQ(scanning.listScans[0], (QStringList{"0;Ствол;200;200; -1", "200;Отвод 1;350;150;-1", "500;Отвод 1;350;150;-1"}));
    EXPECT_EQ(scanning.listScans[1][1], "200;Отвод 2;300;100;0");
    EXPECT_EQ(scanning.pipesParams[0], QList<QString>{"Трубка ТУТ 6/3;1.5;3;65280;1;Отвод 1"});
    EXPECT_EQ(scanning.paramsCord[2].split('#').value(4), "X9:2");
    EXPECT_TRUE(world_->messages.empty());
}
