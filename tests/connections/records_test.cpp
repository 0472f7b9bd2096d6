#include "connections/records.h"
#include "support/casename.h"
#include "support/qtprinters.h"
#include "support/typedrecord.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <vector>

namespace {

std::vector<QString> strings(std::initializer_list<const char16_t*> items)
{
    std::vector<QString> out;
    for (const char16_t* s : items)
        out.push_back(QString::fromUtf16(s));
    return out;
}

QString record(const QStringList& fields) { return fields.join(u'#'); }

} // namespace

TEST(ConnectionAdress, EmptyRecordGivesNothing)
{
    EXPECT_TRUE(GetConnectionAdress(Typed(QString())).empty());
    EXPECT_TRUE(GetConnectionParams(Typed(QString())).empty());
}

struct AdressCase {
    const char* name;
    QStringList fields;
    std::vector<QString> expected;
};

void PrintTo(const AdressCase& c, std::ostream* os) { *os << c.name; }

class ConnectionAdressTable : public ::testing::TestWithParam<AdressCase> {};

TEST_P(ConnectionAdressTable, SplitsTheFourAddressFields)
{
    const AdressCase& c = GetParam();
    EXPECT_EQ(GetConnectionAdress(Typed(record(c.fields))), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Records, ConnectionAdressTable,
    ::testing::Values(
        AdressCase{"ContactToContact",
                   {"D1:3", "W1*X2:1", "D2*X5:7", "W1*X3:2", "m", "0", "1", "", "", "1", "", "$&$"},
                   strings({u"D1", u"", u"3", u"D2", u"X5", u"7", u"W1", u"X2", u"1", u"X3", u"2", u"D1:3",
                            u"D2*X5:7", u"X2:1", u"X3:2"})},
        AdressCase{"BlockToBlock",
                   {"D1", "W1*", "D2", "W1*", "", "", "", "", "", "", "", ""},
                   strings({u"D1", u"", u"", u"D2", u"", u"", u"W1", u"", u"", u"", u"", u"D1", u"D2", u"", u""})},
        // Every ':' + pin goes, also inside the part's own name.
        AdressCase{"PinTextInsidePartName",
                   {"D*A:5:5", "W1*", "D2", "W1*"},
                   strings({u"D", u"A", u"5", u"D2", u"", u"", u"W1", u"", u"", u"", u"", u"D*A:5:5", u"D2", u"",
                            u""})},
        // The finish harness field keeps a prefix that is not the start's harness.
        AdressCase{"OtherHarnessAtTheFinish",
                   {"D1", "W1*X1", "D2", "W2*X2"},
                   strings({u"D1", u"", u"", u"D2", u"", u"", u"W1", u"X1", u"", u"X2", u"", u"D1", u"D2", u"X1",
                            u"W2*X2"})},
        // An empty harness name removes every asterisk of the harness fields.
        AdressCase{"EmptyHarnessName",
                   {"D1", "*X1*Y", "D2", "*X2"},
                   strings({u"D1", u"", u"", u"D2", u"", u"", u"", u"X1", u"", u"X2", u"", u"D1", u"D2", u"X1Y",
                            u"X2"})},
        // A record shorter than four fields is padded, never read past its end.
        AdressCase{"ShortRecord",
                   {"D1*X1:2"},
                   strings({u"D1", u"X1", u"2", u"", u"", u"", u"", u"", u"", u"", u"", u"D1*X1:2", u"", u"", u""})}),
    NameOfCase());

// The list reader gives a harness-side field as a view of the record when it can: the harness
// taken out once at the start. Every other shape must read as the address reader gives it.
TEST(AddConnectionStoredRows, ListFieldsAgreeWithTheAddressReader)
{
    const QStringList records = {
        "D1:3#W1*X2:1#D2*X5:7#W1*X3:2#m#0#1#A$1&B$2###Ц1#",
        "D1#W1*#D2#W1*#",
        "D1#W1*X1#D2#W2*X2#",
        "D1#*X1*Y#D2#*X2#",
        "D1#W1*X1*W1*Y#D2#AW1*X2#",
        "D1#W1*X1#D2#X2W1*#",
        "D1#W1#D2#W1#",
        "D1#W1*W1*#D2#W1**#",
        "D1*X1:2",
        "",
    };
    for (const QString& r : records) {
        const ConnectionRecord record = ParseConnectionRecord(r);
        const std::vector<QString> adress = GetConnectionAdress(record);
        const std::vector<QString> params = GetConnectionParams(record);
        const auto at = [](const std::vector<QString>& v, std::size_t i) { return i < v.size() ? v[i] : QString(); };
        QString beginScratch, endScratch;
        const ConnectionListViews views = GetConnectionListViews(record, &beginScratch, &endScratch);
        EXPECT_EQ((QStringList{views.cord.toString(), views.beginField.toString(), views.endField.toString(),
                               views.cordBeginField.toString(), views.cordEndField.toString(), views.cables.toString(),
                               views.chain.toString()}),
                  (QStringList{at(adress, adrCord), at(adress, adrBeginField), at(adress, adrEndField),
                               at(adress, adrCordBeginField), at(adress, adrCordEndField), at(params, prmCables),
                               at(params, prmChain)}))
            << r.toStdString();
    }
}

TEST(ConnectionParams, AreTheFieldsFromTheFifthOn)
{
    const QString rec = "A1*X1#W1*#A2#W1*P2#m#3#17#c###ch#$&$";
    EXPECT_EQ(GetConnectionParams(Typed(rec)), strings({u"m", u"3", u"17", u"c", u"", u"", u"ch", u"$&$"}));
    // A record ending with '#' has an empty last parameter.
    const auto longer = GetConnectionParams(Typed(rec + "#"));
    ASSERT_EQ(longer.size(), 9u);
    EXPECT_EQ(longer.back(), QString());
}

TEST(ConnectionParams, ShortRecordIsPaddedToEightParameters)
{
    EXPECT_EQ(GetConnectionParams(Typed("a#b#c#d")), std::vector<QString>(8));
    EXPECT_EQ(GetConnectionParams(Typed("a#b#c#d#m")), strings({u"m", u"", u"", u"", u"", u"", u"", u""}));
}

TEST(LugParams, InterleaveTheTwoEnds)
{
    const QString head = "D1#W1*#D2#W1*#m#0#1#c###ch#";
    EXPECT_EQ(GetLugParams(Typed(head + "$&$")), std::vector<QString>(20));

    auto lugs = GetLugParams(Typed(head + "L$T$0.5$Детали$id$1&"));
    const std::vector<QString> start = strings({u"L", u"T", u"0.5", u"Детали", u"id", u"1"});
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(lugs[static_cast<std::size_t>(2 * k)], k < 6 ? start[static_cast<std::size_t>(k)] : QString()) << k;
        EXPECT_EQ(lugs[static_cast<std::size_t>(2 * k + 1)], QString()) << k;
    }

    // Without '&' only the start lug is filled; a third part is ignored.
    lugs = GetLugParams(Typed(head + "A$B"));
    EXPECT_EQ(lugs[0], "A");
    EXPECT_EQ(lugs[2], "B");
    EXPECT_EQ(lugs[1], QString());
    lugs = GetLugParams(Typed(head + "A&B&C"));
    EXPECT_EQ(lugs[0], "A");
    EXPECT_EQ(lugs[1], "B");

    EXPECT_EQ(GetLugParams(Typed(QString())), std::vector<QString>(20));
    EXPECT_EQ(GetLugParams(Typed(head + "1$2$3$4$5$6$7$8$9$10$11&"))[18], "10");

    // Fields after the lug field leave the lugs as they are; a record short of it has none.
    EXPECT_EQ(GetLugParams(Typed(head + "A$B#extra#more")), GetLugParams(Typed(head + "A$B")));
    EXPECT_EQ(GetLugParams(Typed(head)), std::vector<QString>(20));
}

