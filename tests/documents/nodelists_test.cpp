// The node lists of an unfolding from tables of walks, segment names and lengths.
#include "documents/UnfoldingNodes.h"
#include "support/storedformats.h"

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>
#include <limits>
#include <random>
#include <tuple>
#include <array>

namespace {

constexpr int last = 1;

ContourSegments segs(std::initializer_list<std::pair<const char*, double>> list)
{
    ContourSegments out;
    for (const auto& [name, length] : list)
        out.append(SegmentInfo{QString::fromUtf8(name), length});
    return out;
}

// Segments with the points of their first and last vertex.
ContourSegments placed(std::initializer_list<std::tuple<const char*, std::array<double, 3>, std::array<double, 3>>> list)
{
    ContourSegments out;
    for (const auto& [name, first, end] : list)
        out.append(SegmentInfo{QString::fromUtf8(name), 1, true, first, end});
    return out;
}

} // namespace

TEST(NodeLists, FirstRouteLaysItsSegmentsFromZero)
{
    const struct {
        Walk walk;
        ContourSegments segments;
        QStringList nodes;
    } cases[] = {
        {{{0, 0}, {0, last}}, segs({{"A", 10}}), {"0;A;10;10; -1", "20;A;10;10;-1"}},
        {{{0, last}, {0, 0}}, segs({{"A", 10}}), {"10;A;0;10; -1", "10;A;20;10;-1"}},
        {{{0, 0}, {1, last}, {1, 0}}, segs({{"A", 10}, {"B", 5.5}}), {"0;A;10;10; -1", "15.5;B;10;5.5;-1", "15.5;B;21;5.5;-1"}},
        {{{0, 0}, {0, last}}, segs({{"A", 1234567}}), {"0;A;1.23457e+06;1.23457e+06; -1", "2.46913e+06;A;1.23457e+06;1.23457e+06;-1"}},
        // A walk that names a segment the table lacks still gives five fields.
        {{{3, 0}, {3, last}}, segs({{"A", 10}}), {"0;;0;0; -1", "0;;0;0;-1"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FirstRouteNodes(c.walk, c.segments), c.nodes) << c.nodes.join(' ').toStdString();
}

TEST(NodeLists, BranchesAreLaidOutwardFromTheRunTheyShare)
{
    const Walks walks{{{0, 0}, {1, 0}, {1, last}}, {{0, 0}, {1, 0}, {1, last}}};
    const QList<ContourSegments> table{segs({{"A", 10}, {"B", 5.5}}), segs({{"C", 4}, {"B", 5.5}})};
    const QList<QStringList> lists = BuildNodeLists(walks, table);
    ASSERT_EQ(lists.size(), 2);
    EXPECT_EQ(lists[0], (QStringList{"0;A;10;10; -1", "10;B;15.5;5.5;-1", "21;B;15.5;5.5;-1"}));
    EXPECT_EQ(lists[1], (QStringList{"6;C;10;4;1", "10;B;15.5;5.5;", "21;B;15.5;5.5;1"}));
    EXPECT_EQ(UnreadableNodeList(walks, lists), -1);

    // The loom: a trunk and two legs, the third route over both legs.
    const Walks loom{{{0, 0}, {1, 0}, {1, last}}, {{0, 0}, {1, 0}, {1, last}}, {{0, last}, {1, 0}, {1, last}}};
    const QList<ContourSegments> loomTable{segs({{"Ствол", 200}, {"Отвод 1", 150}}), segs({{"Ствол", 200}, {"Отвод 2", 100}}),
                                           segs({{"Отвод 1", 150}, {"Отвод 2", 100}})};
    const QList<QStringList> loomLists = BuildNodeLists(loom, loomTable);
    EXPECT_EQ(loomLists[0], (QStringList{"0;Ствол;200;200; -1", "200;Отвод 1;350;150;-1", "500;Отвод 1;350;150;-1"}));
    EXPECT_EQ(loomLists[1], (QStringList{"0;Ствол;200;200;", "200;Отвод 2;300;100;0", "400;Отвод 2;300;100;0"}));
    EXPECT_EQ(loomLists[2], (QStringList{"200;Отвод 1;350;150;", "200;Отвод 2;300;100;", "400;Отвод 2;300;100;1"}));
    EXPECT_EQ(UnreadableNodeList(loom, loomLists), -1);
}

TEST(NodeLists, CommonEntriesAreCopiedWithAnEmptyFifthField)
{
    // Route 1 runs over route 0's segments S2..S4 at its positions 2 to 4.
    const QList<ContourSegments> table{segs({{"S0", 1}, {"S2", 1}, {"S3", 1}, {"S4", 1}, {"S9", 1}}),
                                       segs({{"P0", 1}, {"P1", 1}, {"S2", 1}, {"S3", 1}, {"S4", 1}, {"P5", 1}})};
    const Walks walks{{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, last}},
                      {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {5, last}}};
    QList<QStringList> scans{{"e0;S0;1;1;-1", "e1;S2;2;1;-1;x;y", "e2;S3;3;1;-1", "short;S4", "e4;S9;5;1;-1", "e5"},
                             {"a", "b", "c", "d", "e", "f", "g"}};
    int start = 0, end = 0;
    CopyCommonEntries(&scans, walks, table, 1, 0, &start, &end);
    // The source entry of S4 has fewer than five fields: passed over.
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 3);
    EXPECT_EQ(scans[1], (QStringList{"a", "b", "e1;S2;2;1;", "e2;S3;3;1;", "e", "f", "g"}));

    // Matches only at positions 1 and 5 leave the entries between them as they were.
    const QList<ContourSegments> apart{segs({{"X", 1}, {"Y", 1}}),
                                       segs({{"P0", 1}, {"X", 1}, {"P2", 1}, {"P3", 1}, {"P4", 1}, {"Y", 1}})};
    const Walks apartWalks{{{0, 0}, {1, 0}, {1, last}}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {5, last}}};
    QList<QStringList> apartScans{{"0;X;1;1; -1", "1;Y;2;1;-1", "3;Y;2;1;-1"}, {"a", "b", "c", "d", "e", "f", "g"}};
    CopyCommonEntries(&apartScans, apartWalks, apart, 1, 0, &start, &end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 5);
    EXPECT_EQ(apartScans[1], (QStringList{"a", "0;X;1;1;", "c", "d", "e", "1;Y;2;1;", "g"}));

    // A placeholder walk, or no common name, reports -1 and changes nothing.
    QList<QStringList> none{{"0;X;1;1; -1", "1;X;2;1;-1"}, {""}};
    CopyCommonEntries(&none, Walks{{{0, 0}, {0, last}}, PlaceholderWalk()}, {segs({{"X", 1}}), {}}, 1, 0, &start, &end);
    EXPECT_EQ(start, -1);
    EXPECT_EQ(end, -1);
    EXPECT_EQ(none[1], QStringList{""});
}

