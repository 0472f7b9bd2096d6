#include "host/docruntime.h"

#include "host/application.h"
#include "host/curves.h"
#include "host/document.h"
#include "host/part.h"
#include "host/process.h"
#include "host/world.h"

#include <algorithm>
#include <unordered_set>

namespace qxhost {

namespace {

std::string docName(Document& doc) { return doc.describe(); }

// Position of an object in a list by identity; -1 when absent.
int indexOf(const std::vector<qxapi::IQuorixAPIObjectPtr>& list, const qxapi::IQuorixAPIObjectPtr& object)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (qxapi::SameObject(list[i], object))
            return static_cast<int>(i);
    return -1;
}

// Objects that name something alive in one of the open documents.
bool living(World& world, const qxapi::IQuorixAPIObjectPtr& object)
{
    if (!object)
        return false;
    for (const auto& doc : world.app().documents())
        if (doc->holds(object))
            return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------- selection

SelectionManager::SelectionManager(Document& doc)
    : events(make<SelectionEvents>(doc.world(), "selection of " + docName(doc))), doc_(&doc)
{
}

bool SelectionManager::alive(const char* method)
{
    if (!doc_ || doc_->closed()) {
        if (doc_)
            doc_->world().diagnostic(std::string("ISelectionManager::") + method + " on a closed document");
        return false;
    }
    return true;
}

bool SelectionManager::holds(const qxapi::IQuorixAPIObjectPtr& object) const
{
    const qxapi::IAPIObjectPtr identity = qxapi::Identity(object);
    return identity && identities_.count(identity.get()) > 0;
}

void SelectionManager::add(const qxapi::IQuorixAPIObjectPtr& object)
{
    if (!living(doc_->world(), object) || holds(object))
        return;
    items.push_back(object);
    const qxapi::IAPIObjectPtr identity = qxapi::Identity(object);
    identities_.emplace(identity.get(), identity);
}

void SelectionManager::clear()
{
    items.clear();
    identities_.clear();
}

void SelectionManager::Select(const std::vector<qxapi::IQuorixAPIObjectPtr>& objects)
{
    if (!alive("Select"))
        return;
    doc_->world().record("SelectionManager", "Select", std::to_wstring(objects.size()));
    for (const auto& o : objects)
        add(o);
    if (doc_->world().hooks().librarySelectFires)
        events->fireChanged(GetSelectedObjects());
}

void SelectionManager::Unselect(const std::vector<qxapi::IQuorixAPIObjectPtr>& objects)
{
    if (!alive("Unselect"))
        return;
    doc_->world().record("SelectionManager", "Unselect", std::to_wstring(objects.size()));
    for (const auto& o : objects)
        if (int i = indexOf(items, o); i >= 0) {
            items.erase(items.begin() + i);
            identities_.erase(qxapi::Identity(o).get());
        }
}

void SelectionManager::UnselectAll()
{
    if (!alive("UnselectAll"))
        return;
    doc_->world().record("SelectionManager", "UnselectAll");
    clear();
    if (doc_->world().hooks().librarySelectFires)
        events->fireChanged({});
}

bool SelectionManager::IsSelected(const qxapi::IQuorixAPIObjectPtr& object)
{
    return alive("IsSelected") && holds(object);
}

std::vector<qxapi::IQuorixAPIObjectPtr> SelectionManager::GetSelectedObjects()
{
    if (!alive("GetSelectedObjects"))
        return {};
    // Objects deleted since they were selected are no longer part of the selection.
    std::vector<qxapi::IQuorixAPIObjectPtr> out;
    for (const auto& o : items)
        if (living(doc_->world(), o))
            out.push_back(o);
    return out;
}

qxapi::ISelectionManagerEventsPtr SelectionManager::GetEvents() { return qxapi::ISelectionManagerEventsPtr(events.get()); }

void SelectionManager::userSelect(const std::vector<qxapi::IQuorixAPIObjectPtr>& objects)
{
    if (!alive("select"))
        return;
    clear();
    for (const auto& o : objects)
        add(o);
    events->fireChanged(GetSelectedObjects());
}

void SelectionManager::userAdd(const qxapi::IQuorixAPIObjectPtr& object)
{
    if (!alive("pick"))
        return;
    if (int i = indexOf(items, object); i >= 0) {
        items.erase(items.begin() + i);
        identities_.erase(qxapi::Identity(object).get());
    }
    add(object);
    events->fireChanged(GetSelectedObjects());
}

// ---------------------------------------------------------------- highlighting

ChooseManager::ChooseManager(Document& doc, int group) : doc_(&doc), group_(group) {}

bool ChooseManager::alive(const char* method)
{
    if (doc_->closed()) {
        doc_->world().diagnostic(std::string("IChooseManager::") + method + " on a closed document");
        return false;
    }
    return true;
}

void ChooseManager::Choose(const std::vector<qxapi::IQuorixAPIObjectPtr>& objects)
{
    if (!alive("Choose"))
        return;
    doc_->world().record("ChooseManager", "Choose", std::to_wstring(group_) + L" " + std::to_wstring(objects.size()));
    auto& list = doc_->runtime().highlight[group_];
    // The group's identities once per call, so that lighting many objects at once stays linear.
    std::unordered_set<const void*> lit;
    for (const auto& o : list)
        if (const qxapi::IAPIObjectPtr identity = qxapi::Identity(o))
            lit.insert(identity.get());
    for (const auto& o : objects) {
        const qxapi::IAPIObjectPtr identity = qxapi::Identity(o);
        if (identity && living(doc_->world(), o) && lit.insert(identity.get()).second)
            list.push_back(o);
    }
}

void ChooseManager::Unchoose(const std::vector<qxapi::IQuorixAPIObjectPtr>& objects)
{
    if (!alive("Unchoose"))
        return;
    doc_->world().record("ChooseManager", "Unchoose", std::to_wstring(group_) + L" " + std::to_wstring(objects.size()));
    auto& list = doc_->runtime().highlight[group_];
    for (const auto& o : objects)
        if (int i = indexOf(list, o); i >= 0)
            list.erase(list.begin() + i);
}

void ChooseManager::UnchooseAll()
{
    if (!alive("UnchooseAll"))
        return;
    doc_->world().record("ChooseManager", "UnchooseAll", std::to_wstring(group_));
    doc_->runtime().highlight.clear();
}

void ChooseManager::SetGroupColor(int group, int colour)
{
    if (!alive("SetGroupColor"))
        return;
    doc_->world().record("ChooseManager", "SetGroupColor", std::to_wstring(group) + L" " + std::to_wstring(colour));
    auto& colours = doc_->runtime().groupColors;
    if (group == qxapi::qxChMAllColors) {
        for (int g = 1; g < doc_->runtime().nextGroup; ++g)
            colours[g] = colour;
        colours[qxapi::qxChMAllColors] = colour;
    } else {
        colours[group] = colour;
    }
}

// ---------------------------------------------------------------- frame

void GLRecorder::Begin(int mode)
{
    if (open_)
        End();
    primitives.push_back({mode, r_, g_, b_, pointSize_, {}});
    open_ = true;
}

void GLRecorder::SetColor(double r, double g, double b)
{
    r_ = r;
    g_ = g;
    b_ = b;
}

void GLRecorder::AddVertex(double x, double y, double z)
{
    if (open_)
        primitives.back().vertices.push_back({x, y, z});
}

void GLRecorder::End() { open_ = false; }

DocumentFrame::DocumentFrame(Document& doc) : events(make<FrameEvents>(doc.world(), "frame of " + docName(doc))), doc_(&doc) {}

qxapi::IDocumentFrameEventsPtr DocumentFrame::GetEvents() { return qxapi::IDocumentFrameEventsPtr(events.get()); }

void DocumentFrame::Redraw()
{
    ++redraws;
    repaintPending = true;
}

bool DocumentFrame::WindowToModel(int mode, int x, int y, double& X, double& Y, double& Z)
{
    if (doc_)
        doc_->world().record("DocumentFrame", "WindowToModel", std::to_wstring(mode) + L" " + std::to_wstring(x) + L" " + std::to_wstring(y));
    if (mapping)
        return mapping(x, y, X, Y, Z);
    X = x;
    Y = y;
    Z = 0;
    return true;
}

void DocumentFrame::paint()
{
    repaintPending = false;
    auto gl = make<GLRecorder>();
    const qxapi::IOpenGLObjectPtr handle(gl.get());
    events->askBeginPaint(0, handle);
    events->fireEndPaint(0, handle);
    paints.push_back(gl->primitives);
}

// ---------------------------------------------------------------- the document's runtime

DocumentRuntime::DocumentRuntime(Document& doc)
    : events(make<DocumentEvents>(doc.world(), docName(doc))),
      events3d(make<Document3DEvents>(doc.world(), "3D events of " + docName(doc))),
      selection(make<SelectionManager>(doc)),
      frame(make<DocumentFrame>(doc))
{
}

DocumentRuntime::~DocumentRuntime() = default;

void DocumentRuntime::shutDown()
{
    events->kill();
    events3d->kill();
    selection->events->kill();
    selection->clear();
    selection->drop();
    frame->events->kill();
    frame->drop();
    for (auto& [owner, e] : modelEvents)
        e->kill();
    highlight.clear();
}

DocumentRuntime& Document::runtime()
{
    if (!runtime_)
        runtime_ = std::make_unique<DocumentRuntime>(*this);
    return *runtime_;
}

bool Document::holds(const qxapi::IQuorixAPIObjectPtr& object)
{
    if (closed_ || !object)
        return false;
    if (auto* p = dynamic_cast<PartOcc*>(object.get())) {
        auto it = parts_.find(p->path());
        return it != parts_.end() && it->second.get() == p && definitionAt(p->path()) != nullptr;
    }
    if (auto* o = dynamic_cast<ModelObj*>(object.get())) {
        auto it = objects_.find({o->path(), o->id()});
        if (it == objects_.end() || it->second != o)
            return false;
        Definition* def = definitionAt(o->path());
        return def && (o->isDefault() || o->in(*def));
    }
    // A vertex object lives while its owner object still lists it (a pin's contact point selected
    // with the curves that end there), and so does an edge (a curve's edges selected after a pick).
    auto heldByOwner = [this](auto* sub) {
        if (sub->documentOrNull() != this)
            return false;
        Definition* def = definitionAt(sub->path());
        ObjectData* owner = def ? def->object(sub->ownerId()) : nullptr;
        return owner && sub->heldIn(*owner);
    };
    if (auto* v = dynamic_cast<VertexObj*>(object.get()))
        return heldByOwner(v);
    if (auto* e = dynamic_cast<EdgeObj*>(object.get()))
        return heldByOwner(e);
    return false;
}

qxapi::IQuorixDocumentEventsPtr Document::GetEvents()
{
    if (!alive("GetEvents"))
        return {};
    return qxapi::IQuorixDocumentEventsPtr(runtime().events.get());
}

qxapi::ISelectionManagerPtr Document::GetSelectionManager()
{
    if (!alive("GetSelectionManager"))
        return {};
    return qxapi::ISelectionManagerPtr(runtime().selection.get());
}

qxapi::IChooseManagerPtr Document::GetChooseManager()
{
    if (!alive("GetChooseManager"))
        return {};
    return qxapi::IChooseManagerPtr(make<ChooseManager>(*this, runtime().nextGroup++).get());
}

qxapi::IDocumentFramePtr Document::GetDocumentFrame()
{
    if (!alive("GetDocumentFrame"))
        return {};
    return qxapi::IDocumentFramePtr(runtime().frame.get());
}

qxapi::IProcessPtr Document::CreateProcess(int kind)
{
    if (!alive("CreateProcess"))
        return {};
    world_.record("Document", "CreateProcess", std::to_wstring(kind));
    if (kind != qxapi::qxProcess3DPlacementAndEntity) {
        world_.diagnostic("CreateProcess of an unknown kind " + std::to_string(kind));
        return {};
    }
    return qxapi::IProcessPtr(make<Process>(*this, kind).get());
}

int Document::GetDrawMode() { return alive("GetDrawMode") ? runtime().drawMode : 0; }

void Document::SetDrawMode(int mode)
{
    if (!alive("SetDrawMode"))
        return;
    world_.record("Document", "SetDrawMode", std::to_wstring(mode));
    runtime().drawMode = mode;
}

qxapi::IQuorixDocument3DEventsPtr Document::GetDocument3DEvents()
{
    if (!alive("GetDocument3DEvents"))
        return {};
    return qxapi::IQuorixDocument3DEventsPtr(runtime().events3d.get());
}

qxapi::IModelObjectEventsPtr Document::GetModelObjectEvents(const std::wstring& owner)
{
    if (!alive("GetModelObjectEvents"))
        return {};
    auto& slot = runtime().modelEvents[owner];
    if (!slot)
        slot = make<ModelObjectEvents>(world_, "model events of " + describe(), owner);
    return qxapi::IModelObjectEventsPtr(slot.get());
}

} // namespace qxhost
