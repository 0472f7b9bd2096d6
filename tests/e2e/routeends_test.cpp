// Route ends at connectors where several curves meet, through the loaded module: a route formed on
// the harness panel stops at its connector whatever order the host lists the curves in, two picks
// in "Указать маршрут" list the shortest chain between the picked points, a row formed again keeps
// the harness's shared stretches tubed, and a route drawn by hand is built only when it reaches its
// end and leaves nothing behind otherwise; "Создать провода" never takes another connection's
// contact segment as a wire's pin curve.
#include "host/runner/module.h"

#include "host/agent.h"
#include "host/panel.h"
#include "support/modulefixture.h"
#include "support/casename.h"
#include "support/probestep.h"

#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <cmath>

// Named so that its helpers stay apart from the other tests built in one unit with it.
namespace routeends {

namespace {

using qxhost::Step;
using Point = std::array<double, 3>;

const std::wstring harnessPanel = L"Создать модель жгута";
// Controls of the harness panel: its list of harnesses, its grid of connections, "Сформировать трассы/жгут", "Построить трассу",
// "Сформировать трассы", "Сформировать все трассы", "Искать кратчайший маршрут", "Сформировать жгут".
constexpr int idCordListControl = 1;
constexpr int idGridControl = 4;
constexpr int idFormingControl = 6;
constexpr int idBuildRouteControl = 7;
constexpr int idCreateSelectPathControl = 61;
constexpr int idCreateAllPathControl = 62;
constexpr int idSearchMinPathControl = 63;
constexpr int idCreateCordControl = 64;

struct Curve {
    const wchar_t* name;
    Point from, to;
};

// The network of a harness whose XS1 lies at (0, 60, 20), XS2 at (300, 40, 20), XS3 at (300, 180, 10):
// a long loop L1–L3, a middle way M1–M2 and a direct D between the junctions by XS1 and XS2, and X3
// running on from XS2 to XS3. P, drawn only where a case asks for it, heads from the junction by XS2
// straight for XS1 and stops short of it.
const Curve network[] = {
    {L"S", {0, 60, 20}, {50, 60, 20}},     {L"L1", {50, 60, 20}, {50, 300, 20}},   {L"L2", {50, 300, 20}, {250, 300, 20}},
    {L"L3", {250, 300, 20}, {250, 40, 20}}, {L"M1", {50, 60, 20}, {150, 150, 20}},  {L"M2", {150, 150, 20}, {250, 40, 20}},
    {L"D", {50, 60, 20}, {250, 40, 20}},    {L"E", {250, 40, 20}, {300, 40, 20}},   {L"X3", {300, 40, 20}, {300, 180, 10}},
    {L"P", {250, 40, 20}, {60, 55, 20}},
};

double lengthOf(const Curve& c)
{
    return std::hypot(c.to[0] - c.from[0], c.to[1] - c.from[1], c.to[2] - c.from[2]);
}

// One way of listing the network: which curves come first, and which are drawn backwards.
struct Listing {
    const char* what;
    std::vector<std::wstring> first;
    std::vector<std::wstring> reversed;
};

class RouteEnds : public ModuleHostTest {
protected:
    void build(const Listing& listing, bool withX3 = true, bool withP = false)
    {
        HostTest::SetUp();
        qxhost::PartBuilder top = scene().assembly("cabinet.qxa");
        top.block(L"Блок 1", L"A1").connector(L"X1", {L"pin_1", L"pin_2"}).designate(L"A1", L"X1");
        top.block(L"Блок 2", L"A2").origin(300, 40, 0).connector(L"X2", {L"pin_1", L"pin_2"}).designate(L"A2", L"X2");
        harness = std::make_unique<qxhost::PartBuilder>(top.harnessPart(L"Жгут", L"W1"));
        // Block-level ends: the connectors have no pins, their routes end at the connection points.
        harness->connector(L"Розетка", {}).origin(0, 60, 20).designate(L"W1", L"XS1");
        xs2 = std::make_unique<qxhost::PartBuilder>(harness->connector(L"Розетка", {}).origin(300, 40, 20).designate(L"W1", L"XS2"));
        harness->connector(L"Розетка", {}).origin(300, 180, 10).designate(L"W1", L"XS3");
        std::vector<Curve> curves;
        for (const std::wstring& name : listing.first)
            for (const Curve& c : network)
                if (name == c.name)
                    curves.push_back(c);
        for (const Curve& c : network)
            if (std::find(listing.first.begin(), listing.first.end(), c.name) == listing.first.end())
                curves.push_back(c);
        for (Curve c : curves) {
            if ((!withX3 && std::wstring(c.name) == L"X3") || (!withP && std::wstring(c.name) == L"P"))
                continue;
            if (std::find(listing.reversed.begin(), listing.reversed.end(), c.name) != listing.reversed.end())
                std::swap(c.from, c.to);
            harness->spline(c.name, {c.from, c.to});
        }
        // Two wires of their own ids: with one id they would be the cores of one cable, one member of
        // any bundle they share.
        qxhost::Scene::storage(top.document(), L"Таблица соединений",
                               {L"A1*X1:1#W1*XS1:1#A2*X2:1#W1*XS2:1#ПВ-3 0,5#255#1#ПВ$1$$$$2.0$$$$7$$$$####",
                                L"A1*X1:2#W1*XS1:2#A2*X2:2#W1*XS2:2#ПВ-3 0,5#255#2#ПВ$1$$$$2.0$$$$8$$$$####"});
        probeWindow.setObjectName("probe");
        probeWindow.show();
        ASSERT_NO_FATAL_FAILURE(loadModule());
    }
    void TearDown() override
    {
        module.unload();
        xs2.reset();
        harness.reset();
        ModuleHostTest::TearDown();
    }
    std::vector<qxapi::IModelObjectPtr> objects(int kind) const { return harness->part()->GetModelContainer()->GetObjects(kind); }
    // The curves of each route contour, by name, in contour order.
    std::vector<QStringList> routes() const
    {
        std::vector<QStringList> out;
        for (const auto& o : objects(qxapi::qx3d_Contour3D)) {
            QStringList names;
            for (const auto& curve : qxapi::IContour3DPtr(o)->GetSegments())
                names << QString::fromStdWString(curve->GetName());
            out.push_back(names);
        }
        return out;
    }
    static double total(const QStringList& names)
    {
        double sum = 0;
        for (const QString& name : names)
            for (const Curve& c : network)
                if (name == QString::fromWCharArray(c.name))
                    sum += lengthOf(c);
        return sum;
    }
    // "Common" tubes laid along the curve: those whose path has both ends on it.
    int commonTubesAlong(const Curve& c) const
    {
        int count = 0;
        for (const auto& t : objects(qxapi::qx3d_PipeElement)) {
            if (QString::fromStdWString(t->GetName()) != "Common")
                continue;
            for (const auto& trajectory : qxapi::IPipeElementPtr(t)->GetTrajectory()) {
                const qxapi::IEdgePtr edge(trajectory);
                if (!edge)
                    continue;
                bool along = true;
                for (int k = 0; k < 2; ++k) {
                    double x = 0, y = 0, z = 0;
                    edge->GetEndPoint(k, x, y, z);
                    // On the segment between its ends.
                    const double t0 = ((x - c.from[0]) * (c.to[0] - c.from[0]) + (y - c.from[1]) * (c.to[1] - c.from[1]) +
                                       (z - c.from[2]) * (c.to[2] - c.from[2])) /
                                      (lengthOf(c) * lengthOf(c));
                    const double px = c.from[0] + t0 * (c.to[0] - c.from[0]), py = c.from[1] + t0 * (c.to[1] - c.from[1]),
                                 pz = c.from[2] + t0 * (c.to[2] - c.from[2]);
                    along = along && t0 > -1e-6 && t0 < 1 + 1e-6 && std::hypot(px - x, py - y, pz - z) < 0.1;
                }
                count += along ? 1 : 0;
            }
        }
        return count;
    }
    void play(Step step) { ASSERT_TRUE(world().agent().play(std::move(step.on(harnessPanel)))); }