TEST(NodeLists, WalksAreFiledByTheContourName)
{
    Walks plain, named;
    const Walk walk{{0, 0}, {0, last}};
    FileWalk(walk, "", &plain, &named);
    FileWalk(walk, "Общий", &plain, &named);
    FileWalk(PlaceholderWalk(), "Общий", &plain, &named);
    FileWalk(Walk(), "", &plain, &named);
    EXPECT_EQ(plain, (Walks{walk, PlaceholderWalk(), PlaceholderWalk(), PlaceholderWalk()}));
    EXPECT_EQ(named, (Walks{PlaceholderWalk(), walk, PlaceholderWalk(), PlaceholderWalk()}));
}

TEST(NodeLists, RoutesAreOrderedLongestFirst)
{
    EXPECT_EQ(RouteOrder({10, 10, 5}), (QList<int>{0, 1, 2}));
    EXPECT_EQ(RouteOrder({5, 10, 10}), (QList<int>{1, 2, 0}));
    EXPECT_EQ(RouteOrder({1, 3, 2}), (QList<int>{1, 2, 0}));
    EXPECT_EQ(RouteOrder({}), QList<int>());
}

TEST(NodeLists, ALengthThatIsNoNumberCountsAsZeroAndTheOrderStaysAPermutation)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct {
        QList<double> lengths;
        QList<QStringList> names;
        QList<int> order;
    } cases[] = {
        {{nan, 10, 5}, {}, {1, 2, 0}},
        {{inf, 3, -inf, 7}, {}, {3, 1, 2, 0}},
        {{nan, nan, nan}, {}, {0, 1, 2}},
        // Placed against the routes before it, a route measured as no number waits like any other.
        {{nan, 10, 9}, {{"A"}, {"B"}, {"A", "B"}}, {1, 2, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RouteOrder(c.lengths, c.names), c.order) << "case " << &c - cases;
}

TEST(NodeLists, ARouteThatSharesNothingYetWaitsForOneItShares)
{
    struct Case {
        const char* what;
        QList<double> lengths;
        QList<QStringList> names;
        QList<int> order;
    };
    const std::vector<Case> cases = {
        // A loop: the second longest meets the longest only through the shortest.
        {"waits", {10, 9, 8}, {{"K", "A", "C"}, {"B", "D"}, {"A", "D"}}, {0, 2, 1}},
        {"shares at once", {10, 9, 8}, {{"A"}, {"A", "B"}, {"B"}}, {0, 1, 2}},
        // A route that lays nothing (a named one, or one without a walk) never waits.
        {"lays nothing", {10, 9, 8}, {{"A"}, {}, {"A"}}, {0, 1, 2}},
        // An empty name shares nothing; when none can be placed the longest comes all the same.
        {"none can be placed", {10, 9, 8}, {{"A", ""}, {"", "B"}, {"C"}}, {0, 1, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RouteOrder(c.lengths, c.names), c.order) << c.what;
}

TEST(NodeLists, TheOrderIsTheStepByStepChoiceOnHarnessesWithTiesAndLoops)
{
    // Each step, of the rest in the list as the swaps left it, the longest placeable route, the
    // first of equals; the longest of all when none is placeable.
    const auto stepByStep = [](const QList<double>& lengths, const QList<QStringList>& names) {
        QList<int> order;
        for (int i = 0; i < lengths.size(); ++i)
            order.append(i);
        QSet<QString> laid;
        const auto placeable = [&](int r) {
            if (laid.isEmpty() || names.value(r).isEmpty())
                return true;
            return std::any_of(names[r].begin(), names[r].end(), [&](const QString& n) { return laid.contains(n); });
        };
        for (int i = 0; i < order.size(); ++i) {
            int best = -1;
            for (int j = i; j < order.size(); ++j)
                if (placeable(order[j]) && (best < 0 || lengths[order[j]] > lengths[order[best]]))
                    best = j;
            if (best < 0) {
                best = i;
                for (int j = i + 1; j < order.size(); ++j)
                    if (lengths[order[j]] > lengths[order[best]])
                        best = j;
            }
            order.swapItemsAt(i, best);
            for (const QString& n : names.value(order[i]))
                if (!n.isEmpty())
                    laid.insert(n);
        }
        return order;
    };
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        const int routes = 1 + int(random() % 40);
        QList<double> lengths;
        QList<QStringList> names;
        for (int r = 0; r < routes; ++r) {
            // Few lengths and few segment names: ties, shared segments, routes that share nothing.
            lengths.append(double(random() % 6));
            QStringList laid;
            for (int k = int(random() % 4); k > 0; --k)
                laid.append(random() % 8 == 0 ? QString() : QString::number(random() % (routes + 3)));
            names.append(laid);
        }
        ASSERT_EQ(RouteOrder(lengths, names), stepByStep(lengths, names)) << "round " << round;
    }
}

TEST(NodeLists, LayoutsTheLaterPhasesCannotReadAreFound)
{
    const QList<ContourSegments> table{segs({{"A", 10}}), segs({{"B", 4}}), segs({{"A;1", 3}})};
    const Walk one{{0, 0}, {0, last}};
    const struct {
        Walks walks;
        int bad;
    } cases[] = {
        {{one}, -1},
        {{}, 0},
        {{PlaceholderWalk(), one}, 0},
        // An isolated branch shares no segment with the longer route.
        {{one, one}, 1},
        // A named branch is laid out elsewhere; its placeholder is never read.
        {{one, PlaceholderWalk()}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnreadableNodeList(c.walks, BuildNodeLists(c.walks, table)), c.bad) << c.walks.size();

    // A name with ';' in it would shift the fields of its entries.
    const QList<ContourSegments> semicolon{segs({{"A;1", 3}})};
    EXPECT_EQ(UnreadableNodeList({one}, BuildNodeLists({one}, semicolon)), 0);
}

TEST(NodeLists, TheLoopTheWalksCloseIsNamedRoundIt)
{
    // Each route over two segments, entering both at vertex 0.
    const Walk two{{0, 0}, {1, 0}, {1, last}};
    const struct {
        const char* what;
        Walks walks;
        QList<ContourSegments> segments;
        QStringList loop;
    } cases[] = {
        {"a triangle", {two, two, two}, {segs({{"A", 1}, {"B", 1}}), segs({{"B", 1}, {"C", 1}}), segs({{"C", 1}, {"A", 1}})}, {"B", "A", "C"}},
        // Two sides between the same junctions, each passed by its own route.
        {"two sides",
         {{{0, 0}, {1, 0}, {2, 0}, {2, last}}, {{0, 0}, {1, 0}, {2, 0}, {2, last}}},
         {segs({{"Ствол", 1}, {"Петля 2", 2}, {"Ветвь", 1}}), segs({{"Ствол", 1}, {"Петля 1", 1}, {"Ветвь", 1}})},
         {"Петля 2", "Петля 1"}},
        {"a tree", {two, two, two}, {segs({{"A", 1}, {"B", 1}}), segs({{"A", 1}, {"C", 1}}), segs({{"D", 1}, {"B", 1}})}, {}},
        // Routes of the sample's T, and a named route's placeholder: no loop.
        {"a T", {two, two, PlaceholderWalk()}, {segs({{"A", 1}, {"B", 1}}), segs({{"A", 1}, {"C", 1}}), segs({{"B", 1}})}, {}},
        // Unnamed segments join nothing.
        {"no names", {two, two, two}, {segs({{"", 1}, {"B", 1}}), segs({{"B", 1}, {"", 1}}), segs({{"", 1}, {"", 1}})}, {}},
        {"none", {}, {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BranchLoop(c.walks, c.segments), c.loop) << c.what;

    // Where the segments' ends are known, routes that go on from one point by other branches pass
    // one junction there; route ends at one point (a connector's) join nothing.
    const std::array<double, 3> j1{100, 0, 0}, j2{400, 0, 0}, m{250, 200, 0};
    const auto trunk = std::make_tuple("Ствол", std::array<double, 3>{0, 0, 0}, j1);
    const auto straight = std::make_tuple("Прямой", j1, j2);
    const auto loop1 = std::make_tuple("Петля 1", j1, m);
    const auto loop2 = std::make_tuple("Петля 2", m, j2);
    const auto legA = std::make_tuple("Отвод А", j2, std::array<double, 3>{500, 0, 0});
    const auto legB = std::make_tuple("Отвод Б", j2, std::array<double, 3>{400, -100, 0});
    const Walk three{{0, 0}, {1, 0}, {2, 0}, {2, last}};
    const Walk four{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, last}};
    const Walk toEnd{{0, 0}, {1, 0}, {1, last}};
    const Walk threeToEnd{{0, 0}, {1, 0}, {2, 0}, {2, last}};
    const struct {
        const char* what;
        Walks walks;
        QList<ContourSegments> segments;
        QStringList loop;
    } placedCases[] = {
        {"on by two legs", {four, three}, {placed({trunk, loop1, loop2, legB}), placed({trunk, straight, legA})},
         {"Петля 1", "Петля 2", "Прямой"}},
        {"the other order", {three, four}, {placed({trunk, straight, legA}), placed({trunk, loop1, loop2, legB})},
         {"Петля 1", "Прямой", "Петля 2"}},
        // Both sides end at J2, where a connector stands: the loop closes at route ends only.
        {"closed at route ends", {toEnd, threeToEnd}, {placed({trunk, straight}), placed({trunk, loop1, loop2})}, {}},
        // One route goes on at J2, the other ends there.
        {"one goes on, one ends", {three, threeToEnd}, {placed({trunk, straight, legA}), placed({trunk, loop1, loop2})}, {}},
    };
    for (const auto& c : placedCases)
        EXPECT_EQ(BranchLoop(c.walks, c.segments), c.loop) << c.what;
}

TEST(NodeLists, AWalkCoversItsContourOnlyWhenEverySegmentIsEnteredOnce)
{
    const struct {
        Walk walk;
        int segments;
        bool covers;
    } cases[] = {
        {{{0, 0}, {0, last}}, 1, true},
        {{{1, last}, {0, 0}, {0, last}}, 2, true},
        // The chain broke after the first segment: the second was never reached.
        {{{0, 0}, {0, last}}, 2, false},
        {PlaceholderWalk(), 1, false},
        {{}, 0, false},
        // As many pairs as needed, but one segment twice and one never.
        {{{0, 0}, {1, 0}, {0, last}, {0, 0}}, 3, false},
        {{{0, 0}, {5, 0}, {5, last}}, 2, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WalkCoversSegments(c.walk, c.segments), c.covers) << c.walk.size() << " " << c.segments;
}

TEST(NodeLists, OnlyARouteWithAWalkAndNoNameLaysBranches)
{
    const ContourSegments table = segs({{"A", 10}, {"B", 5}});
    const Walk walk{{1, 0}, {0, last}, {0, 0}};
    const struct {
        const char* what;
        RouteLayoutReading route;
        QStringList names;
    } cases[] = {
        {"an ordinary route, one name per pair of its walk", {walk, {}, 15, table}, {"B", "A", "A"}},
        {"a common line lays none of its own", {walk, "Общая", 15, table}, {}},
        {"no walk", {PlaceholderWalk(), {}, 15, table}, {}},
        {"an empty walk", {{}, {}, 15, table}, {}},
        // A pair the table lacks names nothing, but keeps its place.
        {"a segment the table lacks", {{{0, 0}, {4, 0}}, {}, 15, table}, {"A", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LaidSegmentNames(c.route), c.names) << c.what;
}

TEST(NodeLists, TheLayoutOrdersFilesAndChecksTheRoutes)
{
    const Walk two{{0, 0}, {1, 0}, {1, last}};
    const Walk one{{0, 0}, {0, last}};
    const Walk legs{{0, last}, {1, 0}, {1, last}};
    const Walk three{{0, 0}, {1, 0}, {2, 0}, {2, last}};
    // The loom in the host's order: the shortest of its three routes first, a named route last.
    const std::vector<RouteLayoutReading> loom{
        {legs, {}, 250, segs({{"Отвод 1", 150}, {"Отвод 2", 100}})},
        {two, {}, 350, segs({{"Ствол", 200}, {"Отвод 1", 150}})},
        {two, {}, 300, segs({{"Ствол", 200}, {"Отвод 2", 100}})},
        {one, "Общая", 100, segs({{"Ствол", 200}})},
    };
    const UnfoldingLayout layout = LayOutRoutes(loom);
    EXPECT_EQ(layout.order, (QList<int>{1, 2, 0, 3}));
    // Each walk filed by its route's name, the segments following their route.
    EXPECT_EQ(layout.listContours, (Walks{two, two, legs, PlaceholderWalk()}));
    EXPECT_EQ(layout.listContoursCommons, (Walks{PlaceholderWalk(), PlaceholderWalk(), PlaceholderWalk(), one}));
    ASSERT_EQ(layout.segments.size(), 4);
    EXPECT_EQ(layout.segments[2].value(0).name, "Отвод 1");
    ASSERT_EQ(layout.listScans.size(), 4);
    EXPECT_EQ(layout.listScans[0], (QStringList{"0;Ствол;200;200; -1", "200;Отвод 1;350;150;-1", "500;Отвод 1;350;150;-1"}));
    EXPECT_EQ(layout.listScans[2], (QStringList{"200;Отвод 1;350;150;", "200;Отвод 2;300;100;", "400;Отвод 2;300;100;1"}));
    EXPECT_EQ(layout.unreadable, -1);
    EXPECT_TRUE(layout.loop.isEmpty());

    const struct {
        const char* what;
        std::vector<RouteLayoutReading> routes;
        int unreadable;
        QStringList loop;
    } cases[] = {
        // The longest route lays nothing: the line has no first route.
        {"a named route longest", {{one, "Общая", 400, segs({{"Ствол", 200}})}, loom[1]}, 0, {}},
        {"no routes", {}, 0, {}},
        {"a route that shares nothing", {{one, {}, 10, segs({{"A", 10}})}, {one, {}, 5, segs({{"B", 5}})}}, 1, {}},
        // Two sides between the same junctions, each passed by its own route.
        {"a loop of two sides",
         {{three, {}, 4, segs({{"Ствол", 1}, {"Петля 2", 2}, {"Ветвь", 1}})}, {three, {}, 3, segs({{"Ствол", 1}, {"Петля 1", 1}, {"Ветвь", 1}})}},
         1,
         {"Петля 2", "Петля 1"}},
    };
    for (const auto& c : cases) {
        const UnfoldingLayout l = LayOutRoutes(c.routes);
        EXPECT_EQ(l.unreadable, c.unreadable) << c.what;
        EXPECT_EQ(l.loop, c.loop) << c.what;
        EXPECT_EQ(l.order.size(), qsizetype(c.routes.size())) << c.what;
    }
}

TEST(StoredFormats, SnapshotEntriesWriteBackAsStored)
{
    ExpectWrittenBackAsStored(
        {
            {"as the snapshot is taken", "3##255#W9*XS10:1#W9*XS11:1#K7#7#10", 8},
            {"a value holding the separator", "x#y######;;#0", 9},
            {"empty", "", 1},
            {"short of the radius", "2.5#Трубка#0#XS1:1", 4},
            {"extra fields", "1#t#2#a#b#c#5#6#x##y", 11},
            {"separators only", "#######", 8},
        },
        [](const QString& text) { return ParseRouteSnapshot(text); }, FormatRouteSnapshot);
    ExpectWrittenBackAsStored(
        {
            {"as the snapshot is taken", "Трубка ТУТ 6/3;1.5;3;65280;1;Отвод 1", 6},
            {"empty", "", 1},
            {"short of the segment's name", "Кембрик;0.5;1;3;0", 5},
            {"extra fields", "a;1;2;3;0;A;x;", 8},
            {"garbled with other separators", "a#b$c;1&2;;", 4},
        },
        [](const QString& text) { return ParseTubeSnapshot(text); }, FormatTubeSnapshot);
    ExpectWrittenBackAsStored(
        {
            {"as the first route lays it", "0;Отвод 1;350;350; -1", 5},
            {"as a copy", "350;Ствол;650;300;", 5},
            {"a name holding the separator", "0;A;1;3;3;-1", 6},
            {"short", "12.5;B", 2},
            {"empty", "", 1},
        },
        [](const QString& text) { return ParseNodeEntry(text); }, FormatNodeEntry);
    EXPECT_EQ(ParseNodeEntry(u"-150;Отвод 2;0;150;2"),
              (NodeEntry{.first = "-150", .segment = "Отвод 2", .last = "0", .length = "150", .attachment = "2"}));
    EXPECT_TRUE(IsWholeNodeEntry(ParseNodeEntry(u"350;Ствол;650;300;")));
    EXPECT_FALSE(IsWholeNodeEntry(ParseNodeEntry(u"0;A;1;3;3;-1")));
    EXPECT_FALSE(IsWholeNodeEntry(ParseNodeEntry(u"0;A;1;3")));

    // The builders write the rows under their names.
    const RouteSnapshot route = ParseRouteSnapshot(
        ParamsCordEntry({"3", "255", "W9*XS10:1", "W9*XS11:1", "K7", "7", "ignored"}, "Трасса 1 body", 10));
    EXPECT_EQ(route, (RouteSnapshot{.diameter = "3", .tubeBody = "Трасса 1 body", .color = "255", .start = "W9*XS10:1",
                                    .end = "W9*XS11:1", .chain = "K7", .id = "7", .radius = "10"}));
    EXPECT_EQ(ParseRouteSnapshot(ParamsCordEntry({"3"}, "", 0)).fieldCount, routeSnapshotFieldCount);
    const TubeSnapshot tube = ParseTubeSnapshot(PipeParamsEntry({"Трубка", "1.5", "3", "65280"}, 1, "Отвод 1"));
    EXPECT_EQ(tube, (TubeSnapshot{.name = "Трубка", .rmin = "1.5", .rmax = "3", .color = "65280", .segment = "1",
                                  .segmentName = "Отвод 1"}));
    // An edit of one field keeps every other as it was.
    RouteSnapshot edited = ParseRouteSnapshot(u"1#t#2#a#b#c#5#6#x##y");
    edited.diameter = "4.5";
    EXPECT_EQ(FormatRouteSnapshot(edited), "4.5#t#2#a#b#c#5#6#x##y");
}
