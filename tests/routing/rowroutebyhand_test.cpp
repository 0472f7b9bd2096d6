// "Построить трассу" on the harness panel: the route of the current grid row drawn by hand, the
// route it replaces, the row's mark and what is refreshed.
#include "formingfixture.h"
#include "handdrawnroutefixture.h"

#include "host/agent.h"
#include "host/document.h"
#include "host/panel.h"
#include "routing/ProcessBuildRoute.h"
#include "support/refusals.h"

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
    const Ref<ModelObj> other = harness->route(L"Трасса_2", {r1, r2, r3}, L"2");
    const Ref<ModelObj> users = harness->object(qxapi::qx3d_Contour3D, L"Контур пользователя");
    // Routes from pin to pin carry a bundle diameter, as formed routes do: one without is no route.
    for (const Ref<ModelObj>& route : {first, other})
        PartBuilder::rows(*route, {{L"diam", L"2.5", {}}});
    openPanel({record("A1*X1:1", "A2*X2:1", "1"), record("A1*X1:1", "A2*X2:1", "2")});
    ASSERT_EQ(mark(1), L"");
    mo(r2)->SetHidden(true);
    const int refreshes = top->document().refreshes;

    drawRow(false);
    EXPECT_EQ(runs(), 1);
    EXPECT_TRUE(panelOffWhileDrawing);
    // Both contours of the connection went with the cancelled drawing; the others stay, hidden.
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

// A drawing the host does not build keeps the route the row had, which counts only where its record
// can use it: a route that reaches neither pin leaves the row without route.
TEST_F(RowRouteByHand, AnEarlierRouteKeptByAFailedDrawingCountsOnlyWhereItsRecordCanUseIt)
{
    const Ref<ModelObj> stretch = harness->route(L"Трасса_1", {r2}, L"1");
    openPanel({record("A1*X1:1", "A2*X2:1", "1", "W1", wire("2.5"))});
    ASSERT_EQ(mark(1), L"#");
    world().writes().refuseEvery(Write::UpdateContour);
    drawRow(true);
    world().writes().disarm();
    EXPECT_TRUE(inPart(*harness, mo(stretch)));
    EXPECT_EQ(mark(1), L"#");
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

    // A connection without an id names no connection of its own: it is named, not drawn, and deletes
    // no contour: not the one without the row, not one whose row is empty.
    grid()->SetCurrentRow(1);
    const int before = messageCount();
    ASSERT_TRUE(play(Step::pressControl(idBuildRoute)));
    EXPECT_EQ(runs(), 0);
    ASSERT_EQ(messageCount(), before + 1);
    EXPECT_EQ(world().messages.back().text, L"Недопустимые числа в записях соединений:\n" + reportLine(1) + L": id «»");
    EXPECT_TRUE(inPart(*harness, mo(unnamed)));
    EXPECT_TRUE(inPart(*harness, mo(users)));
    EXPECT_TRUE(inPart(*harness, mo(first)));
    EXPECT_EQ(mark(1), L"#");

    // Every harness part of the chosen name gets its drawing.
    top->harnessPart(L"Жгут 2", L"W1");
    buildCord.CreatePanel();
    buildCord.ReadCord({Typed(record("A1*X1:1", "A2*X2:1", "1"))});
    world().agent() << Step::pressButton(qxapi::pbEsc).on(caption) << Step::pressButton(qxapi::pbEsc).on(caption);
    ASSERT_TRUE(play(Step::pressControl(idBuildRoute)));
    EXPECT_EQ(runs(), 2);
    EXPECT_FALSE(inPart(*harness, mo(first)));
    expectBalancedLog();
}