    // The mark of a row of the harness panel's grid: empty once the row has its route.
    std::wstring mark(int row)
    {
        qxhost::PanelBase* panel = world().findPanel(harnessPanel);
        return panel ? qxapi::IPropertyGridPtr(panel->control(idGridControl))->GetCellText(row, 0) : L"<no panel>";
    }

    std::unique_ptr<qxhost::PartBuilder> harness;
    std::unique_ptr<qxhost::PartBuilder> xs2;
    QWidget probeWindow;
};

// One forming: how the network is listed, whether "Искать кратчайший маршрут" is ticked and whether
// the dead end P is drawn.
struct Forming {
    Listing listing;
    bool shortest;
    bool withP;
};

class RouteEndsAtConnector : public RouteEnds, public testing::WithParamInterface<Forming> {
protected:
    void SetUp() override {}
};

} // namespace

// Both routes are S, D and E, the shortest way from XS1 to XS2, and stop there, with the box ticked
// or clear and whatever the host's order; the curve on to XS3 is no route's and carries no tube.
TEST_P(RouteEndsAtConnector, FormedRoutesAreTheShortestAndStopAtTheirConnector)
{
    const Forming& forming = GetParam();
    ASSERT_NO_FATAL_FAILURE(build(forming.listing, true, forming.withP));
    module.run(940);
    play(Step::pressControl(idFormingControl));
    play(Step::setCheck(idSearchMinPathControl, forming.shortest));
    play(Step::pressControl(idCreateAllPathControl));
    play(Step::pressControl(idCreateCordControl));
    const std::vector<QStringList> formed = routes();
    ASSERT_EQ(formed.size(), 2u);
    for (const QStringList& route : formed) {
        QStringList sorted = route;
        sorted.sort();
        EXPECT_EQ(sorted, QStringList({"D", "E", "S"})) << route.join(' ').toStdString();
        EXPECT_NEAR(total(route), 301.0, 0.05);
    }
    EXPECT_EQ(commonTubesAlong(network[8]), 0);
    EXPECT_GE(commonTubesAlong(network[6]), 1);
}

const Listing asDrawn{"as drawn", {}, {}};
const Listing x3BeforeE{"X3 listed before E", {L"X3"}, {}};
const Listing x3FirstReversed{"X3 listed first and drawn from XS3", {L"X3", L"D"}, {L"X3"}};
const Listing eLast{"E and X3 drawn towards XS2, E last", {L"X3", L"S", L"L1", L"L2", L"L3", L"M1", L"M2", L"D"}, {L"E", L"X3", L"S"}};
const Listing loopFirst{"the loop and the middle way listed before D", {L"L3", L"M2", L"L2", L"M1", L"L1"}, {L"L3", L"D"}};
const Listing spurFirst{"P listed first and drawn towards the junction", {L"P", L"X3"}, {L"P"}};

INSTANTIATE_TEST_SUITE_P(HostOrders, RouteEndsAtConnector,
                         testing::Values(Forming{asDrawn, true, false}, Forming{x3BeforeE, true, false},
                                         Forming{x3FirstReversed, true, false}, Forming{eLast, true, false},
                                         Forming{asDrawn, false, false}, Forming{x3BeforeE, false, false},
                                         Forming{x3FirstReversed, false, false}, Forming{eLast, false, false},
                                         Forming{loopFirst, false, false}, Forming{spurFirst, false, true},
                                         Forming{asDrawn, false, true}, Forming{spurFirst, true, true}),
                         [](const testing::TestParamInfo<Forming>& tested) {
                             return caseName(tested.param.listing.what) + (tested.param.shortest ? "_Shortest" : "_Clear") +
                                    (tested.param.withP ? "_WithP" : "");
                         });

namespace {

const std::wstring pickingPanel = L"Указать маршрут";
constexpr int idGetRouteControl = 8;
constexpr int idListSplineControl = 5;
// "Создать провода" of the route picking.
constexpr int idCreateCablesControl = 8;

// Two picks and the chain listed between them.
struct Picks {
    const char* what;
    bool withX3;
    Listing listing;
    const wchar_t* firstCurve;
    int firstVertex;
    const wchar_t* secondCurve;
    int secondVertex;
    QStringList listed;
};

class PickedChains : public RouteEnds, public testing::WithParamInterface<Picks> {
protected:
    void SetUp() override {}
    qxapi::IQuorixAPIObjectPtr vertexOf(const wchar_t* name, int index) const
    {
        const qxapi::ISpline3DPtr spline(harness->part()->FindObjectByName(name, qxapi::qx3d_spline, true, false));
        return qxapi::IQuorixAPIObjectPtr(spline->GetVertexParam(index)->GetVertexObject());
    }
};

} // namespace

TEST_P(PickedChains, TwoPicksListTheShortestChainBetweenThePickedPoints)
{
    const Picks& p = GetParam();
    ASSERT_NO_FATAL_FAILURE(build(p.listing, p.withX3));
    module.run(940);
    QStringList listed;
    world().agent() << Step::pick(vertexOf(p.firstCurve, p.firstVertex)).on(pickingPanel)
                    << Step::pick(vertexOf(p.secondCurve, p.secondVertex)).on(pickingPanel) << probe([&] {
                           qxhost::PanelBase* panel = world().findPanel(pickingPanel);
                           ASSERT_NE(panel, nullptr);
                           const qxapi::IPropertyEditListPtr list(panel->control(idListSplineControl));
                           for (int i = 0; i < list->GetCount(); ++i)
                               listed << QString::fromStdWString(list->GetItemText(i));
                       })
                    << Step::pressButton(qxapi::pbEsc).on(pickingPanel);
    play(Step::pressControl(idGetRouteControl));
    EXPECT_EQ(listed, p.listed);
    EXPECT_EQ(world().agent().pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Networks, PickedChains,
    testing::Values(
        Picks{"S's start to E's end", false, {"as drawn", {}, {}}, L"S", 0, L"E", 1, {"S", "D", "E"}},
        Picks{"S's start to E's end, the loop listed first", false, {"loop first", {L"L3", L"L2", L"L1"}, {L"D"}}, L"S", 0, L"E", 1,
              {"S", "D", "E"}},
        Picks{"E's end to S's start", false, {"as drawn", {}, {}}, L"E", 1, L"S", 0, {"E", "D", "S"}},
        Picks{"picked at the junction by XS2: nothing beyond it", true, {"X3 first", {L"X3", L"E"}, {}}, L"S", 0, L"D", 1,
              {"S", "D"}},
        Picks{"from the start of one curve to the end of another with a far curve", true, {"as drawn", {}, {}}, L"S", 0, L"E", 1,
              {"S", "D", "E"}}),
    [](const testing::TestParamInfo<Picks>& tested) { return caseName(tested.param.what); });

namespace {

const std::wstring drawing = L"Построить траекторию";

class RouteRepairs : public RouteEnds {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(build({"as drawn", {}, {}})); }
    std::vector<qxapi::IModelObjectPtr> tubesNamed(const std::wstring& name) const
    {
        std::vector<qxapi::IModelObjectPtr> out;
        for (const auto& t : objects(qxapi::qx3d_PipeElement))
            if (t->GetName() == name)
                out.push_back(t);
        return out;
    }
    std::vector<double> radii() const
    {
        std::vector<double> out;
        for (const auto& o : objects(qxapi::qx3d_Contour3D))
            out.push_back(qxapi::IContour3DPtr(o)->GetBendRadius());
        return out;
    }
    // A free point of the drawing: the cursor moved there and an empty pick.
    static std::vector<Step> freePoint(int x, int y)
    {
        return {Step::mouseMove(x, y).on(drawing), Step::pick(qxapi::IQuorixAPIObjectPtr()).on(drawing)};
    }
};

} // namespace

// Both rows formed into the harness, then the first formed again: the shared stretch keeps its
// "Common" tubes, the two routes one bend radius, and the macro lists only tubes that exist.
TEST_F(RouteRepairs, FormingOneRowAgainKeepsTheSharedStretchesTubed)
{
    module.run(940);
    play(Step::pressControl(idFormingControl));
    play(Step::pressControl(idCreateAllPathControl));
    play(Step::pressControl(idCreateCordControl));
    const std::size_t common = tubesNamed(L"Common").size();
    ASSERT_GT(common, 0u);
    ASSERT_EQ(radii().size(), 2u);
    const double radius = radii()[0];
    ASSERT_EQ(radii()[1], radius);

    play(Step::selectCell(idGridControl, 1, 1));
    play(Step::pressControl(idCreateSelectPathControl));
    EXPECT_EQ(mark(1), L"");
    EXPECT_EQ(tubesNamed(L"Common").size(), common);
    EXPECT_EQ(commonTubesAlong(network[6]), 1);
    EXPECT_EQ(radii(), std::vector<double>({radius, radius}));
    const qxapi::IMacroObject3DPtr macro = harness->part()->GetModelContainer()->GetMacroObjects()->FindByName(L"Common");
    ASSERT_TRUE(macro);
    const std::vector<qxapi::IModelObjectPtr> tubes = tubesNamed(L"Common");
    EXPECT_EQ(macro->GetCount(), int(tubes.size()));
    for (const auto& listed : macro->GetObjects())
        EXPECT_TRUE(std::any_of(tubes.begin(), tubes.end(), [&](const auto& t) { return qxapi::SameObject(t, listed); }));
}

// "Построить трассу" on row 1: Enter after one free point says so and drawing goes on; the end
// connector's point then builds the route and clears the row's mark.
TEST_F(RouteRepairs, EnterShortOfTheEndKeepsDrawingUntilTheEndIsPicked)
{
    module.run(940);
    play(Step::chooseItem(idCordListControl, L"W1"));
    play(Step::selectCell(idGridControl, 1, 1));
    ASSERT_NE(mark(1), L"");
    const std::size_t messages = world().messages.size();
    const std::size_t splines = objects(qxapi::qx3d_spline).size();
    for (Step& s : freePoint(150, 200))
        world().agent() << std::move(s);
    world().agent() << Step::pressButton(qxapi::pbEnter).on(drawing) << probe([&] {
        EXPECT_EQ(world().messages.size(), messages + 1);
        EXPECT_TRUE(objects(qxapi::qx3d_Contour3D).empty());
        EXPECT_NE(mark(1), L"");
    }) << Step::pick(xs2->part()->FindObjectByName(L"Connect", 0, true, false)).on(drawing)
                    << Step::pressButton(qxapi::pbEnter).on(drawing);
    play(Step::pressControl(idBuildRouteControl));
    EXPECT_EQ(world().agent().pending(), 0u);
    EXPECT_EQ(world().messages.size(), messages + 1);
    EXPECT_EQ(mark(1), L"");
    ASSERT_EQ(objects(qxapi::qx3d_Contour3D).size(), 1u);
    EXPECT_GT(objects(qxapi::qx3d_spline).size(), splines);
}

// "Построить трассу" ended by the host after two free points: no spline of the drawing is left,
// and every row can still be formed.
TEST_F(RouteRepairs, AHostEndOfTheDrawingTakesItsSplinesAndTheRowsStillForm)
{
    module.run(940);
    play(Step::chooseItem(idCordListControl, L"W1"));
    play(Step::selectCell(idGridControl, 1, 1));
    const std::size_t splines = objects(qxapi::qx3d_spline).size();
    for (Step& s : freePoint(150, 200))
        world().agent() << std::move(s);
    for (Step& s : freePoint(200, 200))
        world().agent() << std::move(s);
    world().agent() << Step::hostEnd().on(drawing);
    play(Step::pressControl(idBuildRouteControl));
    EXPECT_EQ(world().agent().pending(), 0u);
    EXPECT_EQ(objects(qxapi::qx3d_spline).size(), splines);
    EXPECT_TRUE(objects(qxapi::qx3d_Contour3D).empty());

    play(Step::pressControl(idFormingControl));
    play(Step::pressControl(idCreateAllPathControl));
    EXPECT_EQ(routes().size(), 2u);
    EXPECT_EQ(mark(1), L"");
    EXPECT_EQ(mark(2), L"");
}

namespace {

// Blocks A1 and A2 with connectors X1 and X2 (pins 1 and 2, 2.5 apart; A2 100 further on), and W1
// whose curves S1, S2, S3 run from 10 above X1's pin 1 up, across and down to 10 above X2's pin 1,
// with the link of connection 1 between the pins 1.
class PickedWires : public ModuleHostTest {
protected:
    void SetUp() override
    {
        ModuleHostTest::SetUp();
        qxhost::PartBuilder top = scene().assembly("cabinet.qxa");
        x1 = std::make_unique<qxhost::PartBuilder>(top.block(L"Блок 1", L"A1").connector(L"X1", {L"pin_1", L"pin_2"}));
        x1->designate(L"A1", L"X1");
        x2 = std::make_unique<qxhost::PartBuilder>(
            top.block(L"Блок 2", L"A2").origin(100, 0, 0).connector(L"X2", {L"pin_1", L"pin_2"}));
        x2->designate(L"A2", L"X2");
        harness = std::make_unique<qxhost::PartBuilder>(top.harnessPart(L"Жгут", L"W1"));
        curves = {harness->spline(L"S1", {{2.5, 10, 0}, {2.5, 30, 0}}), harness->spline(L"S2", {{2.5, 30, 0}, {102.5, 30, 0}}),
                  harness->spline(L"S3", {{102.5, 30, 0}, {102.5, 10, 0}})};
        link = harness->link(L"1", x1->contact(L"pin_1"), x2->contact(L"pin_1"));
        qxhost::Scene::storage(top.document(), L"Таблица соединений",
                               {L"A1*X1:1#W1*#A2*X2:1#W1*#ПВ-3 0,5#255#1#ПВ$1$$$$2.5$$$$7$$$$####",
                                L"A1*X1:2#W1*#A2*X2:2#W1*#ПВ-3 0,5#255#2#####"});
    }
    void TearDown() override
    {
        module.unload();
        curves.clear();
        link.reset();
        harness.reset();
        x1.reset();
        x2.reset();
        ModuleHostTest::TearDown();
    }

