// Command 300 through the loaded module: the designations dialog as the host opens it, acted on by
// the scripted user through its window title.
#include "host/agent.h"
#include "host/model.h"
#include "host/runner/module.h"
#include "support/modulefixture.h"
#include "support/storagevalues.h"

#include <QApplication>
#include <QDialog>
#include <QTreeWidget>

#include <algorithm>

using qxhost::Step;

namespace {

const std::wstring dialogTitle = L"Позиционные обозначения, контакты и цепи";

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
    static QWidget* window() { return visibleWindow(dialogTitle); }
    std::vector<std::wstring> storage(const std::wstring& name) const { return storageValues(top->document(), name); }
    std::vector<std::vector<std::wstring>> rowsOf(const std::vector<int>& path) const
    {
        const auto& tables = top->document().definition()->occurrenceTables;
        const auto it = tables.find(qxhost::pathKey(path));
        return it == tables.end() || it->second.empty() || !it->second.front() || it->second.front()->deleted
                   ? std::vector<std::vector<std::wstring>>()
                   : it->second.front()->rows();
    }
    std::wstring mark(const std::vector<int>& path) const
    {
        for (const auto& row : rowsOf(path))
            if (row.size() > 1 && row[0] == L"refdes_1")
                return row[1];
        return {};
    }
    // The user opens the file, goes back to the cabinet and closes the file's document.
    void openAndClose(const QString& file)
    {
        ASSERT_TRUE(world().agent().play(Step::open(file.toStdWString())));
        const qxhost::Ref<qxhost::Document> opened = world().app().active();
        ASSERT_NE(opened.get(), &top->document());
        ASSERT_TRUE(world().agent().play(Step::activate(qxapi::IQuorixDocumentPtr(&top->document()))));
        ASSERT_TRUE(world().agent().play(Step::close(qxapi::IQuorixDocumentPtr(opened.get()), qxapi::qxCloseDiscard)));
        ASSERT_TRUE(opened->closed());
    }
    void play(Step step)
    {
        EXPECT_TRUE(world().agent().play(std::move(step.on(dialogTitle))));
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
            windows += w->isVisible() && w->windowTitle() == QString::fromStdWString(dialogTitle);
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
    // An action the window does not have cannot be triggered.
    EXPECT_FALSE(world().agent().play(Step::qtTrigger("action_NoSuchAction").on(dialogTitle)));
    world().agent().takeFailures();
    play(Step::qtClick("pushButton_Cancel"));
}

TEST_F(DesignationsCommandTest, AddRefusesADesignationAListedBlockCarries)
{
    const qxapi::IPartPtr fan = top->child(L"Вентилятор", true).part();
    const std::vector<std::wstring> atOpening = storage(L"Перечень_элементов");
    module.run(300);
    world().agent() << Step::select({qxapi::IQuorixAPIObjectPtr(fan)}).on(L"Указать компоненты")
                    << Step::typeCell(0, 1, 2, L"A1") << Step::pressControl(2) << Step::answer(qxapi::qxAnswerOk);
    play(Step::qtTrigger("action_AddToListItems"));
    ASSERT_FALSE(world().qtMessages.empty());
    EXPECT_EQ(world().qtMessages.back().text,
              L"Дублирование БЦО!\nБЦО A1 было бы у двух элементов: блок «Вентилятор» и блок A1 «Блок питания»");
    EXPECT_EQ(mark({1}), L"");
    EXPECT_EQ(storage(L"Перечень_элементов"), atOpening);
    play(Step::qtClick("pushButton_Cancel"));

    EXPECT_EQ(storage(L"Перечень_элементов"), atOpening);
    EXPECT_EQ(mark({1}), L"");
    EXPECT_EQ(mark({0}), L"A1");
}

TEST_F(DesignationsCommandTest, UpdateRefusesADesignationAnotherBlockCarries)
{
    top->block(L"Блок управления", L"A2");
    qxhost::Scene::storage(top->document(), L"Перечень_элементов", {L"Блок питания#ВЛТР.1#A1##", L"Блок управления##A2##"});
    const std::vector<std::wstring> before = storage(L"Перечень_элементов");
    module.run(300);
    world().agent() << Step::answer(qxapi::qxAnswerOk);
    play(Step::qtEditCell("treeWidget", "A1", 2, "A2"));
    world().agent() << Step::answer(qxapi::qxAnswerOk);
    play(Step::qtSelectRows("treeWidget", 2, {"A2"}));
    play(Step::qtTrigger("action_UpdateContentBlock"));
    EXPECT_EQ(world().agent().pending(), 0u);
    play(Step::qtClick("pushButton_Cancel"));

    EXPECT_EQ(storage(L"Перечень_элементов"), before);
    EXPECT_EQ(mark({0}), L"A1");
    EXPECT_EQ(mark({1}), L"A2");
}

TEST_F(DesignationsCommandTest, ContactsUntickedByTheUserSurviveAHarnessCloseAndUpdate)
{
    const QString harnessFile = scene().file("W1.qxa", L"Жгут", [](qxhost::PartBuilder& b) { b.harness(L"W1"); });
    qxhost::PartBuilder w1 = top->insert(harnessFile);
    w1.rows({{L"cord_name", L"W1", L"БЦО Жгута"}, {L"refdes", L"W1", L"БЦО Жгута"}, {L"refdes_1", L"W1", L"БЦО Жгута"}});
    qxhost::Scene::storage(top->document(), L"Перечень_элементов", {L"Блок питания#ВЛТР.1#A1##", L"Жгут##W1##"});
    qxhost::Scene::storage(top->document(), L"ContactW1", {L"W1#1#1##2#", L"W1#2#2##2#", L"W1#3#3##2#", L"W1#4#4##2#"});

    module.run(300);
    play(Step::qtSelectRows("treeWidget", 2, {"W1"}));
    world().agent() << Step::qtCheckCell("tableWidget", 0, 0, false).on(L"Контакты:W1")
                    << Step::qtCheckCell("tableWidget", 2, 0, false).on(L"Контакты:W1")
                    << Step::qtClick("pushButton_Ok").on(L"Контакты:W1");
    play(Step::qtTrigger("action_Circuit"));
    const std::vector<std::wstring> kept = storage(L"ContactW1");
    ASSERT_EQ(kept.size(), 4u);
    EXPECT_EQ(std::count_if(kept.begin(), kept.end(), [](const std::wstring& row) { return row.find(L"##0#") != std::wstring::npos; }), 2);
    play(Step::qtClick("pushButton_Cancel"));

    // A row the re-marking does not write back shows that it ran.
    w1.rows({{L"note", L"x", L""}});
    ASSERT_NO_FATAL_FAILURE(openAndClose(harnessFile));
    for (const auto& row : rowsOf(w1.path()))
        EXPECT_NE(row.front(), L"note");
    EXPECT_EQ(storage(L"ContactW1"), kept);

    module.run(300);
    play(Step::qtSelectRows("treeWidget", 2, {"W1"}));
    play(Step::qtTrigger("action_UpdateContentBlock"));
    EXPECT_EQ(storage(L"ContactW1"), kept);
    play(Step::qtClick("pushButton_Cancel"));
}

// A harness marked as the sample's W1 is, its rows without labels and without a name row: each close
// of its document marks its copy in the cabinet anew, and the rows read the same after the first
// close as after the second, labelled as a harness's.
TEST_F(DesignationsCommandTest, AHarnessKeepsItsMarkingRowsAndLabelsOverSuccessiveCloses)
{
    const QString harnessFile = scene().file("W1.qxa", L"Жгут W1", [](qxhost::PartBuilder& b) { b.harness(L"W1"); });
    qxhost::PartBuilder w1 = top->insert(harnessFile);
    w1.rows({{L"refdes", L"W1", L""}, {L"refdes_1", L"W1", L""}, {L"cord_name", L"W1", L""}});
    module.run(0);
    std::vector<std::vector<std::vector<std::wstring>>> afterCloses;
    for (int close = 0; close < 2; ++close) {
        ASSERT_NO_FATAL_FAILURE(openAndClose(harnessFile));
        afterCloses.push_back(rowsOf(w1.path()));
    }
    const std::vector<std::vector<std::wstring>> harnessRows{{L"refdes_1", L"W1", L"БЦО Жгута"},
                                                             {L"name", L"Жгут W1", L"Наименование жгута"},
                                                             {L"cord_name", L"W1", L"БЦО Жгута"},
                                                             {L"refdes", L"W1", L"БЦО Жгута"}};
    EXPECT_EQ(afterCloses.front(), harnessRows);
    EXPECT_EQ(afterCloses.back(), harnessRows);
}

} // namespace
