// Free-standing panels, control state, selection and highlighting, host message boxes and file
// dialogs.
#include "panelprocess.h"

#include "host/agent.h"
#include "host/docruntime.h"
#include "host/panel.h"
#include "support/hostfixture.h"

#include <QEventLoop>
#include <QFileDialog>

using qxhost::Step;

namespace {

using Log = std::vector<std::string>;

class PanelTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        scene().assembly("a.qxa");
        doc = world().application().GetActiveDocument();
    }
    void TearDown() override
    {
        doc = nullptr;
        HostTest::TearDown();
    }

    // A free-standing panel with a list (id 1) and a button (id 2), owner "P".
    qxapi::IPropertyManagerPtr makePanel()
    {
        qxapi::IPropertyManagerPtr panel = world().application().GetPropertyManager(1);
        panel->SetCaption(L"Cord");
        panel->SetLayout(qxapi::pmAlignRight);
        panel->SetToolBar(qxapi::pnEscHelp);
        qxapi::IPropertyControlsPtr controls = panel->GetTabs()->AddTab(L"Tab")->GetControls();
        qxapi::IPropertyListPtr list = controls->AddControl(qxapi::qxControlListStr);
        list->SetId(1);
        list->AddItems({L"W1", L"W2"});
        controls->AddControl(qxapi::qxControlTextButton)->SetId(2);
        qxapi::IPropertiesManagerEventsPtr events = panel->GetEvents();
        events->AddButtonClickHandler(L"P", [this](int b) {
            log.push_back("button " + std::to_string(b));
            return true;
        });
        events->AddValueChangedHandler(L"P", [this](const qxapi::IPropertyControlPtr& c) {
            log.push_back("value " + qxhost::qs(qxapi::IPropertyListPtr(c)->GetCurrentText()).toStdString());
        });
        events->AddControlCommandHandler(L"P", [this](const qxapi::IPropertyControlPtr& c, int code) {
            log.push_back("control " + std::to_string(c->GetId()) + " " + std::to_string(code));
        });
        return panel;
    }

    qxapi::IQuorixDocument3DPtr doc;
    Log log;
};

} // namespace

// ---------------------------------------------------------------- free-standing panels

TEST_F(PanelTest, FreePanelTakesTheUsersActionsAndStaysOpenOnEnter)
{
    qxapi::IPropertyManagerPtr panel = makePanel();
    panel->Show();
    auto& agent = world().agent();
    EXPECT_TRUE(agent.play(Step::chooseItem(1, L"W2").on(L"Cord")));
    EXPECT_TRUE(agent.play(Step::pressControl(2)));
    EXPECT_TRUE(agent.play(Step::pressButton(qxapi::pbEnter)));
    EXPECT_EQ(log, (Log{"value W2", "control 2 2", "button 1"}));
    EXPECT_TRUE(dynamic_cast<qxhost::PropertyManager*>(panel.get())->open());

    // While disabled it is hidden and takes nothing.
    panel->SetEnabled(false);
    EXPECT_FALSE(agent.play(Step::pressControl(2)));
    EXPECT_EQ(agent.takeFailures().size(), 1u);
    panel->SetEnabled(true);

    panel->GetTabs()->RemoveTab(0);
    panel->Hide();
    panel->Close();
    EXPECT_FALSE(agent.play(Step::pressButton(qxapi::pbEsc)));
    EXPECT_EQ(agent.takeFailures().size(), 1u);
    EXPECT_EQ(world().liveHandlers(L"P"), 0);
    panel->GetEvents()->RemoveHandlers(L"P");
}

TEST_F(PanelTest, PanelWaitedForInAnEventLoopIsDrivenByTheTick)
{
    qxapi::IPropertyManagerPtr panel = makePanel();
    QEventLoop loop;
    closeOnButton(panel, loop, L"P");
    panel->Show();
    world().agent() << Step::chooseItem(1, 1) << Step::pressButton(qxapi::pbEsc);
    loop.exec();
    EXPECT_EQ(log, (Log{"value W2", "button 2"}));
}

TEST_F(PanelTest, ScriptRunningOutWhileAPanelIsWaitedForClosesItThroughItsFrame)
{
    qxapi::IPropertyManagerPtr panel = makePanel();
    QEventLoop loop;
    doc->GetDocumentFrame()->GetEvents()->AddDeactivateHandler(L"P", [&] {
        log.push_back("frame deactivate");
        panel->Close();
        loop.quit();
    });
    panel->Show();
    loop.exec();
    EXPECT_EQ(log, (Log{"frame deactivate"}));
    const auto failures = world().agent().takeFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("ran out"), std::string::npos);
    doc->GetDocumentFrame()->GetEvents()->RemoveHandlers(L"P");
}

// ---------------------------------------------------------------- control state

