// The wire list of command 591: the texts made from strings, and the grid and row lists read from
// the harnesses of an assembly.
#include "documents/WireRows.h"

#include "frame/funcAppConfig.h"
#include "connections/records.h"

#include "frame/globals.h"

#include "support/qtprinters.h"
#include "support/typedrecord.h"
#include "wiretablefixture.h"

using namespace qxhost;

TEST(WireListStrings, CableListsGiveMarksAndTheLastEntrysIdAndCore)
{
    const WireEntries three = ReadWireEntries("A$$$4$$$3$$$$1&$$$$$$5$$$$2&B$1$$2$$$7$$$$4&");
    EXPECT_EQ(three.marks, "A;;B");
    EXPECT_EQ(three.cableId, 7);
    EXPECT_EQ(three.coreNumber, "4");
    const WireEntries none = ReadWireEntries("");
    EXPECT_EQ(none.marks, "");
    EXPECT_EQ(none.cableId, 0);
    EXPECT_EQ(none.coreNumber, "");
    // Short entries read their missing fields as empty; an id out of range is 0.
    const WireEntries shortEntry = ReadWireEntries("M&&N$1$2$3$4$5$99999999999&");
    EXPECT_EQ(shortEntry.marks, "M;N");
    EXPECT_EQ(shortEntry.cableId, 0);
}

