// Command 500 through the loaded module on harnesses whose branches the layout line would lay on one
// another: the sample W1 as its forming leaves it (a loop, with contact curves bound to the pins
// through the assembly) and a junction whose two legs a jumper joins.
#include "host/agent.h"
#include "host/document.h"
#include "host/runner/unfolding.h"
#include "host/world.h"
#include "support/modulefixture.h"
#include "support/samplerun.h"
#include "support/unfoldingpicture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <utility>

namespace {

using qxhost::ModelObj;
using qxhost::PartBuilder;
using qxhost::Ref;
using qxhost::Step;

double lengthOf(const qxapi::IModelObjectPtr& curve) { return curve->GetMathCurve()->GetLength(qxapi::qxLUnMM); }

// The sample scenario's first steps, then what more is given, then W1 unfolded into
// "Развертка_W1.qxa"; the session's output goes to dir/out.
SessionRun unfoldW1After(const QTemporaryDir& dir, qsizetype steps, const QJsonArray& more = {})
{
    const QString script = editedSampleScenario(dir.path(), [&](QJsonArray& all) {
        const QJsonArray sample = all;
        while (all.size() > steps)
            all.removeLast();
        for (const QJsonValue& step : more)
            all.append(step.isDouble() ? sample[step.toInt()] : step);
        const QString panel = QStringLiteral("Создать/обновить развертку жгута/кабеля");
        all.append(QJsonObject{{"command", 500},
                               {"user", QJsonArray{QJsonObject{{"chooseItem", 1}, {"text", "W1"}, {"on", panel}},
                                                   QJsonObject{{"pressControl", 2}, {"on", panel}},
                                                   QJsonObject{{"openFile", "Развертка_W1.qxa"}}}}});
    });
    return runSession(sampleOptions(dir.filePath("out"), script));
}

} // namespace

TEST(UnfoldingOfTheSampleLoop, W1AsItsFormingLeavesItLaysEverySegmentAtItsLengthAndNoBranchOnAnother)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const SessionRun run = unfoldW1After(dir, 73);
    const QString out = dir.filePath("out");
    ASSERT_EQ(run.status, qxhost::ExitOk) << run.err.toStdString() << run.out.toStdString();
    // W1 is a loop: XS2 stands at the end of the first route, and the two routes that reach it the
    // other way round are named.
    EXPECT_TRUE(run.out.contains(QStringLiteral("не поставлен на концы трасс: | Трасса_XS1:2_XS2:2: XS2 | Трасса_XS2_XS3: XS2")))
        << run.out.toStdString();

    qxhost::World world;
    // The segments as the harness in the model measures them.
    std::map<std::wstring, double> model;
    double routeLength = 0;
    std::vector<std::wstring> routeSegments;
    {
        Ref<qxhost::Document> cabinet = world.openDocument(QDir(out).filePath("cabinet.qxa").toStdWString());
        ASSERT_TRUE(cabinet);
        const qxapi::IModelContainerPtr w1 = PartBuilder(*cabinet, {3}).part()->GetModelContainer();
        for (const qxapi::IModelObjectPtr& spline : w1->GetObjects(qxapi::qx3d_spline))
            model[spline->GetName()] = lengthOf(spline);
        for (const qxapi::IModelObjectPtr& contour : w1->GetObjects(qxapi::qx3d_Contour3D))
            if (contour->GetName() == L"Трасса_XS1:1_XS2:1") {
                routeLength = lengthOf(contour);
                for (const qxapi::IModelObjectPtr& segment : qxapi::IContour3DPtr(contour)->GetSegments())
                    routeSegments.push_back(segment->GetName());
            }
    }
    ASSERT_NEAR(routeLength, 359.2, 0.05);
    Ref<qxhost::Document> unfolding = world.openDocument(QDir(out).filePath("Развертка_W1.qxa").toStdWString());
    ASSERT_TRUE(unfolding);
    std::map<std::wstring, double> laid;
    for (const qxhost::UnfoldingBranchPart& branch : qxhost::unfoldingBranchParts(*unfolding))
        laid[branch.name.toStdWString()] = lengthOf(qxapi::IModelObjectPtr(branch.line));
    // The contact curves, bound to the pins through the assembly, at their length in the model.
    for (const wchar_t* contact : {L"Контакт_XS1:1", L"Контакт_XS2:1"}) {
        ASSERT_TRUE(laid.count(contact)) << QString::fromWCharArray(contact).toStdString();
        EXPECT_GT(laid[contact], 4.2);
        EXPECT_NEAR(laid[contact], model[contact], 1e-3) << QString::fromWCharArray(contact).toStdString();
    }
    // The route polylines, made before the file was moved over its name, stay bound to the branches.
    const std::vector<qxapi::IModelObjectPtr> polylines =
        PartBuilder(*unfolding, {}).part()->GetModelContainer()->GetObjects(qxapi::qx3d_polyline);
    int routes = 0;
    for (const qxapi::IModelObjectPtr& polyline : polylines) {
        if (!QString::fromStdWString(polyline->GetName()).startsWith(QStringLiteral("Трасса")))
            continue;
        ++routes;
        const qxapi::IPolyLinePtr line(polyline);
        for (int k = 0; k < line->GetVertexCount(); ++k)
            EXPECT_TRUE(line->GetVertexParam(k)->GetAssociatedObject()) << QString::fromStdWString(polyline->GetName()).toStdString() << " " << k;
    }
    EXPECT_GT(routes, 0);
    double sum = 0;
    for (const std::wstring& segment : routeSegments)
        sum += laid[segment];
    EXPECT_NEAR(sum, routeLength, 0.01);

    QFile picture(QDir(out).filePath("Развертка_W1.svg"));
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    const std::vector<PictureBranch> branches = pictureBranches(QString::fromUtf8(picture.readAll()));
    EXPECT_EQ(branches.size(), laid.size());
    EXPECT_EQ(overlappingBranches(branches), QStringList());
}

