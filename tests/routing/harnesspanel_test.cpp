// The harness-building panel of command 940: what it lists on opening, its controls and modes, the
// in-place guard, and how it closes.
#include "harnesspanelfixture.h"

#include "host/agent.h"

#include <functional>

using namespace qxhost;

namespace {

class HarnessPanel : public HarnessPanelFixture {
protected:
    std::vector<std::wstring> cordItems()
    {
        std::vector<std::wstring> items;
        const qxapi::IPropertyListPtr cords = list(idCordList);
        for (int i = 0; i < cords->GetCount(); ++i)
            items.push_back(cords->GetItemText(i));
        return items;
    }
    bool allDisabled()
    {
        for (const qxapi::IPropertyControlPtr& c : panel()->controls())
            if (c->IsEnabled())
                return false;
        return true;
    }
    std::vector<int> visibleIds()
    {
        std::vector<int> ids;
        for (const qxapi::IPropertyControlPtr& c : panel()->controls())
            if (c->IsVisible())
                ids.push_back(c->GetId());
        return ids;
    }
    int gridRows() { return grid()->GetRowCount(); }
    std::wstring cell(int r, int c) { return grid()->GetCellText(r, c); }
    // Opens the panel on W1 with contacts built automatically and previews connection 2, which
    // makes both of its contact segments.
    void openWithSegments()
    {
        storeTwoConnections();
        buildCord.CreatePanel();
        ASSERT_TRUE(play(Step::pressControl(idButtonCord)));
        box(idCreateBrush)->SetChecked(true);
        list(idListBrush)->SetEnabled(true);
        box(idEnterSmoothly)->SetEnabled(true);
        ASSERT_TRUE(play(Step::selectCell(idGridCord, 2, 1)));
        ASSERT_EQ(contactSegments().size(), 2);
    }
};

} // namespace

