// Command 200 through the loaded module: the table of connections as the host opens it, closed
// every way the user can, on the storage name the host's dictionary gives.
#include "host/agent.h"
#include "host/document.h"
#include "host/runner/connections.h"
#include "host/runner/module.h"
#include "support/samplerun.h"
#include "support/modulefixture.h"

#include <QApplication>
#include <QFile>
#include <QDialog>
#include <QTextStream>
#include <QTreeWidget>

using qxhost::Step;

namespace {

const std::wstring title = L"Таблица соединений";

class TableOfConnectionsCommandTest : public ModuleHostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        top = std::make_unique<qxhost::PartBuilder>(scene().assembly("cabinet.qxa"));
        top->block(L"Блок питания", L"A1");
    }
    void load()
    {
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
    // The values of a storage as the document keeps them; null when there is no such storage.
    std::unique_ptr<std::vector<std::wstring>> storage(const std::wstring& name)
    {
        for (const auto& collection : top->document().definition()->collections)
            for (const auto& s : collection ? collection->storages : std::vector<qxhost::StoragePtr>())
                if (!s->removed && s->name == name)
                    return std::make_unique<std::vector<std::wstring>>(s->values);
        return nullptr;
    }

    std::unique_ptr<qxhost::PartBuilder> top;
};

TEST_F(TableOfConnectionsCommandTest, AnAssemblyWithoutTheStorageShowsAnEmptyTreeAndOkCreatesIt)
{
    load();
    ASSERT_EQ(storage(title), nullptr);
    module.run(200);
    ASSERT_TRUE(window());
    EXPECT_EQ(window()->findChild<QTreeWidget*>("treeWidget")->topLevelItemCount(), 0);
    play(Step::qtClick("pushButton_Ok"));
    const auto values = storage(title);
    ASSERT_NE(values, nullptr);
    EXPECT_TRUE(values->empty());
}

TEST_F(TableOfConnectionsCommandTest, EveryWayOfClosingClearsTheFlagTheTitleAndTheLock)
{
    qxhost::Scene::storage(top->document(), title, {L"A1*X1:1#W1*XP1:1#A2*X2:1#W1*XP2:1#ПВ#0#1#ПВ$1$$1$$$$$$1$$$$$#$#0#Ц1#"});
    load();
    struct Case {
        const char* how;
        std::function<Step()> close;
    } cases[] = {
        {"OK", [] { return Step::qtClick("pushButton_Ok"); }},
        {"Cancel", [] { return Step::qtClick("pushButton_Cancel"); }},
        {"title-bar close", [] { return Step::qt([](QWidget* w) { return w->close(); }, "close the window"); }},
    };
    for (const Case& c : cases) {
        const std::size_t switches = world().interfaceSwitchLog.size();
        module.run(200);
        ASSERT_TRUE(window()) << c.how;
        ASSERT_EQ(world().interfaceSwitchLog.size(), switches + 1) << c.how;
        EXPECT_FALSE(world().interfaceSwitchLog.back()) << c.how;
        EXPECT_EQ(window()->findChild<QTreeWidget*>("treeWidget")->topLevelItemCount(), 1) << c.how;
        // No second command runs while the window is open.
        module.run(200);
        EXPECT_EQ(world().interfaceSwitchLog.size(), switches + 1) << c.how;

        play(c.close());
        EXPECT_FALSE(window()) << c.how;
        EXPECT_TRUE(world().interfaceSwitchLog.back()) << c.how;
        // The flag and the title are gone: the next command opens the window again.
        module.run(200);
        EXPECT_TRUE(window()) << c.how;
        play(Step::qtClick("pushButton_Cancel"));
        EXPECT_FALSE(window()) << c.how;
    }
    EXPECT_EQ(storage(title)->size(), 1u);
}

