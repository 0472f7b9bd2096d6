// Forming new connections in the add-connection dialog: contact pairs, wires and cables from the
// three sources, formed rows, and OK turning them into records.
#include "connection_table/ConnectionForming.h"
#include "connection_table/ContactPairing.h"
#include "connection_table/DlgAddConnect.h"
#include "settings/DlgCablesAndWires.h"
#include "frame/funcAppConfig.h"
#include "journal/storages.h"

#include "addconnectwidgets.h"

#include "host/files.h"
#include "support/filebytes.h"
#include "support/libraryfixture.h"
#include "support/modalscript.h"
#include "support/qtprinters.h"
#include "support/readonlyfolder.h"
#include "support/tableview.h"
#include "support/typedrecord.h"
#include "support/catalogue.h"

#include <qxequip/standin.h>

#include <QDir>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

#include <memory>

using namespace qxhost;
namespace standin = qxequip::standin;

namespace {

// ---------------------------------------------------------------- pairing rules

TEST(Pairing, RulesOfAutomaticAndHandPairing)
{
    using Pairs = QList<ContactPair>;
    const struct {
        const char* what;
        QStringList start, end;
        int rule;
        Pairs pairs;
    } lists[] = {
        {"numbers 1,2,3 against 2,3,4", {"1:", "2:", "3:"}, {"2:", "3:", "4:"}, PairByContactNumbers,
         {{"2", "2", ""}, {"3", "3", ""}}},
        {"each start contact of a chain meets each end contact of it; empty chains never pair",
         {"1:A", "2:B", "3:"}, {"5:A", "6:A", "3:"}, PairByChainNames, {{"1", "5", "A"}, {"1", "6", "A"}}},
        {"more start items: start order", {"3:", "1:", "2:"}, {"1:", "3:"}, PairByContactNumbers,
         {{"3", "3", ""}, {"1", "1", ""}}},
        {"more end items: end order", {"1:", "3:"}, {"3:", "2:", "1:"}, PairByContactNumbers,
         {{"3", "3", ""}, {"1", "1", ""}}},
        {"an item without ':' pairs with nothing", {"1", "2:"}, {"1:", "2"}, PairByContactNumbers, {}},
        {"an empty side gives no pairs", {}, {"1:"}, PairByChainNames, {}},
    };
    for (const auto& c : lists)
        EXPECT_EQ(PairContactLists(c.start, c.end, c.rule), c.pairs) << c.what;

    const struct {
        const char *start, *end;
        int rule;
        bool automatic;
        std::optional<ContactPair> pair;
    } items[] = {
        // By hand with the numbers rule (the state at start): equal contacts only, chains ignored.
        {"1:A", "2:A", PairByContactNumbers, false, std::nullopt},
        {"3:", "3:", PairByContactNumbers, false, ContactPair{"3", "3", ""}},
        // By hand with the chains rule.
        {"1:", "7:", PairByChainNames, false, ContactPair{"1:", "7:", ""}},
        {"1:A", "7:A", PairByChainNames, false, ContactPair{"1", "7", "A"}},
        {"1:A", "1:B", PairByChainNames, false, std::nullopt},
        {"2:", "2:B", PairByChainNames, false, ContactPair{"2", "2", "B"}},
        {"2:A", "2:", PairByChainNames, false, ContactPair{"2", "2", "A"}},
        {"2:", "3:B", PairByChainNames, false, std::nullopt},
        {"1:", "7:", PairByChainNames, true, std::nullopt},
        {"7:", "7:", PairByChainNames, true, ContactPair{"7", "7", ""}},
        {"7", "7:", PairByChainNames, false, std::nullopt},
    };
    for (const auto& c : items)
        EXPECT_EQ(PairContactItems(QString(c.start).split(':'), QString(c.end).split(':'), c.rule, c.automatic), c.pair)
            << c.start << " / " << c.end << " rule " << c.rule << (c.automatic ? " auto" : " by hand");
}

TEST(Pairing, NamesAndHarnessCellsOfAPair)
{
    const struct {
        const char *block, *connector, *harnessPart, *address;
    } ends[] = {
        {"A1", "X1", "XS1", "A1*X1"}, {"A1", "---", "XS1", "A1"},   {"---", "X1", "XS1", ""},
        {"---", "---", "XS1", "XS1"}, {"---", "---", "---", ""},    {"", "", "", ""},
    };
    for (const auto& e : ends)
        EXPECT_EQ(ConnectionEndAddress(e.block, e.connector, e.harnessPart), QString(e.address))
            << e.block << "|" << e.connector << "|" << e.harnessPart;
    EXPECT_EQ(ConnectionName("A1*X1", "1:", "", "7:"), "A1*X1:1 - :7");
    EXPECT_EQ(HarnessSideContact("XS1", "1:"), "XS1:1");
    EXPECT_EQ(HarnessSideContact("---", "1"), "---");
    EXPECT_EQ(HarnessSideContact("", "1"), "");
}

// ---------------------------------------------------------------- records of formed rows

TEST(ConnectionFormingRecords, BlockRowRecordAndCableList)
{
    QList<QStringList> wires = {
        {"M1", "2", "ГОСТ 1", "1", "", "1.2", "0.01", "Красный", "p1", "1", "0", "7", "", ""},
        {"M2", "1", "ГОСТ 2", "4", "", "4.5", "0.09", "", "p2", "1", "1", "8", "", "lug"},
    };
    const QStringList row = BlockFormedRow({"W1", "A1*X1", "A2", "XS1", "", "M1; M2", ""}, wires, "13");
    ASSERT_EQ(row.size(), formedRowFieldCount);
    EXPECT_EQ(row.mid(7), QStringList({"M1$M2", "2$1", "ГОСТ 1$ГОСТ 2", "1$4", "1$1", "1.2$4.5", "0.01$0.09", "7$8",
                                       "13", "0$1", "0", "p1$p2", "", ""}));
    // One wire: no '$'; the colour is the last row's, the lugs the first row's.
    const QStringList single = BlockFormedRow({"W1", "A1", "A2", "", "", "M2", ""}, wires.mid(1), "1");
    EXPECT_EQ(single[formedMarks], "M2");
    EXPECT_EQ(single[formedLugs], "lug");

    const QString cables = FormedRowCableString(row, "0.1", "5");
    EXPECT_EQ(cables, "M1$2$ГОСТ 1$1$$1.2$0.01$0.1$5$7$p1$0$1$p1&M2$1$ГОСТ 2$4$$4.5$0.09$0.1$5$8$p2$1$1$p2");
    const QString record = Stored(FormedRowRecord(row, "255", cables, true));
    const QStringList fields = record.split('#');
    ASSERT_EQ(fields.size(), 12);
    EXPECT_EQ(fields.mid(0, 7), QStringList({"A1*X1", "W1*XS1", "A2", "W1*", "M1; M2", "255", "13"}));
    EXPECT_EQ(fields.mid(8), QStringList({"", "0", "", "$&$"}));
    // Changing keeps the row's lugs.
    QStringList changed = row;
    changed[formedLugs] = "Л1$1&$";
    EXPECT_EQ(Stored(FormedRowRecord(changed, "0", cables, false)).section('#', 11), "Л1$1&$");
}

TEST(ConnectionFormingRecords, SeparatorsInsideValuesNeverShiftAField)
{
    QStringList row(formedRowFieldCount);
    row[formedHarness] = "W#1";
    row[formedFrom] = "A1*X1:1*extra";
    row[formedNames] = "Ка#бель";
    row[formedMarks] = "M$1";  // two marks, the second empty
    row[9] = "Д&1$Д#2";
    row[formedChain] = "Ц#1";
    row[formedType] = "1";
    const QString cables = FormedRowCableString(row, "a$b", "c&d");
    const QStringList entries = cables.split('&');
    ASSERT_EQ(entries.size(), 2);
    for (const QString& entry : entries)
        EXPECT_EQ(entry.split('$').size(), 14) << entry.toStdString();
    EXPECT_EQ(entries[0].section('$', 2, 2), "Д 1");
    const QString record = Stored(FormedRowRecord(row, "", cables, true));
    EXPECT_EQ(record.split('#').size(), 12);
    EXPECT_EQ(record.section('#', 0, 0), "A1*X1:1");
    EXPECT_EQ(record.section('#', 10, 10), "Ц 1");
}

TEST(ConnectionFormingRecords, StoredIdsAndContactKeys)
{
    const struct {
        const char* text;
        quint32 value;
    } ids[] = {{"12", 12}, {"x", 0}, {"", 0}, {"-3", 0}, {"4294967295", 4294967295u}, {"4294967296", 0}, {"007", 7}};
    for (const auto& c : ids)
        EXPECT_EQ(StoredIdValue(c.text), c.value) << c.text;

    const std::vector<QString> stored = {
        "A1#W1*#A2#W1*#ПВ#0#3#ПВ$1$$1$$$$$$5$$0$1$#$#0##$&$",
        "A1#W1*#A2#W1*#ПВ#0#12#ПВ$1$$1$$$$$$x$$0$1$&ПВ$1$$1$$$$$$40$$0$1$#$#0##$&$",
        "A1#W1*#A2#W1*#ПВ#0#x#ПВ$1$$1$$$$$$9$$0$1$#$#0##$&$",
        "",
        "short",
    };
    EXPECT_EQ(LargestConnectionId(Typed(stored)), 12u);
    EXPECT_EQ(LargestCableId(Typed(stored)), 40u);
    // A cable id its readers take as 41, however written: a new cable goes above it.
    for (const char* written : {"41.0", " 41"})
        EXPECT_EQ(LargestCableId(Typed({stored[1], QString(stored[0]).replace("$5$", QStringLiteral("$%1$").arg(written))})), 41u)
            << written;

    const std::vector<QString> records = {
        "A1*X1:1#W1*XS1:1#A2*X1:1#W1*XS2:1#ПВ#0#1##",
        "A1*X1:2#W1*XS1:2#A2*X1:2#W1*XS2:2#ПВ#0#2##",
        "A1*X1:3#W1*XS1:3#A2*X1:3#W1*XS2:3#ПВ#0#3##",
        "A3*X3#W1*XS3#A4*X4#W1*XS4#ПВ#0#4##",
        // Each value met before, never together: a key of its own.
        "A1*X1#W1*XS1#A4*X4#W1*XS4#ПВ#0#5##",
    };
    EXPECT_EQ(FirstRecordOfEachKey(Typed(records)), QList<int>({0, 3, 4}));
}

// ---------------------------------------------------------------- the dialog

// Blocks A1 and A2 with connector X1 each, harness W1 with XS1 and XS2; the settings folder holds a
// reference table of cables and wires, its favourites, the colours and the settings file.
class ConnectionFormingDialog : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        PartBuilder top = scene().assembly("a.qxa");
        PartBuilder a1 = top.block(L"Блок 1", L"A1");
        a1.connector(L"X1", {L"pin_1"}).designate(L"A1", L"X1");
        PartBuilder a2 = top.block(L"Блок 2", L"A2");
        a2.connector(L"X1", {L"pin_1"}).designate(L"A2", L"X1");
        PartBuilder w1 = top.harnessPart(L"Жгут", L"W1");
        w1.connector(L"XS1", {L"pin_1"}).designate(L"W1", L"XS1");
        w1.connector(L"XS2", {L"pin_1"}).designate(L"W1", L"XS2");

