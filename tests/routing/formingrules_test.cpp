// What the harness-building panel decides, over plain values: the record of a grid row, jumpers,
// the row of a connection after the table changed, the rows a route clears, the chains a build of
// all keeps, the chosen harness part, the forming settings, the widened bends, the report of rows
// without a route and where a contact segment joins the route curves.
#include "routing/formingrules.h"

#include "connections/records.h"
#include "frame/funcAppConfig.h"
#include "frame/globals.h"
#include "routing/connectionroute.h"
#include "support/typedrecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Route 1; jumper 3 (both ends on XS1); a connection without an id; id 7 written "07".
const std::vector<QString> formingTable{
    "A1*X1:1#W1*XS1:1#A2*X1:1#W1*XS3:1#ПВ#0#1#####",
    "A1*X1:3#W1*XS1:3#A1*X1:4#W1*XS1:4#ПВ#0#3#####",
    "A1*X1:2#W1*XS1:2#A2*X1:2#W1*XS3:2#ПВ#0######",
    "A1*X1:5#W1*XS1:5#A2*X1:5#W1*XS3:5#ПВ#0#07#####",
};
const std::vector<ConnectionRecord> formingRecords = Typed(formingTable);
// Rows 1-4 list the records in order; row 5 names a record the table does not hold.
const CordGridRows formingRows{{1, 3, 0, 7, 9}, {0, 1, 2, 3, 9}};

} // namespace

