#include "routing/vertexparams.h"

#include "connections/splineends.h"
#include "frame/geometry.h"
#include "frame/tolerances.h"

#include <array>
#include <cmath>
#include <limits>
#include <vector>

using namespace qxapi;

namespace {

IPartPtr holdingPartOfSpline(const ISpline3DPtr& spline)
{
    const IModelObjectPtr object(spline);
    return object ? object->GetPart() : IPartPtr();
}

Written updateSplineObject(const ISpline3DPtr& spline)
{
    const IModelObjectPtr object{spline};
    return !object || object->Update();
}

} // namespace

bool IsPointObject(const IModelObjectPtr& object)
{
    const IQuorixAPIObjectPtr api(object);
    if (!api)
        return false;
    switch (api->GetAPIObjectType()) {
    case qxObjectVertex:
    case qxObjectPolyLineVertex:
    case qxObjectConjunctivePoint:
    case qxObjectControlPoint:
    case qxObjectPoint3D:
    case qxObjectOriginPoint:
        return true;
    default:
        return false;
    }
}

std::array<double, 3> VertexPointOf(const ICurveVertexParamPtr& vp)
{
    std::array<double, 3> p{};
    double r = 0;
    if (vp)
        vp->GetPoint(p[0], p[1], p[2], r);
    return p;
}

Written SetParamsVertexes(ISpline3DPtr splineNew, ISpline3DPtr splineOld)
{
    if (!splineNew || !splineOld)
        return true;
    const IPartPtr partNew = holdingPartOfSpline(splineNew);
    const IPartPtr partOld = holdingPartOfSpline(splineOld);
    // The old vertices are read and converted once: a transfer changes only the new spline.
    struct OldVertex {
        int index;
        ICurveVertexParamPtr param;
        std::array<double, 3> point;
    };
    std::vector<OldVertex> olds;
    const int oldCount = splineOld->GetVertexCount();
    for (int j = 0; j < oldCount; ++j) {
        const ICurveVertexParamPtr vpOld = splineOld->GetVertexParam(j);
        if (!vpOld)
            continue;
        auto p = VertexPointOf(vpOld);
        if (partNew && partOld)
            partNew->ConvertPoint(p[0], p[1], p[2], partOld);
        olds.push_back({j, vpOld, p});
    }
    // The old points in a grid, each as a spline of no length: a new vertex looks only at the old
    // ones near it, in index order, where comparing every pair costs the product of the counts.
    std::vector<SplineEndIndex::Spline> points;
    points.reserve(olds.size());
    for (const OldVertex& old : olds)
        points.push_back({IModelObjectPtr(), old.point, old.point});
    const SplineEndIndex near(std::move(points));
    // The spline is rebuilt once, after every pair has applied: the pairs change only bindings.
    bool transferred = false;
    for (int i = 0; i < splineNew->GetVertexCount(); ++i) {
        const ICurveVertexParamPtr vpNew = splineNew->GetVertexParam(i);
        if (!vpNew)
            continue;
        const auto [x, y, z] = VertexPointOf(vpNew);
        for (const std::size_t k : near.endingNear(x, y, z, pointsCoincideTolerance)) {
            const OldVertex& old = olds[k];
            const int j = old.index;
            splineNew->SetTransitionType(i, splineOld->GetTransitionType(j));
            transferred = true;
            // A tangency passes as a constraint only: the host places a vertex bound to a whole
            // curve on that curve's first vertex, so the vertex keeps the point it lies on.
            if (const IModelObjectPtr constraint = splineOld->GetConstraintObject(j)) {
                splineNew->SetConstraintObject(i, constraint);
                splineNew->SetConstraintReverse(i, splineOld->GetConstraintReverse(j));
                splineNew->SetConstraintKind(i, splineOld->GetConstraintKind(j));
            }
            // A vertex is bound only to a point there is: one whose old vertex was free, or bound to
            // something else, stays as it is.
            const IModelObjectPtr bound = old.param->GetAssociatedObject();
            if (!IsPointObject(bound))
                continue;
            vpNew->SetAssociatedObject(bound);
            vpNew->Commit();
        }
    }
    return !transferred || updateSplineObject(splineNew);
}

Written InsertAssociatedVertex(ISpline3DPtr spline, ISpline3DPtr splineNew1, ISpline3DPtr splineNew2)
{
    if (!spline)
        return true;
    // The vertices of the halves are read once; a moved one keeps its new point here.
    struct HalfVertex {
        ICurveVertexParamPtr param;
        ISpline3DPtr half;
        std::array<double, 3> point;
    };
    std::vector<HalfVertex> candidates;
    for (const ISpline3DPtr& half : {splineNew1, splineNew2}) {
        if (!half)
            continue;
        for (int j = 0; j < half->GetVertexCount(); ++j)
            if (const ICurveVertexParamPtr candidate = half->GetVertexParam(j))
                candidates.push_back({candidate, half, VertexPointOf(candidate)});
    }
    for (int i = 0; i < spline->GetVertexCount(); ++i) {
        const ICurveVertexParamPtr vp = spline->GetVertexParam(i);
        if (!vp || (!vp->GetAssociatedObject() && !vp->GetSecondObject()))
            continue;
        double x = 0, y = 0, z = 0, r = 0;
        vp->GetPoint(x, y, z, r);
        HalfVertex* best = nullptr;
        double nearest = std::numeric_limits<double>::max();
        for (HalfVertex& candidate : candidates) {
            const double d = PointDistance({x, y, z}, candidate.point);
            if (d < nearest) {
                best = &candidate;
                nearest = d;
            }
        }
        if (!best)
            continue;
        best->param->SetPoint(x, y, z, r);
        best->param->Commit();
        best->point = {x, y, z};
        if (!updateSplineObject(best->half) || !SetParamsVertexes(best->half, spline))
            return false;
    }
    return true;
}
