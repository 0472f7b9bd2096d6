#include "connections/pathparams.h"
#include "connections/records.h"
#include "support/casename.h"
#include "support/qtprinters.h"
#include "support/typedrecord.h"
#include "frame/funcAppConfig.h"

#include "support/libraryfixture.h"

using namespace qxhost;

namespace {

using RowTexts = std::vector<std::vector<std::wstring>>;

class PathParams : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        dataConfig = QStringList(settingsEntryCount);
        dataConfig[cfgDopmData] = "0.3";
        dataConfig[cfgPData] = "5";
        harness = std::make_unique<PartBuilder>(scene().assembly("a.qxa").child(L"W1"));
    }
    void TearDown() override
    {
        harness.reset();
        LibraryTest::TearDown();
    }

    Ref<ModelObj> newContour() { return harness->object(qxapi::qx3d_Contour3D, L""); }
    static qxapi::IContour3DPtr contour(const Ref<ModelObj>& o)
    {
        return qxapi::IContour3DPtr(qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(o.get())));
    }
    static RowTexts rows(ModelObj& o, std::size_t table)
    {
        ObjectData* d = o.data("test");
        return d && table < d->tables.size() ? d->tables[table]->rows() : RowTexts();
    }
    static std::size_t tableCount(ModelObj& o) { return o.data("test")->tables.size(); }
    static std::vector<std::wstring> keys(ModelObj& o, std::size_t table)
    {
        std::vector<std::wstring> out;
        for (const auto& r : rows(o, table))
            out.push_back(r[0]);
        return out;
    }

    static QString record(const QString& cables, const QString& exchange = {})
    {
        return "D1:3#W1*X2:1#D2*X5:7#W1*X3:2#m#255#17#" + cables + "#" + exchange + "#1#ch#$&$";
    }
    // Writes the set of a record whose cable list and exchange ids are given; whole tells whether
    // the host is to take every table and row.
    Ref<ModelObj> write(const QString& cables, const QString& exchange = {}, double diametr = 3.0, bool whole = true)
    {
        const QString rec = record(cables, exchange);
        Ref<ModelObj> o = newContour();
        EXPECT_EQ(static_cast<bool>(AddConnectionParams(contour(o), GetConnectionParams(Typed(rec)), GetConnectionAdress(Typed(rec)), diametr)),
                  whole);
        return o;
    }

    std::unique_ptr<PartBuilder> harness;
};

QString fullCable(const QString& mark, const QString& id)
{
    QString out;
    CreateCableList({mark, "1", "ГОСТ", "2", "", "1.5", "0.01", "0.3", "5", id, "mat", "1", "2", "0.8"}, &out);
    return out;
}

} // namespace

TEST_F(PathParams, TableZeroHoldsTheConnectionRowsInOrder)
{
    Ref<ModelObj> o = write(QString(), QString(), 5.656854);
    ASSERT_EQ(tableCount(*o), 1u);
    const RowTexts expected{
        {L"trassa_id", L"17", L"id connection"},
        {L"color", L"255", L"color connection"},
        {L"refdes_1_1", L"D1", L"block from"},
        {L"refdes_1_2", L"", L"part from"},
        {L"refdes_1_3", L"X2", L"cord part from"},
        {L"refdes_2_1", L"D2", L"block to"},
        {L"refdes_2_2", L"X5", L"part to"},
        {L"refdes_2_3", L"X3", L"cord part to"},
        {L"cord_name", L"W1", L"cord"},
        {L"chain", L"ch", L"signal"},
        {L"diam", L"5.65685", L"diametr"},
        {L"refBeginBlock", L"D1:3", L"adrees from"},
        {L"refEndBlock", L"D2*X5:7", L"adrees to"},
        {L"refBegin", L"X2:1", L"adrees cord from"},
        {L"refEnd", L"X3:2", L"adrees cord to"},
        {L"dop_conn", L"0.3", L"Припуск на присоединение, м"},
        {L"dop_creep_m", L"", L"Припуск на провисание, м"},
        {L"dop_creep_p", L"5", L"Припуск на провисание, %"},
    };
    EXPECT_EQ(rows(*o, 0), expected);
    EXPECT_EQ(rows(*write(QString(), QString(), 3.0), 0)[10][1], L"3");
}

