#include "support/libraryfixture.h"

#include "journal/Journal.h"
#include "journal/attributes.h"
#include "frame/globals.h"
#include "support/refusals.h"

#include <functional>

using namespace qxapi;
using qxhost::Row;

namespace {

class AttributesTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        top = std::make_unique<qxhost::PartBuilder>(scene().assembly("cabinet.qxa"));
        block = std::make_unique<qxhost::PartBuilder>(top->child(L"Блок питания"));
        contour = top->object(qx3d_Contour3D, L"W1-1");
    }
    void TearDown() override
    {
        contour.reset();
        block.reset();
        top.reset();
        LibraryTest::TearDown();
    }
    IQuorixAPIObjectPtr obj() const { return IQuorixAPIObjectPtr(IModelObjectPtr(static_cast<IModelObject*>(contour.get()))); }
    IQuorixAPIObjectPtr part() const { return IQuorixAPIObjectPtr(block->part()); }
    IQuorixAPIObjectPtr origin() const { return IQuorixAPIObjectPtr(block->part()->GetDefaultObject(qx3d_pointCS)); }
    qxhost::TableData& table(int index) { return *contour->data("test")->tables.at(static_cast<std::size_t>(index)); }
    QString read(const IQuorixAPIObjectPtr& o, int index, const QString& key, bool* found = nullptr)
    {
        QString value = "untouched";
        const bool f = ReadRowAttribute(o, index, key, &value);
        if (found)
            *found = f;
        return value;
    }

    std::unique_ptr<qxhost::PartBuilder> top;
    std::unique_ptr<qxhost::PartBuilder> block;
    qxhost::Ref<qxhost::ModelObj> contour;
};

TEST_F(AttributesTest, TheLastRowWithAKeyIsReadAndRewritten)
{
    qxhost::PartBuilder::rows(*contour, {{L"cord_name", L"W1", L"first"}, {L"other", L"x", L""}, {L"cord_name", L"W2", L"second"}});
    EXPECT_EQ(read(obj(), 0, "cord_name"), "W2");

    EXPECT_TRUE(AddRowAttribute(obj(), 0, "cord_name", "W3", "new"));
    const auto& rows = table(0).rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (std::vector<std::wstring>{L"cord_name", L"W1", L"first"}));
    EXPECT_EQ(rows[2], (std::vector<std::wstring>{L"cord_name", L"W3", L"new"}));
}

TEST_F(AttributesTest, SeveralKeysReadTogetherGiveWhatEachReadingGives)
{
    QStringList values{"stale"};
    EXPECT_EQ(ReadRowsAttribute(obj(), 0, {"cord_name"}, &values), 0);
    EXPECT_EQ(values, QStringList{QString()});

    qxhost::PartBuilder::rows(*contour, {{L"cord_name", L"W1", L""}, {L"refdes_1", L"A1", L""}, {L"cord_name", L"W2", L""}});
    const QStringList keys{"refdes_2", "cord_name", "refdes_1"};
    EXPECT_EQ(ReadRowsAttribute(obj(), 0, keys, &values), 1);
    ASSERT_EQ(values.size(), keys.size());
    for (qsizetype k = 0; k < keys.size(); ++k)
        EXPECT_EQ(values[k], read(obj(), 0, keys[k]).replace("untouched", "")) << keys[k].toStdString();
    // A table index the object lacks reads nothing, though the count is still told.
    EXPECT_EQ(ReadRowsAttribute(obj(), 3, keys, &values), 1);
    EXPECT_EQ(values, QStringList(3, QString()));
}

TEST_F(AttributesTest, ANewKeyIsAppendedAndReadBack)
{
    qxhost::PartBuilder::rows(*contour, {{L"a", L"1", L""}, {L"b", L"2", L""}});
    EXPECT_TRUE(AddRowAttribute(obj(), 0, "diam", "4.5", "Диаметр"));
    ASSERT_EQ(table(0).rows().size(), 3u);
    EXPECT_EQ(table(0).rows()[2], (std::vector<std::wstring>{L"diam", L"4.5", L"Диаметр"}));
    EXPECT_EQ(read(obj(), 0, "diam"), "4.5");
}

