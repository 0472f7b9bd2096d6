// "Построить трассу" on the harness panel: the route of the current grid row drawn by hand, the
// route it replaces, the row's mark and what is refreshed.
#include "formingfixture.h"
#include "handdrawnroutefixture.h"

#include "host/agent.h"
#include "host/document.h"
#include "host/panel.h"
#include "routing/ProcessBuildRoute.h"

using namespace qxhost;

namespace {

class RowRouteByHand : public FormingFixture {
protected:
    static constexpr const wchar_t* caption = L"Построить траекторию";
    int runs() const
    {
        int n = 0;
        for (const auto& c : world_->calls("Run"))
            n += c.arguments.rfind(caption, 0) == 0 ? 1 : 0;
        return n;
    }
    PropertyManager* harnessPanel() { return dynamic_cast<PropertyManager*>(panel()); }
    // Draws the current row: a free point, then X2, then Enter (or Esc).
    void drawRow(bool confirm)
    {
        world().agent() << Step::mouseMove(30, 40).on(caption) << Step::pick(qxapi::IQuorixAPIObjectPtr()).on(caption);
        if (confirm)
            world().agent() << Step::pick(pin(*x2, 2)).on(caption) << Step::pressButton(qxapi::pbEnter).on(caption);
        else
            world().agent() << Step::pressButton(qxapi::pbEsc).on(caption);
        // The panel is switched off while the drawing runs.
        const auto frame = ActiveDocument3D()->GetDocumentFrame()->GetEvents();
        frame->AddMouseMoveHandler(L"RowRouteProbe", [this](const qxapi::IPressedKeysPtr&, int, int) {
            panelOffWhileDrawing = panelOffWhileDrawing && !harnessPanel()->enabled;
            return true;
        });
        ASSERT_TRUE(play(Step::pressControl(idBuildRoute)));
        frame->RemoveHandlers(L"RowRouteProbe");
        EXPECT_FALSE(world().agent().failed());
    }
    bool panelOffWhileDrawing = true;
};

} // namespace

TEST_F(RowRouteByHand, ACancelledDrawingLeavesTheRowWithoutItsRoute)
{
    const Ref<ModelObj> first = harness->route(L"Трасса_1", {r1, r2, r3}, L"1");
    const Ref<ModelObj> second = harness->route(L"Трасса_1 снова", {r1, r2}, L"1");
    const Ref<ModelObj> other = harness->route(L"Трасса_2", {r2, r3}, L"2");
    const Ref<ModelObj> users = harness->object(qxapi::qx3d_Contour3D, L"Контур пользователя");
    openPanel({record("A1*X1:1", "A2*X2:1", "1"), record("A1*X1:2", "A2*X2:2", "2")});
    ASSERT_EQ(mark(1), L"");
    mo(r2)->SetHidden(true);
    const int refreshes = top->document().refreshes;

    drawRow(false);
    EXPECT_EQ(runs(), 1);
    EXPECT_TRUE(panelOffWhileDrawing);
    // Both contours of the connection went before the drawing; the others stay, hidden.
    EXPECT_FALSE(inPart(*harness, mo(first)));
    EXPECT_FALSE(inPart(*harness, mo(second)));
    EXPECT_TRUE(inPart(*harness, mo(other)));
    EXPECT_TRUE(inPart(*harness, mo(users)));
    EXPECT_TRUE(mo(other)->IsHidden());
    EXPECT_FALSE(mo(r2)->IsHidden());
    EXPECT_EQ(mark(1), L"#");
    EXPECT_EQ(mark(2), L"");
    EXPECT_EQ(top->document().refreshes, refreshes);
    EXPECT_EQ(world().calls("EndEdit").back().arguments.back(), L'0');
    EXPECT_TRUE(harnessPanel()->enabled);
    EXPECT_EQ(world().liveHandlers(L"VivevCProcessBuildRoute"), 0);
    EXPECT_TRUE(buildCord.IsOpen());
    expectBalancedLog();
}

