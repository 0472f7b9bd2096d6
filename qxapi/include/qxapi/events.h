// Event objects. Each source has one event object per kind; handlers are registered under an owner
// name and removed per owner. Handlers run in registration order; a bool handler that asks
// permission refuses by answering false.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "qxapi/fwd.h"

namespace qxapi {

struct IApplicationEvents : IAPIObject {
    static constexpr char IID[37] = "105db3ef-29ac-4bdb-8f3b-33871324273d";
    // The application goes away (before the library is unloaded).
    virtual void AddDestroyHandler(const std::wstring& owner, std::function<void()> handler) = 0;
    // Before a file not yet open is read; false refuses the open.
    virtual void AddBeginOpenDocumentHandler(const std::wstring& owner, std::function<bool(std::wstring& path)> handler) = 0;
    // After a document opened; a visible one is already active.
    virtual void AddOpenDocumentHandler(const std::wstring& owner, std::function<void(const IQuorixDocumentPtr&)> handler) = 0;
    virtual void RemoveHandlers(const std::wstring& owner) = 0;
};
QXAPI_DECLARE_PTR(IApplicationEvents)

struct IQuorixDocumentEvents : IAPIObject {
    static constexpr char IID[37] = "209aeb85-3657-494c-a53a-ff9336fa3670";
    // The document became the active one; the answer is not used.
    virtual void AddActivateHandler(const std::wstring& owner, std::function<bool()> handler) = 0;
    // Another document became active.
    virtual void AddDeactivateHandler(const std::wstring& owner, std::function<void()> handler) = 0;
    // Before the document closes; false refuses the close.
    virtual void AddBeginCloseHandler(const std::wstring& owner, std::function<bool()> handler) = 0;
    virtual void AddCloseHandler(const std::wstring& owner, std::function<void()> handler) = 0;
    virtual void RemoveHandlers(const std::wstring& owner) = 0;
};
QXAPI_DECLARE_PTR(IQuorixDocumentEvents)

struct IQuorixDocument3DEvents : IAPIObject {
    static constexpr char IID[37] = "ffe800c6-be8f-4ed5-87bd-31170dd1508d";
    // After the model was rebuilt.
    virtual void AddRebuildHandler(const std::wstring& owner, std::function<bool()> handler) = 0;
    virtual void RemoveHandlers(const std::wstring& owner) = 0;
};
QXAPI_DECLARE_PTR(IQuorixDocument3DEvents)

struct ISelectionManagerEvents : IAPIObject {
    static constexpr char IID[37] = "0a6222a2-f9fa-49f4-bd41-7c5d12ad535f";
    // The user changed the selection; the whole selection, the latest pick last.
    virtual void AddSelectionChangedHandler(const std::wstring& owner,
                                            std::function<void(const std::vector<IQuorixAPIObjectPtr>& selection)> handler) = 0;
    virtual void RemoveHandlers(const std::wstring& owner) = 0;
};
QXAPI_DECLARE_PTR(ISelectionManagerEvents)

// Model-edit events of one document, bound to the owner they were asked with.
struct IModelObjectEvents : IAPIObject {
    static constexpr char IID[37] = "89ea8672-fbf9-42ce-93ea-860443348da2";
    // The user begins editing an object of a watched type; false refuses the edit.
    virtual void AddBeginEditObjectHandler(std::function<bool(int objectType, const IModelObjectPtr& object)> handler) = 0;
    virtual void AddUpdateObjectHandler(std::function<void(const IModelObjectPtr& object)> handler) = 0;
    virtual void AddEndEditObjectHandler(std::function<void(int objectType)> handler) = 0;
    // Object types to watch; starts delivery.
    virtual void SetTypes(const std::vector<int>& types) = 0;
    // Ends delivery and drops the handlers.
    virtual void Stop() = 0;
    virtual void RemoveHandlers(const std::wstring& owner) = 0;
};
QXAPI_DECLARE_PTR(IModelObjectEvents)

struct IProcess3DEvents : IAPIObject {
    static constexpr char IID[37] = "961ecf52-0f3a-4765-8e9e-5d0d44985694";
    // The process ends.
    virtual void AddEndHandler(const std::wstring& owner, std::function<bool()> handler) = 0;
    // The host ends the process (before the end handlers).
    virtual void AddStopHandler(const std::wstring& owner, std::function<bool()> handler) = 0;
    // Before a pick; false refuses it.
    virtual void AddPrePickHandler(const std::wstring& owner, std::function<bool(const IQuorixAPIObjectPtr& object)> handler) = 0;
    // A command of the process by number.
    virtual void AddCommandHandler(const std::wstring& owner, std::function<bool(int command)> handler) = 0;
    // An accepted pick; the object is empty for a click on nothing.
    virtual void AddObjectPickedHandler(const std::wstring& owner, std::function<bool(const IQuorixAPIObjectPtr& object)> handler) = 0;
    virtual void RemoveHandlers(const std::wstring& owner) = 0;
};
QXAPI_DECLARE_PTR(IProcess3DEvents)

// Events of a property panel (process parameters or a free-standing panel).
struct IPropertiesManagerEvents : IAPIObject {
    static constexpr char IID[37] = "1cab1d37-8b89-403d-8f9a-06a65ae65521";
    virtual void AddNotifyHandler(const std::wstring& owner, std::function<void()> handler) = 0;
    // A panel button (pbEnter, pbEsc); false keeps a process running.
    virtual void AddButtonClickHandler(const std::wstring& owner, std::function<bool(int button)> handler) = 0;
    // The user set a control's state.
    virtual void AddValueChangedHandler(const std::wstring& owner, std::function<void(const IPropertyControlPtr& control)> handler) = 0;
    // A text button pressed (code = its id) or an edit-list command.
    virtual void AddControlCommandHandler(const std::wstring& owner,
                                          std::function<void(const IPropertyControlPtr& control, int code)> handler) = 0;
    // An edit-list item's check changed by the user.
    virtual void AddCheckItemHandler(const std::wstring& owner,
                                     std::function<void(const IPropertyControlPtr& control, int index, bool checked)> handler) = 0;
    // The user selected a grid cell.
    virtual void AddSelectCellHandler(const std::wstring& owner,
                                      std::function<void(const IPropertyControlPtr& control, int row, int column)> handler) = 0;
    virtual void RemoveHandlers(const std::wstring& owner) = 0;
};
QXAPI_DECLARE_PTR(IPropertiesManagerEvents)

struct IDocumentFrameEvents : IAPIObject {
    static constexpr char IID[37] = "803e10b6-4e57-4130-a2c2-3df836adee95";
    // The frame lost activation (its document deactivated or closed).
    virtual void AddDeactivateHandler(const std::wstring& owner, std::function<void()> handler) = 0;
    virtual void AddBeginPaintHandler(const std::wstring& owner, std::function<bool(unsigned int, const IOpenGLObjectPtr&)> handler) = 0;
    virtual void AddEndPaintHandler(const std::wstring& owner, std::function<void(unsigned int, const IOpenGLObjectPtr&)> handler) = 0;
    virtual void AddMouseMoveHandler(const std::wstring& owner, std::function<bool(const IPressedKeysPtr& keys, int x, int y)> handler) = 0;
    virtual void AddMouseDownHandler(const std::wstring& owner, std::function<bool(const IPressedKeysPtr& keys, int x, int y)> handler) = 0;
    virtual void RemoveHandlers(const std::wstring& owner) = 0;
};
QXAPI_DECLARE_PTR(IDocumentFrameEvents)

} // namespace qxapi
