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
// The same material by its fields.
const MaterialRecord cableMaterial{.mark = "ПВ-3", .id = "1", .document = "ГОСТ 6323", .value = "1.5", .count = "2",
                                   .unit = "м", .unitMass = "0.021", .number = "ПВ-3 0,75", .name = "Провод",
                                   .section = "Материалы", .catalogueId = "MAT-7", .adapter = "0", .maksId = "mx",
                                   .parentId = "px"};

// The material with fields past the fifteen, as a longer record reads.
MaterialRecord withBeyond(MaterialRecord material, const QStringList& beyond)
{
    material.beyond = beyond;
    material.fieldCount = materialFieldCount + int(beyond.size());
    return material;
}

QStringList marks(const std::vector<MaterialRecord>& materials)
{
    QStringList out;
    for (const MaterialRecord& material : materials)
        out << material.mark;
    return out;
}

} // namespace

TEST_F(MaterialTablesTest, WritingReadingAndWritingAgainGivesTheSameRecords)
{
    EXPECT_TRUE(SaveParamsMaterialsPart(harness->part(), {cableMaterial, withBeyond(cableMaterial, {""}), MaterialRecord()}));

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

    const std::vector<MaterialRecord> read = GetParamsMaterialsPart(harness->part());
    EXPECT_EQ(read, (std::vector<MaterialRecord>{cableMaterial, cableMaterial, MaterialRecord()}));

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

    EXPECT_EQ(GetParamsMaterialsPart(harness->part()),
              (std::vector<MaterialRecord>{{.mark = "ПВ-3", .id = "4", .count = "2", .name = "Провод"}}));
    EXPECT_TRUE(GetParamsMaterialsPart(IPartPtr()).empty());
    EXPECT_TRUE(GetParamsMaterialsPart(top->part()).empty());
}

// A row holds any text, a '$' too (another writer's, or one typed before it was barred): it stays in
// its field, and the fields after it keep theirs, read and written again.
TEST_F(MaterialTablesTest, ASeparatorInARowStaysInItsField)
{
    harness->rows({{L"mark", L"ПВ$3", L""}, {L"value", L"$", L""}, {L"count", L"2", L""}, {L"unit", L"м", L""}}, 1);

    const std::vector<MaterialRecord> read = GetParamsMaterialsPart(harness->part());
    EXPECT_EQ(read, (std::vector<MaterialRecord>{{.mark = "ПВ$3", .value = "$", .count = "2", .unit = "м"}}));
    PartBuilder other = top->harnessPart(L"Жгут 2", L"W2");
    EXPECT_TRUE(SaveParamsMaterialsPart(other.part(), read));
    EXPECT_EQ(GetParamsMaterialsPart(other.part()), read);
    EXPECT_EQ(rows(other, 1)[3], (std::vector<std::wstring>{L"value", L"$", L"value"}));
}

TEST_F(MaterialTablesTest, AShortRecordIsPaddedAndExtraFieldsAreDropped)
{
    EXPECT_TRUE(SaveParamsMaterialsPart(harness->part(), {{.mark = "M1", .document = "doc", .fieldCount = 3},
                                                          withBeyond(cableMaterial, {"extra", "more"})}));

    EXPECT_EQ(GetParamsMaterialsPart(harness->part()),
              (std::vector<MaterialRecord>{{.mark = "M1", .document = "doc"}, cableMaterial}));
    EXPECT_EQ(rows(*harness, 1).size(), 15u);
}

TEST_F(MaterialTablesTest, ARefusedTableSkipsItsRecordAndNothingLandsInAnotherTable)
{
    const Rows own = rows(*harness, 0);
    world().writes().refuseEvery(qxhost::Write::CreateAttribute);
    EXPECT_FALSE(SaveParamsMaterialsPart(harness->part(), {cableMaterial}));
    EXPECT_EQ(tables(*harness).size(), 1u);
    EXPECT_EQ(rows(*harness, 0), own);

    // The second of three tables refused on another harness: records 1 and 3 stand in tables 1 and 2.
    world().writes().disarm();
    world().writes().refuseNth(2, qxhost::Write::CreateAttribute);
    PartBuilder other = top->harnessPart(L"Жгут 2", L"W2");
    const Rows otherOwn = rows(other, 0);
    EXPECT_FALSE(SaveParamsMaterialsPart(other.part(), {{.mark = "A"}, {.mark = "B"}, {.mark = "C"}}));
    EXPECT_EQ(marks(GetParamsMaterialsPart(other.part())), (QStringList{"A", "C"}));
    EXPECT_EQ(rows(other, 0), otherOwn);
}

TEST_F(MaterialTablesTest, ARefusedRowEndsTheWriteAndItsTableGoes)
{
    const Rows own = rows(*harness, 0);
    world().writes().refuseNth(7, qxhost::Write::AddRow);
    EXPECT_FALSE(SaveParamsMaterialsPart(harness->part(), {cableMaterial}));
    EXPECT_EQ(tables(*harness).size(), 1u);
    EXPECT_EQ(rows(*harness, 0), own);

    // Row 7 of the second record: the first stands whole, the third is not written.
    PartBuilder other = top->harnessPart(L"Жгут 2", L"W2");
    world().writes().refuseNth(15 + 7, qxhost::Write::AddRow);
    EXPECT_FALSE(SaveParamsMaterialsPart(other.part(), {{.mark = "A"}, {.mark = "B"}, {.mark = "C"}}));
    EXPECT_EQ(marks(GetParamsMaterialsPart(other.part())), QStringList{"A"});
    EXPECT_EQ(rows(other, 1).size(), 15u);

    world().writes().disarm();
    EXPECT_TRUE(SaveParamsMaterialsPart(other.part(), {{.mark = "D"}}));
    EXPECT_EQ(GetParamsMaterialsPart(other.part()).size(), 2u);
}

TEST_F(MaterialTablesTest, NoRecordsAddNoTableAndAPartWithoutTablesGetsItsOwnFirst)
{
    EXPECT_TRUE(SaveParamsMaterialsPart(harness->part(), {}));
    EXPECT_EQ(tables(*harness).size(), 1u);

    PartBuilder bare = top->child(L"Разъём");
    EXPECT_TRUE(SaveParamsMaterialsPart(bare.part(), {cableMaterial}));
    ASSERT_EQ(tables(bare).size(), 2u);
    EXPECT_TRUE(rows(bare, 0).empty());
    EXPECT_EQ(GetParamsMaterialsPart(bare.part()), std::vector<MaterialRecord>{cableMaterial});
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
            {"each field followed by '$'", cable + "$", 16},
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