TEST(CableList, SkipsEmptyEntriesAndPadsFields)
{
    std::vector<QString> params(8);
    params[3] = "a$1&&b$2&";
    EXPECT_EQ(GetCablesList(params), QStringList({"a$1", "b$2"}));
    EXPECT_TRUE(GetCablesList({"m", "0", "1"}).isEmpty());

    const CableEntry padded = GetCableParams(u"0$1$2$3$4$5$6$7$8");
    EXPECT_EQ(padded.sagAllowance, "8");
    EXPECT_EQ(padded.id, QString());
    EXPECT_EQ(padded.wireDiametr, QString());
    const CableEntry sixteen = GetCableParams(u"0$1$2$3$4$5$6$7$8$9$10$11$12$13$14$15");
    EXPECT_EQ(sixteen.wireDiametr, "13");
}

// The stored forms a table may hold: what the builders write, older and hand-edited records, and
// garbled ones. Each is read into named fields and written back byte for byte.
TEST(StoredFormats, RecordsWriteBackAsStored)
{
    const struct {
        const char* what;
        QString text;
        int fields;
    } cases[] = {
        {"as the builder writes a contact record",
         "A1*X1:3#W1*P1:1#A2*X2:4#W1*P2:2#m1; m2#255#7#М$1$$$$1.2$$0.1$5$3$$0$1$1.2&К$1$$2$$4$$0.1$5$4$$1$2$4#10$20#1#ch#Л$Т$0.5$Детали$id$1&$",
         12},
        {"a block-to-block record", "D1#W1*#D2#W1*#m#0#1#c###ch#$&$", 12},
        {"empty", "", 1},
        {"one field", "A1", 1},
        {"the addresses only", "D1:3#W1*X2:1#D2*X5:7#W1*X3:2", 4},
        {"short of the lugs", "D1#W1*#D2#W1*#m#0#1#c$1", 8},
        {"padded with empty fields", "A#B#C#D################", 20},
        {"extra fields past the lugs", "D1#W1*#D2#W1*#m#0#1#c###ch#$&$#x##y", 15},
        {"separators only", "###########", 12},
        {"garbled addresses", "A**B::C#*#:#**#m", 5},
        {"an empty last field", "D1#W1*#D2#W1*#m#0#1#c###ch#$&$#", 13},
        {"blanks kept", " A1 # W1 * # A2 #W1*#  m  #0#1#####", 12},
    };
    for (const auto& c : cases) {
        const ConnectionRecord fields = ParseConnectionRecord(c.text);
        EXPECT_EQ(fields.fieldCount, c.fields) << c.what;
        EXPECT_EQ(FormatConnectionRecord(fields), c.text) << c.what;
        // An empty stored record holds no connection.
        EXPECT_EQ(fields.isEmpty(), c.text.isEmpty()) << c.what;
    }
}