TEST(UnfoldingOfTheSampleLoop, W1TurnedAtAFreeEndIsDrawnAgainTurnedWithNoBranchOnAnother)
{
    // "Трасса 1" turned about its first vertex, an end no other branch meets: nothing is fixed, so
    // the branch stays where the turn put it and the mates carry the rest with it.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString panel = QStringLiteral("Повернуть ветви развертки");
    const QString unfold = QStringLiteral("Создать/обновить развертку жгута/кабеля");
    const QString script = editedSampleScenario(dir.path(), [&](QJsonArray& all) {
        while (all.size() > 73)
            all.removeLast();
        all.append(QJsonObject{{"command", 500},
                               {"user", QJsonArray{QJsonObject{{"chooseItem", 1}, {"text", "W1"}, {"on", unfold}},
                                                   QJsonObject{{"pressControl", 2}, {"on", unfold}},
                                                   QJsonObject{{"openFile", "Развертка_W1.qxa"}}}}});
        const QJsonObject edge{{"document", "Развертка_W1.qxa"}, {"part", QJsonArray{8}}, {"object", "Трасса 1"}, {"edge", 0}};
        all.append(QJsonObject{{"command", 501},
                               {"user", QJsonArray{QJsonObject{{"pick", edge}}, QJsonObject{{"chooseItem", 2}, {"text", "1"}, {"on", panel}},
                                                   QJsonObject{{"typeText", "Угол поворота"}, {"text", "30"}, {"on", panel}},
                                                   QJsonObject{{"pressControl", 1}, {"on", panel}},
                                                   QJsonObject{{"pressButton", "esc"}, {"on", panel}}}}});
    });
    const SessionRun run = runSession(sampleOptions(dir.filePath("out"), script));
    ASSERT_EQ(run.status, qxhost::ExitOk) << run.err.toStdString() << run.out.toStdString();
    const QString turn = reportOfStep(run.out, 75);
    EXPECT_TRUE(turn.contains(QString::fromUtf8("branch Трасса 1 turned 30° about its vertex 1 (nothing fixed"))) << turn.toStdString();
    EXPECT_TRUE(turn.contains("Развертка_W1.svg written")) << turn.toStdString();
    EXPECT_FALSE(turn.contains("bytes unchanged")) << turn.toStdString();
    QFile picture(QDir(dir.filePath("out")).filePath("Развертка_W1.svg"));
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    EXPECT_EQ(overlappingBranches(pictureBranches(QString::fromUtf8(picture.readAll()))), QStringList());
}

