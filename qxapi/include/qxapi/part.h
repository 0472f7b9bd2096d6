// Parts, their children and features.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qxapi/fwd.h"
#include "qxapi/values.h"

namespace qxapi {

// The feature of a part or model object: its excluded state and its own sub-objects.
struct IFeature : IAPIObject {
    static constexpr char IID[37] = "45a4250b-f954-61ad-5fb2-cd8fd3088f1f";
    virtual bool IsExcluded() = 0;
    virtual void SetExcluded(bool excluded) = 0;
    virtual std::vector<IModelObjectPtr> GetObjects(const std::vector<int>& types) = 0;
    virtual std::wstring GetName() = 0;
};
QXAPI_DECLARE_PTR(IFeature)

// The direct children of a part, in insertion order.
struct IParts : IAPIObject {
    static constexpr char IID[37] = "cff1c3ba-d7f3-966a-b6c2-ed4d82d5c601";
    virtual int GetCount() = 0;
    virtual IPartPtr GetItem(int index) = 0;
    virtual IPartPtr FindByName(const std::wstring& name) = 0;
    virtual IPartPtr AddFromFile(const std::wstring& path, bool external, bool option) = 0;
};
QXAPI_DECLARE_PTR(IParts)

// The embodiments of a part: their count belongs to the part's model, the current one to the
// occurrence (a component may show another embodiment than its file's top part).
struct IEmbodimentsManager : IAPIObject {
    static constexpr char IID[37] = "6c0e2d4a-91b7-4f3e-a8d5-2f7b0c1e9a43";
    virtual int GetCount() = 0;
    virtual int GetCurrent() = 0;
    virtual void SetCurrent(int index) = 0;
};
QXAPI_DECLARE_PTR(IEmbodimentsManager)

// One occurrence of a part: a document and a path of child positions from its top part.
struct IPart : IAPIObject {
    static constexpr char IID[37] = "b799e9e4-994c-f322-da4e-8e33340ceac6";
    virtual std::wstring GetName() = 0;
    virtual void SetName(const std::wstring& name) = 0;
    virtual std::wstring GetMarking() = 0;
    virtual void SetMarking(const std::wstring& marking) = 0;
    virtual bool IsDetail() = 0;
    virtual IPartsPtr GetParts() = 0;
    virtual IFeaturePtr GetFeature() = 0;
    virtual IModelContainerPtr GetModelContainer() = 0;
    virtual IModelObjectPtr GetDefaultObject(int type) = 0;
    virtual IPartPtr GetParentPart() = 0;
    virtual std::wstring GetSourceFileName() = 0;
    virtual IEmbodimentsManagerPtr GetEmbodimentsManager() = 0;
    // The first object of type (0 = any) named exactly name (wholeName) or containing it, in
    // creation order; with inSubParts, then in the child parts, depth first. Empty when none.
    virtual IModelObjectPtr FindObjectByName(const std::wstring& name, int type, bool wholeName, bool inSubParts) = 0;
    // Applies changed settings (name, marking, properties, mass).
    virtual bool Update() = 0;
    // Rewrites a point from the coordinates of part from into this part's.
    virtual void ConvertPoint(double& x, double& y, double& z, const IPartPtr& from) = 0;
    // The placement in the parent part.
    virtual IPlacement3DPtr GetPlacement() = 0;
    // Applies placement changes: objects that follow the moved part are rebuilt.
    virtual void ApplyPlacement(bool flag) = 0;
    // The axis-aligned box of the part's geometry and of its children, in the document's top-part
    // coordinates; false (a zero box at the part's origin) when the part has no geometry.
    virtual bool GetOverallBox(bool first, bool second, double& x1, double& y1, double& z1, double& x2, double& y2,
                               double& z2) = 0;
};
QXAPI_DECLARE_PTR(IPart)

} // namespace qxapi