TEST_F(PanelTest, StringListKeepsOrFindsItsCurrentItem)
{
    qxapi::IPropertyListPtr list = qxhost::makeControl(qxapi::qxControlListStr);
    EXPECT_EQ(list->GetCurrent(), -1);
    list->AddItems({L"a", L"b", L"a"});
    EXPECT_EQ(list->GetCurrent(), 0);
    list->SetCurrent(2);
    list->AddItem(L"c");
    EXPECT_EQ(list->GetCurrent(), 2);
    EXPECT_EQ(list->IndexOf(L"a"), 0);
    EXPECT_EQ(list->IndexOf(L"z"), -1);
    for (int outside : {-1, 4}) {
        list->SetCurrent(outside);
        EXPECT_EQ(list->GetCurrent(), -1);
        EXPECT_EQ(list->GetCurrentText(), L"");
    }
    list->SetCurrent(1);
    list->Clear();
    EXPECT_EQ(list->GetCurrent(), -1);
    EXPECT_EQ(list->GetCount(), 0);
}

TEST_F(PanelTest, ControlsAnswerTheInterfaceOfTheirKindOnly)
{
    const std::vector<std::pair<int, const char*>> kinds = {
        {qxapi::qxControlEditStr, qxapi::IPropertyEdit::IID},     {qxapi::qxControlListStr, qxapi::IPropertyList::IID},
        {qxapi::qxControlCheckBox, qxapi::IPropertyCheckBox::IID}, {qxapi::qxControlGrid, qxapi::IPropertyGrid::IID},
        {qxapi::qxControlTextButton, qxapi::IPropertyTextButton::IID}, {qxapi::qxControlSpinEdit, qxapi::IPropertySpinEdit::IID},
        {qxapi::qxControlColor, qxapi::IPropertyColor::IID},       {qxapi::qxControlEditList, qxapi::IPropertyEditList::IID},
        {qxapi::qxControlEditCheckBox, qxapi::IPropertyEditCheckBox::IID}, {qxapi::qxControlParamGrid, qxapi::IPropertyParamGrid::IID},
    };
    for (auto [kind, iid] : kinds) {
        qxapi::IPropertyControlPtr c = qxhost::makeControl(kind);
        EXPECT_EQ(c->GetType(), kind);
        EXPECT_EQ(c->GetId(), qxapi::qxNoControlId);
        qxapi::IAPIObject* asked = c->QueryInterface(iid);
        EXPECT_TRUE(asked) << kind;
        if (asked)
            asked->Release();
        EXPECT_EQ(qxapi::IPropertyListPtr(c).get() != nullptr, kind == qxapi::qxControlListStr) << kind;
    }
}

TEST_F(PanelTest, GridKeepsCellsInsideItsSize)
{
    qxapi::IPropertyGridPtr grid = qxhost::makeControl(qxapi::qxControlGrid);
    grid->SetColumnCount(2);
    grid->SetRowCount(3);
    grid->SetCellText(2, 1, L"x");
    grid->SetCellText(3, 0, L"outside");
    grid->SetCurrentRow(2);
    EXPECT_EQ(grid->GetCellText(2, 1), L"x");
    EXPECT_EQ(grid->GetCellText(3, 0), L"");
    grid->SetRowCount(2);
    EXPECT_EQ(grid->GetCurrentRow(), -1);
    EXPECT_EQ(grid->GetCellText(2, 1), L"");
}

// ---------------------------------------------------------------- selection and highlighting

TEST_F(PanelTest, OnlyTheUsersSelectionFiresSelectionChanged)
{
    qxhost::PartBuilder top(*world().app().active(), {});
    auto a = top.object(qxapi::qx3d_spline, L"a");
    auto b = top.object(qxapi::qx3d_spline, L"b");
    const qxapi::IQuorixAPIObjectPtr oa(static_cast<qxapi::IQuorixAPIObject*>(a.get()));
    const qxapi::IQuorixAPIObjectPtr ob(static_cast<qxapi::IQuorixAPIObject*>(b.get()));
    qxapi::ISelectionManagerPtr selection = doc->GetSelectionManager();
    std::vector<std::size_t> fired;
    selection->GetEvents()->AddSelectionChangedHandler(L"S", [&](const std::vector<qxapi::IQuorixAPIObjectPtr>& s) {
        fired.push_back(s.size());
        // The library's own selection inside the handler fires nothing more.
        selection->Select({oa});
    });
    selection->Select({ob, qxapi::IQuorixAPIObjectPtr(), ob});
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(selection->GetSelectedObjects().size(), 1u);
    world().agent().play(Step::select({ob, oa}));
    ASSERT_EQ(fired, std::vector<std::size_t>{2});
    const auto now = selection->GetSelectedObjects();
    ASSERT_EQ(now.size(), 2u);
    EXPECT_TRUE(qxapi::SameObject(now.back(), oa));
    selection->Unselect({oa});
    EXPECT_FALSE(selection->IsSelected(oa));
    selection->UnselectAll();
    EXPECT_TRUE(selection->GetSelectedObjects().empty());
    selection->GetEvents()->RemoveHandlers(L"S");
}

