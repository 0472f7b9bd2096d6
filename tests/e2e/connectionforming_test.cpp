// The Add button of the table of connections through the loaded module: the add-connection dialog
// driven on its real widgets, new connections numbered on from the stored ones, the storage written
// before the dialog and after it, and the contacts of the connectors copied into the harnesses.
#include "host/agent.h"
#include "host/document.h"
#include "host/model.h"
#include "host/runner/connections.h"
#include "host/runner/module.h"
#include "support/modulefixture.h"

#include <qxequip/standin.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QTableWidget>
#include <QTreeWidget>

#include <optional>

using qxhost::Step;
namespace standin = qxequip::standin;

namespace {

const std::wstring title = L"Таблица соединений";

// A catalogue wire: mark, designation, one core, 1.2 mm.
const std::wstring wireDescription =
    L"<object><attributecollection>"
    L"<attribute><name>PropertyName</name><value>Наименование</value><attributecollection><attribute><name>Value"
    L"</name><value>МГТФ 0,35 ТУ 16</value></attribute></attributecollection></attribute>"
    L"<attribute><name>PropertyName</name><value>Обозначение</value><attributecollection><attribute><name>Value"
    L"</name><value>ТУ 16</value></attribute></attributecollection></attribute>"
    L"<attribute><name>PropertyName</name><value>Наружный диаметр</value><attributecollection><attribute><name>"
    L"Value</name><value>0.0012</value></attribute></attributecollection></attribute>"
    L"<attribute><name>PropertyName</name><value>Число жил</value><attributecollection><attribute><name>Value"
    L"</name><value>1</value></attribute></attributecollection></attribute>"
    L"</attributecollection></object>";

std::optional<std::vector<std::wstring>> storedInFile(const QString& path, const std::wstring& name)
{
    qxhost::DefinitionPtr def = qxhost::readDocumentFile(path, nullptr);
    if (!def)
        return std::nullopt;
    std::optional<std::vector<std::wstring>> out;
    for (const auto& col : def->collections)
        for (const auto& s : col ? col->storages : std::vector<qxhost::StoragePtr>())
            if (s->name == name)
                out = s->values;
    return out;
}

template <class W>
W* child(QWidget* w, const char* name)
{
    W* found = w->findChild<W*>(QString::fromLatin1(name));
    EXPECT_TRUE(found) << name;
    return found;
}

void choose(QWidget* w, const char* combo, const QString& text)
{
    auto* c = child<QComboBox>(w, combo);
    const int index = c->findText(text);
    EXPECT_GE(index, 0) << combo << " lacks " << text.toStdString();
    c->setCurrentIndex(index);
}

// Blocks A1 and A2 from their own files, connector X1 with three contacts each; harnesses W1 and W2
// from their own files with connectors XS1 and XS2.
class ConnectionFormingCommand : public ModuleHostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        auto blockFile = [this](const char* file, const wchar_t* chain) {
            return scene().file(file, L"Блок", [chain](qxhost::PartBuilder& b) {
                b.connector(L"X1", {L"pin_1", L"pin_2", L"pin_3"});
                qxhost::Scene::storage(b.document(), L"ContactX1",
                                       {std::wstring(L"X1#1#pin_1#") + chain + L"#2#", L"X1#2#pin_2##2#",
                                        L"X1#3#pin_3##2#"});
            });
        };
        const QString a1 = blockFile("A1.qxa", L"Ц1");
        const QString a2 = blockFile("A2.qxa", L"Ц1");
        auto harnessFile = [this](const char* file) {
            return scene().file(file, L"Жгут", [](qxhost::PartBuilder& h) {
                h.connector(L"XS1", {L"pin_1"});
                h.connector(L"XS2", {L"pin_1"});
            });
        };
        w1 = harnessFile("W1.qxa");
        w2 = harnessFile("W2.qxa");
        top = std::make_unique<qxhost::PartBuilder>(scene().assembly("cabinet.qxa"));
        top->insert(a1).designate(L"A1");
        top->insert(a2).designate(L"A2");
        top->insert(w1).harness(L"W1").designate(L"W1");
        top->insert(w2).harness(L"W2").designate(L"W2");
        // The connectors are designated in the assembly, on their occurrences.
        const struct {
            int block, connector;
            const wchar_t *refdes1, *refdes2;
        } connectors[] = {{0, 0, L"A1", L"X1"}, {1, 0, L"A2", L"X1"}, {2, 0, L"W1", L"XS1"},
                          {2, 1, L"W1", L"XS2"}, {3, 0, L"W2", L"XS1"}, {3, 1, L"W2", L"XS2"}};
        for (const auto& c : connectors)
            qxhost::PartBuilder(top->document(), {c.block, c.connector}).designate(c.refdes1, c.refdes2);
        qxhost::Scene::storage(top->document(), title,
                               {L"A1*X1:1#W1*XS1:1#A2*X1:1#W1*XS2:1#ПВ#0#3#ПВ$1$$1$$$$$$40$$0$1$#$#1##$&$",
                                L"A1*X1:2#W1*XS1:2#A2*X1:2#W1*XS2:2#ПВ#0#12#ПВ$1$$1$$$$$$39$$0$1$#$#1##$&$",
                                L"A1*X1:3#W1*XS1:3#A2*X1:3#W1*XS2:3#ПВ#0#x#ПВ$1$$1$$$$$$7$$0$1$#$#1##$&$"});
        standin::SetCatalogueAvailable(true);
        standin::SetDescription(L"wire", wireDescription);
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
    static QWidget* table()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == QString::fromStdWString(title) &&
                w->findChild<QTreeWidget*>("treeWidget"))
                return w;
        return nullptr;
    }
    qxhost::StorageData* stored()
    {
        for (const auto& collection : top->document().definition()->collections)
            for (const auto& s : collection ? collection->storages : std::vector<qxhost::StoragePtr>())
                if (!s->removed && s->name == title)
                    return s.get();
        return nullptr;
    }
    void play(Step step)
    {
        EXPECT_TRUE(world().agent().play(std::move(step.on(title))));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // In the add dialog: the contacts of A1*X1 and A2*X1 paired by numbers through harness's XS1
    // and XS2, each pair on its own catalogue wire.
    static void pairThrough(QWidget* w, const QString& harness)
    {
        choose(w, "comboBox_NameWispMid", harness);
        choose(w, "comboBox_StartAdrLeft", "A1");
        choose(w, "comboBox_StartAdrRight", "X1");
        choose(w, "comboBox_EndAdrLeft", "A2");
        choose(w, "comboBox_EndAdrRight", "X1");
        choose(w, "comboBox_NameWispLeft", "XS1");
        choose(w, "comboBox_NameWispRight", "XS2");
        child<QCheckBox>(w, "checkBox_Auto")->setChecked(true);
        child<QAbstractButton>(w, "pushButton_ContactCreate")->click();
    }
    static void wireAll(QWidget* w, int wires)
    {
        child<QAbstractButton>(w, "radioButton_FromManual")->click();
        child<QTableWidget>(w, "tableWidget_newConnect")->selectAll();
        for (int i = 0; i < wires; ++i)
            standin::QueuePick(L"wire");
        child<QAbstractButton>(w, "pushButton_SelectWire")->click();
    }

    QString w1, w2;
    std::unique_ptr<qxhost::PartBuilder> top;
};