TEST(StoredFormats, RecordFieldsAreNamed)
{
    const ConnectionRecord fields = ParseConnectionRecord(u"A1*X1:3#W1*P1:1#A2#W1*P2:2#m#255#7#c#10$20#1#ch#$&$#x");
    EXPECT_EQ(fields.beginAddress, "A1*X1:3");
    EXPECT_EQ(fields.cordBeginAddress, "W1*P1:1");
    EXPECT_EQ(fields.endAddress, "A2");
    EXPECT_EQ(fields.cordEndAddress, "W1*P2:2");
    EXPECT_EQ(fields.marks, "m");
    EXPECT_EQ(fields.color, "255");
    EXPECT_EQ(fields.id, "7");
    EXPECT_EQ(fields.cables, "c");
    EXPECT_EQ(fields.exchangeIds, "10$20");
    EXPECT_EQ(fields.type, "1");
    EXPECT_EQ(fields.chain, "ch");
    EXPECT_EQ(fields.lugs, "$&$");
    EXPECT_EQ(fields.beyond, QStringList({"x"}));
    // The parameters read as GetConnectionParams gives them.
    const std::vector<QString> params = GetConnectionParams(Typed(FormatConnectionRecord(fields)));
    EXPECT_EQ(params[prmId], fields.id);
    EXPECT_EQ(params[prmLugs], fields.lugs);

    // A short record lacks the fields it does not reach; setting one writes the empty ones before it.
    ConnectionRecord shortOne = ParseConnectionRecord(u"D1#W1*#D2#W1*");
    EXPECT_TRUE(shortOne.holds(recCordEndAddress));
    EXPECT_FALSE(shortOne.holds(RecordFieldOf(prmMarks)));
    shortOne.chain = "ch";
    EXPECT_EQ(FormatConnectionRecord(shortOne), "D1#W1*#D2#W1*#######ch");
    shortOne.chain.clear();
    shortOne.reach(RecordFieldOf(prmLugs));
    EXPECT_EQ(FormatConnectionRecord(shortOne), "D1#W1*#D2#W1*########");
    // A record made from nothing has its twelve fields.
    EXPECT_EQ(FormatConnectionRecord({.id = "5"}), "######5#####");
}