// "Построить трассу" with the host refusing one write, each of every kind in turn: the connection
// ends with one whole route (its rows and its tube), the drawn one or the one it had, and a refusal
// is named once; never two routes of one connection. A harness the host does not open keeps its
// route and nothing is drawn; a route the host never builds is named as forming names it.
TEST_F(RowRouteByHand, EveryWriteTheHostRefusesLeavesOneWholeRouteOrNoneToldOnce)
{
    openPanel({record("A1*X1:1", "A2*X2:1", "1", "W1", wire("2.5"))});
    drawRow(true);
    ASSERT_TRUE(routeOf("1", *harness));
    const auto laidWhole = [&] {
        const auto laid = wholeRoutes(*harness, "1");
        EXPECT_EQ(mark(1), laid.empty() ? L"#" : L"");
        return laid;
    };
    const std::wstring notWritten = L"Не удалось записать изменения в документ cabinet.qxa.";
    const std::wstring unrouted =
        L"Не созданы трассы\n" + reportLine(1) + L"\nПроверьте разрывы или наложения траекторий в точках сопряжений";

    // Not opened: nothing drawn, the route kept.
    const auto earlier = contours(*harness);
    int before = messageCount();
    world().writes().refuseNth(1, Write::BeginEdit);
    ASSERT_TRUE(play(Step::pressControl(idBuildRoute)));
    world().writes().disarm();
    EXPECT_EQ(runs(), 1);
    const auto kept = laidWhole();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(qxapi::SameObject(kept.front(), earlier.front()));
    ASSERT_EQ(messageCount(), before + 1);
    EXPECT_EQ(world().messages.back().text, notWritten);

    // The route the connection has before each drawing.
    qxapi::IModelObjectPtr earlierRoute = kept.front();

    // A refused edit is begun in the host's log and has no end.
    std::size_t refusedEdits = 1;
    for (const Write kind : {Write::AddRow, Write::CreateAttribute, Write::CreateObject, Write::UpdateObject, Write::UpdateContour,
                             Write::BeginEdit}) {
        int keptEarlier = 0;
        EveryRefusal(Refusing::One, kind, [&](RefusalPoint& point) {
            before = messageCount();
            point.arm(world());
            drawRow(true);
            const bool refused = point.disarm(world());
            if (kind == Write::BeginEdit)
                refusedEdits += point.refusedWrites();
            const auto laid = laidWhole();
            // The drawn route is laid before the earlier one goes: a refusal leaves the one it had.
            EXPECT_EQ(laid.size(), 1u);
            if (laid.size() == 1 && qxapi::SameObject(laid.front(), earlierRoute))
                ++keptEarlier;
            earlierRoute = laid.empty() ? qxapi::IModelObjectPtr() : laid.front();
            if (!refused) {
                EXPECT_EQ(laid.size(), 1u);
                EXPECT_EQ(messageCount(), before);
                return;
            }
            // What was told, beside Enter's answer to a point the host did not place.
            std::vector<std::wstring> told;
            for (int m = before; m < messageCount(); ++m) {
                const auto& message = world().messages[std::size_t(m)];
                if (message.text != L"Трасса не доходит до конечного контакта")
                    told.push_back(message.text);
                else // a warning: no drawing done
                    EXPECT_EQ(message.type, qxapi::qxMessageWarning);
            }
            EXPECT_LE(told.size(), 1u);
            // A write refused, or a contour that does not build, named as forming names it.
            if (!told.empty()) {
                ASSERT_EQ(told.size(), 1u);
                EXPECT_TRUE(told.front() == notWritten || told.front() == unrouted);
            }
        }, {.first = kind == Write::BeginEdit ? 2 : 1});
        if (kind == Write::AddRow || kind == Write::CreateObject || kind == Write::UpdateObject) {
            EXPECT_GT(keptEarlier, 0) << writeName(kind);
        }
    }

    before = messageCount();
    world().writes().refuseEvery(Write::UpdateContour);
    drawRow(true);
    world().writes().disarm();
    const auto stays = laidWhole();
    ASSERT_EQ(stays.size(), 1u);
    EXPECT_TRUE(qxapi::SameObject(stays.front(), earlierRoute));
    // A contour whose curves join and that the host does not build is a refusal, not a gap.
    ASSERT_EQ(messageCount(), before + 1);
    EXPECT_EQ(world().messages.back().text, notWritten);
    EXPECT_EQ(world().calls("BeginEdit").size(), world().calls("EndEdit").size() + refusedEdits);
}

// The row's earlier route that the host does not let go stays the connection's only route: the
// drawn one, which the host keeps too, loses its rows rather than make a second; the route stays
// whole with its mark, and what the host kept is named once.
TEST_F(RowRouteByHand, AnEarlierRouteTheHostKeepsIsNotDrawnOverAndIsNamed)
{
    openPanel({record("A1*X1:1", "A2*X2:1", "1", "W1", wire("2.5"))});
    drawRow(true);
    const auto earlier = wholeRoutes(*harness, "1");
    ASSERT_EQ(earlier.size(), 1u);
    const int drawings = runs();
    const int before = messageCount();
    world().writes().refuseEvery(Write::DeleteObjects);
    drawRow(true);
    world().writes().disarm();
    EXPECT_EQ(runs(), drawings + 1);
    const auto laid = contours(*harness);
    ASSERT_EQ(laid.size(), 2u);
    EXPECT_TRUE(qxapi::SameObject(laid.front(), earlier.front()));
    EXPECT_EQ(row(laid.front(), "trassa_id"), "1");
    EXPECT_TRUE(tubeOf(laid.front(), *harness));
    EXPECT_EQ(row(laid.back(), "trassa_id"), "");
    EXPECT_EQ(mark(1), L"");
    ASSERT_EQ(messageCount(), before + 1);
    const QString told = QString::fromStdWString(world().messages.back().text);
    EXPECT_TRUE(told.startsWith("Не удалось удалить объекты документа")) << told.toStdString();
    EXPECT_EQ(world().calls("BeginEdit").size(), world().calls("EndEdit").size());
}