TEST_F(ConnectionFormingCommand, AddedConnectionsAreNumberedOnAndTheirContactsReachTheHarness)
{
    load();
    module.run(200);
    ASSERT_TRUE(table());
    int formedRows = -1;
    world().agent() << Step::qt(
                           [this, &formedRows](QWidget* w) {
                               pairThrough(w, "W1");
                               formedRows = child<QTableWidget>(w, "tableWidget_newConnect")->rowCount();
                               // One wire per pair.
                               wireAll(w, 1);
                               world().clearCalls();
                               child<QAbstractButton>(w, "pushButton_Ok")->click();
                               return true;
                           },
                           "three contact connections of A1*X1 and A2*X1 through W1")
                           .on(title);
    play(Step::qtClick("pushButton_Connect_Add"));
    ASSERT_EQ(formedRows, 3);

    const std::vector<std::wstring> values = stored()->values;
    ASSERT_EQ(values.size(), 6u);
    QStringList ids, wireIds;
    for (std::size_t i = 3; i < values.size(); ++i) {
        const QStringList fields = QString::fromStdWString(values[i]).split('#');
        ASSERT_EQ(fields.size(), 12) << values[i];
        ids << fields[6];
        wireIds << fields[7].section('$', 9, 9);
        EXPECT_EQ(fields[9], "1");
        EXPECT_EQ(fields[4], "МГТФ 0,35 ");
    }
    // Numbered on from the largest stored ids ("x" counts nothing), the lower rows first.
    EXPECT_EQ(ids, QStringList({"15", "14", "13"}));
    EXPECT_EQ(wireIds, QStringList({"43", "42", "41"}));
    EXPECT_EQ(QString::fromStdWString(values[3]).section('#', 0, 3), "A1*X1:pin_1#W1*XS1:pin_1#A2*X1:pin_1#W1*XS2:pin_1");

    // The three records share one key: the harness was opened once, on acceptance (the table does
    // not write them again), and holds both ends' contacts in its file.
    int harnessOpens = 0;
    for (const auto& call : world().calls("Open"))
        harnessOpens += call.arguments.find(w1.toStdWString()) != std::wstring::npos;
    EXPECT_EQ(harnessOpens, 1);
    const auto xs1 = storedInFile(w1, L"ContactXS1");
    ASSERT_TRUE(xs1);
    EXPECT_EQ(xs1->size(), 3u);
    EXPECT_EQ(xs1->front(), L"X1#1#pin_1#Ц1#2#");
    EXPECT_TRUE(storedInFile(w1, L"ContactXS2"));

    // The table shows them under W1, expanded.
    QApplication::processEvents();
    auto* tree = table()->findChild<QTreeWidget*>("treeWidget");
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 6);
    EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());
    play(Step::qtClick("pushButton_Cancel"));
    // Cancel after an accepted Add writes the opening state back.
    EXPECT_EQ(stored()->values.size(), 3u);
}

