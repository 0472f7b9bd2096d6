// Placing the connections an import built: which harness connectors are mated with which block
// parts, each pair once per call, and the ends that are not placed.
#include "import/ImportPlacement.h"

#include "support/libraryfixture.h"

#include "host/mates.h"
#include "host/runner/mates.h"
#include "host/writegate.h"
#include "support/refusals.h"

#include <QStringList>

#include <memory>

using namespace qxhost;

namespace {

// One wire: the four addresses and the parameters of an imported record.
QString wire(const QString& from, const QString& cordFrom, const QString& to, const QString& cordTo)
{
    return QStringList{from, cordFrom, to, cordTo, "ПВ", "0", "1", "ПВ$1$$1$$1.5$$$$1$$0$$", "$", "0", "", "$&$"}.join('#');
}

// Blocks A1 (with connector X1) and A2 (with X1), harness W1 with XS1, XS2 and XS3, and a connector
// designated W9*XS9 outside any harness. Every part carries its mating points but XS3.
class ImportPlacement : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        top = std::make_unique<PartBuilder>(scene().assembly("stand.qxa"));
        PartBuilder a1 = top->block(L"Блок питания", L"A1");
        a1.matingPoints();
        a1.connector(L"Вилка", {L"pin_1"}).designate(L"A1", L"X1").matingPoints();
        top->block(L"Блок управления", L"A2").connector(L"Вилка", {L"pin_1"}).designate(L"A2", L"X1").matingPoints();
        w1 = std::make_unique<PartBuilder>(top->harnessPart(L"Жгут", L"W1"));
        for (const wchar_t* name : {L"XS1", L"XS2"})
            w1->connector(L"Розетка", {L"pin_1"}).designate(L"W1", name).matingPoints();
        xs3 = std::make_unique<PartBuilder>(w1->connector(L"Розетка", {L"pin_1"}));
        xs3->designate(L"W1", L"XS3");
        top->connector(L"Розетка", {L"pin_1"}).designate(L"W9", L"XS9").matingPoints();
    }
    void TearDown() override
    {
        xs3.reset();
        w1.reset();
        top.reset();
        LibraryTest::TearDown();
    }
    Document& doc() const { return top->document(); }
    // The placement of records: what it counts, the pairs its new mates join and how often it mated.
    struct Outcome {
        PlacementCounts counts;
        QStringList mated;
        std::size_t matings;
    };
    Outcome place(const std::vector<QString>& records)
    {
        world().clearCalls();
        const MatesSnapshot before = snapshotMates(doc());
        Outcome out{};
        out.counts = ImportTableConnectFromXML_SetPlacement(ParseConnectionRecords(records));
        out.mated = describeMateChanges(before, doc());
        // Each mating adds its two mates.
        out.matings = world().calls("AddMate").size() / 2;
        return out;
    }

    std::unique_ptr<PartBuilder> top, w1, xs3;
};

const QString a1x1 = "XS1 mated to A1*X1: key, direct opposite";
const QString a1 = "XS1 mated to A1: key, direct opposite";
const QString a2x1 = "XS2 mated to A2*X1: key, direct opposite";

