// Model objects and the model container of a part.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qxapi/fwd.h"
#include "qxapi/values.h"

namespace qxapi {

struct IColorParam : IAPIObject {
    static constexpr char IID[37] = "a6f0153d-b0a2-18a5-8744-da1a7b15c4f5";
    virtual std::uint32_t GetColor() = 0;
    virtual void SetColor(std::uint32_t color) = 0;
};
QXAPI_DECLARE_PTR(IColorParam)

struct IQuorixAPIObject : IAPIObject {
    static constexpr char IID[37] = "5dad5dad-a359-88a2-a177-69f543d60f66";
    virtual int GetAPIObjectType() = 0;
    virtual IQuorixAPIObjectPtr GetParent() = 0;
};
QXAPI_DECLARE_PTR(IQuorixAPIObject)

// A model object reached through one part occurrence.
struct IModelObject : IAPIObject {
    static constexpr char IID[37] = "f2641be6-7f38-6875-a336-3a3a519c9f79";
    virtual int GetType() = 0;
    virtual std::wstring GetName() = 0;
    virtual void SetName(const std::wstring& name) = 0;
    virtual IPartPtr GetPart() = 0;
    virtual IFeaturePtr GetFeature() = 0;
    virtual bool IsHidden() = 0;
    virtual void SetHidden(bool hidden) = 0;
    virtual bool Update() = 0;
    virtual IColorParamPtr GetColorParam() = 0;
    // The object's curve (spline, polyline, edge); empty for objects without one.
    virtual IMathCurve3DPtr GetMathCurve() = 0;
    // kind qxRelDependents: the objects built on this one.
    virtual std::vector<IModelObjectPtr> GetRelatedObjects(int kind) = 0;
};
QXAPI_DECLARE_PTR(IModelObject)

// A vertex object: the point of a curve's or pin's vertex, in its owning part's coordinates.
struct IVertex : IAPIObject {
    static constexpr char IID[37] = "d41f7a36-2c85-4b90-9e1d-73a5c6f08b21";
    virtual void GetPoint(double& x, double& y, double& z) = 0;
};
QXAPI_DECLARE_PTR(IVertex)

// A route contour: a chain of curves (splines, polylines, edges) with filleted or sharp joints.
struct IContour3D : IAPIObject {
    static constexpr char IID[37] = "8e2b5c17-3fa4-4d60-b9c2-51e07a4d3f86";
    virtual void SetBuildingType(int type) = 0;
    virtual void SetContourType(int type) = 0;
    virtual void AddSegment(const IModelObjectPtr& curve) = 0;
    // The segments in the order added.
    virtual std::vector<IModelObjectPtr> GetSegments() = 0;
    virtual void SetCutMode(int mode) = 0;
    virtual double GetBendRadius() = 0;
    virtual void SetBendRadius(double radius) = 0;
};
QXAPI_DECLARE_PTR(IContour3D)

struct IModelContainer : IAPIObject {
    static constexpr char IID[37] = "4e4925a7-4afa-9db8-56c8-51df90475546";
    // The part's own objects of a kind (0 = all), in creation order.
    virtual std::vector<IModelObjectPtr> GetObjects(int type) = 0;
    virtual IModelObjectPtr CreateObject(int type) = 0;
    // The part's macro objects.
    virtual IMacroObjects3DPtr GetMacroObjects() = 0;
};
QXAPI_DECLARE_PTR(IModelContainer)

// A macro object: a named group of model objects of its part, built by IModelObject::Update. A
// deleted object leaves every macro at once.
struct IMacroObject3D : IAPIObject {
    static constexpr char IID[37] = "c4a71e38-9b2d-4f65-8e03-5d7f21b6a94c";
    virtual int GetCount() = 0;
    virtual IModelObjectPtr GetItem(int index) = 0;
    virtual std::vector<IModelObjectPtr> GetObjects() = 0;
    virtual void AddObjects(const std::vector<IModelObjectPtr>& objects) = 0;
};
QXAPI_DECLARE_PTR(IMacroObject3D)

// The macro objects of a part, in creation order.
struct IMacroObjects3D : IAPIObject {
    static constexpr char IID[37] = "6e19d0b4-27c8-4a5f-b3e1-80f4c9a2d715";
    virtual int GetCount() = 0;
    virtual IMacroObject3DPtr GetItem(int index) = 0;
    // The first macro of that name; empty when there is none.
    virtual IMacroObject3DPtr FindByName(const std::wstring& name) = 0;
};
QXAPI_DECLARE_PTR(IMacroObjects3D)

// A pipe swept along a trajectory (a route contour, an edge or a curve); its colour and name are
// those of its model object, its bodies those of its feature, its rebuild IModelObject::Update.
struct IPipeElement : IAPIObject {
    static constexpr char IID[37] = "e93b0c5d-16a7-4f82-b4d9-6c02e8a17f53";
    // The outer diameter.
    virtual void SetDiameter(double diameter) = 0;
    virtual double GetDiameter() = 0;
    // The inner diameter; 0 makes a solid pipe.
    virtual void SetInnerDiameter(double diameter) = 0;
    virtual void SetTrajectory(const std::vector<IModelObjectPtr>& objects) = 0;
    virtual std::vector<IModelObjectPtr> GetTrajectory() = 0;
    // A qxOperationResultEnum value.
    virtual void SetOperationResult(int result) = 0;
};
QXAPI_DECLARE_PTR(IPipeElement)

} // namespace qxapi
