// The pure builders of an import: element-list rows, counterparts, ids, wire, lug and cable parameters.
#include "connections/diameter.h"
#include "connections/records.h"
#include "frame/funcAppConfig.h"
#include "frame/globals.h"
#include "import/ImportDriver.h"
#include "import/ImportRecords.h"
#include "support/filebytes.h"
#include "support/qtprinters.h"
#include "support/typedrecord.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

const QString emptyExtras = QStringLiteral("MaksId=$ParentId=$Parameter1=$Parameter2=$Block=$CounterPart=$Вид изделия=$");

// A stored record joining harness ends from and to of harness, with id and cable list.
QString stored(const QString& harness, const QString& from, const QString& to, const QString& id,
               const QString& cables = QString())
{
    return CreateConnectionString({"A1", "X1:1", "A2", "X2:1", harness, from, to, "mark", "0", id, cables, "", "0", "", ""});
}

QString cable(const QString& id)
{
    return FormatCableEntry({.id = id});
}

} // namespace

TEST(ImportRecords, ElementStringsFollowTheRowLayout)
{
    struct Case {
        const char* title;
        ImportRecord record;
        QString row;
    };
    const Case cases[] = {
        {"no name",
         {{"Name", ""}, {"Group", "G"}, {"GOST", "S"}, {"DocumentName", "D"}, {"BCO apparatus", "K1"}, {"BCO harness", "W1"},
          {"DRAVON_ID", "7"}},
         ""},
        {"name and designation only", {{"Name", "Relay"}, {"BCO apparatus", "K1"}}, " Relay ##K1##" + emptyExtras},
        {"every field",
         {{"Group", "Реле"}, {"Name", "R"}, {"GOST", "G"}, {"DocumentName", "D"}, {"BCO apparatus", "K1"},
          {"Path3DModel", "p.qxa"}},
         "Реле R G#D#K1#p.qxa#MaksId=$ParentId=$Parameter1=$Parameter2=$Block=$CounterPart=$Вид изделия=Реле$"},
        {"terminal", {{"Name", "T"}, {"BCO apparatus", ""}, {"BCO terminal", "X5"}}, " T ##X5##" + emptyExtras},
        {"catalogue id first",
         {{"Name", "T"}, {"BCO apparatus", "K"}, {"DRAVON_ID", "77"}, {"Path3DModel", "p.qxa"}, {"Flag ElementLink", "f"}},
         " T ##K#77#" + emptyExtras},
        {"link flag without a path", {{"Name", "T"}, {"BCO apparatus", "K"}, {"Flag ElementLink", "f"}}, " T ##K#f#" + emptyExtras},
        {"harness form",
         {{"Name", "W"}, {"DocumentName", "D"}, {"BCO harness", ""}, {"BCO Harness", "W1"}, {"Group", "g"}},
         "W#D#W1##MaksId=$ParentId=$Parameter1=$Parameter2=$Block=$CounterPart=$Вид изделия=g$"},
        {"component before harness", {{"Name", "N"}, {"BCO apparatus", "XS1"}, {"BCO harness", "W1"}}, " N ##XS1##" + emptyExtras},
        {"no designation", {{"Name", "N"}, {"Group", "G"}}, ""},
        {"extras",
         {{"Name", "N"}, {"BCO apparatus", "XS1"}, {"MaksId", "5"}, {"ParentId", "2"}, {"Parameter1", "p1"},
          {"Parameter2", "p2"}, {"Block", "A1"}, {"CounterPart", "A1.XS1"}},
         " N ##XS1##MaksId=5$ParentId=2$Parameter1=p1$Parameter2=p2$Block=A1$CounterPart=A1.XS1$Вид изделия=$"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CreateElementString(c.record), c.row) << c.title;

    EXPECT_EQ(GetHarness({{"BCO harness", "W1"}, {"BCO Harness", "W2"}}), "W1");
    EXPECT_EQ(GetHarness({{"BCO harness", ""}, {"BCO Harness", "W2"}}), "W2");
    EXPECT_EQ(GetHarness({{"bco harness", "W3"}}), "");
}

TEST(ImportRecords, CounterpartsComeFromTheApparatusOfTheSameHarness)
{
    // The end each "From" compares, against rows of harness W1 named X1 and an unnamed one.
    const QList<ImportRecord> named{
        {{"BCO harness", "W1"}, {"BCO apparatus", "X1"}, {"Block", "A1"}, {"CounterPart", "A1.XS1"}},
        {{"BCO harness", "W1"}, {"Block", "B0"}, {"CounterPart", "B0.Y"}},
    };
    const std::pair<const char*, const char*> ends[] = {{"X1:3", "A1"}, {"X1", "A1"}, {":3", ""}, {"", ""}};
    for (const auto& [from, block] : ends) {
        const QStringList list = GetCordCounterPart({{"BCO harness", "W1"}, {"From", from}, {"To", "Q"}}, named);
        ASSERT_EQ(list.size(), counterPartCount) << from;
        EXPECT_EQ(list[cpFrom], from) << "kept whole";
        EXPECT_EQ(list[cpFromBlock], block) << from;
    }

    // Reduction of the counterpart by its block.
    const std::pair<const char*, const char*> reductions[][2] = {
        {{"A1", "A1.XS1"}, {"A1", "XS1"}}, {{"A1", "XS1"}, {"A1", "XS1"}},  {{"A1", "A2.XS1"}, {"A1", "A2.XS1"}},
        {{"A1", "B.A1.X"}, {"A1", "B.X"}}, {{"", "A1.XS1"}, {"", "A1XS1"}},
    };
    for (const auto& r : reductions) {
        const QList<ImportRecord> rows{{{"BCO apparatus", "X1"}, {"Block", r[0].first}, {"CounterPart", r[0].second}}};
        const QStringList list = GetCordCounterPart({{"From", "X1:1"}, {"To", "X1:2"}}, rows);
        EXPECT_EQ(list[cpFromCounterPart], r[1].second) << r[0].second;
        EXPECT_EQ(list[cpToCounterPart], r[1].second) << "one row serves both ends";
        EXPECT_EQ(list[cpToBlock], r[1].first);
    }

    const QList<ImportRecord> two{
        {{"BCO Harness", "W1"}, {"BCO apparatus", "X1"}, {"Block", "A1"}, {"CounterPart", "A1.XS1"}},
        {{"BCO Harness", "W2"}, {"BCO apparatus", "X2"}, {"Block", "A9"}, {"CounterPart", "A9.XS9"}},
        {{"BCO Harness", "W1"}, {"BCO apparatus", "X1"}, {"Block", "A2"}, {"CounterPart", "A2.XS2"}},
    };
    EXPECT_EQ(GetCordCounterPart({{"BCO harness", "W1"}, {"From", "X1:1"}, {"To", "X2:1"}}, two),
              QStringList({"W1", "X1:1", "X2:1", "A2", "XS2", "", ""}))
        << "the later row wins; another harness's X2 never matches";
    EXPECT_EQ(GetCordCounterPart({{"BCO harness", "W1"}, {"From", "a"}, {"To", "b"}}, {}),
              QStringList({"W1", "a", "b", "", "", "", ""}));
}

TEST(ImportRecords, HighestIdsIgnoreWhatIsNoUsableId)
{
    const struct {
        const char* title;
        std::vector<QString> table;
        int connection;
        int cable;
    } cases[] = {
        {"empty", {}, 0, 0},
        {"ids 4, 12, 7 and cables 3, 9",
         {stored("W", "a", "b", "4", cable("3")), stored("W", "a", "b", "12", "&&"),
          stored("W", "a", "b", "7", cable("9") + "&" + cable("2"))},
         12, 9},
        {"leading zeros", {stored("W", "a", "b", "007")}, 7, 0},
        {"out of range and text", {stored("W", "a", "b", "2147483648"), stored("W", "a", "b", "x1"), ""}, 0, 0},
        {"below zero", {stored("W", "a", "b", "-5", cable("-8")), stored("W", "a", "b", "3", cable("2"))}, 3, 2},
        {"short cable", {stored("W", "a", "b", "1", "M$1$$1$$1$1$1$1")}, 1, 0},
        // A cable id as its readers take it: a new cable must not join it.
        {"cable ids with a fraction of zeros and a blank", {stored("W", "a", "b", "1", cable("9.0") + "&" + cable(" 11"))}, 1, 11},
    };
    for (const auto& c : cases) {
        const ConnectionEndIndex index(c.table);
        EXPECT_EQ(index.highestConnectionId(), c.connection) << c.title;
        EXPECT_EQ(index.highestCableId(), c.cable) << c.title;
    }
    int next = ConnectionEndIndex({stored("W", "a", "b", "-5"), stored("W", "a", "b", "3")}).highestConnectionId();
    EXPECT_EQ(GetParamsConnection({}, QStringList(counterPartCount), &next, ImportColours())[wpId], "4");
}

TEST(ImportRecords, AddressLookupFindsTheFirstRecordOfTheSameEnds)
{
    const std::vector<QString> table{
        stored("W1", "X1:1", "X2:1", "10"),
        stored("W1", "X3", "X4:2", "11"),
        "W1*X5#W1*X6",  // too short to hold an id: skipped
        stored("W1", "X1:1", "X2:1", "12"),
        stored("W2", "X7:1", "X8:1", "13"),
        stored("W1", "X9", "", "14"),
    };
    const struct {
        QStringList adress;
        const char* id;
        int index;
    } cases[] = {
        {{"W1", "X1:1", "X2:1"}, "10", 0},  // the first of two matches
        {{"W1", "X2:1", "X1:1"}, "10", 0},  // reversed
        {{"W1", "X4:2", "X3"}, "11", 1},
        {{"w1", "X1:1", "X2:1"}, "", -1},
        {{"W1", "X5", "X6"}, "", -1},
        {{"W1", "X3:", "X4:2"}, "", -1},
        {{"W1", "X1:1:1", "X2:1"}, "", -1},
        {{"W1", "A--B", "X1:1"}, "", -1},
        {{"W1", "X9", ""}, "", -1},  // an empty end matches nothing
    };
    // Each looked up alone, as the first connection of an import.
    for (const auto& c : cases) {
        ConnectionEndIndex index(table);
        const int found = index.take(c.adress);
        EXPECT_EQ(index.id(found), c.id) << c.adress.join(' ').toStdString();
        EXPECT_EQ(found, c.index) << c.adress.join(' ').toStdString();
    }
    const std::vector<QString> none;
    ConnectionEndIndex empty(none);
    const int found = empty.take({"W1", "a", "b"});
    EXPECT_EQ(empty.id(found), "");
    EXPECT_EQ(found, -1);
}

TEST(ImportRecords, RowsOfTheSameEndsTakeTheStoredRecordsInTableOrderEachOnce)
{
    // Three wires of W1 between X1:1 and X2:1, one stored reversed, and one of W2 between them.
    const std::vector<QString> table{
        stored("W1", "X1:1", "X2:1", "10"), stored("W2", "X1:1", "X2:1", "11"), stored("W1", "X2:1", "X1:1", "12"),
        stored("W1", "X1:1", "X2:1", "13"), stored("W1", "X3:1", "X3:1", "14"),
    };
    ConnectionEndIndex index(table);
    const QStringList forward{"W1", "X1:1", "X2:1"};
    const QStringList reversed{"W1", "X2:1", "X1:1"};
    std::vector<int> found;
    for (const QStringList& adress : {forward, reversed, forward, forward})
        found.push_back(index.take(adress));
    EXPECT_EQ(found, std::vector<int>({0, 2, 3, -1}));
    EXPECT_EQ(index.id(2), "12");
    // A wire from a contact back to itself is one record, found once.
    EXPECT_EQ(index.take({"W1", "X3:1", "X3:1"}), 4);
    EXPECT_EQ(index.take({"W1", "X3:1", "X3:1"}), -1);
    EXPECT_EQ(index.take({"W2", "X2:1", "X1:1"}), 1);
    for (std::size_t i = 0; i < table.size(); ++i)
        EXPECT_TRUE(index.taken(i)) << i;
    EXPECT_FALSE(index.taken(table.size()));
    EXPECT_EQ(index.id(-1), "");
}

TEST(ImportRecords, WireParametersReadTheColoursFileOfTheSettingsFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    settingsDir = dir.path();
    writeBytes(dir.filePath("vuror3U_colours.loa"), "Красный\tК\t255,0,0\nСиний\tС\t0,0,255\nЯркий\tЯ\t300,0,0");
    const struct {
        const char* colour;
        const char* code;
    } colours[] = {{"Синий", "16711680"}, {"Красный", "255"}, {"красный", ""}, {"Красный ", ""}, {"", ""}, {"Яркий", "0"}};
    int counter = 0;
    for (const auto& c : colours) {
        const QStringList params =
            GetParamsConnection({{"Color", c.colour}}, {"W", "a", "b", "", "", "", ""}, &counter, ImportColours());
        ASSERT_EQ(params.size(), 6);
        EXPECT_EQ(params[wpColor], QString::fromUtf8(c.code)) << c.colour;
    }
    EXPECT_EQ(counter, 6) << "the counter advances on every call";

    const struct {
        QStringList adress;
        const char* type;
    } types[] = {
        {{"W:1", "a", "b", "A1", "XS1", "A2", "XS2"}, "0"},
        {{"W", "a:1", "b", "", "", "", ""}, "1"},
        {{"W", "a", "b", "", "", "", "XS:2"}, "1"},
    };
    counter = 0;
    for (const auto& t : types)
        EXPECT_EQ(GetParamsConnection({}, t.adress, &counter, ImportColours())[wpType], t.type) << t.adress.join(' ').toStdString();
    const QStringList params = GetParamsConnection({{"Number PU", "N1"}, {"MaksId", "m"}, {"ParentId", "p"}},
                                                   QStringList(counterPartCount), &counter, ImportColours());
    EXPECT_EQ(params, QStringList({"N1", "", "0", "m", "p", "4"}));

    settingsDir = dir.filePath("absent");
    EXPECT_EQ(GetParamsConnection({{"Color", "Красный"}}, QStringList(counterPartCount), &counter, ImportColours())[wpColor], "");
    settingsDir.clear();
}

TEST(ImportRecords, LugsResolveBothEndsByTheirIds)
{
    const QList<ImportRecord> lugs{
        {{"ID_Lug", "1"}, {"Group", "Наконечник"}, {"Name", "НШ 0.5"}, {"DocumentName", "Doc"}, {"Type", "T1"}, {"DRAVON_ID", "41"}},
        {{"ID_Lug", "2"}, {"Name", "NoGroup"}, {"DocumentName", "D2"}, {"Type", "T2"}, {"DRAVON_ID", "42"}},
        {{"Group", "Empty id"}},
        {{"ID_Lug", "2"}, {"Group", "G"}, {"Name", "Later"}},
    };
    const QString first = QStringLiteral("Наконечник НШ 0.5$Doc$$T1$41$1");
    const struct {
        const char* from;
        const char* to;
        QString result;
    } cases[] = {
        {"9", "8", "&"},
        {"1", "8", first + "&"},
        {"8", "1", "&" + first},
        {"1", "1", first + "&" + first},
        {"2", "", "G Later$$$$$1&"},  // the later duplicate; an empty id matches nothing
        {"01", "", "&"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetParamsLugs({{"ID_Lug From", c.from}, {"ID_Lug To", c.to}}, lugs), c.result) << c.from << c.to;
    EXPECT_EQ(GetParamsLugs({{"ID_Lug From", "2"}}, {lugs[1]}), "$D2$$T2$42$1&") << "no group: the name field is empty";
    EXPECT_EQ(GetParamsLugs({}, lugs), "&");
}

TEST(ImportRecords, CablesOfOneNumberShareTheirId)
{
    dataConfig = QStringList(settingsEntryCount);
    dataConfig[cfgDopmData] = "0.2";
    dataConfig[cfgPData] = "5";
    int counter = 4;
    QMap<QString, QString> numbers;
    const ImportRecord core2{{"CableType", "KG 3x2.5"}, {"DiameterCable", "9.8"}, {"DiameterWireExt", "3.1"},
                             {"Massa", "0.15"}, {"NumberWire", "2"}, {"NumberWireMax", "3"}, {"NumberCable", "W5"},
                             {"Cable_DRAVON_ID", "1207"}};
    EXPECT_EQ(GetParamsCable(core2, &counter, numbers), "KG 3x2.5$1$$3$$9.8$0.15$0.2$5$5$1207$1$2$3.1");
    EXPECT_EQ(counter, 5);
    ImportRecord core3 = core2;
    core3["NumberWire"] = "3";
    core3["DRAVON_ID"] = "88";
    core3["DiameterWireExt"] = "9.80";
    const CableEntry again = GetCableParams(GetParamsCable(core3, &counter, numbers));
    EXPECT_EQ(again.id, "5");
    EXPECT_EQ(again.materialId, "88");
    EXPECT_EQ(again.kind, "1") << "9.80 against 9.8";
    EXPECT_EQ(counter, 5);

    const std::pair<const char*, const char*> other[] = {{"W5 ", "6"}, {"w5", "7"}, {"", "8"}, {"", "9"}};
    for (const auto& [number, id] : other)
        EXPECT_EQ(GetCableParams(GetParamsCable({{"NumberCable", number}}, &counter, numbers)).id, id)
            << '"' << number << '"';
    EXPECT_EQ(counter, 9);
    EXPECT_EQ(GetParamsCable({}, &counter, numbers), "$1$$$$$$0.2$5$10$$0$$");
    ImportRecord same{{"DiameterCable", "4"}, {"DiameterWireExt", "4"}};
    EXPECT_EQ(GetCableParams(GetParamsCable(same, &counter, numbers)).kind, "0");
    dataConfig.clear();
}

// The numbers of a row are checked as the reference tables check theirs: a value that is no finite
// number, or lies outside what a cable or material has, is named with its column; an empty cell
// passes only where it stands for none.
TEST(ImportRecords, NumbersNoCableOrMaterialHasAreNamedWithTheirColumns)
{
    const ImportRecord good{{"DiameterCable", "2.5"}, {"DiameterWireExt", "1.2"}, {"Massa", "0"}, {"NumberWireMax", "4"},
                            {"NumberWire", "1"}};
    const auto with = [&good](const QString& column, const QString& value) {
        ImportRecord row = good;
        row.insert(column, value);
        return row;
    };
    struct Case {
        ImportRecord row;
        QStringList faults;
    } cases[] = {
        {good, {}},
        {{{"DiameterCable", " 7.2 "}}, {}},
        {with("DiameterCable", "nan"), {"DiameterCable «nan»"}},
        {with("DiameterCable", "-4"), {"DiameterCable «-4»"}},
        {with("DiameterCable", "0"), {"DiameterCable «0»"}},
        {with("DiameterCable", "inf"), {"DiameterCable «inf»"}},
        // A decimal comma would be read as 0 by every reader of the record.
        {with("DiameterCable", "2,5"), {"DiameterCable «2,5»"}},
        {with("DiameterCable", "1e7"), {"DiameterCable «1e7»"}},
        // Finite and above 0, but the bundle's single precision takes them as 0 (or denormal); a
        // group separator is no number to the readers.
        {with("DiameterCable", "1e-300"), {"DiameterCable «1e-300»"}},
        {with("DiameterCable", "4.9e-324"), {"DiameterCable «4.9e-324»"}},
        {with("DiameterCable", "1e-40"), {"DiameterCable «1e-40»"}},
        {with("DiameterCable", "1,000"), {"DiameterCable «1,000»"}},
        {with("DiameterWireExt", "1e-300"), {"DiameterWireExt «1e-300»"}},
        {with("DiameterCable", "1e-30"), {}},
        {with("Massa", "1e-300"), {}},
        // The cable's outer diameter must be given; the others may be left out.
        {{{"CableType", "ПВ-3"}}, {"DiameterCable «»"}},
        {with("DiameterWireExt", ""), {}},
        {with("DiameterWireExt", "0"), {"DiameterWireExt «0»"}},
        {with("Massa", "-1e308"), {"Massa «-1e308»"}},
        {with("Massa", ""), {}},
        {with("NumberWireMax", "0"), {"NumberWireMax «0»"}},
        {with("NumberWire", "-7"), {"NumberWire «-7»"}},
        {with("NumberWire", "первая"), {"NumberWire «первая»"}},
        // Counts the readers take as whole numbers: a fraction or an exponent reads as 0.
        {with("NumberWireMax", "2.5"), {"NumberWireMax «2.5»"}},
        {with("NumberWire", "1e0"), {"NumberWire «1e0»"}},
        // A mass may be 0: one read as 0 is taken, a negative one read as 0 is 0 too.
        {with("Massa", "4.9e-324"), {}},
        {with("Massa", "-4.9e-324"), {}},
        {[&] {
             ImportRecord row = with("DiameterCable", "nan");
             row.insert("Massa", "-1e308");
             return row;
         }(),
         {"DiameterCable «nan»", "Massa «-1e308»"}},
        // A long value is named by its start.
        {with("Massa", QString(40, u'9')), {"Massa «" + QString(32, u'9') + "…»"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConnectionNumberFaults(c.row), c.faults) << c.row.value("DiameterCable").toStdString();

    const ImportRecord material{{"Quantity", "0.5"}, {"Count", "1"}, {"Massa", "0.02"}};
    EXPECT_EQ(MaterialNumberFaults(material), QStringList());
    // An amount or a count not given would bill nothing; a mass not given is none.
    EXPECT_EQ(MaterialNumberFaults({}), QStringList({"Quantity «»", "Count «»"}));
    EXPECT_EQ(MaterialNumberFaults({{"Quantity", "0.5"}, {"Count", "1"}}), QStringList());
    ImportRecord hostile = material;
    hostile.insert("Quantity", "inf");
    hostile.insert("Count", "-7");
    EXPECT_EQ(MaterialNumberFaults(hostile), QStringList({"Quantity «inf»", "Count «-7»"}));
    hostile = material;
    hostile.insert("Count", "0");
    hostile.insert("Massa", "-0.1");
    EXPECT_EQ(MaterialNumberFaults(hostile), QStringList({"Count «0»", "Massa «-0.1»"}));
    // A count of items is a whole number, as the bill of materials reads it.
    hostile = material;
    hostile.insert("Count", "2.5");
    EXPECT_EQ(MaterialNumberFaults(hostile), QStringList({"Count «2.5»"}));
    hostile.insert("Count", "3.0");
    EXPECT_EQ(MaterialNumberFaults(hostile), QStringList());
}

// A cable diameter the import takes is one the bundle reads above 0: what the check lets through,
// forming never lays as no diameter at all.
TEST(ImportRecords, ADiameterTheImportTakesIsOneTheBundleReads)
{
    for (const char* text : {"2.5", " 7.2 ", "1e-30", "1e-37", "1e-38", "1e-40", "1e-45", "1e-300", "4.9e-324", "1,000", "2,5",
                             "+3", ".5", "5.", "0x10", "nan", "inf", "-0", "999999.9"}) {
        const bool taken = ConnectionNumberFaults({{"DiameterCable", QString::fromUtf8(text)}}).isEmpty();
        float diameter = -1;
        float radius = -1;
        GetConnectionDiametr({"", "", "", FormatCableEntry({.wireCount = "1", .diametr = QString::fromUtf8(text), .id = "1"})},
                             {}, 1, 1, &diameter, &radius);
        EXPECT_EQ(taken, diameter > 0) << text << " read as " << diameter;
    }
}

namespace {

// Connection rows of W1 in the file's order, row k joining XS1:k+1 and XS2:k+1 with "Цепь k+1".
ImportTable connectionRows(int count)
{
    ImportTable rows;
    for (int k = 0; k < count; ++k)
        rows.insert(k, {{"BCO harness", "W1"},
                        {"From", QStringLiteral("XS1:%1").arg(k + 1)},
                        {"To", QStringLiteral("XS2:%1").arg(k + 1)},
                        {"CableType", "ПВ-3 0,5"},
                        {"Number PU", QStringLiteral("Цепь %1").arg(k + 1)},
                        {"DiameterCable", "2.5"}});
    return rows;
}

// Each record as its start end and its id.
QStringList endsAndIds(const std::vector<QString>& records)
{
    QStringList out;
    for (const QString& record : records)
        out << QStringLiteral("%1=%2").arg(GetConnectionAdress(Typed(record)).at(adrCordBeginPin), record.section('#', 6, 6));
    return out;
}

} // namespace

// Rows come in the file's order, past the tenth too: the table lists a 20-row file 1 to 20, a
// replaced record keeps its row, new ones follow in the file's order, and refused rows are named in
// that order.
TEST(ImportRecords, ConnectionsKeepTheFilesOrderAndReplacedRecordsTheirRows)
{
    ImportCounts counts;
    std::vector<QString> table;
    const std::vector<QString> built = ConnectionRecordsFromRows(connectionRows(20), {}, {}, table, counts);
    QStringList expected;
    for (int k = 1; k <= 20; ++k)
        expected << QStringLiteral("%1=%1").arg(k);
    EXPECT_EQ(endsAndIds(table), expected);
    EXPECT_EQ(endsAndIds(built), expected);

    // The file again, last row first, with a new row before and after them: the stored rows stay
    // where they are with their ids, the new ones come after them as the file has them (every row
    // draws an id, a replacing one then takes the stored record's).
    const ImportTable once = connectionRows(22);
    ImportTable again;
    again.insert(0, once[21]);
    for (int k = 0; k < 20; ++k)
        again.insert(k + 1, once[19 - k]);
    again.insert(21, once[20]);
    std::vector<ReplacedRecord> replaced;
    counts = {};
    ConnectionRecordsFromRows(again, {}, {}, table, counts, &replaced);
    EXPECT_EQ(counts.connectionsReplaced, 20);
    EXPECT_EQ(endsAndIds(table), expected + QStringList({"22=21", "21=42"}));
    ASSERT_EQ(replaced.size(), 20u);
    EXPECT_TRUE(replaced.front().before.startsWith("#W1*XS1:20#")) << replaced.front().before.toStdString();
    // Its replacement stands in the row it had.
    EXPECT_EQ(replaced.front().row, 19u);
    EXPECT_TRUE(table[replaced.front().row].startsWith("#W1*XS1:20#"));

    ImportTable hostile = connectionRows(20);
    for (const int k : {1, 2, 5, 10, 11, 12})
        hostile[k].insert("DiameterCable", k % 2 ? "1e-300" : "4.9e-324");
    counts = {};
    table.clear();
    ConnectionRecordsFromRows(hostile, {}, {}, table, counts);
    EXPECT_EQ(table.size(), 14u);
    EXPECT_EQ(counts.connectionsSkipped, 6);
    QStringList named;
    for (const QString& line : counts.numbersRefused)
        named << line.section(':', 0, 0);
    EXPECT_EQ(named, QStringList({"Connections, строка 2", "Connections, строка 3", "Connections, строка 6",
                                  "Connections, строка 11", "Connections, строка 12", "Connections, строка 13"}));
    const QString summary = ImportSummary(counts);
    EXPECT_TRUE(summary.contains("Строк пропущено: 6\nНедопустимые числа, строки не взяты:\nConnections, строка 2: DiameterCable «1e-300»\n"))
        << summary.toStdString();
}

// Three cores of a two-core cable, the third under another mark, and three of one mark: the import
// takes every row, and names with its row each one the documents will leave out for its cable, as
// they name it (a conflict of marks, a core the cable has no room for).
TEST(ImportRecords, CableRowsTheDocumentsWouldLeaveOutAreTakenAndNamedWithTheirRows)
{
    ImportTable rows = connectionRows(6);
    for (int k = 0; k < 6; ++k) {
        rows[k].insert("CableType", k == 2 ? "МКЭШ 2х0,75" : "МКЭШ 2х0,5");
        rows[k].insert("NumberCable", k < 3 ? "К1" : "К2");
        rows[k].insert("NumberWireMax", "2");
        rows[k].insert("DiameterCable", "5.1");
        rows[k].insert("DiameterWireExt", "1.4");
    }
    ImportCounts counts;
    std::vector<QString> table;
    ConnectionRecordsFromRows(rows, {}, {}, table, counts);
    EXPECT_EQ(table.size(), 6u);
    EXPECT_EQ(counts.connectionsSkipped, 0);
    const QStringList named{"Connections, строка 3: марка «МКЭШ 2х0,75» отличается от марки кабеля «МКЭШ 2х0,5» (id кабеля «1»)",
                            "Connections, строка 6: кабель «К2»: жила сверх числа его жил (2)"};
    EXPECT_EQ(counts.cablesLeftOut, named);
    EXPECT_TRUE(ImportSummary(counts).contains("Строк пропущено: 0\nСтроки взяты, но не войдут в документы:\n" + named.join('\n') + '\n'))
        << ImportSummary(counts).toStdString();

    // The same file again: the rows replace their records, and are named again.
    counts = {};
    ConnectionRecordsFromRows(rows, {}, {}, table, counts);
    EXPECT_EQ(counts.connectionsReplaced, 6);
    EXPECT_EQ(counts.cablesLeftOut, named);
}

// A replaced record's cable id is kept for the cable the file gives it only where it names a cable,
// and by one cable only however it is written: stored wires of id 0 taken over by a file's two-core
// cable become the cores of one cable, and two stored records of cable 30 ("30", "30.0") that the
// file gives two cables do not leave both under 30.
TEST(ImportRecords, AReplacedRecordsCableIdIsKeptOnlyWhereItNamesACable)
{
    const auto storedWire = [](int k, const QString& cableId) {
        return CreateConnectionString({"", "", "", "", "W1", QStringLiteral("XS1:%1").arg(k), QStringLiteral("XS2:%1").arg(k), "ПВ-3 0,5", "0",
                                       QString::number(k), FormatCableEntry({.mark = "ПВ-3 0,5", .wireCount = "1", .coreCount = "1",
                                                                             .diametr = "2.5", .id = cableId}),
                                       "", "1", "", ""});
    };
    const struct {
        const char* what;
        QString storedIds[2];
        QString cables[2];
        QStringList ids;
    } cases[] = {
        {"wires of id 0 become one cable", {"0", "0"}, {"К1", "К1"}, {"1", "1"}},
        {"one cable written two ways becomes two", {"30", "30.0"}, {"К1", "К2"}, {"30", "32"}},
    };
    for (const auto& c : cases) {
        ImportTable rows = connectionRows(2);
        for (int k = 0; k < 2; ++k) {
            rows[k].insert("CableType", "МКЭШ 2х0,5");
            rows[k].insert("NumberCable", c.cables[k]);
            rows[k].insert("NumberWireMax", "2");
            rows[k].insert("DiameterCable", "5.1");
        }
        std::vector<QString> table{storedWire(1, c.storedIds[0]), storedWire(2, c.storedIds[1])};
        ImportCounts counts;
        ConnectionRecordsFromRows(rows, {}, {}, table, counts);
        EXPECT_EQ(counts.connectionsReplaced, 2) << c.what;
        QStringList ids;
        for (const QString& record : table)
            ids << CableEntriesOf(Typed(record).cables).value(0).id;
        EXPECT_EQ(ids, c.ids) << c.what;
        EXPECT_TRUE(counts.cablesLeftOut.isEmpty()) << c.what << ": " << counts.cablesLeftOut.join('\n').toStdString();
    }
}

// A colour the colours table lacks, given by 3,000 rows: its line names the first ten rows and
// counts the others, as the lines themselves are counted past ten.
TEST(ImportRecords, AColourMissingInManyRowsIsNamedWithItsFirstRows)
{
    ImportCounts counts;
    QList<int> rows;
    for (int k = 0; k < 3000; ++k)
        rows.append(k);
    counts.coloursNotFound = {{"WHGN", rows}, {"WHOG", {4}}};
    const QString summary = ImportSummary(counts);
    EXPECT_TRUE(summary.contains("Цвет «WHGN» не найден в таблице цветов: Connections, строки 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 и ещё 2990\n"
                                 "Цвет «WHOG» не найден в таблице цветов: Connections, строка 5\n"))
        << summary.toStdString();
    EXPECT_LT(summary.size(), 300);
}

