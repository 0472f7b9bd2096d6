// Command 201 through the loaded module: the composition dialog opens modeless over the locked host,
// keeps other commands and document closes away while it is open, and every way of closing it
// gives the host back.
#include "host/agent.h"
#include "host/runner/module.h"
#include "support/modulefixture.h"

#include <QApplication>
#include <QTableWidget>
#include <QTreeWidget>

using qxhost::Step;

namespace {

const std::wstring compositionTitle = L"Состав жгута";

class CompositionDialogCommandTest : public ModuleHostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        top = std::make_unique<qxhost::PartBuilder>(scene().assembly("cabinet.qxa"));
        qxhost::PartBuilder harness = top->harnessPart(L"Жгут", L"W1");
        harness.child(L"Вилка").designate(L"W1", L"XS1");
        harness.rows({{L"mark", L"ТУТ", {}}, {L"value", L"2", {}}, {L"count", L"3", {}}, {L"name", L"Трубка", {}}}, 1);
        ASSERT_NO_FATAL_FAILURE(loadModule());
    }
    void TearDown() override
    {
        module.unload();
        top.reset();
        HostTest::TearDown();
    }
    static QWidget* window() { return visibleWindow(compositionTitle); }
    static int windowsShown()
    {
        int count = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            count += w->isVisible() && w->windowTitle() == QString::fromStdWString(compositionTitle) ? 1 : 0;
        return count;
    }
    void play(Step step)
    {
        EXPECT_TRUE(world().agent().play(std::move(step.on(compositionTitle))));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<qxhost::PartBuilder> top;
};

} // namespace

TEST_F(CompositionDialogCommandTest, OpensOverTheLockedHostAndEveryWayOfClosingGivesItBack)
{
    struct Case {
        const char* how;
        std::function<void()> close;
    } cases[] = {
        {"OK", [this] { play(Step::qtClick("pushButton_Ok")); }},
        {"Cancel", [this] { play(Step::qtClick("pushButton_Cancel")); }},
        {"the frame", [this] { play(Step::qt([](QWidget* w) { return w->close(); }, "close")); }},
        {"unload", [this] { module.unload(); }},
    };
    for (const Case& c : cases) {
        const std::size_t switches = world().interfaceSwitchLog.size();
        module.run(201);
        ASSERT_TRUE(window()) << c.how;
        ASSERT_EQ(world().interfaceSwitchLog.size(), switches + 1) << c.how;
        EXPECT_FALSE(world().interfaceSwitchLog.back()) << c.how;
        auto* tree = window()->findChild<QTreeWidget*>("treeWidget");
        ASSERT_EQ(tree->topLevelItemCount(), 1) << c.how;
        EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0)) << c.how;
        EXPECT_EQ(window()->findChild<QTableWidget*>("tableWidget")->item(0, 2)->text(), "6") << c.how;

        // Neither this command nor another runs while the window is open, and the document stays.
        module.run(201);
        module.run(200);
        EXPECT_EQ(windowsShown(), 1) << c.how;
        EXPECT_FALSE(visibleWindow(L"Таблица соединений")) << c.how;
        EXPECT_EQ(world().interfaceSwitchLog.size(), switches + 1) << c.how;
        const std::size_t messages = world().messages.size();
        EXPECT_TRUE(world().agent().play(Step::close(qxapi::IQuorixDocumentPtr(&top->document()), qxapi::qxCloseDiscard)));
        EXPECT_FALSE(top->document().closed()) << c.how;
        EXPECT_EQ(world().messages.size(), messages + 1) << c.how;

        c.close();
        EXPECT_FALSE(window()) << c.how;
        EXPECT_TRUE(world().interfaceSwitchLog.back()) << c.how;
        // The next round opens the window again: the flag and the title went with it.
    }
}