        settingsDir = world().root() + "/settings";
        QDir().mkpath(settingsDir);
        captionMessage = "Вельтрон";
        writeBytes(file("vuror3U_cab.loa"), QString("КАБ-4\tГОСТ 1\t4\t4.5\t0.1\tКрасный\tp4\n"
                                                    "Провод МГ\tТУ 2\t4\t1.2\t0.01\t\tpm\n"
                                                    "КАБ-2\tГОСТ 3\t2\t3\t0.05\tФиолетовый\t\n"
                                                    "ПВ\tГОСТ 6323\t1\t1.5\t0.02\t\t")
                                                .toUtf8());
        writeBytes(file("vuror3U_cab.sel"), QString("ПВ\tГОСТ 6323\t1\t1.5\t0.02\t\t").toUtf8());
        writeBytes(file("vuror3U_colours.loa"), QString("Белый\tБ\t255,255,255\nКрасный\tК\t255,0,0").toUtf8());
        writeBytes(file("vuror3U.ini"), "<Root dopmData=\"0.1\" pData=\"5\"/>");
    }
    void TearDown() override
    {
        dialog.reset();
        activeDocumentForDialog = {};
        LibraryTest::TearDown();
    }
    static QString file(const char* name) { return settingsDir + "/" + name; }

    // The dialog over the stored records, new ids numbered on from connection and wire.
    void open(std::vector<QString> records = {}, unsigned connection = 0, unsigned wire = 0)
    {
        AddConnectInput input;
        input.records = Typed(records);
        input.largestConnectionId = connection;
        input.largestWireId = wire;
        input.configFile = file("vuror3U.ini");
        input.coloursFile = file("vuror3U_colours.loa");
        dialog = std::make_unique<DlgAddConnect>(std::move(input));
        dialog->initDlgAddConnect();
    }
    QTableWidget* upper() { return addconnect::table(dialog.get(), "tableWidget_newConnect"); }
    QTableWidget* formed() { return addconnect::table(dialog.get(), "tableWidget_addConnect"); }

    static void set(QComboBox* combo, const QString& text)
    {
        const QSignalBlocker blocker(combo);
        if (combo->findText(text) < 0)
            combo->addItem(text);
        combo->setCurrentIndex(combo->findText(text));
    }
    // Start A1*X1 and end A2*X1 through W1's XS1 and XS2, with the given contact items.
    void ends(const QStringList& start, const QStringList& end)
    {
        set(combo("comboBox_StartAdrLeft"), "A1");
        set(combo("comboBox_StartAdrRight"), "X1");
        set(combo("comboBox_EndAdrLeft"), "A2");
        set(combo("comboBox_EndAdrRight"), "X1");
        set(combo("comboBox_NameWispMid"), "W1");
        set(combo("comboBox_NameWispLeft"), "XS1");
        set(combo("comboBox_NameWispRight"), "XS2");
        for (auto [contacts, items] : {std::pair(combo("comboBox_LeftNumContact"), start),
                                       std::pair(combo("comboBox_RightNumContact"), end)}) {
            // Unblocked, as when the lists follow the addresses: the pairing button follows them.
            contacts->clear();
            contacts->addItems(items);
        }
    }
    // The reference dialog's row of that mark chosen.
    static void chooseRow(ModalScript& script, const QString& mark)
    {
        script.inDialog<DlgCablesAndWires>([mark](DlgCablesAndWires& d) {
            auto* table = d.findChild<QTableView*>("tableWidget");
            for (int r = 0; r < RowCount(table); ++r)
                if (CellText(table, r, 1) == mark)
                    table->selectRow(r);
            d.findChild<QPushButton*>("pushButton_Accept")->click();
        });
    }
    QStringList column(QTableWidget* table, int c)
    {
        QStringList texts;
        for (int r = 0; r < table->rowCount(); ++r)
            texts << (table->item(r, c) ? table->item(r, c)->text() : "<none>");
        return texts;
    }
    void selectAll() { upper()->selectAll(); }

    // The dialog's widgets by their object names.
    QComboBox* combo(const char* name) const { return addconnect::combo(dialog.get(), name); }
    QAbstractButton* button(const char* name) const { return addconnect::button(dialog.get(), name); }

    std::unique_ptr<DlgAddConnect> dialog;
};

