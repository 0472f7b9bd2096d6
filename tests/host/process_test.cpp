// Modal processes driven by the scripted user: what fires, in which order, and how runs end.
#include "panelprocess.h"

#include "host/docruntime.h"
#include "host/panel.h"
#include "host/process.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

using qxhost::Step;

namespace {

class ProcessTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        qxhost::PartBuilder top = scene().assembly("a.qxa", L"Assembly");
        spline_ = top.object(qxapi::qx3d_spline, L"route");
        point_ = top.object(qxapi::qx3d_point3D, L"point");
    }
    void TearDown() override
    {
        spline_.reset();
        point_.reset();
        HostTest::TearDown();
    }

    qxhost::UserAgent& agent() { return world().agent(); }
    qxapi::IQuorixAPIObjectPtr spline() const { return qxapi::IQuorixAPIObjectPtr(static_cast<qxapi::IQuorixAPIObject*>(spline_.get())); }
    qxapi::IQuorixAPIObjectPtr point() const { return qxapi::IQuorixAPIObjectPtr(static_cast<qxapi::IQuorixAPIObject*>(point_.get())); }

    qxhost::Ref<qxhost::ModelObj> spline_;
    qxhost::Ref<qxhost::ModelObj> point_;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

} // namespace

TEST_F(ProcessTest, ScriptedPanelFiresInOrderAndEndsOnEnter)
{
    PanelProcess p(world().application(), L"VivevTest", log);
    agent() << Step::pick(spline()) << Step::pick(point()) << Step::pressControl(idButton) << Step::chooseItem(idList, L"B")
            << Step::setCheck(idCheck, true) << Step::typeText(idEdit, L"W1") << Step::checkItem(idEditList, 1, true)
            << Step::selectCell(idGrid, 2, 1) << Step::pressButton(qxapi::pbEnter);
    p.run();

    EXPECT_EQ(log, (Log{"VivevTest prepick", "VivevTest picked 1", "VivevTest prepick", "VivevTest picked 1",
                        "VivevTest control 4 code 4", "VivevTest value 2 B", "VivevTest value 3 on", "VivevTest value 1 W1",
                        "VivevTest check item 6 1 on", "VivevTest cell 5 2,1", "VivevTest button 1", "VivevTest stop",
                        "VivevTest end", "returned VivevTest"}));
    EXPECT_EQ(world().liveHandlers(L"VivevTest"), 0);
    EXPECT_EQ(agent().pending(), 0u);
    EXPECT_TRUE(world().app().processes().empty());
}

TEST_F(ProcessTest, ControlStateIsSetBeforeValueChangedFires)
{
    PanelProcess p(world().application(), L"VivevTest", log);
    agent() << Step::chooseItem(idList, 2) << Step::typeCell(idGrid, 1, 0, L"cell") << Step::pressControl(idEditList, qxapi::qxEditListDelete);
    p.run();
    auto* panel = dynamic_cast<qxhost::ProcessParam*>(p.params().get());
    ASSERT_TRUE(panel);
    qxapi::IPropertyGridPtr grid = panel->control(idGrid);
    EXPECT_EQ(grid->GetCellText(1, 0), L"cell");
    EXPECT_EQ(log[0], "VivevTest value 2 C");
    // A typed cell fires nothing; an edit-list command passes its code.
    EXPECT_EQ(log[1], "VivevTest control 6 code 2");
}

TEST_F(ProcessTest, PickRefusedByPrePickDoesNotReachObjectPicked)
{
    qxapi::IQuorixDocument3DPtr doc = world().application().GetActiveDocument();
    qxapi::IProcess3DPtr process = doc->CreateProcess(qxapi::qxProcess3DPlacementAndEntity);
    int picked = 0;
    process->GetEvents()->AddPrePickHandler(L"A", [](const qxapi::IQuorixAPIObjectPtr& o) { return !o; });
    process->GetEvents()->AddObjectPickedHandler(L"A", [&](const qxapi::IQuorixAPIObjectPtr&) { return ++picked > 0; });
    process->GetEvents()->AddEndHandler(L"A", [&] {
        process->GetEvents()->RemoveHandlers(L"A");
        return true;
    });
    agent() << Step::pick(spline()) << Step::pick(qxapi::IQuorixAPIObjectPtr()) << Step::hostEnd();
    process->Run(1, 1);
    EXPECT_EQ(picked, 1);
}

