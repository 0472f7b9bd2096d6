// Harness-material tables on parts, and the material record.
#include "frame/MaterialRecord.h"
#include "frame/MaterialTables.h"
#include "frame/globals.h"
#include "support/libraryfixture.h"

using namespace qxapi;
using qxhost::PartBuilder;

namespace {

using Rows = std::vector<std::vector<std::wstring>>;

class MaterialTablesTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        top = std::make_unique<PartBuilder>(scene().assembly("cabinet.qxa"));
        harness = std::make_unique<PartBuilder>(top->harnessPart(L"Жгут", L"W1"));
    }
    void TearDown() override
    {
        harness.reset();
        top.reset();
        LibraryTest::TearDown();
    }
    const qxhost::Tables& tables(const PartBuilder& p) { return top->document().definition()->occurrenceTables[qxhost::pathKey(p.path())]; }
    Rows rows(const PartBuilder& p, int table)
    {
        Rows out;
        for (const auto& r : tables(p).at(static_cast<std::size_t>(table))->rows())
            out.push_back(r);
        return out;
    }

    std::unique_ptr<PartBuilder> top;
    std::unique_ptr<PartBuilder> harness;
};

const QString cable = "ПВ-3$1$ГОСТ 6323$1.5$2$м$0.021$ПВ-3 0,75$Провод$Материалы$$MAT-7$0$mx$px";

} // namespace

TEST_F(MaterialTablesTest, WritingReadingAndWritingAgainGivesTheSameRecords)
{
    const QString empty(14, u'$');
    EXPECT_TRUE(SaveParamsMaterialsPart(harness->part(), {cable, cable + "$", empty}));

    ASSERT_EQ(tables(*harness).size(), 4u);
    const Rows first = rows(*harness, 1);
    ASSERT_EQ(first.size(), 15u);
    const Rows expectedHead{{L"mark", L"ПВ-3", L"mark"}, {L"id", L"1", L"id material"}, {L"doc", L"ГОСТ 6323", L"document"}};
    EXPECT_EQ(Rows(first.begin(), first.begin() + 3), expectedHead);
    EXPECT_EQ(first[6], (std::vector<std::wstring>{L"massa_u", L"0.021", L"linear mass"}));
    EXPECT_EQ(first[12], (std::vector<std::wstring>{L"adapter", L"0", L"is lug"}));
    EXPECT_EQ(first[14], (std::vector<std::wstring>{L"parentId", L"px", L"ParentId"}));
    EXPECT_EQ(rows(*harness, 2), first);
    for (const auto& row : rows(*harness, 3))
        EXPECT_EQ(row[1], L"");

    const std::vector<QString> read = GetParamsMaterialsPart(harness->part());
    EXPECT_EQ(read, (std::vector<QString>{cable + "$", cable + "$", QString(15, u'$')}));

    PartBuilder other = top->harnessPart(L"Жгут 2", L"W2");
    const Rows otherOwn = rows(other, 0);
    EXPECT_TRUE(SaveParamsMaterialsPart(other.part(), read));
    EXPECT_EQ(GetParamsMaterialsPart(other.part()), read);
    EXPECT_EQ(rows(other, 1), first);
}

TEST_F(MaterialTablesTest, TablesOfOtherWritersAreReadByKey)
{
    harness->rows({{L"componentKind", L"wire", L""},
                   {L"name", L"Провод", L"Наименование"},
                   {L"mark", L"ПВ-3", L"Марка"},
                   {L"Mark", L"wrong case", L""},
                   {L"count", L"2", L""},
                   {L"id", L"4", L""}},
                  1);

    EXPECT_EQ(GetParamsMaterialsPart(harness->part()), std::vector<QString>{"ПВ-3$4$$$2$$$$Провод$$$$$$$"});
    EXPECT_TRUE(GetParamsMaterialsPart(IPartPtr()).empty());
    EXPECT_TRUE(GetParamsMaterialsPart(top->part()).empty());
}

TEST_F(MaterialTablesTest, AShortRecordIsPaddedAndExtraFieldsAreDropped)
{
    EXPECT_TRUE(SaveParamsMaterialsPart(harness->part(), {"M1$$doc", cable + "$extra$more"}));

    EXPECT_EQ(GetParamsMaterialsPart(harness->part()), (std::vector<QString>{"M1$$doc" + QString(13, u'$'), cable + "$"}));
    EXPECT_EQ(rows(*harness, 1).size(), 15u);
}

