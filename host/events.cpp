#include "host/events.h"

#include "host/agent.h"
#include "host/world.h"

#include <algorithm>

namespace qxhost {

EventsBase::EventsBase(World& world, std::string source) : registry_(world.registry()), source_(std::move(source))
{
    registry_->events.push_back(this);
}

EventsBase::~EventsBase()
{
    auto& all = registry_->events;
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

int EventsBase::liveHandlers(const std::wstring& owner) const
{
    int n = 0;
    for (const auto* l : lists_)
        n += l->count(owner);
    return n;
}

int EventsBase::liveHandlers() const
{
    int n = 0;
    for (const auto* l : lists_)
        n += l->count();
    return n;
}

std::set<std::wstring> EventsBase::liveOwners() const
{
    std::set<std::wstring> out;
    for (const auto* l : lists_)
        l->collectOwners(out);
    return out;
}

void EventsBase::removeOwner(const std::wstring& owner)
{
    for (auto* l : lists_)
        l->removeOwner(owner);
}

void EventsBase::clearHandlers()
{
    for (auto* l : lists_)
        l->clear();
}

void EventsBase::kill()
{
    dead_ = true;
    clearHandlers();
}

void EventsBase::diagnose(const std::string& text)
{
    if (World* w = world())
        w->diagnostic(text + " (" + source_ + ")");
}

EventsBase::FireScope::FireScope(EventsBase& e) : events(e)
{
    World* w = e.world();
    if (!w || e.dead_ || e.muted_)
        return;
    entered = true;
    ok = w->agent().enterFire(e.source_);
}

EventsBase::FireScope::~FireScope()
{
    if (entered)
        if (World* w = events.world())
            w->agent().leaveFire();
}

// ---------------------------------------------------------------- application

ApplicationEvents::ApplicationEvents(World& world) : EventsBase(world, "application")
{
    registerList(destroy_);
    registerList(beginOpen_);
    registerList(opened_);
}

void ApplicationEvents::AddDestroyHandler(const std::wstring& owner, std::function<void()> handler)
{
    // Logged, so that a test can count how often a subscriber subscribed to the application.
    if (World* w = world())
        w->record("ApplicationEvents", "AddDestroyHandler", owner);
    addHandler(destroy_, owner, std::move(handler), "AddDestroyHandler");
}

void ApplicationEvents::AddBeginOpenDocumentHandler(const std::wstring& owner, std::function<bool(std::wstring&)> handler)
{
    addHandler(beginOpen_, owner, std::move(handler), "AddBeginOpenDocumentHandler");
}

void ApplicationEvents::AddOpenDocumentHandler(const std::wstring& owner, std::function<void(const qxapi::IQuorixDocumentPtr&)> handler)
{
    addHandler(opened_, owner, std::move(handler), "AddOpenDocumentHandler");
}

// ---------------------------------------------------------------- documents

DocumentEvents::DocumentEvents(World& world, std::string source) : EventsBase(world, std::move(source))
{
    registerList(activate_);
    registerList(deactivate_);
    registerList(beginClose_);
    registerList(close_);
}

void DocumentEvents::AddActivateHandler(const std::wstring& owner, std::function<bool()> handler)
{
    addHandler(activate_, owner, std::move(handler), "AddActivateHandler");
}

void DocumentEvents::AddDeactivateHandler(const std::wstring& owner, std::function<void()> handler)
{
    addHandler(deactivate_, owner, std::move(handler), "AddDeactivateHandler");
}

void DocumentEvents::AddBeginCloseHandler(const std::wstring& owner, std::function<bool()> handler)
{
    addHandler(beginClose_, owner, std::move(handler), "AddBeginCloseHandler");
}

void DocumentEvents::AddCloseHandler(const std::wstring& owner, std::function<void()> handler)
{
    addHandler(close_, owner, std::move(handler), "AddCloseHandler");
}

Document3DEvents::Document3DEvents(World& world, std::string source) : EventsBase(world, std::move(source))
{
    registerList(rebuild_);
}

void Document3DEvents::AddRebuildHandler(const std::wstring& owner, std::function<bool()> handler)
{
    addHandler(rebuild_, owner, std::move(handler), "AddRebuildHandler");
}

SelectionEvents::SelectionEvents(World& world, std::string source) : EventsBase(world, std::move(source))
{
    registerList(changed_);
}

void SelectionEvents::AddSelectionChangedHandler(const std::wstring& owner,
                                                 std::function<void(const std::vector<qxapi::IQuorixAPIObjectPtr>&)> handler)
{
    addHandler(changed_, owner, std::move(handler), "AddSelectionChangedHandler");
}

// ---------------------------------------------------------------- model-edit events

ModelObjectEvents::ModelObjectEvents(World& world, std::string source, std::wstring owner)
    : EventsBase(world, std::move(source)), owner_(std::move(owner))
{
    registerList(beginEdit_);
    registerList(update_);
    registerList(endEdit_);
}

void ModelObjectEvents::AddBeginEditObjectHandler(std::function<bool(int, const qxapi::IModelObjectPtr&)> handler)
{
    addHandler(beginEdit_, owner_, std::move(handler), "AddBeginEditObjectHandler");
}

void ModelObjectEvents::AddUpdateObjectHandler(std::function<void(const qxapi::IModelObjectPtr&)> handler)
{
    addHandler(update_, owner_, std::move(handler), "AddUpdateObjectHandler");
}

void ModelObjectEvents::AddEndEditObjectHandler(std::function<void(int)> handler)
{
    addHandler(endEdit_, owner_, std::move(handler), "AddEndEditObjectHandler");
}

void ModelObjectEvents::SetTypes(const std::vector<int>& types)
{
    if (dead()) {
        diagnose("IModelObjectEvents::SetTypes on a closed document");
        return;
    }
    types_ = types;
    delivering_ = true;
}

void ModelObjectEvents::Stop()
{
    delivering_ = false;
    clearHandlers();
}

bool ModelObjectEvents::watches(int type) const
{
    return delivering_ && !dead() && std::find(types_.begin(), types_.end(), type) != types_.end();
}

// ---------------------------------------------------------------- processes

Process3DEvents::Process3DEvents(World& world, std::string source) : EventsBase(world, std::move(source))
{
    registerList(end_);
    registerList(stop_);
    registerList(prePick_);
    registerList(command_);
    registerList(picked_);
}

void Process3DEvents::AddEndHandler(const std::wstring& owner, std::function<bool()> handler)
{
    addHandler(end_, owner, std::move(handler), "AddEndHandler");
}

void Process3DEvents::AddStopHandler(const std::wstring& owner, std::function<bool()> handler)
{
    addHandler(stop_, owner, std::move(handler), "AddStopHandler");
}

void Process3DEvents::AddPrePickHandler(const std::wstring& owner, std::function<bool(const qxapi::IQuorixAPIObjectPtr&)> handler)
{
    addHandler(prePick_, owner, std::move(handler), "AddPrePickHandler");
}

void Process3DEvents::AddCommandHandler(const std::wstring& owner, std::function<bool(int)> handler)
{
    addHandler(command_, owner, std::move(handler), "AddCommandHandler");
}

void Process3DEvents::AddObjectPickedHandler(const std::wstring& owner, std::function<bool(const qxapi::IQuorixAPIObjectPtr&)> handler)
{
    addHandler(picked_, owner, std::move(handler), "AddObjectPickedHandler");
}

// ---------------------------------------------------------------- panels

PanelEvents::PanelEvents(World& world, std::string source) : EventsBase(world, std::move(source))
{
    registerList(notify_);
    registerList(button_);
    registerList(valueChanged_);
    registerList(command_);
    registerList(checkItem_);
    registerList(selectCell_);
}

void PanelEvents::AddNotifyHandler(const std::wstring& owner, std::function<void()> handler)
{
    addHandler(notify_, owner, std::move(handler), "AddNotifyHandler");
}

void PanelEvents::AddButtonClickHandler(const std::wstring& owner, std::function<bool(int)> handler)
{
    addHandler(button_, owner, std::move(handler), "AddButtonClickHandler");
}

void PanelEvents::AddValueChangedHandler(const std::wstring& owner, std::function<void(const qxapi::IPropertyControlPtr&)> handler)
{
    addHandler(valueChanged_, owner, std::move(handler), "AddValueChangedHandler");
}

void PanelEvents::AddControlCommandHandler(const std::wstring& owner,
                                           std::function<void(const qxapi::IPropertyControlPtr&, int)> handler)
{
    addHandler(command_, owner, std::move(handler), "AddControlCommandHandler");
}

void PanelEvents::AddCheckItemHandler(const std::wstring& owner,
                                      std::function<void(const qxapi::IPropertyControlPtr&, int, bool)> handler)
{
    addHandler(checkItem_, owner, std::move(handler), "AddCheckItemHandler");
}

void PanelEvents::AddSelectCellHandler(const std::wstring& owner,
                                       std::function<void(const qxapi::IPropertyControlPtr&, int, int)> handler)
{
    addHandler(selectCell_, owner, std::move(handler), "AddSelectCellHandler");
}

// ---------------------------------------------------------------- document frame

FrameEvents::FrameEvents(World& world, std::string source) : EventsBase(world, std::move(source))
{
    registerList(deactivate_);
    registerList(beginPaint_);
    registerList(endPaint_);
    registerList(mouseMove_);
    registerList(mouseDown_);
}

void FrameEvents::AddDeactivateHandler(const std::wstring& owner, std::function<void()> handler)
{
    addHandler(deactivate_, owner, std::move(handler), "AddDeactivateHandler");
}

void FrameEvents::AddBeginPaintHandler(const std::wstring& owner, std::function<bool(unsigned int, const qxapi::IOpenGLObjectPtr&)> handler)
{
    addHandler(beginPaint_, owner, std::move(handler), "AddBeginPaintHandler");
}

void FrameEvents::AddEndPaintHandler(const std::wstring& owner, std::function<void(unsigned int, const qxapi::IOpenGLObjectPtr&)> handler)
{
    addHandler(endPaint_, owner, std::move(handler), "AddEndPaintHandler");
}

void FrameEvents::AddMouseMoveHandler(const std::wstring& owner, std::function<bool(const qxapi::IPressedKeysPtr&, int, int)> handler)
{
    addHandler(mouseMove_, owner, std::move(handler), "AddMouseMoveHandler");
}

void FrameEvents::AddMouseDownHandler(const std::wstring& owner, std::function<bool(const qxapi::IPressedKeysPtr&, int, int)> handler)
{
    addHandler(mouseDown_, owner, std::move(handler), "AddMouseDownHandler");
}

} // namespace qxhost
