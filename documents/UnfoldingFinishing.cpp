#include "documents/UnfoldingFinishing.h"

#include "components/PosLeaders.h"
#include "connections/contactrow.h"
#include "connections/contacts.h"
#include "connections/pinsearch.h"
#include "connections/splineends.h"
#include "journal/Journal.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/DisjointSets.h"
#include "frame/MaterialNumbers.h"
#include "journal/attributes.h"
#include "frame/globals.h"
#include "frame/partsearch.h"
#include "frame/pointgrid.h"
#include "journal/storages.h"
#include "frame/tolerances.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <queue>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>

using namespace qxapi;

namespace {

// A point of a part, in the top part's coordinates.
struct UnfoldingPoint {
    IModelObjectPtr object;
    std::array<double, 3> at{};
};

// The points of one part by kind: conjunctive, control, 3D.
struct UnfoldingPartPoints {
    std::array<std::vector<UnfoldingPoint>, 3> kinds;
};

template <class Point>
std::vector<UnfoldingPoint> unfoldingPointsOf(const IPartPtr& top, const IPartPtr& part, const IModelContainerPtr& container,
                                              int kind)
{
    std::vector<UnfoldingPoint> out;
    for (const IModelObjectPtr& object : container->GetObjects(kind)) {
        const SmartPtr<Point> point(object);
        if (!point)
            continue;
        UnfoldingPoint p{object, {}};
        point->GetPoint(p.at[0], p.at[1], p.at[2]);
        top->ConvertPoint(p.at[0], p.at[1], p.at[2], part);
        out.push_back(p);
    }
    return out;
}

// The points of every child part, read once: nothing in the assembly moves while the connectors
// are placed, and a route end asked every part anew.
std::vector<UnfoldingPartPoints> readUnfoldingPoints(const IPartPtr& top, const IPartsPtr& parts)
{
    std::vector<UnfoldingPartPoints> out(std::size_t(parts->GetCount()));
    for (int k = 0; k < parts->GetCount(); ++k) {
        const IPartPtr part = parts->GetItem(k);
        const IModelContainerPtr container = part ? part->GetModelContainer() : IModelContainerPtr();
        if (!container)
            continue;
        UnfoldingPartPoints& points = out[std::size_t(k)];
        points.kinds[0] = unfoldingPointsOf<IConjunctivePoint>(top, part, container, qx3d_conjunctivePoint);
        points.kinds[1] = unfoldingPointsOf<IControlPoint>(top, part, container, qx3d_controlPoint);
        points.kinds[2] = unfoldingPointsOf<IPoint3D>(top, part, container, qx3d_point3D);
    }
    return out;
}

// Where each part point lies, in a grid of cells as wide as the tolerance: a route end looks only
// at the points of the cells around it, in the order the parts and kinds list them.
class UnfoldingPointGrid {
public:
    // A point by its part, kind and place in the kind's list.
    struct Entry {
        std::size_t part = 0, kind = 0, index = 0;
        bool operator<(const Entry& o) const { return std::tie(part, kind, index) < std::tie(o.part, o.kind, o.index); }
        bool operator==(const Entry& o) const { return part == o.part && kind == o.kind && index == o.index; }
    };
    explicit UnfoldingPointGrid(const std::vector<UnfoldingPartPoints>& points)
    {
        std::vector<PointGrid<Entry>::Item> items;
        for (std::size_t part = 0; part < points.size(); ++part)
            for (std::size_t kind = 0; kind < points[part].kinds.size(); ++kind)
                for (std::size_t index = 0; index < points[part].kinds[kind].size(); ++index)
                    items.push_back({points[part].kinds[kind][index].at, {part, kind, index}});
        // A point that is no finite number, or lies too far out to bin, meets nothing.
        cells_.add(std::move(items));
    }
    // The points of the cells within the tolerance of at, appended to out (unsorted, each once).
    void near(const std::array<double, 3>& at, std::vector<Entry>* out) const
    {
        cells_.near(at, pointsCoincideTolerance, [out](const std::array<double, 3>&, const Entry& e) { out->push_back(e); });
    }

private:
    PointGrid<Entry> cells_{pointsCoincideTolerance};
};

bool unfoldingVertexPoint(const ISpline3DPtr& spline, int index, std::array<double, 3>* at)
{
    const ICurveVertexParamPtr vertex = spline->GetVertexParam(index);
    if (!vertex)
        return false;
    double r = 0;
    vertex->GetPoint((*at)[0], (*at)[1], (*at)[2], r);
    return true;
}

bool unfoldingCoincide(const std::array<double, 3>& a, const std::array<double, 3>& b)
{
    return PointsMeet(a, b, pointsCoincideTolerance);
}

IModelObjectPtr firstSubObject(const IModelObjectPtr& object, int kind)
{
    const IFeaturePtr feature(object);
    const std::vector<IModelObjectPtr> found = feature ? feature->GetObjects({kind}) : std::vector<IModelObjectPtr>();
    return found.empty() ? IModelObjectPtr() : found.front();
}

// The names of a part's leaders, each leader read once: the leaders are only added to while the
// connectors are placed, so a route end asks only for those added since the last one.
class LeaderNames {
public:
    explicit LeaderNames(const ILeaders3DPtr& leaders) : leaders_(leaders) {}
    bool contains(const QString& name)
    {
        const int count = leaders_ ? leaders_->GetCount() : 0;
        for (; read_ < count; ++read_)
            if (const IModelObjectPtr leader{leaders_->GetItem(read_)})
                names_.insert(QString::fromStdWString(leader->GetName()));
        return names_.contains(name);
    }

private:
    ILeaders3DPtr leaders_;
    int read_ = 0;
    QSet<QString> names_;
};

// Mates the branch of the end segment to the connector point object (and, when the end segment runs
// inside the connector, its vertex to the second point objectConnect). False when the host refused a
// mate or its update.
Written mateUnfoldingBranch(UnfoldingAssembly* unfolding, const IPartPtr& partLocal, const std::wstring& name, bool atStart,
                            const IModelObjectPtr& object, const IModelObjectPtr& objectConnect)
{
    partLocal->SetFixed(true);
    const IPolyLinePtr linePart(partLocal->FindObjectByName(name, qx3d_polyline, true, false));
    // A branch part without its polyline cannot be mated.
    if (!linePart)
        return true;
    const bool second = objectConnect && !SameObject(objectConnect, object);
    const int count = linePart->GetVertexCount();
    const bool twoPoint = second && count >= 3;
    const int index = atStart ? (twoPoint ? 1 : 0) : (twoPoint ? count - 2 : count - 1);
    const ICurveVertexParamPtr vertexParamLocal = linePart->GetVertexParam(index);
    const IModelObjectPtr vertexObject = vertexParamLocal ? vertexParamLocal->GetVertexObject() : IModelObjectPtr();
    if (!vertexObject || !unfolding->matesCord)
        return true;
    const IMateConstraint3DPtr coincidence = MakeUnfoldingMate(unfolding, mc_Coincidence);
    if (!coincidence)
        return false;
    coincidence->SetFirstObject(vertexObject);
    if (const IModelObjectPtr vertex = firstSubObject(second ? objectConnect : object, qx3d_vertex)) {
        coincidence->SetSecondObject(vertex);
        coincidence->SetValue(0.0);
        if (!coincidence->Update())
            return false;
    }
    const IMateConstraint3DPtr parallel = MakeUnfoldingMate(unfolding, mc_Parallel);
    if (!parallel)
        return false;
    parallel->SetFirstObject(IModelObjectPtr(linePart));
    if (const IModelObjectPtr edge = firstSubObject(object, qx3d_edge)) {
        parallel->SetSecondObject(edge);
        parallel->SetAlignment(atStart ? qxMCAlignmentCooriented : qxMCAlignmentOpposite);
        parallel->SetValue(0.0);
        if (!parallel->Update())
            return false;
    }
    return true;
}

// Branch ends joined into nodes, with the branches between them: the unfolding's nodes, joined by
// its junction mates, or the harness's, ends at one point in the model. A harness with a loop has
// one node where the unfolding, laid out as a tree, has two.
class BranchGraph {
public:
    using End = std::pair<std::wstring, int>;