TEST_F(ConnectionFormingCommand, TwoHarnessesAreBothExpandedAfterTheAdd)
{
    load();
    module.run(200);
    ASSERT_TRUE(table());
    world().agent() << Step::qt(
                           [](QWidget* w) {
                               pairThrough(w, "W1");
                               pairThrough(w, "W2");
                               wireAll(w, 6);
                               child<QAbstractButton>(w, "pushButton_Ok")->click();
                               return true;
                           },
                           "contact connections through W1 and W2")
                           .on(title);
    play(Step::qtClick("pushButton_Connect_Add"));
    EXPECT_EQ(stored()->values.size(), 9u);
    QApplication::processEvents();
    auto* tree = table()->findChild<QTreeWidget*>("treeWidget");
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(tree->topLevelItem(i)->isExpanded()) << i;
        EXPECT_EQ(tree->topLevelItem(i)->childCount(), i == 0 ? 6 : 3) << i;
    }
    play(Step::qtClick("pushButton_Ok"));
}

TEST_F(ConnectionFormingCommand, TheWorkingListIsStoredBeforeTheDialogEvenWhenItIsCancelled)
{
    load();
    module.run(200);
    ASSERT_TRUE(table());
    // Someone else's value in the storage while the table is open.
    stored()->values = {L"stray"};
    std::size_t seenInDialog = 0;
    world().agent() << Step::qt(
                           [this, &seenInDialog](QWidget* w) {
                               seenInDialog = stored()->values.size();
                               static_cast<QDialog*>(w)->reject();
                               return true;
                           },
                           "look at the storage, then cancel")
                           .on(title);
    play(Step::qtClick("pushButton_Connect_Add"));
    EXPECT_EQ(seenInDialog, 3u);
    EXPECT_EQ(stored()->values.size(), 3u);
    EXPECT_TRUE(table()->isEnabled());
    // The cancelled Add set no flag: the table's Cancel writes nothing back.
    stored()->values = {L"stray"};
    play(Step::qtClick("pushButton_Cancel"));
    EXPECT_EQ(stored()->values, std::vector<std::wstring>{L"stray"});
}

