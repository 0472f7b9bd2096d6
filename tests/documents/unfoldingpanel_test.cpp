// The panel of the unfolding command, driven by the scripted user.
#include "unfoldingfixture.h"

#include "support/probestep.h"

#include "host/docruntime.h"
#include "host/panel.h"

using namespace qxapi;
using qxhost::Step;

namespace {

const wchar_t* const caption = L"Создать/обновить развертку жгута/кабеля";

class UnfoldingPanel : public UnfoldingFixture {
protected:
    void SetUp() override
    {
        UnfoldingFixture::SetUp();
        probeWindow.setObjectName("probe");
        probeWindow.show();
    }
    int handlersLeft() const { return world_->liveHandlers(L"VivevCCableScanning"); }
    std::vector<IQuorixAPIObjectPtr> selected() { return doc()->GetSelectionManager()->GetSelectedObjects(); }
    // The panel's controls while it runs: the list and the options by id, the two edits by caption.
    IPropertyControlPtr control(int id) { return world().findPanel(caption)->control(id); }
    IPropertyEditPtr edit(const wchar_t* name) { return IPropertyEditPtr(world().findPanel(caption)->control(name)); }
    std::wstring nameShown() { return edit(L"Наименование")->GetText(); }
    std::wstring markShown() { return edit(L"Обозначение")->GetText(); }
    std::vector<std::wstring> items()
    {
        const IPropertyListPtr list(control(CCableScanning::cordListId));
        std::vector<std::wstring> texts;
        for (int i = 0; i < list->GetCount(); ++i)
            texts.push_back(list->GetItemText(i));
        return texts;
    }
    // The run ended with no handler, selection or highlight left.
    void expectEndedClean()
    {
        EXPECT_EQ(handlersLeft(), 0);
        EXPECT_TRUE(selected().empty());
        for (const auto& group : assembly->runtime().highlight)
            EXPECT_TRUE(group.second.empty());
    }

    QWidget probeWindow;
};

} // namespace

TEST_F(UnfoldingPanel, ListChoosesTheHarnessAndButtonsLeaveARequest)
{
    // Esc at once: the first harness was chosen and shown, and nothing is requested.
    agent() << probe([&] {
        EXPECT_EQ(items(), (std::vector<std::wstring>{L"W9", L"W7"}));
        EXPECT_EQ(nameShown(), L"Жгут W9");
        EXPECT_EQ(markShown(), L"ИЗД.09");
        EXPECT_TRUE(edit(L"Наименование")->IsReadOnly());
    }) << Step::pressButton(pbEsc).on(caption);
    cableScanning.CreatePanel();
    EXPECT_TRUE(SameObject(cableScanning.Harness(), at({0})));
    EXPECT_FALSE(cableScanning.Requested());
    expectEndedClean();

    // The ended run holds no document. A list change shows the other harness and makes it the only
    // selected object.
    EXPECT_FALSE(cableScanning.Document());
    agent() << Step::chooseItem(CCableScanning::cordListId, 1).on(caption) << probe([&] {
        EXPECT_EQ(nameShown(), L"Жгут W7");
        EXPECT_EQ(markShown(), L"ИЗД.07");
        ASSERT_EQ(selected().size(), 1u);
        EXPECT_TRUE(SameObject(selected().front(), at({1})));
    }) << Step::pressButton(pbEsc).on(caption);
    cableScanning.CreatePanel();
    expectEndedClean();

    // Each button records its kind, the harness file and the snapshot, and ends the run.
    for (const int button : {CCableScanning::buildButtonId, CCableScanning::rebuildButtonId}) {
        agent() << Step::chooseItem(CCableScanning::cordListId, L"W7") << Step::pressControl(button);
        cableScanning.CreatePanel();
        EXPECT_TRUE(cableScanning.Requested()) << button;
        EXPECT_EQ(cableScanning.RebuildRequested(), button == CCableScanning::rebuildButtonId);
        EXPECT_EQ(cableScanning.HarnessFile(), file("W7.qxa"));
        EXPECT_EQ(cableScanning.RouteParams(), std::vector<QString>{"3##255#W9*XS10:1#W9*XS11:1#K7#7#10"});
        expectEndedClean();
    }

    // Esc, Enter, the host ending the run or a frame that goes away right after a run that built
    // leaves no request and no handler, and the file the earlier run asked for is left as it was
    // (the object lives as long as the library).
    for (Step end : {Step::pressButton(pbEsc), Step::pressButton(pbEnter), Step::hostEnd(), Step::deactivateFrame()}) {
        agent() << end;
        cableScanning.CreatePanel();
        EXPECT_FALSE(cableScanning.Requested());
        EXPECT_EQ(cableScanning.HarnessFile(), file("W7.qxa"));
        EXPECT_TRUE(SameObject(cableScanning.Harness(), at({0})));
        expectEndedClean();
    }
}

TEST_F(UnfoldingPanel, OptionsFollowTheirBoxesForOneRun)
{
    agent() << Step::setCheck(CCableScanning::roundingId, false) << Step::setCheck(CCableScanning::tableId, false)
            << Step::pressControl(CCableScanning::buildButtonId);
    cableScanning.CreatePanel();
    EXPECT_FALSE(cableScanning.Rounding());
    EXPECT_FALSE(cableScanning.Tables());

    // Other codes of the panel's buttons and other controls change nothing.
    agent() << probe([&] {
        EXPECT_TRUE(IPropertyCheckBoxPtr(control(CCableScanning::roundingId))->IsChecked());
        EXPECT_TRUE(cableScanning.ButtonClick(pbEnter));
        cableScanning.ChangeControlValue(IPropertyControlPtr(edit(L"Наименование")));
        cableScanning.ControlCommand(IPropertyControlPtr(edit(L"Наименование")), 0);
    }) << Step::pressButton(pbEsc).on(caption);
    cableScanning.CreatePanel();
    EXPECT_TRUE(cableScanning.Rounding());
    EXPECT_TRUE(cableScanning.Tables());
    EXPECT_FALSE(cableScanning.Requested());
}

TEST_F(UnfoldingPanel, EqualNamesTakeTheFirstHarness)
{
    qxhost::PartBuilder(*assembly, {1}).rows({{L"cord_name", L"W9", {}}});
    agent() << probe([&] { EXPECT_EQ(items(), (std::vector<std::wstring>{L"W9", L"W9"})); })
            << Step::chooseItem(CCableScanning::cordListId, 1) << Step::pressControl(CCableScanning::buildButtonId);
    cableScanning.CreatePanel();
    EXPECT_TRUE(SameObject(cableScanning.Harness(), at({0})));
    EXPECT_EQ(cableScanning.HarnessFile(), file("W9.qxa"));
}

TEST_F(UnfoldingPanel, AnAssemblyWithoutHarnessesListsItsTopPart)
{
    qxhost::PartBuilder top = scene().assembly("bare.qxa", L"Пустая сборка");
    top.marking(L"ИЗД.00");
    agent() << probe([&] {
        EXPECT_EQ(items(), std::vector<std::wstring>{L""});
        EXPECT_EQ(nameShown(), L"Пустая сборка");
    }) << Step::pressControl(CCableScanning::buildButtonId);
    cableScanning.CreatePanel();
    EXPECT_TRUE(SameObject(cableScanning.Harness(), top.part()));
    EXPECT_TRUE(cableScanning.Requested());
    EXPECT_EQ(cableScanning.HarnessFile(), file("bare.qxa"));
    EXPECT_TRUE(cableScanning.RouteParams().empty());
    EXPECT_EQ(handlersLeft(), 0);
}