    std::unique_ptr<qxhost::PartBuilder> x1, x2, harness;
    std::vector<qxhost::Ref<qxhost::ModelObj>> curves;
    qxhost::Ref<qxhost::ModelObj> link;
};

} // namespace

// Connection 2's contact segment runs from its pin to a hair beside pin 1 of X1: the wire of
// connection 1 gets a contact segment of its own there, and its route keeps off the other one.
TEST_F(PickedWires, AnotherConnectionsContactSegmentIsNeverAWiresPinCurve)
{
    const qxhost::Ref<qxhost::ModelObj> other = harness->spline(L"Контакт_A1*X1:2", {{5, 0, 0}, {2.5, 0.5, 0}});
    ASSERT_NO_FATAL_FAILURE(loadModule());
    module.run(940);
    ASSERT_TRUE(world().agent().play(std::move(Step::chooseItem(idCordListControl, L"W1").on(harnessPanel))));
    for (const auto& curve : curves)
        world().agent() << Step::pick(qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(curve.get()))).on(pickingPanel);
    world().agent() << Step::pick(qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(link.get()))).on(pickingPanel)
                    << Step::pressControl(idCreateCablesControl).on(pickingPanel) << Step::pressButton(qxapi::pbEsc).on(pickingPanel);
    ASSERT_TRUE(world().agent().play(std::move(Step::pressControl(idGetRouteControl).on(harnessPanel))));
    EXPECT_EQ(world().agent().pending(), 0u);

    const std::vector<qxapi::IModelObjectPtr> contours = harness->part()->GetModelContainer()->GetObjects(qxapi::qx3d_Contour3D);
    ASSERT_EQ(contours.size(), 1u);
    QStringList segments;
    for (const auto& curve : qxapi::IContour3DPtr(contours.front())->GetSegments())
        segments << QString::fromStdWString(curve->GetName());
    EXPECT_EQ(segments.count("Контакт_A1*X1:2"), 0) << segments.join(", ").toStdString();
    EXPECT_EQ(segments.count("Контакт_A1*X1:1"), 1) << segments.join(", ").toStdString();
    EXPECT_EQ(segments.count("Контакт_A2*X2:1"), 1) << segments.join(", ").toStdString();
    for (const char* name : {"S1", "S2", "S3"})
        EXPECT_EQ(segments.count(name), 1) << segments.join(", ").toStdString();
}

} // namespace routeends
