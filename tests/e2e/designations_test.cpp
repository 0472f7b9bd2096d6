// Command 300 through the loaded module: the designations dialog as the host opens it, acted on by
// the scripted user through its window title.
#include "host/agent.h"
#include "host/runner/module.h"
#include "support/modulefixture.h"

#include <QApplication>
#include <QDialog>
#include <QTreeWidget>

using qxhost::Step;

namespace {

const std::wstring title = L"Позиционные обозначения, контакты и цепи";

class DesignationsCommandTest : public ModuleHostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        top = std::make_unique<qxhost::PartBuilder>(scene().assembly("cabinet.qxa"));
        top->block(L"Блок питания", L"A1");
        qxhost::Scene::storage(top->document(), L"Перечень_элементов", {L"Блок питания#ВЛТР.1#A1##"});
        ASSERT_NO_FATAL_FAILURE(loadModule());
    }
    void TearDown() override
    {
        module.unload();
        top.reset();
        HostTest::TearDown();
    }
    static QWidget* window() { return visibleWindow(title); }
    void play(Step step)
    {
        EXPECT_TRUE(world().agent().play(std::move(step.on(title))));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<qxhost::PartBuilder> top;
};

TEST_F(DesignationsCommandTest, OpenLocksTheHostAndEveryWayOfClosingGivesItBack)
{
    struct Case {
        const char* how;
        std::function<Step()> close;
    } cases[] = {
        {"OK", [] { return Step::qtClick("pushButton_Ok"); }},
        {"Cancel", [] { return Step::qtClick("pushButton_Cancel"); }},
        {"title-bar close", [] { return Step::qt([](QWidget* w) { return w->close(); }, "close the window"); }},
    };
    std::size_t switches = 0;
    for (const Case& c : cases) {
        module.run(300);
        ASSERT_TRUE(window()) << c.how;
        ASSERT_EQ(world().interfaceSwitchLog.size(), switches + 1) << c.how;
        EXPECT_FALSE(world().interfaceSwitchLog.back()) << c.how;
        // A second command does nothing while the window is open.
        module.run(300);
        EXPECT_EQ(world().interfaceSwitchLog.size(), switches + 1) << c.how;
        int windows = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            windows += w->isVisible() && w->windowTitle() == QString::fromStdWString(title);
        EXPECT_EQ(windows, 1) << c.how;

        play(c.close());
        EXPECT_FALSE(window()) << c.how;
        EXPECT_TRUE(world().interfaceSwitchLog.back()) << c.how;
        switches = world().interfaceSwitchLog.size();
        // The next command runs: the flag and the title list were cleared.
        module.run(300);
        EXPECT_TRUE(window()) << c.how;
        EXPECT_GT(world().interfaceSwitchLog.size(), switches) << c.how;
        play(Step::qtClick("pushButton_Cancel"));
        switches = world().interfaceSwitchLog.size();
    }
}

TEST_F(DesignationsCommandTest, TheScriptedUserSelectsAndEditsRowsOfTheOpenWindow)
{
    module.run(300);
    ASSERT_TRUE(window());
    play(Step::qtSelectRows("treeWidget", 2, {"A1"}));
    auto* tree = window()->findChild<QTreeWidget*>("treeWidget");
    ASSERT_EQ(tree->selectedItems().size(), 1);
    play(Step::qtEditCell("treeWidget", "A1", 2, "A7"));
    EXPECT_EQ(tree->topLevelItem(0)->text(2), "A7");
    // An action still waiting for its work cannot be triggered.
    EXPECT_FALSE(world().agent().play(Step::qtTrigger("action_ImportFromQuorixElectric").on(title)));
    world().agent().takeFailures();
    play(Step::qtClick("pushButton_Cancel"));
}

} // namespace
