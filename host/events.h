// Event objects of the stand-in: handlers kept per owner name, fired in registration order.
#pragma once

#include "host/object.h"

#include <qxapi/qxapi.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qxhost {

class World;
class EventsBase;
class PanelBase;

// The event objects and panels of a world, for counting live handlers and finding panels. It
// outlives the world when the library leaks such objects, so that their destruction stays safe.
class Registry {
public:
    explicit Registry(World* owner) : world(owner) {}
    // Null once the world is gone.
    World* world;
    std::vector<EventsBase*> events;
    std::vector<PanelBase*> panels;
    // Numbers panels and process runs in the order they come, the same on every run of a session.
    std::uint64_t serials = 0;
};
using RegistryPtr = std::shared_ptr<Registry>;

class HandlerListBase {
public:
    virtual ~HandlerListBase() = default;
    virtual void removeOwner(const std::wstring& owner) = 0;
    virtual int count(const std::wstring& owner) const = 0;
    virtual int count() const = 0;
    virtual void collectOwners(std::set<std::wstring>& out) const = 0;
    virtual void clear() = 0;
};

// The handlers of one event. A fire calls the handlers registered when it began, skipping those
// removed meanwhile; handlers added during a fire wait for the next one.
template <class Sig>
class HandlerList;

template <class R, class... A>
class HandlerList<R(A...)> : public HandlerListBase {
public:
    using Fn = std::function<R(A...)>;

    void add(const std::wstring& owner, Fn fn) { entries_.push_back(std::make_shared<Entry>(Entry{owner, std::move(fn), true})); }
    void removeOwner(const std::wstring& owner) override
    {
        std::vector<std::shared_ptr<Entry>> keep;
        for (auto& e : entries_) {
            if (e->owner == owner)
                e->live = false;
            else
                keep.push_back(e);
        }
        entries_.swap(keep);
    }
    int count(const std::wstring& owner) const override
    {
        int n = 0;
        for (const auto& e : entries_)
            n += e->owner == owner;
        return n;
    }
    int count() const override { return static_cast<int>(entries_.size()); }
    void collectOwners(std::set<std::wstring>& out) const override
    {
        for (const auto& e : entries_)
            out.insert(e->owner);
    }
    void clear() override
    {
        for (auto& e : entries_)
            e->live = false;
        // The handlers may hold the last references to objects whose destruction touches this list.
        auto gone = std::move(entries_);
        entries_.clear();
    }

    // Calls f(handler) for each handler live at the start of the fire and still live now.
    template <class F>
    void each(F&& f)
    {
        const auto snapshot = entries_;
        for (const auto& e : snapshot)
            if (e->live)
                f(e->fn);
    }

private:
    struct Entry {
        std::wstring owner;
        Fn fn;
        bool live;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
};

// What every event object shares: its handler lists, the owners that ever registered, and the
// dead state after its source went away (it then fires nothing and keeps no handler).
class EventsBase {
public:
    EventsBase(World& world, std::string source);
    virtual ~EventsBase();
    EventsBase(const EventsBase&) = delete;
    EventsBase& operator=(const EventsBase&) = delete;

    const std::string& source() const { return source_; }
    void setSource(std::string source) { source_ = std::move(source); }
    int liveHandlers(const std::wstring& owner) const;
    int liveHandlers() const;
    std::set<std::wstring> liveOwners() const;
    // Every owner that registered a handler here since the last reset.
    const std::set<std::wstring>& ownersSeen() const { return ownersSeen_; }
    void resetOwnersSeen() { ownersSeen_.clear(); }
    void removeOwner(const std::wstring& owner);
    void clearHandlers();
    // The source is gone: drop the handlers and fire nothing more.
    void kill();
    bool dead() const { return dead_; }
    // While muted (a disabled panel) nothing fires, the handlers stay.
    void setMuted(bool muted) { muted_ = muted; }
    World* world() const { return registry_->world; }

protected:
    template <class L, class F>
    void addHandler(L& list, const std::wstring& owner, F&& fn, const char* method)
    {
        if (dead_) {
            diagnose(std::string(method) + " on the events of a closed source");
            return;
        }
        if (!fn)
            return;
        ownersSeen_.insert(owner);
        list.add(owner, std::forward<F>(fn));
    }