TEST_F(HarnessPanel, WhatTheHarnessListAndTheGridShowOnOpening)
{
    const struct {
        const char* what;
        std::function<void()> build; // builds and activates an assembly
        std::vector<std::wstring> items;
        bool disabled;
        int rows;
    } cases[] = {
        {"harnesses with records",
         [this] { storeTwoConnections(); },
         {L"W1"}, false, 3},
        {"no harness and no table: one empty item",
         [this] { scene().assembly("empty.qxa"); },
         {L""}, true, 1},
        {"no harness: the records without a harness are listed",
         [this] {
             PartBuilder bare = scene().assembly("bare.qxa");
             Scene::storage(bare.document(), L"Таблица соединений",
                            {record("A1*X1:1", "A2*X2:1", "1", "").toStdWString(), record("A1*X1:2", "A2*X2:2", "2").toStdWString()});
         },
         {L""}, false, 2},
        {"harnesses without a table of connections",
         [this] {
             PartBuilder cords = scene().assembly("cords.qxa");
             cords.harnessPart(L"Жгут 1", L"W1");
             cords.harnessPart(L"Жгут 2", L"W2");
         },
         {L"W1", L"W2"}, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.build();
        buildCord.CreatePanel();
        ASSERT_TRUE(buildCord.IsOpen());
        EXPECT_EQ(cordItems(), c.items);
        EXPECT_EQ(allDisabled(), c.disabled);
        EXPECT_EQ(gridRows(), c.rows);
        // Route arrangement: list, name, designation, grid and the buttons 6, 7, 8.
        EXPECT_EQ(visibleIds(), (std::vector<int>{idCordList, -1, -1, idGridCord, idButtonCord, idBuildRoute, idGetRoute}));
        buildCord.OnStopProcess();
    }
}

TEST_F(HarnessPanel, ATranslatedStorageNameChangesTheTableRead)
{
    storeTwoConnections();
    Scene::storage(top->document(), L"Connections", {record("A1*X1:1", "A2*X2:1", "7").toStdWString()});
    world().setDictionaryMode(DictionaryMode::Map);
    world().setDictionaryMap({{L"Таблица соединений", L"Connections"}});
    dictionary = quorixApp->GetLibraryManager()->GetCurrentLibrary()->GetDictionary();
    buildCord.CreatePanel();
    EXPECT_EQ(gridRows(), 2);
    EXPECT_EQ(buildCord.ListedRows().ids, std::vector<int>{7});
}

TEST_F(HarnessPanel, NameDesignationAndRowsOfTheFirstHarness)
{
    harness->marking(L"ВЛТР.685621.001");
    storeTwoConnections();
    buildCord.CreatePanel();
    EXPECT_EQ(edit(L"Наименование")->GetText(), L"Жгут");
    EXPECT_EQ(edit(L"Обозначение")->GetText(), L"ВЛТР.685621.001");
    EXPECT_EQ(cell(1, 0), L"#");
    // The records name no harness connector: an end is named by its block's connector.
    EXPECT_EQ(cell(2, 1), L"A1*X1:2");
    EXPECT_EQ(cell(2, 2), L"A2*X2:2");
    EXPECT_EQ(cell(2, 3), L"ПВ-3 0,5");
    EXPECT_EQ(cell(2, 4), L"A1*X1:2-A2*X2:2");
    EXPECT_EQ(buildCord.ListedRows().records, (std::vector<int>{0, 1}));
    EXPECT_EQ(buildCord.ListedPins().size(), 4);
}

TEST_F(HarnessPanel, ValueChangesOfTheContactControls)
{
    const struct {
        const char* what;
        bool brushBefore;
        int modeBefore;
        bool smoothBefore;
        Step change;
        bool listEnabled;
        bool smoothEnabled;
        bool smoothChecked;
        bool previewed;
    } cases[] = {
        {"contacts on, automatic", false, 0, false, Step::setCheck(idCreateBrush, true), true, true, false, true},
        {"contacts on, by hand", false, 1, true, Step::setCheck(idCreateBrush, true), true, false, false, false},
        {"contacts off keeps the smooth check", true, 0, true, Step::setCheck(idCreateBrush, false), false, false, true, false},
        {"mode by hand", true, 0, true, Step::chooseItem(idListBrush, 1), true, false, false, false},
        {"mode automatic", true, 1, false, Step::chooseItem(idListBrush, 0), true, true, false, true},
        {"smooth entry with contacts on", true, 0, false, Step::setCheck(idEnterSmoothly, true), true, true, true, true},
        {"smooth entry with contacts off", false, 0, false, Step::setCheck(idEnterSmoothly, true), true, true, true, false},
        {"shortest route", true, 1, false, Step::setCheck(idSearchMinPath, true), true, true, false, true},
    };
    openWithSegments();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The state before the change, set without events, and a preview with segments.
        box(idCreateBrush)->SetChecked(true);
        list(idListBrush)->SetCurrent(0);
        ASSERT_TRUE(play(Step::selectCell(idGridCord, 2, 0)));
        const auto segments = buildCord.PreviewSegments();
        ASSERT_TRUE(segments.first && segments.second);
        box(idCreateBrush)->SetChecked(c.brushBefore);
        list(idListBrush)->SetCurrent(c.modeBefore);
        box(idEnterSmoothly)->SetChecked(c.smoothBefore);
        list(idListBrush)->SetEnabled(true);
        box(idEnterSmoothly)->SetEnabled(true);
        box(idSearchMinPath)->SetChecked(false);
        ActiveDocument3D()->GetSelectionManager()->UnselectAll();

        ASSERT_TRUE(play(c.change));
        // The old segments are gone whatever follows.
        for (const auto& o : harness->part()->GetModelContainer()->GetObjects(qxapi::qx3d_spline)) {
            EXPECT_FALSE(qxapi::SameObject(o, segments.first));
            EXPECT_FALSE(qxapi::SameObject(o, segments.second));
        }
        EXPECT_EQ(list(idListBrush)->IsEnabled(), c.listEnabled);
        EXPECT_EQ(box(idEnterSmoothly)->IsEnabled(), c.smoothEnabled);
        EXPECT_EQ(box(idEnterSmoothly)->IsChecked(), c.smoothChecked);
        EXPECT_EQ(!selection().empty(), c.previewed);
    }
}

TEST_F(HarnessPanel, AComponentEditedInPlaceRefusesEveryButtonAndKeepsThePreview)
{
    openWithSegments();
    const auto segments = buildCord.PreviewSegments();
    const qxapi::IPartPtr block = x1->part()->GetParentPart();
    ASSERT_TRUE(block->BeginEdit(world().application().GetDocuments()->CreateOpenDocumentParam()));
    const int before = int(world().messages.size());
    for (int id : {idButtonCord, idBuildRoute, idGetRoute, idCreateSelectPath, idCreateAllPath, idCreateCord, idReturn}) {
        SCOPED_TRACE(id);
        buildCord.ControlCommand(panel()->control(id), id);
        EXPECT_EQ(world().messages.back().text, L"Редактируется компонент на месте. Завершите редактирование");
    }
    EXPECT_EQ(int(world().messages.size()) - before, 7);
    EXPECT_EQ(contactSegments().size(), 2);
    EXPECT_TRUE(qxapi::SameObject(buildCord.PreviewSegments().first, segments.first));
    // The forming arrangement stays: "Вернуться" was refused as well.
    EXPECT_TRUE(panel()->control(idReturn)->IsVisible());
    block->EndEdit(false);
}