TEST(UnfoldingOfTheSampleLoop, W1FormedAgainAfterItsCutKeepsNoTubeOrGroupOfTheHarness)
{
    // The sample scenario through the cut of "Трасса 3", W1 formed again (its harness then holds
    // route, "Common" and material tubes and the "Common" group), then unfolded: a run without host
    // diagnostics. The route of XS2 – XS3 drawn by hand is built along the route curves first, so
    // that every route shares a stretch with a longer one, as the unfolding needs.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString panel = QStringLiteral("Создать модель жгута");
    const SessionRun run =
        unfoldW1After(dir, 105,
                      {QJsonObject{{"command", 940}}, 65, QJsonObject{{"selectCell", 4}, {"row", 3}, {"column", 1}, {"on", panel}}, 67,
                       QJsonObject{{"pressControl", 61}, {"on", panel}}, 68, QJsonObject{{"pressButton", "esc"}, {"on", panel}}});
    ASSERT_EQ(run.status, qxhost::ExitOk) << run.err.toStdString() << run.out.toStdString();
    ASSERT_TRUE(run.out.contains(QStringLiteral("tube added to W1: Common"))) << run.out.toStdString();

    QFile file(QDir(dir.filePath("out")).filePath("Развертка_W1.qxa"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray objects = QJsonDocument::fromJson(file.readAll()).object().value("objects").toArray();
    QSet<int> ids;
    for (const QJsonValue& o : objects)
        ids.insert(o.toObject().value("id").toInt());
    int tubes = 0;
    for (const QJsonValue& value : objects) {
        const QJsonObject o = value.toObject();
        const int kind = o.value("kind").toInt();
        EXPECT_NE(kind, int(qxapi::qx3d_spline));
        EXPECT_NE(kind, int(qxapi::qx3d_Contour3D));
        if (kind != qxapi::qx3d_PipeElement && kind != qxapi::qx3d_MacroObject)
            continue;
        EXPECT_NE(o.value("name").toString(), QStringLiteral("Common"));
        tubes += kind == qxapi::qx3d_PipeElement;
        // Every object of the top part a tube runs along or a group holds is there.
        const QJsonObject data = o.value("data").toObject();
        for (const char* refs : {"trajectory", "members"})
            for (const QJsonValue& ref : data.value(refs).toArray()) {
                if (ref.toObject().value("occ").toString().isEmpty()) {
                    EXPECT_TRUE(ids.contains(ref.toObject().value("id").toInt())) << o.value("name").toString().toStdString();
                }
            }
    }
    // A tube along each of the three route polylines and the material tubes along two branches.
    EXPECT_EQ(tubes, 5);
}

TEST(UnfoldingOfTheSampleLoop, AnUnfoldingOfW1IsNotUpdatedOverTheRouteItsCutLaidAnew)
{
    // W1 unfolded as its forming leaves it, then the sample on to the cut of "Трасса 3", under the
    // route picked over "Трасса 1" and "Трасса 3", and W1 formed again as above; then "Обновить",
    // and, the unfolding closed, "Создать" again.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString formPanel = QStringLiteral("Создать модель жгута");
    const QString panel = QStringLiteral("Создать/обновить развертку жгута/кабеля");
    const auto unfold = [&panel](int button) {
        return QJsonObject{{"command", 500},
                           {"user", QJsonArray{QJsonObject{{"chooseItem", 1}, {"text", "W1"}, {"on", panel}},
                                               QJsonObject{{"pressControl", button}, {"on", panel}},
                                               QJsonObject{{"openFile", "Развертка_W1.qxa"}}}}};
    };
    const QJsonObject cabinet{{"activate", "cabinet.qxa"}};
    const QString script = editedSampleScenario(dir.path(), [&](QJsonArray& all) {
        const QJsonArray sample = all;
        QJsonArray steps;
        for (int i = 0; i < 73; ++i)
            steps.append(sample[i]);
        steps.append(unfold(2));
        steps.append(cabinet);
        for (int i = 73; i < 105; ++i)
            steps.append(sample[i]);
        for (const QJsonValue& step : QJsonArray{QJsonObject{{"command", 940}}, sample[65],
                                                 QJsonObject{{"selectCell", 4}, {"row", 3}, {"column", 1}, {"on", formPanel}},
                                                 sample[67], QJsonObject{{"pressControl", 61}, {"on", formPanel}}, sample[68],
                                                 QJsonObject{{"pressButton", "esc"}, {"on", formPanel}}, cabinet, unfold(3),
                                                 QJsonObject{{"close", "Развертка_W1.qxa"}, {"options", 1}}, cabinet, unfold(2)})
            steps.append(step);
        all = steps;
    });
    const SessionRun run = runSession(sampleOptions(dir.filePath("out"), script));
    ASSERT_EQ(run.status, qxhost::ExitOk) << run.err.toStdString() << run.out.toStdString();
    ASSERT_TRUE(reportOfStep(run.out, 74).contains("unfolding Развертка_W1.qxa of W1")) << run.out.toStdString();
    const QString update = reportOfStep(run.out, 116);
    EXPECT_TRUE(update.contains("message Вельтрон: Развертку обновить нельзя: трасса Трасса_XS1:1_XS2:1 проходит по другим "
                                "кривым; постройте развертку заново"))
        << update.toStdString() << run.out.toStdString();
    EXPECT_FALSE(update.contains("unfolding Развертка_W1.qxa updated")) << update.toStdString();
    // Closed and built again, the unfolding draws the routes as they now run: none over the cut curve.
    const QString again = reportOfStep(run.out, 119);
    EXPECT_TRUE(again.contains("unfolding Развертка_W1.qxa of W1: 5 branches")) << again.toStdString();
    EXPECT_FALSE(again.contains("Трасса 3")) << again.toStdString();
}

namespace {

class UnfoldingJunction : public ModuleHostTest {};

} // namespace

TEST_F(UnfoldingJunction, AJumperBetweenTwoLegsLeavesNoLegOnAnother)
{
    // XS0 – J over the trunk, J – XS1 and J – XS2 over two legs; the jumper XS1 – XS2 over both legs
    // is the longest route, so the trunk is laid against a leg, back over the other one.
    const QString harness = scene().file("W5.qxa", L"Жгут W5", [](PartBuilder& top) {
        top.harness(L"W5");
        auto trunk = top.spline(L"Ствол", {{0, 0, 0}, {50, 0, 0}});
        auto leg1 = top.spline(L"Отвод XS1", {{50, 100, 0}, {50, 0, 0}});
        auto leg2 = top.spline(L"Отвод XS2", {{50, 0, 0}, {130, 0, 0}});
        const auto route = [&top](const std::wstring& name, const std::vector<Ref<ModelObj>>& curves, const std::wstring& id) {
            Ref<ModelObj> r = top.route(name, curves, id);
            PartBuilder::rows(*r, {{L"diam", L"2", {}}, {L"color", L"255", {}}, {L"chain", L"K" + id, {}}});
        };
        route(L"Трасса_XS1_XS2", {leg1, leg2}, L"1");
        route(L"Трасса_XS0_XS1", {trunk, leg1}, L"2");
        route(L"Трасса_XS0_XS2", {trunk, leg2}, L"3");
    });
    PartBuilder top = scene().assembly("bench.qxa", L"Стол");
    top.insert(harness).rows({{L"cord_name", L"W5", {}}, {L"refdes", L"W5", {}}, {L"refdes_1", L"W5", {}}});
    qxapi::IQuorixDocumentPtr(&top.document())->Activate();
    ASSERT_NO_FATAL_FAILURE(loadModule());

    const QString target = QDir(world().documentsDir()).filePath(QStringLiteral("Развертка_W5.qxa"));
    world().agent() << Step::pressControl(2) << Step::openFile(target.toStdWString());
    module.run(500);
    for (const auto& m : world().messages)
        ADD_FAILURE() << QString::fromStdWString(m.text).toStdString();

    const qxapi::IQuorixDocumentPtr active = world().application().GetActiveDocument();
    ASSERT_TRUE(active && QDir::cleanPath(QString::fromStdWString(active->GetFilePath())) == QDir::cleanPath(target));
    auto& unfolding = dynamic_cast<qxhost::Document&>(*active.get());
    const std::vector<PictureBranch> branches = pictureBranches(qxhost::unfoldingSvg(unfolding));
    ASSERT_EQ(branches.size(), 3u);
    EXPECT_EQ(overlappingBranches(branches), QStringList());
    std::map<QString, const PictureBranch*> byName;
    for (const PictureBranch& b : branches)
        byName[b.name] = &b;
    // The jumper's legs run on in line; the trunk, laid back over a leg, stands across both.
    EXPECT_NEAR(angleBetween(*byName["Отвод XS1"], *byName["Отвод XS2"]), 0, 1e-6);
    EXPECT_NEAR(angleBetween(*byName["Ствол"], *byName["Отвод XS2"]), 90, 1e-6);
    // No angle mate turns a branch of the first route, whose parts stand fixed.
    const qxapi::IMateConstraints3DPtr mates = qxapi::IQuorixDocument3DPtr(active)->GetMateConstraints();
    int angles = 0;
    for (int i = 0; i < mates->GetCount(); ++i) {
        const qxapi::IMateConstraint3DPtr mate = mates->GetItem(i);
        if (mate->GetType() != qxapi::mc_Angle)
            continue;
        ++angles;
        EXPECT_EQ(mate->GetSecondObject()->GetPart()->GetName(), L"Ствол");
    }
    EXPECT_EQ(angles, 1);
}

TEST_F(UnfoldingJunction, ABranchTurnedIsDrawnTurnedWithWhatItCarriesBeyondItsVertexAndTheRestWhereItWas)
{
    // The trunk "Ствол" to J1; from J1 "Ветвь А" to J2 and "Ветвь Б" to XS5; from J2 three legs of
    // 150 mm: "Отвод XS2" straight on, "Отвод XS3" at 90°, "Отвод XS4" at 53.13°. The longest route,
    // XS5 – XS2, lays Ветвь Б, Ветвь А and Отвод XS2 on the line; the other legs are fanned at J2.
    // Each case turns one branch 30° about its vertex at a junction (where `at` meets it): the branch
    // and everything beyond that vertex turn with it, the rest stays where it was drawn.
    const struct {
        const char* what;
        bool legToLeg; // a route XS3 – XS4 as well, so that Отвод XS4 is Отвод XS3's neighbour at J2
        const wchar_t* turned;
        const wchar_t* at;
        QSet<QString> moved;
    } cases[] = {
        {"Отвод XS3 at J2, Ветвь А the neighbour", false, L"Отвод XS3", L"Ветвь А", {"Отвод XS3"}},
        // Its angle mate to Ветвь А still acts: the turn is drawn all the same, as the document holds it.
        {"Отвод XS3 at J2, Отвод XS4 the neighbour", true, L"Отвод XS3", L"Ветвь А", {"Отвод XS3"}},
        {"Ветвь А at J1, carrying the legs at J2", false, L"Ветвь А", L"Ветвь Б",
         {"Ветвь А", "Отвод XS2", "Отвод XS3", "Отвод XS4"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("W6%1").arg(n++);
        const QString harness = scene().file(name + ".qxa", L"Жгут", [&c, &name](PartBuilder& top) {
            top.harness(name.toStdWString());
            auto trunk = top.spline(L"Ствол", {{0, 0, 0}, {200, 0, 0}});
            auto a = top.spline(L"Ветвь А", {{200, 0, 0}, {450, 0, 0}});
            auto b = top.spline(L"Ветвь Б", {{200, 0, 0}, {200, -260, 0}});
            auto xs2 = top.spline(L"Отвод XS2", {{450, 0, 0}, {600, 0, 0}});
            auto xs3 = top.spline(L"Отвод XS3", {{450, 0, 0}, {450, 150, 0}});
            auto xs4 = top.spline(L"Отвод XS4", {{450, 0, 0}, {540, 120, 0}});
            const auto route = [&top](const std::wstring& title, const std::vector<Ref<ModelObj>>& curves, const std::wstring& id) {
                Ref<ModelObj> r = top.route(title, curves, id);
                PartBuilder::rows(*r, {{L"diam", L"2", {}}, {L"color", L"255", {}}, {L"chain", L"K" + id, {}}});
            };
            route(L"Трасса_XS5_XS2", {b, a, xs2}, L"1");
            route(L"Трасса_XS5_XS3", {b, a, xs3}, L"2");
            route(L"Трасса_XS5_XS4", {b, a, xs4}, L"3");
            route(L"Трасса_XS1_XS5", {trunk, b}, L"4");
            route(L"Трасса_XS1_XS2", {trunk, a, xs2}, L"5");
            if (c.legToLeg)
                route(L"Трасса_XS3_XS4", {xs3, xs4}, L"6");
        });
        PartBuilder top = scene().assembly(name + "-стол.qxa", L"Стол");
        top.insert(harness).rows({{L"cord_name", name.toStdWString(), {}}, {L"refdes", name.toStdWString(), {}}});
        qxapi::IQuorixDocumentPtr(&top.document())->Activate();
        if (n == 1) {
            ASSERT_NO_FATAL_FAILURE(loadModule());
        }
        const QString target = QDir(world().documentsDir()).filePath("Развертка_" + name + ".qxa");
        world().agent() << Step::pressControl(2) << Step::openFile(target.toStdWString());
        module.run(500);
        const qxapi::IQuorixDocumentPtr active = world().application().GetActiveDocument();
        ASSERT_TRUE(active && QDir::cleanPath(QString::fromStdWString(active->GetFilePath())) == QDir::cleanPath(target));
        auto& unfolding = dynamic_cast<qxhost::Document&>(*active.get());
        const auto drawn = [&unfolding] {
            std::map<QString, PictureBranch> byName;
            for (const PictureBranch& b : pictureBranches(qxhost::unfoldingSvg(unfolding)))
                byName[b.name] = b;
            return byName;
        };
        const std::map<QString, PictureBranch> before = drawn();
        ASSERT_EQ(before.size(), 6u);

        // The branch's vertices in the document, and which of them meets `at` there.
        const qxapi::IPartPtr topPart = qxapi::IQuorixDocument3DPtr(active)->GetTopPart();
        const auto lineOf = [&topPart](const wchar_t* branch) {
            return qxapi::IPolyLinePtr(topPart->GetParts()->FindByName(branch)->GetModelContainer()->GetObjects(qxapi::qx3d_polyline).front());
        };
        const auto vertexAt = [&topPart, &lineOf](const wchar_t* branch, int k) {
            std::array<double, 3> p{};
            double r = 0;
            lineOf(branch)->GetVertexParam(k)->GetPoint(p[0], p[1], p[2], r);
            topPart->ConvertPoint(p[0], p[1], p[2], topPart->GetParts()->FindByName(branch));
            return p;
        };
        const auto distance = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
            return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
        };
        int pivot = -1;
        for (int k = 0; k < 2; ++k)
            for (int j = 0; j < 2; ++j)
                if (distance(vertexAt(c.turned, k), vertexAt(c.at, j)) < 1e-6)
                    pivot = k;
        ASSERT_GE(pivot, 0);
        const std::array<double, 3> farBefore = vertexAt(c.turned, 1 - pivot);

        // The user picks an edge of the branch (the legs lie on one another until the mates fan them
        // out) and turns it 30° about that vertex.
        const qxapi::IModelObjectPtr line(lineOf(c.turned));
        Step angle = Step::typeText(qxapi::qxNoControlId, L"30");
        angle.caption = L"Угол поворота";
        world().agent() << Step::pick(line->GetFeature()->GetObjects({qxapi::qx3d_edge}).at(0))
                        << Step::chooseItem(2, std::to_wstring(pivot + 1)) << angle << Step::pressControl(1) << Step::pressButton(2);
        module.run(501);
        for (const auto& m : world().messages)
            ADD_FAILURE() << QString::fromStdWString(m.text).toStdString();

        // The document: the far end turned 30° about the pivot within the unfolding's plane.
        const std::array<double, 3> p = vertexAt(c.turned, pivot);
        const std::array<double, 3> farAfter = vertexAt(c.turned, 1 - pivot);
        EXPECT_NEAR(farAfter[2], 0, 1e-6);
        EXPECT_NEAR(std::remainder(std::atan2(farAfter[1] - p[1], farAfter[0] - p[0]) - std::atan2(farBefore[1] - p[1], farBefore[0] - p[0]),
                                   2 * std::numbers::pi),
                    30 * std::numbers::pi / 180, 1e-9);

        const std::map<QString, PictureBranch> after = drawn();
        ASSERT_EQ(after.size(), 6u);
        std::vector<PictureBranch> all;
        for (const auto& [b, drawnAfter] : after)
            all.push_back(drawnAfter);
        EXPECT_EQ(overlappingBranches(all), QStringList());
        // The picture turns the same 30° about the same vertex (its y runs down, so the turn reads
        // -30° there); what is not carried stays where it was drawn.
        const PictureBranch& turnedBefore = before.at(QString::fromWCharArray(c.turned));
        const std::array<double, 2> about = pivot == 0 ? turnedBefore.from : turnedBefore.to;
        const auto turnedPoint = [&about](const std::array<double, 2>& q) {
            const double a = -30 * std::numbers::pi / 180;
            const double dx = q[0] - about[0], dy = q[1] - about[1];
            return std::array<double, 2>{about[0] + dx * std::cos(a) - dy * std::sin(a), about[1] + dx * std::sin(a) + dy * std::cos(a)};
        };
        for (const auto& [b, was] : before) {
            const PictureBranch& now = after.at(b);
            const bool moved = c.moved.contains(b);
            for (const auto& [wasEnd, nowEnd] : {std::pair{was.from, now.from}, std::pair{was.to, now.to}}) {
                const std::array<double, 2> expected = moved ? turnedPoint(wasEnd) : wasEnd;
                EXPECT_NEAR(nowEnd[0], expected[0], 1e-3) << b.toStdString();
                EXPECT_NEAR(nowEnd[1], expected[1], 1e-3) << b.toStdString();
            }
        }
        world().messages.clear();
    }
}

TEST(SampleRunUnfoldingTurn, TheDemosPictureDrawsOtvod2TurnedAboutItsJunctionAndTheRestWhereTheyWere)
{
    // The build fans Отвод 2 off the line of Ствол and Отвод 1 at J (200, 0), down the picture; the
    // demo's 501 turns it 30° about J, which the picture (its y running down) shows as -30°. The
    // connector at its far end goes with it.
    const SampleScenarioRun& sample = sampleScenario();
    ASSERT_EQ(sample.run.status, qxhost::ExitOk) << sample.run.err.toStdString();
    const QString turn = reportOfStep(sample.run.out, 114);
    ASSERT_TRUE(turn.contains(QString::fromUtf8("branch Отвод 2 turned 30° about its vertex 1"))) << turn.toStdString();
    EXPECT_TRUE(turn.contains("Развертка_W9.svg written\n")) << turn.toStdString();
    QFile file(sample.out("Развертка_W9.svg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString svg = QString::fromUtf8(file.readAll());
    const std::vector<PictureBranch> branches = pictureBranches(svg);
    EXPECT_EQ(overlappingBranches(branches), QStringList());
    const double a = -30 * std::numbers::pi / 180;
    const std::array<double, 2> far{200 - 100 * std::sin(a), 100 * std::cos(a)};
    const std::map<QString, std::pair<std::array<double, 2>, std::array<double, 2>>> expected{
        {"Ствол", {{0, 0}, {200, 0}}}, {"Отвод 1", {{200, 0}, {380, 0}}}, {"Отвод 2", {{200, 0}, far}}};
    ASSERT_EQ(branches.size(), expected.size());
    for (const PictureBranch& b : branches) {
        ASSERT_TRUE(expected.count(b.name)) << b.name.toStdString();
        const auto& [from, to] = expected.at(b.name);
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(b.from[std::size_t(i)], from[std::size_t(i)], 1e-3) << b.name.toStdString();
            EXPECT_NEAR(b.to[std::size_t(i)], to[std::size_t(i)], 1e-3) << b.name.toStdString();
        }
    }
    EXPECT_TRUE(svg.contains(QStringLiteral("<rect class=\"connector\" x=\"246\" y=\"82.6025\" width=\"8\" height=\"8\"><title>XS12</title>")))
        << svg.toStdString();
}
