// Command 500 through the loaded module on a harness whose routes were formed to the connectors'
// connection points: a route that ends only where other route curves end too is still laid out
// from its own ends.
#include "host/agent.h"
#include "support/modulefixture.h"

#include <QDir>

#include <map>

namespace unfoldingsharedends {

namespace {

using qxhost::PartBuilder;
using qxhost::Ref;
using qxhost::ModelObj;

struct Case {
    const char* what;
    // Whether the pin curves of XS1:1 and XS2:1 end at the connection points, so that the route
    // XS1:2-XS2:2 over A and B has no end that is its curves' alone.
    bool pinCurves;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class UnfoldingSharedEnds : public ModuleHostTest, public ::testing::WithParamInterface<Case> {};

// XS1's connection point at the origin, a junction J at (100, 0, 0), XS2's connection point at
// (200, 0, 0) and XS3's at (100, 80, 0).
void buildHarness(PartBuilder& top, bool pinCurves)
{
    top.harness(L"W1");
    auto a = top.spline(L"A", {{0, 0, 0}, {100, 0, 0}});
    auto b = top.spline(L"B", {{100, 0, 0}, {200, 0, 0}});
    auto c = top.spline(L"C", {{100, 0, 0}, {100, 80, 0}});
    std::vector<Ref<ModelObj>> first{a, b};
    if (pinCurves) {
        first.insert(first.begin(), top.spline(L"Контакт_XS1:1", {{-5, -5, 0}, {0, 0, 0}}));
        first.push_back(top.spline(L"Контакт_XS2:1", {{200, 0, 0}, {205, -5, 0}}));
    } else {
        // Without the pin curves the first route runs on from XS2 so that it stays the longest.
        first.push_back(top.spline(L"D", {{200, 0, 0}, {200, 50, 0}}));
    }
    const auto route = [&top](const std::wstring& id, const std::vector<Ref<ModelObj>>& curves, const std::wstring& ends) {
        Ref<ModelObj> r = top.route(L"Трасса_" + ends, curves, id);
        PartBuilder::rows(*r, {{L"diam", L"2", {}}, {L"color", L"255", {}}, {L"chain", L"K" + id, {}}});
    };
    route(L"1", first, L"XS1:1_XS2:1");
    route(L"2", {a, b}, L"XS1:2_XS2:2");
    route(L"3", {a, c}, L"XS1:3_XS3:1");
}

} // namespace

TEST_P(UnfoldingSharedEnds, EveryRouteIsLaidFromItsOwnEnds)
{
    const QString harness =
        scene().file("W1.qxa", L"Жгут W1", [](PartBuilder& top) { buildHarness(top, GetParam().pinCurves); });
    PartBuilder top = scene().assembly("cabinet.qxa", L"Шкаф");
    top.insert(harness).rows({{L"cord_name", L"W1", {}}, {L"refdes", L"W1", {}}, {L"refdes_1", L"W1", {}}});
    qxapi::IQuorixDocumentPtr(&top.document())->Activate();
    ASSERT_NO_FATAL_FAILURE(loadModule());

    const QString target = QDir(world().documentsDir()).filePath(QStringLiteral("Развертка_W1.qxa"));
    world().agent() << qxhost::Step::pressControl(2) << qxhost::Step::openFile(target.toStdWString());
    module.run(500);

    for (const auto& m : world().messages)
        ADD_FAILURE() << QString::fromStdWString(m.text).toStdString();
    const qxapi::IQuorixDocument3DPtr unfolding(world().application().GetActiveDocument());
    ASSERT_TRUE(unfolding && QDir::cleanPath(QString::fromStdWString(qxapi::IQuorixDocumentPtr(unfolding)->GetFilePath())) ==
                                 QDir::cleanPath(target));
    // Every route has its polyline over the branches of its walk: one vertex per node.
    std::map<std::wstring, int> vertices;
    for (const auto& line : unfolding->GetTopPart()->GetModelContainer()->GetObjects(qxapi::qx3d_polyline))
        vertices[line->GetName()] = qxapi::IPolyLinePtr(line)->GetVertexCount();
    EXPECT_EQ(vertices[L"Трасса_XS1:1_XS2:1"], GetParam().pinCurves ? 5 : 4);
    EXPECT_EQ(vertices[L"Трасса_XS1:2_XS2:2"], 3);
    EXPECT_EQ(vertices[L"Трасса_XS1:3_XS3:1"], 3);
}

INSTANTIATE_TEST_SUITE_P(Harnesses, UnfoldingSharedEnds,
                         ::testing::Values(Case{"routes end at points that pin curves share", true},
                                           Case{"one route ends at a free end", false}),
                         [](const auto& tested) { return tested.param.pinCurves ? "PinCurvesAtTheEnds" : "OneFreeEnd"; });

} // namespace unfoldingsharedends