TEST_F(ProcessTest, LibraryStopEndsTheRunWhenTheCallbackReturns)
{
    PanelProcess p(world().application(), L"VivevTest", log);
    p.onCommand = [&](int) {
        p.stop();
        log.push_back("after stop");
    };
    agent() << Step::pressControl(idButton);
    p.run();
    // No stop handler: the library ended it; end handlers fire once.
    EXPECT_EQ(log, (Log{"VivevTest control 4 code 4", "after stop", "VivevTest end", "returned VivevTest"}));
}

TEST_F(ProcessTest, ScriptRunningOutEndsTheProcessAsTheUserWould)
{
    PanelProcess p(world().application(), L"VivevTest", log);
    p.run();
    EXPECT_EQ(log, (Log{"VivevTest stop", "VivevTest end", "returned VivevTest"}));
}

TEST_F(ProcessTest, StrictScriptRunningOutIsAFailure)
{
    agent().setStrict(true);
    PanelProcess p(world().application(), L"VivevTest", log);
    p.run();
    ASSERT_EQ(agent().takeFailures().size(), 1u);
    EXPECT_EQ(log.back(), "returned VivevTest");
}

TEST_F(ProcessTest, ButtonAnsweredFalseKeepsTheProcessRunning)
{
    PanelProcess p(world().application(), L"VivevTest", log);
    int enters = 0;
    p.onButton = [&](int b) { return b != qxapi::pbEnter || ++enters > 1; };
    agent() << Step::pressButton(qxapi::pbEnter) << Step::command(5) << Step::pressButton(qxapi::pbEnter);
    p.run();
    EXPECT_EQ(log, (Log{"VivevTest button 1", "VivevTest process command 5", "VivevTest button 1", "VivevTest stop",
                        "VivevTest end", "returned VivevTest"}));
}

TEST_F(ProcessTest, StopThenAcceptedButtonFiresEndOnce)
{
    PanelProcess p(world().application(), L"VivevTest", log);
    p.onButton = [&](int) {
        p.stop();
        return true;
    };
    agent() << Step::pressButton(qxapi::pbEsc);
    p.run();
    EXPECT_EQ(log, (Log{"VivevTest button 2", "VivevTest stop", "VivevTest end", "returned VivevTest"}));
}

TEST_F(ProcessTest, HandlerLeftAfterRunIsADiagnostic)
{
    PanelProcess p(world().application(), L"VivevLeaky", log);
    p.unsubscribeAtEnd = false;
    p.run();
    world().expectDiagnostics();
    ASSERT_FALSE(world().diagnostics().empty());
    EXPECT_NE(world().diagnostics().front().find("VivevLeaky"), std::string::npos);
    p.unsubscribe();
}

TEST_F(ProcessTest, EndingOneProcessLeavesTheOtherOwnersHandlers)
{
    PanelProcess outer(world().application(), L"VivevOuter", log);
    PanelProcess inner(world().application(), L"VivevInner", log);
    outer.onCommand = [&](int id) {
        if (id == idButton)
            inner.run();
    };
    agent() << Step::pressControl(idButton)  // outer starts inner
            << Step::pick(spline())          // goes to the innermost process
            << Step::pressButton(qxapi::pbEnter).on(L"Test process VivevInner") << Step::deactivateFrame()
            << Step::pressButton(qxapi::pbEsc);
    outer.run();
    EXPECT_EQ(log, (Log{"VivevOuter control 4 code 4", "VivevInner prepick", "VivevInner picked 1", "VivevInner button 1",
                        "VivevInner stop", "VivevInner end", "returned VivevInner", "VivevOuter frame deactivate",
                        "VivevOuter button 2", "VivevOuter stop", "VivevOuter end", "returned VivevOuter"}));
    EXPECT_EQ(world().liveHandlers(), 0);
}

