// The harness panel's contacts drawn by hand, through the loaded module: a connection whose pins
// have no route curve opens the brush panel fixed to the harness, and the route is then looked for
// again, over the brush's splines when the user drew them.
#include "host/runner/module.h"

#include "host/agent.h"
#include "host/panel.h"
#include "support/modulefixture.h"
#include "support/probestep.h"

#include <QWidget>

namespace {

using qxhost::Step;

const std::wstring harnessPanel = L"Создать модель жгута";
const std::wstring brushPanel = L"Построить кисточку";

// Blocks A1 and A2 with connectors X1, X2; harness W1 with their counterparts XS1 at the origin and
// XS2 at (100, 50, 0) and one route curve from the connection point of XS1 to that of XS2. No
// curve reaches a pin.
class WireBrushForming : public ModuleHostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        qxhost::PartBuilder top = scene().assembly("cabinet.qxa");
        top.block(L"Блок 1", L"A1").connector(L"X1", {L"pin_1", L"pin_2"}).designate(L"A1", L"X1");
        top.block(L"Блок 2", L"A2").origin(100, 50, 0).connector(L"X2", {L"pin_1", L"pin_2"}).designate(L"A2", L"X2");
        harness = std::make_unique<qxhost::PartBuilder>(top.harnessPart(L"Жгут", L"W1"));
        harness->connector(L"Розетка", {L"pin_1", L"pin_2"}).designate(L"W1", L"XS1");
        harness->connector(L"Розетка", {L"pin_1", L"pin_2"}).origin(100, 50, 0).designate(L"W1", L"XS2");
        harness->spline(L"Ствол", {{0, 0, 0}, {100, 50, 0}});
        qxhost::Scene::storage(top.document(), L"Таблица соединений",
                               {L"A1*X1:1#W1*XS1:1#A2*X2:1#W1*XS2:1#ПВ-3 0,5#255#1#ПВ$1$$$$2.0$$$$7$$$$####"});
        probeWindow.setObjectName("probe");
        probeWindow.show();
        ASSERT_NO_FATAL_FAILURE(loadModule());
    }
    void TearDown() override
    {
        module.unload();
        harness.reset();
        ModuleHostTest::TearDown();
    }

    // Opens the harness panel on W1's row with the contacts built by hand, queues the brush steps
    // and forms the route of the row.
    void formByHand(std::vector<Step> brushSteps)
    {
        module.run(940);
        for (Step step : {Step::pressControl(6), Step::setCheck(66, true), Step::chooseItem(67, 1), Step::selectCell(4, 1, 1)})
            ASSERT_TRUE(world().agent().play(step.on(harnessPanel)));
        for (Step& step : brushSteps)
            world().agent() << (step.kind == Step::Kind::Qt ? step : step.on(brushPanel));
        ASSERT_TRUE(world().agent().play(Step::pressControl(61).on(harnessPanel)));
    }
    std::vector<std::wstring> names(int kind) const
    {
        std::vector<std::wstring> out;
        for (const auto& o : harness->part()->GetModelContainer()->GetObjects(kind))
            out.push_back(o->GetName());
        return out;
    }
    std::vector<qxapi::IModelObjectPtr> objects(int kind) const { return harness->part()->GetModelContainer()->GetObjects(kind); }
    // The curves of the row's route contour, as the harness's spline list numbers them; empty when
    // none was built.
    std::vector<int> routeCurves() const
    {
        const std::vector<qxapi::IModelObjectPtr> splines = objects(qxapi::qx3d_spline);
        std::vector<int> out;
        for (const auto& o : objects(qxapi::qx3d_Contour3D))
            for (const auto& curve : qxapi::IContour3DPtr(o)->GetSegments())
                for (std::size_t i = 0; i < splines.size(); ++i)
                    if (qxapi::SameObject(curve, splines[i]))
                        out.push_back(int(i));
        return out;
    }
    std::size_t calls(const char* method) { return world().calls(method).size(); }

    std::unique_ptr<qxhost::PartBuilder> harness;
    QWidget probeWindow;
};

} // namespace

TEST_F(WireBrushForming, TheBrushPanelOpensOnTheHarnessAndTheRouteRunsOverItsSplines)
{
    std::wstring shownHarness;
    bool listEnabled = true;
    std::vector<std::wstring> connectors, pins;
    formByHand({probe([&] {
                    qxhost::PanelBase* panel = world().findPanel(brushPanel);
                    ASSERT_NE(panel, nullptr);
                    const qxapi::IPropertyListPtr cords(panel->control(0));
                    shownHarness = cords->GetCurrentText();
                    listEnabled = cords->IsEnabled();
                    const qxapi::IPropertyListPtr apparats(panel->control(1));
                    for (int i = 0; i < apparats->GetCount(); ++i)
                        connectors.push_back(apparats->GetItemText(i));
                    const qxapi::IPropertyEditListPtr list(panel->control(3));
                    for (int i = 0; i < list->GetCount(); ++i)
                        pins.push_back(list->GetItemText(i));
                }),
                Step::pressControl(8), Step::pressButton(qxapi::pbEsc)});

    EXPECT_EQ(shownHarness, L"W1");
    EXPECT_FALSE(listEnabled);
    EXPECT_EQ(connectors, (std::vector<std::wstring>{L"XS1:Розетка", L"XS2:Розетка", L"A1:Блок 1", L"A2:Блок 2"}));
    EXPECT_EQ(pins, (std::vector<std::wstring>{L"pin_1", L"pin_2"}));
    // Two brush splines from XS1's connection point; the route leaves pin 1 over the first of them
    // and goes on along the curve to XS2.
    ASSERT_EQ(objects(qxapi::qx3d_spline).size(), 3u);
    EXPECT_EQ(routeCurves(), (std::vector<int>{1, 0}));
    EXPECT_EQ(world().liveHandlers(L"VivevCWireBrush"), 0);
    EXPECT_EQ(calls("BeginEdit"), calls("EndEdit"));
    EXPECT_EQ(world().agent().pending(), 0u);
}

TEST_F(WireBrushForming, ClosingTheBrushPanelWithoutDrawingLooksForTheRouteAsBefore)
{
    formByHand({Step::pressButton(qxapi::pbEsc)});
    EXPECT_EQ(names(qxapi::qx3d_spline), std::vector<std::wstring>{L"Ствол"});
    // Both ends take the curve at their connector's connection point.
    EXPECT_EQ(routeCurves(), std::vector<int>{0});
    EXPECT_EQ(world().liveHandlers(L"VivevCWireBrush"), 0);
    EXPECT_EQ(calls("BeginEdit"), calls("EndEdit"));
}