TEST(StoredFormats, CableEntriesWriteBackAsStored)
{
    const struct {
        const char* what;
        QString text;
        int fields;
    } cases[] = {
        {"as the dialog writes it", "МГТФ 0,35$1$ТУ 16$1$$1.2$0.004$0.1$5$3$mat$0$1$mat", 14},
        {"as the import writes it", "KG 3x2.5$1$$3$$9.8$0.15$0.2$5$5$1207$1$2$3.1", 14},
        {"an older one of nine fields", "М$1$$$$1.6$$0.1$5", 9},
        {"upgraded to fifteen fields", "М$1$$1$$1.6$$0.1$5$4$$0$$$", 15},
        {"extra fields", "0$1$2$3$4$5$6$7$8$9$10$11$12$13$14$15", 16},
        {"empty", "", 1},
        {"a mark alone", "М", 1},
        {"separators only", "$$$$$$$$$$$$$", 14},
        {"garbled with other separators", "A#B&C*D:E$1$$;$", 5},
        {"an empty last field", "М$1$$$$1.6$$0.1$5$4$$0$1$$", 15},
    };
    for (const auto& c : cases) {
        const CableEntry entry = GetCableParams(c.text);
        EXPECT_EQ(entry.fieldCount, c.fields) << c.what;
        EXPECT_EQ(FormatCableEntry(entry), c.text) << c.what;
    }

    CableEntry entry = GetCableParams(u"0$1$2$3$4$5$6$7$8$9$10$11$12$13$14$15");
    EXPECT_EQ(entry.mark, "0");
    EXPECT_EQ(entry.wireCount, "1");
    EXPECT_EQ(entry.document, "2");
    EXPECT_EQ(entry.coreCount, "3");
    EXPECT_EQ(entry.section, "4");
    EXPECT_EQ(entry.diametr, "5");
    EXPECT_EQ(entry.mass, "6");
    EXPECT_EQ(entry.mountAllowance, "7");
    EXPECT_EQ(entry.sagAllowance, "8");
    EXPECT_EQ(entry.id, "9");
    EXPECT_EQ(entry.materialId, "10");
    EXPECT_EQ(entry.kind, "11");
    EXPECT_EQ(entry.coreNumber, "12");
    EXPECT_EQ(entry.wireDiametr, "13");
    EXPECT_EQ(entry.beyond, QStringList({"14", "15"}));
    EXPECT_EQ(CableIdOf(u"0$1$2$3$4$5$6$7$8$9$10$11$12$13$14$15"), entry.id);
    // An edit of one field keeps every other as it was.
    entry.id = "42";
    EXPECT_EQ(FormatCableEntry(entry), "0$1$2$3$4$5$6$7$8$42$10$11$12$13$14$15");

    // A field set past the stored ones is written with the empty ones before it.
    CableEntry older = GetCableParams(u"М$1");
    older.coreNumber = "1";
    EXPECT_EQ(FormatCableEntry(older), "М$1$$$$$$$$$$$1");
    older = GetCableParams(u"М$1");
    older.reach(cabSagAllowance);
    EXPECT_EQ(FormatCableEntry(older), "М$1$$$$$$$");
}