TEST_F(ProcessTest, RedrawDuringAProcessPaintsOnceWithARecordingGlObject)
{
    qxapi::IQuorixDocument3DPtr doc = world().application().GetActiveDocument();
    qxapi::IProcess3DPtr process = doc->CreateProcess(qxapi::qxProcess3DPlacementAndEntity);
    qxapi::IDocumentFramePtr frame = doc->GetDocumentFrame();
    int begins = 0;
    frame->GetEvents()->AddBeginPaintHandler(L"P", [&](unsigned int, const qxapi::IOpenGLObjectPtr&) { return ++begins > 0; });
    frame->GetEvents()->AddEndPaintHandler(L"P", [](unsigned int, const qxapi::IOpenGLObjectPtr& gl) {
        gl->SetColor(1, 0, 0);
        gl->Begin(1);
        gl->AddVertex(0, 0, 0);
        gl->AddVertex(1, 2, 3);
        gl->End();
    });
    process->GetEvents()->AddCommandHandler(L"P", [&](int) {
        frame->Redraw();
        frame->Redraw();
        return true;
    });
    process->GetEvents()->AddEndHandler(L"P", [&] {
        frame->GetEvents()->RemoveHandlers(L"P");
        process->GetEvents()->RemoveHandlers(L"P");
        return true;
    });
    agent() << Step::command(1) << Step::hostEnd();
    process->Run(1, 1);
    EXPECT_EQ(begins, 1);
    auto& recorded = world().app().active()->runtime().frame->paints;
    ASSERT_EQ(recorded.size(), 1u);
    ASSERT_EQ(recorded[0].size(), 1u);
    EXPECT_EQ(recorded[0][0].mode, 1);
    EXPECT_EQ(recorded[0][0].r, 1.0);
    EXPECT_EQ(recorded[0][0].vertices.size(), 2u);
}

// ---------------------------------------------------------------- scripts that do not fit

TEST_F(ProcessTest, StepOnAMissingControlFailsAndUnwinds)
{
    PanelProcess p(world().application(), L"VivevTest", log);
    agent() << Step::pressControl(99) << Step::pressButton(qxapi::pbEnter);
    p.run();
    const auto failures = agent().takeFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("no control"), std::string::npos);
    EXPECT_EQ(log, (Log{"VivevTest stop", "VivevTest end", "returned VivevTest"}));
    EXPECT_EQ(agent().pending(), 0u);
}

TEST_F(ProcessTest, StepsOnDisabledOrReadOnlyControlsDoNotFit)
{
    for (Step step : {Step::pressControl(idButton), Step::typeText(idEdit, L"x")}) {
        PanelProcess p(world().application(), L"VivevTest", log);
        agent() << Step::pressControl(idSecondButton) << step;
        p.onCommand = [&](int id) {
            if (id != idSecondButton)
                return;
            auto* panel = dynamic_cast<qxhost::ProcessParam*>(p.params().get());
            panel->control(idButton)->SetEnabled(false);
            panel->control(idEdit)->SetReadOnly(true);
        };
        p.run();
        EXPECT_EQ(agent().takeFailures().size(), 1u) << step.describe();
    }
}

TEST_F(ProcessTest, AnswerWithNoMessageBoxOpenDoesNotFit)
{
    PanelProcess p(world().application(), L"VivevTest", log);
    agent() << Step::answer(qxapi::qxAnswerYes);
    p.run();
    EXPECT_EQ(agent().takeFailures().size(), 1u);
}

TEST_F(ProcessTest, ScriptRunningOutWhileAQtDialogWaitsFailsAndRejectsIt)
{
    PanelProcess p(world().application(), L"VivevTest", log);
    int result = -1;
    p.onCommand = [&](int) {
        QDialog dialog;
        result = dialog.exec();
    };
    agent() << Step::pressControl(idButton);
    p.run();
    const auto failures = agent().takeFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("ran out"), std::string::npos);
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(log.back(), "returned VivevTest");
}