// A record whose stored numbers cannot be used gets no route drawn: nothing starts, and it is named.
TEST_F(RowRouteByHand, ARecordWhoseNumbersCannotBeUsedIsNamedAndNothingIsDrawn)
{
    openPanel({record("A1*X1:1", "A2*X2:1", "1", "W1", wire("nan"))});
    const int before = messageCount();
    ASSERT_TRUE(play(Step::pressControl(idBuildRoute)));
    EXPECT_EQ(runs(), 0);
    EXPECT_TRUE(contours(*harness).empty());
    ASSERT_EQ(messageCount(), before + 1);
    EXPECT_EQ(world().messages.back().text, L"Недопустимые числа в записях соединений:\n" + reportLine(1) + L": диаметр «nan»");
    EXPECT_EQ(mark(1), L"#");
    EXPECT_TRUE(harnessPanel()->enabled);
}

TEST_F(RowRouteByHand, ADrawnRouteClearsTheMarkAndRefreshesBothDocuments)
{
    openPanel({record("A1*X1:1", "A2*X2:1", "1", "W1", wire("2.5")), record("A1*X1:2", "A2*X2:2", "2")});
    ASSERT_EQ(mark(1), L"#");
    const int refreshes = top->document().refreshes;
    drawRow(true);
    EXPECT_EQ(mark(1), L"");
    const qxapi::IModelObjectPtr route = routeOf("1", *harness);
    ASSERT_TRUE(route);
    EXPECT_EQ(route->GetName(), L"Трасса_A1*X1:1_A2*X2:1");
    EXPECT_EQ(row(route, "diam"), "2.5");
    const qxapi::IPipeElementPtr tube = tubeOf(route, *harness);
    ASSERT_TRUE(tube);
    EXPECT_EQ(tube->GetDiameter(), 2.5);
    EXPECT_EQ(top->document().refreshes, refreshes + 2);
    EXPECT_EQ(world().calls("EndEdit").back().arguments.back(), L'1');
    EXPECT_TRUE(harnessPanel()->enabled);
    expectBalancedLog();
}

TEST_F(RowRouteByHand, WhatIsNotDrawn)
{
    const Ref<ModelObj> unnamed = harness->route(L"Трасса без id", {r1, r2, r3}, L"");
    const Ref<ModelObj> users = harness->object(qxapi::qx3d_Contour3D, L"Контур пользователя");
    const Ref<ModelObj> first = harness->route(L"Трасса_1", {r1, r2, r3}, L"1");
    openPanel({record("A1*X1:1", "A2*X2:1", ""), record("A1*X1:1", "A2*X2:1", "1")});

    // No data row: nothing at all.
    grid()->SetCurrentRow(0);
    ASSERT_TRUE(play(Step::pressControl(idBuildRoute)));
    EXPECT_EQ(runs(), 0);
    EXPECT_TRUE(inPart(*harness, mo(first)));
    EXPECT_TRUE(harnessPanel()->enabled);

    // A connection without an id deletes no contour: not the one without the row, not one whose row
    // is empty.
    grid()->SetCurrentRow(1);
    drawRow(false);
    EXPECT_EQ(runs(), 1);
    EXPECT_TRUE(inPart(*harness, mo(unnamed)));
    EXPECT_TRUE(inPart(*harness, mo(users)));
    EXPECT_TRUE(inPart(*harness, mo(first)));
    EXPECT_EQ(mark(1), L"#");

    // Every harness part of the chosen name gets its drawing.
    top->harnessPart(L"Жгут 2", L"W1");
    buildCord.CreatePanel();
    buildCord.ReadCord({record("A1*X1:1", "A2*X2:1", "1")});
    world().agent() << Step::pressButton(qxapi::pbEsc).on(caption) << Step::pressButton(qxapi::pbEsc).on(caption);
    ASSERT_TRUE(play(Step::pressControl(idBuildRoute)));
    EXPECT_EQ(runs(), 3);
    EXPECT_FALSE(inPart(*harness, mo(first)));
    expectBalancedLog();
}