TEST_F(ConnectionFormingDialog, ContactPairsInTheDialogAndAutoSwitchedOffAfterEachClick)
{
    open();
    ends({"1:", "2:Ц1", "3:"}, {"2:", "3:", "4:"});
    button("checkBox_Auto")->setChecked(true);
    button("pushButton_ContactCreate")->click();
    EXPECT_FALSE(button("checkBox_Auto")->isChecked());
    EXPECT_EQ(column(upper(), 3), QStringList({"A1*X1:2 - A2*X1:2", "A1*X1:3 - A2*X1:3"}));
    EXPECT_EQ(column(upper(), 1), QStringList({"XS1:2", "XS1:3"}));
    EXPECT_EQ(column(upper(), 2), QStringList({"XS2:2", "XS2:3"}));
    EXPECT_EQ(column(upper(), 4), QStringList({"", ""}));
    ASSERT_EQ(dialog->contactRows().size(), 2);
    EXPECT_EQ(dialog->contactRows()[1].size(), 21);
    for (int c = 0; c < 7; ++c)
        EXPECT_FALSE(upper()->item(0, c)->flags() & Qt::ItemIsEditable) << c;

    // By hand, the current items 3 and 3 again: no second row, the first is selected.
    combo("comboBox_LeftNumContact")->setCurrentIndex(2);
    combo("comboBox_RightNumContact")->setCurrentIndex(1);
    button("pushButton_ContactCreate")->click();
    EXPECT_EQ(upper()->rowCount(), 2);
    ASSERT_EQ(upper()->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(upper()->selectionModel()->selectedRows().front().row(), 1);

    // By chains, by hand: 1 and 4 outside any chain make a row.
    button("radioButton_byTargetName")->setChecked(true);
    combo("comboBox_LeftNumContact")->setCurrentIndex(0);
    combo("comboBox_RightNumContact")->setCurrentIndex(2);
    button("pushButton_ContactCreate")->click();
    EXPECT_EQ(column(upper(), 3).value(2), "A1*X1:1 - A2*X1:4");
}

TEST_F(ConnectionFormingDialog, CablesNumberTheirCoresAndWiresGetTheirOwnIds)
{
    open({}, 12, 40);
    ends({"1:", "2:", "3:"}, {"1:", "2:", "3:"});
    button("checkBox_Auto")->setChecked(true);
    button("pushButton_ContactCreate")->click();
    ASSERT_EQ(upper()->rowCount(), 3);

    ModalScript script(world());
    // A two-core cable over three pairs: the warning, nothing assigned.
    selectAll();
    chooseRow(script, "КАБ-2");
    script.answerMessage();
    button("pushButton_SelectCable")->click();
    EXPECT_EQ(column(upper(), 5), QStringList({"", "", ""}));
    EXPECT_EQ(dialog->largestWireId(), 40u);

    // A four-core cable: cores 1 to 3 from the top down, one wire id, editable core cells.
    selectAll();
    chooseRow(script, "КАБ-4");
    button("pushButton_SelectCable")->click();
    EXPECT_EQ(column(upper(), 5), QStringList({"КАБ-4", "КАБ-4", "КАБ-4"}));
    EXPECT_EQ(column(upper(), 6), QStringList({"1", "2", "3"}));
    EXPECT_TRUE(upper()->item(0, 6)->flags() & Qt::ItemIsEditable);
    for (const QStringList& row : dialog->contactRows()) {
        EXPECT_EQ(row.value(7), "1");
        EXPECT_EQ(row.value(16), "41");
        EXPECT_EQ(row.mid(8, 8), QStringList({"КАБ-4", "ГОСТ 1", "4", "4.5", "0.1", "Красный", "p4", "1"}));
    }
    EXPECT_EQ(dialog->contactRows()[0].value(17), "15");
    EXPECT_EQ(dialog->largestConnectionId(), 15u);

    // A wire on two pairs: core 1 each, not editable, an id each.
    upper()->clearSelection();
    upper()->setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, 6), true);
    chooseRow(script, "ПВ");
    button("pushButton_SelectWire")->click();
    EXPECT_EQ(column(upper(), 6), QStringList({"1", "1", "1"}));
    EXPECT_FALSE(upper()->item(2, 6)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(dialog->contactRows()[2].value(16), "42");
    EXPECT_EQ(dialog->contactRows()[1].value(16), "43");
    EXPECT_EQ(dialog->contactRows()[1].value(7), "0");

    // A cable whose name says wire: assigned, then told.
    selectAll();
    chooseRow(script, "Провод МГ");
    script.answerMessage();
    button("pushButton_SelectCable")->click();
    EXPECT_EQ(column(upper(), 5).value(0), "Провод МГ");
    const std::vector<ShownMessage>& shown = script.messages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Количество жил выбранного кабеля меньше количества контактов!");
    EXPECT_EQ(shown[0].title, "Внимание!");
    EXPECT_EQ(shown[1].text, "Был выбран провод!");
    EXPECT_EQ(dialog->windowOpacity(), 1.0);

    // Each choice from the full table joined the favourites once; the repeat of ПВ added nothing.
    EXPECT_EQ(readBytes(file("vuror3U_cab.sel")), QString("ПВ\tГОСТ 6323\t1\t1.5\t0.02\t\t\n"
                                                          "КАБ-2\tГОСТ 3\t2\t3\t0.05\tФиолетовый\t\n"
                                                          "КАБ-4\tГОСТ 1\t4\t4.5\t0.1\tКрасный\tp4\n"
                                                          "Провод МГ\tТУ 2\t4\t1.2\t0.01\t\tpm")
                                                      .toUtf8());
}

