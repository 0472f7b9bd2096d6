#include "routing/routesearch.h"

#include "connections/pinsearch.h"
#include "connections/splineends.h"
#include "frame/globals.h"
#include "frame/tolerances.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <queue>
#include <string>
#include <tuple>
#include <unordered_map>

using namespace qxapi;

namespace {

bool pointOf(const ICurveVertexParamPtr& vertex, Point3D& p)
{
    if (!vertex)
        return false;
    double r = 0;
    vertex->GetPoint(p.x, p.y, p.z, r);
    return true;
}

// The first and last vertex of a spline; false when it is none or has no vertex.
bool endsOf(const IModelObjectPtr& curve, ICurveVertexParamPtr& first, ICurveVertexParamPtr& last)
{
    ISpline3DPtr spline(curve);
    const int count = spline ? spline->GetVertexCount() : 0;
    if (count < 1)
        return false;
    first = spline->GetVertexParam(0);
    last = spline->GetVertexParam(count - 1);
    return first && last;
}

// The end points of the curves, those that have them: the ends of a search between curves.
std::vector<Point3D> endsOfCurves(std::initializer_list<IModelObjectPtr> curves)
{
    std::vector<Point3D> ends;
    for (const IModelObjectPtr& curve : curves) {
        ICurveVertexParamPtr first, last;
        Point3D a, b;
        if (endsOf(curve, first, last) && pointOf(first, a) && pointOf(last, b))
            ends.insert(ends.end(), {a, b});
    }
    return ends;
}

// The route curves of a part as one search sees them: the forming run's index of spline ends when
// the run keeps one, else an index read for this search. Whether a curve may be walked and its
// length are asked of the host once per search, and only for the curves the search reaches, so a
// search in a forming run costs what it walks, not what the harness holds.
// The pins of the harness's connectors are ends a chain may stop at, never junctions it goes on
// through (a brush fans out from a connection point to every pin of its connector: through another
// pin's spline lies no route); the search's own ends are none of them.
class Network {
public:
    Network(const IPartPtr& part, std::vector<Point3D> ends)
        : index_(SplineEndScope::indexFor(part)), pins_(HarnessPinsOf(part)), ends_(std::move(ends))
    {
        if (!index_)
            index_ = &own_.emplace(part);
    }
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    const IModelObjectPtr& curve(std::size_t i) const { return index_->splines()[i].curve; }
    // End k of curve i: 0 its first vertex, 1 its last.
    Point3D end(std::size_t i, std::size_t k) const
    {
        const auto& p = k == 0 ? index_->splines()[i].first : index_->splines()[i].last;
        return {p[0], p[1], p[2]};
    }
    bool usable(std::size_t i)
    {
        Known& known = known_[i];
        if (known.usable < 0)
            known.usable = IsRouteCurveEligible(curve(i)) ? 1 : 0;
        return known.usable > 0;
    }
    // The curve's length in millimetres; infinite when it is no number, so the shortest search
    // leaves it out.
    double length(std::size_t i)
    {
        Known& known = known_[i];
        if (!known.measured) {
            IMathCurve3DPtr math = curve(i)->GetMathCurve();
            const double l = math ? math->GetLength(qxLUnMM) : 0.0;
            known.length = std::isfinite(l) && l >= 0 ? l : std::numeric_limits<double>::infinity();
            known.measured = true;
        }
        return known.length;
    }
    // The usable curves with an end meeting the point, in the host's order, each once.
    std::vector<std::size_t> at(const Point3D& p, double tolerance)
    {
        std::vector<std::size_t> found;
        for (std::size_t i : index_->endingNear(p.x, p.y, p.z, tolerance))
            if (usable(i))
                found.push_back(i);
        return found;
    }
    // A junction at a pin that is no end of the search: the walk does not go on from it.
    bool stopsAt(const Point3D& p) const
    {
        return !pins_->empty() && pins_->near(p, pinReachTolerance) &&
               std::none_of(ends_.begin(), ends_.end(), [&p](const Point3D& end) { return PointsMeet(p, end, pinReachTolerance); });
    }
    // The position of a curve, found through the curves ending where it starts; none when it is no
    // usable curve of the part.
    std::optional<std::size_t> find(const IModelObjectPtr& object)
    {
        ICurveVertexParamPtr first, last;
        Point3D a;
        if (!object || !endsOf(object, first, last) || !pointOf(first, a))
            return std::nullopt;
        for (std::size_t i : at(a, pointsCoincideTolerance))
            if (SameObject(curve(i), object))
                return i;
        return std::nullopt;
    }
    // Curve i entered at the point: the end it is left at. It is entered at its end nearer the
    // point, the first vertex on a tie: the junction lookup finds a curve by an end up to
    // curvesMeetTolerance off, and that end is where the curve begins, whichever way it was drawn.
    std::size_t exitWhenEntered(std::size_t i, const Point3D& at) const
    {
        return PointDistance(at, end(i, 0)) <= PointDistance(at, end(i, 1)) ? 1 : 0;
    }

private:
    const SplineEndIndex* index_ = nullptr;
    std::optional<SplineEndIndex> own_;
    std::shared_ptr<const HarnessPins> pins_;
    std::vector<Point3D> ends_;
    // What the host was asked of a curve, once per search.
    struct Known {
        signed char usable = -1;
        bool measured = false;
        double length = 0;
    };
    // By position, only the curves the search reaches: a block the size of the whole index would be
    // made and cleared for every search of a forming run.
    std::unordered_map<std::size_t, Known> known_;
};

bool isWalked(const IModelObjectPtr& curve)
{
    return selForPath && selForPath->IsSelected(IQuorixAPIObjectPtr(curve));
}

void markWalked(const IModelObjectPtr& curve)
{
    if (selForPath)
        selForPath->Select({IQuorixAPIObjectPtr(curve)});
}

double chainLength(const std::vector<IModelObjectPtr>& chain)
{
    double total = 0;
    for (const auto& object : chain) {
        IMathCurve3DPtr curve = object ? object->GetMathCurve() : IMathCurve3DPtr();
        if (curve)
            total += curve->GetLength(qxLUnMM);
    }
    return total;
}

// What ends a depth-first walk and where it began.
struct WalkGoal {
    // The curve found at the junction completes the chain.
    std::function<bool(std::size_t curve, const Point3D& at)> reached;
    // A curve entered at this point begins the chain: the detour walked before it is dropped.
    std::function<bool(const Point3D& near)> besideStart;
    // Where the walk heads for: the curves at a junction are tried by their own length and the
    // straight distance left from their far end, so the geometry, never the host's listing, decides
    // the chain. Without it they are tried in the host's order.
    std::optional<Point3D> toward = std::nullopt;
};

// The curves at a junction in the order the walk tries them (see WalkGoal::toward). Equal estimates
// go by where the curve leads, then by its name, a named curve before an unnamed one: only curves
// alike in all of these keep the host's order among them.
std::vector<std::size_t> walkOrder(Network& net, std::vector<std::size_t> curves, const Point3D& at, const WalkGoal& goal)
{
    if (!goal.toward || curves.size() < 2)
        return curves;
    struct Keyed {
        double estimate;
        Point3D far;
        bool unnamed;
        std::wstring name;
        std::size_t curve;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(curves.size());
    for (std::size_t curve : curves) {
        const Point3D far = net.end(curve, net.exitWhenEntered(curve, at));
        std::wstring name = net.curve(curve)->GetName();
        const bool unnamed = name.empty();
        keyed.push_back({net.length(curve) + PointDistance(far, *goal.toward), far, unnamed, std::move(name), curve});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        return std::tie(a.estimate, a.far.x, a.far.y, a.far.z, a.unnamed, a.name) <
               std::tie(b.estimate, b.far.x, b.far.y, b.far.z, b.unnamed, b.name);
    });
    for (std::size_t k = 0; k < keyed.size(); ++k)
        curves[k] = keyed[k].curve;
    return curves;
}

// The depth-first walk: goes on from the junction at, reached over edge (none at the walk's start,
// where the curves ending within tolerance are tried). The curve through which the goal was reached,
// pushed onto vecPath with those after it. Each junction is a level of its own stack, not a call: a
// walk thousands of curves deep would otherwise run every host call on fresh stack.
std::optional<std::size_t> walk(Network& net, std::optional<std::size_t> edge, const Point3D& at, double tolerance,
                                const WalkGoal& goal, bool* addObject)
{
    // A junction being walked: its curves are [begin, end) of pending, the next to try at next.
    struct Level {
        std::optional<std::size_t> edge;
        Point3D at;
        std::size_t begin = 0, end = 0, next = 0;
    };
    std::vector<Level> levels;
    // The curves of every open level, the top level's last.
    std::vector<std::size_t> pending;
    std::optional<std::size_t> result;
    // Opens the junction reached over edge; true when it settles at once (result): the target, or
    // the dead end where one curve alone ends.
    const auto open = [&](std::optional<std::size_t> over, const Point3D& junction, double within, bool first) {
        result = std::nullopt;
        // A pin ends the branch there: no chain goes on through it.
        if (!first && net.stopsAt(junction))
            return true;
        std::vector<std::size_t> found = walkOrder(net, net.at(junction, within), junction, goal);
        if (over && found.size() == 1 && !goal.reached(found.front(), junction))
            return true;
        // The target is recognised before any other curve here is walked.
        for (std::size_t curve : found)
            if (curve != over && goal.reached(curve, junction)) {
                vecPath.push_back(net.curve(curve));
                result = curve;
                return true;
            }
        const std::size_t begin = pending.size();
        pending.insert(pending.end(), found.begin(), found.end());
        levels.push_back({over, junction, begin, pending.size(), begin});
        return false;
    };
    // Drops the level on top with its curves.
    const auto close = [&] {
        pending.resize(levels.back().begin);
        levels.pop_back();
    };
    // The level on top walks its next curve: false when that opened a level, true when it settled
    // (the curve at once, or every curve of the level failed and the level is gone).
    const auto descend = [&]() {
        Level& level = levels.back();
        while (level.next < level.end) {
            const std::size_t curve = pending[level.next++];
            if (curve == level.edge || isWalked(net.curve(curve)))
                continue;
            const Point3D far = net.end(curve, net.exitWhenEntered(curve, level.at));
            // Walked curves stay marked for the rest of the search, also when their branch fails.
            markWalked(net.curve(curve));
            return open(curve, far, curvesMeetTolerance, false);
        }
        result = std::nullopt;
        close();
        return true;
    };
    bool settled = open(edge, at, tolerance, true);
    for (;;) {
        if (settled) {
            // The outcome of the curve the level on top is walking; with no level, of the walk.
            if (levels.empty())
                return result;
            if (result) {
                const Level& level = levels.back();
                const std::size_t curve = pending[level.next - 1];
                if (*addObject) {
                    vecPath.push_back(net.curve(curve));
                    // Once off, the flag stays off: the near end need not be looked at again.
                    if (goal.besideStart(net.end(curve, 1 - net.exitWhenEntered(curve, level.at))))
                        *addObject = false;
                }
                result = curve;
                close();
                continue;
            }
        }
        settled = descend();
    }
}

// The shortest search: states are a curve and the end it is left at (2 * curve + end). From the
// start states, each at the length of its curve, to the first state taken that is a target; curves
// that enterable refuses are never entered. Target first, start last; empty when none is reached.
std::vector<IModelObjectPtr> shortestOver(Network& net, const std::vector<std::size_t>& starts,
                                          const std::function<bool(std::size_t curve)>& enterable,
                                          const std::function<bool(std::size_t state)>& isTarget)
{
    constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
    struct Reached {
        double distance = std::numeric_limits<double>::infinity();
        std::size_t previous = none;
    };
    // Only the states the search reaches (see Network::known_).
    std::unordered_map<std::size_t, Reached> reached;
    // Distance, then where the state leaves its curve: equal distances are taken in an order of the
    // geometry, not of the host's listing.
    using Entry = std::tuple<double, double, double, double, std::size_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
    const auto push = [&](double d, std::size_t state) {
        const Point3D p = net.end(state / 2, state % 2);
        queue.emplace(d, p.x, p.y, p.z, state);
    };
    for (std::size_t state : starts) {
        const double d = net.length(state / 2);
        if (d < reached[state].distance) {
            reached[state] = {d, none};
            push(d, state);
        }
    }
    std::size_t target = none;
    while (!queue.empty()) {
        const double d = std::get<0>(queue.top());
        const std::size_t state = std::get<4>(queue.top());
        queue.pop();
        if (d > reached[state].distance || !std::isfinite(d))
            continue;
        if (isTarget(state)) {
            target = state;
            break;
        }
        const std::size_t curve = state / 2;
        const Point3D at = net.end(curve, state % 2);
        if (net.stopsAt(at))
            continue;
        for (std::size_t next : net.at(at, curvesMeetTolerance)) {
            if (next == curve || !enterable(next))
                continue;
            // Entered at its first vertex when that lies at the junction, else at its last.
            const std::size_t exit = 2 * next + net.exitWhenEntered(next, at);
            const double nd = d + net.length(next);
            Reached& r = reached[exit];
            if (nd < r.distance) {
                r = {nd, state};
                push(nd, exit);
            }
        }
    }
    std::vector<IModelObjectPtr> chain;
    for (std::size_t s = target; s != none; s = reached[s].previous)
        chain.push_back(net.curve(s / 2));
    return chain;
}

// The chain of least total curve length from edge1 to edge2 over the network the chain search walks:
// it leaves edge1 at the same end, enters each curve at the end the walk would and never passes
// through edge1 or edge2. Target first, start last; empty when the two do not connect.
std::vector<IModelObjectPtr> ShortestChain(const IPartPtr& part, const IModelObjectPtr& edge1, const IModelObjectPtr& edge2)
{
    Network net(part, endsOfCurves({edge1, edge2}));
    const std::optional<std::size_t> start = net.find(edge1), target = net.find(edge2);
    if (!start || !target || *start == *target)
        return {};
    const bool fromFirst = net.at(net.end(*start, 0), curvesMeetTolerance).size() >= 2;
    return shortestOver(
        net, {2 * *start + (fromFirst ? 0 : 1)}, [&](std::size_t next) { return next != *start; },
        [&](std::size_t state) { return state / 2 == *target; });
}

// The start states of a search from a point: every curve ending there, left at its other end.
std::vector<std::size_t> leavingPoint(Network& net, const Point3D& from, const RouteCurveFilter& filter)
{
    std::vector<std::size_t> states;
    for (std::size_t i : net.at(from, pointsCoincideTolerance)) {
        const std::size_t exit = net.exitWhenEntered(i, from);
        // A curve with both ends at the point leads nowhere.
        if (PointsMeet(net.end(i, exit), from, pointsCoincideTolerance) || (filter && !filter(net.curve(i))))
            continue;
        states.push_back(2 * i + exit);
    }
    return states;
}

// The chain given stays on a tie, and a total of a hundredth or less is never taken.
void takeIfShorter(std::vector<IModelObjectPtr> shortest)
{
    const double given = chainLength(vecPath);
    const double best = chainLength(shortest);
    const bool shorter = shortestChainLength < best && (!(shortestChainLength < given) || best < given - 1e-9 * std::max(1.0, given));
    if (!shortest.empty() && shorter)
        vecPath = std::move(shortest);
}

ISelectionManagerPtr chainSelection()
{
    if (selForPath)
        return selForPath;
    IQuorixDocument3DPtr doc = ActiveDocument3D();
    return doc ? doc->GetSelectionManager() : ISelectionManagerPtr();
}

// The selection shows the chosen chain.
void selectChain()
{
    if (ISelectionManagerPtr selection = chainSelection()) {
        selection->UnselectAll();
        for (const auto& curve : vecPath)
            if (curve)
                selection->Select({IQuorixAPIObjectPtr(curve)});
    }
}

} // namespace

