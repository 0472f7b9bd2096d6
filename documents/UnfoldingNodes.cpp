#include "documents/UnfoldingNodes.h"

#include "connections/splineends.h"
#include "frame/NamedFields.h"
#include "frame/geometry.h"
#include "frame/pointgrid.h"
#include "frame/tolerances.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <set>
#include <vector>

namespace {

// The named fields of the snapshot's entries, in their stored order.
constexpr QString RouteSnapshot::* routeSnapshotFields[routeSnapshotFieldCount] = {
    &RouteSnapshot::diameter, &RouteSnapshot::tubeBody, &RouteSnapshot::color, &RouteSnapshot::start,
    &RouteSnapshot::end,      &RouteSnapshot::chain,    &RouteSnapshot::id,    &RouteSnapshot::radius};
constexpr QString TubeSnapshot::* tubeSnapshotFields[tubeSnapshotFieldCount] = {
    &TubeSnapshot::name, &TubeSnapshot::rmin, &TubeSnapshot::rmax, &TubeSnapshot::color, &TubeSnapshot::segment, &TubeSnapshot::segmentName};
constexpr QString NodeEntry::* nodeEntryFields[nodeEntryFieldCount] = {&NodeEntry::first, &NodeEntry::segment, &NodeEntry::last,
                                                                         &NodeEntry::length, &NodeEntry::attachment};
// The fields the rows of a route contour and of a tube fill, in the order of the rows.
constexpr QString RouteSnapshot::* routeFieldOfRow[] = {&RouteSnapshot::diameter, &RouteSnapshot::color, &RouteSnapshot::start,
                                                        &RouteSnapshot::end,      &RouteSnapshot::chain, &RouteSnapshot::id};
constexpr QString TubeSnapshot::* tubeFieldOfRow[] = {&TubeSnapshot::name, &TubeSnapshot::rmin, &TubeSnapshot::rmax,
                                                      &TubeSnapshot::color};

// The segment a walk pair names; an index outside the table names a segment without name or length.
SegmentInfo segmentAt(const QList<ContourSegments>& segments, int contour, int index)
{
    if (contour < 0 || contour >= segments.size() || index < 0 || index >= segments[contour].size())
        return {};
    return segments[contour][index];
}

QString nodeEntry(double first, const QString& name, double last, double length, const QString& attachment)
{
    return FormatNodeEntry(
        {.first = NodeNumber(first), .segment = name, .last = NodeNumber(last), .length = NodeNumber(length), .attachment = attachment});
}

// The copy of a laid entry that a later route takes for a segment it shares: its place without its attachment.
QString copiedNodeEntry(NodeEntry node)
{
    node.attachment.clear();
    node.beyond.clear();
    node.fieldCount = nodeEntryFieldCount;
    return FormatNodeEntry(node);
}

// The entries laid so far by segment name, for the routes that come after them: per name the entry
// of the first (longest) route that laid it with all five fields, as its copy (four fields and an
// empty fifth). One look-up per walk pair, where comparing every route with every longer one, pair by
// pair, grew with the square of the harness.
class LaidSegments {
public:
    // Files the entries of route j, laid out before any route after it is.
    void add(const QStringList& nodes, const Walk& walk, const QList<ContourSegments>& segments, int j)
    {
        QHash<QString, QString> own;
        for (int b = 0; b + 1 < walk.size() && b < nodes.size(); ++b) {
            if (walk[b].first < 0)
                continue;
            const QString name = segmentAt(segments, j, walk[b].first).name;
            if (name.isEmpty() || copies_.contains(name))
                continue;
            const NodeEntry node = ParseNodeEntry(nodes[b]);
            // Of one route, the last of its entries on that segment is the one copied.
            if (node.fieldCount >= nodeEntryFieldCount)
                own.insert(name, copiedNodeEntry(node));
        }
        copies_.insert(own);
    }
    // The copy for a segment of that name, or none.
    const QString* find(const QString& name) const
    {
        const auto it = copies_.constFind(name);
        return it == copies_.constEnd() ? nullptr : &it.value();
    }

private:
    QHash<QString, QString> copies_;
};

// Lays the segments of route i before and after the run it shares with longer routes.
void layBranch(QList<QStringList>* listScans, const Walks& listContours, const QList<ContourSegments>& segments, int i,
               const LaidSegments& laid)
{
    const Walk& walk = listContours[i];
    QStringList& nodes = (*listScans)[i];
    // What CopyCommonEntries does for every longer route, the longest route's entry staying.
    int numStart = INT_MAX;
    int numEnd = -1;
    for (int a = 0; a + 1 < walk.size() && a < nodes.size(); ++a) {
        if (walk[a].first < 0)
            continue;
        const QString name = segmentAt(segments, i, walk[a].first).name;
        const QString* copy = name.isEmpty() ? nullptr : laid.find(name);
        if (!copy)
            continue;
        nodes[a] = *copy;
        numStart = std::min(numStart, a);
        numEnd = a;
    }

    if (numStart < nodes.size() - 1) {
        for (int k = numStart - 1; k >= 0; --k) {
            const SegmentInfo segment = segmentAt(segments, i, walk[k].first);
            const double l = segment.length;
            const NodeEntry next = ParseNodeEntry(nodes[k + 1]);
            const double p0 = UnfoldingNumber(next.first);
            const double p2 = UnfoldingNumber(next.last);
            // The joint is where the walk enters segment k + 1; segment k runs away from it.
            double x01, x02;
            if (walk[k + 1].second == 0) {
                x01 = p0;
                x02 = p2 > p0 ? x01 - l : x01 + l;
            } else {
                x01 = p2;
                x02 = p2 > p0 ? x01 + l : x01 - l;
            }
            nodes[k] = walk[k].second == 0 ? nodeEntry(x02, segment.name, x01, l, QString::number(numStart))
                                           : nodeEntry(x01, segment.name, x02, l, QString::number(numStart));
        }
    }

    if (numEnd >= 0) {
        for (int k = numEnd + 1; k < walk.size(); ++k) {
            const SegmentInfo segment = segmentAt(segments, i, walk[k].first);
            const double l = segment.length;
            const NodeEntry previous = ParseNodeEntry(nodes[k - 1]);
            const double q0 = UnfoldingNumber(previous.first);
            const double q2 = UnfoldingNumber(previous.last);
            // The joint is where the walk leaves segment k - 1; segment k runs away from it.
            double x01, x02;
            if (walk[k - 1].second > 0) {
                x01 = q0;
                x02 = q0 > q2 ? x01 + l : x01 - l;
            } else {
                x01 = q2;
                x02 = q0 > q2 ? x01 - l : x01 + l;
            }
            nodes[k] = walk[k].second == 0 ? nodeEntry(x01, segment.name, x02, l, QString::number(numEnd))
                                           : nodeEntry(x02, segment.name, x01, l, QString::number(numEnd));
        }
    }
}

} // namespace

