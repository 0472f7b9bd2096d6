// The line on which the unfolding lays a harness flat: walks of the route contours filed by kind,
// and the node lists that give every segment of every route two positions on that line. Plain
// functions over tables of segment names and lengths, so that the layout is decided without a host.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// One node of a walk: the segment's position in its contour's segment list and the index of the
// segment's vertex at that node (0 or the last vertex index).
using WalkPair = QPair<int, int>;
using Walk = QList<WalkPair>;
using Walks = QList<Walk>;

// What the layout reads of a segment of a route contour; where its curve was read, its first and
// last vertex (hasEnds), by which segments whose ends meet are found.
struct SegmentInfo {
    QString name;
    double length = 0;
    bool hasEnds = false;
    std::array<double, 3> first{}, last{};
};
// A contour's segments by their position in its segment list.
using ContourSegments = QList<SegmentInfo>;

inline constexpr int routeSnapshotFieldCount = 8;
inline constexpr int tubeSnapshotFieldCount = 6;

// A route contour's entry of the harness snapshot as named fields, each as stored. fieldCount and
// beyond keep a short or long entry as it came, so that FormatRouteSnapshot gives it back byte for
// byte; every field starts empty.
struct RouteSnapshot {
    QString diameter{}; // the row "diam"
    QString tubeBody{}; // the name of the route's sweep, its tube
    QString color{};
    QString start{};    // the row "refBegin": the harness-side address of the start
    QString end{};      // the row "refEnd"
    QString chain{};
    QString id{};       // the row "trassa_id": the connection's id, the route's record
    QString radius{};   // the bend radius
    QStringList beyond{};
    int fieldCount = routeSnapshotFieldCount;
    bool operator==(const RouteSnapshot&) const = default;
};
// The entry split at '#'.
RouteSnapshot ParseRouteSnapshot(QStringView entry);
// The fields joined by '#': as many as fieldCount, beyond and the last non-empty field ask for.
QString FormatRouteSnapshot(const RouteSnapshot& route);

// One material tube on a segment of a route as the snapshot lists it, as named fields; fieldCount
// and beyond as in RouteSnapshot.
struct TubeSnapshot {
    QString name{};
    QString rmin{};
    QString rmax{};
    QString color{};
    QString segment{};     // the segment's position in its contour
    QString segmentName{};
    QStringList beyond{};
    int fieldCount = tubeSnapshotFieldCount;
    bool operator==(const TubeSnapshot&) const = default;
};
// The entry split at ';'.
TubeSnapshot ParseTubeSnapshot(QStringView entry);
// The fields joined by ';', counted as FormatRouteSnapshot counts them.
QString FormatTubeSnapshot(const TubeSnapshot& tube);

inline constexpr int nodeEntryFieldCount = 5;

// One entry of a route's node list, the segment as the unfolding line lays it, as named fields;
// fieldCount and beyond as in RouteSnapshot. Every field starts empty.
struct NodeEntry {
    QString first{};      // the position on the line of the segment's first vertex
    QString segment{};    // the segment's name
    QString last{};       // the position of its last vertex
    QString length{};
    QString attachment{}; // "-1" on the first route; on a branch, where in its walk the shared run begins or ends; empty on a copy
    QStringList beyond{};
    int fieldCount = nodeEntryFieldCount;
    bool operator==(const NodeEntry&) const = default;
};
// The entry split at ';'.
NodeEntry ParseNodeEntry(QStringView entry);
// The fields joined by ';', counted as FormatRouteSnapshot counts them.
QString FormatNodeEntry(const NodeEntry& node);
// True when the entry has the five fields the later phases read, no more and no fewer.
bool IsWholeNodeEntry(const NodeEntry& node);

// One entry of the harness snapshot per route contour: the rows "diam", "color", "refBegin",
// "refEnd", "chain" and "trassa_id" in this order (missing ones empty), the sweep's name and the
// bend radius.
QString ParamsCordEntry(const QStringList& rows, const QString& sweep, double radius);
// One material tube on a segment: the rows "name", "rmin", "rmax" and "color" in this order
// (missing ones empty), the segment's position in its contour and the segment's name.
QString PipeParamsEntry(const QStringList& rows, int segment, const QString& segmentName);

// The walk that stands for none: the single pair (-1, -1).
Walk PlaceholderWalk();
// True for an empty walk and for one whose first segment index is negative.
bool IsPlaceholderWalk(const Walk& walk);

// True when the walk passes every one of a contour's segments once: one pair per segment plus the
// closing one, each segment entered once.
bool WalkCoversSegments(const Walk& walk, int segmentCount);
// The same over the segments a walk can pass (splines other than link lines); the rest need no visit.
bool WalkCoversSegments(const Walk& walk, const std::vector<bool>& walkable);

// A curve by its host identity; 0 stands for a curve without one and matches nothing.
using CurveKey = std::uintptr_t;

// What a walk reads of one segment of a route contour, by its position in the segment list: whether
// it can be a link of the walk (a spline of at least two vertices that is no connection link line),
// the curve's identity, its first and last vertex and the index of the last.
struct WalkSegment {
    bool usable = false;
    CurveKey curve = 0;
    std::array<double, 3> start{}, end{};
    int last = 0;
};