TEST_F(PathParams, WrittenThenReadGivesNineteenEntriesWithTheCablesInSummaryOrder)
{
    Ref<ModelObj> o = write(fullCable("A", "4") + "&" + fullCable("B", "5"), "mk$pr", 5.656854);
    ASSERT_EQ(tableCount(*o), 3u);
    EXPECT_EQ(keys(*o, 1), (std::vector<std::wstring>{L"cable_name", L"doc", L"n_cable", L"n_thread", L"diam", L"Massa",
                                                     L"ID_Cable", L"ID_Material", L"number_thread", L"MaksId",
                                                     L"ParentId"}));
    EXPECT_EQ(rows(*o, 1)[1][2], L"Документ");

    const std::vector<QString> read = GetConnectionPathParams(contour(o));
    ASSERT_EQ(read.size(), 19u);
    EXPECT_EQ(read[pathId], "17");
    EXPECT_EQ(read[pathDiametr], "5.65685");
    EXPECT_EQ(read[pathCordEndPart], "X3");
    EXPECT_EQ(read[pathSagAllowancePercent], "5");
    // Mark, wires, document, cores, diameter, mass, id, material, MaksId, ParentId, core number.
    EXPECT_EQ(read[pathCables], "A$1$ГОСТ$2$1.5$0.01$4$mat$mk$pr$2&B$1$ГОСТ$2$1.5$0.01$5$mat$mk$pr$2&");
}

struct CableCase {
    const char* name;
    const char* cables;
    const char* exchange;
    std::vector<std::vector<std::wstring>> tables; // keys of each cable table
};

void PrintTo(const CableCase& c, std::ostream* os) { *os << c.name; }

class CableTables : public PathParams, public ::testing::WithParamInterface<CableCase> {};

TEST_P(CableTables, RowsDependOnTheEntryWidthAndTheExchangeIds)
{
    const CableCase& c = GetParam();
    Ref<ModelObj> o = write(QString::fromUtf8(c.cables), QString::fromUtf8(c.exchange));
    ASSERT_EQ(tableCount(*o), c.tables.size() + 1);
    for (std::size_t t = 0; t < c.tables.size(); ++t)
        EXPECT_EQ(keys(*o, t + 1), c.tables[t]) << "table " << t + 1;
}

const std::vector<std::wstring> six{L"cable_name", L"doc", L"n_cable", L"n_thread", L"diam", L"Massa"};
const std::vector<std::wstring> eight{L"cable_name", L"doc", L"n_cable", L"n_thread", L"diam", L"Massa", L"ID_Cable", L"ID_Material"};
const std::vector<std::wstring> nine{L"cable_name", L"doc",      L"n_cable",     L"n_thread",     L"diam",
                                     L"Massa",      L"ID_Cable", L"ID_Material", L"number_thread"};

INSTANTIATE_TEST_SUITE_P(
    Records, CableTables,
    ::testing::Values(CableCase{"EmptyList", "", "", {}},
                      CableCase{"TwoFields", "M$2", "", {six}},
                      CableCase{"SixFields", "M$1$d$1$$2", "", {eight}},
                      CableCase{"FourteenFields", "M$1$$$$2$$$$9$m$0$1$", "", {nine}},
                      CableCase{"TrailingAmpersand", "M$2&", "", {six}},
                      CableCase{"EmptyEntryBetween", "M$2&&N$1&x", "", {six, six}},
                      CableCase{"NoExchangeWithoutDollar", "M$2", "a", {six}},
                      CableCase{"NoExchangeWithTwoDollars", "M$2", "a$b$c", {six}}),
    NameOfCase());

TEST_F(PathParams, ExchangeIdsGoIntoEveryCableTable)
{
    Ref<ModelObj> o = write("M$2&N$3", "mk$pr");
    for (std::size_t t : {1u, 2u}) {
        const auto r = rows(*o, t);
        ASSERT_EQ(r.size(), 8u);
        EXPECT_EQ(r[6], (std::vector<std::wstring>{L"MaksId", L"mk", L"MaksId"}));
        EXPECT_EQ(r[7], (std::vector<std::wstring>{L"ParentId", L"pr", L"ParentId"}));
    }
}

TEST_F(PathParams, RefusedCableTableSkipsOnlyThatCable)
{
    // Table 0 is the first creation on the contour, the second cable's table the third.
    world().writes().refuseNth(3, qxhost::Write::CreateAttribute);
    Ref<ModelObj> o = write(fullCable("A", "1") + "&" + fullCable("B", "2") + "&" + fullCable("C", "3"), {}, 3.0, false);
    ASSERT_EQ(tableCount(*o), 3u);
    EXPECT_EQ(rows(*o, 0)[0][1], L"17");
    EXPECT_EQ(rows(*o, 1)[0][1], L"A");
    EXPECT_EQ(rows(*o, 2)[0][1], L"C");
    EXPECT_EQ(rows(*o, 2).size(), 9u);
}

TEST_F(PathParams, RefusedTableZeroWritesNothingMore)
{
    world().writes().refuseNth(1, qxhost::Write::CreateAttribute);
    Ref<ModelObj> o = write(fullCable("A", "1"), {}, 3.0, false);
    EXPECT_EQ(tableCount(*o), 0u);
    EXPECT_TRUE(GetConnectionPathParams(contour(o)).empty());
}