TEST(FormingRules, TheRecordAndFieldsOfAGridRow)
{
    const struct {
        int row;
        int record; // -1: none
        bool jumper;
    } cases[] = {
        {0, -1, false}, // the header
        {1, 0, false},   {2, 1, true}, {3, 2, false}, {4, 3, false},
        {5, -1, false}, // its record is not in the table
        {6, -1, false}, // not listed
        {-1, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const QString expected = c.record < 0 ? QString() : formingTable[std::size_t(c.record)];
        const ConnectionRecord* record = RowRecord(formingRows, formingRecords, c.row);
        EXPECT_EQ(record ? Stored(*record) : QString(), expected);
        EXPECT_EQ(IsJumperRow(formingRows, formingRecords, c.row), c.jumper);
        const std::optional<RowConnection> connection = RowConnectionOf(formingRows, formingRecords, c.row);
        ASSERT_EQ(connection.has_value(), c.record >= 0);
        if (connection) {
            EXPECT_EQ(connection->adress, GetConnectionAdress(Typed(expected)));
            EXPECT_EQ(connection->params, GetConnectionParams(Typed(expected)));
        }
    }
    // A record index below the table is no record either.
    EXPECT_EQ(RowRecord({{1}, {-1}}, formingRecords, 1), nullptr);
}

// After the table changed, a chosen row is the row of the same connection: found by its id, or by
// its whole record when it has none.
TEST(FormingRules, TheRowOfAConnectionAfterTheTableChanged)
{
    const struct {
        const char* what;
        QString record;
        int row;
    } cases[] = {
        {"the same record", formingTable[0], 1},
        {"another record of the same id", "A9*X9:9#W1*XS9:9#A8*X8:8#W1*XS8:8#ПВ#0#1#####", 1},
        {"an id written otherwise is another id", "A1*X1:5#W1*XS1:5#A2*X1:5#W1*XS3:5#ПВ#0#7#####", 0},
        {"an id written alike", "X#W1*Y#Z#W1*Q#ПВ#0#07#####", 4},
        {"a record without an id, unchanged", formingTable[2], 3},
        {"a record without an id, changed", "A1*X1:2#W1*XS1:2#A2*X1:2#W1*XS3:2#ПВ-3#0######", 0},
        {"an id nobody has", "A1#W1#A2#W1#ПВ#0#42#####", 0},
        {"an empty record", "", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RowOfConnection(formingRows, formingRecords, ParseConnectionRecord(c.record)), c.row) << c.what;
    // The first of two rows of one connection; a listed id that does not match its record finds nothing.
    EXPECT_EQ(RowOfConnection({{1, 1}, {0, 0}}, formingRecords, ParseConnectionRecord(formingTable[0])), 1);
    EXPECT_EQ(RowOfConnection({{2}, {0}}, formingRecords, ParseConnectionRecord(formingTable[0])), 0);
}

// Only a contour whose id row names the connection is its route: never one of a connection without an id.
TEST(FormingRules, TheRouteOfAConnection)
{
    const struct {
        QString route, connection;
        bool carries;
    } cases[] = {{"1", "1", true}, {"1", "2", false}, {"", "", false}, {"", "1", false}, {"1", "", false}, {"01", "1", false}};
    for (const auto& c : cases)
        EXPECT_EQ(CarriesConnection(c.route, c.connection), c.carries) << c.route.toStdString() << " " << c.connection.toStdString();
}

// A route clears the mark of the rows whose record and listing carry its id as a decimal number.
TEST(FormingRules, TheRowsARouteClears)
{
    const struct {
        const char* what;
        QString id;
        std::vector<int> rows;
    } cases[] = {
        {"its connection's row", "1", {1}},
        {"a jumper's row as well", "3", {2}},
        {"a number written otherwise", "7", {4}},
        {"leading zeros alike", "007", {4}},
        {"no row without an id, though listed as 0", "0", {}},
        {"an empty id", "", {}},
        {"no number", "x1", {}},
        {"a row whose record is gone", "9", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RowsOfRouteId(formingRows, formingRecords, c.id), c.rows) << c.what;
    // Both rows of one connection.
    EXPECT_EQ(RowsOfRouteId({{1, 1}, {0, 0}}, formingRecords, "1"), (std::vector<int>{1, 2}));
}

// A build of all lays a route again along the chain it ran on only for a row that had one: no mark
// before the build, and no jumper.
TEST(FormingRules, TheChainsABuildOfAllKeeps)
{
    const std::vector<std::wstring> marks{L" ", L"", L"", L"#", L"", L"x"};
    const std::vector<bool> routed = RowsRoutedBefore(formingRows, formingRecords, marks);
    EXPECT_EQ(routed, (std::vector<bool>{false, true, false, false, true, false}));
    const struct {
        int row;
        std::optional<int> id;
    } cases[] = {{0, {}}, {1, 1}, {2, {}}, {3, {}}, {4, 7}, {5, {}}, {6, {}}};
    for (const auto& c : cases)
        EXPECT_EQ(KeptChainId(formingRows, routed, c.row), c.id) << c.row;
    // A grid longer than the listing keeps no chain for the rows past it.
    EXPECT_EQ(KeptChainId({{5}, {0}}, {false, true, true}, 2), std::nullopt);
    EXPECT_TRUE(RowsRoutedBefore(formingRows, formingRecords, {}).empty());
}

TEST(FormingRules, AKeptChainMustStillReachBothEnds)
{
    const std::vector<CurveEnds> chain{{{{0, 0, 0}, {10, 0, 0}}}, {{{10, 0, 0}, {10, 20, 0}}}};
    const struct {
        const char* what;
        std::vector<CurveEnds> chain;
        FormingPoint from, to;
        bool reaches;
    } cases[] = {
        {"first start and last end", chain, {0, 0, 0}, {10, 20, 0}, true},
        {"either end of a curve", chain, {10, 20, 0}, {0, 0, 0}, true},
        {"within the tolerance on every axis", chain, {0.09, -0.09, 0.09}, {10, 20, 0}, true},
        {"exactly the tolerance off", chain, {0.1, 0, 0}, {10, 20, 0}, false},
        {"one end moved away", chain, {0, 0, 0}, {10, 30, 0}, false},
        {"an empty chain", {}, {0, 0, 0}, {0, 0, 0}, false},
        {"a coordinate that is no number", chain, {std::nan(""), 0, 0}, {10, 20, 0}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChainReachesEnds(c.chain, c.from, c.to), c.reaches) << c.what;
}

// Picked curves make one chain, or the host's failure to build them is theirs, not a refusal.
TEST(FormingRules, CurvesThatMakeOneChain)
{
    const CurveEnds a{{{0, 0, 0}, {10, 0, 0}}}, b{{{10.5, 0, 0}, {10, 20, 0}}}, c{{{10, 20, 0}, {0, 0, 0}}};
    const struct {
        const char* what;
        std::vector<CurveEnds> curves;
        bool chain;
    } cases[] = {
        {"one curve", {a}, true},
        {"two joined within the tolerance, in any order", {b, a}, true},
        {"closed", {a, b, c}, true},
        {"a gap", {a, {{{20, 0, 0}, {30, 0, 0}}}}, false},
        {"a branch", {a, b, {{{10, 0, 0}, {10, -20, 0}}}}, false},
        {"two chains", {a, b, {{{50, 0, 0}, {60, 0, 0}}}, {{{60, 0, 0}, {70, 0, 0}}}}, false},
        {"none", {}, false},
        {"a coordinate that is no number", {a, {{{std::nan(""), 0, 0}, {10, 20, 0}}}}, false},
    };
    for (const auto& k : cases)
        EXPECT_EQ(FormsOneChain(k.curves, 1.0), k.chain) << k.what;
}

// The rows are built in the last listed part of the chosen name; an empty name or a missing part is
// no harness.
TEST(FormingRules, TheChosenHarnessPart)
{
    using Entries = std::vector<std::pair<int, QString>>;
    const struct {
        const char* what;
        Entries entries;
        QString cord;
        int chosen;
    } cases[] = {
        {"the only one", {{1, "W1"}}, "W1", 0},
        {"the last of its name", {{1, "W1"}, {2, "W2"}, {3, "W1"}}, "W1", 2},
        {"another name", {{1, "W1"}}, "W2", -1},
        {"names differ in case", {{1, "W1"}}, "w1", -1},
        {"the empty name of an assembly without harnesses", {{1, ""}}, "", -1},
        {"an entry without its part", {{1, "W1"}, {0, "W1"}}, "W1", 0},
        {"no entry", {}, "W1", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChosenHarnessEntry(c.entries, c.cord), c.chosen) << c.what;
        for (std::size_t i = 0; i < c.entries.size(); ++i)
            EXPECT_EQ(IsHarnessEntry(c.entries[i], c.cord), c.entries[i].first != 0 && c.entries[i].second == c.cord &&
                                                                 !c.cord.isEmpty())
                << c.what << " " << i;
    }
}

TEST(FormingRules, TheFormingSettings)
{
    const auto settings = [](const QString& colour, const QString& kd, const QString& kr) {
        QStringList config(settingsEntryCount);
        config[cfgColor] = colour;
        config[cfgKd] = kd;
        config[cfgKr] = kr;
        return config;
    };
    const struct {
        const char* what;
        QStringList config;
        float kd;
        long color;
        double kr;
    } cases[] = {
        {"the sample's", settings("255", "1.3", "2"), 1.3f, 255, 2.0},
        {"a colour that is no number", settings("red", "1", "2"), 1.0f, 0, 2.0},
        {"a hexadecimal colour is no decimal one", settings("0xFF", "1", "2"), 1.0f, 0, 2.0},
        {"factors that are no numbers", settings("1", "x", ""), 0.0f, 1, 0.0},
        {"a short list", QStringList{"", "65280"}, 0.0f, 65280, 0.0},
        {"no settings", {}, 0.0f, 0, 0.0},
    };
    for (const auto& c : cases) {
        const FormingParams params = ReadFormingParams(c.config);
        EXPECT_EQ(params.kd, c.kd) << c.what;
        EXPECT_EQ(params.color, c.color) << c.what;
        EXPECT_EQ(params.kr, c.kr) << c.what;
    }
}

// A route's bend widens to kr times the widest bundle it runs in, never narrows, and takes no
// number that is not finite.
TEST(FormingRules, TheWidenedBendOfARoute)
{
    std::map<QString, double> widest;
    TakeWidestBundle(&widest, "1", 4.0);
    TakeWidestBundle(&widest, "2", 3.0);
    TakeWidestBundle(&widest, "1", 6.0);
    TakeWidestBundle(&widest, "1", 5.0);
    EXPECT_EQ(widest, (std::map<QString, double>{{"1", 6.0}, {"2", 3.0}}));

    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* what;
        double diameter, kr, earlier;
        std::optional<double> radius;
    } cases[] = {
        {"wider", 6.0, 2.0, 3.0, 12.0},
        {"as wide", 6.0, 2.0, 12.0, std::nullopt},
        {"narrower", 1.0, 2.0, 3.0, std::nullopt},
        {"an infinite factor", 6.0, inf, 3.0, std::nullopt},
        {"a factor that is no number", 6.0, std::nan(""), 3.0, std::nullopt},
        {"a product that overflows", 1e308, 10.0, 3.0, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WidenedBendRadius(c.diameter, c.kr, c.earlier), c.radius) << c.what;
}

TEST(FormingRules, TheReportOfRowsWithoutARoute)
{
    EXPECT_EQ(UnroutedRowsMessage({}), QString());
    EXPECT_EQ(UnroutedRowsMessage({"XS1:1 - XS3:1", " - XS3:2"}),
              "Не созданы трассы\nXS1:1 - XS3:1\n - XS3:2\nПроверьте разрывы или наложения траекторий в точках сопряжений");
}

// A contact segment is named by the harness address of its end, or its block's when there is none.
TEST(FormingRules, TheAddressOfAContactSegment)
{
    std::vector<QString> adress(adressCount);
    adress[adrBeginField] = "A1*X1:2";
    adress[adrEndField] = "A2*X2:2";
    adress[adrCordBeginField] = "XS1:2";
    EXPECT_EQ(ContactAddress(adress, true), "XS1:2");
    EXPECT_EQ(ContactAddress(adress, false), "A2*X2:2");
    EXPECT_EQ(ContactAddress({}, true), QString());
    EXPECT_EQ(ContactAddress({"a"}, false), QString());
}

// A contact segment joins the nearest end, within the limit, of a route curve that no listed pin
// takes at either end; ties go to the first curve and its start.
TEST(FormingRules, TheRouteEndAContactSegmentJoins)
{
    const FormingPoint pin{0, 0, 0};
    const std::vector<CurveEnds> curves{{{{5, 0, 0}, {50, 0, 0}}}, {{{0, 3, 0}, {0, 40, 0}}}, {{{0, 0, 3}, {0, 0, 90}}}};
    const struct {
        const char* what;
        std::vector<CurveEnds> curves;
        std::vector<FormingPoint> listed;
        double farthest;
        std::optional<std::size_t> curve;
        int end;
    } cases[] = {
        {"the nearest end", curves, {}, 1e6, 1, 0},
        {"a curve at a listed pin is passed over", curves, {{0, 40.05, 0}}, 1e6, 2, 0},
        {"a listed pin just off its end takes nothing", curves, {{0, 40.1, 0}}, 1e6, 1, 0},
        {"the end, not the start", {{{{50, 0, 0}, {4, 0, 0}}}}, {}, 1e6, 0, 1},
        {"a tie goes to the first curve", {{{{3, 0, 0}, {9, 0, 0}}}, {{{0, 3, 0}, {9, 9, 0}}}}, {}, 1e6, 0, 0},
        {"a tie in one curve goes to its start", {{{{3, 0, 0}, {0, 3, 0}}}}, {}, 1e6, 0, 0},
        {"nothing as near as the limit", curves, {}, 3.0, std::nullopt, 0},
        {"no curve", {}, {}, 1e6, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        const std::optional<RouteEnd> end = NearestFreeRouteEnd(pin, c.curves, c.listed, c.farthest);
        ASSERT_EQ(end.has_value(), c.curve.has_value()) << c.what;
        if (end) {
            EXPECT_EQ(end->curve, *c.curve) << c.what;
            EXPECT_EQ(end->end, c.end) << c.what;
        }
    }
}

// A cable the panel's counts do not hold is sized as carried by its connection alone.
TEST(FormingRules, ACableMissingFromTheCountsIsSizedAlone)
{
    dataConfig = QStringList(settingsEntryCount);
    dataConfig[cfgKd] = "1";
    dataConfig[cfgKr] = "2";
    std::vector<QString> params(recordParamCount);
    params[prmCables] = "ПВ$1$$$$4.5$$$$7$$$$";
    for (const QMap<int, int>& counts : {QMap<int, int>{}, QMap<int, int>{{7, 1}}}) {
        float d = 0, r = 0;
        EXPECT_TRUE(ConnectionRouteSize(params, counts, &d, &r));
        EXPECT_FLOAT_EQ(d, 4.5f);
        EXPECT_FLOAT_EQ(r, 9.0f);
    }
    dataConfig = {};
}