double ChainLength(const std::vector<IModelObjectPtr>& chain) { return chainLength(chain); }

bool IsRouteCurveEligible(const IModelObjectPtr& curve)
{
    if (!curve)
        return false;
    if (IFeaturePtr feature = curve->GetFeature(); feature && feature->IsExcluded())
        return false;
    if (IColorParamPtr colour = curve->GetColorParam(); colour && colour->GetColor() == connectionLinkColor)
        return false;
    return curve->GetName().find(L"Del") == std::wstring::npos;
}

std::vector<IModelObjectPtr> FindObjectsByPoint(IPartPtr part, double x, double y, double z, double epsilon)
{
    std::vector<IModelObjectPtr> found;
    IModelContainerPtr container = part ? part->GetModelContainer() : IModelContainerPtr();
    if (!container)
        return found;
    const Point3D at{x, y, z};
    for (const auto& curve : container->GetObjects(qx3d_spline)) {
        ICurveVertexParamPtr first, last;
        Point3D a, b;
        // The ends first: most curves end elsewhere, and their eligibility need not be read.
        if (endsOf(curve, first, last) && pointOf(first, a) && pointOf(last, b) &&
            (PointsMeet(at, a, epsilon) || PointsMeet(at, b, epsilon)) && IsRouteCurveEligible(curve))
            found.push_back(curve);
    }
    return found;
}

