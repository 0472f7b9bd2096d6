// What the table of connections decides, on plain values: the tree a fill builds, the harnesses an
// Add or a Change expands, what a Change takes from a selection, and what a colour, a tip or a link
// line makes of a connection.
#include "connection_table/TableConnectRules.h"

#include "connection_table/ConnectionRows.h"
#include "connections/records.h"

#include "support/qtprinters.h"
#include "support/typedrecord.h"

#include <gtest/gtest.h>

namespace {

// A record from its parts: harness, start and end block addresses, id, cables, type, chain, and the
// shown names of its wires and cables.
QString record(const QString& harness, const QString& from, const QString& to, const QString& id,
               const QString& cables, const QString& type, const QString& chain, const QString& marks = "")
{
    return QStringList{from, harness + "*XP1:1", to, harness + "*XP2:1", marks, "0", id, cables, "", type, chain, ""}.join('#');
}

// A one-core cable entry of wire id wire (cable field 9).
QString wire(const QString& name, const QString& id)
{
    return name + "$1$ГОСТ$1$0.5$1.5$0.2$0$0$" + id + "$$0$1$";
}

TEST(TableConnectRules, AFillGroupsTheRowsByHarnessInNaturalOrderAndListsCablesAndChainsOnce)
{
    const std::vector<QString> records = {
        record("W10", "A1*X1:1", "A2*X1:1", "1", wire("ПВ1", "7"), "0", "Ц2", "ПВ1"),
        "",
        record("W2", "A1*X1:2", "A2*X1:2", "2", wire("ПВ1", "8") + "&" + wire("МГШВ", "9"), "0", "Ц1", "ПВ1; МГШВ"),
        record("W10", "A3*X1:1", "A4*X1:1", "3", wire("МГШВ", "10"), "1", "Ц2", "МГШВ; "),
        record("w1", "A5*X1:1", "A6*X1:1", "4", "", "", ""),
    };
    const TableContents contents = TableContentsOf(Typed(records), {});
    EXPECT_EQ(contents.harnesses, QStringList({"w1", "W2", "W10"}));
    EXPECT_EQ(contents.cachedRows.keys(), QStringList({"W10", "W2", "w1"}));
    // Each harness's rows in record order, as each record's cached row.
    ASSERT_EQ(contents.cachedRows.value("W10").size(), 2);
    EXPECT_EQ(contents.cachedRows.value("W10").at(0), CachedConnectionRow(Typed(records[0]), {}));
    EXPECT_EQ(contents.cachedRows.value("W10").at(1), CachedConnectionRow(Typed(records[3]), {}));
    EXPECT_EQ(contents.cachedRows.value("W2").at(0).value(cachedId), "2");
    // The shown wires and cables split at "; ", each name once; every chain once, an empty one too.
    EXPECT_EQ(contents.cables, QStringList({"ПВ1", "МГШВ"}));
    EXPECT_EQ(contents.chains, QStringList({"Ц2", "Ц1", ""}));

    const TableContents none = TableContentsOf(Typed({"", ""}), {});
    EXPECT_TRUE(none.cachedRows.isEmpty());
    EXPECT_TRUE(none.harnesses.isEmpty());
    EXPECT_TRUE(none.chains.isEmpty());
}

TEST(TableConnectRules, TheHarnessesToExpandAreTheEndHarnessesOnceInTheOrderMet)
{
    const struct {
        const char* what;
        std::vector<QString> records;
        QStringList harnesses;
    } cases[] = {
        {"two harnesses, one twice", {"A1#W1*XS1#A2#W2*XS2", "A1#W1*XS1#A2#W1*XS3", "A1#W3#A2#W2*XS1"}, {"W2", "W1"}},
        {"a harness without a part", {"A1#W1#A2#W3"}, {"W3"}},
        {"a record too short for the end address", {"A1#W1*XS1"}, {""}},
        {"no records", {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HarnessesOfRecords(Typed(c.records)), c.harnesses) << c.what;
}

TEST(TableConnectRules, AChangeTakesOneBlockRowOrEveryContactRecordOfTheSelectedWires)
{
    const std::vector<QString> records = {
        record("W1", "A1*X1:1", "A2*X1:1", "1", wire("ПВ", "5"), "0", ""),
        record("W1", "A1*X1:2", "A2*X1:2", "2", wire("ПВ", "5"), "1", ""),
        record("W1", "A1*X1:3", "A2*X1:3", "3", wire("ПВ", "6"), "1", ""),
        record("W1", "A1*X1:4", "A2*X1:4", "4", wire("ПВ", "5"), "1", ""),
        record("W1", "A1*X1:5", "A2*X1:5", "5", wire("ПВ", "6"), "0", ""),
    };
    using Rows = QList<SelectedConnection>;
    const struct {
        const char* what;
        Rows rows;
        qsizetype selected;
        ChangeRequest::Verdict verdict;
        QString type;
        std::vector<QString> records;
    } cases[] = {
        {"one block row", {{"1", "0"}}, 1, ChangeRequest::Open, "0", {records[0]}},
        {"a block row and its harness row", {{"5", "0"}}, 2, ChangeRequest::OneBlockOnly, "", {}},
        {"two block rows", {{"1", "0"}, {"5", "0"}}, 2, ChangeRequest::OneBlockOnly, "", {}},
        {"a contact row brings its wire's records", {{"2", "1"}}, 1, ChangeRequest::Open, "1", {records[1], records[3]}},
        {"two rows of one wire bring it once", {{"4", "1"}, {"2", "1"}}, 2, ChangeRequest::Open, "1",
         {records[1], records[3]}},
        {"two wires", {{"3", "1"}, {"2", "1"}}, 2, ChangeRequest::Open, "1", {records[2], records[1], records[3]}},
        {"both types", {{"2", "1"}, {"1", "0"}}, 2, ChangeRequest::DifferentTypes, "", {}},
        {"a row without a cached row", {{"", ""}, {"2", "1"}}, 2, ChangeRequest::Refused, "", {}},
        {"a row without a cached row after a typed one", {{"2", "1"}, {"", ""}}, 2, ChangeRequest::DifferentTypes, "", {}},
        {"an id without a record", {{"9", "0"}}, 1, ChangeRequest::Refused, "", {}},
        {"an unknown type", {{"1", "2"}}, 1, ChangeRequest::Refused, "", {}},
        {"harness rows alone", {}, 1, ChangeRequest::Open, "", {}},
    };
    for (const auto& c : cases) {
        const ChangeRequest request = ChangeRequestOf(c.rows, c.selected, Typed(records));
        EXPECT_EQ(request.verdict, c.verdict) << c.what;
        EXPECT_EQ(request.type, c.type) << c.what;
        EXPECT_EQ(Stored(request.records), c.records) << c.what;
    }
}

TEST(TableConnectRules, TheColourOfARecord)
{
    // Name, number, R,G,B; a second line of a name gives the first one's code back.
    const QStringList colours = {"Красный\t1\t255,0,0", "Синий\t2\t0,0,255", "Красный\t3\t254,0,0"};
    const struct {
        const char* what;
        QString record;
        QString writtenBack;
        QString coloured;
    } cases[] = {
        {"a named colour", "A#W1*X:1#B#W1*X:2#m#255#1", "255", "A#W1*X:1#B#W1*X:2#m#77#1"},
        {"the code of a later line of the name", "A#W1*X:1#B#W1*X:2#m#254#1", "255", "A#W1*X:1#B#W1*X:2#m#77#1"},
        {"a code the file does not name", "A#W1*X:1#B#W1*X:2#m#12#1", "0", "A#W1*X:1#B#W1*X:2#m#77#1"},
        {"no number", "A#W1*X:1#B#W1*X:2#m#red#1", "0", "A#W1*X:1#B#W1*X:2#m#77#1"},
        {"the last field", "A#W1#B#W1#m#16711680", "16711680", "A#W1#B#W1#m#77"},
        {"too short to hold one", "A#W1#B#W1#m", "0", "A#W1#B#W1#m"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColourWrittenBack(colours, Typed(c.record)), c.writtenBack) << c.what;
        EXPECT_EQ(Stored(RecordWithColour(Typed(c.record), "77")), c.coloured) << c.what;
    }
    EXPECT_EQ(RecordStartHarness(Typed("A1*X1:1#W1*XS1:1#A2#W2*XS2:1")), "W1");
    EXPECT_EQ(RecordStartHarness(Typed("A1*X1:1#W1#A2")), "W1");
    EXPECT_EQ(RecordStartHarness(Typed("A1*X1:1")), "");
}

TEST(TableConnectRules, LugColumnsAndTheirCounts)
{
    EXPECT_EQ(LugColumns(TipEnd::Start), QList<int>({8}));
    EXPECT_EQ(LugColumns(TipEnd::End), QList<int>({10}));
    EXPECT_EQ(LugColumns(TipEnd::Both), QList<int>({8, 10}));
    const std::pair<int, int> counts[] = {{9, 8}, {11, 10}, {8, -1}, {10, -1}, {0, -1}, {12, -1}};
    for (const auto& [column, lug] : counts)
        EXPECT_EQ(LugColumnOfCount(column), lug) << column;
}

TEST(TableConnectRules, ALinkLineIsNamedAfterTheHarnessSideEndsWhereThereAreAny)
{
    std::vector<QString> adress(adressCount);
    adress[adrBeginField] = "X1:1";
    adress[adrEndField] = "X2:3";
    EXPECT_EQ(LinkLineName(adress), "Связь_X1:1_X2:3");
    adress[adrCordBeginField] = "XS1:1";
    EXPECT_EQ(LinkLineName(adress), "Связь_XS1:1_X2:3");
    adress[adrCordEndField] = "XS2:3";
    EXPECT_EQ(LinkLineName(adress), "Связь_XS1:1_XS2:3");
    EXPECT_EQ(LinkLineName({}), "Связь__");
}

TEST(TableConnectRules, AnEmptyStoredTypeIsBlockToBlock)
{
    EXPECT_EQ(ShownConnectionType(""), "0");
    EXPECT_EQ(ShownConnectionType("1"), "1");
    EXPECT_EQ(ShownConnectionType("0"), "0");
}

} // namespace