// The first usable segment in list order with an end for which endsThere(point, segment) holds, the
// first vertex tried before the last: the first pair of a walk. False when there is none.
bool FirstWalkEnd(const std::vector<WalkSegment>& segments,
                  const std::function<bool(const std::array<double, 3>&, std::size_t)>& endsThere, WalkPair* start);

// The first usable segment with an end that no other curve of the route ends near (within the
// tolerance at which curves meet): where a route formed to a point other routes end at too begins.
bool LoneWalkEnd(const std::vector<WalkSegment>& segments, WalkPair* start);

// The walk from start: at each step the first usable segment in list order, other than the current
// curve, with an end at the current one's far end (points that coincide) is entered there; the walk
// stops where none is, and closes with the pair of the last segment's far end.
Walk ChainWalk(const std::vector<WalkSegment>& segments, WalkPair start);

// The order in which the routes are laid out, longest first: entry i is the position, in the host's
// list, of the route that comes i-th. Each step swaps the longest of the rest to the front; of
// equally long routes the one met first stays first. With the names of the segments each route lays
// (none for a route that lays nothing), a route that shares no segment with the routes laid before
// it waits while a shorter one does: it could not be placed against them.
QList<int> RouteOrder(const QList<double>& lengths, const QList<QStringList>& laidNames = {});

// The branches of a closed loop that the walks pass, in order round it: segments are joined where a
// walk goes from one to the next, and at a point where walks go on from one segment to the next the
// ends that walks go on from there meet too (the routes of other branches through that junction),
// whatever the order of the routes. A segment whose ends are already joined closes a loop. The ends
// of the routes, at their connectors, join only as their walks do. Empty when the walks make a tree.
// Segments are known by name; placeholder walks and unnamed segments join nothing.
QStringList BranchLoop(const Walks& walks, const QList<ContourSegments>& segments);

// Files the walk of the next contour: into listContours when the contour carries no name
// (commonLine empty), else into listContoursCommons; the other list, or both when there is no
// walk, gets the placeholder.
void FileWalk(const Walk& walk, const QString& commonLine, Walks* listContours, Walks* listContoursCommons);

// A number of a node entry: 6 significant digits, "." as the decimal point.
QString NodeNumber(double value);
// A number of a node entry or a route's parameters: C-locale text, 0 when unreadable.
double UnfoldingNumber(const QString& text);

// The node list of the first route: positions from 0 along its walk.
QStringList FirstRouteNodes(const Walk& walk, const ContourSegments& segments);

// Copies into list num1 the entries of list num2 whose segments carry the same names (all but the
// closing pair of each walk), the fifth field emptied; *numStart and *numEnd get the first and the
// last position of num1 that took one, -1 when none did. A source entry of fewer than five fields
// is passed over.
void CopyCommonEntries(QList<QStringList>* listScans, const Walks& listContours, const QList<ContourSegments>& segments,
                       int num1, int num2, int* numStart, int* numEnd);

// All node lists: the first route's, then every further route placed against the longer ones
// before it, its own segments laid outward from the run it shares with them.
QList<QStringList> BuildNodeLists(const Walks& listContours, const QList<ContourSegments>& segments);

// The route whose node list the later phases cannot read: route 0 without a walk, or a route with a
// walk one of whose entries has not exactly five fields. -1 when every list can be read.
int UnreadableNodeList(const Walks& listContours, const QList<QStringList>& listScans);

// What the layout reads of one route of the harness: its walk (the placeholder when it has none),
// its "name" row (empty when the route has none or no walk), its length and its segments.
struct RouteLayoutReading {
    Walk walk;
    QString commonLine;
    double length = 0;
    ContourSegments segments;
};

// The names of the segments a route lays a branch for, one per pair of its walk: none for a route
// without a walk or with a "name" row (a common line lays no branch of its own).
QStringList LaidSegmentNames(const RouteLayoutReading& route);

// The unfolding line of a harness's routes, in the order they are laid.
struct UnfoldingLayout {
    // Entry i is the position, in the host's list, of the route laid i-th (RouteOrder).
    QList<int> order;
    // The walks filed by FileWalk, the segments and the node lists, in that order.
    Walks listContours;
    Walks listContoursCommons;
    QList<ContourSegments> segments;
    QList<QStringList> listScans;
    // The route (in laid order) whose node list cannot be read, -1 when none (UnreadableNodeList).
    int unreadable = -1;
    // The loop of branches the routes pass (BranchLoop), which no line can lay: empty for a tree.
    QStringList loop;
};

// The routes ordered, their walks filed and their node lists built and checked.
UnfoldingLayout LayOutRoutes(const std::vector<RouteLayoutReading>& routes);

// The loop of branches of the routes that lay branches (BranchLoop over their walks as the layout
// files them); empty for a tree.
QStringList RoutesBranchLoop(const std::vector<RouteLayoutReading>& routes);

// The refusal of a harness whose routes pass a loop of branches, naming the harness and the loop.
QString BranchLoopMessage(const QString& cord, const QStringList& loop);
