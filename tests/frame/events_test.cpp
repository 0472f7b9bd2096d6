#include "frame/AdviseAppEvent.h"
#include "frame/Vivev.h"
#include "frame/globals.h"

#include "support/qtprinters.h"
#include "assemblyfixture.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>

using qxhost::Document;
using qxhost::Ref;
using qxhost::Step;

namespace {

const std::wstring docOwner = L"VivevCAdviseDocEvents";
const std::wstring refusal = L"Необходимо завершить текущую операцию";

using EventsTest = AssemblyTest;

} // namespace

TEST_F(EventsTest, NothingIsSubscribedBeforeTheHostIsKnown)
{
    quorixApp = nullptr;
    adviseAppEvent = CAdviseAppEvent();
    adviseDocEvents = CAdviseDocEvents();
    quorixApp = &world().application();
    EXPECT_EQ(world().liveHandlers(), 0);
}

TEST_F(EventsTest, AnOpenLibraryWindowRefusesACloseWithOneMessageAfterThreeCommands)
{
    for (const char* name : {"W1", "W2", "W3"}) {
        openHarness(QString(name) + ".qxa", QString(name).toStdWString());
        RunCommand(941, qxapi::qxRunCommandDefault);
    }
    const int handlers = world().liveHandlers(docOwner);
    QDialog* window = openWindow("Таблица соединений");

    ASSERT_TRUE(play(Step::close(handle(assembly), qxapi::qxCloseSave)));

    EXPECT_FALSE(assembly->closed());
    ASSERT_EQ(world().messages.size(), 1u);
    EXPECT_EQ(world().messages[0].text, refusal);
    EXPECT_EQ(world().messages[0].caption, L"Вельтрон");
    EXPECT_EQ(world().messages[0].type, qxapi::qxMessageInformation);
    EXPECT_EQ(world().liveHandlers(docOwner), handlers);
    EXPECT_TRUE(RefDesCord.isEmpty());

    window->reject();
    ASSERT_TRUE(play(Step::close(handle(assembly), qxapi::qxCloseDiscard)));
    EXPECT_TRUE(assembly->closed());
    EXPECT_EQ(world().messages.size(), 1u);
}

TEST_F(EventsTest, WindowsFollowTheDocumentTheyWorkOn)
{
    adviseAppEvent = CAdviseAppEvent();
    const QString other = scene().file("rack.qxa", L"Стойка", [](qxhost::PartBuilder&) {});
    Ref<Document> rack = world().openDocument(other.toStdWString(), true);
    assembly->Activate();
    activeDocumentForDialog = qxapi::IQuorixDocument3DPtr(handle(assembly));
    QDialog* window = openWindow("Перечень элементов");
    ASSERT_TRUE(window->isEnabled());

    ASSERT_TRUE(play(Step::activate(handle(rack))));
    EXPECT_FALSE(window->isEnabled());
    ASSERT_TRUE(play(Step::activate(handle(assembly))));
    EXPECT_TRUE(window->isEnabled());

    // A window that works on no document is left as it is on activation, disabled on deactivation.
    activeDocumentForDialog = nullptr;
    window->setEnabled(true);
    ASSERT_TRUE(play(Step::activate(handle(rack))));
    EXPECT_FALSE(window->isEnabled());
    window->setEnabled(false);
    ASSERT_TRUE(play(Step::activate(handle(assembly))));
    EXPECT_FALSE(window->isEnabled());
    window->reject();
}

TEST_F(EventsTest, AVisibleDocumentOpenedLaterIsSubscribedAnUnseenOneIsNot)
{
    adviseAppEvent = CAdviseAppEvent();
    const int assemblyOnly = world().liveHandlers(docOwner);
    const QString hidden = scene().file("hidden.qxa", L"Скрытый", [](qxhost::PartBuilder&) {});
    const QString shown = scene().file("shown.qxa", L"Видимый", [](qxhost::PartBuilder&) {});

    Ref<Document> unseen = world().openDocument(hidden.toStdWString(), false);
    EXPECT_EQ(world().liveHandlers(docOwner), assemblyOnly);
    EXPECT_TRUE(SameObject(documentNew, handle(unseen)));

    ASSERT_TRUE(play(Step::open(shown.toStdWString())));
    EXPECT_EQ(world().liveHandlers(docOwner), 2 * assemblyOnly);
}