    BranchGraph(std::map<End, int> nodes, const std::unordered_map<std::wstring, LaidBranch>& laid) : nodes_(std::move(nodes))
    {
        int count = 0;
        for (const auto& [end, node] : nodes_)
            count = std::max(count, node + 1);
        edges_.resize(std::size_t(count));
        for (const auto& [name, branch] : laid) {
            const std::optional<int> a = node({name, 0});
            const std::optional<int> b = node({name, 1});
            if (!a || !b)
                continue;
            edges_[std::size_t(*a)].emplace_back(*b, branch.length);
            edges_[std::size_t(*b)].emplace_back(*a, branch.length);
        }
    }
    std::optional<int> node(const End& end) const
    {
        const auto it = nodes_.find(end);
        return it == nodes_.end() ? std::nullopt : std::optional<int>(it->second);
    }
    std::size_t nodeCount() const { return edges_.size(); }
    // The length of the shortest way between the nodes of two ends, none when there is no way as
    // short as bound.
    std::optional<double> distance(const End& from, const End& to, double bound) const
    {
        const std::optional<int> a = node(from);
        const std::optional<int> b = node(to);
        if (!a || !b)
            return std::nullopt;
        std::vector<double> best(edges_.size(), std::numeric_limits<double>::infinity());
        using Item = std::pair<double, int>;
        std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
        best[std::size_t(*a)] = 0;
        queue.emplace(0.0, *a);
        while (!queue.empty()) {
            const auto [d, n] = queue.top();
            queue.pop();
            if (d > bound)
                break;
            if (n == *b)
                return d;
            if (d > best[std::size_t(n)])
                continue;
            for (const auto& [next, length] : edges_[std::size_t(n)])
                if (d + length < best[std::size_t(next)]) {
                    best[std::size_t(next)] = d + length;
                    queue.emplace(d + length, next);
                }
        }
        return std::nullopt;
    }

private:
    std::map<End, int> nodes_;
    std::vector<std::vector<std::pair<int, double>>> edges_;
};

// The harness's nodes: the branches' ends (the route splines' end vertices in the copy) within the
// chain tolerance of one another are one node.
std::map<BranchGraph::End, int> harnessNodes(const std::vector<IModelObjectPtr>& contours,
                                             const std::unordered_map<std::wstring, LaidBranch>& laid)
{
    std::vector<SplineEndIndex::Spline> splines;
    std::vector<std::wstring> names;
    std::set<std::wstring> seen;
    for (const IModelObjectPtr& object : contours) {
        const IContour3DPtr contour(object);
        for (const IModelObjectPtr& segment : contour ? contour->GetSegments() : std::vector<IModelObjectPtr>()) {
            SplineEndIndex::Spline spline{segment, {}, {}};
            if (!segment || laid.count(segment->GetName()) == 0 || !seen.insert(segment->GetName()).second ||
                !SplineEndIndex::readEnds(segment, spline.first, spline.last))
                continue;
            splines.push_back(spline);
            names.push_back(segment->GetName());
        }
    }
    const SplineEndIndex index(splines);
    // Union of the ends that meet, end k of spline i at 2i + k.
    DisjointSets ends(2 * splines.size());
    for (std::size_t i = 0; i < splines.size(); ++i)
        for (int k = 0; k < 2; ++k) {
            const std::array<double, 3>& p = k == 0 ? splines[i].first : splines[i].last;
            for (const std::size_t j : index.endingNear(p[0], p[1], p[2], pointsCoincideTolerance))
                for (int e = 0; e < 2; ++e)
                    if (unfoldingCoincide(p, e == 0 ? splines[j].first : splines[j].last))
                        ends.join(2 * j + std::size_t(e), 2 * i + std::size_t(k));
        }
    std::map<BranchGraph::End, int> nodes;
    std::map<std::size_t, int> number;
    for (std::size_t i = 0; i < splines.size(); ++i)
        for (int k = 0; k < 2; ++k)
            nodes.emplace(BranchGraph::End{names[i], k}, number.emplace(ends.root(2 * i + std::size_t(k)), int(number.size())).first->second);
    return nodes;
}

// Whether a connector placed at one branch end can stand at another too: the unfolding keeps the
// two ends as near as the harness does. Where a loop of the harness was cut, an end may lie a whole
// branch away from where its connector already stands.
class ConnectorPlaces {
public:
    ConnectorPlaces(const UnfoldingAssembly& unfolding, const std::vector<IModelObjectPtr>& contours)
        : unfolding_(unfolding), contours_(contours)
    {
    }
    // True when the part may be mated at the end; the first end of each part is where it stands.
    bool place(const IPartPtr& part, const BranchGraph::End& end)
    {
        IAPIObjectPtr identity = Identity(part);
        const auto [it, fresh] = placed_.emplace(identity.get(), end);
        if (fresh) {
            held_.push_back(std::move(identity));
            return true;
        }
        if (it->second == end)
            return true;
        if (!graphs_) {
            graphs_.emplace(BranchGraph(UnfoldingNodes(unfolding_), unfolding_.laid),
                            BranchGraph(harnessNodes(contours_, unfolding_.laid), unfolding_.laid));
        }
        const auto& [laidOut, harness] = *graphs_;
        // Without a node the unfolding split, both are the same graph.
        if (laidOut.nodeCount() == harness.nodeCount() || laidOut.node(it->second) == laidOut.node(end))
            return true;
        const std::optional<double> near = harness.distance(it->second, end, std::numeric_limits<double>::infinity());
        return !near || laidOut.distance(it->second, end, *near + pointsCoincideTolerance).has_value();
    }

private:
    const UnfoldingAssembly& unfolding_;
    const std::vector<IModelObjectPtr>& contours_;
    std::unordered_map<const IAPIObject*, BranchGraph::End> placed_;
    std::vector<IAPIObjectPtr> held_;
    std::optional<std::pair<BranchGraph, BranchGraph>> graphs_;
};

} // namespace

