// Placements, points, curves and their vertices. Coordinates are in model units (mm) of the part
// that owns the object unless a method says otherwise.
#pragma once

#include <vector>

#include "qxapi/fwd.h"

namespace qxapi {

// The placement of a part in its parent: an origin and fixed axes.
struct IPlacement3D : IAPIObject {
    static constexpr char IID[37] = "3c9e41d2-7b58-4a06-8f1e-c2d7a5b90e14";
    virtual void GetOrigin(double& x, double& y, double& z) = 0;
    virtual void SetOrigin(double x, double y, double z) = 0;
};
QXAPI_DECLARE_PTR(IPlacement3D)

// An edge of a curve or body.
struct IEdge : IAPIObject {
    static constexpr char IID[37] = "91d7c3e0-4f2a-4b6e-b8d1-6a0e27f3c5b9";
    // selector 1: the start (end 1); 0: the other end (end 2).
    virtual void GetEndPoint(int selector, double& x, double& y, double& z) = 0;
    // A qxMathCurve3DTypeEnum value.
    virtual int GetCurveType() = 0;
};
QXAPI_DECLARE_PTR(IEdge)

// A 3D point object.
struct IPoint3D : IAPIObject {
    static constexpr char IID[37] = "5a2f8c61-0d3b-4e97-a6c4-b1e9f07d2a38";
    virtual void GetPoint(double& x, double& y, double& z) = 0;
};
QXAPI_DECLARE_PTR(IPoint3D)

// One defining vertex of a spline or polyline.
struct ICurveVertexParam : IAPIObject {
    static constexpr char IID[37] = "c7e0b2a4-63f1-4d58-9e2b-0f84a1d6c3e7";
    // The resolved point in the curve's part (a bound vertex is evaluated at each call) and the
    // stored fourth value (fillet radius or weight).
    virtual void GetPoint(double& x, double& y, double& z, double& r) = 0;
    // A free point and fourth value; clears a binding.
    virtual void SetPoint(double x, double y, double z, double r) = 0;
    // The vertex's own model object; it exists from the vertex's insertion on.
    virtual IModelObjectPtr GetVertexObject() = 0;
    // Binds the vertex to an object's point (a vertex object, another curve's vertex, a point); an
    // empty object clears the binding.
    virtual void SetAssociatedObject(const IModelObjectPtr& object) = 0;
    virtual void SetAssociatedObject(const IModelObjectPtr& object, double r) = 0;
    virtual IModelObjectPtr GetAssociatedObject() = 0;
    virtual IModelObjectPtr GetSecondObject() = 0;
    virtual void Commit() = 0;
};
QXAPI_DECLARE_PTR(ICurveVertexParam)

// A spline through its vertices; its ends may take their tangents from an edge or another curve.
struct ISpline3D : IAPIObject {
    static constexpr char IID[37] = "e2b49d07-8c1a-4f63-a5e0-7d3c16b8f942";
    virtual int GetVertexCount() = 0;
    // At index == count a vertex is appended; beyond that the result is empty.
    virtual ICurveVertexParamPtr GetVertexParam(int index) = 0;
    // A position at or past the count appends.
    virtual ICurveVertexParamPtr InsertVertex(int position) = 0;
    virtual void DeleteVertex(int position) = 0;
    virtual int GetTransitionType(int index) = 0;
    virtual void SetTransitionType(int index, int type) = 0;
    virtual int GetConstraintKind(int index) = 0;
    virtual void SetConstraintKind(int index, int kind) = 0;
    virtual IModelObjectPtr GetConstraintObject(int index) = 0;
    virtual void SetConstraintObject(int index, const IModelObjectPtr& object) = 0;
    virtual bool GetConstraintReverse(int index) = 0;
    virtual void SetConstraintReverse(int index, bool reverse) = 0;
};
QXAPI_DECLARE_PTR(ISpline3D)

// Straight spans between vertices.
struct IPolyLine : IAPIObject {
    static constexpr char IID[37] = "4d81f6b3-2e9c-4a05-b7d2-c90e5a3f1b68";
    virtual int GetVertexCount() = 0;
    virtual ICurveVertexParamPtr GetVertexParam(int index) = 0;
    virtual ICurveVertexParamPtr InsertVertex(int position) = 0;
    virtual void DeleteVertex(int position) = 0;
};
QXAPI_DECLARE_PTR(IPolyLine)

// The mathematical curve of a curve object or edge, in its part's coordinates. The parameter runs
// from GetParamMin to GetParamMax.
struct IMathCurve3D : IAPIObject {
    static constexpr char IID[37] = "a8c3e5f1-7b24-4d90-8e6a-25f0d9b1c7e3";
    // units: qxLUnMM (model units) or qxLUnM (metres).
    virtual double GetLength(int units) = 0;
    virtual double GetParamMin() = 0;
    virtual double GetParamMax() = 0;
    virtual bool GetPointAt(double t, double& x, double& y, double& z) = 0;
    // The parameter of the curve point closest to (x, y, z), within the range; false without geometry.
    virtual bool Project(double x, double y, double z, bool flag, double& t) = 0;
    virtual bool IsPointOnCurve(double x, double y, double z, double& t, int flag) = 0;
    virtual double GetDistanceToPoint(double x, double y, double z) = 0;
    // x, y, z triples from start to end, both included.
    virtual std::vector<float> Approximate(double tolerance) = 0;
    virtual int GetCurveType() = 0;
};
QXAPI_DECLARE_PTR(IMathCurve3D)

} // namespace qxapi