TEST_F(ProcessTest, StepBudgetStopsARunawayScript)
{
    agent().budget().maxSteps = 3;
    PanelProcess p(world().application(), L"VivevTest", log);
    p.onButton = [](int) { return false; };
    for (int i = 0; i < 10; ++i)
        agent() << Step::pressButton(qxapi::pbEnter);
    p.run();
    const auto failures = agent().takeFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("budget"), std::string::npos);
}

// ---------------------------------------------------------------- Qt dialogs inside handlers

TEST_F(ProcessTest, QtDialogInsideAHandlerIsFilledAndAccepted)
{
    PanelProcess p(world().application(), L"VivevTest", log);
    QString typed;
    int result = -1;
    p.onCommand = [&](int) {
        QDialog dialog;
        dialog.setObjectName("DlgName");
        auto* edit = new QLineEdit(&dialog);
        edit->setObjectName("lineEdit_Name");
        auto* ok = new QPushButton("OK", &dialog);
        ok->setObjectName("pushButton_OK");
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(edit);
        layout->addWidget(ok);
        result = dialog.exec();
        typed = edit->text();
    };
    agent() << Step::pressControl(idButton) << Step::qtSetText("lineEdit_Name", "Жгут 1").on(L"DlgName")
            << Step::qtClick("pushButton_OK") << Step::pressButton(qxapi::pbEnter);
    p.run();
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(typed, "Жгут 1");
    EXPECT_EQ(log.back(), "returned VivevTest");
}

// Rows chosen by the script are selected as one selection, the view telling one change, as the
// user's drag over them does; rows that follow each other make one range.
TEST_F(ProcessTest, RowsOfAViewAreSelectedAsOneChange)
{
    QDialog dialog;
    dialog.setObjectName("DlgRows");
    auto* tree = new QTreeWidget(&dialog);
    tree->setObjectName("treeWidget");
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* harness = new QTreeWidgetItem(tree, QStringList{"W1"});
    for (const char* text : {"a", "b", "c", "d", "e"})
        new QTreeWidgetItem(harness, QStringList{text});
    tree->setCurrentItem(harness->child(4));
    dialog.show();
    int changes = 0;
    QObject::connect(tree, &QTreeWidget::itemSelectionChanged, [&changes] { ++changes; });

    ASSERT_TRUE(agent().play(Step::qtSelectRows("treeWidget", 0, {"b", "c", "e"}).on(L"DlgRows")));
    // One change clears the row selected before, one selects the three.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(tree->selectionModel()->selection().size(), 2);
    QStringList selected;
    for (QTreeWidgetItem* item : tree->selectedItems())
        selected << item->text(0);
    EXPECT_EQ(selected, QStringList({"b", "c", "e"}));
    EXPECT_EQ(tree->currentItem()->text(0), "b");
}

TEST_F(ProcessTest, QMessageBoxIsAnswered)
{
    PanelProcess p(world().application(), L"VivevTest", log);
    QMessageBox::StandardButton answer = QMessageBox::NoButton;
    p.onCommand = [&](int) { answer = QMessageBox::question(nullptr, "Question", "Delete?"); };
    agent() << Step::pressControl(idButton) << Step::answer(qxapi::qxAnswerNo) << Step::pressButton(qxapi::pbEnter);
    p.run();
    EXPECT_EQ(answer, QMessageBox::No);
}

TEST_F(ProcessTest, NestedQtDialogsAreDrivenInTurn)
{
    PanelProcess p(world().application(), L"VivevTest", log);
    QMessageBox::StandardButton inner = QMessageBox::NoButton;
    int outer = -1;
    p.onCommand = [&](int) {
        QDialog dialog;
        auto* ask = new QPushButton("Ask", &dialog);
        ask->setObjectName("pushButton_Ask");
        QObject::connect(ask, &QPushButton::clicked, &dialog, [&] {
            inner = QMessageBox::question(&dialog, "Question", "Sure?");
            dialog.accept();
        });
        outer = dialog.exec();
    };
    agent() << Step::pressControl(idButton) << Step::qtClick("pushButton_Ask") << Step::answer(qxapi::qxAnswerYes)
            << Step::hostEnd();
    p.run();
    EXPECT_EQ(inner, QMessageBox::Yes);
    EXPECT_EQ(outer, QDialog::Accepted);
}