std::vector<UnplacedConnector> PlaceUnfoldingConnectors(UnfoldingAssembly* unfolding,
                                                       const std::vector<IModelObjectPtr>& contours, const Walks& listContours,
                                                       bool* refused)
{
    std::vector<UnplacedConnector> unplaced;
    const IPartPtr partTop = unfolding->partTop;
    const IPartsPtr parts = partTop ? partTop->GetParts() : IPartsPtr();
    if (!parts)
        return unplaced;
    const std::vector<UnfoldingPartPoints> points = readUnfoldingPoints(partTop, parts);
    const UnfoldingPointGrid grid(points);
    ConnectorPlaces places(*unfolding, contours);
    const ISymbols3DContainerPtr symbols3DCont(partTop);
    const ILeaders3DPtr leaders = symbols3DCont ? symbols3DCont->GetLeaders() : ILeaders3DPtr();
    LeaderNames leaderNames(leaders);
    // A mate or a leader the host refused: the connectors are not placed as the routes say.
    const auto refuse = [refused, &unplaced] {
        if (refused)
            *refused = true;
        return unplaced;
    };
    // The connectors each route's ends reached, and those that stand at an end.
    std::set<std::pair<int, QString>> reached;
    QSet<QString> standing;
    for (int i = 0; i < listContours.size() && std::size_t(i) < contours.size(); ++i) {
        const Walk& mapSplines = listContours[i];
        if (IsPlaceholderWalk(mapSplines) || mapSplines.size() < 2)
            continue;
        const IContour3DPtr contour(contours[std::size_t(i)]);
        const std::vector<IModelObjectPtr> splines = contour ? contour->GetSegments() : std::vector<IModelObjectPtr>();
        const bool several = splines.size() > 1;
        for (int j = 0; j < mapSplines.size(); j += mapSplines.size() - 1) {
            const WalkPair pair = mapSplines[j];
            const ISpline3DPtr spline =
                pair.first >= 0 && std::size_t(pair.first) < splines.size() ? ISpline3DPtr(splines[std::size_t(pair.first)]) : ISpline3DPtr();
            // A segment that is no spline leaves its end out.
            if (!spline)
                continue;
            const int last = spline->GetVertexCount() - 1;
            std::array<double, 3> first{}, end{};
            if (last < 1 || !unfoldingVertexPoint(spline, 0, &first) || !unfoldingVertexPoint(spline, last, &end))
                continue;
            const bool atStart = pair.second == 0;
            const std::array<double, 3> node = atStart ? first : end;
            const std::array<double, 3> far = atStart ? end : first;

            // The points near either end, in the order the parts and kinds list them: the walk over
            // every point of every part, with only these able to match.
            std::vector<UnfoldingPointGrid::Entry> nearby;
            grid.near(node, &nearby);
            if (several)
                grid.near(far, &nearby);
            std::sort(nearby.begin(), nearby.end());
            nearby.erase(std::unique(nearby.begin(), nearby.end()), nearby.end());
            IModelObjectPtr object;
            IModelObjectPtr objectConnect;
            for (std::size_t k = 0; k < nearby.size(); ++k) {
                const UnfoldingPointGrid::Entry& e = nearby[k];
                // A part that gave the point ends the look unless the route has several segments.
                if (object && !several && k > 0 && nearby[k - 1].part != e.part)
                    break;
                // Control and 3D points only while no point has been found.
                if (e.kind > 0 && object)
                    continue;
                const UnfoldingPoint& p = points[e.part].kinds[e.kind][e.index];
                if (unfoldingCoincide(node, p.at))
                    object = p.object;
                if (several && unfoldingCoincide(far, p.at))
                    objectConnect = p.object;
            }
            if (!object)
                continue;
            const IPartPtr part = object->GetPart();
            if (!part || SameObject(part, partTop) || GetCountAttributes(IQuorixAPIObjectPtr(part)) <= 0)
                continue;
            const std::wstring name = IModelObjectPtr(spline)->GetName();
            QString data;
            ReadRowAttribute(IQuorixAPIObjectPtr(part), 0, QStringLiteral("refdes_1"), &data);
            reached.emplace(i, data);
            // A connector already standing where this end cannot reach keeps its place.
            if (!places.place(part, {name, atStart ? 0 : 1})) {
                unplaced.push_back({i, data});
                continue;
            }
            standing.insert(data);
            part->SetFixed(false);
            if (const IPartPtr partLocal = UnfoldingPartByName(unfolding, name))
                if (!mateUnfoldingBranch(unfolding, partLocal, name, atStart, object, objectConnect))
                    return refuse();
            QString text;
            LeaderPlacement placement;
            if (!leaderNames.contains(data) && BlockLeaderPlacement(part, &text, &placement) &&
                !AddUnfoldingLeader(unfolding->docCord, leaders, placement, text, text))
                return refuse();
        }
    }
    // The connectors the routes name at their ends that none of their ends reached (an end curve
    // dragged off its connector): the unfolding cannot place them there.
    QSet<QString> connectors;
    for (int k = 0; k < parts->GetCount(); ++k)
        if (const QString designation = ReadPartMark(parts->GetItem(k), "refdes_1"); !designation.isEmpty())
            connectors.insert(designation);
    for (int i = 0; i < listContours.size() && std::size_t(i) < contours.size(); ++i) {
        if (IsPlaceholderWalk(listContours[i]) || listContours[i].size() < 2)
            continue;
        QStringList ends;
        ReadRowsAttribute(IQuorixAPIObjectPtr(contours[std::size_t(i)]), 0, {QStringLiteral("refdes_1_3"), QStringLiteral("refdes_2_3")},
                          &ends);
        ends.removeDuplicates();
        for (const QString& designation : ends)
            if (!designation.isEmpty() && connectors.contains(designation) && !reached.count({i, designation}))
                unplaced.push_back({i, designation, !standing.contains(designation)});
    }
    return unplaced;
}