TEST_F(AttributesTest, KeysCompareExactly)
{
    qxhost::PartBuilder::rows(*contour, {{L"Key", L"1", L""}, {L"", L"empty key", L""}});
    struct Case {
        const char* key;
        bool found;
        const char* value;
    };
    for (const Case& c : {Case{"Key", true, "1"}, Case{"key", false, ""}, Case{" Key", false, ""}, Case{"Key ", false, ""},
                          Case{"", true, "empty key"}}) {
        bool found = false;
        EXPECT_EQ(read(obj(), 0, c.key, &found), c.value) << c.key;
        EXPECT_EQ(found, c.found) << c.key;
    }
}

TEST_F(AttributesTest, IndexesOutOfRangeNameNoTable)
{
    qxhost::PartBuilder::rows(*contour, {{L"a", L"1", L""}});
    for (int index : {-1, 1}) {
        bool found = true;
        EXPECT_EQ(read(obj(), index, "a", &found), "") << index;
        EXPECT_FALSE(found);
        EXPECT_FALSE(AddRowAttribute(obj(), index, "a", "2", "")) << index;
    }
    EXPECT_EQ(table(0).rows().size(), 1u);
    EXPECT_EQ(table(0).rows()[0][1], L"1");
}

TEST_F(AttributesTest, NoObjectOrNoDocumentFailsWithoutTouchingTheOutput)
{
    QString value = "untouched";
    EXPECT_FALSE(ReadRowAttribute(IQuorixAPIObjectPtr(), 0, "a", &value));
    EXPECT_EQ(value, "untouched");
    EXPECT_FALSE(AddRowAttribute(IQuorixAPIObjectPtr(), 0, "a", "1", ""));
    EXPECT_FALSE(CreateAttribute(IQuorixAPIObjectPtr()));
    EXPECT_EQ(GetCountAttributes(IQuorixAPIObjectPtr()), 0);

    // With no application the object forms fail, while the document form still works.
    qxhost::PartBuilder::rows(*contour, {{L"a", L"1", L""}});
    IQuorixDocument3DPtr doc(static_cast<IQuorixDocument3D*>(&block->document()));
    quorixApp = nullptr;
    EXPECT_FALSE(ReadRowAttribute(obj(), 0, "a", &value));
    EXPECT_EQ(value, "untouched");
    EXPECT_EQ(GetCountAttributes(obj()), 0);
    EXPECT_TRUE(ReadRowAttributeForDocument(doc, obj(), 0, "a", &value));
    EXPECT_EQ(value, "1");
    EXPECT_EQ(GetCountAttributesForDocument(doc, obj()), 1);
}

TEST_F(AttributesTest, ANewTableComesLastAndIsMadeWithTheLibraryFile)
{
    qxhost::PartBuilder::rows(*contour, {{L"a", L"1", L""}});
    qxhost::PartBuilder::rows(*contour, {{L"b", L"2", L""}}, 1);
    ASSERT_EQ(GetCountAttributes(obj()), 2);
    EXPECT_TRUE(CreateAttribute(obj()));
    EXPECT_EQ(GetCountAttributes(obj()), 3);
    EXPECT_TRUE(AddRowAttribute(obj(), 2, "c", "3", ""));
    EXPECT_EQ(read(obj(), 2, "c"), "3");
    const auto calls = world().calls("CreateAttribute");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(QString::fromStdWString(calls[0].arguments), world().folder(qxCurrentSystemFiles) + "/cable.qxl");
}

TEST_F(AttributesTest, APartAndItsOriginPointShareTheirTables)
{
    EXPECT_TRUE(CreateAttribute(part()));
    EXPECT_TRUE(AddRowAttribute(part(), 0, "refdes_1", "A1", ""));
    EXPECT_EQ(GetCountAttributes(origin()), 1);
    EXPECT_EQ(read(origin(), 0, "refdes_1"), "A1");
    EXPECT_TRUE(AddRowAttribute(origin(), 0, "refdes_1", "A2", ""));
    EXPECT_EQ(read(part(), 0, "refdes_1"), "A2");
}

