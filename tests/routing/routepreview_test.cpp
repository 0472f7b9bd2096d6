// The route preview of a grid row: pins, end curves, the chain between them and the built route
// are selected; an end without a curve gets a temporary contact segment when contacts are built
// automatically.
#include "harnesspanelfixture.h"

#include "host/agent.h"
#include "support/refusals.h"

using namespace qxhost;

namespace {

class RoutePreview : public HarnessPanelFixture {
protected:
    // Connections 1 (routed end to end), 2 (no curve at either pin), 3 (no curve at its start) and 4
    // (pins that are nowhere).
    void openPanel()
    {
        storeRecords({record("A1*X1:1", "A2*X2:1", "1").toStdWString(), record("A1*X1:2", "A2*X2:2", "2").toStdWString(),
                      record("A1*X1:2", "A2*X2:1", "3").toStdWString(), record("A9*X9:1", "A8*X8:1", "4").toStdWString()});
        buildCord.CreatePanel();
    }
    void contactsAutomatic(bool on, int mode = 0)
    {
        box(idCreateBrush)->SetChecked(on);
        list(idListBrush)->SetCurrent(mode);
    }
    std::vector<qxapi::IModelObjectPtr> pinsOf(int from, int to) const
    {
        return {qxapi::IModelObjectPtr(x1->part()), pin(*x1, from), qxapi::IModelObjectPtr(x2->part()), pin(*x2, to),
                x1->contact(L"Connect"), x2->contact(L"Connect")};
    }
    std::vector<qxapi::IModelObjectPtr> plus(std::vector<qxapi::IModelObjectPtr> list, const std::vector<qxapi::IModelObjectPtr>& more)
    {
        list.insert(list.end(), more.begin(), more.end());
        return list;
    }
};

} // namespace

TEST_F(RoutePreview, ARoutedRowSelectsChainPinsEndCurvesAndItsContourFromAnyColumn)
{
    const Ref<ModelObj> earlier = harness->route(L"Трасса 1", {r1, r2, r3}, L"1");
    const Ref<ModelObj> later = harness->route(L"Трасса 1 bis", {r1, r2, r3}, L"1");
    openPanel();
    contactsAutomatic(true);
    const auto expected = plus(pinsOf(1, 1), {mo(r1), mo(r2), mo(r3), mo(later)});
    for (int column : {0, 2, 4}) {
        SCOPED_TRACE(column);
        ASSERT_TRUE(play(Step::selectCell(idGridCord, 1, column)));
        EXPECT_TRUE(selectedExactly(expected));
        // Both pins have their curves: no segment even with automatic contacts.
        EXPECT_FALSE(buildCord.PreviewSegments().first || buildCord.PreviewSegments().second);
        EXPECT_TRUE(contactSegments().isEmpty());
    }
    EXPECT_EQ(vecPath.size(), 3u);
}

TEST_F(RoutePreview, AMissingStartGetsOnlyTheStartSegmentAndTheChainRunsFromIt)
{
    openPanel();
    contactsAutomatic(true);
    ASSERT_TRUE(play(Step::selectCell(idGridCord, 3, 1)));
    ASSERT_TRUE(buildCord.PreviewSegments().first);
    EXPECT_FALSE(buildCord.PreviewSegments().second);
    EXPECT_EQ(contactSegments(), QStringList{"Контакт_A1*X1:2"});
    EXPECT_TRUE(selectedExactly(plus(pinsOf(2, 1), {buildCord.PreviewSegments().first, mo(r2), mo(r3)})));
}

TEST_F(RoutePreview, ByHandOrWithoutContactsNoSegmentIsMadeAndNoChainSearched)
{
    openPanel();
    for (const auto& [on, mode] : {std::pair{true, 1}, std::pair{false, 0}}) {
        SCOPED_TRACE(mode);
        contactsAutomatic(on, mode);
        ASSERT_TRUE(play(Step::selectCell(idGridCord, 3, 0)));
        EXPECT_TRUE(contactSegments().isEmpty());
        EXPECT_TRUE(vecPath.empty());
        EXPECT_TRUE(selectedExactly(plus(pinsOf(2, 1), {mo(r3)})));
    }
}