Written DeleteHarnessTubes(const IQuorixDocument3DPtr& docCord)
{
    const IPartPtr partTop = docCord ? docCord->GetTopPart() : IPartPtr();
    const IModelContainerPtr container = partTop ? partTop->GetModelContainer() : IModelContainerPtr();
    if (!container)
        return true;
    // A harness lays its tubes along route splines, route contours and the contours' edges (the
    // "Common" tubes); a contour's edge is not asked for its contour, which the copy cannot build.
    const auto routeCurve = [](const IModelObjectPtr& object) {
        const int type = object ? object->GetType() : int(qx3d_unknown);
        return type == qx3d_spline || type == qx3d_Contour3D || type == qx3d_edge;
    };
    std::vector<IQuorixAPIObjectPtr> objects;
    for (const IModelObjectPtr& pipe : container->GetObjects(qx3d_PipeElement)) {
        const IPipeElementPtr element(pipe);
        const std::vector<IModelObjectPtr> trajectory = element ? element->GetTrajectory() : std::vector<IModelObjectPtr>();
        if (std::any_of(trajectory.begin(), trajectory.end(), routeCurve))
            objects.emplace_back(pipe);
    }
    if (const IModelObjectPtr common = partTop->FindObjectByName(L"Common", qx3d_MacroObject, true, false))
        objects.emplace_back(common);
    return objects.empty() || DeleteModelObjects(docCord, objects);
}