TEST_F(AttributesTest, DeletingByNumberGoesDownAndSkipsMissingIndexes)
{
    for (int t = 0; t < 4; ++t)
        qxhost::PartBuilder::rows(*contour, {{L"t", std::to_wstring(t), L""}}, t);
    IModelObjectPtr model(obj());
    EXPECT_TRUE(DeleteAttributesByNumber(model, 2, 1)); // end before begin: nothing
    EXPECT_EQ(GetCountAttributes(obj()), 4);
    EXPECT_TRUE(DeleteAttributesByNumber(model, 2, 9)); // 9..4 do not exist, 3 and 2 go
    ASSERT_EQ(GetCountAttributes(obj()), 2);
    EXPECT_EQ(read(obj(), 1, "t"), "1");
    EXPECT_TRUE(DeleteAttributesByNumber(model, 1, GetCountAttributes(obj()) - 1));
    ASSERT_EQ(GetCountAttributes(obj()), 1);
    EXPECT_EQ(read(obj(), 0, "t"), "0");
    EXPECT_TRUE(DeleteAllAttributes(obj()));
    EXPECT_EQ(GetCountAttributes(obj()), 0);
}

TEST_F(AttributesTest, DeletionsGoFromTheHighestIndexDown)
{
    // Positions as the host sees them at each deletion: deleting upwards would meet other indexes.
    auto deletedPositions = [this] {
        std::vector<std::wstring> out;
        for (const auto& call : world().calls("Delete"))
            if (call.object == "Attribute")
                out.push_back(call.arguments);
        world().clearCalls();
        return out;
    };
    for (int t = 0; t < 3; ++t)
        qxhost::PartBuilder::rows(*contour, {{L"t", std::to_wstring(t), L""}}, t);
    world().clearCalls();
    EXPECT_TRUE(DeleteAllAttributes(obj()));
    EXPECT_EQ(deletedPositions(), (std::vector<std::wstring>{L"2", L"1", L"0"}));

    for (int t = 0; t < 4; ++t)
        qxhost::PartBuilder::rows(*contour, {{L"t", std::to_wstring(t), L""}}, t);
    world().clearCalls();
    EXPECT_TRUE(DeleteAttributesByNumber(IModelObjectPtr(obj()), 1, 5));
    EXPECT_EQ(deletedPositions(), (std::vector<std::wstring>{L"3", L"2", L"1"}));
    EXPECT_TRUE(DeleteAttribute(obj(), 1));
    EXPECT_TRUE(DeleteAttribute(obj(), -1));
    EXPECT_TRUE(deletedPositions().empty());
    EXPECT_EQ(read(obj(), 0, "t"), "0");
}

TEST_F(AttributesTest, ARefusedDeletionEndsTheDeletersWithTheTablesBelowItInPlace)
{
    // Four tables 0..3; the deleters go from the highest down, so the n-th deletion is of table 4 - n.
    const auto fill = [this] {
        while (GetCountAttributes(obj()) > 0)
            EXPECT_TRUE(DeleteAttribute(obj(), 0));
        for (int t = 0; t < 4; ++t)
            qxhost::PartBuilder::rows(*contour, {{L"t", std::to_wstring(t), L""}}, t);
    };
    const IModelObjectPtr model(obj());
    const std::function<Written()> deleters[] = {
        [&] { return DeleteAllAttributes(obj()); },
        [&] { return DeleteAllAttributesForDocument(ActiveDocument3D(), obj()); },
        [&] { return DeleteAttributesByNumber(model, 0, 3); },
    };
    for (std::size_t d = 0; d < std::size(deleters); ++d) {
        SCOPED_TRACE(testing::Message() << "deleter " << d);
        EveryRefusal(Refusing::One, qxhost::Write::DeleteTable, [&](RefusalPoint& point) {
            fill();
            point.refusing(world(), [&] { EXPECT_FALSE(deleters[d]()); });
            ASSERT_EQ(GetCountAttributes(obj()), 5 - point.n);
            for (int t = 0; t < 5 - point.n; ++t)
                EXPECT_EQ(read(obj(), t, "t"), QString::number(t));
        }, {.last = 4});
    }
    fill();
    world().writes().refuseEvery(qxhost::Write::DeleteTable);
    EXPECT_FALSE(DeleteAttribute(obj(), 2));
    EXPECT_FALSE(DeleteAttributeForDocument(ActiveDocument3D(), obj(), 2));
    world().writes().disarm();
    EXPECT_EQ(GetCountAttributes(obj()), 4);
    EXPECT_EQ(read(obj(), 2, "t"), "2");
}

