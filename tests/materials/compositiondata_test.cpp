// The composition of harnesses: rows made from material records and back, the tree of harnesses and
// connectors read from the model, and the material tables written from the cache.
#include "frame/MaterialRecord.h"
#include "frame/MaterialTables.h"
#include "journal/attributes.h"
#include "materials/CompositionData.h"
#include "support/libraryfixture.h"
#include "support/qtprinters.h"

using namespace qxapi;
using qxhost::PartBuilder;

namespace {

MaterialRecord compositionRecord(const QString& value, const QString& count, const QString& adapter = "1")
{
    return {.mark = "ТУТ-10", .id = "7", .document = "ГОСТ 1", .value = value, .count = count, .unit = "м", .unitMass = "0.02",
            .number = "Т-10", .name = "Трубка", .section = "Материалы", .catalogueId = "MAT-1", .adapter = adapter,
            .maksId = "mx", .parentId = "px"};
}

} // namespace

TEST(CompositionData, RowsShowTheHarnessTotalAndKeepConnectorQuantities)
{
    const struct {
        const char* value;
        const char* count;
        bool harness;
        const char* shownValue;
        const char* shownCount;
    } cases[] = {
        {"2.5", "4", true, "10", "1"},
        {"2500000", "1", true, "2500000", "1"},
        {"0.3", "2.0", true, "0.6", "1"},
        {"1234.5678", "1", true, "1234.5678", "1"},
        // A count that is no whole number is left for the bill of materials to name.
        {"0.25", " 1.5 ", true, "0.25", " 1.5 "},
        {"0.25", " 2 ", true, "0.5", "1"},
        {"-0.5", "2", true, "-0.5", "2"},
        {"1e-7", "3", true, "3e-07", "1"},
        // No total can be made: the stored value and count stay as they were.
        {"2.5", "", true, "2.5", ""},
        {"2,5", "2", true, "2,5", "2"},
        {"abc", "3", true, "abc", "3"},
        {"1e308", "10", true, "1e308", "10"},
        {"inf", "1", true, "inf", "1"},
        {"2.5", "4", false, "2.5", "4"},
        {"abc", "", false, "abc", ""},
    };
    for (const auto& c : cases) {
        const QStringList row = transferDataForTable(compositionRecord(c.value, c.count), c.harness);
        ASSERT_EQ(row.size(), compositionRowSize) << c.value;
        EXPECT_EQ(row[2], c.shownValue) << c.value << " x " << c.count;
        EXPECT_EQ(row[3], c.shownCount) << c.value << " x " << c.count;
        EXPECT_EQ(row[compositionAdapterEntry], "0");
    }
    const QStringList row = transferDataForTable(compositionRecord("2.5", "4"), false);
    EXPECT_EQ(row, (QStringList{"ТУТ-10", "ГОСТ 1", "2.5", "4", "м", "0.02", "Т-10", "Трубка", "Материалы", "7", "", "MAT-1",
                                "0", "mx", "px"}));
    // A record short of fields (tables with missing rows) gives empty entries.
    EXPECT_EQ(transferDataForTable({.mark = "ПВ"}, true), (QStringList{"ПВ", "", "", "", "", "", "", "", "", "", "", "", "0", "", ""}));
}

TEST(CompositionData, ARowGoesBackIntoTheRecordOrderWithoutStraySeparators)
{
    const MaterialRecord record = compositionRecord("2.5", "4", "0");
    EXPECT_EQ(transferDataFromTable(transferDataForTable(record, false)), record);
    QStringList row = transferDataForTable(record, false);
    row[4] = "м$2";
    EXPECT_EQ(FormatMaterialRecord(transferDataFromTable(row)).split('$').size(), 15);
    // A typed '$' stays, as its look-alike.
    EXPECT_EQ(transferDataFromTable(row).unit, "м＄2");
    EXPECT_EQ(transferDataFromTable({"M"}), MaterialRecord{.mark = "M"});
}

TEST(CompositionData, TheLargestMaterialNumberCountsTheHarnessAndItsConnectorsOnly)
{
    auto withId = [](const QString& id) {
        QStringList row(compositionRowSize);
        row[compositionIdEntry] = id;
        return row;
    };
    CompositionMap map;
    EXPECT_EQ(GetMaxIDMaterial(map, "W1"), 0u);
    map[{"W1", ""}] = {withId("3"), withId("")};
    map[{"W1", "XS1"}] = {withId("x"), withId("12"), withId("-1")};
    map[{"W10", ""}] = {withId("40")};
    map[{"W0", "XS1"}] = {withId("50")};
    EXPECT_EQ(GetMaxIDMaterial(map, "W1"), 12u);
    EXPECT_EQ(GetMaxIDMaterial(map, "W2"), 0u);
    map[{"W2", ""}] = {QStringList()};
    EXPECT_EQ(GetMaxIDMaterial(map, "W2"), 0u);
}

TEST(CompositionData, ShownCellsReplaceTheirEntriesOnly)
{
    CompositionRows rows{transferDataForTable(compositionRecord("1", "1"), false), {"short"}};
    refillRows(&rows, {{"A", "B", "3", "4", "kg", "5", "N", "Name", "Детали"}});
    EXPECT_EQ(rows[0].mid(0, 9), (QStringList{"A", "B", "3", "4", "kg", "5", "N", "Name", "Детали"}));
    EXPECT_EQ(rows[0].mid(9), (QStringList{"7", "", "MAT-1", "0", "mx", "px"}));
    EXPECT_EQ(rows[1], QStringList{"short"});
}