Written MakeUnfoldingMaterialTubes(const IPartPtr& partTop, const std::vector<QList<QString>>& pipesParams)
{
    const IPartsPtr parts = partTop ? partTop->GetParts() : IPartsPtr();
    if (!parts)
        return true;
    Written whole = true;
    const QHash<QString, IPartPtr> branches = ChildPartsByName(parts);
    for (const QList<QString>& strPipeParams : pipesParams)
        for (const QString& record : strPipeParams) {
            const TubeSnapshot tube = ParseTubeSnapshot(record);
            if (tube.fieldCount < tubeSnapshotFieldCount)
                continue;
            const std::wstring nameSpline = tube.segmentName.toStdWString();
            const IPartPtr partLocal = branches.value(tube.segmentName);
            const IModelObjectPtr linePart = partLocal ? partLocal->FindObjectByName(nameSpline, qx3d_polyline, true, false)
                                                       : IModelObjectPtr();
            if (!IPolyLinePtr(linePart))
                continue;
            bool colourRead = false;
            const int color = tube.color.toInt(&colourRead);
            whole &= CreateUnfoldingMaterialTube(partTop, {linePart}, MaterialNumber(tube.rmin), MaterialNumber(tube.rmax),
                                                 colourRead ? color : 0, tube.name);
        }
    return whole;
}

