// What the designations dialog decides, on plain values: the marks and filter lists of a load, an
// edited designation, OK's checks, stored list and the parts it weighs, the records a rename leaves
// behind, the designations it makes up, what Cancel drops and what an import's rewriting keeps.
#include "components/DesignationRules.h"

#include "support/qtprinters.h"
#include "support/typedrecord.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

namespace {

using Placement = ElementPlacement;

TEST(DesignationRules, ALoadMarksPlacedAndHarnessRowsAndListsEachFilterEntryOnce)
{
    const QList<QStringList> rows = {
        {"Жгут", "Ж.01", "W1"}, {"Жгут", "Ж.01", "W2"}, {"Блок", "Б.1", "A1"}, {"Блок", "Б.1", "A2"},
        {"", "", ""},           {"Кабель", "", "A3"},   {"Кабель", "К.1", "W3"}, {"Реле", "", "K1"},
    };
    // An empty designation is carried by no part, even where a part carries an empty one.
    const ElementListing listing = ListElements(rows, {"A1", "K1", ""}, {"W1", "W2", "W3", "K1", ""});
    EXPECT_EQ(listing.placements, (QList<Placement>{Placement::Harness, Placement::Harness, Placement::Placed,
                                                    Placement::NotPlaced, Placement::NotPlaced, Placement::NotPlaced,
                                                    Placement::Harness, Placement::Harness}));
    // A name an earlier harness row bears is left out; one listed before its harness row stays.
    EXPECT_EQ(listing.names, QStringList({"Блок", "Кабель"}));
    EXPECT_EQ(listing.harnesses, QStringList({"Жгут Ж.01", "Кабель К.1", "Реле "}));
    EXPECT_EQ(listing.markings, QStringList({"Ж.01", "Ж.01", "Б.1", "Б.1", "К.1"}));

    const ElementListing none = ListElements({{"Блок", "Б.1", "A1"}}, {}, {});
    EXPECT_EQ(none.placements, QList<Placement>{Placement::NotPlaced});
    EXPECT_EQ(none.names, QStringList{"Блок"});
    EXPECT_TRUE(none.harnesses.isEmpty());
}

TEST(DesignationRules, AnEditedDesignationIsRefusedEmptyOrWithASeparatorAndPointsAtTheOtherRowsCarryingIt)
{
    const QStringList designations = {"A1", "A2", "A3", "A2"};
    const struct {
        const char* what;
        QString typed;
        int own;
        DesignationEdit::Verdict verdict;
        QList<int> sameRows;
    } cases[] = {
        {"nothing typed", "", 2, DesignationEdit::Empty, {}},
        {"a separator", "A#4", 2, DesignationEdit::Refused, {}},
        {"a new one", "A4", 2, DesignationEdit::Taken, {}},
        {"two others carry it", "A2", 0, DesignationEdit::Taken, {1, 3}},
        {"only its own row carries it", "A3", 2, DesignationEdit::Taken, {}},
    };
    for (const auto& c : cases) {
        const DesignationEdit edit = CheckEditedDesignation(c.typed, designations, c.own);
        EXPECT_EQ(edit.verdict, c.verdict) << c.what;
        EXPECT_EQ(edit.sameRows, c.sameRows) << c.what;
    }
}

TEST(DesignationRules, OkRefusesARepeatedDesignationFirstThenEmptyOnes)
{
    const struct {
        const char* what;
        QStringList designations;
        DesignationCheck::Verdict verdict;
        QList<int> rows;
    } cases[] = {
        {"no rows", {}, DesignationCheck::Accepted, {}},
        {"all distinct", {"A1", "A2"}, DesignationCheck::Accepted, {}},
        {"the first row that comes again and its next repeat", {"A2", "A1", "A1", "A2"}, DesignationCheck::Repeated, {0, 3}},
        {"a repeat before empty rows", {"A1", "", "A2", "A1"}, DesignationCheck::Repeated, {0, 3}},
        {"two empty rows repeat", {"", "A1", ""}, DesignationCheck::Repeated, {0, 2}},
        {"one empty row", {"A1", "", "A2"}, DesignationCheck::Empty, {1}},
    };
    for (const auto& c : cases) {
        const DesignationCheck check = CheckRowDesignations(c.designations);
        EXPECT_EQ(check.verdict, c.verdict) << c.what;
        EXPECT_EQ(check.rows, c.rows) << c.what;
    }
}

TEST(DesignationRules, OkStoresEachRowWithItsShownDesignationAndSkipsRowsWithoutFields)
{
    const QList<QStringList> fields = {{"Блок", "Б.1", "A1", "m.qxa", "k=v$", "", ""}, {}, {"Реле"}};
    EXPECT_EQ(ElementListOfRows(fields, {"B1", "X1", "K1"}), (std::vector<QString>{"Блок#Б.1#B1#m.qxa#k=v$##", "Реле##K1"}));
    EXPECT_TRUE(ElementListOfRows({}, {}).empty());
}

TEST(DesignationRules, OkUnmarksPartsLeftWithoutARowAndRefusesARenameOntoAPartItDoesNotRelease)
{
    const int a = 0, b = 0, c = 0, d = 0;
    // The part of entry 0 also stands behind entry 3 (a deleted row's block); entry 4's row is gone.
    const std::vector<EntryPart> entries = {{&a, "A1"}, {nullptr, "R1"}, {&b, "A2"}, {&a, "A1"}, {&c, "A3"}};
    const QList<int> rowEntries = {0, 1, -1, 2};
    const QStringList designations = {"A1", "R2", "N1", "A3"};

    EXPECT_EQ(EntriesLeftWithoutRow(entries, rowEntries), std::vector<std::size_t>{4});
    EXPECT_TRUE(EntriesLeftWithoutRow(entries, {0, 2, 4}).empty());
    const QList<int> renamed = RowsRenamed(designations, rowEntries, entries);
    EXPECT_EQ(renamed, (QList<int>{1, 3}));

    const struct {
        const char* what;
        QHash<QString, std::vector<const void*>> carriers;
        int row;
    } cases[] = {
        {"nothing carries the new designations", {}, -1},
        {"a part unmarked with its deleted row gives its designation up", {{"A3", {&c}}}, -1},
        {"a part a row holds gives its designation up", {{"R2", {&a}}, {"A3", {&b}}}, -1},
        {"another part carries it", {{"R2", {&d}}}, 1},
        {"the first renamed row wins", {{"R2", {&d}}, {"A3", {&c, &d}}}, 1},
        {"beside a released part", {{"A3", {&c, &d}}}, 3},
        {"the unchanged row is not weighed", {{"A1", {&d}}, {"N1", {&d}}}, -1},
    };
    for (const auto& k : cases) {
        DesignationCarriers model;
        for (auto it = k.carriers.cbegin(); it != k.carriers.cend(); ++it)
            for (const void* part : it.value())
                model.add({.kind = PartKind::Block, .designation = it.key(), .part = part});
        const DesignatedElement* carrier = nullptr;
        EXPECT_EQ(RowTakingACarriedDesignation(renamed, designations, rowEntries, entries, model, &carrier), k.row) << k.what;
        if (k.row >= 0 && carrier) {
            EXPECT_EQ(carrier->designation, designations.at(k.row)) << k.what;
        }
    }
    // A harness connector's row has no part of its own: it is the connector of the model its old
    // designation names, and another connector carrying the new one is no part this OK releases.
    const int x1 = 0, x2 = 0;
    DesignationCarriers harness;
    harness.add({.kind = PartKind::Connector, .designation = "XS1", .harness = "W1", .part = &x1});
    harness.add({.kind = PartKind::Connector, .designation = "XS2", .harness = "W1", .part = &x2});
    const std::vector<EntryPart> rows = {{nullptr, "XS1"}, {nullptr, "XS2"}};
    const DesignatedElement* carrier = nullptr;
    EXPECT_EQ(RowTakingACarriedDesignation({0}, {"XS2", "XS3"}, {0, 1}, rows, harness, &carrier), 0);
    ASSERT_NE(carrier, nullptr);
    EXPECT_EQ(ElementText(*carrier), "соединитель XS2 жгута W1");
    EXPECT_EQ(RowTakingACarriedDesignation({0}, {"XS3", "XS2"}, {0, 1}, rows, harness), -1);
}

// One designation, one element: a carrier is the element given when it is the same part or the same
// row; an element of no part yet (of a file, of a row) when nothing known tells them apart; a part
// being made is never one the model has. A released part's designation is free.
TEST(DesignationRules, AGivenDesignationIsTakenOnlyByTheElementThatCarriesIt)
{
    const int p1 = 0, p2 = 0;
    using K = PartKind;
    const DesignatedElement block{.kind = K::Block, .designation = "A1", .maksId = "501", .part = &p1, .listRow = 0};
    const DesignatedElement listed{.kind = K::None, .designation = "K1", .listRow = 3};
    const DesignatedElement connector{.kind = K::Connector, .designation = "XS1", .harness = "W1", .part = &p2};
    const struct {
        const char* what;
        DesignatedElement carrier;
        DesignatedElement given;
        bool same;
    } cases[] = {
        {"the same part", block, {.kind = K::Block, .designation = "A9", .part = &p1}, true},
        {"another part", block, {.kind = K::Block, .part = &p2}, false},
        {"a part being made", block, {.kind = K::Block, .newPart = true}, false},
        {"a part being made and a row of no part", listed, {.kind = K::Harness, .newPart = true}, true},
        {"the same row", listed, {.designation = "K1", .listRow = 3}, true},
        {"another row", listed, {.designation = "K2", .listRow = 4}, false},
        {"a file's row of the block's kind and id", block, {.kind = K::Block, .maksId = "501"}, true},
        {"a file's row without an id", block, {.kind = K::Block}, true},
        {"a file's row of another id", block, {.kind = K::Block, .maksId = "502"}, false},
        {"a file's row of another kind", block, {.kind = K::Harness, .maksId = "501"}, false},
        {"any file's row and a row of no kind or id", listed, {.kind = K::Harness, .maksId = "700"}, true},
        {"a connector of another harness", connector, {.kind = K::Connector, .harness = "W2"}, false},
        {"a connector of its harness", connector, {.kind = K::Connector, .harness = "W1"}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SameElement(c.carrier, c.given), c.same) << c.what;

    DesignationCarriers model;
    model.add({.kind = K::Block, .designation = "A1", .part = &p1});
    model.add(connector);
    const DesignatedElement sensor{.kind = K::Block, .newPart = true, .name = "Датчик"};
    const DesignatedElement* other = OtherCarrier(model, "A1", sensor);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(TwoCarriersText("A1", sensor, *other), "БЦО A1 было бы у двух элементов: блок «Датчик» и блок A1");
    EXPECT_EQ(OtherCarrier(model, "A1", sensor, {&p1}), nullptr) << "a released part gives its designation up";
    EXPECT_EQ(OtherCarrier(model, "A2", sensor), nullptr);
    EXPECT_EQ(OtherCarrier(model, "", sensor), nullptr) << "an empty designation names no element";

    // Rows of a list join the model's element of their designation, once; the others stand alone.
    model.addListRows({"Блок##A1##MaksId=501$", "Реле##K1####", "Блок##A1##MaksId=503$"}, true);
    const std::vector<const DesignatedElement*> a1 = model.carrying("A1");
    ASSERT_EQ(a1.size(), 2u);
    EXPECT_EQ(ElementText(*a1[0]), "блок A1 (перечень элементов, строка 1, MaksId 501)");
    EXPECT_EQ(ElementText(*a1[1]), "элемент A1 (перечень элементов, строка 3, MaksId 503)");
    EXPECT_EQ(ElementText(*model.carrying("XS1").front()), "соединитель XS1 жгута W1 (в модели, не в перечне элементов)");
    EXPECT_EQ(model.withMaksId("503"), a1[1]);
    EXPECT_EQ(model.withMaksId(""), nullptr);
}

// OK's plan, decided from the rows and the entries alone: who moves to what, which contacts follow,
// who is unmarked, whose leaders go and which old designations the records may still name.
TEST(DesignationRules, OkPlansTheMovesOfPartsContactsAndLeadersBeforeAnyWrite)
{
    const int p1 = 0, p2 = 0, p3 = 0;
    using Moves = std::vector<std::pair<QString, QString>>;
    using Renames = std::vector<std::tuple<std::size_t, QString, QString>>;
    const struct {
        const char* what;
        std::vector<EntryPart> entries;
        QList<int> rowEntries;
        QStringList designations;
        bool leaders;
        Renames renames;
        Moves contacts;
        std::vector<std::size_t> unmarked;
        QStringList leadersGone;
        QStringList renamedFrom;
    } cases[] = {
        {"nothing changed", {{&p1, "A1"}, {&p2, "A2"}}, {0, 1}, {"A1", "A2"}, false, {}, {}, {}, {}, {}},
        {"a swap moves both parts and both contact lists at once",
         {{&p1, "A1"}, {&p2, "A2"}}, {0, 1}, {"A2", "A1"}, false,
         {{0, "A1", "A2"}, {1, "A2", "A1"}}, {{"A1", "A2"}, {"A2", "A1"}}, {}, {"A1", "A2"}, {"A1", "A2"}},
        {"a cycle of three",
         {{&p1, "A1"}, {&p2, "A2"}, {&p3, "A3"}}, {0, 1, 2}, {"A2", "A3", "A1"}, false,
         {{0, "A1", "A2"}, {1, "A2", "A3"}, {2, "A3", "A1"}}, {{"A1", "A2"}, {"A2", "A3"}, {"A3", "A1"}}, {},
         {"A1", "A2", "A3"}, {"A1", "A2", "A3"}},
        {"a rename onto a free name", {{&p1, "A1"}, {&p2, "A2"}}, {0, 1}, {"A5", "A2"}, false,
         {{0, "A1", "A5"}}, {{"A1", "A5"}}, {}, {"A1"}, {"A1"}},
        {"a row removed unmarks its part and takes its leaders", {{&p1, "A1"}, {&p2, "A2"}}, {0}, {"A1"}, false,
         {}, {}, {1}, {"A2"}, {}},
        {"a removed row's designation taken by a rename leaves the leaders to the row",
         {{&p1, "A1"}, {&p2, "A2"}}, {0}, {"A2"}, false, {{0, "A1", "A2"}}, {{"A1", "A2"}}, {1}, {"A1"}, {"A1"}},
        {"a harness connector's row without a part moves no marking and no contacts",
         {{nullptr, "XS1"}, {&p1, "A1"}}, {0, 1}, {"XS2", "A1"}, false, {}, {}, {}, {}, {"XS1"}},
        {"with leaders every row's are placed anew", {{&p1, "A1"}, {&p2, "A2"}}, {0, 1}, {"A3", "A2"}, true,
         {{0, "A1", "A3"}}, {{"A1", "A3"}}, {}, {"A1", "A3", "A2"}, {"A1"}},
    };
    for (const auto& c : cases) {
        const DesignationsPlan plan = PlanDesignations(c.designations, c.rowEntries, c.entries, c.leaders);
        Renames renames;
        for (const auto& r : plan.renames)
            renames.emplace_back(r.entry, r.from, r.to);
        EXPECT_EQ(renames, c.renames) << c.what;
        EXPECT_EQ(plan.contactMoves, c.contacts) << c.what;
        EXPECT_EQ(plan.unmarked, c.unmarked) << c.what;
        EXPECT_EQ(plan.leadersGone, c.leadersGone) << c.what;
        EXPECT_EQ(plan.renamedFrom, c.renamedFrom) << c.what;
    }
}

TEST(DesignationRules, ARenameCountsTheRecordsStillNamingEachOldDesignationOnce)
{
    const std::vector<QString> records = {
        "A1*X1:1#W1*XP1:1#A1*X2:1#W1*XP2:1",
        "A2*X1:1#W1*XP1:2#A3*X1:1#W1*XP2:2",
        "",
        "#W2*XP1:1##W2*XP2:1",
    };
    // A block at both ends, or one met twice in the list, counts once; an empty one names nothing.
    EXPECT_EQ(RecordsLeftBehind({"A1", "A1", "W1", "", "A9", "A2", "XP1"}, Typed(records)),
              QStringList({"A1: 1", "W1: 2", "A2: 1", "XP1: 3"}));
    EXPECT_TRUE(RecordsLeftBehind({"A1"}, {}).isEmpty());
}

TEST(DesignationRules, MadeUpDesignationsCancelAndAnImportKeepWhatTheRowsAreOwed)
{
    EXPECT_EQ(GeneratedDesignation(5, {}), "RefDes 5");
    EXPECT_EQ(GeneratedDesignation(5, {"RefDes 5", "RefDes 6", "RefDes 8"}), "RefDes 7");
    EXPECT_EQ(GeneratedDesignation(1, {"RefDes 2"}), "RefDes 1");

    // Cancel: each appended row takes the last equal stored row, latest first.
    const std::vector<QString> stored = {"a", "b", "a", "c"};
    const struct {
        const char* what;
        std::vector<QString> added;
        std::vector<QString> left;
        bool dropped;
    } cancels[] = {
        {"the last of equal rows", {"a"}, {"a", "b", "c"}, true},
        {"both of equal rows", {"a", "a"}, {"b", "c"}, true},
        {"rows in any order", {"c", "a"}, {"a", "b"}, true},
        {"a row no longer stored", {"x"}, stored, false},
        {"nothing added", {}, stored, false},
    };
    for (const auto& c : cancels) {
        bool dropped = !c.dropped;
        EXPECT_EQ(WithoutAddedRows(stored, c.added, &dropped), c.left) << c.what;
        EXPECT_EQ(dropped, c.dropped) << c.what;
    }

    // An import: deleted rows follow each rewriting in turn; a typed designation stays with its
    // element, under the designation the import gave it.
    QStringList deleted = {"Блок#Б#A3#", "Реле#Р#K1#", "Блок#Б#A3#"};
    const std::vector<std::pair<QString, QString>> rewritten = {
        {"Блок#Б#A3#", "Блок#Б#A4#"}, {"Блок#Б#A4#", "Блок#Б.2#A4#"}, {"Реле#Р#K1#", "Реле#Р.1#K1#"}};
    FollowRewrittenRows(deleted, rewritten);
    EXPECT_EQ(deleted, QStringList({"Блок#Б.2#A4#", "Реле#Р.1#K1#", "Блок#Б.2#A4#"}));
    const QHash<QString, QStringList> typed =
        TypedDesignationsAfterImport({{"A1", "A1"}, {"A2", "B2"}, {"A3", "B3"}, {"K1", "K2"}, {"A2", "C2"}}, rewritten);
    EXPECT_EQ(typed, (QHash<QString, QStringList>{{"A2", {"B2", "C2"}}, {"A4", {"B3"}}, {"K1", {"K2"}}}));
}

} // namespace