    // Calls every handler; returns false when the fire did not happen (dead, muted, too deep).
    template <class R, class... A, class... Args>
    bool fire(HandlerList<R(A...)>& list, Args&&... args)
    {
        FireScope scope(*this);
        if (!scope.ok)
            return false;
        list.each([&](auto& fn) { fn(args...); });
        return true;
    }

    // A permission: refused when any handler answers false (every handler is still asked).
    template <class... A, class... Args>
    bool ask(HandlerList<bool(A...)>& list, Args&&... args)
    {
        FireScope scope(*this);
        if (!scope.ok)
            return true;
        bool all = true;
        list.each([&](auto& fn) { all = fn(args...) && all; });
        return all;
    }

    void registerList(HandlerListBase& list) { lists_.push_back(&list); }
    void diagnose(const std::string& text);

private:
    struct FireScope {
        explicit FireScope(EventsBase& e);
        ~FireScope();
        EventsBase& events;
        bool ok = false;
        bool entered = false;
    };

    RegistryPtr registry_;
    std::string source_;
    std::vector<HandlerListBase*> lists_;
    std::set<std::wstring> ownersSeen_;
    bool dead_ = false;
    bool muted_ = false;
};

class ApplicationEvents : public Impl<qxapi::IApplicationEvents>, public EventsBase {
public:
    explicit ApplicationEvents(World& world);
    void AddDestroyHandler(const std::wstring& owner, std::function<void()> handler) override;
    void AddBeginOpenDocumentHandler(const std::wstring& owner, std::function<bool(std::wstring&)> handler) override;
    void AddOpenDocumentHandler(const std::wstring& owner, std::function<void(const qxapi::IQuorixDocumentPtr&)> handler) override;
    void RemoveHandlers(const std::wstring& owner) override { removeOwner(owner); }

    void fireDestroy() { fire(destroy_); }
    bool askBeginOpen(std::wstring& path) { return ask(beginOpen_, path); }
    void fireOpened(const qxapi::IQuorixDocumentPtr& doc) { fire(opened_, doc); }

private:
    HandlerList<void()> destroy_;
    HandlerList<bool(std::wstring&)> beginOpen_;
    HandlerList<void(const qxapi::IQuorixDocumentPtr&)> opened_;
};

class DocumentEvents : public Impl<qxapi::IQuorixDocumentEvents>, public EventsBase {
public:
    DocumentEvents(World& world, std::string source);
    void AddActivateHandler(const std::wstring& owner, std::function<bool()> handler) override;
    void AddDeactivateHandler(const std::wstring& owner, std::function<void()> handler) override;
    void AddBeginCloseHandler(const std::wstring& owner, std::function<bool()> handler) override;
    void AddCloseHandler(const std::wstring& owner, std::function<void()> handler) override;
    void RemoveHandlers(const std::wstring& owner) override { removeOwner(owner); }

    void fireActivate() { ask(activate_); }
    void fireDeactivate() { fire(deactivate_); }
    bool askBeginClose() { return ask(beginClose_); }
    void fireClose() { fire(close_); }

private:
    HandlerList<bool()> activate_;
    HandlerList<void()> deactivate_;
    HandlerList<bool()> beginClose_;
    HandlerList<void()> close_;
};

class Document3DEvents : public Impl<qxapi::IQuorixDocument3DEvents>, public EventsBase {
public:
    Document3DEvents(World& world, std::string source);
    void AddRebuildHandler(const std::wstring& owner, std::function<bool()> handler) override;
    void RemoveHandlers(const std::wstring& owner) override { removeOwner(owner); }