TEST(WireListStrings, CutLengths)
{
    struct Case {
        double route;
        QString conn, sagM, sagP, text;
    } cases[] = {
        {2, "", "", "", "2.000"},         {1.2345, "0.1", "0.05", "10", "1.608"}, {1, "", "", "5.5", "1.055"},
        {1, "0,1", "", "", "1.000"},      {0.35, "0.1", "", "", "0.550"},         {1, "x", "inf", "nan", "1.000"},
        {0.25, "0.1", "1e400", "", "0.450"},  {1, "1e308", "1e308", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CutLengthText(c.route, c.conn, c.sagM, c.sagP), c.text) << c.route << " " << c.conn.toStdString();
}

// The cut length reads allowances as the bill of materials does: below 0 or not finite, the
// settings' value.
TEST(WireListStrings, CutLengthsTakeTheSettingsForAnAllowanceBelowZeroOrEndless)
{
    const QStringList saved = dataConfig;
    dataConfig = QStringList(settingsEntryCount);
    dataConfig[cfgDopmData] = "0.1";
    dataConfig[cfgPData] = "5";
    EXPECT_EQ(CutLengthText(2, "-1", "", "-150"), "2.300");
    EXPECT_EQ(CutLengthText(2, "inf", "-0.5", "nan"), "2.300");
    dataConfig = saved;
}

TEST(WireListStrings, CoresAreNumberedPerCableSkippingTheNumbersItsCoresCarry)
{
    struct Case {
        std::vector<int> ids, counts;
        std::vector<QString> cores, expected;
    } cases[] = {
        {{-1, 7, 7, 7}, {0, 3, 3, 3}, {"", "", "", ""}, {"", "1", "2", "3"}},
        // Cores of one cable apart in the list are still numbered on.
        {{-1, 7, 9, 7}, {0, 2, 2, 2}, {"", "", "", ""}, {"", "1", "1", "2"}},
        {{-1, 7, 7}, {0, 2, 2}, {"", "4", ""}, {"", "4", "1"}},
        {{-1, 7, 7, 7}, {0, 3, 3, 3}, {"", "", "", "1"}, {"", "2", "3", "1"}},
        {{-1, 7, 9, 7, 7}, {0, 3, 2, 3, 3}, {"", "", "1", "2", ""}, {"", "1", "1", "2", "3"}},
        {{-1, 7}, {0, 1}, {"", ""}, {"", ""}},
        {{-1, 7, 7}, {0, 2, 2}, {"", "A", ""}, {"", "A", "1"}},
        {{-1, 7, 7}, {0, 2, 2}, {"", "2147483647", ""}, {"", "2147483647", "1"}},
        {{-1, 7, 7}, {0, 2, 2}, {"", "1.0", ""}, {"", "1.0", "2"}},
        // Cores without a cable id share no cable.
        {{-1, 0, 0}, {0, 2, 2}, {"", "", ""}, {"", "1", "1"}},
    };
    for (Case& c : cases) {
        NumberCores(c.ids, c.counts, c.cores);
        EXPECT_EQ(c.cores, c.expected);
    }
}

namespace {

// A record of harness with id whose last cable entry has the cable id, kind and core number.
QString coreRecord(const QString& harness, const QString& id, const QString& cable, const QString& kind, const QString& core)
{
    QStringList entry(cableFieldCount);
    entry[cabMark] = "МКШ 4х0,5";
    entry[cabId] = cable;
    entry[cabKind] = kind;
    entry[cabCoreNumber] = core;
    // Each record's wire a cable of its own.
    return CreateConnectionString({"A1", "X1:1", "A2", "X2:1", harness, "XS1:" + id, "XS2:" + id, "МКШ 4х0,5", "0", id,
                                   "ПВ-3$1$$1$$2.5$$$$99" + id + "$$0$$&" + entry.join(u'$'), "", "1", "", ""});
}

} // namespace

// A core's number comes from all the harness's records of its cable, in table order, whichever of
// them have a route or are left out: a record without a number takes the next one its cable's
// records do not carry.
TEST(WireListStrings, CoresAreNumberedOverTheHarnesssRecordsOfTheirCable)
{
    const std::vector<QString> table = {
        coreRecord("W1", "4", "7", "1", ""),  coreRecord("W1", "5", "7", "1", "1"),
        coreRecord("W2", "20", "7", "1", ""), coreRecord("W1", "6", "7", "1", ""),
        // The cable of one core in the harness: still a core, numbered.
        coreRecord("W1", "8", "9", "1", ""),
        // Two records of one cable id are its cores, whatever their kind; a wire of its own is none.
        coreRecord("W1", "10", "11", "0", "3"), coreRecord("W1", "11", "11", "0", ""), coreRecord("W1", "12", "12", "0", ""),
        // A record without an id is not listed (the documents leave it out), yet the number it
        // carries is its cable's all the same; a record without a cable id is no core of a cable.
        coreRecord("W1", "", "7", "1", "2"),   coreRecord("W1", "13", "", "0", ""), coreRecord("W1", "14", "", "0", ""),
        QString(), QStringLiteral("###"),
    };
    const QHash<QString, QString> expected{{"4", "3"}, {"5", "1"}, {"6", "4"}, {"8", "1"}, {"10", "3"}, {"11", "1"}};
    EXPECT_EQ(RecordCoreNumbers(Typed(table), "W1"), expected);
    EXPECT_EQ(RecordCoreNumbers(Typed(table), "W2"), (QHash<QString, QString>{{"20", "1"}}));
    EXPECT_TRUE(RecordCoreNumbers(Typed(table), "W3").isEmpty());
}

// A cable id and a carried core number are read as numbers ("7.0" is 7); a core without a cable id
// is the only core of its cable; any entry of the harness carrying a cable's id shares it, the last
// of its record or not.
TEST(WireListStrings, CoresAreNumberedByTheNumbersTheirRecordsCarry)
{
    // Record 2 carries cable 7 in its first entry, a wire of its own in its last.
    const QString sharing = CreateConnectionString({"A1", "X1:2", "A2", "X2:2", "W1", "XS1:2", "XS2:2", "МКШ 4х0,5", "0", "2",
                                                    "МКШ 4х0,5$$$$$$$$$7$$0$&ПВ-3$1$$1$$2.5$$$$98$$0$$", "", "1", "", ""});
    const struct {
        const char* what;
        std::vector<QString> table;
        QHash<QString, QString> cores;
    } cases[] = {
        {"an id with a fraction of zeros", {coreRecord("W1", "1", "7", "1", ""), coreRecord("W1", "2", "7.0", "1", "")}, {{"1", "1"}, {"2", "2"}}},
        {"a carried number with a fraction of zeros", {coreRecord("W1", "1", "7", "1", "1.0"), coreRecord("W1", "2", "7", "1", "")},
         {{"1", "1.0"}, {"2", "2"}}},
        {"cores without a cable id", {coreRecord("W1", "1", "", "1", ""), coreRecord("W1", "2", "0", "1", ""), coreRecord("W1", "3", "", "1", "")},
         {{"1", "1"}, {"2", "1"}, {"3", "1"}}},
        {"a cable shared by an entry that is not its record's last", {coreRecord("W1", "1", "7", "0", ""), sharing}, {{"1", "1"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordCoreNumbers(Typed(c.table), "W1"), c.cores) << c.what;
}

// The seven cores of cable 12 in table order, three of them numbered (3, 1, 6): the others are 2, 4,
// 5 and 7, and stay so when the core numbered 1 takes another mark (left out by the documents, it
// still holds its number), or when it is not there at all they are 1, 2, 4 and 5. A cable of one
// core has no cores: its record is a wire of its own, whatever its kind and number say.
TEST(WireListStrings, CoresKeepTheirNumbersWhenAnotherIsLeftOutAndACableOfOneCoreHasNone)
{
    const auto core = [](const QString& id, const QString& mark, const QString& number, const QString& cable = "12",
                         const QString& cores = "7") {
        return CreateConnectionString({"A1", "X1:" + id, "A2", "X2:" + id, "W1", "XS1:" + id, "XS2:" + id, mark, "0", id,
                                       mark + "$1$$" + cores + "$$5.8$$$$" + cable + "$$1$" + number + "$1.1", "", "1", "", ""});
    };
    const QString mark = "КУПВ 7х0,35";
    const auto table = [&](const QString& fourth) {
        std::vector<QString> records;
        const QStringList numbers{"", "3", "", "1", "", "6", ""};
        for (int k = 0; k < 7; ++k)
            if (k != 3 || !fourth.isEmpty())
                records.push_back(core(QString::number(k + 1), k == 3 ? fourth : mark, numbers[k]));
        records.push_back(core("8", "Cable, 1 wires", "1", "20", "1"));
        return records;
    };
    const QHash<QString, QString> kept{{"1", "2"}, {"2", "3"}, {"3", "4"}, {"5", "5"}, {"6", "6"}, {"7", "7"}};
    QHash<QString, QString> all = kept;
    all.insert("4", "1");
    EXPECT_EQ(RecordCoreNumbers(Typed(table(mark)), "W1"), all);
    EXPECT_EQ(RecordCoreNumbers(Typed(table("КУПВ-Э 7х0,35")), "W1"), kept);
    EXPECT_EQ(RecordCoreNumbers(Typed(table({})), "W1"),
              (QHash<QString, QString>{{"1", "1"}, {"2", "3"}, {"3", "2"}, {"5", "4"}, {"6", "6"}, {"7", "5"}}));
}

TEST(WireListStrings, TheTableLiesBesideTheAssembly)
{
    const std::pair<QString, QString> cases[] = {
        {"/data/harness/W12.qxa", "/data/harness/W12_TC.qxs"},
        {"/d/x.qxa.old/W.qxa", "/d/x.qxa.old/W_TC.qxs"},
        {"/d/W.QXA", ""},
        {"/d/W", ""},
        {"", ""},
        {"/d/.qxa", ""},
        {".qxa", ""},
    };
    for (const auto& [assembly, table] : cases)
        EXPECT_EQ(WireTablePath(assembly), table) << assembly.toStdString();
}

namespace {

class WireList : public WireTableFixture {};

} // namespace

TEST_F(WireList, RowsOfTheFirstHarnessComeFirstAndCoresContinueAcrossHarnesses)
{
    PartBuilder w1 = top->harnessPart(L"Жгут 1", L"W1");
    PartBuilder w2 = top->harnessPart(L"Жгут 2", L"W2");
    wire(w1, 500, {L"X1:1", L"X2:1", {}, {}, L"W1", L"K1", {{L"КГ 2x0,5", L"7", L""}}}, L"0.1");
    wire(w1, 500, {L"X1:1", L"X2:1", {}, {}, L"W1", L"K1", {{L"КГ 2x0,5", L"7", L""}}}, L"0.1");
    wire(w2, 300, {L"", L"", L"A1:3", L"", L"W2", L"K2", {{L"КГ 2x0,5", L"7", L""}, {L"ПВ-3", L"9", L""}}});
    // A contour of W2 without any library table gives no row.
    w2.object(qxapi::qx3d_Contour3D, L"bare");
    wire(w2, 250, {L"X3:1", L"X4:2", {}, {}, L"W2", L"K3", {{L"ПВ-3", L"9", L""}}});

    CCreateWireTable table;
    ASSERT_TRUE(listed());
    const std::vector<QStringList> expected = {
        {"Начало", "Конец", "Провод", "Длина, м", "Жгут"},
        {"X1:1", "X2:1", "КГ 2x0,5", "0.700", "W1"},
        {"X1:1", "X2:1", "КГ 2x0,5", "0.700", "W1"},
        {"A1:3", "", "КГ 2x0,5;ПВ-3", "0.300", "W2"},
        {"X3:1", "X4:2", "ПВ-3", "0.250", "W2"},
    };
    EXPECT_EQ(gridRows(listed()), expected);
    EXPECT_EQ(table.CableIds(), (std::vector<int>{-1, 7, 7, 9, 9}));
    EXPECT_EQ(table.Chains(), (std::vector<QString>{"", "K1", "K1", "K2", "K3"}));
    EXPECT_EQ(table.CableCounts(), (std::vector<int>{0, 2, 2, 2, 2}));
    EXPECT_EQ(table.CoreNumbers(), (std::vector<QString>{"", "1", "2", "1", "2"}));
}

TEST_F(WireList, ADocumentWithoutHarnessesListsItsTopPartsContours)
{
    wire(*top, 1000, {L"X1:1", L"", L"", L"A2:4", L"W5", L"", {{L"ПВ-1", L"3", L"2"}}});
    CCreateWireTable table;
    const std::vector<QStringList> rows = gridRows(listed());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], (QStringList{"X1:1", "A2:4", "ПВ-1", "1.000", "W5"}));
    EXPECT_EQ(table.CoreNumbers(), (std::vector<QString>{"", "2"}));
    EXPECT_EQ(table.CableCounts(), (std::vector<int>{0, 1}));
}

TEST_F(WireList, ThePanelHasOneTabAGridWithTranslatedHeadingsAndAButton)
{
    world().setDictionaryMode(DictionaryMode::Map);
    world().setDictionaryMap({{L"Начало", L"Start"}, {L"Жгут", L"Harness"}, {L"Создать таблицу проводов", L"Wire table"},
                              {L"W1", L"translated"}});
    dictionary = quorixApp->GetLibraryManager()->GetCurrentLibrary()->GetDictionary();
    PartBuilder w1 = top->harnessPart(L"Жгут 1", L"W1");
    wire(w1, 100, {L"X1:1", L"X2:1", {}, {}, L"W1", L"K1", {}});

    CCreateWireTable table;
    PanelBase* panel = world().findPanel(L"Wire table");
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->tabs->GetCount(), 1);
    EXPECT_EQ(panel->controls().size(), 2u);
    const qxapi::IPropertyGridPtr grid(panel->control(CCreateWireTable::gridId));
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->GetColumnCount(), 5);
    EXPECT_EQ(gridRows(grid), (std::vector<QStringList>{{"Start", "Конец", "Провод", "Длина, м", "Harness"},
                                                       {"X1:1", "X2:1", "", "0.100", "W1"}}));
    const auto* control = dynamic_cast<GridControl*>(grid.get());
    ASSERT_TRUE(control);
    EXPECT_EQ(control->gridOptions, std::make_pair(1, 1));
    EXPECT_EQ(control->columnOption.at(0), 10);
    const qxapi::IPropertyControlPtr button = panel->control(CCreateWireTable::createButtonId);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->GetType(), qxapi::qxControlTextButton);
    EXPECT_EQ(button->GetCaption(), L"Wire table");
    EXPECT_EQ(table.CoreNumbers().size(), 2u);
    EXPECT_EQ(table.CableIds(), (std::vector<int>{-1, 0}));
    dictionary = {};
}

TEST_F(WireList, PicksAreAcceptedAndChangeNothingAndASecondRunReadsTheModelAgain)
{
    PartBuilder w1 = top->harnessPart(L"Жгут 1", L"W1");
    Ref<ModelObj> first = wire(w1, 100, {L"X1:1", L"X2:1", {}, {}, L"W1", L"K1", {}});
    world().agent() << Step::pick(mo(first)) << Step::pick(qxapi::IQuorixAPIObjectPtr()) << Step::pressControl(CCreateWireTable::gridId);
    {
        CCreateWireTable table;
        EXPECT_EQ(gridRows(listed()).size(), 2u);
        EXPECT_FALSE(table.WrittenTable());
    }
    EXPECT_EQ(world().app().documents().size(), 1u);
    EXPECT_EQ(world().liveHandlers(L"VivevCCreateWireTable"), 0);
    wire(w1, 200, {L"X1:2", L"X2:2", {}, {}, L"W1", L"K2", {}});
    CCreateWireTable again;
    EXPECT_EQ(gridRows(listed()).size(), 3u);
}
