// Harness-material tables on parts, and the material record.
#include "frame/MaterialRecord.h"
#include "frame/MaterialTables.h"
#include "frame/globals.h"
#include "support/libraryfixture.h"
#include "support/storedformats.h"
#include "support/cabinetw1.h"

using namespace qxapi;
using qxhost::PartBuilder;

namespace {

using Rows = std::vector<std::vector<std::wstring>>;

class MaterialTablesTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        BuildCabinetWithHarnessW1(scene(), top, harness);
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
        const MaterialRecord fields = ParseMaterialRecord(c.record);
        int filled = 0;
        for (const MaterialField& field : materialFields)
            filled += (fields.*field.member).isEmpty() ? 0 : 1;
        EXPECT_EQ(filled, c.filled) << c.record.toStdString();
    }
    EXPECT_EQ(ParseMaterialRecord(u"a$$c").document, "c");
}

TEST(StoredFormats, MaterialRecordsWriteBackAsStored)
{
    ExpectWrittenBackAsStored(
        {
            {"as the tables are read, each field followed by '$'", cable + "$", 16},
            {"as the composition writes it", cable, 15},
            {"empty", "", 1},
            {"a mark alone", "ПВ", 1},
            {"short of the lug flag", "ПВ-3$1$ГОСТ$1.5$2$м$0.021$$Провод$Материалы", 10},
            {"extra fields", cable + "$extra$$more", 18},
            {"separators only", QString(14, u'$'), 15},
            {"garbled with other separators", "A#B&C$1;2$\t$", 4},
            {"blanks kept", " ПВ $ 1 $$ 1.5 ", 4},
        },
        [](const QString& text) { return ParseMaterialRecord(text); }, FormatMaterialRecord);

    MaterialRecord material = ParseMaterialRecord(cable + "$x");
    const QStringList named{material.mark,    material.id,   material.document, material.value,       material.count,
                            material.unit,    material.unitMass, material.number, material.name,      material.section,
                            material.body,    material.catalogueId, material.adapter, material.maksId, material.parentId};
    EXPECT_EQ(named, cable.split('$'));
    EXPECT_EQ(material.beyond, QStringList{"x"});
    // The table's rows are the named fields under their keys, in field order.
    for (std::size_t i = 0; i < materialFields.size(); ++i)
        EXPECT_EQ(material.*materialFields[i].member, named[qsizetype(i)]) << materialFields[i].key;
    EXPECT_STREQ(MaterialFieldOf(&MaterialRecord::body).key, "body");
    // An edit of one field keeps every other as it was.
    material.value = "2.5";
    EXPECT_EQ(FormatMaterialRecord(material), "ПВ-3$1$ГОСТ 6323$2.5$2$м$0.021$ПВ-3 0,75$Провод$Материалы$$MAT-7$0$mx$px$x");
    // A field set past the stored ones is written with the empty ones before it; a record made
    // from nothing has its fifteen fields.
    MaterialRecord shortOne = ParseMaterialRecord(u"ПВ");
    shortOne.count = "3";
    EXPECT_EQ(FormatMaterialRecord(shortOne), "ПВ$$$$3");
    EXPECT_EQ(FormatMaterialRecord({.mark = "ПВ"}), "ПВ" + QString(14, u'$'));
}