    void fireRebuild() { ask(rebuild_); }

private:
    HandlerList<bool()> rebuild_;
};

class SelectionEvents : public Impl<qxapi::ISelectionManagerEvents>, public EventsBase {
public:
    SelectionEvents(World& world, std::string source);
    void AddSelectionChangedHandler(const std::wstring& owner,
                                    std::function<void(const std::vector<qxapi::IQuorixAPIObjectPtr>&)> handler) override;
    void RemoveHandlers(const std::wstring& owner) override { removeOwner(owner); }

    void fireChanged(const std::vector<qxapi::IQuorixAPIObjectPtr>& selection) { fire(changed_, selection); }

private:
    HandlerList<void(const std::vector<qxapi::IQuorixAPIObjectPtr>&)> changed_;
};

// Model-edit events of one document for one owner.
class ModelObjectEvents : public Impl<qxapi::IModelObjectEvents>, public EventsBase {
public:
    ModelObjectEvents(World& world, std::string source, std::wstring owner);
    void AddBeginEditObjectHandler(std::function<bool(int, const qxapi::IModelObjectPtr&)> handler) override;
    void AddUpdateObjectHandler(std::function<void(const qxapi::IModelObjectPtr&)> handler) override;
    void AddEndEditObjectHandler(std::function<void(int)> handler) override;
    void SetTypes(const std::vector<int>& types) override;
    void Stop() override;
    void RemoveHandlers(const std::wstring& owner) override { removeOwner(owner); }

    const std::wstring& owner() const { return owner_; }
    bool watches(int type) const;
    bool askBeginEdit(int type, const qxapi::IModelObjectPtr& object) { return ask(beginEdit_, type, object); }
    void fireUpdate(const qxapi::IModelObjectPtr& object) { fire(update_, object); }
    void fireEndEdit(int type) { fire(endEdit_, type); }

private:
    std::wstring owner_;
    std::vector<int> types_;
    bool delivering_ = false;
    HandlerList<bool(int, const qxapi::IModelObjectPtr&)> beginEdit_;
    HandlerList<void(const qxapi::IModelObjectPtr&)> update_;
    HandlerList<void(int)> endEdit_;
};

class Process3DEvents : public Impl<qxapi::IProcess3DEvents>, public EventsBase {
public:
    Process3DEvents(World& world, std::string source);
    void AddEndHandler(const std::wstring& owner, std::function<bool()> handler) override;
    void AddStopHandler(const std::wstring& owner, std::function<bool()> handler) override;
    void AddPrePickHandler(const std::wstring& owner, std::function<bool(const qxapi::IQuorixAPIObjectPtr&)> handler) override;
    void AddCommandHandler(const std::wstring& owner, std::function<bool(int)> handler) override;
    void AddObjectPickedHandler(const std::wstring& owner, std::function<bool(const qxapi::IQuorixAPIObjectPtr&)> handler) override;
    void RemoveHandlers(const std::wstring& owner) override { removeOwner(owner); }

    void fireEnd() { ask(end_); }
    void fireStop() { ask(stop_); }
    bool askPrePick(const qxapi::IQuorixAPIObjectPtr& object) { return ask(prePick_, object); }
    void fireCommand(int command) { ask(command_, command); }
    void firePicked(const qxapi::IQuorixAPIObjectPtr& object) { ask(picked_, object); }

private:
    HandlerList<bool()> end_;
    HandlerList<bool()> stop_;
    HandlerList<bool(const qxapi::IQuorixAPIObjectPtr&)> prePick_;
    HandlerList<bool(int)> command_;
    HandlerList<bool(const qxapi::IQuorixAPIObjectPtr&)> picked_;
};

class PanelEvents : public Impl<qxapi::IPropertiesManagerEvents>, public EventsBase {
public:
    PanelEvents(World& world, std::string source);
    void AddNotifyHandler(const std::wstring& owner, std::function<void()> handler) override;
    void AddButtonClickHandler(const std::wstring& owner, std::function<bool(int)> handler) override;
    void AddValueChangedHandler(const std::wstring& owner, std::function<void(const qxapi::IPropertyControlPtr&)> handler) override;
    void AddControlCommandHandler(const std::wstring& owner,
                                  std::function<void(const qxapi::IPropertyControlPtr&, int)> handler) override;
    void AddCheckItemHandler(const std::wstring& owner,
                             std::function<void(const qxapi::IPropertyControlPtr&, int, bool)> handler) override;
    void AddSelectCellHandler(const std::wstring& owner,
                              std::function<void(const qxapi::IPropertyControlPtr&, int, int)> handler) override;
    void RemoveHandlers(const std::wstring& owner) override { removeOwner(owner); }

