#include "routing/routesearch.h"

#include "connections/pinsearch.h"
#include "connections/splineends.h"
#include "frame/globals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <string>
#include <tuple>
#include <unordered_map>

using namespace qxapi;

namespace {

struct Point {
    double x = 0, y = 0, z = 0;
};

bool pointOf(const ICurveVertexParamPtr& vertex, Point& p)
{
    if (!vertex)
        return false;
    double r = 0;
    vertex->GetPoint(p.x, p.y, p.z, r);
    return true;
}

bool meets(const Point& a, const Point& b, double tolerance)
{
    return CoincidenceOfPoint3D(a.x, a.y, a.z, b.x, b.y, b.z, tolerance);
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

// An eligible route curve with its two end vertices and their points.
struct CurveEnds {
    IModelObjectPtr curve;
    ICurveVertexParamPtr first, last;
    Point a, b;
};

bool readEnds(const IModelObjectPtr& curve, CurveEnds& ends)
{
    if (!IsRouteCurveEligible(curve) || !endsOf(curve, ends.first, ends.last) || !pointOf(ends.first, ends.a) ||
        !pointOf(ends.last, ends.b))
        return false;
    ends.curve = curve;
    return true;
}

std::vector<CurveEnds> routeCurves(const IPartPtr& part)
{
    std::vector<CurveEnds> out;
    IModelContainerPtr container = part ? part->GetModelContainer() : IModelContainerPtr();
    if (!container)
        return out;
    for (const auto& curve : container->GetObjects(qx3d_spline)) {
        CurveEnds ends;
        if (readEnds(curve, ends))
            out.push_back(std::move(ends));
    }
    return out;
}

std::vector<IModelObjectPtr> curvesAt(const std::vector<CurveEnds>& curves, const Point& at, double epsilon)
{
    std::vector<IModelObjectPtr> found;
    for (const auto& c : curves)
        if (meets(at, c.a, epsilon) || meets(at, c.b, epsilon))
            found.push_back(c.curve);
    return found;
}

// The route curves of the part a GetPath call searches, read once when it starts: the model does not
// change while a search runs, so each step looks the curves up here instead of asking the host for
// every spline again.
struct SearchIndex {
    IPartPtr part;
    std::vector<CurveEnds> curves;
    // The index of spline ends a build run keeps, used instead of curves when there is one.
    const SplineEndIndex* ends = nullptr;
};
const SearchIndex* searchIndex = nullptr;

std::vector<IModelObjectPtr> curvesAt(const SplineEndIndex& ends, const Point& at)
{
    std::vector<IModelObjectPtr> found;
    for (std::size_t i : ends.endingNear(at.x, at.y, at.z, routeJunctionTolerance))
        if (IsRouteCurveEligible(ends.splines()[i].curve))
            found.push_back(ends.splines()[i].curve);
    return found;
}

std::vector<IModelObjectPtr> curvesAt(const IPartPtr& part, const Point& at)
{
    if (searchIndex && SameObject(searchIndex->part, part))
        return searchIndex->ends ? curvesAt(*searchIndex->ends, at) : curvesAt(searchIndex->curves, at, routeJunctionTolerance);
    return FindObjectsByPoint(part, at.x, at.y, at.z, routeJunctionTolerance);
}

bool contains(const std::vector<IModelObjectPtr>& list, const IModelObjectPtr& object)
{
    for (const auto& o : list)
        if (SameObject(o, object))
            return true;
    return false;
}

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

// The curve ends of a network in cells as wide as the junction tolerance: the ends that meet a point
// lie in the cells next to the point's own.
class EndGrid {
public:
    explicit EndGrid(const std::vector<CurveEnds>& curves) : curves_(curves)
    {
        for (std::size_t i = 0; i < curves.size(); ++i)
            for (const Point* p : {&curves[i].a, &curves[i].b})
                if (std::isfinite(p->x) && std::isfinite(p->y) && std::isfinite(p->z))
                    cells_[cellOf(*p)].push_back(i);
    }
    // The curves with an end meeting the point, in the host's order, each once.
    std::vector<std::size_t> at(const Point& p) const
    {
        std::vector<std::size_t> found;
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return found;
        const Cell c = cellOf(p);
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy)
                for (std::int64_t dz = -1; dz <= 1; ++dz) {
                    const auto it = cells_.find(Cell{c[0] + dx, c[1] + dy, c[2] + dz});
                    if (it == cells_.end())
                        continue;
                    for (std::size_t i : it->second)
                        if (meets(p, curves_[i].a, routeJunctionTolerance) || meets(p, curves_[i].b, routeJunctionTolerance))
                            found.push_back(i);
                }
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        return found;
    }

private:
    using Cell = std::array<std::int64_t, 3>;
    struct CellHash {
        std::size_t operator()(const Cell& c) const
        {
            const auto u = [](std::int64_t v) { return static_cast<std::uint64_t>(v); };
            return std::hash<std::uint64_t>()(u(c[0]) * 73856093u ^ u(c[1]) * 19349663u ^ u(c[2]) * 83492791u);
        }
    };
    static Cell cellOf(const Point& p)
    {
        // Far-off points share the outermost cells; the exact test still tells them apart.
        const auto cell = [](double v) {
            return static_cast<std::int64_t>(std::clamp(std::floor(v / routeJunctionTolerance), -1e15, 1e15));
        };
        return {cell(p.x), cell(p.y), cell(p.z)};
    }
    const std::vector<CurveEnds>& curves_;
    std::unordered_map<Cell, std::vector<std::size_t>, CellHash> cells_;
};

std::size_t indexOf(const std::vector<CurveEnds>& curves, const IModelObjectPtr& object)
{
    for (std::size_t i = 0; i < curves.size(); ++i)
        if (SameObject(curves[i].curve, object))
            return i;
    return curves.size();
}

// The chain of least total curve length from edge1 to edge2 over the network the chain search walks:
// it leaves edge1 at the same end, enters each curve at the end the walk would and never passes
// through edge1 or edge2. Target first, start last; empty when the two do not connect.
std::vector<IModelObjectPtr> ShortestChain(const IPartPtr& part, const IModelObjectPtr& edge1, const IModelObjectPtr& edge2)
{
    const std::vector<CurveEnds> curves = routeCurves(part);
    const std::size_t start = indexOf(curves, edge1), target = indexOf(curves, edge2);
    if (start == curves.size() || target == curves.size() || start == target)
        return {};
    const EndGrid grid(curves);
    std::vector<double> length(curves.size(), -1);
    const auto lengthOf = [&](std::size_t i) {
        if (length[i] < 0) {
            IMathCurve3DPtr curve = curves[i].curve->GetMathCurve();
            const double l = curve ? curve->GetLength(qxLUnMM) : 0.0;
            // A curve whose length is no number is left out of the network.
            length[i] = std::isfinite(l) && l >= 0 ? l : std::numeric_limits<double>::infinity();
        }
        return length[i];
    };
    // A state is a curve and the end it is left at (0 first, 1 last): 2 * curve + end.
    const std::size_t states = 2 * curves.size();
    std::vector<double> distance(states, std::numeric_limits<double>::infinity());
    std::vector<std::size_t> previous(states, states);
    using Entry = std::tuple<double, std::size_t, std::size_t>; // distance, order of discovery, state
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
    std::size_t discovered = 0;
    const bool fromFirst = grid.at(curves[start].a).size() >= 2;
    const std::size_t first = 2 * start + (fromFirst ? 0 : 1);
    distance[first] = lengthOf(start);
    queue.emplace(distance[first], discovered++, first);
    std::size_t reached = states;
    while (!queue.empty()) {
        const auto [d, order, state] = queue.top();
        queue.pop();
        (void)order;
        if (d > distance[state])
            continue;
        const std::size_t curve = state / 2;
        if (curve == target) {
            reached = state;
            break;
        }
        const Point& at = state % 2 == 0 ? curves[curve].a : curves[curve].b;
        for (std::size_t next : grid.at(at)) {
            if (next == curve || next == start)
                continue;
            // Entered at its first vertex when that lies at the junction, else at its last.
            const std::size_t exit = 2 * next + (meets(at, curves[next].a, routeEntryTolerance) ? 1 : 0);
            const double nd = d + lengthOf(next);
            if (nd < distance[exit]) {
                distance[exit] = nd;
                previous[exit] = state;
                queue.emplace(nd, discovered++, exit);
            }
        }
    }
    std::vector<IModelObjectPtr> chain;
    for (std::size_t s = reached; s < states; s = previous[s])
        chain.push_back(curves[s / 2].curve);
    return chain;
}

ISelectionManagerPtr chainSelection()
{
    if (selForPath)
        return selForPath;
    IQuorixDocument3DPtr doc = ActiveDocument3D();
    return doc ? doc->GetSelectionManager() : ISelectionManagerPtr();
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
    return curvesAt(routeCurves(part), Point{x, y, z}, epsilon);
}

IModelObjectPtr SearchTreeLines(IPartPtr part, IModelObjectPtr edge, IModelObjectPtr edge2, ICurveVertexParamPtr vertex,
                                IModelObjectPtr edge1, bool* addObject)
{
    Point at;
    if (!pointOf(vertex, at))
        return {};
    const std::vector<IModelObjectPtr> found = curvesAt(part, at);
    // One curve alone ends here: the target, or a dead end.
    if (found.size() == 1) {
        if (!SameObject(found.front(), edge2))
            return {};
        vecPath.push_back(found.front());
        return found.front();
    }
    // The target is recognised before any other curve here is walked.
    for (const auto& curve : found)
        if (SameObject(curve, edge2)) {
            vecPath.push_back(curve);
            return curve;
        }
    for (const auto& curve : found) {
        if (SameObject(curve, edge) || isWalked(curve))
            continue;
        ICurveVertexParamPtr first, last;
        Point a;
        if (!endsOf(curve, first, last) || !pointOf(first, a))
            continue;
        const bool entersAtFirst = meets(at, a, routeEntryTolerance);
        const ICurveVertexParamPtr nearEnd = entersAtFirst ? first : last;
        const ICurveVertexParamPtr farEnd = entersAtFirst ? last : first;
        // Walked curves stay marked for the rest of the search, also when their branch fails.
        markWalked(curve);
        if (!SearchTreeLines(part, curve, edge2, farEnd, edge1, addObject))
            continue;
        if (*addObject)
            vecPath.push_back(curve);
        // Back beside the start curve: the detour walked before this curve is dropped.
        Point near;
        if (pointOf(nearEnd, near) && contains(curvesAt(part, near), edge1))
            *addObject = false;
        return curve;
    }
    return {};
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
    Point start;
    if (!part || !endsOf(edge1, first, last) || !pointOf(first, start))
        return false;
    const SplineEndIndex* ends = SplineEndScope::indexFor(part);
    const SearchIndex index{part, ends ? std::vector<CurveEnds>() : routeCurves(part), ends};
    searchIndex = &index;
    // Only one end is searched from: the first vertex when another curve ends there.
    const bool fromFirst = curvesAt(part, start).size() >= 2;
    markWalked(edge1);
    bool flAddObject = true;
    SearchTreeLines(part, edge1, edge2, fromFirst ? first : last, edge1, &flAddObject);
    searchIndex = nullptr;
    selForPath->UnselectAll();
    if (vecPath.empty())
        return false;
    vecPath.push_back(edge1);
    for (const auto& curve : vecPath)
        selForPath->Select({IQuorixAPIObjectPtr(curve)});
    return true;
}

void FindMinimumPath(IPartPtr part, IModelObjectPtr edge1, IModelObjectPtr edge2)
{
    // A chain of one or two entries holds nothing but its two ends: none is shorter.
    if (vecPath.size() <= 2)
        return;
    std::vector<IModelObjectPtr> shortest = ShortestChain(part, edge1, edge2);
    const double given = chainLength(vecPath);
    const double best = chainLength(shortest);
    // The chain given stays on a tie, and a total of a hundredth or less is never taken.
    const bool shorter = 0.01 < best && (!(0.01 < given) || best < given - 1e-9 * std::max(1.0, given));
    if (!shortest.empty() && shorter)
        vecPath = std::move(shortest);
    if (ISelectionManagerPtr selection = chainSelection()) {
        selection->UnselectAll();
        for (const auto& curve : vecPath)
            if (curve)
                selection->Select({IQuorixAPIObjectPtr(curve)});
    }
}
