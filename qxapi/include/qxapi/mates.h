// Mates of a 3D document.
#pragma once

#include "qxapi/fwd.h"

namespace qxapi {

// One mate: a MateConstraintType between two objects. It also answers IFeature (its excluded
// state) and IQuorixAPIObject.
struct IMateConstraint3D : IAPIObject {
    static constexpr char IID[37] = "0facb13c-85c0-439a-b26f-9c4faabaf87c";
    virtual int GetType() = 0;
    virtual IModelObjectPtr GetFirstObject() = 0;
    virtual void SetFirstObject(const IModelObjectPtr& object) = 0;
    virtual IModelObjectPtr GetSecondObject() = 0;
    virtual void SetSecondObject(const IModelObjectPtr& object) = 0;
    // Distance or angle (degrees for mc_Angle).
    virtual void SetValue(double value) = 0;
    // A qxMateConstraintAlignmentEnum value.
    virtual void SetAlignment(int alignment) = 0;
    virtual bool Update() = 0;
};
QXAPI_DECLARE_PTR(IMateConstraint3D)

// The mates of a document, in creation order.
struct IMateConstraints3D : IAPIObject {
    static constexpr char IID[37] = "def6d1d5-40c5-4f7b-81a5-f5b559de32bc";
    virtual int GetCount() = 0;
    virtual IMateConstraint3DPtr GetItem(int index) = 0;
    // A new mate of a MateConstraintType, appended.
    virtual IMateConstraint3DPtr AddMate(int type) = 0;
};
QXAPI_DECLARE_PTR(IMateConstraints3D)

// Moves one part of an assembly by hand: an axis in top coordinates, the part with a Positioner_Type,
// then the move, then Finish applies it.
struct IComponentPositioner : IAPIObject {
    static constexpr char IID[37] = "6b2f0e94-3d1a-4c57-9e08-a4c71d5f2b36";
    virtual void SetAxis(double x1, double y1, double z1, double x2, double y2, double z2) = 0;
    virtual void SetPart(const IPartPtr& part, int type) = 0;
    // Radians, right-hand rule about the axis directed from its first point to its second.
    virtual void Rotate(double radians) = 0;
    virtual void Finish() = 0;
};
QXAPI_DECLARE_PTR(IComponentPositioner)

} // namespace qxapi