TEST_F(ConnectionFormingDialog, BlockRowsFromTheThreeSources)
{
    open();
    button("radioButton_Block")->click();
    ModalScript script(world());

    chooseRow(script, "КАБ-4");
    button("pushButton_SelectAdd")->click();
    ASSERT_EQ(upper()->rowCount(), 1);
    EXPECT_EQ(column(upper(), 4), QStringList({"4.5"}));
    EXPECT_EQ(dialog->wireRows()[0],
              QStringList({"КАБ-4", "1", "ГОСТ 1", "4", "", "4.5", "0.1", "Красный", "p4", "1", "0", "1", "", ""}));
    EXPECT_TRUE(upper()->item(0, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(upper()->item(0, 4)->flags() & Qt::ItemIsEditable);
    const QByteArray afterFirst = readBytes(file("vuror3U_cab.sel"));

    // The same mark again: no second row, the first selected, the favourites' bytes kept.
    chooseRow(script, "КАБ-4");
    button("pushButton_SelectAdd")->click();
    EXPECT_EQ(upper()->rowCount(), 1);
    EXPECT_EQ(upper()->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(readBytes(file("vuror3U_cab.sel")), afterFirst);

    // From the favourites: a row, the file untouched.
    button("radioButton_FromTableConnect")->setChecked(true);
    chooseRow(script, "ПВ");
    button("pushButton_SelectAdd")->click();
    EXPECT_EQ(column(upper(), 0), QStringList({"КАБ-4", "ПВ"}));
    EXPECT_EQ(readBytes(file("vuror3U_cab.sel")), afterFirst);

    // From the catalogue: a name holding a tab is one favourites line; no diameter, no row.
    standin::Reset();
    standin::SetCatalogueAvailable(true);
    standin::SetDescription(L"tabbed", Description({{"Наименование", "Провод\tМГТФ ТУ 3"},
                                                    {"Обозначение", "ТУ 3"},
                                                    {"Наружный диаметр", "0.0012"},
                                                    {"Число жил", "1"}})
                                           .toStdWString());
    standin::SetDescription(L"bare", Description({{"Наименование", "Шнур"}}).toStdWString());
    dataConfig = QStringList(settingsEntryCount);
    button("radioButton_FromManual")->setChecked(true);
    standin::QueuePick(L"tabbed");
    button("pushButton_SelectAdd")->click();
    standin::QueuePick(L"bare");
    button("pushButton_SelectAdd")->click();
    standin::QueuePick(std::nullopt);
    button("pushButton_SelectAdd")->click();
    EXPECT_EQ(column(upper(), 0), QStringList({"КАБ-4", "ПВ", "Провод МГТФ "}));
    EXPECT_EQ(column(upper(), 4).value(2), "1.200");
    ASSERT_EQ(world().messages.size(), 1u);
    EXPECT_EQ(world().messages.front().text, L"Не задан диаметр провода/кабеля");
    EXPECT_EQ(readBytes(file("vuror3U_cab.sel")), afterFirst + "\nПровод МГТФ \tТУ 3\t1\t1.200\t0.000\t\ttabbed\t");
    EXPECT_EQ(dialog->largestWireId(), 3u);

    // Deleting rows 0 and 2 takes their records with them.
    upper()->clearSelection();
    upper()->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 4), true);
    upper()->setRangeSelected(QTableWidgetSelectionRange(2, 0, 2, 4), true);
    button("pushButton_Delete")->click();
    EXPECT_EQ(column(upper(), 0), QStringList({"ПВ"}));
    ASSERT_EQ(dialog->wireRows().size(), 1);
    EXPECT_EQ(dialog->wireRows()[0].value(0), "ПВ");
}

TEST_F(ConnectionFormingDialog, AnUnreadableFavouritesFileIsNeverRewritten)
{
    const QByteArray damaged("\xff\xfe\tnot text\n");
    writeBytes(file("vuror3U_cab.sel"), damaged);
    open();
    button("radioButton_Block")->click();
    ModalScript script(world());
    chooseRow(script, "КАБ-4");
    button("pushButton_SelectAdd")->click();
    EXPECT_EQ(column(upper(), 0), QStringList({"КАБ-4"}));
    EXPECT_EQ(readBytes(file("vuror3U_cab.sel")), damaged);
}

// A cable picked from the full list rewrites the list and adds the pick to the favourites. On a
// settings folder that takes no new file though its files are writable, or on a disk that takes the
// first bytes of a file only, neither is written in place: one message names both, both keep their
// bytes and the pick stands. With room both are written.
TEST_F(ConnectionFormingDialog, APickWhoseFilesCannotBeWrittenNamesEachAndKeepsTheirBytes)
{
    open();
    button("radioButton_Block")->click();
    const QByteArray table = readBytes(file("vuror3U_cab.loa"));
    const QByteArray favourites = readBytes(file("vuror3U_cab.sel"));
    const QStringList names = QDir(settingsDir).entryList(QDir::Files | QDir::Hidden);
    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only folder" : "disk full after 16 bytes");
        world().messages.clear();
        {
            ModalScript script(world());
            chooseRow(script, "КАБ-4");
            if (readOnly) {
                const FolderTakingNoNewFile refusing(settingsDir);
                ASSERT_TRUE(refusing.active());
                button("pushButton_SelectAdd")->click();
            } else {
                const qxhost::FileSizeLimit full(16);
                ASSERT_TRUE(full.active());
                button("pushButton_SelectAdd")->click();
            }
        }
        ASSERT_EQ(world().messages.size(), 1u);
        EXPECT_EQ(QString::fromStdWString(world().messages[0].text),
                  "Не удалось сохранить файл «" + file("vuror3U_cab.loa") + "».\nНе удалось сохранить файл «"
                      + file("vuror3U_cab.sel") + "».");
        EXPECT_EQ(readBytes(file("vuror3U_cab.loa")), table);
        EXPECT_EQ(readBytes(file("vuror3U_cab.sel")), favourites);
        EXPECT_EQ(QDir(settingsDir).entryList(QDir::Files | QDir::Hidden), names);
        EXPECT_EQ(column(upper(), 0), QStringList({"КАБ-4"}));
    }
    world().messages.clear();
    ModalScript script(world());
    chooseRow(script, "КАБ-4");
    button("pushButton_SelectAdd")->click();
    EXPECT_TRUE(world().messages.empty());
    EXPECT_EQ(readBytes(file("vuror3U_cab.loa")), table);
    EXPECT_EQ(readBytes(file("vuror3U_cab.sel")), favourites + QString("\nКАБ-4\tГОСТ 1\t4\t4.5\t0.1\tКрасный\tp4").toUtf8());
}