IModelObjectPtr SearchTreeLines(IPartPtr part, IModelObjectPtr edge, IModelObjectPtr edge2, ICurveVertexParamPtr vertex,
                                IModelObjectPtr edge1, bool* addObject)
{
    Point3D at;
    if (!pointOf(vertex, at))
        return {};
    Network net(part, endsOfCurves({edge, edge1, edge2}));
    const std::optional<std::size_t> from = net.find(edge);
    const WalkGoal goal{[&](std::size_t curve, const Point3D&) { return SameObject(net.curve(curve), edge2); },
                        [&](const Point3D& near) {
                            for (std::size_t i : net.at(near, curvesMeetTolerance))
                                if (SameObject(net.curve(i), edge1))
                                    return true;
                            return false;
                        }};
    const std::optional<std::size_t> through = walk(net, from, at, curvesMeetTolerance, goal, addObject);
    return through ? net.curve(*through) : IModelObjectPtr();
}

bool GetPath(IPartPtr part, IModelObjectPtr edge1, IModelObjectPtr edge2)
{
    vecPath.clear();
    IQuorixDocument3DPtr doc = ActiveDocument3D();
    selForPath = doc ? doc->GetSelectionManager() : ISelectionManagerPtr();
    if (!selForPath)
        return false;
    selForPath->UnselectAll();
    if (SameObject(edge1, edge2)) {
        vecPath.push_back(edge1);
        return true;
    }
    ICurveVertexParamPtr first, last;
    Point3D start, end;
    if (!part || !endsOf(edge1, first, last) || !pointOf(first, start) || !pointOf(last, end))
        return false;
    Network net(part, endsOfCurves({edge1, edge2}));
    // Only one end is searched from: the first vertex when another curve ends there.
    const bool fromFirst = net.at(start, curvesMeetTolerance).size() >= 2;
    const std::optional<std::size_t> from = net.find(edge1);
    markWalked(edge1);
    bool flAddObject = true;
    const WalkGoal goal{[&](std::size_t curve, const Point3D&) { return SameObject(net.curve(curve), edge2); },
                        [&](const Point3D& near) {
                            // The start curve is walkable (it was found among them), so it is among
                            // the curves at the point exactly when one of its ends meets it.
                            return from && (PointsMeet(near, net.end(*from, 0), curvesMeetTolerance) ||
                                            PointsMeet(near, net.end(*from, 1), curvesMeetTolerance));
                        }};
    walk(net, from, fromFirst ? start : end, curvesMeetTolerance, goal, &flAddObject);
    selForPath->UnselectAll();
    if (vecPath.empty())
        return false;
    vecPath.push_back(edge1);
    for (const auto& curve : vecPath)
        selForPath->Select({IQuorixAPIObjectPtr(curve)});
    return true;
}