RouteSnapshot ParseRouteSnapshot(QStringView entry) { return SplitNamedFields(entry, u'#', routeSnapshotFields); }

QString FormatRouteSnapshot(const RouteSnapshot& route) { return JoinNamedFields(route, u'#', routeSnapshotFields); }

TubeSnapshot ParseTubeSnapshot(QStringView entry) { return SplitNamedFields(entry, u';', tubeSnapshotFields); }

QString FormatTubeSnapshot(const TubeSnapshot& tube) { return JoinNamedFields(tube, u';', tubeSnapshotFields); }

NodeEntry ParseNodeEntry(QStringView entry) { return SplitNamedFields(entry, u';', nodeEntryFields); }

QString FormatNodeEntry(const NodeEntry& node) { return JoinNamedFields(node, u';', nodeEntryFields); }

bool IsWholeNodeEntry(const NodeEntry& node) { return node.fieldCount == nodeEntryFieldCount && node.beyond.isEmpty(); }

QString ParamsCordEntry(const QStringList& rows, const QString& sweep, double radius)
{
    RouteSnapshot route{.tubeBody = sweep, .radius = NodeNumber(radius)};
    for (std::size_t i = 0; i < std::size(routeFieldOfRow); ++i)
        route.*routeFieldOfRow[i] = rows.value(qsizetype(i));
    return FormatRouteSnapshot(route);
}