TEST_F(ConnectionFormingDialog, OkBuildsTheRecordsOfBlockAndContactConnections)
{
    open({"A9#W1*#A8#W1*#ПВ#0#7##"}, 7);
    ModalScript script(world());
    // Block to block, two wires: A1*X1 to A2 through W1's XS1.
    button("radioButton_Block")->click();
    ends({}, {});
    set(combo("comboBox_EndAdrRight"), "---");
    set(combo("comboBox_NameWispRight"), "---");
    chooseRow(script, "ПВ");
    button("pushButton_SelectAdd")->click();
    chooseRow(script, "КАБ-4");
    button("pushButton_SelectAdd")->click();
    upper()->item(0, 1)->setText("3");
    button("pushButton_FormConnect")->click();
    EXPECT_EQ(upper()->rowCount(), 0);
    ASSERT_EQ(formed()->rowCount(), 2);
    EXPECT_EQ(formed()->item(1, 5)->text(), "ПВ; КАБ-4");
    EXPECT_TRUE(formed()->item(1, 0)->data(Qt::UserRole).toBool());

    // Contact by contact: rows 1 and 2 on a two-core cable of unknown colour (after it was refused
    // for all three), row 3 on a wire without colour.
    button("radioButton_Contact")->click();
    ends({"1:", "2:", "3:"}, {"1:", "2:", "3:"});
    button("checkBox_Auto")->setChecked(true);
    button("pushButton_ContactCreate")->click();
    selectAll();
    chooseRow(script, "КАБ-2");
    script.answerMessage();
    button("pushButton_SelectCable")->click();
    button("radioButton_FromTxtFile")->setChecked(true);
    upper()->clearSelection();
    upper()->setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, 6), true);
    chooseRow(script, "КАБ-2");
    button("pushButton_SelectCable")->click();
    upper()->clearSelection();
    upper()->setRangeSelected(QTableWidgetSelectionRange(2, 0, 2, 6), true);
    chooseRow(script, "ПВ");
    button("pushButton_SelectWire")->click();
    button("pushButton_FormConnect")->click();
    button("pushButton_Ok")->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    const std::vector<QString> records = Stored(dialog->outcome().records);
    ASSERT_EQ(records.size(), 4u);
    const QStringList block = records[0].split('#');
    ASSERT_EQ(block.size(), 12);
    EXPECT_EQ(block, QStringList({"A1*X1", "W1*XS1", "A2", "W1*", "ПВ; КАБ-4", "255", "8",
                                  "ПВ$3$ГОСТ 6323$1$$1.5$0.02$0.1$5$1$$0$1$&"
                                  "КАБ-4$1$ГОСТ 1$4$$4.5$0.1$0.1$5$2$p4$0$1$p4",
                                  "", "0", "", "$&$"}));
    const QStringList first = records[1].split('#');
    ASSERT_EQ(first.size(), 12);
    // Numbered on from the block connection as the rows got their cable: the lower row first.
    EXPECT_EQ(first, QStringList({"A1*X1:1", "W1*XS1:1", "A2*X1:1", "W1*XS2:1", "КАБ-2", "", "10",
                                  "КАБ-2$1$ГОСТ 3$2$$3$0.05$0.1$5$3$$1$1$", "", "1", "", "$&$"}));
    EXPECT_EQ(records[2].section('#', 6, 6), "9");
    EXPECT_EQ(records[2].section('#', 7, 7).section('$', 12, 12), "2");
    EXPECT_EQ(records[2].section('#', 7, 7).section('$', 9, 9), "3");
    EXPECT_EQ(records[3].section('#', 7, 7).section('$', 9, 9), "4");
    EXPECT_EQ(records[3].section('#', 5, 5), "0");
    EXPECT_EQ(records[3].section('#', 7, 7).section('$', 11, 12), "0$1");
    EXPECT_EQ(script.messages().size(), 1u);
}