// The user decides on what a step left once the step is over, however long it took: a handler that
// lets the event loop run (as a delegate stores an edit in a queued call) before it warns is
// answered in its warning, and the dialog under it gets the user's next action only after.
TEST_F(ProcessTest, TheUserActsOnWhatAStepLeftNotOnWhatWasOpenWhileItRan)
{
    PanelProcess p(world().application(), L"VivevTest", log);
    int result = -1;
    bool warned = false;
    p.onCommand = [&](int) {
        QDialog dialog;
        dialog.setObjectName("DlgEdit");
        auto* store = new QPushButton("Store", &dialog);
        store->setObjectName("pushButton_Store");
        auto* ok = new QPushButton("OK", &dialog);
        ok->setObjectName("pushButton_OK");
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        QObject::connect(store, &QPushButton::clicked, &dialog, [&] {
            // A handler slowed by a busy machine, past any clock the user might keep.
            QThread::msleep(40);
            QCoreApplication::processEvents();
            QMessageBox::warning(&dialog, "Внимание!", "Stored");
            warned = true;
        });
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(store);
        layout->addWidget(ok);
        result = dialog.exec();
    };
    // The user on the spot: in the dialog Store, then OK; a warning answered with OK.
    int clicks = 0;
    agent().setOnRunOut([&](qxhost::UserAgent::Asked asked, const std::wstring&) {
        QWidget* modal = QApplication::activeModalWidget();
        if (asked != qxhost::UserAgent::Asked::Window || !modal)
            return;
        if (qobject_cast<QMessageBox*>(modal))
            agent().queue(Step::answer(qxapi::qxAnswerOk));
        else
            agent().queue(Step::qtClick(clicks++ ? "pushButton_OK" : "pushButton_Store").on(L"DlgEdit"));
    });
    agent() << Step::pressControl(idButton);
    p.run();
    EXPECT_TRUE(agent().takeFailures().empty()) << agent().trace().back();
    EXPECT_TRUE(warned);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ProcessTest, UnansweredQMessageBoxIsClosedAndTheRunEnds)
{
    PanelProcess p(world().application(), L"VivevTest", log);
    bool returned = false;
    p.onCommand = [&](int) {
        QMessageBox::warning(nullptr, "Warning", "Something");
        returned = true;
    };
    agent() << Step::pressControl(idButton);
    p.run();
    EXPECT_TRUE(returned);
    EXPECT_EQ(agent().takeFailures().size(), 1u);
    EXPECT_EQ(log.back(), "returned VivevTest");
}

TEST_F(ProcessTest, FreePanelWaitedForInsideAProcessTakesTheStepsMeantForIt)
{
    PanelProcess p(world().application(), L"VivevTest", log);
    p.onCommand = [&](int) {
        qxapi::IPropertyManagerPtr panel = world().application().GetPropertyManager(0);
        panel->SetCaption(L"Components");
        qxapi::IPropertyListPtr list = panel->GetTabs()->AddTab(L"Tab")->GetControls()->AddControl(qxapi::qxControlListStr);
        list->SetId(1);
        list->AddItems({L"X1", L"X2"});
        QEventLoop loop;
        panel->GetEvents()->AddValueChangedHandler(L"VivevSelect", [&](const qxapi::IPropertyControlPtr&) {
            log.push_back("panel value " + qxhost::qs(list->GetCurrentText()).toStdString());
        });
        closeOnButton(panel, loop, L"VivevSelect");
        panel->Show();
        loop.exec();
    };
    agent() << Step::pressControl(idButton) << Step::chooseItem(1, L"X2") << Step::pressButton(qxapi::pbEsc)
            << Step::pressButton(qxapi::pbEnter);
    p.run();
    EXPECT_EQ(log, (Log{"VivevTest control 4 code 4", "panel value X2", "VivevTest button 1", "VivevTest stop",
                        "VivevTest end", "returned VivevTest"}));
}
