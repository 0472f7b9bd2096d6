// The table of connections on a stand-in assembly: the tree and cached rows a fill builds from
// stored records, the upgrade of records of an earlier format, the lug-count edit, the lookups and
// what OK and Cancel leave in the storage.
#include "connection_table/ConnectionTable.h"
#include "connection_table/DlgAddConnect.h"
#include "connection_table/TableConnectDlg.h"
#include "frame/globals.h"
#include "journal/storages.h"
#include "support/celledit.h"
#include "support/libraryfixture.h"
#include "support/modalscript.h"
#include "support/qtprinters.h"
#include "support/typedrecord.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QRadioButton>
#include <QSet>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <functional>
#include <memory>

namespace {

const std::wstring storage = L"Таблица соединений";

// A record from its parts: harness, start and end block addresses, marks, colour, id, cables, type,
// chain, lugs.
QString record(const QString& harness, const QString& from, const QString& to, const QString& marks,
               const QString& colour, const QString& id, const QString& cables, const QString& type,
               const QString& chain, const QString& lugs)
{
    return QStringList{from, harness + "*XP1:1", to, harness + "*XP2:1", marks, colour, id, cables, "", type, chain, lugs}
        .join('#');
}

const QString cable15 = "ПВ$1$ГОСТ$1$0.5$1.5$0.2$0$0$1$$$$$";

std::vector<ConnectionRecord> withoutFirst(std::vector<ConnectionRecord> records)
{
    records.erase(records.begin());
    return records;
}

class TableOfConnectionsTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        ASSERT_TRUE(settings.isValid());
        settingsDir = settings.path();
        top = std::make_unique<qxhost::PartBuilder>(scene().assembly("cabinet.qxa"));
    }
    void TearDown() override
    {
        dialog.reset();
        activeDocumentForDialog = {};
        titlesDialog.clear();
        flStartNoModalDlg = false;
        top.reset();
        LibraryTest::TearDown();
    }
    void store(const std::vector<QString>& records)
    {
        // Written as the library writes it, replacing what an earlier case left; only the writes
        // of the dialog are counted.
        EXPECT_TRUE(SaveStoragesData(qxapi::IQuorixDocument3DPtr(), storage, records));
        world().clearCalls();
    }
    std::vector<QString> stored() { return GetStoragesData(qxapi::IQuorixDocument3DPtr(), storage); }
    std::size_t writes()
    {
        std::size_t n = 0;
        for (const auto& call : world().calls("Add"))
            n += call.object == "UserDataStorages" && call.arguments == storage;
        return n;
    }
    void colours(const QByteArray& text)
    {
        QFile file(settings.filePath("vuror3U_colours.loa"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    TableConnectDlg& open()
    {
        dialog = std::make_unique<TableConnectDlg>();
        dialog->show();
        return *dialog;
    }
    QTreeWidget* tree() const { return dialog->findChild<QTreeWidget*>("treeWidget"); }
    QStringList harnessRows() const
    {
        QStringList names;
        for (int i = 0; i < tree()->topLevelItemCount(); ++i)
            names << tree()->topLevelItem(i)->text(0);
        return names;
    }
    QStringList texts(QTreeWidgetItem* item) const
    {
        QStringList t;
        for (int c = 0; c < item->columnCount(); ++c)
            t << item->text(c);
        return t;
    }
    void click(const char* name) { QTest::mouseClick(dialog->findChild<QWidget*>(name), Qt::LeftButton); }
    // Types text into a cell through the delegate's editor and confirms it.
    void edit(QTreeWidgetItem* item, int column, const QString& text) { EditCellInPlace(tree(), item, column, text); }

    QTemporaryDir settings;
    std::unique_ptr<qxhost::PartBuilder> top;
    std::unique_ptr<TableConnectDlg> dialog;
};

// ---------------------------------------------------------------- cached rows

TEST_F(TableOfConnectionsTest, RecordsGiveTheirRowsCachedRowsAndUserData)
{
    colours("Красный\t255\t255,0,0\nЧёрный\t0\t0,0,0\n");
    const QString full = record("W1", "A1*XS1:1", "A2*XS2:1", "ПВ 0,5; МГТФ", "255", "7", cable15, "1", "Ц1",
                                "НШВИ 0,5$$$$$2&НШВИ 1$$$$$");
    const QString bare = record("W1", "A3*XS3", "A4*XS4", "", "abc", "8", cable15, "", "", "&$$$$$4");
    const QString unknown = record("W2", "A5", "A6", "", "65280", "9", cable15, "0", "", "");
    store({full, bare, unknown});
    open();
    ASSERT_EQ(harnessRows(), QStringList({"W1", "W2"}));
    // A colour code that no line of the file has shows an empty cell.
    EXPECT_EQ(tree()->topLevelItem(1)->child(0)->text(6), "");
    QTreeWidgetItem* harness = tree()->topLevelItem(0);
    ASSERT_EQ(harness->childCount(), 2);
    EXPECT_FALSE(harness->flags() & Qt::ItemIsSelectable);

    struct Case {
        int child;
        QStringList shown;
        QString type;
        QString id;
    } cases[] = {
        {0,
         {"W1", "A1*XS1:1", "A2*XS2:1", "XP1:1", "XP2:1", "ПВ 0,5; МГТФ", "Красный", "Ц1", "НШВИ 0,5", "2", "НШВИ 1", "1"},
         "1",
         "7"},
        // A non-numeric colour code is looked up as 0; a count without a lug shows as stored.
        {1, {"W1", "A3*XS3", "A4*XS4", "XP1:1", "XP2:1", "", "Чёрный", "", "", "", "", "4"}, "0", "8"},
    };
    const QList<QStringList> cached = dialog->cachedRows().value("W1");
    ASSERT_EQ(cached.size(), 2);
    for (const Case& c : cases) {
        QTreeWidgetItem* item = harness->child(c.child);
        EXPECT_EQ(texts(item), c.shown) << c.child;
        EXPECT_EQ(item->data(0, Qt::UserRole).toString(), c.type) << c.child;
        EXPECT_EQ(item->data(1, Qt::UserRole).toString(), c.id) << c.child;
        EXPECT_EQ(item->flags(), Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled) << c.child;
        ASSERT_EQ(cached.at(c.child).size(), 17) << c.child;
        EXPECT_EQ(cached.at(c.child).mid(0, 12), c.shown) << c.child;
        EXPECT_EQ(cached.at(c.child).at(14), c.id) << c.child;
        EXPECT_EQ(cached.at(c.child).at(15), cable15) << c.child;
    }
    EXPECT_EQ(cached.at(0).at(12), "1");
    EXPECT_EQ(cached.at(0).at(13), "255");
    EXPECT_EQ(cached.at(1).at(12), "");
    EXPECT_EQ(cached.at(1).at(13), "abc");
    // The defaulted count is shown, never written: the record keeps its empty count.
    EXPECT_EQ(Stored(dialog->records()), (std::vector<QString>{full, bare, unknown}));
    auto* cables = dialog->findChild<QComboBox*>("comboBox_Filter_ByCable");
    EXPECT_EQ(cables->count(), 2);
    EXPECT_EQ(cables->itemText(1), "МГТФ");
    EXPECT_EQ(dialog->findChild<QComboBox*>("comboBox_Filter_ByCircuits")->count(), 2);
    EXPECT_EQ(writes(), 0u);
}

TEST_F(TableOfConnectionsTest, HarnessesSortNaturallyAndKeepCaseDistinctNamesApart)
{
    store({record("A10", "B1", "B2", "", "", "1", cable15, "0", "", ""),
           record("a2", "B1", "B2", "", "", "2", cable15, "0", "", ""),
           record("A2", "B1", "B2", "", "", "3", cable15, "0", "", ""),
           record("", "B1", "B2", "", "", "4", cable15, "0", "", ""),
           record("A10", "B3", "B4", "", "", "5", cable15, "0", "", "")});
    open();
    const QStringList names = harnessRows();
    ASSERT_EQ(names.size(), 4);
    EXPECT_EQ(names.at(0), "");
    EXPECT_EQ(QSet<QString>({names.at(1), names.at(2)}), QSet<QString>({"A2", "a2"}));
    EXPECT_EQ(names.at(3), "A10");
    // Rows of a harness keep record order.
    QTreeWidgetItem* a10 = tree()->topLevelItem(3);
    ASSERT_EQ(a10->childCount(), 2);
    EXPECT_EQ(a10->child(0)->data(1, Qt::UserRole).toString(), "1");
    EXPECT_EQ(a10->child(1)->data(1, Qt::UserRole).toString(), "5");
    EXPECT_EQ(tree()->topLevelItem(0)->childCount(), 1);
}

TEST_F(TableOfConnectionsTest, BadRecordsLoadAsEmptyCellsAndNothingIsWritten)
{
    // No colours file at all; empty values, short records and non-numeric ids and counts.
    store({"", "A1*XS1#W1*XP1", "#", record("W2", "A", "B", "x", "zz", "id?", cable15, "9", "", "L$$$$$n&")});
    open();
    EXPECT_EQ(Stored(dialog->records()).size(), 4u);
    EXPECT_EQ(harnessRows(), QStringList({"", "W1", "W2"}));
    QTreeWidgetItem* w2 = tree()->topLevelItem(2)->child(0);
    EXPECT_EQ(w2->text(6), "");
    EXPECT_EQ(w2->text(9), "n");
    EXPECT_EQ(dialog->searchRowInTableConnections("id?"), 3);
    EXPECT_EQ(writes(), 0u);
}

// ---------------------------------------------------------------- the upgrade

TEST_F(TableOfConnectionsTest, EntriesOfAnEarlierFormatAreUpgradedAndSavedOnce)
{
    const std::vector<QString> old = {
        record("W1", "A1", "A2", "", "", "1", "ПВ$1$$0$0.5$1.5$0.2$0$0$$$", "0", "", ""),
        record("W1", "A1", "A3", "", "", "2", "К$1$$2$$$$$$5$$$$&К$1$$2$$$$$$$$$$", "0", "", ""),
        record("W2", "A1", "A4", "", "", "3", cable15, "0", "", ""),
        record("W2", "A1", "A5", "", "", "4", "", "0", "", ""),
    };
    store(old);
    open();
    const std::vector<QString> expected = {
        // The sound entries keep their bytes and ids (5 and 1); the others are padded and take ids
        // above the largest, in table order.
        record("W1", "A1", "A2", "", "", "1", "ПВ$1$$1$0.5$1.5$0.2$0$0$6$$$$$", "0", "", ""),
        record("W1", "A1", "A3", "", "", "2", "К$1$$2$$$$$$5$$$$&К$1$$2$$$$$$7$$$$$", "0", "", ""),
        record("W2", "A1", "A4", "", "", "3", cable15, "0", "", ""),
        record("W2", "A1", "A5", "", "", "4", "", "0", "", ""),
    };
    EXPECT_EQ(stored(), expected);
    EXPECT_EQ(Stored(dialog->records()), expected);
    EXPECT_EQ(writes(), 1u);
    EXPECT_EQ(dialog->cachedRows().value("W1").at(0).at(15), expected[0].section('#', 7, 7));

    // A second fill finds nothing left to upgrade.
    dialog->fillInitConnectTable({});
    EXPECT_EQ(writes(), 1u);
}

TEST_F(TableOfConnectionsTest, UpgradeCountersFollowTheRulesExactly)
{
    struct Case {
        const char* what;
        std::vector<QString> cables;
        std::vector<QString> upgraded;
    } cases[] = {
        {"single entries with cores count one id each",
         {"a$$$3$$$$$$", "b$$$2$$$$$$"},
         {"a$$$3$$$$$$1$$$$$", "b$$$2$$$$$$2$$$$$"}},
        {"a single entry without cores after one with cores shares its id",
         {"a$$$2$$$$$$", "b$$$x$$$$$$"},
         {"a$$$2$$$$$$1$$$$$", "b$$$1$$$$$$1$$$$$"}},
        {"single entries without cores each count while none had cores",
         {"a$$$0$$$$$$", "b$$$$$$$$$$"},
         {"a$$$1$$$$$$1$$$$$", "b$$$1$$$$$$2$$$$$"}},
        {"a valid stored id of a short several-entry entry is kept in a wholly old table",
         {"a$$$$$$$$$$", "c$$$$$$$$$40&d$$$$$$$$$zz$$$"},
         {"a$$$1$$$$$$1$$$$$", "c$$$$$$$$$40$$$$$&d$$$$$$$$$2$$$$$"}},
        {"a sound entry keeps its bytes; the old ones get ids above it, in table order",
         {"a$$$$$$$$$$", "c$$$$$$$$$40$$$&d$$$$$$$$$zz$$$"},
         {"a$$$1$$$$$$41$$$$$", "c$$$$$$$$$40$$$&d$$$$$$$$$42$$$$$"}},
        {"an id with a fraction of zeros is a sound one, kept as written",
         {"a$$$$$$$$$$", "c$$$$$$$$$40.0$$$&d$$$$$$$$$zz$$$"},
         {"a$$$1$$$$$$41$$$$$", "c$$$$$$$$$40.0$$$&d$$$$$$$$$42$$$$$"}},
        {"empty entries are dropped from an upgraded list, a list with nothing to upgrade is kept",
         {"a$$$2$$$$$$&&", "&"},
         {"a$$$2$$$$$$1$$$$$", "&"}},
        {"an old entry longer than fifteen fields keeps its later fields",
         {"a$1$2$3$4$5$6$7$8$x$10$11$12$13$14$15$16", "b$$$$$$$$$$$"},
         {"a$1$2$3$4$5$6$7$8$1$10$11$12$13$14$15$16", "b$$$1$$$$$$1$$$$$"}},
    };
    for (const Case& c : cases) {
        std::vector<QString> stored;
        std::vector<QString> expected;
        for (std::size_t i = 0; i < c.cables.size(); ++i) {
            stored.push_back(record("W", "A", "B", "", "", QString::number(i), c.cables[i], "0", "", ""));
            expected.push_back(record("W", "A", "B", "", "", QString::number(i), c.upgraded[i], "0", "", ""));
        }
        std::vector<ConnectionRecord> table = Typed(stored);
        EXPECT_TRUE(ReassembleTableConnections(table)) << c.what;
        EXPECT_EQ(Stored(table), expected) << c.what;
        EXPECT_FALSE(ReassembleTableConnections(table)) << c.what;
    }
    // A record too short to hold a cable list is left alone beside an upgraded one.
    std::vector<ConnectionRecord> table =
        Typed({"A1*X1#W1*XP1", record("W", "A", "B", "", "", "1", "a$$$1", "0", "", "")});
    EXPECT_TRUE(ReassembleTableConnections(table));
    EXPECT_EQ(Stored(table[0]), "A1*X1#W1*XP1");
}

TEST(TableUpgrade, EarlierEntriesOfAMixedTableKeepTheirGroupingAboveTheLargestId)
{
    // Sound entries with ids 6 and 3; the earlier-format entries follow them or sit between them.
    const QString sound6 = "ПВ$1$$1$$2.3$$0$0$6$$$$$";
    const QString sound3 = "К$1$$2$$6$$0$0$3$$$$$&К$1$$2$$6$$0$0$3$$$$$";
    const QString kmm2 = "КММ 2х0,35$1$ГОСТ$2$0.35$4.5$0.04$50$30";
    const QString kmm0 = "КММ 2х0,35$1$ГОСТ$0$0.35$4.5$0.04$50$30";
    struct Case {
        const char* what;
        std::vector<QString> cables;
        // The wire id each entry has after the upgrade, "," between the entries of one record.
        QStringList ids;
    } cases[] = {
        {"the two contact records of one two-core cable share one id above the largest",
         {sound6, sound3, kmm2, kmm0},
         {"6", "3,3", "7", "7"}},
        {"a sound record between them does not part them",
         {kmm2, sound6, kmm0, sound3},
         {"7", "6", "7", "3,3"}},
        {"a record of no cores with no cored record before it is a wire of its own",
         {sound6, kmm0, kmm0},
         {"6", "7", "8"}},
        {"a record of several entries ends the cable before it",
         {sound6, kmm2, "a$$$$$$$$$$&b$$$$$$$$$$", kmm0},
         {"6", "7", "8,9", "10"}},
        {"each cored record starts a cable of its own",
         {kmm2, kmm0, kmm2, kmm0, sound6},
         {"7", "7", "8", "8", "6"}},
    };
    for (const Case& c : cases) {
        std::vector<QString> before;
        for (std::size_t i = 0; i < c.cables.size(); ++i)
            before.push_back(record("W", "A", "B", "", "", QString::number(i + 1), c.cables[i], "1", "", ""));
        std::vector<ConnectionRecord> table = Typed(before);
        EXPECT_TRUE(ReassembleTableConnections(table)) << c.what;
        const std::vector<QString> upgraded = Stored(table);
        QStringList ids;
        for (std::size_t i = 0; i < upgraded.size(); ++i) {
            QStringList entries;
            for (const QString& entry : upgraded[i].section('#', 7, 7).split('&'))
                entries << entry.section('$', 9, 9);
            ids << entries.join(',');
            // Only the earlier-format records change, and only in their cable list.
            if (c.cables[i] == sound6 || c.cables[i] == sound3) {
                EXPECT_EQ(upgraded[i], before[i]) << c.what;
            }
            EXPECT_EQ(upgraded[i].section('#', 0, 6), before[i].section('#', 0, 6)) << c.what;
        }
        EXPECT_EQ(ids, c.ids) << c.what;
        EXPECT_FALSE(ReassembleTableConnections(table)) << c.what;
    }
}

// ---------------------------------------------------------------- lug counts and lookups

TEST_F(TableOfConnectionsTest, EditingALugCountChangesCellCachedRowAndRecord)
{
    struct Case {
        const char* what;
        QString lugs;
        int column;
        QString typed;
        QString shown;
        QString lugsAfter;
        bool warns;
    } cases[] = {
        {"finish count defaulted to 1", "Н1$$$$$2&Н2$$", 11, "3", "3", "Н1$$$$$2&Н2$$$$$3", false},
        {"start count of a lug without '&'", "Н1$a$b$c$d$e$f", 9, "5", "5", "Н1$a$b$c$d$5&", false},
        {"no lug at that end", "&Н2$$$$$", 9, "4", "", "&Н2$$$$$", true},
    };
    for (const Case& c : cases) {
        const QString rec = record("W1", "A1", "A2", "", "", "11", cable15, "0", "", c.lugs);
        store({record("W1", "A0", "A2", "", "", "10", cable15, "0", "", ""), rec});
        open();
        QTreeWidgetItem* item = tree()->topLevelItem(0)->child(1);
        ModalScript modal(world());
        if (c.warns)
            modal.answerMessage();
        edit(item, c.column, c.typed);
        EXPECT_EQ(item->text(c.column), c.shown) << c.what;
        EXPECT_EQ(modal.messages().size(), c.warns ? 1u : 0u) << c.what;
        if (c.warns) {
            EXPECT_EQ(modal.messages()[0].text, "Не выбран наконечник!");
        }
        ASSERT_EQ(Stored(dialog->records()).size(), 2u) << c.what;
        ASSERT_EQ(stored().size(), 2u) << c.what;
        EXPECT_EQ(Stored(dialog->records())[1].section('#', 11), c.lugsAfter) << c.what;
        EXPECT_EQ(dialog->cachedRows().value("W1").at(1).at(c.column), c.warns ? QString() : c.shown) << c.what;
        // The row still finds its cached row, and nothing reached the storage.
        EXPECT_EQ(dialog->searchInMapID(item), "11") << c.what;
        EXPECT_EQ(stored()[1], rec) << c.what;
        dialog.reset();
    }
}

TEST_F(TableOfConnectionsTest, AnEditOfOneOfTwoEqualRowsChangesTheEarlierCachedRowAndItsRecord)
{
    const QString first = record("W1", "A1", "A2", "", "", "1", cable15, "0", "", "Н$$$$$&");
    const QString second = record("W1", "A1", "A2", "", "", "2", cable15, "0", "", "Н$$$$$&");
    store({first, second});
    open();
    edit(tree()->topLevelItem(0)->child(1), 9, "7");
    EXPECT_EQ(dialog->cachedRows().value("W1").at(0).at(9), "7");
    EXPECT_EQ(dialog->cachedRows().value("W1").at(1).at(9), "1");
    EXPECT_EQ(Stored(dialog->records())[0].section('#', 11), "Н$$$$$7&");
    EXPECT_EQ(Stored(dialog->records())[1], second);
}

TEST_F(TableOfConnectionsTest, ACountEditOnARecordWithoutAnIdChangesNoRecord)
{
    const std::vector<QString> records = {record("W1", "A1", "A2", "", "", "", cable15, "0", "", "Н$$$$$&"),
                                          record("W1", "A3", "A4", "", "", "", cable15, "0", "", "Н$$$$$&")};
    store(records);
    open();
    edit(tree()->topLevelItem(0)->child(1), 9, "7");
    EXPECT_EQ(dialog->cachedRows().value("W1").at(1).at(9), "7");
    EXPECT_EQ(Stored(dialog->records()), records);
}

TEST_F(TableOfConnectionsTest, LookupsTakeTheLastCachedRowAndTheFirstRecord)
{
    // Two rows of equal texts: the lookups answer the later one.
    store({record("W1", "A1", "A2", "", "", "1", cable15, "", "", ""),
           record("W1", "A1", "A2", "", "", "2", cable15, "1", "", ""),
           record("W2", "A3", "A4", "", "", "2", cable15, "", "", "")});
    open();
    QTreeWidgetItem* w1 = tree()->topLevelItem(0);
    EXPECT_EQ(dialog->searchInMapID(w1->child(0)), "2");
    EXPECT_EQ(dialog->searchInMapTypeConnect(w1->child(0)), "1");
    // A harness row matches every cached row of its harness.
    EXPECT_EQ(dialog->searchInMapID(w1), "2");
    QTreeWidgetItem* w2 = tree()->topLevelItem(1)->child(0);
    EXPECT_EQ(dialog->searchInMapTypeConnect(w2), "0");
    QTreeWidgetItem stray(QStringList{"W9", "x"});
    EXPECT_EQ(dialog->searchInMapID(&stray), "");
    EXPECT_EQ(dialog->searchInMapTypeConnect(&stray), "");
    EXPECT_EQ(dialog->searchRowInTableConnections("2"), 1);
    EXPECT_EQ(dialog->searchRowInTableConnections("9"), -1);
    EXPECT_EQ(dialog->searchRowInTableConnections(""), -1);
    EXPECT_EQ(FindConnectionRecord({}, "1"), -1);
}

// ---------------------------------------------------------------- OK and Cancel

TEST_F(TableOfConnectionsTest, OkAndCancelLeaveTheStorageAsTheButtonsWrote)
{
    const QString a = record("W1", "A1", "A2", "", "", "1", cable15, "0", "", "");
    const QString b = record("W1", "A1", "A3", "", "", "2", cable15, "0", "", "");
    const QString added = record("W1", "A1", "A4", "", "", "3", cable15, "0", "", "");
    struct Case {
        const char* what;
        std::function<void(TableConnectDlg&)> work;
        const char* button;
        std::vector<QString> after;
    } cases[] = {
        {"Add then Cancel restores the snapshot",
         [&](TableConnectDlg& d) {
             std::vector<QString> records = Stored(d.records());
             records.push_back(added);
             EXPECT_TRUE(d.storeRecords(Typed(records)));
         },
         "pushButton_Cancel",
         {a, b}},
        {"Delete then Cancel leaves the storage",
         [](TableConnectDlg& d) { d.setRecords(withoutFirst(d.records())); },
         "pushButton_Cancel",
         {a, b}},
        {"Delete, a cancelled Add, Cancel keeps the deletion",
         [](TableConnectDlg& d) {
             d.setRecords(withoutFirst(d.records()));
             EXPECT_TRUE(SaveStoragesData(qxapi::IQuorixDocument3DPtr(), storage, Stored(d.records())));
         },
         "pushButton_Cancel",
         {b}},
        {"OK writes the working list",
         [](TableConnectDlg& d) { d.setRecords(withoutFirst(d.records())); },
         "pushButton_Ok",
         {b}},
    };
    for (const Case& c : cases) {
        store({a, b});
        open();
        c.work(*dialog);
        click(c.button);
        EXPECT_EQ(stored(), c.after) << c.what;
        EXPECT_FALSE(flStartNoModalDlg) << c.what;
        EXPECT_TRUE(world().interfaceSwitchLog.back()) << c.what;
        dialog.reset();
    }
}

// A Delete, then an Add whose dialog is cancelled (it stores the working list before it opens), then
// OK or Cancel, the host refusing every storage from the end of the Add on: OK finds the table as
// the user left it and writes nothing, so nothing is said; Cancel takes the Add's write back, or
// names the table that stayed changed.
TEST_F(TableOfConnectionsTest, AnAddCancelledInItsDialogIsNotWrittenAgainAtOkAndGoesAtCancel)
{
    const QString a = record("W1", "A1", "A2", "", "", "1", cable15, "0", "", "");
    const QString b = record("W1", "A1", "A3", "", "", "2", cable15, "0", "", "");
    const struct Case {
        const char* button;
        bool refusing;
        std::vector<QString> after;
        QStringList told;
    } cases[] = {
        {"pushButton_Ok", false, {b}, {}},
        {"pushButton_Ok", true, {b}, {}},
        {"pushButton_Cancel", false, {a, b}, {}},
        {"pushButton_Cancel", true, {b}, {"Не удалось отменить изменения в документе cabinet.qxa: таблица соединений."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.refusing ? ", storages refused" : ""));
        store({a, b});
        open();
        dialog->setRecords(withoutFirst(dialog->records()));
        {
            ModalScript script(world());
            script.inDialog<DlgAddConnect>([](DlgAddConnect& d) { d.reject(); });
            click("pushButton_Connect_Add");
        }
        EXPECT_EQ(stored(), std::vector<QString>{b});
        world().messages.clear();
        world().clearCalls();
        if (c.refusing)
            world().writes().refuseEvery(qxhost::Write::AddStorage);
        click(c.button);
        world().writes().disarm();
        EXPECT_EQ(stored(), c.after);
        QStringList told;
        for (const auto& m : world().messages)
            told << QString::fromStdWString(m.text);
        EXPECT_EQ(told, c.told);
        // OK asks for no write; Cancel for the one that takes the Add's back.
        EXPECT_EQ(writes(), std::string(c.button) == "pushButton_Ok" ? 0u : 1u);
        EXPECT_FALSE(dialog->isVisible());
        dialog.reset();
    }
}

TEST_F(TableOfConnectionsTest, TheFormHoldsItsColumnsButtonGroupsAndFixedWidths)
{
    open();
    EXPECT_EQ(dialog->windowTitle(), "Таблица соединений");
    EXPECT_EQ(tree()->columnCount(), 12);
    EXPECT_EQ(tree()->headerItem()->text(11), "Кол.");
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(dialog->findChild<QRadioButton*>("radioButton_Tip_StartAdr")->isChecked());
    EXPECT_TRUE(dialog->findChild<QRadioButton*>("radioButton_Tip_FromTxt")->isChecked());
    const auto groups = dialog->findChildren<QButtonGroup*>();
    EXPECT_EQ(groups.size(), 2);
    for (const char* name : {"pushButton_Connect_Add", "pushButton_Connect_Del", "pushButton_Connect_Change"})
        EXPECT_EQ(dialog->findChild<QWidget*>(name)->maximumWidth(), 189) << name;
    EXPECT_EQ(dialog->findChild<QWidget*>("pushButton_Ok")->maximumWidth(), 100);
    auto* spec = dialog->findChild<QComboBox*>("comboBox_Tip_SpecSection");
    EXPECT_EQ(spec->count(), 4);
    EXPECT_EQ(spec->currentText(), "Стандартные изделия");
    EXPECT_FALSE(dialog->findChild<QComboBox*>("comboBox_Filter_ByBlocks")->isEnabled());
}

} // namespace