// A harness whose file the disk cannot take the contacts into: OK names the file, leaves it byte
// for byte and keeps the dialog open with nothing added; OK with room then adds the connection.
TEST_F(ConnectionFormingDialog, AHarnessFileThatCannotTakeTheContactsKeepsTheDialogOpenWithNothingAdded)
{
    const QString cordFile = scene().file("W5.qxa", L"Жгут 5", [](PartBuilder& h) {
        h.connector(L"XS1", {L"pin_1"}).designate(L"W5", L"XS1");
    });
    PartBuilder(*world().app().active(), {}).insert(cordFile).harness(L"W5").designate(L"W5");
    open();
    ModalScript script(world());
    button("radioButton_Block")->click();
    ends({}, {});
    set(combo("comboBox_StartAdrRight"), "---");
    set(combo("comboBox_NameWispMid"), "W5");
    set(combo("comboBox_EndAdrRight"), "---");
    set(combo("comboBox_NameWispRight"), "---");
    chooseRow(script, "ПВ");
    button("pushButton_SelectAdd")->click();
    button("pushButton_FormConnect")->click();
    ASSERT_EQ(formed()->rowCount(), 1);
    // A1 has a list of its own for the harness to take: a harness with nothing to take is not
    // written at all.
    ASSERT_TRUE(SaveStoragesData(ActiveDocument3D(), L"ContactA1", std::vector<QString>{"A1#1#1#Ц1#2#"}));

    const QByteArray before = readBytes(cordFile);
    world().messages.clear();
    world().expectDiagnostics();
    {
        const qxhost::FileSizeLimit full(0);
        ASSERT_TRUE(full.active());
        button("pushButton_Ok")->click();
    }
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(dialog->outcome().records.empty());
    ASSERT_EQ(world().messages.size(), 1u);
    const QString told = QString::fromStdWString(world().messages[0].text);
    EXPECT_TRUE(told.startsWith("Не удалось сохранить файл «") && told.endsWith("W5.qxa».")) << told.toStdString();
    EXPECT_EQ(readBytes(cordFile), before);
    EXPECT_EQ(formed()->rowCount(), 1);

    button("pushButton_Ok")->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    ASSERT_EQ(dialog->outcome().records.size(), 1u);
    EXPECT_EQ(dialog->outcome().records[0].cordBeginAddress, "W5*XS1");
    EXPECT_EQ(world().messages.size(), 1u);
}