TEST(StoredFormats, CableEditsLeaveTheRestOfTheRecordAsStored)
{
    // Empty entries between and after the '&' stay; an entry the edit leaves alone keeps its text.
    const QString rec = "D1#W1*#D2#W1*#m#0#1#a$1$$$$1$$$$3&&b$1$$$$2$$$$4$x$y&#10$20#0#ch#$&$#extra";
    const auto edited = [](const QString& text, const std::function<void(CableEntry&)>& edit) {
        return FormatConnectionRecord(WithCableEntries(ParseConnectionRecord(text), edit));
    };
    EXPECT_EQ(edited(rec, [](CableEntry&) {}), rec);
    EXPECT_EQ(edited(rec, [](CableEntry& e) {
                  if (e.id == "4")
                      e.id = "5";
              }),
              "D1#W1*#D2#W1*#m#0#1#a$1$$$$1$$$$3&&b$1$$$$2$$$$5$x$y&#10$20#0#ch#$&$#extra");
    // A record that does not reach its cable list is kept whole.
    EXPECT_EQ(edited("D1#W1*#D2", [](CableEntry& e) { e.id = "1"; }), "D1#W1*#D2");
}

TEST(CreateConnectionString, WorkedExamples)
{
    EXPECT_EQ(CreateConnectionString({"A1", "X1", "A2", "--", "W1", "", "P2", "m", "3", "17", "c", "", "", "ch", "$&$"}),
              "A1*X1#W1*#A2#W1*P2#m#3#17#c###ch#$&$");
    EXPECT_EQ(CreateConnectionString(QStringList(15)), "#*##*########");
    // A part holding "--" anywhere is absent; a block or harness name holding it is kept.
    EXPECT_EQ(CreateConnectionString({"A--1", "X--1", "A2", "", "W--1", "--", "P", "", "", "", "", "", "", "", ""}),
              "A--1#W--1*#A2#W--1*P########");
    // Values pass unchecked; positions past 14 are ignored; a short list reads as padded.
    EXPECT_EQ(CreateConnectionString({"A#1", "", "B", "", "W", "", "", "m", "", "", "", "", "", "", "", "extra"}),
              "A#1#W*#B#W*#m#######");
    EXPECT_EQ(CreateConnectionString({"A"}), "A#*##*########");
}

TEST(CreateConnectionString, RecordReadsBackThroughTheParsers)
{
    const QString rec = CreateConnectionString({"D1", "X1:3", "D2", "X2:4", "W1", "P1:1", "P2:2", "m1; m2", "255", "7",
                                                "a$1&b$1", "10$20", "1", "ch", "$&$"});
    const auto adress = GetConnectionAdress(Typed(rec));
    ASSERT_EQ(adress.size(), 15u);
    EXPECT_EQ(adress[adrBeginPart], "X1");
    EXPECT_EQ(adress[adrBeginPin], "3");
    EXPECT_EQ(adress[adrEndPin], "4");
    EXPECT_EQ(adress[adrCord], "W1");
    EXPECT_EQ(adress[adrCordEndPart], "P2");
    EXPECT_EQ(adress[adrCordBeginField], "P1:1");
    EXPECT_EQ(GetCablesList(GetConnectionParams(Typed(rec))), QStringList({"a$1", "b$1"}));
}