namespace {

class CompositionDataModelTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        top = std::make_unique<PartBuilder>(scene().assembly("cabinet.qxa"));
    }
    void TearDown() override
    {
        top.reset();
        LibraryTest::TearDown();
    }
    static QStringList designations(const CompositionTree& tree)
    {
        QStringList out;
        for (const PartList& entry : tree) {
            QStringList names;
            for (const auto& pair : entry)
                names << pair.second;
            out << names.join(',');
        }
        return out;
    }

    std::unique_ptr<PartBuilder> top;
};

} // namespace

TEST_F(CompositionDataModelTest, HarnessesAndConnectorsAreListedInNaturalOrderEachDesignationOnce)
{
    PartBuilder w10 = top->harnessPart(L"Жгут 10", L"W10");
    top->harnessPart(L"Жгут 2", L"W2").child(L"Вилка").designate(L"W2", L"XS1");
    PartBuilder w3 = top->harnessPart(L"Жгут 3", L"w3");
    top->block(L"Блок", L"A1").child(L"Разъём").designate(L"A1", L"X1");
    w10.child(L"Розетка 10").designate(L"W10", L"XS10");
    w10.child(L"Розетка 2").designate(L"W10", L"XS2");
    w10.child(L"Розетка 2 bis").designate(L"W10", L"XS2");
    top->harnessPart(L"Жгут 2, копия", L"W2");

    bool contextCord = false;
    const CompositionTree tree = ReadCompositionTree(top->part(), &contextCord);
    EXPECT_FALSE(contextCord);
    EXPECT_EQ(designations(tree), (QStringList{"W2,XS1", "w3", "W10,XS2,XS10"}));
    EXPECT_EQ(QString::fromStdWString(tree[0][0].first->GetName()), "Жгут 2");
    EXPECT_EQ(QString::fromStdWString(tree[2][1].first->GetName()), "Розетка 2");
    EXPECT_TRUE(ReadCompositionTree(IPartPtr(), &contextCord).empty());
}

TEST_F(CompositionDataModelTest, SavingRewritesEveryListedPartInTheFifteenRowForm)
{
    PartBuilder w1 = top->harnessPart(L"Жгут", L"W1");
    PartBuilder xs1 = w1.child(L"Вилка");
    xs1.designate(L"W1", L"XS1");
    PartBuilder xs2 = w1.child(L"Розетка");
    xs2.designate(L"W1", L"XS2");
    PartBuilder copy = top->harnessPart(L"Жгут, копия", L"W1");
    PartBuilder other = top->child(L"Не жгут");
    other.designate(L"A9");
    EXPECT_TRUE(SaveParamsMaterialsPart(w1.part(), {compositionRecord("2.5", "4")}));
    EXPECT_TRUE(SaveParamsMaterialsPart(xs1.part(), {compositionRecord("2.5", "4")}));
    EXPECT_TRUE(SaveParamsMaterialsPart(copy.part(), {compositionRecord("1", "1")}));
    EXPECT_TRUE(SaveParamsMaterialsPart(other.part(), {compositionRecord("1", "1")}));
    // An import table on XS2: other keys, no body or lug flag, and a row of its own.
    xs2.rows({{L"mark", L"ПВ", {}}, {L"componentKind", L"wire", {}}, {L"count", L"x", {}}, {L"value", L"$", {}}, {L"id", L"2", {}}}, 1);

    bool contextCord = false;
    const CompositionTree tree = ReadCompositionTree(top->part(), &contextCord);
    ASSERT_EQ(designations(tree), QStringList{"W1,XS1,XS2"});
    CompositionMap map = ReadCompositionMaterials(tree);
    ASSERT_EQ(map.value({"W1", "XS2"}).size(), 1);
    // Each row in its own entry, the stored '$' of the value too.
    EXPECT_EQ(map.value({"W1", "XS2"})[0].mid(0, 4), (QStringList{"ПВ", "", "$", "x"}));
    EXPECT_TRUE(SaveCompositionMaterials(tree, map, nullptr));

    EXPECT_EQ(GetParamsMaterialsPart(w1.part()), std::vector<MaterialRecord>{compositionRecord("10", "1", "0")});
    EXPECT_EQ(GetParamsMaterialsPart(xs1.part()), std::vector<MaterialRecord>{compositionRecord("2.5", "4", "0")});
    // The stray '$' of the stored value stays there as its look-alike, the count in its place; no field
    // carries one any more.
    EXPECT_EQ(GetParamsMaterialsPart(xs2.part()),
              (std::vector<MaterialRecord>{{.mark = "ПВ", .id = "2", .value = "＄", .count = "x", .adapter = "0"}}));
    QString kind;
    EXPECT_FALSE(ReadRowAttribute(IQuorixAPIObjectPtr(xs2.part()), 1, "componentKind", &kind));
    // Parts outside the tree keep what they had; the second W1 is not listed.
    EXPECT_EQ(GetParamsMaterialsPart(copy.part()), std::vector<MaterialRecord>{compositionRecord("1", "1")});
    EXPECT_EQ(GetParamsMaterialsPart(other.part()), std::vector<MaterialRecord>{compositionRecord("1", "1")});

    // A connector whose rows all went keeps its own table only; the harness's own rows stay.
    map.remove({"W1", "XS1"});
    EXPECT_TRUE(SaveCompositionMaterials(tree, map, nullptr));
    EXPECT_EQ(GetCountAttributes(IQuorixAPIObjectPtr(xs1.part())), 1);
    EXPECT_EQ(GetParamsMaterialsPart(w1.part()).size(), 1u);
}