// An OK of the add dialog whose contacts the harness file does not take: the list written before the
// dialog opened goes back to what the document held, and the dialog stays open; its Cancel then
// keeps the table as the user left it, unsaved.
TEST_F(ConnectionFormingCommand, AnAddTheHarnessRefusesTakesBackTheListWrittenBeforeIt)
{
    load();
    module.run(200);
    ASSERT_TRUE(table());
    const std::vector<std::wstring> opening = stored()->values;
    play(Step::qtSelectRows("treeWidget", 1, {"A1*X1:1"}));
    play(Step::qtClick("pushButton_Connect_Del"));
    world().messages.clear();
    std::vector<std::wstring> whileOpen;
    world().agent() << Step::qt(
                           [this, &whileOpen, &opening](QWidget* w) {
                               whileOpen = stored()->values;
                               pairThrough(w, "W1");
                               wireAll(w, 1);
                               world().writes().refuseEveryNamed(qxhost::Write::AddStorage, L"ContactXS1");
                               child<QAbstractButton>(w, "pushButton_Ok")->click();
                               world().writes().disarm();
                               EXPECT_TRUE(w->isVisible());
                               EXPECT_EQ(stored()->values, opening);
                               static_cast<QDialog*>(w)->reject();
                               return true;
                           },
                           "a connection through W1, its contacts refused, then Cancel")
                           .on(title);
    play(Step::qtClick("pushButton_Connect_Add"));
    EXPECT_EQ(whileOpen.size(), opening.size() - 1);
    EXPECT_EQ(stored()->values, opening);
    ASSERT_EQ(world().messages.size(), 1u);
    EXPECT_EQ(world().messages[0].text, L"Не удалось сохранить контакты документа W1.qxa.");
    play(Step::qtClick("pushButton_Cancel"));
}

// "Добавить" whose list the host refuses to store, before the add dialog opens and after it: the
// user is told once each time; the table keeps the earlier unsaved deletion and, after the dialog, the
// added connections, while the stored list stays as that save found it; OK then stores the table.
TEST_F(ConnectionFormingCommand, AnAddWhoseListTheHostRefusesKeepsTheUsersEditsInTheTable)
{
    load();
    module.run(200);
    ASSERT_TRUE(table());
    const std::vector<std::wstring> opening = stored()->values;
    const auto rows = [] {
        QTreeWidgetItem* harness = table()->findChild<QTreeWidget*>("treeWidget")->topLevelItem(0);
        QStringList from;
        for (int i = 0; harness && i < harness->childCount(); ++i)
            from << harness->child(i)->text(1) + " " + harness->child(i)->text(3);
        return from;
    };
    const QString notStored = QString::fromUtf8("Не удалось сохранить таблицу соединений документа cabinet.qxa.");
    const auto toldOnce = [&](const QString& told) {
        ASSERT_EQ(world().messages.size(), 1u);
        EXPECT_EQ(QString::fromStdWString(world().messages[0].text), told);
        world().messages.clear();
    };
    play(Step::qtSelectRows("treeWidget", 1, {"A1*X1:1"}));
    play(Step::qtClick("pushButton_Connect_Del"));
    const QStringList kept = rows();
    ASSERT_EQ(kept.size(), 2);
    world().messages.clear();

    // Refused before the dialog: nothing is added over it.
    world().writes().refuseEveryNamed(qxhost::Write::AddStorage, title);
    play(Step::qtClick("pushButton_Connect_Add"));
    world().writes().disarm();
    toldOnce(notStored);
    EXPECT_EQ(stored()->values, opening);
    EXPECT_EQ(rows(), kept);

    // Refused after it: the three new connections join the two left.
    world().agent() << Step::qt(
                           [this](QWidget* w) {
                               pairThrough(w, "W1");
                               wireAll(w, 1);
                               world().writes().refuseEveryNamed(qxhost::Write::AddStorage, title);
                               child<QAbstractButton>(w, "pushButton_Ok")->click();
                               return true;
                           },
                           "three contact connections through W1, their list refused")
                           .on(title);
    play(Step::qtClick("pushButton_Connect_Add"));
    world().writes().disarm();
    // The harness keeps the contacts the dialog wrote into it.
    toldOnce(notStored + "\nСохранены изменения в документе W1.qxa: контакты.");
    const std::vector<std::wstring> beforeTheDialog(opening.begin() + 1, opening.end());
    EXPECT_EQ(stored()->values, beforeTheDialog);
    const QStringList shown = rows();
    EXPECT_EQ(shown.size(), 5) << shown.join(", ").toStdString();
    EXPECT_EQ(shown.mid(0, 2), kept);

    play(Step::qtClick("pushButton_Ok"));
    EXPECT_TRUE(world().messages.empty());
    EXPECT_FALSE(table());
    ASSERT_EQ(stored()->values.size(), 5u);
    EXPECT_EQ(std::vector<std::wstring>(stored()->values.begin(), stored()->values.begin() + 2), beforeTheDialog);
}

