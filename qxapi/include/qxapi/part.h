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
    // The result bodies (of a built pipe element); empty for other features.
    virtual std::vector<IBodyPtr> GetBodies() = 0;
};
QXAPI_DECLARE_PTR(IFeature)

// The direct children of a part, in insertion order.
struct IParts : IAPIObject {
    static constexpr char IID[37] = "cff1c3ba-d7f3-966a-b6c2-ed4d82d5c601";
    virtual int GetCount() = 0;
    virtual IPartPtr GetItem(int index) = 0;
    virtual IPartPtr FindByName(const std::wstring& name) = 0;
    virtual IPartPtr AddFromFile(const std::wstring& path, bool external, bool option) = 0;
    // Moves the listed children (list order, empty entries skipped) into a new assembly file and
    // links that file in their place; empty when nothing was formed.
    virtual IPartPtr FormSubassembly(const std::vector<IPartPtr>& parts, const std::wstring& fileName) = 0;
    // Writes a new, empty assembly file and links it as a component placed on plane (a plane of this
    // part); empty when the file cannot be written.
    virtual IPartPtr CreateComponentInFile(const std::wstring& fileName, const IModelObjectPtr& plane) = 0;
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
    // Opens the part for editing: in place (the default) it becomes its document's part in edit and
    // that document is returned; otherwise its model opens as a separate hidden document. Empty when
    // the part cannot be edited.
    virtual IQuorixDocument3DPtr BeginEdit(const IOpenDocumentParamPtr& param) = 0;
    // Ends in-place editing; the changes are kept either way, saveToFile also writes an external
    // component's file.
    virtual void EndEdit(bool saveToFile) = 0;
    // The part switch and the part's second switch: off before a batch of changes, on after.
    virtual void SetUpdateEnabled(bool enabled) = 0;
    virtual void SetSecondUpdateEnabled(bool enabled) = 0;
    // The part flag: of the occurrence for a component, of the model for a top part.
    virtual void SetPartFlag(bool flag) = 0;
    // The mass settings of the part's model.
    virtual IMassInertiaParamPtr GetMassInertiaParam() = 0;
    // Whether the occurrence is fixed in its assembly.
    virtual bool IsFixed() = 0;
    virtual void SetFixed(bool fixed) = 0;
    // Rebuilds the part's model as IQuorixDocument3D::Rebuild does, limited to this part.
    virtual void Rebuild(bool flag) = 0;
    // The current mass: the manual mass when one is set, else 0.
    virtual double GetMass() = 0;
    // The state call made once after all writes on a new local part.
    virtual void SetStateFlag(bool flag) = 0;
};
QXAPI_DECLARE_PTR(IPart)

// Mass settings of a part or body.
struct IMassInertiaParam : IAPIObject {
    static constexpr char IID[37] = "2f6d8a14-b37c-4e59-91a0-c8e45d7b3f26";
    // A qxMassSettingModeEnum value.
    virtual void SetMassMode(int mode) = 0;
    // The manual mass.
    virtual void SetMass(double mass) = 0;
    virtual void SetSecondValue(double value) = 0;
    virtual void SetOption(int option) = 0;
    virtual void SetTextNumber(const std::wstring& text, double value) = 0;
};
QXAPI_DECLARE_PTR(IMassInertiaParam)

// A result body of a feature.
struct IBody : IAPIObject {
    static constexpr char IID[37] = "7b1e4c92-5d08-4a3f-b6e7-19c2f0a85d31";
    virtual std::wstring GetName() = 0;
    virtual void SetName(const std::wstring& name) = 0;
    virtual void SetOption(bool option) = 0;
    virtual IMassInertiaParamPtr GetMassInertiaParam() = 0;
    virtual bool Update() = 0;
};
QXAPI_DECLARE_PTR(IBody)

} // namespace qxapi