TEST_F(PathParams, WithoutActiveDocumentNothingIsWritten)
{
    Ref<ModelObj> o = newContour();
    world().app().closeAll();
    quorixApp = nullptr;
    EXPECT_FALSE(AddConnectionParams(contour(o), std::vector<QString>(8), std::vector<QString>(15), 3.0));
    EXPECT_TRUE(GetConnectionPathParams(contour(o)).empty());
    world().expectDiagnostics();
}

TEST_F(PathParams, ReaderOfContoursWithoutOrWithFewTables)
{
    Ref<ModelObj> bare = newContour();
    EXPECT_TRUE(GetConnectionPathParams(contour(bare)).empty());
    EXPECT_TRUE(GetConnectionPathParams({}).empty());

    Ref<ModelObj> only = write(QString());
    const auto read = GetConnectionPathParams(contour(only));
    ASSERT_EQ(read.size(), 19u);
    EXPECT_EQ(read[pathCables], QString());
}

TEST_F(PathParams, ReaderCopiesValuesAsTheyAreAndIgnoresOtherKeys)
{
    Ref<ModelObj> o = newContour();
    PartBuilder::rows(*o, {{L"other", L"x", L""}, {L"trassa_id", L"5", L""}, {L"trassa_id", L"6", L""}}, 0);
    PartBuilder::rows(*o, {{L"cable_name", L"M$1", L""}, {L"ID_Material", L"m&", L""}, {L"x", L"y", L""}}, 1);
    const auto read = GetConnectionPathParams(contour(o));
    ASSERT_EQ(read.size(), 19u);
    // The last row with a key wins.
    EXPECT_EQ(read[pathId], "6");
    EXPECT_EQ(read[pathColor], QString());
    // Missing MaksId, ParentId and core number leave three '$' in a row before the closing '&'.
    EXPECT_EQ(read[pathCables], "M$1$$$$$$$m&$$$&");
}

TEST_F(PathParams, TheSetOfARecordIsWhatItsRouteContourReadsBack)
{
    const struct {
        const char* what;
        QString cables, exchange;
    } cases[] = {
        {"no cable", {}, {}},
        {"two full cables with exchange ids", fullCable("A", "4") + "&" + fullCable("B", "5"), "mk$pr"},
        {"short entries", "A$1$d$2$$1.5&B$1$d$2$$1.5$0.1$0.3$5$7$$1$&&", "one"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString rec = record(c.cables, c.exchange);
        EXPECT_EQ(ConnectionPathParams(GetConnectionParams(Typed(rec)), GetConnectionAdress(Typed(rec)), 2.5),
                  GetConnectionPathParams(contour(write(c.cables, c.exchange, 2.5))));
    }
}

TEST_F(PathParams, TheJumpersOfAHarnessAreItsRecordsWithBothEndsOnOneConnector)
{
    const std::vector<QString> table = {
        "A1*X1:3#W1*XS1:3#A1*X1:4#W1*XS1:4#ПВ#0#5#" + fullCable("ПВ", "9") + "####$&$",
        "A1*X1:1#W1*XS1:1#A2*X1:1#W1*XS2:1#ПВ#0#6#" + fullCable("ПВ", "8") + "####$&$",
        "A1*X1:3#W2*XS4:3#A1*X1:4#W2*XS4:4#ПВ#0#7#" + fullCable("ПВ", "7") + "####$&$",
        "",
    };
    const std::vector<std::vector<QString>> jumpers = JumperPathParams(Typed(table), "W1");
    ASSERT_EQ(jumpers.size(), 1u);
    EXPECT_EQ(jumpers[0], ConnectionPathParams(GetConnectionParams(Typed(table[0])), GetConnectionAdress(Typed(table[0])), 0.0));
    EXPECT_EQ(jumpers[0][pathCordBeginField], "XS1:3");
    EXPECT_EQ(jumpers[0][pathMountAllowance], "0.3");
    EXPECT_EQ(jumpers[0][pathCables], "ПВ$1$ГОСТ$2$1.5$0.01$9$mat$$$2&");
    EXPECT_TRUE(JumperPathParams(Typed(table), "").empty());
}

TEST_F(PathParams, CableCountsOverTheHarnessContours)
{
    auto contour = [&](std::vector<std::wstring> ids) {
        Ref<ModelObj> o = newContour();
        PartBuilder::rows(*o, {{L"trassa_id", L"1", L""}}, 0);
        for (std::size_t i = 0; i < ids.size(); ++i)
            PartBuilder::rows(*o, {{L"ID_Cable", ids[i], L""}}, static_cast<int>(i + 1));
    };
    contour({L"7", L"9"});
    contour({L"7"});
    contour({L"", L"x"});
    harness->object(qxapi::qx3d_Contour3D, L"no tables").get();
    // Entries without a whole id above 0 are wires of their own: no cable counts them.
    const QMap<int, int> expected{{7, 2}, {9, 1}};
    EXPECT_EQ(GetCountCordsForIdCable(harness->part()), expected);
    EXPECT_TRUE(GetCountCordsForIdCable({}).isEmpty());
}