TEST_F(AttributesTest, CopyPutsTheSourceTablesAfterTheDestinationsOwn)
{
    qxhost::PartBuilder::rows(*contour, {{L"a", L"1", L"d1"}, {L"a", L"2", L"d2"}});
    qxhost::PartBuilder::rows(*contour, {{L"b", L"3", L""}}, 1);
    EXPECT_TRUE(CreateAttribute(part()));
    EXPECT_TRUE(AddRowAttribute(part(), 0, "own", "x", ""));

    EXPECT_TRUE(CopyAttributes(obj(), part()));

    ASSERT_EQ(GetCountAttributes(part()), 3);
    EXPECT_EQ(read(part(), 0, "own"), "x");
    EXPECT_EQ(read(part(), 1, "a"), "2");
    EXPECT_EQ(read(part(), 2, "b"), "3");
    const auto& copied = block->document().definition()->occurrenceTables[L"0#"][1]->rows();
    ASSERT_EQ(copied.size(), 2u); // duplicate keys copied as they are
    EXPECT_EQ(copied[0], (std::vector<std::wstring>{L"a", L"1", L"d1"}));
}

TEST_F(AttributesTest, OnlyTheLastThreeColumnsAreUsed)
{
    world().hooks().attributeColumns = 5;
    EXPECT_TRUE(CreateAttribute(obj()));
    EXPECT_TRUE(AddRowAttribute(obj(), 0, "k", "v", "d"));
    EXPECT_EQ(table(0).rows()[0], (std::vector<std::wstring>{L"", L"", L"k", L"v", L"d"}));
    EXPECT_EQ(read(obj(), 0, "k"), "v");
}

TEST_F(AttributesTest, ARefusedRowAddWritesNothing)
{
    qxhost::PartBuilder::rows(*contour, {{L"a", L"1", L""}, {L"b", L"2", L""}});
    world().writes().refuseEvery(qxhost::Write::AddRow, &table(0));
    EXPECT_FALSE(AddRowAttribute(obj(), 0, "c", "3", ""));
    ASSERT_EQ(table(0).rows().size(), 2u);
    EXPECT_EQ(table(0).rows()[1], (std::vector<std::wstring>{L"b", L"2", L""}));

    world().writes().disarm();
    world().writes().refuseEvery(qxhost::Write::SetCell, &table(0));
    EXPECT_FALSE(AddRowAttribute(obj(), 0, "a", "9", ""));
    EXPECT_EQ(read(obj(), 0, "a"), "1");
}

TEST_F(AttributesTest, ARefusedCellWriteLeavesTheTableAsItWas)
{
    // Description, value and key are written in that order: call 3 is the key, call 2 the value.
    struct Case {
        const char* what;
        bool refuseEvery;
        int refuseAtCall;
        QString key;
    };
    const Case cases[] = {
        {"every write refused, new key", true, 0, "c"},
        {"every write refused, existing row", true, 0, "b"},
        {"the key refused, new key", false, 3, "c"},
        {"the key refused, existing row", false, 3, "b"},
        {"the value refused, existing row", false, 2, "a"},
    };
    qxhost::PartBuilder::rows(*contour, {{L"a", L"1", L"первый"}, {L"b", L"2", L"второй"}});
    const auto before = table(0).rows();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world().writes().disarm();
        if (c.refuseEvery)
            world().writes().refuseEvery(qxhost::Write::SetCell, &table(0));
        world().writes().refuseNth(c.refuseAtCall, qxhost::Write::SetCell, &table(0));

        EXPECT_FALSE(AddRowAttribute(obj(), 0, c.key, "9", "новое"));

        EXPECT_EQ(table(0).rows(), before);
        EXPECT_EQ(GetCountAttributes(obj()), 1);
    }
    // With the host willing again the same call succeeds.
    world().writes().disarm();
    EXPECT_TRUE(AddRowAttribute(obj(), 0, "c", "9", "новое"));
    EXPECT_EQ(table(0).rows().back(), (std::vector<std::wstring>{L"c", L"9", L"новое"}));
}