TEST_F(EventsTest, ClosingAHarnessDocumentReadsItsNameAndForgetsItAfterwards)
{
    adviseAppEvent = CAdviseAppEvent();
    const QString path = scene().file("W1.qxa", L"Жгут W1", [](qxhost::PartBuilder& top) { top.harness(L"W1"); });
    ASSERT_TRUE(play(Step::open(path.toStdWString())));
    Ref<Document> w1(world().app().active());
    const int both = world().liveHandlers(docOwner);

    // The harness document closes while the assembly is the active one: its own name is read.
    assembly->Activate();
    QString nameWhileClosing;
    qxapi::IQuorixDocumentEventsPtr(handle(w1)->GetEvents())->AddBeginCloseHandler(L"test", [&nameWhileClosing] {
        nameWhileClosing = RefDesCord;
        return true;
    });
    ASSERT_TRUE(play(Step::close(handle(w1), qxapi::qxCloseSave)));

    EXPECT_TRUE(w1->closed());
    EXPECT_EQ(nameWhileClosing, "W1");
    EXPECT_TRUE(RefDesCord.isEmpty());
    EXPECT_FALSE(docAssembly);
    EXPECT_EQ(world().liveHandlers(docOwner), both / 2);
    EXPECT_FALSE(assembly->closed());
}

TEST_F(EventsTest, AClosedInformationWindowLeavesTheOtherWindowsGuarding)
{
    adviseAppEvent = CAdviseAppEvent();
    QPointer<QDialog> info = new QDialog;
    info->setWindowTitle("Информация");
    QObject::connect(info, &QDialog::finished, [] { ModelessDialogClosed("Информация", false); });
    ShowModelessDialog(info, false);
    CAdviseAppEvent::m_dialog = info;
    info->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(info.isNull());
    QDialog* table = openWindow("Таблица соединений");

    ASSERT_TRUE(play(Step::select({qxapi::IQuorixAPIObjectPtr(assembly->GetTopPart())})));

    EXPECT_FALSE(CAdviseAppEvent::m_dialog);
    EXPECT_EQ(titlesDialog, QStringList{"Таблица соединений"});
    ASSERT_TRUE(play(Step::close(handle(assembly), qxapi::qxCloseSave)));
    EXPECT_FALSE(assembly->closed());
    EXPECT_EQ(world().messages.size(), 1u);
    table->reject();
}

TEST_F(EventsTest, UnloadLeavesNoHandlerAndLaterEventsReachNothing)
{
    Ref<Document> w1 = openHarness("W1.qxa", L"W1");
    RunCommand(941, qxapi::qxRunCommandDefault);
    const QString shown = scene().file("shown.qxa", L"Видимый", [](qxhost::PartBuilder&) {});
    ASSERT_TRUE(play(Step::open(shown.toStdWString())));
    Ref<Document> second(world().app().active());
    ASSERT_GT(world().liveHandlers(), 0);

    ReleaseLibrary();

    EXPECT_EQ(world().liveHandlers(), 0);
    quorixApp = &world().application();
    ASSERT_TRUE(play(Step::activate(handle(assembly))));
    ASSERT_TRUE(play(Step::select({qxapi::IQuorixAPIObjectPtr(assembly->GetTopPart())})));
    ASSERT_TRUE(play(Step::close(handle(second), qxapi::qxCloseDiscard)));
    EXPECT_TRUE(world().messages.empty());
    EXPECT_EQ(world().liveHandlers(), 0);
}

TEST_F(EventsTest, AHarnessDocumentClosedByACommandIsHandledAsItself)
{
    openHarness("W1.qxa", L"W1");
    RunCommand(941, qxapi::qxRunCommandDefault); // closes W1, then subscribes the assembly
    const int assemblyOnly = world().liveHandlers(docOwner);
    const QString path = scene().file("W2.qxa", L"Жгут W2", [](qxhost::PartBuilder& top) { top.harness(L"W2"); });
    ASSERT_TRUE(play(Step::open(path.toStdWString())));
    Ref<Document> w2(world().app().active());
    QString nameWhileClosing = "unread";
    qxapi::IQuorixDocumentEventsPtr(handle(w2)->GetEvents())->AddBeginCloseHandler(L"test", [&nameWhileClosing] {
        nameWhileClosing = RefDesCord;
        return true;
    });
    ASSERT_TRUE(play(Step::activate(handle(assembly))));

    RunCommand(941, qxapi::qxRunCommandDefault);

    EXPECT_TRUE(w2->closed());
    EXPECT_EQ(nameWhileClosing, "W2");
    // The assembly keeps its own handlers: it still refuses to close under an open window.
    EXPECT_EQ(world().liveHandlers(docOwner), assemblyOnly);
    QDialog* window = openWindow("Таблица соединений");
    ASSERT_TRUE(play(Step::close(handle(assembly), qxapi::qxCloseSave)));
    EXPECT_FALSE(assembly->closed());
    window->reject();
}

