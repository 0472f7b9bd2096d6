// "Указать маршрут" on the harness panel: the route-picking process over every harness part of the
// chosen name, and the grid marks it leaves.
#include "formingfixture.h"

#include "host/agent.h"
#include "host/panel.h"
#include "routing/ProcessGetRoute.h"

using namespace qxhost;

namespace {

class RoutePickingFromHarnessPanel : public FormingFixture {
protected:
    int runs()
    {
        int n = 0;
        for (const auto& c : world().calls("Run"))
            n += c.arguments.rfind(L"Указать маршрут", 0) == 0 ? 1 : 0;
        return n;
    }
    PropertyManager* harnessPanel() { return dynamic_cast<PropertyManager*>(panel()); }
};

} // namespace

TEST_F(RoutePickingFromHarnessPanel, EveryHarnessPartOfTheNameGetsItsRun)
{
    const PartBuilder second = top->harnessPart(L"Жгут 2", L"W1");
    openPanel({record("A1*X1:1", "A2*X2:1", "1")});
    world().agent() << Step::pressButton(qxapi::pbEsc).on(L"Указать маршрут") << Step::pressButton(qxapi::pbEsc).on(L"Указать маршрут");
    ASSERT_TRUE(play(Step::pressControl(idGetRoute)));
    EXPECT_EQ(runs(), 2);
    EXPECT_TRUE(harnessPanel()->enabled);
    EXPECT_TRUE(buildCord.IsOpen());
    EXPECT_EQ(world().liveHandlers(L"VivevCProcessGetRoute"), 0);
    EXPECT_FALSE(world().agent().failed());
    expectBalancedLog();
}

TEST_F(RoutePickingFromHarnessPanel, OnlyAContourWithTheRowsNumericIdClearsAMark)
{
    openPanel({record("A1*X1:1", "A2*X2:1", "1"), record("A1*X1:2", "A2*X2:2", "2"), record("A1*X1:2", "A2*X2:1", "0")});
    ASSERT_EQ(grid()->GetRowCount(), 4);
    // Contours made after the grid was read: the process's end brings them in. The route of
    // connection 1 carries a bundle diameter, as formed routes do: one without is no route.
    qxhost::PartBuilder::rows(*harness->route(L"Трасса_1", {r1, r2, r3}, L"1"), {{L"diam", L"2.5", {}}});
    harness->route(L"Трасса_x", {r2}, L"x");
    harness->object(qxapi::qx3d_Contour3D, L"Контур без id");
    world().agent() << Step::pressButton(qxapi::pbEsc).on(L"Указать маршрут");
    ASSERT_TRUE(play(Step::pressControl(idGetRoute)));
    EXPECT_EQ(mark(1), L"");
    EXPECT_EQ(mark(2), L"#");
    EXPECT_EQ(mark(3), L"#");
}

TEST_F(RoutePickingFromHarnessPanel, FormingTheHarnessFromTheProcess)
{
    openPanel({record("A1*X1:1", "A2*X2:1", "1"), record("A1*X1:2", "A2*X2:2", "2")});
    const int before = messageCount();
    world().agent() << Step::pressControl(CProcessGetRoute::idCreateCord).on(L"Указать маршрут");
    ASSERT_TRUE(play(Step::pressControl(idGetRoute)));
    // Both rows lack a route: forming stops with the report.
    ASSERT_EQ(messageCount(), before + 1);
    EXPECT_NE(world().messages.back().text.find(reportLine(1)), std::wstring::npos);
    EXPECT_TRUE(harnessPanel()->enabled);
}