QString PipeParamsEntry(const QStringList& rows, int segment, const QString& segmentName)
{
    TubeSnapshot tube{.segment = QString::number(segment), .segmentName = segmentName};
    for (std::size_t i = 0; i < std::size(tubeFieldOfRow); ++i)
        tube.*tubeFieldOfRow[i] = rows.value(qsizetype(i));
    return FormatTubeSnapshot(tube);
}

Walk PlaceholderWalk() { return Walk{WalkPair(-1, -1)}; }

bool IsPlaceholderWalk(const Walk& walk) { return walk.isEmpty() || walk.front().first < 0; }

bool WalkCoversSegments(const Walk& walk, const std::vector<bool>& walkable)
{
    const auto count = std::count(walkable.begin(), walkable.end(), true);
    if (IsPlaceholderWalk(walk) || walk.size() != count + 1)
        return false;
    std::vector<bool> entered(walkable.size(), false);
    for (int k = 0; k + 1 < walk.size(); ++k) {
        const int segment = walk[k].first;
        if (segment < 0 || segment >= int(walkable.size()) || !walkable[std::size_t(segment)] || entered[std::size_t(segment)])
            return false;
        entered[std::size_t(segment)] = true;
    }
    return true;
}

bool WalkCoversSegments(const Walk& walk, int segmentCount)
{
    return WalkCoversSegments(walk, std::vector<bool>(std::size_t(std::max(segmentCount, 0)), true));
}

namespace {

// The ends of the usable segments, looked up by point: position k of the index is segment usable[k].
struct WalkEnds {
    std::vector<std::size_t> usable;
    SplineEndIndex index;
};

WalkEnds walkEnds(const std::vector<WalkSegment>& segments)
{
    std::vector<std::size_t> usable;
    std::vector<SplineEndIndex::Spline> ends;
    for (std::size_t i = 0; i < segments.size(); ++i)
        if (segments[i].usable) {
            usable.push_back(i);
            ends.push_back({{}, segments[i].start, segments[i].end});
        }
    return {std::move(usable), SplineEndIndex(std::move(ends))};
}

} // namespace

bool FirstWalkEnd(const std::vector<WalkSegment>& segments,
                  const std::function<bool(const std::array<double, 3>&, std::size_t)>& endsThere, WalkPair* start)
{
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const WalkSegment& e = segments[i];
        if (!e.usable)
            continue;
        if (endsThere(e.start, i))
            *start = WalkPair(int(i), 0);
        else if (endsThere(e.end, i))
            *start = WalkPair(int(i), e.last);
        else
            continue;
        return true;
    }
    return false;
}

bool LoneWalkEnd(const std::vector<WalkSegment>& segments, WalkPair* start)
{
    const WalkEnds byEnd = walkEnds(segments);
    return FirstWalkEnd(
        segments,
        [&](const std::array<double, 3>& p, std::size_t self) {
            for (std::size_t k : byEnd.index.endingNear(p[0], p[1], p[2], curvesMeetTolerance))
                if (segments[byEnd.usable[k]].curve != segments[self].curve)
                    return false;
            return true;
        },
        start);
}