    void fireNotify() { fire(notify_); }
    bool askButton(int button) { return ask(button_, button); }
    void fireValueChanged(const qxapi::IPropertyControlPtr& control) { fire(valueChanged_, control); }
    void fireControlCommand(const qxapi::IPropertyControlPtr& control, int code) { fire(command_, control, code); }
    void fireCheckItem(const qxapi::IPropertyControlPtr& control, int index, bool checked) { fire(checkItem_, control, index, checked); }
    void fireSelectCell(const qxapi::IPropertyControlPtr& control, int row, int column) { fire(selectCell_, control, row, column); }

private:
    HandlerList<void()> notify_;
    HandlerList<bool(int)> button_;
    HandlerList<void(const qxapi::IPropertyControlPtr&)> valueChanged_;
    HandlerList<void(const qxapi::IPropertyControlPtr&, int)> command_;
    HandlerList<void(const qxapi::IPropertyControlPtr&, int, bool)> checkItem_;
    HandlerList<void(const qxapi::IPropertyControlPtr&, int, int)> selectCell_;
};

class FrameEvents : public Impl<qxapi::IDocumentFrameEvents>, public EventsBase {
public:
    FrameEvents(World& world, std::string source);
    void AddDeactivateHandler(const std::wstring& owner, std::function<void()> handler) override;
    void AddBeginPaintHandler(const std::wstring& owner, std::function<bool(unsigned int, const qxapi::IOpenGLObjectPtr&)> handler) override;
    void AddEndPaintHandler(const std::wstring& owner, std::function<void(unsigned int, const qxapi::IOpenGLObjectPtr&)> handler) override;
    void AddMouseMoveHandler(const std::wstring& owner, std::function<bool(const qxapi::IPressedKeysPtr&, int, int)> handler) override;
    void AddMouseDownHandler(const std::wstring& owner, std::function<bool(const qxapi::IPressedKeysPtr&, int, int)> handler) override;
    void RemoveHandlers(const std::wstring& owner) override { removeOwner(owner); }

    void fireDeactivate() { fire(deactivate_); }
    bool askBeginPaint(unsigned int context, const qxapi::IOpenGLObjectPtr& gl) { return ask(beginPaint_, context, gl); }
    void fireEndPaint(unsigned int context, const qxapi::IOpenGLObjectPtr& gl) { fire(endPaint_, context, gl); }
    void fireMouseMove(const qxapi::IPressedKeysPtr& keys, int x, int y) { ask(mouseMove_, keys, x, y); }
    void fireMouseDown(const qxapi::IPressedKeysPtr& keys, int x, int y) { ask(mouseDown_, keys, x, y); }

private:
    HandlerList<void()> deactivate_;
    HandlerList<bool(unsigned int, const qxapi::IOpenGLObjectPtr&)> beginPaint_;
    HandlerList<void(unsigned int, const qxapi::IOpenGLObjectPtr&)> endPaint_;
    HandlerList<bool(const qxapi::IPressedKeysPtr&, int, int)> mouseMove_;
    HandlerList<bool(const qxapi::IPressedKeysPtr&, int, int)> mouseDown_;
};

} // namespace qxhost
