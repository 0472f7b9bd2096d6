#include "routing/vertexparams.h"

#include "connections/pinsearch.h"

#include <cmath>
#include <limits>

using namespace qxapi;

namespace {

constexpr double vertexTransferTolerance = 0.1;

IPartPtr holdingPartOfSpline(const ISpline3DPtr& spline)
{
    const IModelObjectPtr object(spline);
    return object ? object->GetPart() : IPartPtr();
}

void updateSplineObject(const ISpline3DPtr& spline)
{
    if (const IModelObjectPtr object{spline})
        object->Update();
}

} // namespace

std::array<double, 3> VertexPointOf(const ICurveVertexParamPtr& vp)
{
    std::array<double, 3> p{};
    double r = 0;
    if (vp)
        vp->GetPoint(p[0], p[1], p[2], r);
    return p;
}

void SetParamsVertexes(ISpline3DPtr splineNew, ISpline3DPtr splineOld)
{
    if (!splineNew || !splineOld)
        return;
    const IPartPtr partNew = holdingPartOfSpline(splineNew);
    const IPartPtr partOld = holdingPartOfSpline(splineOld);
    for (int i = 0; i < splineNew->GetVertexCount(); ++i) {
        const ICurveVertexParamPtr vpNew = splineNew->GetVertexParam(i);
        if (!vpNew)
            continue;
        const auto [x, y, z] = VertexPointOf(vpNew);
        for (int j = 0; j < splineOld->GetVertexCount(); ++j) {
            const ICurveVertexParamPtr vpOld = splineOld->GetVertexParam(j);
            if (!vpOld)
                continue;
            auto [x1, y1, z1] = VertexPointOf(vpOld);
            if (partNew && partOld)
                partNew->ConvertPoint(x1, y1, z1, partOld);
            if (!CoincidenceOfPoint3D(x, y, z, x1, y1, z1, vertexTransferTolerance))
                continue;
            splineNew->SetTransitionType(i, splineOld->GetTransitionType(j));
            if (const IModelObjectPtr constraint = splineOld->GetConstraintObject(j)) {
                vpNew->SetAssociatedObject(constraint);
                splineNew->SetConstraintObject(i, constraint);
                splineNew->SetConstraintReverse(i, splineOld->GetConstraintReverse(j));
                splineNew->SetConstraintKind(i, splineOld->GetConstraintKind(j));
            } else {
                vpNew->SetAssociatedObject(vpOld->GetAssociatedObject());
            }
            vpNew->Commit();
            updateSplineObject(splineNew);
        }
    }
}

void InsertAssociatedVertex(ISpline3DPtr spline, ISpline3DPtr splineNew1, ISpline3DPtr splineNew2)
{
    if (!spline)
        return;
    for (int i = 0; i < spline->GetVertexCount(); ++i) {
        const ICurveVertexParamPtr vp = spline->GetVertexParam(i);
        if (!vp || (!vp->GetAssociatedObject() && !vp->GetSecondObject()))
            continue;
        double x = 0, y = 0, z = 0, r = 0;
        vp->GetPoint(x, y, z, r);
        ICurveVertexParamPtr best;
        ISpline3DPtr bestSpline;
        double nearest = std::numeric_limits<double>::max();
        for (const ISpline3DPtr& half : {splineNew1, splineNew2}) {
            if (!half)
                continue;
            for (int j = 0; j < half->GetVertexCount(); ++j) {
                const ICurveVertexParamPtr candidate = half->GetVertexParam(j);
                if (!candidate)
                    continue;
                const auto [x1, y1, z1] = VertexPointOf(candidate);
                const double d = std::sqrt((x - x1) * (x - x1) + (y - y1) * (y - y1) + (z - z1) * (z - z1));
                if (d < nearest) {
                    best = candidate;
                    bestSpline = half;
                    nearest = d;
                }
            }
        }
        if (!best)
            continue;
        best->SetPoint(x, y, z, r);
        best->Commit();
        updateSplineObject(bestSpline);
        SetParamsVertexes(bestSpline, spline);
    }
}