TEST_F(TableOfConnectionsCommandTest, TheStorageNameTheDictionaryMapsIsTheOneReadAndWritten)
{
    const std::wstring mapped = L"Connections";
    world().setDictionaryMode(qxhost::DictionaryMode::Map);
    world().setDictionaryMap({{title, mapped}});
    // An old record under the mapped name is upgraded there; the unmapped storage is never read.
    qxhost::Scene::storage(top->document(), mapped, {L"A1*X1:1#W1*XP1:1#A2*X2:1#W1*XP2:1#ПВ#0#1#ПВ$1$$0#$#0##"});
    qxhost::Scene::storage(top->document(), title, {L"#W9*XP1:1#"});
    load();
    module.run(200);
    const QString shown = QString::fromStdWString(mapped);
    QWidget* w = nullptr;
    for (QWidget* candidate : QApplication::topLevelWidgets())
        if (candidate->isVisible() && candidate->windowTitle() == shown)
            w = candidate;
    ASSERT_TRUE(w);
    auto* tree = w->findChild<QTreeWidget*>("treeWidget");
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "W1");
    ASSERT_NE(storage(mapped), nullptr);
    EXPECT_EQ(storage(mapped)->front(), L"A1*X1:1#W1*XP1:1#A2*X2:1#W1*XP2:1#ПВ#0#1#ПВ$1$$1$$$$$$1$$$$$#$#0##");
    EXPECT_TRUE(world().agent().play(Step::qtClick("pushButton_Ok").on(mapped)));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(storage(title)->front(), L"#W9*XP1:1#");
}

TEST_F(TableOfConnectionsCommandTest, TheUpgradeLeavesSoundRecordsAsTheyAreEvenOnCancel)
{
    // Three records in the current format, the first with two fields after the fifteenth, and a
    // short record of an earlier version.
    const std::vector<std::wstring> sound = {
        L"A1*X1:1#W1*XS1:1#A2*X1:1#W1*XS2:1#ПВ-3 0,75#0#1#ПВ-3 0,75$1$ГОСТ$1$0.75$2.5$0.01$0$0$6$$$$$$a$b#$#0#+27В#",
        L"A1*X1:2#W1*XS1:2#A2*X1:2#W1*XS2:2#ПВ-3 0,75#0#2#ПВ-3 0,75$1$ГОСТ$1$0.75$2.5$0.01$0$0$5$$$$$#$#0#Корпус#",
        L"A2*X1:3#W1*XS2:3#M1*X1:1#W1*XS3:1#МКЭШ 2х0,5#0#3#МКЭШ 2х0,5$1$ГОСТ$2$0.5$6$0.05$0$0$3$$$$$&"
        L"МКЭШ 2х0,5$1$ГОСТ$2$0.5$6$0.05$0$0$3$$$$$#$#1##",
    };
    std::vector<std::wstring> records = sound;
    records.push_back(L"A9*X1:1#W1*XS1:1#A2*X1:9#W1*XS2:1#ПВ-3 0,75#0#9#ПВ-3 0,75");
    qxhost::Scene::storage(top->document(), title, records);
    const std::optional<std::vector<std::wstring>> before = qxhost::snapshotConnections(top->document());
    load();
    module.run(200);
    ASSERT_TRUE(window());
    play(Step::qtClick("pushButton_Cancel"));
    EXPECT_FALSE(window());

    std::vector<std::wstring> expected = sound;
    expected.push_back(L"A9*X1:1#W1*XS1:1#A2*X1:9#W1*XS2:1#ПВ-3 0,75#0#9#ПВ-3 0,75$$$1$$$$$$7$$$$$");
    ASSERT_NE(storage(title), nullptr);
    EXPECT_EQ(*storage(title), expected);
    EXPECT_EQ(qxhost::describeConnectionChanges("cabinet.qxa", before, qxhost::snapshotConnections(top->document())),
              QStringList{"table of connections of cabinet.qxa upgraded: 1 record of 4 (4), new wire ids given"});
}

// The upgrade of a table that mixes earlier-format records with current ones.
class TableUpgradeCommand : public TableOfConnectionsCommandTest {};

