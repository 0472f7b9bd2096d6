#include "routing/routesearch.h"

#include "connections/pinsearch.h"
#include "connections/splineends.h"
#include "frame/globals.h"

#include <limits>
#include <string>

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

bool sameChain(const std::vector<IModelObjectPtr>& a, const std::vector<IModelObjectPtr>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!SameOrBothEmpty(a[i], b[i]))
            return false;
    return true;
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

} // namespace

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
    if (vecPath.empty())
        return;
    std::vector<std::vector<IModelObjectPtr>> vecPaths{vecPath};
    for (std::size_t i = 0; i < vecPaths.size(); ++i) {
        // A copy: appending to vecPaths may move the candidate.
        const std::vector<IModelObjectPtr> candidate = vecPaths[i];
        for (std::size_t j = 1; j + 1 < candidate.size(); ++j) {
            const IModelObjectPtr& curve = candidate[j];
            if (!curve)
                continue;
            // The name "Deleted" takes the curve out of one search; it is given back right after.
            const std::wstring name = curve->GetName();
            curve->SetName(L"Deleted");
            curve->Update();
            const bool found = GetPath(part, edge1, edge2);
            curve->SetName(name);
            curve->Update();
            if (!found)
                continue;
            bool known = false;
            for (const auto& chain : vecPaths)
                known = known || sameChain(chain, vecPath);
            if (known)
                break;
            vecPaths.push_back(vecPath);
        }
    }
    double minlength = std::numeric_limits<double>::max();
    std::size_t num_minlengtgh = 0;
    for (std::size_t j = 0; j < vecPaths.size(); ++j) {
        const double lpath = chainLength(vecPaths[j]);
        if (0.01 < lpath && lpath < minlength) {
            minlength = lpath;
            num_minlengtgh = j;
        }
    }
    vecPath = vecPaths[num_minlengtgh];
}
