// Marking a block and its connectors, its contacts storage, and taking the marking off.
#include "markingfixture.h"

#include "components/MarkBlock.h"
#include "components/MarkingRows.h"
#include "components/PosLeaders.h"
#include "frame/partsearch.h"

#include "host/world.h"
#include "support/refusals.h"

#include <map>

using namespace qxapi;
using qxhost::PartBuilder;

namespace {

class MarkingTest : public MarkingFixture {};

const std::wstring blockDesc = L"БЦО блока";
const std::wstring nameDesc = L"Наименование";

Rows connectorRows(const std::wstring& block, const std::wstring& connector, const std::wstring& name,
                   const std::wstring& box = {}, const std::wstring& alias = {})
{
    return {{L"refdes_1", block, blockDesc},
            {L"refdes_2", connector, L"БЦО соединителя"},
            {L"name", name, nameDesc},
            {L"box", box, L"ид оболочки"},
            {L"alias", alias, L"имя поверхности"}};
}

} // namespace

TEST_F(MarkingTest, MarksTheBlockAndEachConnectorFoundInItsOwnFile)
{
    EXPECT_TRUE(DesignBlockAsElectricalComponent(a1(), "A1"));

    const struct {
        std::wstring key;
        Rows expected;
    } cases[] = {
        {L"0#", {{L"refdes_1", L"A1", blockDesc}, {L"name", L"Блок питания", nameDesc}}},
        {L"0#0#", connectorRows(L"A1", L"X1", L"Розетка X1", L"B7", L"S1")},
        {L"0#1#3#", connectorRows(L"A1", L"X2", L"Вилка X2")},
        // Below a part that carries both designation rows; that part itself gets nothing.
        {L"0#2#0#", connectorRows(L"A1", L"X3", L"Вилка X3")},
        {L"0#2#", {}},
        {L"0#1#", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rows(c.key), c.expected) << qxhost::qs(c.key).toStdString();

    // Marking again rewrites the same rows in place.
    EXPECT_TRUE(DesignBlockAsElectricalComponent(a1(), "A1"));
    for (const auto& c : cases)
        EXPECT_EQ(rows(c.key), c.expected) << "twice: " << qxhost::qs(c.key).toStdString();
    EXPECT_EQ(tableCount(L"0#0#"), 1);

    // The block file's own rows are only read.
    assembly->Close(qxCloseSave);
    assembly.reset();
    qxhost::Ref<qxhost::Document> own = world().openDocument(blockFile.toStdWString(), false);
    EXPECT_EQ(rows(*own, L"0#"), (Rows{{L"refdes_1", L"X1", L""}, {L"box", L"B7", L"ид оболочки"}, {L"alias", L"S1", L"имя поверхности"}}));
    EXPECT_EQ(rows(*own, L"1#3#"), (Rows{{L"refdes_1", L"X2", L""}}));
    EXPECT_EQ(rows(*own, L"2#"), (Rows{{L"refdes_1", L"Q1", L""}, {L"refdes_2", L"Z1", L""}}));
}

TEST_F(MarkingTest, ExistingRowsAreRewrittenInPlaceAndOtherTablesKept)
{
    PartBuilder(*assembly, {0}).rows({{L"note", L"keep", L"x"}, {L"refdes_1", L"OLD", L"y"}});
    PartBuilder(*assembly, {0}).rows({{L"mark", L"ПВ-3", L"mark"}}, 1);
    PartBuilder(*assembly, {0, 0}).designate(L"B9", L"X9");

    EXPECT_TRUE(DesignBlockAsElectricalComponent(a1(), "A1"));

    EXPECT_EQ(rows(L"0#"), (Rows{{L"note", L"keep", L"x"}, {L"refdes_1", L"A1", blockDesc}, {L"name", L"Блок питания", nameDesc}}));
    EXPECT_EQ(rows(L"0#", 1), (Rows{{L"mark", L"ПВ-3", L"mark"}}));
    EXPECT_EQ(rows(L"0#0#"), connectorRows(L"A1", L"X1", L"Розетка X1", L"B7", L"S1"));
}

TEST_F(MarkingTest, OnlyABlockDocumentOpenedHiddenForTheCallIsClosed)
{
    EXPECT_TRUE(DesignBlockAsElectricalComponent(a1(), "A1"));
    EXPECT_EQ(openDocuments(), 1);
    EXPECT_TRUE(assemblyActive());

    // The user has the block open in a window: it stays open.
    qxhost::Ref<qxhost::Document> shown = world().openDocument(blockFile.toStdWString(), true);
    assembly->Activate();
    EXPECT_TRUE(DesignBlockAsElectricalComponent(a1(), "A1"));
    EXPECT_EQ(openDocuments(), 2);
    EXPECT_FALSE(shown->closed());
    EXPECT_TRUE(assemblyActive());
    EXPECT_EQ(rows(L"0#1#3#"), connectorRows(L"A1", L"X2", L"Вилка X2"));
}

TEST_F(MarkingTest, ABlockFileThatDoesNotOpenLeavesOnlyTheBlockRows)
{
    world().hooks().failOpen.insert(blockFile.toStdWString());
    qxhost::Scene::storage(*assembly, L"ContactA1", {L"A1#1#1##2#", L"A1#2#2##0#"});

    EXPECT_TRUE(DesignBlockAsElectricalComponent(a1(), "A1"));

    EXPECT_EQ(rows(L"0#"), (Rows{{L"refdes_1", L"A1", blockDesc}, {L"name", L"Блок питания", nameDesc}}));
    EXPECT_EQ(rows(L"0#0#"), Rows{});
    EXPECT_EQ(storage(L"ContactA1"), (std::vector<std::wstring>{L"A1#1#1##2#", L"A1#2#2##0#"}));
    EXPECT_TRUE(assemblyActive());
    EXPECT_EQ(openDocuments(), 1);
}

TEST_F(MarkingTest, TheContactsStorageKeepsEveryRowCheckedOrNotAndIsNeverCreated)
{
    PartBuilder top(*assembly, {});
    top.insert(blockFile);
    top.insert(blockFile);
    const std::vector<std::wstring> someChecked{L"A1#1#a##2#", L"A1#2#b##0#", L"A1#3#c##2#m", L"A1#4#d##0#"};
    const std::vector<std::wstring> noneChecked{L"A2#1#a##0#", L"A2#2#b##0#", L"A2#3#c###", L"A2#4#d##0#"};
    qxhost::Scene::storage(*assembly, L"ContactA1", someChecked);
    qxhost::Scene::storage(*assembly, L"ContactA2", noneChecked);

    EXPECT_TRUE(DesignBlockAsElectricalComponent(at({0}), "A1"));
    EXPECT_TRUE(DesignBlockAsElectricalComponent(at({1}), "A2"));
    EXPECT_TRUE(DesignBlockAsElectricalComponent(at({2}), "A3"));

    EXPECT_EQ(storage(L"ContactA1"), someChecked);
    EXPECT_EQ(storage(L"ContactA2"), noneChecked);
    EXPECT_EQ(storage(L"ContactA3"), std::vector<std::wstring>{L"<none>"});
}

TEST_F(MarkingTest, ReDesignatingABlockLeavesItsContactsUnderTheOldDesignation)
{
    const std::vector<std::wstring> contacts{L"A1#1#a##2#", L"A1#2#b##0#"};
    qxhost::Scene::storage(*assembly, L"ContactA1", contacts);
    EXPECT_TRUE(DesignBlockAsElectricalComponent(a1(), "A1"));

    EXPECT_TRUE(RemoveBlockAsElectricalComponent(a1(), "A1"));
    EXPECT_TRUE(DesignBlockAsElectricalComponent(a1(), "A2"));

    EXPECT_EQ(storage(L"ContactA1"), contacts);
    EXPECT_EQ(storage(L"ContactA2"), std::vector<std::wstring>{L"<none>"});
    EXPECT_EQ(rows(L"0#0#"), connectorRows(L"A2", L"X1", L"Розетка X1", L"B7", L"S1"));
}

TEST_F(MarkingTest, RemovalTakesOnlyTheBlocksOwnSet)
{
    EXPECT_TRUE(DesignBlockAsElectricalComponent(a1(), "A1"));
    // A block nested in A1 with a connector of its own, and a connector of A1 re-marked for B1.
    PartBuilder(*assembly, {0, 1}).designate(L"A2");
    PartBuilder(*assembly, {0, 1, 0}).designate(L"A2", L"X1");
    assembly->definition()->occurrenceTables[L"0#2#0#"][0]->setCell(0, 1, L"B1");
    EXPECT_TRUE(AddPosLeaderBlock(a1()));
    EXPECT_TRUE(AddPosLeaderConnectors(a1()));

    EXPECT_TRUE(RemoveBlockAsElectricalComponent(a1(), "A1"));

    EXPECT_EQ(tableCount(L"0#"), 0);
    EXPECT_EQ(tableCount(L"0#0#"), 0);
    EXPECT_EQ(tableCount(L"0#1#3#"), 0);
    EXPECT_EQ(rows(L"0#1#"), (Rows{{L"refdes_1", L"A2", L""}}));
    EXPECT_EQ(rows(L"0#1#0#"), (Rows{{L"refdes_1", L"A2", L""}, {L"refdes_2", L"X1", L""}}));
    EXPECT_EQ(rows(L"0#2#0#")[0][1], L"B1");
    EXPECT_TRUE(assembly->GetTopPart()->GetModelContainer()->GetObjects(qx3d_leader3D).empty());

    // Twice: nothing left to delete, nothing else touched.
    EXPECT_TRUE(RemoveBlockAsElectricalComponent(a1(), "A1"));
    EXPECT_EQ(rows(L"0#1#"), (Rows{{L"refdes_1", L"A2", L""}}));
    EXPECT_EQ(world().calls("DeleteObjects").size(), 2u);
}

TEST_F(MarkingTest, AnEmptyDesignationRemovesOnlyThePartsOwnTables)
{
    EXPECT_TRUE(DesignBlockAsElectricalComponent(a1(), "A1"));
    PartBuilder(*assembly, {0, 1}).designate(L"A2");
    EXPECT_TRUE(AddPosLeaderBlock(a1()));
    world().clearCalls();

    EXPECT_TRUE(RemoveBlockAsElectricalComponent(a1(), ""));

    EXPECT_EQ(tableCount(L"0#"), 0);
    EXPECT_EQ(rows(L"0#1#"), (Rows{{L"refdes_1", L"A2", L""}}));
    EXPECT_EQ(rows(L"0#0#"), connectorRows(L"A1", L"X1", L"Розетка X1", L"B7", L"S1"));
    EXPECT_EQ(assembly->GetTopPart()->GetModelContainer()->GetObjects(qx3d_leader3D).size(), 1u);
    EXPECT_TRUE(world().calls("DeleteObjects").empty());
}

// Moving A1 (with a second table) to A5, with every table, row, cell or deletion the host refuses in
// turn: each refused move leaves every table of the assembly as it was and A1's leader in place; the
// move the host takes whole gives the block and its connectors A5 alone. The new marking rows are
// laid before the old ones go, so no table is made anew.
TEST_F(MarkingTest, ARemarkingTheHostRefusesAnywhereLeavesEveryTableAsItWas)
{
    const auto markA1 = [this] {
        ASSERT_TRUE(RemoveBlockAsElectricalComponent(a1(), ReadPartMark(a1(), keyRefdes1)));
        ASSERT_TRUE(DesignBlockAsElectricalComponent(a1(), "A1"));
        PartBuilder(*assembly, {0}).rows({{L"mark", L"ПВ-3", L"mark"}}, 1);
        EXPECT_TRUE(AddPosLeaderBlock(a1()));
    };
    const auto tables = [this] {
        std::map<std::wstring, std::vector<Rows>> out;
        for (const auto& [key, list] : assembly->definition()->occurrenceTables)
            for (std::size_t t = 0; t < list.size(); ++t)
                out[key].push_back(rows(key, static_cast<int>(t)));
        return out;
    };
    const auto leaders = [this] { return assembly->GetTopPart()->GetModelContainer()->GetObjects(qx3d_leader3D).size(); };
    for (const qxhost::Write kind : {qxhost::Write::DeleteTable, qxhost::Write::DeleteRow, qxhost::Write::AddRow,
                                     qxhost::Write::SetCell}) {
        markA1();
        const auto before = tables();
        ASSERT_EQ(leaders(), 1u);
        EveryRefusal(Refusing::One, kind, [&](RefusalPoint& point) {
            point.arm(world());
            const bool moved = static_cast<bool>(RemarkBlock(a1(), "A1", "A5"));
            if (!point.disarm(world())) {
                // Past the last write of the kind: the move went through.
                ASSERT_TRUE(moved);
                ASSERT_GT(point.n, 1);
                return;
            }
            EXPECT_FALSE(moved);
            EXPECT_EQ(tables(), before);
            EXPECT_EQ(leaders(), 1u);
        });
        EXPECT_EQ(rows(L"0#"), (Rows{{L"refdes_1", L"A5", blockDesc}, {L"name", L"Блок питания", nameDesc}}));
        EXPECT_EQ(tableCount(L"0#"), 1);
        EXPECT_EQ(rows(L"0#0#"), connectorRows(L"A5", L"X1", L"Розетка X1", L"B7", L"S1"));
        EXPECT_EQ(leaders(), 0u);
    }
}

TEST_F(MarkingTest, PartsAreClassifiedHarnessFirstThenConnectorThenBlock)
{
    PartBuilder top(*assembly, {});
    const struct {
        std::vector<qxhost::Row> rows;
        PartKind kind;
    } cases[] = {
        {{}, PartKind::None},
        {{{L"refdes_1", L"A1", L""}}, PartKind::Block},
        {{{L"refdes_1", L"A1", L""}, {L"refdes_2", L"X1", L""}}, PartKind::Connector},
        {{{L"refdes_1", L"W1", L""}, {L"cord_name", L"W1", L""}}, PartKind::Harness},
        {{{L"refdes_2", L"X1", L""}, {L"cord_name", L"W1", L""}}, PartKind::Harness},
        {{{L"refdes_1", L"", L""}, {L"refdes_2", L"", L""}, {L"cord_name", L"", L""}}, PartKind::None},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        PartBuilder p = top.child(L"p" + std::to_wstring(i));
        if (!cases[i].rows.empty())
            p.rows(cases[i].rows);
        EXPECT_EQ(ClassifyPart(p.part()), cases[i].kind) << i;
    }
    EXPECT_EQ(ClassifyPart(IPartPtr()), PartKind::None);
}