TEST(RenameInConnectionRecord, RenamesTheDesignationOnlyWhereItStandsForThatElement)
{
    const QString imported = "A5*X1#W7*XS5:1#A6*X1#W7*XS6:1#МГШВ#255#9#МГШВ$1$$$$1.6$$$$4$$0$$#711$700#A#+24V#";
    const QString typed = "A2*X1:1#W1*#A6:3#W1*#ПВ-3#255#1#####";
    const struct {
        const char* what;
        QString record;
        const char* harness;
        const char* from;
        const char* to;
        QString expected;
    } cases[] = {
        {"a harness's connector at one end", imported, "W7", "XS6", "XS7",
         "A5*X1#W7*XS5:1#A6*X1#W7*XS7:1#МГШВ#255#9#МГШВ$1$$$$1.6$$$$4$$0$$#711$700#A#+24V#"},
        {"a connector of another harness", imported, "W1", "XS6", "XS7", imported},
        {"a block named like the connector is no connector", "XS6*X1#W7*XS5:1#A6*X1#W7*XS5:2####", "W7", "XS6", "XS7",
         "XS6*X1#W7*XS5:1#A6*X1#W7*XS5:2####"},
        {"a block at both kinds of block address", typed, "", "A6", "A8", "A2*X1:1#W1*#A8:3#W1*#ПВ-3#255#1#####"},
        {"a block whose name only starts alike", typed, "", "A", "B", typed},
        {"a harness at both harness-side addresses", typed, "", "W1", "W2", "A2*X1:1#W2*#A6:3#W2*#ПВ-3#255#1#####"},
        {"a name that stands in no address", imported, "", "МГШВ", "X", imported},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatConnectionRecord(RenameInConnectionRecord(ParseConnectionRecord(c.record), c.harness, c.from, c.to)),
                  c.expected)
            << c.what;
}

TEST(CreateCableList, AppendsEntriesInCallOrder)
{
    QString target;
    CreateCableList(CableEntry(), &target);
    EXPECT_EQ(target, QString(13, u'$'));
    target = "A";
    CreateCableList(CableEntry(), &target);
    EXPECT_EQ(target, "A&" + QString(13, u'$'));
    target.clear();
    CreateCableList({.mark = "M", .wireCount = "1", .diametr = "2.5"}, &target);
    EXPECT_EQ(GetCableParams(target).diametr, "2.5");
    EXPECT_EQ(target.count(u'$'), 13);
}

TEST(CheckString, RefusesTheTwentyThreeCharacters)
{
    const QString forbidden = QString::fromUtf16(u"!\"$%&*+/:;<=>?@[\\]^{|}~");
    ASSERT_EQ(forbidden.size(), 23);
    for (QChar c : forbidden) {
        EXPECT_FALSE(CheckString(QString("ab") + c)) << QString(c).toStdString();
        EXPECT_FALSE(CheckString(QString(c))) << QString(c).toStdString();
    }
    for (const char16_t* ok : {u"", u"X1#2", u"Кабель-1.2 (А)", u"a_b,c'd"})
        EXPECT_TRUE(CheckString(QString::fromUtf16(ok))) << QString::fromUtf16(ok).toStdString();
    EXPECT_FALSE(CheckString("A/B"));
    EXPECT_FALSE(CheckString("A:1"));
}

TEST(EntryChecks, RefuseTheSeparatorsOfTheirFormats)
{
    EXPECT_FALSE(CheckDesignation("A#1"));
    EXPECT_FALSE(CheckDesignation("A*1"));
    EXPECT_TRUE(CheckDesignation("A1-2"));

    EXPECT_FALSE(CheckContactCell("1#2", false));
    EXPECT_TRUE(CheckContactCell("1:2", false));
    for (const char* bad : {"a#", "a:", "a*", "a&", "a$"})
        EXPECT_FALSE(CheckContactCell(bad, true)) << bad;
    EXPECT_TRUE(CheckContactCell("Питание +5 В", true));

    for (const char* bad : {"X$1", "X#1", "X&1"})
        EXPECT_FALSE(CheckChainName(bad)) << bad;
    EXPECT_TRUE(CheckChainName("GND:1"));

    for (const char* bad : {"a\tb", "a\nb", "a\rb"})
        EXPECT_FALSE(CheckLineCell(bad));
    EXPECT_TRUE(CheckLineCell("Красный #1"));
}
