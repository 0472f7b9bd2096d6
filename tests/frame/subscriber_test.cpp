// The application subscriber is renewed by every command, before the command opens anything, and
// its handlers never stack; the library's windows answer a selection change.
#include "frame/AdviseAppEvent.h"
#include "frame/Vivev.h"
#include "frame/globals.h"

#include "assemblyfixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>

#include <map>
#include <memory>

using qxhost::Document;
using qxhost::Ref;
using qxhost::Step;

namespace {

const std::wstring appOwner = L"VivevCAdviseAppEvent";
const std::wstring docOwner = L"VivevCAdviseDocEvents";

class SubscriberTest : public AssemblyTest {
protected:
    void run(unsigned int id) { RunCommand(id, qxapi::qxRunCommandDefault); }
    // How often the application subscriber has subscribed so far.
    int appSubscriptions()
    {
        int n = 0;
        for (const auto& call : world().calls("AddDestroyHandler"))
            n += call.arguments == appOwner;
        return n;
    }
};

// Counts the raise requests a window gets.
class RaiseCounter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ZOrderChange)
            ++raised[watched];
        return false;
    }
    std::map<QObject*, int> raised;
};

} // namespace

TEST_F(SubscriberTest, AnyCommandLeavesTheLibrarySubscribedAndAnOpenWindowThenGuardsTheDocument)
{
    run(4242);
    EXPECT_EQ(world().liveHandlers(appOwner), 3);
    const int docHandlers = world().liveHandlers(docOwner);
    EXPECT_GT(docHandlers, 0);

    run(4242);
    EXPECT_EQ(world().liveHandlers(appOwner), 3);
    EXPECT_EQ(world().liveHandlers(docOwner), docHandlers);

    QDialog* window = openWindow("Таблица соединений");
    ASSERT_TRUE(play(Step::close(handle(assembly), qxapi::qxCloseSave)));
    EXPECT_FALSE(assembly->closed());
    ASSERT_EQ(world().messages.size(), 1u);
    EXPECT_EQ(world().messages[0].text, L"Необходимо завершить текущую операцию");

    window->reject();
    ASSERT_TRUE(play(Step::close(handle(assembly), qxapi::qxCloseDiscard)));
    EXPECT_TRUE(assembly->closed());
}

TEST_F(SubscriberTest, EachClosedHarnessDocumentRenewsTheSubscriberAndTheCommandOnceMore)
{
    openHarness("W1.qxa", L"W1");
    openHarness("W2.qxa", L"W2");
    ASSERT_EQ(appSubscriptions(), 0);

    run(4242);
    EXPECT_EQ(appSubscriptions(), 3); // W2, W1, then after the preamble
    EXPECT_EQ(world().liveHandlers(appOwner), 3);

    run(4242);
    EXPECT_EQ(appSubscriptions(), 4);
    EXPECT_EQ(world().liveHandlers(appOwner), 3);
}

TEST_F(SubscriberTest, ASelectionChangeRaisesAndActivatesEveryLibraryWindow)
{
    run(4242);
    QDialog* table = openWindow("Таблица соединений");
    QDialog* list = openWindow("Перечень элементов");
    auto foreign = std::make_unique<QDialog>();
    foreign->setWindowTitle("Чужое окно");
    foreign->show();
    foreign->activateWindow();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), foreign.get());
    RaiseCounter counter;
    for (QWidget* w : {static_cast<QWidget*>(table), static_cast<QWidget*>(list), static_cast<QWidget*>(foreign.get())})
        w->installEventFilter(&counter);

    ASSERT_TRUE(play(Step::select({qxapi::IQuorixAPIObjectPtr(assembly->GetTopPart())})));
    QCoreApplication::processEvents();

    EXPECT_EQ(counter.raised[table], 1);
    EXPECT_EQ(counter.raised[list], 1);
    EXPECT_EQ(counter.raised[foreign.get()], 0);
    QWidget* active = QApplication::activeWindow();
    EXPECT_TRUE(active == table || active == list);
    for (QWidget* w : {static_cast<QWidget*>(table), static_cast<QWidget*>(list), static_cast<QWidget*>(foreign.get())})
        w->removeEventFilter(&counter);
    table->reject();
    list->reject();
}