TEST_F(ConnectionFormingCommand, AChangeWithoutAnEditGivesEveryRecordBackByteForByte)
{
    // Block connections through a harness connector the model lists, one it no longer lists, and a
    // harness that is gone; each mark names its row.
    const std::vector<std::wstring> records = {
        L"A1*X1#W1*XS1#A2#W1*XS2#П1#0#1#П1$1$ГОСТ$1$$1.5$0.02$0.1$5$1$$0$1$##0##$&$",
        L"A1*X1#W1*XS9#A2#W1*#П2#0#2#П2$1$ГОСТ$1$$1.5$0.02$0.1$5$2$$0$1$##0##$&$",
        L"A1#W7*XS1#A2*X1#W7*XS2#П3#0#3#П3$1$ГОСТ$1$$1.5$0.02$0.1$5$3$$0$1$##0##$&$"};
    stored()->values = records;
    load();
    module.run(200);
    ASSERT_TRUE(table());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const QString mark = QString("П%1").arg(i + 1);
        world().agent() << Step::qtClick("pushButton_Ok").on(L"DlgAddConnect");
        play(Step::qtSelectRows("treeWidget", 5, {mark}));
        play(Step::qtClick("pushButton_Connect_Change"));
        EXPECT_EQ(stored()->values[i], records[i]) << mark.toStdString();
    }
    EXPECT_EQ(stored()->values, records);
    play(Step::qtClick("pushButton_Ok"));
}

TEST(ConnectionFormingReport, AddedRecordsAreToldAsTheConnectionsTheUserFormed)
{
    const std::vector<std::wstring> before = {L"A9#W1*#A8#W1*#ПВ#0#7#ПВ$1$$1$$$$$$1$$0$1$#$#0##$&$"};
    std::vector<std::wstring> after = before;
    // Two contact wires of A1*X1 and A2*X1, then a two-core cable from block to block.
    after.push_back(L"A1*X1:1#W1*XS1:1#A2*X1:1#W1*XS2:1#МГТФ#0#9#МГТФ$1$$1$$$$$$2$$0$1$#$#1##$&$");
    after.push_back(L"A1*X1:2#W1*XS1:2#A2*X1:2#W1*XS2:2#МГТФ#0#8#МГТФ$1$$1$$$$$$3$$0$1$#$#1##$&$");
    after.push_back(L"A2#W1*XS2#M1#W1*XS3#МКЭШ 2х0,5#0#10#МКЭШ 2х0,5$1$$2$$$$$$4$$0$1$#$#0##$&$");
    EXPECT_EQ(qxhost::describeConnectionChanges("cabinet.qxa", before, after),
              QStringList({"table of connections of cabinet.qxa saved: 4 records",
                           "connection 2 added: A1*X1 – A2*X1 through W1 (XS1, XS2), 2 wires",
                           "connection 3 added: A2 – M1 through W1 (XS2, XS3), cable МКЭШ 2х0,5"}));
    // A table written for the first time numbers from 1; a rewrite in place adds nothing.
    EXPECT_EQ(qxhost::describeConnectionChanges("cabinet.qxa", std::nullopt, std::vector(after.begin() + 3, after.end()))
                  .value(1),
              "connection 1 added: A2 – M1 through W1 (XS2, XS3), cable МКЭШ 2х0,5");
    std::vector<std::wstring> changed = after;
    changed[0] = L"A9#W2*#A8#W2*#ПВ#0#7##$#0##$&$";
    EXPECT_EQ(qxhost::describeConnectionChanges("cabinet.qxa", after, changed).size(), 1);
}

} // namespace
