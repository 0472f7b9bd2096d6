#include "connections/curvetests.h"

#include "connections/pinsearch.h"
#include "frame/geometry.h"

using namespace qxapi;

namespace {

bool splineEnds(const ISpline3DPtr& spline, Point3D& first, Point3D& last, int& count)
{
    count = spline->GetVertexCount();
    ICurveVertexParamPtr a = count > 0 ? spline->GetVertexParam(0) : ICurveVertexParamPtr();
    ICurveVertexParamPtr b = count > 0 ? spline->GetVertexParam(count - 1) : ICurveVertexParamPtr();
    if (!a || !b)
        return false;
    double r = 0;
    a->GetPoint(first.x, first.y, first.z, r);
    b->GetPoint(last.x, last.y, last.z, r);
    return true;
}

void edgeEnds(const IEdgePtr& edge, Point3D& first, Point3D& last)
{
    edge->GetEndPoint(1, first.x, first.y, first.z);
    edge->GetEndPoint(0, last.x, last.y, last.z);
}

} // namespace

std::optional<SplineEnds> ReadSplineEnds(const ISpline3DPtr& spline)
{
    SplineEnds ends;
    Point3D first, last;
    if (!spline || !splineEnds(spline, first, last, ends.count))
        return std::nullopt;
    ends.spline = spline;
    ends.first = {first.x, first.y, first.z};
    ends.last = {last.x, last.y, last.z};
    return ends;
}

bool IsOverlapSplines(const SplineEnds& ends1, ISpline3DPtr spline2, bool* overlapDirect)
{
    if (SameOrBothEmpty(ends1.spline, spline2) || !ends1.spline || !spline2)
        return false;
    const Point3D a1{ends1.first[0], ends1.first[1], ends1.first[2]}, a2{ends1.last[0], ends1.last[1], ends1.last[2]};
    Point3D b1, b2;
    int n2 = 0;
    if (!splineEnds(spline2, b1, b2, n2) || ends1.count != n2)
        return false;
    if (a1 == b1 && a2 == b2) {
        *overlapDirect = true;
        return true;
    }
    if (a1 == b2 && a2 == b1) {
        *overlapDirect = false;
        return true;
    }
    return false;
}

bool IsOverlapSplines(ISpline3DPtr spline1, ISpline3DPtr spline2, bool* overlapDirect)
{
    if (SameOrBothEmpty(spline1, spline2) || !spline1 || !spline2)
        return false;
    const std::optional<SplineEnds> ends1 = ReadSplineEnds(spline1);
    return ends1 && IsOverlapSplines(*ends1, spline2, overlapDirect);
}

bool IsOverlapEdges(IEdgePtr edge1, IEdgePtr edge2, bool* overlapDirect)
{
    if (SameOrBothEmpty(edge1, edge2) || !edge1 || !edge2)
        return false;
    Point3D a1, a2, b1, b2;
    edgeEnds(edge1, a1, a2);
    edgeEnds(edge2, b1, b2);
    if (a1 == b1 && a2 == b2) {
        *overlapDirect = true;
        return true;
    }
    if (a1 == b2 && a2 == b1) {
        *overlapDirect = false;
        return true;
    }
    return false;
}

bool IsConnectEdges(IEdgePtr edge1, IEdgePtr edge2, double epsilon, int* type)
{
    if (SameOrBothEmpty(edge1, edge2))
        return false;
    if (!edge1 || !edge2)
        return true;
    Point3D a1, a2, b1, b2;
    edgeEnds(edge1, a1, a2);
    edgeEnds(edge2, b1, b2);
    const struct {
        const Point3D& of1;
        const Point3D& of2;
        int type;
    } pairs[] = {{a1, b1, 1}, {a2, b2, 2}, {a1, b2, 3}, {a2, b1, 4}};
    for (const auto& p : pairs)
        if (PointsMeet(p.of1, p.of2, epsilon)) {
            *type = p.type;
            return true;
        }
    return false;
}