Written AddUnfoldingLeader(const IQuorixDocument3DPtr& docCord, const ILeaders3DPtr& leaders, const LeaderPlacement& placement,
                           const QString& text, const QString& name)
{
    bool updated = false;
    // The caller takes the label as refused either way; one the host keeps is noted in the open
    // journal.
    const IModelObjectPtr leader = AddLeader3D(docCord, leaders, placement, text, name, &updated, {{}, true});
    if (leader && !updated && docCord)
        (void)DeleteModelObjects(docCord, {IQuorixAPIObjectPtr(leader)});
    return leader && updated;
}

QString ContactTableText(const std::vector<QString>& contacts)
{
    QString text = translateTextToQString(L"Конт. - Цепь") + "\n";
    for (const QString& row : contacts) {
        const QStringList fields = SplitContactRow(row);
        if (fields[cfChain].isEmpty())
            continue;
        text += fields[cfName] + " - " + fields[cfChain] + "\n";
    }
    return text;
}

QString ContactTableName(const QString& designation)
{
    return designation + "_" + QString::fromStdWString(translateTextToWString(L"табл"));
}

bool ContactTablePlacement(const IPartPtr& part, const std::vector<QString>& contacts, LeaderPlacement* placement)
{
    // A connector without a part, an axis or a box has nowhere to hold its table.
    return !contacts.empty() && PartLeaderPlacement(part, placement) && placement->boxed;
}