TEST_F(HarnessPanel, FormingAndReturnSwapTheControls)
{
    storeTwoConnections();
    buildCord.CreatePanel();
    ASSERT_TRUE(play(Step::pressControl(idButtonCord)));
    EXPECT_EQ(visibleIds(), (std::vector<int>{idCordList, -1, -1, idGridCord, idCreateSelectPath, idCreateBrush, idListBrush,
                                              idEnterSmoothly, idCreateAllPath, idSearchMinPath, idCreateCord, idReturn}));
    box(idCreateBrush)->SetChecked(true);
    list(idListBrush)->SetCurrent(1);
    box(idSearchMinPath)->SetChecked(true);
    ASSERT_TRUE(play(Step::pressControl(idReturn)));
    EXPECT_EQ(visibleIds(), (std::vector<int>{idCordList, -1, -1, idGridCord, idButtonCord, idBuildRoute, idGetRoute}));
    ASSERT_TRUE(play(Step::pressControl(idButtonCord)));
    EXPECT_FALSE(box(idCreateBrush)->IsChecked());
    EXPECT_EQ(list(idListBrush)->GetCurrent(), 0);
    // The shortest-route check is left as it was.
    EXPECT_TRUE(box(idSearchMinPath)->IsChecked());
}

TEST_F(HarnessPanel, EscAndFrameDeactivationCloseEnterKeepsItOpen)
{
    const struct {
        const char* what;
        Step step;
        bool closes;
    } cases[] = {
        {"Enter", Step::pressButton(qxapi::pbEnter), false},
        {"Esc", Step::pressButton(qxapi::pbEsc), true},
        {"frame deactivation", Step::deactivateFrame(), true},
    };
    storeTwoConnections();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mo(r2)->SetHidden(true);
        buildCord.CreatePanel(); // shows the harness's curves again
        ASSERT_TRUE(play(Step::pressControl(idButtonCord)));
        box(idCreateBrush)->SetChecked(true);
        ASSERT_TRUE(play(Step::selectCell(idGridCord, 2, 0)));
        ASSERT_EQ(contactSegments().size(), 2);
        ASSERT_TRUE(play(c.step));
        EXPECT_EQ(buildCord.IsOpen(), !c.closes);
        EXPECT_FALSE(mo(r2)->IsHidden());
        if (c.closes) {
            EXPECT_EQ(world().liveHandlers(ownerName()), 0);
            EXPECT_TRUE(contactSegments().isEmpty());
            EXPECT_TRUE(selection().empty());
            EXPECT_TRUE(buildCord.ListedPins().isEmpty());
        }
        buildCord.OnStopProcess();
    }
}

TEST_F(HarnessPanel, OpeningTwiceLeavesOnePanelWithEachHandlerOnce)
{
    storeTwoConnections();
    buildCord.CreatePanel();
    const int handlers = world().liveHandlers(ownerName());
    EXPECT_EQ(handlers, 7);
    buildCord.CreatePanel();
    EXPECT_EQ(world().liveHandlers(ownerName()), handlers);
    ASSERT_TRUE(play(Step::pressButton(qxapi::pbEsc)));
    EXPECT_EQ(world().liveHandlers(ownerName()), 0);
    EXPECT_FALSE(buildCord.IsOpen());
}

TEST_F(HarnessPanel, ACheckItemEventRemovesThePreviewOnceAndASecondDoesNothing)
{
    openWithSegments();
    buildCord.CheckItemControl(grid(), 0, true);
    EXPECT_TRUE(contactSegments().isEmpty());
    EXPECT_FALSE(buildCord.PreviewSegments().first || buildCord.PreviewSegments().second);
    const auto deletions = world().calls("DeleteObjects").size();
    buildCord.CheckItemControl(grid(), 0, false);
    EXPECT_EQ(world().calls("DeleteObjects").size(), deletions);
}

// Opening the panel shows the harness's route curves for picking: the harness is opened for that
// only when one is hidden, and a harness the host does not open keeps them hidden, told.
TEST_F(HarnessPanel, OpeningShowsHiddenCurvesOpeningTheHarnessOnlyForThem)
{
    storeTwoConnections();
    const struct {
        const char* what;
        bool hidden, refused;
        std::size_t messages;
    } cases[] = {
        {"every curve shown: nothing to write, nothing asked", false, true, 0},
        {"a curve hidden: shown", true, false, 0},
        {"a curve hidden, the harness not opened: it stays hidden, told", true, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        r2->SetHidden(c.hidden);
        world().messages.clear();
        if (c.refused)
            world().writes().refuseEvery(Write::BeginEdit);
        const std::uint64_t edits = world().writes().count(Write::BeginEdit);
        buildCord.CreatePanel();
        world().writes().disarm();
        EXPECT_EQ(world().writes().count(Write::BeginEdit) - edits, c.hidden ? 1u : 0u);
        EXPECT_EQ(r2->IsHidden(), c.hidden && c.refused);
        ASSERT_EQ(world().messages.size(), c.messages);
        if (c.messages) {
            EXPECT_EQ(world().messages[0].text, L"Не удалось записать изменения в документ cabinet.qxa.");
        }
        buildCord.OnStopProcess();
    }
}