TEST_F(PanelTest, HighlightGroupsAreSeparateAndClearedTogether)
{
    qxhost::PartBuilder top(*world().app().active(), {});
    auto a = top.object(qxapi::qx3d_spline, L"a");
    const qxapi::IQuorixAPIObjectPtr oa(static_cast<qxapi::IQuorixAPIObject*>(a.get()));
    qxapi::IChooseManagerPtr pins = doc->GetChooseManager();
    qxapi::IChooseManagerPtr nodes = doc->GetChooseManager();
    EXPECT_NE(pins->GetCurrentGroup(), nodes->GetCurrentGroup());
    pins->Choose({oa, qxapi::IQuorixAPIObjectPtr()});
    nodes->Choose({oa});
    nodes->SetGroupColor(nodes->GetCurrentGroup(), 255);
    auto& runtime = world().app().active()->runtime();
    EXPECT_EQ(runtime.highlight[pins->GetCurrentGroup()].size(), 1u);
    EXPECT_EQ(runtime.groupColors[nodes->GetCurrentGroup()], 255);
    pins->Unchoose({oa});
    EXPECT_TRUE(runtime.highlight[pins->GetCurrentGroup()].empty());
    EXPECT_EQ(runtime.highlight[nodes->GetCurrentGroup()].size(), 1u);
    pins->UnchooseAll();
    EXPECT_TRUE(runtime.highlight.empty());
}

// ---------------------------------------------------------------- host message boxes and dialogs

TEST_F(PanelTest, MessageBoxTakesTheScriptedAnswerOrTheDefault)
{
    qxapi::IApplication& app = world().application();
    world().agent() << Step::answer(qxapi::qxAnswerYes);
    EXPECT_EQ(app.MessageBox(L"Delete?", L"Vivev", qxapi::qxMessageInformation, qxapi::qxButtonSetYesNo, 1), qxapi::qxAnswerYes);
    EXPECT_EQ(app.MessageBox(L"Delete?", L"Vivev", qxapi::qxMessageInformation, qxapi::qxButtonSetYesNo, 1), qxapi::qxAnswerNo);
    EXPECT_EQ(app.MessageBox(L"Done", L"Vivev", qxapi::qxMessageInformation, qxapi::qxButtonSetOk, 1), qxapi::qxAnswerOk);
    ASSERT_EQ(world().messages.size(), 3u);
    EXPECT_EQ(world().messages[0].text, L"Delete?");
    EXPECT_EQ(world().messages[0].buttons, qxapi::qxButtonSetYesNo);

    world().hooks().strictMessages = true;
    app.MessageBox(L"Unexpected", L"Vivev", qxapi::qxMessageError, qxapi::qxButtonSetOk, 1);
    EXPECT_EQ(world().agent().takeFailures().size(), 1u);
}

TEST_F(PanelTest, HostOpenFileDialogTakesThePathOrCancel)
{
    qxapi::IApplicationDialogsPtr dialogs = world().application().GetApplicationDialogs();
    const std::uintptr_t main = world().application().GetMainWindow();
    world().agent() << Step::openFile(L"/tmp/x.qxa") << Step::cancelFile();
    EXPECT_EQ(dialogs->OpenFile(main, L".qxa", L"*.qxa||*.qxp", L"/tmp", 6, 1), L"/tmp/x.qxa");
    EXPECT_EQ(dialogs->OpenFile(main, L".qxa", L"*.qxa||*.qxp", L"/tmp", 6, 1), L"");
    ASSERT_EQ(world().calls("OpenFile").size(), 2u);
    EXPECT_EQ(world().calls("OpenFile")[0].arguments, L"0 .qxa *.qxa||*.qxp /tmp 6 1");
}

TEST_F(PanelTest, QtFileDialogsAreAnswered)
{
    const QString wanted = world().documentsDir() + "/out.qxa";
    world().agent() << Step::openFile(qxhost::ws(wanted)) << Step::cancelFile();
    // A Qt file dialog waits in its own loop; the tick answers it there.
    const QString chosen = QFileDialog::getSaveFileName(nullptr, "Save", world().documentsDir(), "*.qxa", nullptr,
                                                        QFileDialog::DontUseNativeDialog);
    const QString cancelled = QFileDialog::getOpenFileName(nullptr, "Open", world().documentsDir(), "*.qxa", nullptr,
                                                           QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(chosen, wanted);
    EXPECT_EQ(cancelled, "");
}