Written CreateContactTables(const IPartPtr& part, const std::vector<QString>& paramsParts, const std::vector<QString>& paramsCord,
                            const std::vector<IModelObjectPtr>& routeLines)
{
    const IPartsPtr parts = part ? part->GetParts() : IPartsPtr();
    const ISymbols3DContainerPtr symbols(part);
    const ILeaders3DPtr leaders = symbols ? symbols->GetLeaders() : ILeaders3DPtr();
    if (!parts || !leaders)
        return true;
    // Adding leaders edits no storage: one walk over the storages answers every connector.
    const IQuorixDocument3DPtr document = ActiveDocument3D();
    const StoragesReader storages(document);
    for (std::size_t i = 0; i < paramsParts.size(); ++i) {
        const QString& designation = paramsParts[i];
        if (designation.isEmpty() || i > std::size_t(std::numeric_limits<int>::max()))
            continue;
        const std::vector<QString> contacts = storages.read(ContactStorageName(designation));
        LeaderPlacement placement;
        if (ContactTablePlacement(parts->GetItem(int(i)), contacts, &placement) &&
            !AddUnfoldingLeader(document, leaders, placement, ContactTableText(contacts), ContactTableName(designation)))
            return false;
    }

    // The designations of the assembly's parts, gathered once when a route first asks: a search
    // per route end walked the parts again.
    std::optional<QHash<QString, IPartPtr>> designated;
    const auto designatedPart = [&designated](const QString& designation) {
        // An empty designation finds any block, as the search does.
        if (designation.isEmpty())
            return !FindParts(IPartPtr(), designation, QString(), false).empty();
        if (!designated)
            designated = FirstPartsByDesignation(IPartPtr());
        return designated->contains(designation);
    };
    for (std::size_t i = 0; i < paramsCord.size() && i < routeLines.size(); ++i) {
        const RouteSnapshot route = ParseRouteSnapshot(paramsCord[i]);
        const QString& chain = route.chain;
        const IPolyLinePtr polyline(routeLines[i]);
        const int count = polyline ? polyline->GetVertexCount() : 0;
        if (chain.isEmpty() || count < 1)
            continue;
        for (const bool start : {true, false}) {
            const QString& address = start ? route.start : route.end;
            if (address.isEmpty() || designatedPart(address.split(':').front()))
                continue;
            const ICurveVertexParamPtr vertex = polyline->GetVertexParam(start ? 0 : count - 1);
            if (!vertex)
                continue;
            LeaderPlacement placement;
            double r = 0;
            vertex->GetPoint(placement.a[0], placement.a[1], placement.a[2], r);
            placement.on = routeLines[i];
            placement.p1[0] = placement.a[0] + 30;
            placement.p1[1] = placement.a[1];
            placement.p1[2] = placement.a[2] + 30;
            placement.p2[0] = placement.a[0] + 60;
            placement.p2[1] = placement.a[1];
            placement.p2[2] = placement.a[2] + 60;
            if (!AddUnfoldingLeader(document, leaders, placement, address + " " + chain, QString()))
                return false;
        }
    }
    return true;
}
