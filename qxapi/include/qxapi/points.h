// Construction points: control points (kind qx3d_controlPoint) and conjunctive points (kind
// qx3d_conjunctivePoint). Their points are in the owning part's coordinates.
#pragma once

#include "qxapi/fwd.h"

namespace qxapi {

struct IControlPoint : IAPIObject {
    static constexpr char IID[37] = "5e200859-7d8a-4eec-9635-54aa4295484d";
    // The object whose point it follows.
    virtual void AttachTo(const IModelObjectPtr& object) = 0;
    virtual void SetPoint(double x, double y, double z) = 0;
    virtual void GetPoint(double& x, double& y, double& z) = 0;
    virtual void Commit() = 0;
};
QXAPI_DECLARE_PTR(IControlPoint)

struct IConjunctivePoint : IAPIObject {
    static constexpr char IID[37] = "028e3cfa-8d97-4cb4-ba5e-7351cc65a3a5";
    // The point object it stands on.
    virtual void SetBaseObject(const IModelObjectPtr& object) = 0;
    // false when the object is refused (not an edge).
    virtual bool SetFirstEdge(const IModelObjectPtr& edge) = 0;
    virtual bool GetFirstEdgeFlag() = 0;
    virtual void SetFirstEdgeFlag(bool flag) = 0;
    // Whether a second edge may be set.
    virtual bool GetSecondEdgeCondition() = 0;
    virtual void SetSecondEdge(const IModelObjectPtr& edge) = 0;
    virtual void SetSecondEdgeSwitch(bool on) = 0;
    virtual bool GetGuideFlag() = 0;
    virtual void SetGuideFlag(bool flag) = 0;
    virtual void GetPoint(double& x, double& y, double& z) = 0;
};
QXAPI_DECLARE_PTR(IConjunctivePoint)

} // namespace qxapi