TEST_F(EventsTest, ClosingAHarnessFindsTheOpenAssemblyThatHoldsIt)
{
    const QString harness = scene().file("W1.qxa", L"Жгут W1", [](qxhost::PartBuilder& top) { top.harness(L"W1"); });
    qxhost::PartBuilder(*assembly, {}).insert(harness).harness(L"W1");
    assembly->Save();
    const QString other = scene().file("rack.qxa", L"Стойка", [](qxhost::PartBuilder&) {});
    Ref<Document> rack = world().openDocument(other.toStdWString(), true);
    assembly->Activate();
    adviseAppEvent = CAdviseAppEvent();
    ASSERT_TRUE(play(Step::open(harness.toStdWString())));
    Ref<Document> w1(world().app().active());
    qxapi::IQuorixDocument3DPtr found;
    qxapi::IQuorixDocumentEventsPtr(handle(w1)->GetEvents())->AddBeginCloseHandler(L"test", [&found] {
        found = docAssembly;
        return true;
    });
    ASSERT_TRUE(play(Step::activate(handle(rack))));

    ASSERT_TRUE(play(Step::close(handle(w1), qxapi::qxCloseSave)));

    EXPECT_TRUE(SameObject(found, handle(assembly)));
    EXPECT_EQ(world().app().active(), assembly.get());
    EXPECT_FALSE(docAssembly);
    found = nullptr;
}

TEST_F(EventsTest, AHarnessNoOpenAssemblyHoldsLeavesTheLastDocumentActive)
{
    const QString other = scene().file("rack.qxa", L"Стойка", [](qxhost::PartBuilder&) {});
    Ref<Document> rack = world().openDocument(other.toStdWString(), true);
    adviseAppEvent = CAdviseAppEvent();
    const QString harness = scene().file("W9.qxa", L"Жгут W9", [](qxhost::PartBuilder& top) { top.harness(L"W9"); });
    ASSERT_TRUE(play(Step::open(harness.toStdWString())));
    Ref<Document> w9(world().app().active());
    bool searched = false;
    qxapi::IQuorixDocumentEventsPtr(handle(w9)->GetEvents())->AddBeginCloseHandler(L"test", [&searched, this] {
        searched = world().app().active() == world().app().documents().back().get() && !docAssembly;
        return true;
    });
    assembly->Activate();

    ASSERT_TRUE(play(Step::close(handle(w9), qxapi::qxCloseSave)));
    EXPECT_TRUE(searched);
}

TEST_F(EventsTest, TheDialogsDocumentIsForgottenWhenItCloses)
{
    adviseAppEvent = CAdviseAppEvent();
    const QString rackFile = scene().file("rack.qxa", L"Стойка", [](qxhost::PartBuilder&) {});
    const QString shelfFile = scene().file("shelf.qxa", L"Полка", [](qxhost::PartBuilder&) {});
    Ref<Document> rack = world().openDocument(rackFile.toStdWString(), true);
    Ref<Document> shelf = world().openDocument(shelfFile.toStdWString(), true);

    // Closing another document keeps the handle.
    activeDocumentForDialog = qxapi::IQuorixDocument3DPtr(handle(assembly));
    ASSERT_TRUE(play(Step::close(handle(shelf), qxapi::qxCloseDiscard)));
    EXPECT_TRUE(SameObject(activeDocumentForDialog, handle(assembly)));

    // A dialog worked on the rack, then the user closed the rack.
    activeDocumentForDialog = qxapi::IQuorixDocument3DPtr(handle(rack));
    ASSERT_TRUE(play(Step::close(handle(rack), qxapi::qxCloseDiscard)));
    ASSERT_TRUE(rack->closed());
    EXPECT_FALSE(activeDocumentForDialog);

    // A window opened later follows the document switches without asking the closed document.
    QDialog* window = openWindow("Информация");
    shelf = world().openDocument(shelfFile.toStdWString(), true);
    ASSERT_TRUE(play(Step::activate(handle(assembly))));
    ASSERT_TRUE(play(Step::activate(handle(shelf))));
    EXPECT_FALSE(window->isEnabled());
    EXPECT_TRUE(world().diagnostics().empty());
    window->reject();
}