TEST_F(RoutePreview, AnotherRowOrAnyActionRemovesTheSegmentsOnce)
{
    openPanel();
    contactsAutomatic(true);
    ASSERT_TRUE(play(Step::selectCell(idGridCord, 2, 0)));
    ASSERT_EQ(contactSegments().size(), 2);
    // Both segments join R2; the chain runs through it.
    EXPECT_TRUE(selectedExactly(plus(pinsOf(2, 2), {buildCord.PreviewSegments().first, buildCord.PreviewSegments().second, mo(r2)})));
    ASSERT_TRUE(play(Step::selectCell(idGridCord, 1, 0)));
    EXPECT_TRUE(contactSegments().isEmpty());
    ASSERT_TRUE(play(Step::selectCell(idGridCord, 2, 0)));
    ASSERT_EQ(contactSegments().size(), 2);
    ASSERT_TRUE(play(Step::pressControl(idButtonCord)));
    EXPECT_TRUE(contactSegments().isEmpty());
    const auto deletions = world().calls("DeleteObjects").size();
    ASSERT_TRUE(play(Step::pressControl(idReturn)));
    EXPECT_EQ(world().calls("DeleteObjects").size(), deletions);
}

// Each write of the two segments refused in turn: the preview shows the segments the host made
// whole, and the refusal is told as it is shown, not once the panel closes.
TEST_F(RoutePreview, ASegmentTheHostRefusesIsToldAsThePreviewShowsWithoutIt)
{
    openPanel();
    contactsAutomatic(true);
    for (const Write kind : {Write::BeginEdit, Write::CreateObject, Write::UpdateObject})
        EveryRefusal(Refusing::One, kind, [&](RefusalPoint& point) {
            ASSERT_TRUE(play(Step::selectCell(idGridCord, 1, 0)));
            ASSERT_TRUE(contactSegments().isEmpty());
            const bool refused = point.refusing(world(), [&] { ASSERT_TRUE(play(Step::selectCell(idGridCord, 2, 0))); });
            const auto [first, second] = buildCord.PreviewSegments();
            EXPECT_EQ(contactSegments().size(), qsizetype(bool(first) + bool(second)));
            if (!refused) {
                EXPECT_EQ(contactSegments().size(), 2);
                EXPECT_TRUE(world().messages.empty());
                return;
            }
            EXPECT_LT(contactSegments().size(), 2);
            ASSERT_EQ(world().messages.size(), 1u);
            EXPECT_EQ(world().messages[0].text, L"Не удалось записать изменения в документ cabinet.qxa.");
        });
}

TEST_F(RoutePreview, MissingPinsAndRowsOutsideTheGridPreviewNothing)
{
    openPanel();
    contactsAutomatic(true);
    ASSERT_TRUE(play(Step::selectCell(idGridCord, 4, 0)));
    EXPECT_TRUE(selection().empty());
    EXPECT_TRUE(contactSegments().isEmpty());
    ASSERT_TRUE(play(Step::selectCell(idGridCord, 1, 0)));
    const auto shown = selection();
    for (int row : {0, -1, 5}) {
        buildCord.SelectCell(grid(), row, 0);
        EXPECT_EQ(selection().size(), shown.size());
    }
}

TEST_F(RoutePreview, TheShortestChainIsExactlyWhatIsSelected)
{
    // Harness W2: from Q3, B3 heads straight for Q1 but its end leads only the long way round over B2
    // and B1; the bent Q2 is the short way.
    PartBuilder w2 = top->harnessPart(L"Жгут 2", L"W2");
    const Ref<ModelObj> q1 = w2.spline(L"Q1", {{2.5, 0, 0}, {2.5, 20, 0}});
    const Ref<ModelObj> b1 = w2.spline(L"B1", {{2.5, 20, 0}, {15, 80, 0}});
    const Ref<ModelObj> b2 = w2.spline(L"B2", {{15, 80, 0}, {15, 20, 0}});
    const Ref<ModelObj> b3 = w2.spline(L"B3", {{15, 20, 0}, {102.5, 20, 0}});
    const Ref<ModelObj> q2 = w2.spline(L"Q2", {{2.5, 20, 0}, {52.5, -10, 0}, {102.5, 20, 0}});
    const Ref<ModelObj> q3 = w2.spline(L"Q3", {{102.5, 20, 0}, {102.5, 0, 0}});
    const Ref<ModelObj> route = w2.route(L"Трасса", {q1, q2, q3}, L"1");
    storeRecords({record("A1*X1:1", "A2*X2:1", "1", "W2").toStdWString()});
    buildCord.CreatePanel();
    ASSERT_TRUE(play(Step::chooseItem(idCordList, L"W2")));
    EXPECT_TRUE(selectedExactly(plus(pinsOf(1, 1), {mo(q1), mo(b1), mo(b2), mo(b3), mo(q3), mo(route)})));
    ASSERT_TRUE(play(Step::pressControl(idButtonCord)));
    ASSERT_TRUE(play(Step::setCheck(idSearchMinPath, true)));
    EXPECT_TRUE(selectedExactly(plus(pinsOf(1, 1), {mo(q1), mo(q2), mo(q3), mo(route)})));
    for (const auto& curve : {b1, b2, b3})
        EXPECT_EQ(mo(curve)->GetName().find(L"Del"), std::wstring::npos);
}