TEST_F(AttributesTest, ARefusedTableIsSkippedWhenCopying)
{
    qxhost::PartBuilder::rows(*contour, {{L"a", L"1", L""}});
    qxhost::PartBuilder::rows(*contour, {{L"b", L"2", L""}}, 1);
    world().writes().refuseNth(1, qxhost::Write::CreateAttribute);
    EXPECT_FALSE(CopyAttributes(obj(), part()));
    ASSERT_EQ(GetCountAttributes(part()), 1);
    EXPECT_EQ(read(part(), 0, "b"), "2");

    world().writes().refuseEvery(qxhost::Write::CreateAttribute);
    EXPECT_FALSE(CreateAttribute(obj()));
    EXPECT_EQ(GetCountAttributes(obj()), 2);
}

TEST_F(AttributesTest, ACopyRewritesTheLastKeyRowOfTableZeroOwnOrCopied)
{
    using Table = std::vector<std::vector<std::wstring>>;
    struct Case {
        const char* what;
        std::vector<Row> own;    // the destination's table 0 before, none when empty
        std::vector<Row> source; // the source's only table, none when empty
        Table ownAfter;
        Table copyAfter;
    };
    const Case cases[] = {
        {"the destination's own table takes the rewrite, the copy keeps the source's values",
         {{L"cord_name", L"W1", L"a"}, {L"x", L"1", L""}, {L"cord_name", L"W1", L"b"}},
         {{L"cord_name", L"W1", L"s"}},
         {{L"cord_name", L"W1", L"a"}, {L"x", L"1", L""}, {L"cord_name", L"W9", L"БЦО"}},
         {{L"cord_name", L"W1", L"s"}}},
        {"without tables of its own the first copy takes it, at its last key row",
         {},
         {{L"cord_name", L"W1", L"s"}, {L"cord_name", L"W1", L"t"}, {L"y", L"2", L""}},
         {},
         {{L"cord_name", L"W1", L"s"}, {L"cord_name", L"W9", L"БЦО"}, {L"y", L"2", L""}}},
        {"no key row: nothing added", {{L"x", L"1", L""}}, {{L"y", L"2", L""}}, {{L"x", L"1", L""}}, {{L"y", L"2", L""}}},
        {"a source without tables: only the rewrite", {{L"cord_name", L"W1", L"a"}}, {}, {{L"cord_name", L"W9", L"БЦО"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qxhost::Ref<qxhost::ModelObj> source = top->object(qx3d_Contour3D, L"source");
        const qxhost::Ref<qxhost::ModelObj> dest = top->object(qx3d_Contour3D, L"dest");
        if (!c.own.empty())
            qxhost::PartBuilder::rows(*dest, c.own);
        if (!c.source.empty())
            qxhost::PartBuilder::rows(*source, c.source);

        EXPECT_TRUE(CopyAttributesRewritingRow(IQuorixAPIObjectPtr(IModelObjectPtr(static_cast<IModelObject*>(source.get()))),
                                               IQuorixAPIObjectPtr(IModelObjectPtr(static_cast<IModelObject*>(dest.get()))), 0,
                                               "cord_name", "W9", "БЦО"));

        Table tables[2];
        int k = 0;
        for (const auto& t : dest->data("test")->tables)
            if (!t->deleted && k < 2)
                tables[k++] = t->rows();
        EXPECT_EQ(k, int(!c.own.empty()) + int(!c.source.empty()));
        EXPECT_EQ(c.own.empty() ? Table() : tables[0], c.ownAfter);
        EXPECT_EQ(c.source.empty() ? Table() : tables[c.own.empty() ? 0 : 1], c.copyAfter);
        // The source is only read.
        if (!c.source.empty()) {
            EXPECT_EQ(source->data("test")->tables.front()->rows().size(), c.source.size());
        }
    }
}

TEST_F(AttributesTest, ARefusedRewriteAfterACopyLeavesTheRowAsItWas)
{
    // Writes go description, value, key: call 2 refused restores the description, call 1 nothing.
    const qxhost::Ref<qxhost::ModelObj> source = top->object(qx3d_Contour3D, L"source");
    qxhost::PartBuilder::rows(*source, {{L"cord_name", L"W1", L"s"}});
    qxhost::PartBuilder::rows(*contour, {{L"cord_name", L"W1", L"первый"}, {L"x", L"1", L""}});
    const auto before = table(0).rows();
    for (const int call : {1, 2, 3}) {
        SCOPED_TRACE(call);
        world().writes().refuseNth(call, qxhost::Write::SetCell, &table(0));
        EXPECT_FALSE(CopyAttributesRewritingRow(IQuorixAPIObjectPtr(IModelObjectPtr(static_cast<IModelObject*>(source.get()))),
                                                obj(), 0, "cord_name", "W9", "БЦО"));
        EXPECT_EQ(table(0).rows(), before);
    }
    // The copies were made all the same, with the source's values.
    ASSERT_EQ(GetCountAttributes(obj()), 4);
    EXPECT_EQ(read(obj(), 3, "cord_name"), "W1");
}

TEST_F(AttributesTest, SeveralRowsWrittenTogetherAreWrittenAsOneByOne)
{
    // Three cell writes per row: call 4 is the description of the second row, which is appended and
    // refused, so it goes again; the rows after it are written all the same.
    EXPECT_EQ(AddRowsAttribute(obj(), 0, {{"a", "1", ""}}, false), 0) << "no table, none made";
    EXPECT_EQ(GetCountAttributes(obj()), 0);
    EXPECT_EQ(AddRowsAttribute(obj(), 0, {{"a", "1", "d"}}, true), 1);
    qxhost::PartBuilder::rows(*contour, {{L"c", L"0", L""}, {L"a", L"0", L""}}, 0);
    world().writes().refuseNth(4, qxhost::Write::SetCell, &table(0));
    EXPECT_EQ(AddRowsAttribute(obj(), 0, {{"a", "2", "x"}, {"b", "3", "y"}, {"a", "4", "z"}, {"e", "5", "w"}}, true), 3);
    EXPECT_EQ(table(0).rows(), (std::vector<std::vector<std::wstring>>{
                                 {L"a", L"1", L"d"}, {L"c", L"0", L""}, {L"a", L"4", L"z"}, {L"e", L"5", L"w"}}));
}

// Rows replaced are laid after the old ones before those go: a host that stops taking writes at any
// of them, alone or from it on, leaves every old row, first and in order, or (stopping among the
// deletions) every new row, last and in order, once the journal has taken back what it could; the
// new rows alone when it takes all. The rows that stand as they are, first, are not written again.
TEST_F(AttributesTest, RowsReplacedAreLaidBeforeTheOldGo)
{
    const std::vector<Row> old{{L"a", L"1", L""}, {L"b", L"2", L""}, {L"c", L"3", L""}};
    const std::vector<AttributeRow> wanted{{"a", "1", ""}, {"b", "9", ""}, {"d", "4", ""}};
    const auto rows = [this] { return table(0).rows(); };
    const struct {
        const char* what;
        std::function<void(int)> refuse;
    } ways[] = {
        {"one write", [this](int n) { world().writes().refuseNth(n); }},
        {"every row write from it on", [this](int n) { world().writes().refuseFrom(n, qxhost::Write::AddRow); }},
        {"every deletion from it on", [this](int n) { world().writes().refuseFrom(n, qxhost::Write::DeleteRow); }},
        {"every write from it on", [this](int n) { world().writes().refuseFrom(n); }},
    };
    int made = 0;
    for (const auto& way : ways)
        for (int n = 1;; ++n) {
            SCOPED_TRACE(testing::Message() << way.what << " " << n);
            contour = top->object(qx3d_Contour3D, L"W1-" + std::to_wstring(++made));
            qxhost::PartBuilder::rows(*contour, old);
            const auto before = rows();
            const std::uint64_t refused = world().writes().refused();
            const std::uint64_t written = world().writes().count();
            Journal journal;
            way.refuse(n);
            const bool replaced = static_cast<bool>(ReplaceAttributeRowsForDocument(ActiveDocument3D(), obj(), 0, wanted));
            if (!replaced)
                journal.undo();
            world().writes().disarm();
            const QString told = journal.message();
            journal.commit();
            if (world().writes().refused() == refused) {
                ASSERT_TRUE(replaced);
                EXPECT_EQ(read(obj(), 0, "b"), "9");
                EXPECT_EQ(rows().size(), 3u);
                // Two rows appended, cell by cell, and two deleted; "a" stays.
                EXPECT_EQ(world().writes().count() - written, 2u + 6u + 2u);
                ASSERT_GT(n, 1);
                break;
            }
            EXPECT_FALSE(replaced);
            const auto after = rows();
            const std::vector<std::vector<std::wstring>> laid{{L"b", L"9", L""}, {L"d", L"4", L""}};
            const bool oldKept = after.size() >= before.size() && std::equal(before.begin(), before.end(), after.begin());
            const bool newWhole = after.size() >= laid.size() && std::equal(laid.rbegin(), laid.rend(), after.rbegin());
            EXPECT_TRUE(oldKept || newWhole);
            // What the host kept against the undo is named.
            EXPECT_EQ(told.contains("Не удалось отменить"), after != before) << told.toStdString();
        }
}

// While a laying anew is open the writers append after the old rows, the readers find the new ones,
// and its finish deletes the old; unfinished, the old rows stay under what the journal takes back.
TEST_F(AttributesTest, AMarkingLaidAnewStandsBeforeTheOldGoes)
{
    qxhost::PartBuilder::rows(*contour, {{L"refdes_1", L"A1", L""}, {L"name", L"Блок", L""}, {L"mark", L"x", L""}});
    const auto old = table(0).rows();
    {
        Journal journal;
        RowsLaidAnew laying;
        ASSERT_TRUE(laying.add({}, obj(), 0));
        world().writes().refuseNth(2, qxhost::Write::AddRow);
        EXPECT_TRUE(AddRowAttribute(obj(), 0, "refdes_1", "A5", ""));
        EXPECT_EQ(read(obj(), 0, "refdes_1"), "A5");
        EXPECT_EQ(AddRowsAttribute(obj(), 0, {{"name", "Блок 5", ""}}, false), 0);
        world().writes().disarm();
        journal.undo();
        journal.commit();
    }
    EXPECT_EQ(table(0).rows(), old);
    Journal journal;
    RowsLaidAnew laying;
    ASSERT_TRUE(laying.add({}, obj(), 0));
    EXPECT_TRUE(AddRowAttribute(obj(), 0, "refdes_1", "A5", ""));
    EXPECT_EQ(AddRowsAttribute(obj(), 0, {{"name", "Блок 5", ""}, {"refdes_1", "A6", ""}}, false), 2);
    EXPECT_EQ(table(0).rows().size(), 5u);
    EXPECT_TRUE(laying.finish());
    journal.commit();
    EXPECT_EQ(table(0).rows(), (std::vector<std::vector<std::wstring>>{{L"refdes_1", L"A6", L""}, {L"name", L"Блок 5", L""}}));
}

TEST_F(AttributesTest, RowsSurviveSaveAndReopen)
{
    EXPECT_TRUE(CreateAttribute(part()));
    EXPECT_TRUE(AddRowAttribute(part(), 0, "refdes_1", "A1", ""));
    EXPECT_FALSE(AddRowAttribute(obj(), 0, "trassa_id", "7", "")) << "no table yet";
    EXPECT_TRUE(CreateAttribute(obj()));
    EXPECT_TRUE(AddRowAttribute(obj(), 0, "trassa_id", "7", ""));
    const std::wstring path = block->document().path();
    ASSERT_TRUE(block->document().Close(qxCloseSave));
    contour.reset();
    block.reset();
    top.reset();

    qxhost::Ref<qxhost::Document> doc = world().openDocument(path);
    ASSERT_TRUE(doc);
    IPartPtr reopened = doc->GetTopPart()->GetParts()->GetItem(0);
    QString value;
    EXPECT_TRUE(ReadRowAttribute(IQuorixAPIObjectPtr(reopened), 0, "refdes_1", &value));
    EXPECT_EQ(value, "A1");
    IModelObjectPtr route = doc->GetTopPart()->GetModelContainer()->GetObjects(qx3d_Contour3D).at(0);
    EXPECT_TRUE(ReadRowAttribute(IQuorixAPIObjectPtr(route), 0, "trassa_id", &value));
    EXPECT_EQ(value, "7");
}

} // namespace
