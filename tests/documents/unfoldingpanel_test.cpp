// The panel of the unfolding command, driven by the scripted user.
#include "unfoldingfixture.h"

#include "host/docruntime.h"

using namespace qxapi;
using qxhost::Step;

namespace {

class UnfoldingPanel : public UnfoldingFixture {
protected:
    int handlersLeft() const { return world_->liveHandlers(L"VivevCCableScanning"); }
    std::vector<IQuorixAPIObjectPtr> selected() { return doc()->GetSelectionManager()->GetSelectedObjects(); }
    static std::vector<std::wstring> items(const CCableScanning& p)
    {
        std::vector<std::wstring> texts;
        for (int i = 0; i < p.cordList->GetCount(); ++i)
            texts.push_back(p.cordList->GetItemText(i));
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
};

} // namespace

TEST_F(UnfoldingPanel, ListChoosesTheHarnessAndButtonsLeaveARequest)
{
    // Esc at once: the first harness was chosen and shown, nothing is requested, and the file an
    // earlier command asked for is left as it was (the object lives as long as the library).
    cableScanning.fileCord = "earlier.qxa";
    agent() << Step::pressButton(pbEsc).on(L"Создать/обновить развертку жгута/кабеля");
    cableScanning.CreatePanel();
    EXPECT_EQ(items(cableScanning), (std::vector<std::wstring>{L"W9", L"W7"}));
    EXPECT_TRUE(SameObject(cableScanning.partCord, at({0})));
    EXPECT_EQ(cableScanning.nameBox->GetText(), L"Жгут W9");
    EXPECT_EQ(cableScanning.markBox->GetText(), L"ИЗД.09");
    EXPECT_TRUE(cableScanning.nameBox->IsReadOnly());
    EXPECT_FALSE(cableScanning.flRequest);
    EXPECT_EQ(cableScanning.fileCord, "earlier.qxa");
    expectEndedClean();

    // The ended run holds no document. A list change, in a run's document, shows the other harness
    // and makes it the only selected object.
    EXPECT_FALSE(cableScanning.doc);
    cableScanning.doc = doc();
    cableScanning.cordList->SetCurrent(1);
    cableScanning.ChangeControlValue(IPropertyControlPtr(cableScanning.cordList));
    EXPECT_EQ(cableScanning.nameBox->GetText(), L"Жгут W7");
    EXPECT_EQ(cableScanning.markBox->GetText(), L"ИЗД.07");
    ASSERT_EQ(selected().size(), 1u);
    EXPECT_TRUE(SameObject(selected().front(), at({1})));
    doc()->GetSelectionManager()->UnselectAll();

    // Each button records its kind, the harness file and the snapshot, and ends the run.
    for (const int button : {CCableScanning::buildButtonId, CCableScanning::rebuildButtonId}) {
        agent() << Step::chooseItem(CCableScanning::cordListId, L"W7") << Step::pressControl(button);
        cableScanning.CreatePanel();
        EXPECT_TRUE(cableScanning.flRequest) << button;
        EXPECT_EQ(cableScanning.flRebuild, button == CCableScanning::rebuildButtonId);
        EXPECT_EQ(cableScanning.fileCord, file("W7.qxa"));
        EXPECT_EQ(cableScanning.paramsCord, std::vector<QString>{"3##255#W9*XS10:1#W9*XS11:1#K7#7#10"});
        expectEndedClean();
    }

    // Esc or a frame that goes away right after a run that built leaves no request.
    for (Step end : {Step::pressButton(pbEsc), Step::deactivateFrame()}) {
        agent() << end;
        cableScanning.CreatePanel();
        EXPECT_FALSE(cableScanning.flRequest);
        EXPECT_TRUE(SameObject(cableScanning.partCord, at({0})));
        expectEndedClean();
    }
}

TEST_F(UnfoldingPanel, OptionsFollowTheirBoxesForOneRun)
{
    agent() << Step::setCheck(CCableScanning::roundingId, false) << Step::setCheck(CCableScanning::tableId, false)
            << Step::pressControl(CCableScanning::buildButtonId);
    cableScanning.CreatePanel();
    EXPECT_FALSE(cableScanning.isRounding);
    EXPECT_FALSE(cableScanning.isTable);

    agent() << Step::pressButton(pbEsc);
    cableScanning.CreatePanel();
    EXPECT_TRUE(cableScanning.isRounding);
    EXPECT_TRUE(cableScanning.isTable);
    EXPECT_TRUE(cableScanning.butRounding->IsChecked());
    // Other codes of the panel's buttons and other controls change nothing.
    EXPECT_TRUE(cableScanning.ButtonClick(pbEnter));
    cableScanning.ChangeControlValue(IPropertyControlPtr(cableScanning.nameBox));
    cableScanning.ControlCommand(IPropertyControlPtr(cableScanning.nameBox), 0);
    EXPECT_FALSE(cableScanning.flRequest);
}

TEST_F(UnfoldingPanel, EqualNamesTakeTheFirstHarness)
{
    qxhost::PartBuilder(*assembly, {1}).rows({{L"cord_name", L"W9", {}}});
    agent() << Step::chooseItem(CCableScanning::cordListId, 1) << Step::pressControl(CCableScanning::buildButtonId);
    cableScanning.CreatePanel();
    EXPECT_EQ(items(cableScanning), (std::vector<std::wstring>{L"W9", L"W9"}));
    EXPECT_TRUE(SameObject(cableScanning.partCord, at({0})));
    EXPECT_EQ(cableScanning.fileCord, file("W9.qxa"));
}

TEST_F(UnfoldingPanel, AnAssemblyWithoutHarnessesListsItsTopPart)
{
    qxhost::PartBuilder top = scene().assembly("bare.qxa", L"Пустая сборка");
    top.marking(L"ИЗД.00");
    agent() << Step::pressControl(CCableScanning::buildButtonId);
    cableScanning.CreatePanel();
    EXPECT_EQ(items(cableScanning), std::vector<std::wstring>{L""});
    EXPECT_TRUE(SameObject(cableScanning.partCord, top.part()));
    EXPECT_EQ(cableScanning.nameBox->GetText(), L"Пустая сборка");
    EXPECT_TRUE(cableScanning.flRequest);
    EXPECT_EQ(cableScanning.fileCord, file("bare.qxa"));
    EXPECT_TRUE(cableScanning.paramsCord.empty());
    EXPECT_EQ(handlersLeft(), 0);
}