Walk ChainWalk(const std::vector<WalkSegment>& segments, WalkPair start)
{
    const WalkEnds byEnd = walkEnds(segments);
    int indexSpline = start.first;
    int indexVertex = start.second;
    Walk walk;
    walk.append(start);
    for (std::size_t pass = 1; pass < segments.size(); ++pass) {
        const WalkSegment& current = segments[std::size_t(indexSpline)];
        const std::array<double, 3> at = indexVertex == 0 ? current.end : current.start;
        bool found = false;
        for (std::size_t k : byEnd.index.endingNear(at[0], at[1], at[2], pointsCoincideTolerance)) {
            const std::size_t i = byEnd.usable[k];
            const WalkSegment& e = segments[i];
            if (e.curve == current.curve)
                continue;
            indexVertex = PointsMeet(at, e.start, pointsCoincideTolerance) ? 0 : e.last;
            indexSpline = int(i);
            found = true;
            break;
        }
        // No later pass finds what this one did not.
        if (!found)
            break;
        walk.append(WalkPair(indexSpline, indexVertex));
    }
    walk.append(WalkPair(indexSpline, indexVertex == 0 ? segments[std::size_t(indexSpline)].last : 0));
    return walk;
}

QList<int> RouteOrder(const QList<double>& measured, const QList<QStringList>& laidNames)
{
    // A length that is no finite number would break the sets' ordering: it counts as 0.
    QList<double> lengths = measured;
    for (double& l : lengths)
        if (!std::isfinite(l))
            l = 0;
    const int n = int(lengths.size());
    // The selection order kept by two ordered sets of the rest, (longest, then first in the list as
    // the swaps left it): every route and the placeable ones. A step swaps one route out of the rest
    // and moves one other to its place, so each step costs a few set updates, where choosing by
    // asking every route grew with the square of the harness.
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        order[std::size_t(i)] = i;
    using Key = std::pair<double, int>; // (-length, position)
    std::set<Key> all, placeableRest;
    for (int i = 0; i < n; ++i)
        all.emplace(-lengths[i], i);
    // Which routes lay each segment, and which routes share one with the routes laid so far: a
    // route laid marks the others once.
    QHash<QString, QList<int>> routesOf;
    for (int r = 0; r < laidNames.size(); ++r)
        for (const QString& name : laidNames[r])
            if (!name.isEmpty())
                routesOf[name].append(r);
    QSet<QString> laid;
    std::vector<bool> sharing(std::size_t(n), false), listed(std::size_t(n), false);
    std::vector<int> position(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        position[std::size_t(i)] = i;
    // A route that lays nothing is placed against nothing: it never waits; nor does the first.
    const auto placeable = [&](int route) { return laidNames.value(route).isEmpty() || sharing[std::size_t(route)]; };
    const auto list = [&](int route) {
        if (!listed[std::size_t(route)]) {
            listed[std::size_t(route)] = true;
            placeableRest.emplace(-lengths[route], position[std::size_t(route)]);
        }
    };
    for (int i = 0; i < n; ++i) {
        // None can be placed: the longest comes, and the layout tells which one it is.
        const std::set<Key>& from = laid.isEmpty() || placeableRest.empty() ? all : placeableRest;
        const int numMax = from.begin()->second;
        const int chosen = order[std::size_t(numMax)];
        const int moved = order[std::size_t(i)];
        all.erase({-lengths[chosen], numMax});
        if (listed[std::size_t(chosen)])
            placeableRest.erase({-lengths[chosen], numMax});
        if (moved != chosen) {
            all.erase({-lengths[moved], i});
            all.emplace(-lengths[moved], numMax);
            if (listed[std::size_t(moved)]) {
                placeableRest.erase({-lengths[moved], i});
                placeableRest.emplace(-lengths[moved], numMax);
            }
            position[std::size_t(moved)] = numMax;
            order[std::size_t(numMax)] = moved;
        }
        order[std::size_t(i)] = chosen;
        position[std::size_t(chosen)] = i;
        listed[std::size_t(chosen)] = true;
        const bool first = laid.isEmpty();
        for (const QString& name : laidNames.value(chosen))
            if (!name.isEmpty() && !laid.contains(name)) {
                laid.insert(name);
                for (const int r : routesOf.value(name))
                    if (r < n && !sharing[std::size_t(r)]) {
                        sharing[std::size_t(r)] = true;
                        list(r);
                    }
            }
        // Once something is laid, the routes that lay nothing are placeable from then on.
        if (first && !laid.isEmpty())
            for (int j = i + 1; j < n; ++j)
                if (placeable(order[std::size_t(j)]))
                    list(order[std::size_t(j)]);
    }
    return QList<int>(order.begin(), order.end());
}

QStringList BranchLoop(const Walks& walks, const QList<ContourSegments>& segments)
{
    // Each end of a segment is a node, (segment, 0) or (segment, 1); a walk's step from one segment
    // to the next makes the two ends there one junction.
    QHash<QString, int> segmentOf;
    QStringList names;
    std::vector<int> parent;
    const auto endNode = [&](const QString& name, int end) {
        auto it = segmentOf.constFind(name);
        if (it == segmentOf.constEnd()) {
            it = segmentOf.insert(name, int(names.size()));
            names << name;
            parent.push_back(int(parent.size()));
            parent.push_back(int(parent.size()));
        }
        return 2 * it.value() + end;
    };
    const auto find = [&parent](int node) {
        while (parent[std::size_t(node)] != node)
            node = parent[std::size_t(node)] = parent[std::size_t(parent[std::size_t(node)])];
        return node;
    };
    // The ends a walk goes on from, with their points where the segments' ends were read.
    std::vector<PointGrid<int>::Item> junctionEnds;
    const auto passed = [&](const SegmentInfo& segment, int end, int node) {
        if (segment.hasEnds)
            junctionEnds.push_back({end == 0 ? segment.first : segment.last, node});
    };
    for (int r = 0; r < walks.size(); ++r) {
        const Walk& walk = walks[r];
        if (IsPlaceholderWalk(walk))
            continue;
        for (int b = 0; b + 2 < walk.size(); ++b) {
            const SegmentInfo here = segmentAt(segments, r, walk[b].first);
            const SegmentInfo next = segmentAt(segments, r, walk[b + 1].first);
            if (here.name.isEmpty() || next.name.isEmpty() || here.name == next.name)
                continue;
            // The walk leaves this segment by the end it did not enter at.
            const int outEnd = walk[b].second == 0 ? 1 : 0;
            const int inEnd = walk[b + 1].second == 0 ? 0 : 1;
            const int out = endNode(here.name, outEnd);
            const int in = endNode(next.name, inEnd);
            parent[std::size_t(find(out))] = find(in);
            passed(here, outEnd, out);
            passed(next, inEnd, in);
        }
        for (int b = 0; b + 1 < walk.size(); ++b)
            if (const QString name = segmentAt(segments, r, walk[b].first).name; !name.isEmpty())
                endNode(name, 0);
    }
    // One junction however the routes pass it: the ends walks go on from at one point meet there,
    // though no single walk steps from one to the other.
    {
        PointGrid<int> byPoint(pointsCoincideTolerance);
        for (const PointGrid<int>::Item& end : junctionEnds) {
            byPoint.near(end.at, pointsCoincideTolerance, [&](const std::array<double, 3>& at, int node) {
                if (PointsMeet(at, end.at, pointsCoincideTolerance))
                    parent[std::size_t(find(node))] = find(end.value);
            });
            byPoint.add(end.at, end.value);
        }
    }
    // The segments as edges between junctions, added one by one to a forest: the first whose
    // junctions the forest already joins closes a loop, which is the forest's path between them.
    QHash<int, QList<QPair<int, int>>> forest; // junction -> (other junction, segment)
    std::vector<int> tree(parent.size());
    for (std::size_t i = 0; i < tree.size(); ++i)
        tree[i] = int(i);
    const auto treeFind = [&tree](int node) {
        while (tree[std::size_t(node)] != node)
            node = tree[std::size_t(node)] = tree[std::size_t(tree[std::size_t(node)])];
        return node;
    };
    for (int k = 0; k < names.size(); ++k) {
        const int a = find(2 * k);
        const int b = find(2 * k + 1);
        if (treeFind(a) != treeFind(b)) {
            tree[std::size_t(treeFind(a))] = treeFind(b);
            forest[a].append({b, k});
            forest[b].append({a, k});
            continue;
        }
        // The path from a to b through the forest, found breadth first.
        QHash<int, QPair<int, int>> cameFrom; // junction -> (previous junction, segment)
        QList<int> queue{a};
        cameFrom.insert(a, {a, -1});
        for (qsizetype q = 0; q < queue.size() && !cameFrom.contains(b); ++q)
            for (const auto& [other, segment] : forest.value(queue[q]))
                if (!cameFrom.contains(other)) {
                    cameFrom.insert(other, {queue[q], segment});
                    queue << other;
                }
        QStringList loop;
        for (int at = b; at != a;) {
            const QPair<int, int> step = cameFrom.value(at);
            loop.prepend(names[step.second]);
            at = step.first;
        }
        loop << names[k];
        return loop;
    }
    return {};
}

void FileWalk(const Walk& walk, const QString& commonLine, Walks* listContours, Walks* listContoursCommons)
{
    if (IsPlaceholderWalk(walk)) {
        listContours->append(PlaceholderWalk());
        listContoursCommons->append(PlaceholderWalk());
    } else if (commonLine.isEmpty()) {
        listContours->append(walk);
        listContoursCommons->append(PlaceholderWalk());
    } else {
        listContours->append(PlaceholderWalk());
        listContoursCommons->append(walk);
    }
}

QString NodeNumber(double value) { return QString::number(value, 'g', 6); }

double UnfoldingNumber(const QString& text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

QStringList FirstRouteNodes(const Walk& walk, const ContourSegments& segments)
{
    if (IsPlaceholderWalk(walk))
        return QStringList(QString());
    const QList<ContourSegments> table{segments};
    QStringList node;
    const SegmentInfo first = segmentAt(table, 0, walk[0].first);
    double x = first.length;
    if (walk[0].second == 0)
        node.append(nodeEntry(0, first.name, x, x, " -1"));
    else
        node.append(nodeEntry(x, first.name, 0, x, " -1"));
    for (int k = 1; k < walk.size(); ++k) {
        const SegmentInfo segment = segmentAt(table, 0, walk[k].first);
        const double x1 = x;
        x += segment.length;
        node.append(walk[k].second == 0 ? nodeEntry(x1, segment.name, x, segment.length, "-1")
                                        : nodeEntry(x, segment.name, x1, segment.length, "-1"));
    }
    return node;
}

void CopyCommonEntries(QList<QStringList>* listScans, const Walks& listContours, const QList<ContourSegments>& segments,
                       int num1, int num2, int* numStart, int* numEnd)
{
    *numStart = -1;
    *numEnd = -1;
    if (num1 < 0 || num2 < 0 || num1 >= listContours.size() || num2 >= listContours.size() || num1 >= listScans->size() ||
        num2 >= listScans->size())
        return;
    const Walk walk1 = listContours[num1];
    const Walk walk2 = listContours[num2];
    QStringList& target = (*listScans)[num1];
    const QStringList& source = (*listScans)[num2];
    for (int a = 0; a + 1 < walk1.size() && a < target.size(); ++a) {
        if (walk1[a].first < 0)
            continue;
        const QString name = segmentAt(segments, num1, walk1[a].first).name;
        // An empty name is no name: it never makes two segments one.
        if (name.isEmpty())
            continue;
        for (int b = 0; b + 1 < walk2.size() && b < source.size(); ++b) {
            if (walk2[b].first < 0 || segmentAt(segments, num2, walk2[b].first).name != name)
                continue;
            const NodeEntry node = ParseNodeEntry(source[b]);
            if (node.fieldCount < nodeEntryFieldCount)
                continue;
            target[a] = copiedNodeEntry(node);
            if (*numStart == -1)
                *numStart = a;
            *numEnd = a;
        }
    }
}

QList<QStringList> BuildNodeLists(const Walks& listContours, const QList<ContourSegments>& segments)
{
    QList<QStringList> listScans;
    for (qsizetype i = 0; i < listContours.size(); ++i)
        listScans.append(QStringList());
    if (listContours.isEmpty())
        return listScans;
    listScans[0] = FirstRouteNodes(listContours[0], segments.value(0));
    LaidSegments laid;
    laid.add(listScans[0], listContours[0], segments, 0);
    for (int i = 1; i < listContours.size(); ++i) {
        const int pairs = listContours[i].isEmpty() ? 1 : int(listContours[i].size());
        for (int k = 0; k < pairs; ++k)
            listScans[i].append(QString());
        if (IsPlaceholderWalk(listContours[i]))
            continue;
        layBranch(&listScans, listContours, segments, i, laid);
        laid.add(listScans[i], listContours[i], segments, i);
    }
    return listScans;
}

int UnreadableNodeList(const Walks& listContours, const QList<QStringList>& listScans)
{
    if (listContours.isEmpty() || IsPlaceholderWalk(listContours[0]))
        return 0;
    for (int i = 0; i < listContours.size(); ++i) {
        if (IsPlaceholderWalk(listContours[i]))
            continue;
        if (i >= listScans.size() || listScans[i].size() != listContours[i].size())
            return i;
        for (const QString& entry : listScans[i])
            if (!IsWholeNodeEntry(ParseNodeEntry(entry)))
                return i;
    }
    return -1;
}

QStringList LaidSegmentNames(const RouteLayoutReading& route)
{
    QStringList names;
    if (IsPlaceholderWalk(route.walk) || !route.commonLine.isEmpty())
        return names;
    for (const WalkPair& pair : route.walk)
        names.append(route.segments.value(pair.first).name);
    return names;
}

UnfoldingLayout LayOutRoutes(const std::vector<RouteLayoutReading>& routes)
{
    UnfoldingLayout layout;
    QList<double> lengths;
    QList<QStringList> laidNames;
    for (const RouteLayoutReading& route : routes) {
        lengths.append(route.length);
        laidNames.append(LaidSegmentNames(route));
    }
    // Longest route first, each placed against the ones before it.
    layout.order = RouteOrder(lengths, laidNames);
    for (const int from : layout.order) {
        const RouteLayoutReading& route = routes[std::size_t(from)];
        FileWalk(route.walk, route.commonLine, &layout.listContours, &layout.listContoursCommons);
        layout.segments.append(route.segments);
    }
    layout.listScans = BuildNodeLists(layout.listContours, layout.segments);
    layout.unreadable = UnreadableNodeList(layout.listContours, layout.listScans);
    // Routes on both sides of a loop of branches cannot lie on one line, in whatever order they come.
    layout.loop = BranchLoop(layout.listContours, layout.segments);
    return layout;
}

QStringList RoutesBranchLoop(const std::vector<RouteLayoutReading>& routes)
{
    Walks walks, commons;
    QList<ContourSegments> segments;
    for (const RouteLayoutReading& route : routes) {
        FileWalk(route.walk, route.commonLine, &walks, &commons);
        segments.append(route.segments);
    }
    return BranchLoop(walks, segments);
}

QString BranchLoopMessage(const QString& cord, const QStringList& loop)
{
    return QStringLiteral("Развертка не построена: трассы жгута %1 проходят по замкнутому контуру ветвей (%2).")
        .arg(cord, loop.join(QStringLiteral(", ")));
}