TEST_F(MaterialTablesTest, ARefusedTableSkipsItsRecordAndNothingLandsInAnotherTable)
{
    const Rows own = rows(*harness, 0);
    world().writes().refuseEvery(qxhost::Write::CreateAttribute);
    EXPECT_FALSE(SaveParamsMaterialsPart(harness->part(), {cable}));
    EXPECT_EQ(tables(*harness).size(), 1u);
    EXPECT_EQ(rows(*harness, 0), own);

    // The second of three tables refused on another harness: records 1 and 3 stand in tables 1 and 2.
    world().writes().disarm();
    world().writes().refuseNth(2, qxhost::Write::CreateAttribute);
    PartBuilder other = top->harnessPart(L"Жгут 2", L"W2");
    const Rows otherOwn = rows(other, 0);
    EXPECT_FALSE(SaveParamsMaterialsPart(other.part(), {"A", "B", "C"}));
    const std::vector<QString> read = GetParamsMaterialsPart(other.part());
    ASSERT_EQ(read.size(), 2u);
    EXPECT_TRUE(read[0].startsWith("A$"));
    EXPECT_TRUE(read[1].startsWith("C$"));
    EXPECT_EQ(rows(other, 0), otherOwn);
}

TEST_F(MaterialTablesTest, ARefusedRowEndsTheWriteAndItsTableGoes)
{
    const Rows own = rows(*harness, 0);
    world().writes().refuseNth(7, qxhost::Write::AddRow);
    EXPECT_FALSE(SaveParamsMaterialsPart(harness->part(), {cable}));
    EXPECT_EQ(tables(*harness).size(), 1u);
    EXPECT_EQ(rows(*harness, 0), own);

    // Row 7 of the second record: the first stands whole, the third is not written.
    PartBuilder other = top->harnessPart(L"Жгут 2", L"W2");
    world().writes().refuseNth(15 + 7, qxhost::Write::AddRow);
    EXPECT_FALSE(SaveParamsMaterialsPart(other.part(), {"A", "B", "C"}));
    const std::vector<QString> read = GetParamsMaterialsPart(other.part());
    ASSERT_EQ(read.size(), 1u);
    EXPECT_TRUE(read[0].startsWith("A$"));
    EXPECT_EQ(rows(other, 1).size(), 15u);

    world().writes().disarm();
    EXPECT_TRUE(SaveParamsMaterialsPart(other.part(), {"D"}));
    EXPECT_EQ(GetParamsMaterialsPart(other.part()).size(), 2u);
}

TEST_F(MaterialTablesTest, NoRecordsAddNoTableAndAPartWithoutTablesGetsItsOwnFirst)
{
    EXPECT_TRUE(SaveParamsMaterialsPart(harness->part(), {}));
    EXPECT_EQ(tables(*harness).size(), 1u);

    PartBuilder bare = top->child(L"Разъём");
    EXPECT_TRUE(SaveParamsMaterialsPart(bare.part(), {cable}));
    ASSERT_EQ(tables(bare).size(), 2u);
    EXPECT_TRUE(rows(bare, 0).empty());
    EXPECT_EQ(GetParamsMaterialsPart(bare.part()), std::vector<QString>{cable + "$"});
}

TEST(MaterialTablesRecord, SplitsIntoExactlyFifteenFields)
{
    const struct {
        QString record;
        int filled;
    } cases[] = {{"", 0}, {"a", 1}, {"a$b", 2}, {cable, 14}, {cable + "$", 14}, {cable + "$x$y", 14}, {"$$$", 0}};
    for (const auto& c : cases) {
        const QStringList fields = SplitMaterialRecord(c.record);
        ASSERT_EQ(fields.size(), materialFieldCount) << c.record.toStdString();
        int filled = 0;
        for (const QString& f : fields)
            filled += f.isEmpty() ? 0 : 1;
        EXPECT_EQ(filled, c.filled) << c.record.toStdString();
    }
    EXPECT_EQ(SplitMaterialRecord("a$$c").at(2), "c");
}