TEST_F(TableUpgradeCommand, TheContactRecordsOfOneEarlierCableShareOneIdAboveTheLargest)
{
    // The three current records (largest wire id 6), then the two contact records of one two-core
    // cable as an earlier version wrote them: the first with its two cores, the second with none.
    std::vector<std::wstring> records = {
        L"A1*X1:1#W1*XS1:1#A2*X1:1#W1*XS2:1#ПВ-3 0,75#0#1#ПВ-3 0,75$1$ГОСТ$1$0.75$2.5$0.01$0$0$6$$$$$#$#0#+27В#",
        L"A1*X1:2#W1*XS1:2#A2*X1:2#W1*XS2:2#ПВ-3 0,75#0#2#ПВ-3 0,75$1$ГОСТ$1$0.75$2.5$0.01$0$0$5$$$$$#$#0#Корпус#",
        L"A2*X1:3#W1*XS2:3#M1*X1:1#W1*XS3:1#МКЭШ 2х0,5#0#3#МКЭШ 2х0,5$1$ГОСТ$2$0.5$6$0.05$0$0$3$$$$$&"
        L"МКЭШ 2х0,5$1$ГОСТ$2$0.5$6$0.05$0$0$3$$$$$#$#1##",
        L"A1*X1:3#W1*XS1:3#A2*X1:3#W1*XS2:3#КММ 2х0,35#0#4#КММ 2х0,35$1$ГОСТ 22498-77$2$0.35$4.5$0.04$50$30#$#1#Управление#",
        L"A1*X1:4#W1*XS1:4#A2*X1:4#W1*XS2:4#КММ 2х0,35#0#5#КММ 2х0,35$1$ГОСТ 22498-77$0$0.35$4.5$0.04$50$30#$#1#Управление#",
    };
    qxhost::Scene::storage(top->document(), title, records);
    load();
    module.run(200);
    ASSERT_TRUE(window());
    play(Step::qtClick("pushButton_Ok"));

    std::vector<std::wstring> expected = records;
    expected[3] = L"A1*X1:3#W1*XS1:3#A2*X1:3#W1*XS2:3#КММ 2х0,35#0#4#"
                  L"КММ 2х0,35$1$ГОСТ 22498-77$2$0.35$4.5$0.04$50$30$7$$$$$#$#1#Управление#";
    expected[4] = L"A1*X1:4#W1*XS1:4#A2*X1:4#W1*XS2:4#КММ 2х0,35#0#5#"
                  L"КММ 2х0,35$1$ГОСТ 22498-77$1$0.35$4.5$0.04$50$30$7$$$$$#$#1#Управление#";
    ASSERT_NE(storage(title), nullptr);
    EXPECT_EQ(*storage(title), expected);
}

TEST_F(TableOfConnectionsCommandTest, TheSearchFieldsFollowWhatTheUserTypes)
{
    qxhost::Scene::storage(top->document(), title,
                           {L"A1*X1:1#W1*XP1:1#A2*X2:1#W1*XP2:1#ПВ#0#1#ПВ$1$$1$$$$$$1$$$$$#$#0#Ц1#",
                            L"A1*X1:2#W2*XP1:2#A3*X2:2#W2*XP2:2#ПВ#0#2#ПВ$1$$1$$$$$$2$$$$$#$#0#Ц2#"});
    load();
    module.run(200);
    ASSERT_TRUE(window());
    auto* tree = window()->findChild<QTreeWidget*>("treeWidget");
    const auto selected = [tree] {
        QStringList texts;
        for (const QTreeWidgetItem* item : tree->selectedItems())
            texts << item->text(2);
        return texts;
    };
    // Set as a program sets it, the text rebuilds nothing; typed, each field selects its matches.
    play(Step::qtSetText("lineEdit_Filter_Search_Block", "A3"));
    EXPECT_TRUE(selected().isEmpty());
    play(Step::qtTypeText("lineEdit_Filter_Search_Block", "A3"));
    EXPECT_EQ(selected(), QStringList({"A3*X2:2"}));
    play(Step::qtTypeText("lineEdit_Filter_Search_Wisp", "W1"));
    EXPECT_EQ(selected(), QStringList({"A2*X2:1"}));
    play(Step::qtClick("pushButton_Cancel"));
}

TEST(SampleRunTableOfConnections, TheSampleScenarioSearchesTheTableOnce)
{
    const SessionRun& run = sampleScenario().run;
    EXPECT_EQ(run.status, qxhost::ExitOk) << run.err.toStdString();
    EXPECT_EQ(run.out.count("table of connections searched for blocks \"M1\": 1 of 3 rows selected, 3 shown\n"), 1) << run.out.toStdString();
}

TEST(SampleRunTableOfConnections, TheSampleScenarioUpgradesTheOldTableAndSavesItOnce)
{
    const SessionRun& run = sampleScenario().run;
    EXPECT_EQ(run.status, qxhost::ExitOk) << run.err.toStdString();
    const QString& out = run.out;
    const QString line = "table of connections of old_table.qxa upgraded: 3 records, wire ids renumbered";
    EXPECT_EQ(out.count(line), 1) << out.toStdString();
    // OK writes the upgraded records unchanged: no second line for the table.
    EXPECT_EQ(out.count("table of connections of old_table.qxa"), 1) << out.toStdString();
    EXPECT_TRUE(QFile::exists(sampleScenario().out("old_table.qxa")));
}

} // namespace
