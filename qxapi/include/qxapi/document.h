// Documents.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qxapi/fwd.h"
#include "qxapi/values.h"

namespace qxapi {

// The open documents, in opening order.
struct IDocuments : IAPIObject {
    static constexpr char IID[37] = "747166eb-75ce-93c3-22ad-4e55cd6ca4ba";
    virtual int GetCount() = 0;
    virtual IQuorixDocumentPtr GetItem(int index) = 0;
    virtual IQuorixDocumentPtr Open(const std::wstring& path, bool visible, bool readOnly) = 0;
    virtual IQuorixDocumentPtr Create(int documentType, bool visible) = 0;
    // Default parameters for IPart::BeginEdit.
    virtual IOpenDocumentParamPtr CreateOpenDocumentParam() = 0;
};
QXAPI_DECLARE_PTR(IDocuments)

// How IPart::BeginEdit opens a part.
struct IOpenDocumentParam : IAPIObject {
    static constexpr char IID[37] = "c4a97e31-0b6f-4d28-8e15-a3f6b90d2c47";
    // True (the default): edit in place; false: open the part's model as a separate hidden document.
    virtual void SetInPlace(bool inPlace) = 0;
    virtual bool GetInPlace() = 0;
};
QXAPI_DECLARE_PTR(IOpenDocumentParam)

// A document of any kind.
struct IQuorixDocument : IAPIObject {
    static constexpr char IID[37] = "a07e9902-dbb4-8103-e525-2447dc5e6ef2";
    virtual std::wstring GetFilePath() = 0;
    virtual std::wstring GetName() = 0;
    virtual bool IsVisible() = 0;
    virtual void Activate() = 0;
    virtual bool Save() = 0;
    // True when Save would write anything: the document, or a linked definition it uses, holds
    // changes its file lacks; also a document never saved.
    virtual bool IsModified() = 0;
    virtual bool SaveAs(const std::wstring& path) = 0;
    virtual bool Close(int options) = 0;
    virtual IUserDataStoragesMngPtr GetStorageManager() = 0;
    virtual IQuorixDocumentEventsPtr GetEvents() = 0;
};
QXAPI_DECLARE_PTR(IQuorixDocument)

// A 3D assembly or part document.
struct IQuorixDocument3D : IQuorixDocument {
    static constexpr char IID[37] = "3ad5499b-da8e-5f57-c429-053a1091de92";
    virtual IPartPtr GetTopPart() = 0;
    virtual IPartPtr GetPartInEdit() = 0;
    virtual void Finish() = 0;
    virtual void Rebuild() = 0;
    virtual void Refresh() = 0;
    // Shows or hides every object of the list (also an empty one) in one call.
    virtual void SetObjectsVisible(const std::vector<IQuorixAPIObjectPtr>& objects, bool visible) = 0;
    // Deletes the listed objects of this document (or of parts edited in it); an empty list,
    // duplicates and already deleted entries are tolerated. → bool: false when refused, and then
    // nothing is deleted.
    virtual bool DeleteObjects(const std::vector<IQuorixAPIObjectPtr>& objects) = 0;
    // The tables of one attribute type on the object, in creation order; a to d are always 0.
    virtual std::vector<IAttributePtr> GetAttributes(int a, int b, int c, int d, std::uint64_t typeKey, const std::vector<IQuorixAPIObjectPtr>& objects) = 0;
    virtual IAttributePtr CreateAttribute(std::uint64_t typeKey, const std::wstring& libraryPath, const std::vector<IQuorixAPIObjectPtr>& objects) = 0;
    virtual ISelectionManagerPtr GetSelectionManager() = 0;
    // Each call gives a new highlight group of the document.
    virtual IChooseManagerPtr GetChooseManager() = 0;
    virtual IDocumentFramePtr GetDocumentFrame() = 0;
    // A new process of a qxProcessTypeEnum kind; it also answers IProcess3D.
    virtual IProcessPtr CreateProcess(int kind) = 0;
    virtual int GetDrawMode() = 0;
    virtual void SetDrawMode(int mode) = 0;
    virtual IQuorixDocument3DEventsPtr GetDocument3DEvents() = 0;
    // Model-edit events bound to an owner; the same object for the same owner.
    virtual IModelObjectEventsPtr GetModelObjectEvents(const std::wstring& owner) = 0;
    // The document switch and the second update switch: off before a batch of changes, on after.
    virtual void SetUpdateEnabled(bool enabled) = 0;
    virtual void SetSecondUpdateEnabled(bool enabled) = 0;
    // The document's mates.
    virtual IMateConstraints3DPtr GetMateConstraints() = 0;
    // The properties known to the document.
    virtual IPropertyMngPtr GetPropertyMng() = 0;
    // Moves the features next to reference in the model tree (the container's order of objects is
    // not the tree's).
    virtual void MoveFeatures(const std::vector<IFeaturePtr>& features, const IFeaturePtr& reference) = 0;
    // A new positioner for moving parts of this document's top part by hand.
    virtual IComponentPositionerPtr GetComponentPositioner() = 0;
};
QXAPI_DECLARE_PTR(IQuorixDocument3D)

} // namespace qxapi