TEST_F(ConnectionFormingDialog, OkWithNothingFormedWarnsAndStaysOpen)
{
    open();
    button("radioButton_Block")->click();
    ModalScript script(world());
    script.answerMessage().answerMessage();
    dialog->show();
    button("pushButton_Ok")->click();
    ASSERT_EQ(script.messages().size(), 2u);
    EXPECT_EQ(script.messages()[0].text, "Выберите провод!");
    EXPECT_EQ(script.messages()[1].text, "Нет сформированных связей!");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->outcome().records.empty());

    // An end with nothing chosen: the address warning, nothing formed.
    for (QComboBox* c : {combo("comboBox_StartAdrLeft"), combo("comboBox_StartAdrRight"), combo("comboBox_EndAdrLeft"),
                         combo("comboBox_EndAdrRight"), combo("comboBox_NameWispLeft"), combo("comboBox_NameWispRight")})
        set(c, "---");
    set(combo("comboBox_EndAdrLeft"), "A2");
    chooseRow(script, "ПВ");
    button("pushButton_SelectAdd")->click();
    script.answerMessage();
    button("pushButton_FormConnect")->click();
    EXPECT_EQ(script.messages().back().text, "Некорректные параметры адресации!");
    EXPECT_EQ(formed()->rowCount(), 0);
}

TEST_F(ConnectionFormingDialog, DuplicatesStayInTheUpperTableAndFormedRowsAreDeleted)
{
    open({"A1*X1:2#W1*XS1:2#A2*X1:2#W1*XS2:2#ПВ#0#1##"});
    ends({"1:", "2:", "3:"}, {"1:", "2:", "3:"});
    button("checkBox_Auto")->setChecked(true);
    button("pushButton_ContactCreate")->click();
    selectAll();
    ModalScript script(world());
    chooseRow(script, "ПВ");
    button("pushButton_SelectWire")->click();
    button("pushButton_FormConnect")->click();
    // Row 2 stands among the stored connections: it stays, the others are formed in order.
    EXPECT_EQ(column(upper(), 3), QStringList({"A1*X1:2 - A2*X1:2"}));
    EXPECT_EQ(dialog->contactRows().size(), 1);
    EXPECT_EQ(column(formed(), 1), QStringList({"A1*X1:2", "A1*X1:1", "A1*X1:3"}));
    ASSERT_EQ(dialog->formedRows().size(), 2);
    EXPECT_EQ(dialog->formedRows()[1].value(formedFrom), "A1*X1:3");

    // A range reaching into the stored row deletes only formed ones.
    formed()->clearSelection();
    formed()->setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, 6), true);
    button("pushButton_Delete_Connect")->click();
    EXPECT_EQ(column(formed(), 1), QStringList({"A1*X1:2", "A1*X1:3"}));
    ASSERT_EQ(dialog->formedRows().size(), 1);
    EXPECT_EQ(dialog->formedRows()[0].value(formedFrom), "A1*X1:3");
}