TEST_F(ImportPlacement, EachPairOnceWithEveryEndThatCannotBePlacedSkipped)
{
    struct Case {
        const char* what;
        std::vector<QString> records;
        QStringList mated;
        std::size_t matings;
        int pairs, notPlaced;
    };
    const Case cases[] = {
        {"no records", {}, {}, 0, 0, 0},
        {"three wires between the same connectors",
         {wire("A1*X1:1", "W1*XS1:1", "A2*X1:1", "W1*XS2:1"), wire("A1*X1:2", "W1*XS1:2", "A2*X1:2", "W1*XS2:2"),
          wire("A1*X1:3", "W1*XS1:3", "A2*X1:3", "W1*XS2:3")},
         {a1x1, a2x1}, 2, 2, 0},
        // The pair is keyed by the block connector's own designation: X1 of A2 for XS1 after X1 of
        // A1 counts as mated already, the block A1 does not.
        {"pair keys",
         {wire("A1*X1:1", "W1*XS1:1", "A2*X1:1", "W1*XS2:1"), wire("A2*X1:2", "W1*XS1:2", "A1*X1:2", "W1*XS2:2"),
          wire("A1*X9:3", "W1*XS1:3", "A2*X1:3", "W1*XS2:3")},
         {a2x1, a1}, 3, 3, 0},
        {"a block without a connector of that designation", {wire("A1*X9:1", "W1*XS1:1", "A2*X1:1", "W1*XS2:1")}, {a1, a2x1}, 2, 2, 0},
        {"an empty block connector", {wire("A1", "W1*XS1:1", "A2*X1:1", "W1*XS2:1")}, {a1, a2x1}, 2, 2, 0},
        {"a start block not in the assembly", {wire("A7*X1:1", "W1*XS1:1", "A2*X1:1", "W1*XS2:1")}, {a2x1}, 1, 1, 1},
        {"a harness connector not in the assembly", {wire("A1*X1:1", "W1*XS7:1", "A2*X1:1", "W1*XS2:1")}, {a2x1}, 1, 1, 1},
        {"an empty block designation", {wire("*X1:1", "W1*XS1:1", "A2*X1:1", "W1*XS2:1")}, {a2x1}, 1, 1, 1},
        {"an empty harness connector", {wire("A1*X1:1", "W1", "A2*X1:1", "W1*XS2:1")}, {a2x1}, 1, 1, 1},
        {"an empty harness designation", {wire("A1*X1:1", "*XS1:1", "A2*X1:1", "*XS2:1")}, {}, 0, 0, 2},
        {"a harness not in the assembly, its connector outside any harness",
         {wire("A1*X1:1", "W9*XS9:1", "A2*X1:1", "W9*XS9:2")}, {}, 0, 0, 2},
        {"records that name no ends", {QString(), QStringLiteral("A1*X1:1")}, {}, 0, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome out = place(c.records);
        EXPECT_EQ(out.mated, c.mated);
        EXPECT_EQ(out.matings, c.matings);
        EXPECT_EQ(out.counts.pairsMated, c.pairs);
        EXPECT_EQ(out.counts.endsNotPlaced, c.notPlaced);
    }
}

TEST_F(ImportPlacement, ThePairsOfAnEarlierCallAreMatedAgain)
{
    const std::vector<QString> records = {wire("A1*X1:1", "W1*XS1:1", "A2*X1:1", "W1*XS2:1"),
                                          wire("A1*X1:2", "W1*XS1:2", "A2*X1:2", "W1*XS2:2")};
    for (int call = 1; call <= 2; ++call) {
        SCOPED_TRACE(call);
        const Outcome out = place(records);
        EXPECT_EQ(out.mated, QStringList({a1x1, a2x1}));
        EXPECT_EQ(out.matings, 2u);
        // Each mating replaces the connector's earlier mates.
        EXPECT_EQ(doc().definition()->mates.size(), 4u);
    }
}

// A placement with the host refusing each mate in turn: the pair refused keeps its earlier mates and
// counts its end as not placed, the other pair is mated, and the refusal is told once.
TEST_F(ImportPlacement, APairTheHostRefusesAMateOfKeepsItsMatesAndIsCountedAndTold)
{
    const std::vector<QString> records = {wire("A1*X1:1", "W1*XS1:1", "A2*X1:1", "W1*XS2:1")};
    place(records);
    const QString refused = QString::fromUtf8("Не удалось записать изменения в документ stand.qxa.");
    EveryRefusal(Refusing::One, Write::AddMate, [&](RefusalPoint& point) {
        Outcome out{};
        point.refusing(world(), [&] { out = place(records); });
        EXPECT_EQ(out.mated, QStringList(point.n <= 2 ? a2x1 : a1x1));
        EXPECT_EQ(out.counts.pairsMated, 1);
        EXPECT_EQ(out.counts.endsNotPlaced, 1);
        EXPECT_EQ(doc().definition()->mates.size(), 4u);
        ASSERT_EQ(world().messages.size(), 1u);
        EXPECT_EQ(QString::fromStdWString(world().messages[0].text), refused);
    }, {.last = 4});
}

TEST_F(ImportPlacement, AConnectorWithoutItsPointsKeepsItsMatesAndTheNextEndsArePlaced)
{
    // XS3's earlier mate, with a point of the harness.
    const qxapi::IMateConstraint3DPtr earlier = doc().GetMateConstraints()->AddMate(qxapi::mc_Coincidence);
    earlier->SetFirstObject(xs3->part()->FindObjectByName(L"pin_1", 0, true, false));
    earlier->SetSecondObject(mo(w1->point(L"S", {0, 0, 50})));
    const int earlierId = doc().definition()->mates.back().id;
    const std::vector<QString> records = {wire("A1*X1:1", "W1*XS3:1", "A2*X1:1", "W1*XS2:1"),
                                          wire("A1*X1:2", "W1*XS3:2", "A2*X1:2", "W1*XS2:2"),
                                          wire("A1*X1:3", "W1*XS1:3", "A2*X1:3", "W1*XS2:3")};
    const Outcome out = place(records);
    EXPECT_EQ(out.mated, QStringList({a2x1, a1x1}));
    EXPECT_EQ(out.counts.pairsMated, 2);
    // Both wires' ends at XS3: the pair was never mated, so each end is tried and counted.
    EXPECT_EQ(out.counts.endsNotPlaced, 2);
    ASSERT_EQ(doc().definition()->mates.size(), 5u);
    EXPECT_EQ(doc().definition()->mates.front().id, earlierId);
    EXPECT_TRUE(world().calls("Deleted").empty());
}

} // namespace