bool GetPathBetween(IPartPtr part, RoutePoint from, RoutePoint to)
{
    vecPath.clear();
    IQuorixDocument3DPtr doc = ActiveDocument3D();
    selForPath = doc ? doc->GetSelectionManager() : ISelectionManagerPtr();
    if (!selForPath || !part)
        return false;
    selForPath->UnselectAll();
    const Point3D start = from, target = to;
    Network net(part, {start, target});
    const WalkGoal goal{[&](std::size_t curve, const Point3D& at) {
                            return PointsMeet(net.end(curve, net.exitWhenEntered(curve, at)), target, pointsCoincideTolerance);
                        },
                        [&](const Point3D& near) { return PointsMeet(near, start, pointsCoincideTolerance); },
                        target};
    bool flAddObject = true;
    walk(net, std::nullopt, start, pointsCoincideTolerance, goal, &flAddObject);
    selForPath->UnselectAll();
    if (vecPath.empty())
        return false;
    for (const auto& curve : vecPath)
        selForPath->Select({IQuorixAPIObjectPtr(curve)});
    return true;
}

std::vector<IModelObjectPtr> ShortestChainBetween(const IPartPtr& part, RoutePoint from, RoutePoint to,
                                                  const RouteCurveFilter& fromCurves, const RouteCurveFilter& toCurves)
{
    if (!part)
        return {};
    const Point3D start = from, target = to;
    Network net(part, {start, target});
    return shortestOver(
        net, leavingPoint(net, start, fromCurves), [](std::size_t) { return true; },
        [&](std::size_t state) {
            return PointsMeet(net.end(state / 2, state % 2), target, pointsCoincideTolerance) &&
                   (!toCurves || toCurves(net.curve(state / 2)));
        });
}

void FindMinimumPath(IPartPtr part, IModelObjectPtr edge1, IModelObjectPtr edge2)
{
    // A chain of one or two entries holds nothing but its two ends: none is shorter.
    if (vecPath.size() <= 2)
        return;
    takeIfShorter(ShortestChain(part, edge1, edge2));
    selectChain();
}

void FindMinimumPathBetween(IPartPtr part, RoutePoint from, RoutePoint to)
{
    if (vecPath.empty())
        return;
    takeIfShorter(ShortestChainBetween(part, from, to));
    selectChain();
}

bool SearchConnectionChain(const IPartPtr& part, const ConnectionEnds& ends, bool shortest)
{
    vecPath.clear();
    if (!ends.hasPoints || !ends.edges.first || !ends.edges.second)
        return false;
    const RoutePoint from{ends.from[0], ends.from[1], ends.from[2]};
    const RoutePoint to{ends.to[0], ends.to[1], ends.to[2]};
    GetPathBetween(part, to, from);
    if (shortest)
        FindMinimumPathBetween(part, to, from);
    return !vecPath.empty();
}