TEST_F(ConnectionFormingDialog, AContactNameHoldingTheNameSeparatorKeepsBothWholeEnds)
{
    open();
    ends({"1 - 2:"}, {"1 - 2:"});
    button("pushButton_ContactCreate")->click();
    EXPECT_EQ(column(upper(), 3), QStringList({"A1*X1:1 - 2 - A2*X1:1 - 2"}));
    selectAll();
    ModalScript script(world());
    chooseRow(script, "ПВ");
    button("pushButton_SelectWire")->click();
    button("pushButton_Ok")->click();
    ASSERT_EQ(dialog->outcome().records.size(), 1u);
    const QStringList record = Stored(dialog->outcome().records[0]).split('#');
    EXPECT_EQ(record.mid(0, 4), QStringList({"A1*X1:1 - 2", "W1*XS1:1 - 2", "A2*X1:1 - 2", "W1*XS2:1 - 2"}));
}

TEST_F(ConnectionFormingDialog, SeparatorsInNamesFromTheReferenceFilesBecomeTheirLookAlikes)
{
    // Hand-edited files: a '$' in a favourite wire, '$' and '&' in a cable of the list.
    writeBytes(file("vuror3U_cab.sel"), QString("Провод A$B\tГОСТ 1\t1\t1.5\t0.02\t\t").toUtf8());
    writeBytes(file("vuror3U_cab.loa"), QString("Кабель К$Л&М 2х0,5\tГОСТ 2\t2\t3\t0.05\t\t").toUtf8());
    open();
    button("radioButton_Block")->click();
    ModalScript script(world());
    button("radioButton_FromTableConnect")->setChecked(true);
    chooseRow(script, "Провод A$B");
    button("pushButton_SelectAdd")->click();
    button("radioButton_FromTxtFile")->setChecked(true);
    chooseRow(script, "Кабель К$Л&М 2х0,5");
    button("pushButton_SelectAdd")->click();
    EXPECT_EQ(column(upper(), 0), QStringList({"Провод A＄B", "Кабель К＄Л＆М 2х0,5"}));

    ends({}, {});
    button("pushButton_Ok")->click();
    ASSERT_EQ(dialog->outcome().records.size(), 1u);
    const QStringList record = Stored(dialog->outcome().records[0]).split('#');
    const QStringList cables = record.value(7).split('&', Qt::SkipEmptyParts);
    ASSERT_EQ(cables.size(), 2) << record.value(7).toStdString();
    EXPECT_EQ(cables[0].section('$', 0, 0), "Провод A＄B");
    EXPECT_EQ(cables[1].section('$', 0, 0), "Кабель К＄Л＆М 2х0,5");
}

TEST_F(ConnectionFormingDialog, AMarkHoldingTheNamesSeparatorComesWithABlank)
{
    writeBytes(file("vuror3U_cab.loa"), QString("ПВ1;1,5\tГОСТ 6323\t1\t1.5\t0.02\t\t\n"
                                                "М2\tГОСТ 1\t1\t1.2\t0.01\t\t")
                                            .toUtf8());
    open();
    button("radioButton_Block")->click();
    ModalScript script(world());
    chooseRow(script, "ПВ1;1,5");
    button("pushButton_SelectAdd")->click();
    standin::Reset();
    standin::SetCatalogueAvailable(true);
    standin::SetDescription(L"m2", Description({{"Наименование", "М2;Ф ТУ 3"},
                                                {"Обозначение", "ТУ 3"},
                                                {"Наружный диаметр", "0.0012"},
                                                {"Число жил", "1"}})
                                       .toStdWString());
    dataConfig = QStringList(settingsEntryCount);
    button("radioButton_FromManual")->setChecked(true);
    standin::QueuePick(L"m2");
    button("pushButton_SelectAdd")->click();
    EXPECT_EQ(column(upper(), 0), QStringList({"ПВ1 1,5", "М2 Ф "}));
    // The favourites learn the marks as the connection names them.
    EXPECT_TRUE(readBytes(file("vuror3U_cab.sel")).startsWith(QString("ПВ\tГОСТ 6323\t1\t1.5\t0.02\t\t\nПВ1 1,5\t").toUtf8()));

    ends({}, {});
    button("pushButton_Ok")->click();
    ASSERT_EQ(dialog->outcome().records.size(), 1u);
    const QStringList record = Stored(dialog->outcome().records[0]).split('#');
    EXPECT_EQ(record.value(4), "ПВ1 1,5; М2 Ф ");
    EXPECT_EQ(record.value(7).split('&').value(1).section('$', 0, 0), "М2 Ф");
}

} // namespace
