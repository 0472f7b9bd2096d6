#include "host/document.h"

#include "host/application.h"
#include "host/contours.h"
#include "host/curves.h"
#include "host/docruntime.h"
#include "host/mates.h"
#include "host/part.h"

#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <unordered_set>

namespace qxhost {

// ---------------------------------------------------------------- attribute tables

Attribute::Attribute(Document& doc, TablePtr table, qxapi::IQuorixAPIObjectPtr owner)
    : doc_(&doc), table_(std::move(table)), owner_(std::move(owner))
{
}

bool Attribute::alive(const char* method)
{
    if (table_->deleted || doc_->closed()) {
        doc_->world().diagnostic(std::string("IAttribute::") + method + " on a deleted table");
        return false;
    }
    return true;
}

int Attribute::GetRowCount() { return alive("GetRowCount") ? static_cast<int>(table_->rowCount()) : 0; }
int Attribute::GetColumnCount() { return alive("GetColumnCount") ? table_->columns : 0; }

qxapi::AttributeValue Attribute::GetCell(int row, int column)
{
    qxapi::AttributeValue v;
    if (!alive("GetCell") || row < 0 || row >= GetRowCount() || column < 0 || column >= table_->columns)
        return v;
    v.SetProperty(qxapi::PropertyValue(table_->cell(static_cast<std::size_t>(row), static_cast<std::size_t>(column))));
    return v;
}

bool Attribute::SetCell(const std::wstring&, int row, int column, const qxapi::AttributeValue& value)
{
    if (!alive("SetCell"))
        return false;
    ++table_->setCellCalls;
    if (row < 0 || row >= GetRowCount() || column < 0 || column >= table_->columns ||
        !doc_->world().writes().pass(Write::SetCell, table_.get()))
        return false;
    table_->setCell(static_cast<std::size_t>(row), static_cast<std::size_t>(column), value.GetProperty().GetString());
    doc_->touch(owner_);
    return true;
}

bool Attribute::AddRow(const std::wstring&, int position)
{
    if (!alive("AddRow"))
        return false;
    if (position < 0 || position > GetRowCount() || !doc_->world().writes().pass(Write::AddRow, table_.get()))
        return false;
    table_->insertRow(static_cast<std::size_t>(position));
    doc_->touch(owner_);
    return true;
}

bool Attribute::DeleteRow(const std::wstring&, int position)
{
    if (!alive("DeleteRow") || position < 0 || position >= GetRowCount() ||
        !doc_->world().writes().pass(Write::DeleteRow, table_.get()))
        return false;
    doc_->world().record("Attribute", "DeleteRow", std::to_wstring(position));
    table_->eraseRow(static_cast<std::size_t>(position));
    doc_->touch(owner_);
    return true;
}

bool Attribute::Delete(const std::wstring&, const std::vector<qxapi::IQuorixAPIObjectPtr>& objects)
{
    if (!alive("Delete"))
        return false;
    if (objects.size() != 1 || !qxapi::SameObject(objects.front(), owner_)) {
        doc_->world().diagnostic("IAttribute::Delete with objects that do not carry the table");
        return false;
    }
    Tables* tables = doc_->tablesOf(owner_, "IAttribute::Delete");
    if (!tables)
        return false;
    auto it = std::find(tables->begin(), tables->end(), table_);
    if (it == tables->end() || !doc_->world().writes().pass(Write::DeleteTable, table_.get()))
        return false;
    doc_->world().record("Attribute", "Delete", std::to_wstring(it - tables->begin()));
    tables->erase(it);
    table_->deleted = true;
    doc_->touch(owner_);
    return true;
}

// ---------------------------------------------------------------- storages

Storage::Storage(Document& doc, StoragePtr data) : doc_(&doc), data_(std::move(data)) {}

bool Storage::alive(const char* method)
{
    if (data_->removed || doc_->closed()) {
        doc_->world().diagnostic(std::string("IUserDataStorage::") + method + " on a removed storage");
        return false;
    }
    return true;
}

std::wstring Storage::GetName() { return alive("GetName") ? data_->name : std::wstring(); }
int Storage::GetCount() { return alive("GetCount") ? static_cast<int>(data_->values.size()) : 0; }

std::wstring Storage::GetValue(int index, qxapi::StorageValue& out)
{
    if (!alive("GetValue") || index < 0 || index >= static_cast<int>(data_->values.size()))
        return {};
    out.SetString(data_->values[static_cast<std::size_t>(index)]);
    return out.GetString();
}

void Storage::AppendValue(const std::wstring&, const qxapi::StorageValue& value, const std::wstring&)
{
    if (!alive("AppendValue"))
        return;
    data_->values.push_back(value.GetString());
    doc_->markStoragesChanged();
}

void Storage::RemoveValue(const std::wstring&, int index)
{
    if (!alive("RemoveValue") || index < 0 || index >= static_cast<int>(data_->values.size()))
        return;
    data_->values.erase(data_->values.begin() + index);
    doc_->markStoragesChanged();
}

void Storage::Clear(const std::wstring&)
{
    if (!alive("Clear"))
        return;
    data_->values.clear();
    doc_->markStoragesChanged();
}

StorageCollection::StorageCollection(Document& doc, CollectionPtr data) : doc_(&doc), data_(std::move(data)) {}

bool StorageCollection::alive(const char* method)
{
    if (doc_->closed()) {
        doc_->world().diagnostic(std::string("IUserDataStorages::") + method + " on a closed document");
        return false;
    }
    return true;
}

int StorageCollection::GetCount() { return alive("GetCount") ? static_cast<int>(data_->storages.size()) : 0; }

qxapi::IUserDataStoragePtr StorageCollection::GetItem(int index)
{
    if (!alive("GetItem") || index < 0 || index >= GetCount())
        return {};
    return qxapi::IUserDataStoragePtr(doc_->storage(data_->storages[static_cast<std::size_t>(index)]).get());
}

qxapi::IUserDataStoragePtr StorageCollection::Add(const std::wstring& name)
{
    if (!alive("Add"))
        return {};
    doc_->world().record("UserDataStorages", "Add", name);
    if (!doc_->world().writes().pass(Write::AddStorage, nullptr, name))
        return {};
    auto data = std::make_shared<StorageData>();
    data->name = name;
    data_->storages.push_back(data);
    doc_->markStoragesChanged();
    return qxapi::IUserDataStoragePtr(doc_->storage(data).get());
}

void StorageCollection::Remove(const std::wstring&, int index)
{
    if (!alive("Remove") || index < 0 || index >= GetCount())
        return;
    const StoragePtr gone = data_->storages[static_cast<std::size_t>(index)];
    doc_->world().record("UserDataStorages", "Remove", gone->name);
    // A removed storage's handle answers nothing more: its values go now, and the handle with the
    // last reference the library lets go.
    gone->removed = true;
    std::vector<std::wstring>().swap(gone->values);
    data_->storages.erase(data_->storages.begin() + index);
    doc_->forgetStorage(gone.get());
    doc_->markStoragesChanged();
}

StorageManager::StorageManager(Document& doc) : doc_(&doc) {}

int StorageManager::GetCount()
{
    if (!doc_->alive("IUserDataStoragesMng::GetCount"))
        return 0;
    return static_cast<int>(doc_->definition()->collections.size());
}

qxapi::IUserDataStoragesPtr StorageManager::GetItem(int index)
{
    if (!doc_->alive("IUserDataStoragesMng::GetItem") || index < 0 || index >= GetCount())
        return {};
    const CollectionPtr& col = doc_->definition()->collections[static_cast<std::size_t>(index)];
    if (!col)
        return {};
    return qxapi::IUserDataStoragesPtr(doc_->collection(col).get());
}

qxapi::IUserDataStoragesPtr StorageManager::GetForObject(const qxapi::IQuorixAPIObjectPtr& object)
{
    if (!doc_->alive("IUserDataStoragesMng::GetForObject"))
        return {};
    if (object) {
        doc_->world().diagnostic("storage collections of objects are not kept by this host");
        return {};
    }
    // The document's own collection is its first real one; made when there is none.
    auto& cols = doc_->definition()->collections;
    for (const auto& col : cols)
        if (col)
            return qxapi::IUserDataStoragesPtr(doc_->collection(col).get());
    cols.push_back(std::make_shared<CollectionData>());
    doc_->markStoragesChanged();
    return qxapi::IUserDataStoragesPtr(doc_->collection(cols.back()).get());
}

// ---------------------------------------------------------------- documents

Document::Document(World& world, DefinitionPtr def, std::wstring path, bool visible)
    : world_(world), def_(std::move(def)), path_(std::move(path)), visible_(visible)
{
}

Document::~Document() { forgetAttributes(); }

std::string Document::describe() const
{
    return "document " + (path_.empty() ? std::string("(new)") : qs(path_).toStdString());
}

bool Document::alive(const char* method)
{
    if (closed_) {
        world_.diagnostic(std::string(method) + " on a closed document");
        return false;
    }
    return true;
}

qxapi::IAPIObject* Document::queryBase(const char* iid)
{
    if (qxapi::SameIID(iid, qxapi::IQuorixDocument::IID))
        return static_cast<qxapi::IQuorixDocument*>(static_cast<qxapi::IQuorixDocument3D*>(this));
    return nullptr;
}

std::wstring Document::GetFilePath() { return alive("GetFilePath") ? path_ : std::wstring(); }

std::wstring Document::GetName()
{
    if (!alive("GetName"))
        return {};
    return ws(QFileInfo(qs(path_)).fileName());
}

bool Document::IsVisible() { return alive("IsVisible") && visible_; }

void Document::Activate()
{
    if (alive("Activate"))
        world_.app().activateWithEvents(this);
}

bool Document::Save()
{
    if (!alive("Save"))
        return false;
    world_.record("Document", "Save", path_);
    if (path_.empty() || !world_.writes().pass(Write::Save))
        return false;
    bool ok = true;
    const std::vector<Definition*> used = usedDefinitions();
    for (Definition* d : used)
        if (d != def_.get() && d->dirty && !d->path.empty()) {
            auto shared = world_.loadDefinition(d->path);
            ok = shared && world_.writeDefinition(shared, d->path) && ok;
        }
    ok = world_.writeDefinition(def_, path_) && ok;
    if (ok)
        changed_ = false;
    else
        world_.record("Document", "SaveFailed", path_);
    return ok;
}

bool Document::IsModified()
{
    if (!alive("IsModified"))
        return false;
    if (path_.empty() || changed_)
        return true;
    // What Save writes: its own definition, and every linked one with changes.
    const std::vector<Definition*> used = usedDefinitions();
    return std::any_of(used.begin(), used.end(),
                       [this](const Definition* d) { return d->dirty && (d == def_.get() || !d->path.empty()); });
}

bool Document::SaveAs(const std::wstring& path)
{
    if (!alive("SaveAs"))
        return false;
    world_.record("Document", "SaveAs", path);
    if (path.empty() || !world_.writes().pass(Write::SaveAs))
        return false;
    if (!world_.writeDefinition(def_, path)) {
        world_.record("Document", "SaveFailed", path);
        return false;
    }
    path_ = def_->path;
    changed_ = false;
    return true;
}

bool Document::Close(int options) { return close(options, false); }

bool Document::closeByUser(int options) { return close(options, true); }

bool Document::close(int options, bool byUser)
{
    if (!alive("Close"))
        return false;
    world_.record("Document", "Close", std::to_wstring(options) + L" " + path_);
    Ref<Document> keep(this);
    if (!runtime().events->askBeginClose() || closed_)
        return false;
    const bool saving = options == qxapi::qxCloseSave;
    // A save that fails is told by the result, and the document closes all the same; the user's own
    // close keeps it open instead, and the host says why.
    const bool saved = !saving || path_.empty() || Save();
    if (!saved && byUser) {
        world_.app().MessageBox(L"Не удалось сохранить документ «" + GetName() + L"». Документ не закрыт.", L"Quorix",
                                qxapi::qxMessageError, qxapi::qxButtonSetOk, 0);
        return false;
    }
    // Definitions that no other open document uses are let go and read from disk again on next
    // use: a discard drops their unsaved changes, and a file replaced after a saving close opens
    // as it is on disk. One whose changes could not be written stays.
    std::vector<Definition*> candidates;
    for (Definition* d : usedDefinitions())
        if (!d->path.empty() && (!saving || !d->dirty))
            candidates.push_back(d);
    // Another document reaches a definition of a file as its top part or through a link naming
    // the file: the others' part trees are walked only when a link may name one of these files, so
    // that closing a small document costs nothing for the large ones left open.
    const bool linked = std::any_of(candidates.begin(), candidates.end(),
                                    [this](const Definition* d) { return world_.mayBeLinked(d->path); });
    std::unordered_set<const Definition*> others;
    if (!candidates.empty())
        for (const auto& d : world_.app().documents()) {
            if (d.get() == this || d->closed())
                continue;
            if (!linked)
                others.insert(d->definition().get());
            else
                for (Definition* o : d->usedDefinitions())
                    others.insert(o);
        }
    std::vector<std::wstring> unused;
    for (Definition* d : candidates)
        if (others.count(d) == 0)
            unused.push_back(d->path);
    for (const std::wstring& path : unused)
        world_.forgetDefinition(path);
    const bool wasActive = world_.app().active() == this;
    world_.app().remove(this);
    runtime().frame->events->fireDeactivate();
    runtime().events->fireClose();
    if (Document* next = world_.app().active(); wasActive && next)
        next->runtime().events->fireActivate();
    shutDown();
    return saved;
}

void Document::shutDown()
{
    closed_ = true;
    if (runtime_)
        runtime_->shutDown();
    for (auto& [path, p] : parts_)
        p->release();
    // The handles the library still holds answer as gone; those the document keeps go with it.
    for (auto& [key, o] : objects_)
        o->release();
    for (auto& [key, v] : vertices_)
        v->release();
    for (auto& [key, e] : edges_)
        e->release();
    for (auto& [key, f] : faces_)
        f->release();
    for (auto& [key, b] : bodies_)
        b->release();
    for (auto& [id, m] : mates_)
        m->release();
    parts_.clear();
    objects_.clear();
    vertices_.clear();
    edges_.clear();
    faces_.clear();
    bodies_.clear();
    mates_.clear();
    built_.clear();
    storages_.reset();
    forgetAttributes();
    storageHandles_.clear();
    collectionHandles_.clear();
    // A closed document holds no model: the handles the caller still keeps answer as gone, and
    // the model is let go as the host lets it go, not when the last handle does.
    decltype(definitionsAt_)().swap(definitionsAt_);
    def_ = std::make_shared<Definition>();
}

qxapi::IUserDataStoragesMngPtr Document::GetStorageManager()
{
    if (!alive("GetStorageManager"))
        return {};
    if (!storages_)
        storages_ = make<StorageManager>(*this);
    return qxapi::IUserDataStoragesMngPtr(storages_.get());
}

qxapi::IPartPtr Document::GetTopPart()
{
    if (!alive("GetTopPart"))
        return {};
    return qxapi::IPartPtr(static_cast<qxapi::IPart*>(part({}).get()));
}

qxapi::IPartPtr Document::GetPartInEdit()
{
    if (!alive("GetPartInEdit"))
        return {};
    return qxapi::IPartPtr(static_cast<qxapi::IPart*>(part(partInEdit_).get()));
}

void Document::Finish()
{
    if (alive("Finish"))
        ++finishes;
}

void Document::Rebuild()
{
    if (!alive("Rebuild"))
        return;
    ++rebuilds;
    rebuildCurves(*this, false);
    rebuildContoursAndPipes(*this);
    runtime().events3d->fireRebuild();
}

void Document::Refresh()
{
    if (alive("Refresh"))
        ++refreshes;
}

void Document::SetObjectsVisible(const std::vector<qxapi::IQuorixAPIObjectPtr>& objects, bool visible)
{
    if (!alive("SetObjectsVisible"))
        return;
    world_.record("Document", "SetObjectsVisible", (visible ? L"1 " : L"0 ") + std::to_wstring(objects.size()));
    for (const auto& object : objects)
        if (qxapi::IModelObjectPtr model = object)
            model->SetHidden(!visible);
}

bool Document::DeleteObjects(const std::vector<qxapi::IQuorixAPIObjectPtr>& objects)
{
    if (!alive("DeleteObjects"))
        return false;
    world_.record("Document", "DeleteObjects", std::to_wstring(objects.size()));
    // An empty list deletes nothing and asks no leave; a refused deletion deletes nothing at all.
    if (!objects.empty() && !world_.writes().pass(Write::DeleteObjects, this))
        return false;
    Deletion deletion;
    PartDeletion parts;
    for (const auto& object : objects) {
        // Duplicates and entries deleted before are passed over quietly, as the host does. Parts
        // renumber the paths other entries are known by, so a run of parts leaves before the next
        // entry is taken, and what was taken before them leaves first.
        if (isMate(object)) {
            finishPartDeletion(parts);
            deleteMate(*this, object);
        } else if (auto* part = dynamic_cast<PartOcc*>(object.get())) {
            finishDeletion(deletion);
            takeChildPart(*part, parts);
        } else {
            finishPartDeletion(parts);
            takeObject(object, deletion);
        }
    }
    finishDeletion(deletion);
    finishPartDeletion(parts);
    return true;
}

void Document::MoveFeatures(const std::vector<qxapi::IFeaturePtr>& features, const qxapi::IFeaturePtr& reference)
{
    if (!alive("MoveFeatures"))
        return;
    // An unnamed feature is told by the object it is.
    const auto named = [](const qxapi::IFeaturePtr& feature) -> std::wstring {
        if (!feature)
            return L"(none)";
        if (std::wstring name = feature->GetName(); !name.empty())
            return name;
        const auto* object = dynamic_cast<ModelObj*>(feature.get());
        return object ? ws(QString::fromStdString(object->describe())) : L"(unnamed)";
    };
    std::wstring moved;
    for (const auto& feature : features)
        moved += (moved.empty() ? L"" : L", ") + named(feature);
    world_.record("Document", "MoveFeatures", moved + L" -> " + named(reference));
}

bool Document::takeObject(const qxapi::IQuorixAPIObjectPtr& object, Deletion& deletion)
{
    auto* o = dynamic_cast<ModelObj*>(object.get());
    if (!o || o->isDefault() || !holds(object))
        return false;
    Definition* def = definitionAt(o->path());
    const ObjectData* data = def->object(o->id());
    if (!data || !deletion.taken.insert({def, o->id()}).second)
        return false;
    world_.record("Document", "Deleted", ws(QString::fromStdString(o->describe())));
    // What is built on the object goes with it: the contours over a curve, the pipes along a contour.
    // Nothing has left the document yet, so one index of dependants serves the whole call.
    const int kind = data->kind;
    const bool curve = kind == qxapi::qx3d_spline || kind == qxapi::qx3d_polyline;
    if (curve || kind == qxapi::qx3d_Contour3D)
        for (const auto& dependant : dependantsOf(*this, Target{o->path(), o->id(), -1, -1})) {
            const int k = dependant->GetType();
            if (((k == qxapi::qx3d_Contour3D && curve) || (k == qxapi::qx3d_PipeElement && kind == qxapi::qx3d_Contour3D)) &&
                takeObject(qxapi::IQuorixAPIObjectPtr(dependant), deletion))
                world_.record("Document", "Cascaded", ws(QString::fromStdString(dynamic_cast<ModelObj*>(dependant.get())->describe())));
        }
    deletion.objects.emplace_back(o->path(), o->id());
    return true;
}

void Document::finishDeletion(Deletion& deletion)
{
    if (deletion.objects.empty())
        return;
    // Deleting objects changes no part and nothing else the index of dependants holds: it is kept.
    const bool keepIndex = dependantsTakeOut(*this, deletion.taken);
    leaveMacros(*this, deletion.taken);
    deleteMatesReferencing(*this, deletion.taken);
    std::map<Definition*, std::set<int>> byDefinition;
    for (const auto& [def, id] : deletion.taken)
        byDefinition[def].insert(id);
    for (auto& entry : byDefinition) {
        const std::set<int>& ids = entry.second;
        std::erase_if(entry.first->objects, [&ids](const ObjectData& d) { return ids.count(d.id) > 0; });
        entry.first->dirty = true;
    }
    markChanged();
    if (keepIndex)
        dependantsKept(*this);
    deletion = {};
}

Definition* Document::definitionAt(const std::vector<int>& path, std::wstring* sourceFile, bool* kept)
{
    if (kept)
        *kept = false;
    if (closed_)
        return nullptr;
    if (definitionsAtEdits_ != world_.treeEdits()) {
        // A fresh map, not clear(): clearing wipes every bucket the map ever grew, and edits come
        // between most lookups. Not "= {}" either: that picks the initializer-list assignment,
        // which clears.
        decltype(definitionsAt_)().swap(definitionsAt_);
        definitionsAtEdits_ = world_.treeEdits();
    }
    if (const auto known = definitionsAt_.find(path); known != definitionsAt_.end()) {
        if (sourceFile)
            *sourceFile = known->second.second;
        if (kept)
            *kept = true;
        return known->second.first;
    }
    Definition* d = def_.get();
    std::wstring file = path_;
    bool placeholder = false;
    // The definitions above the current level: a file that contains itself, directly or through
    // other files, would make the part tree endless.
    std::vector<Definition*> above{d};
    for (int i : path) {
        if (i < 0 || i >= static_cast<int>(d->children.size()))
            return nullptr;
        ChildData& c = d->children[static_cast<std::size_t>(i)];
        if (c.embedded) {
            d = c.embedded.get();
            above.push_back(d);
            file.clear();
            continue;
        }
        std::wstring resolved;
        Definition* linked = nullptr;
        if (c.keptLink.current(world_.treeEdits())) {
            linked = c.keptLink.definition;
            resolved = c.keptLink.file;
        } else if (const DefinitionPtr loaded = world_.loadDefinition(c.externalPath, file, &resolved)) {
            linked = loaded.get();
            c.keptLink.keep(linked, resolved, world_.treeEdits());
        }
        const bool cyclic = linked && std::find(above.begin(), above.end(), linked) != above.end();
        if (!linked || cyclic) {
            // A missing component file, or one that contains itself, shows as an empty part that
            // keeps its path.
            auto& holder = placeholders_[resolved];
            if (!holder) {
                holder = std::make_shared<Definition>();
                if (cyclic)
                    world_.diagnostic(qs(resolved).toStdString() + " contains itself as a component");
            }
            linked = holder.get();
            placeholder = true;
        }
        d = linked;
        above.push_back(d);
        file = resolved;
    }
    // A placeholder is looked for afresh each time, as its file may come.
    if (!placeholder)
        definitionsAt_.emplace(path, std::make_pair(d, file));
    if (kept)
        *kept = !placeholder;
    if (sourceFile)
        *sourceFile = file;
    return d;
}

ChildData* Document::childAt(const std::vector<int>& path)
{
    if (path.empty())
        return nullptr;
    Definition* parent = definitionAt(std::vector<int>(path.begin(), path.end() - 1));
    if (!parent || path.back() < 0 || path.back() >= static_cast<int>(parent->children.size()))
        return nullptr;
    return &parent->children[static_cast<std::size_t>(path.back())];
}

Ref<PartOcc> Document::part(const std::vector<int>& path)
{
    auto& slot = parts_[path];
    if (!slot)
        slot = make<PartOcc>(*this, path);
    return slot;
}

namespace {

// The live handle at key in a cache that does not hold its handles, made when there is none.
template <class T, class Cache, class Key, class... Args>
Ref<T> handleAt(Cache& cache, const Key& key, Document& doc, Args&&... args)
{
    auto& slot = cache[key];
    if (!slot)
        slot = new T(doc, std::forward<Args>(args)...);
    return Ref<T>(slot);
}

// A handle whose last reference went leaves its cache; movePaths may have put another at its key.
template <class Cache, class Key, class T>
void leave(Cache& cache, const Key& key, const T* handle)
{
    if (const auto it = cache.find(key); it != cache.end() && it->second == handle)
        cache.erase(it);
}

} // namespace

Ref<ModelObj> Document::object(const std::vector<int>& path, int id)
{
    return handleAt<ModelObj>(objects_, std::make_pair(path, id), *this, path, id);
}

Ref<VertexObj> Document::vertex(const std::vector<int>& path, int ownerId, int vertexId)
{
    return handleAt<VertexObj>(vertices_, std::make_tuple(path, ownerId, vertexId), *this, path, ownerId, vertexId);
}

Ref<EdgeObj> Document::edge(const std::vector<int>& path, int ownerId, int index)
{
    return handleAt<EdgeObj>(edges_, std::make_tuple(path, ownerId, index), *this, path, ownerId, index);
}

Ref<FaceObj> Document::face(const std::vector<int>& path, int ownerId, int index)
{
    return handleAt<FaceObj>(faces_, std::make_tuple(path, ownerId, index), *this, path, ownerId, index);
}

Ref<BodyObj> Document::body(const std::vector<int>& path, int pipeId, int index)
{
    return handleAt<BodyObj>(bodies_, std::make_tuple(path, pipeId, index), *this, path, pipeId, index);
}

Ref<MateObj> Document::mate(int id) { return handleAt<MateObj>(mates_, id, *this, id); }

void Document::forget(const ModelObj& object) { leave(objects_, std::make_pair(object.path(), object.id()), &object); }

void Document::forget(const VertexObj& vertex)
{
    leave(vertices_, std::make_tuple(vertex.path(), vertex.ownerId(), vertex.vertexId()), &vertex);
}

void Document::forget(const EdgeObj& edge) { leave(edges_, std::make_tuple(edge.path(), edge.ownerId(), edge.index()), &edge); }

void Document::forget(const FaceObj& face) { leave(faces_, std::make_tuple(face.path(), face.ownerId(), face.index()), &face); }

void Document::forget(const BodyObj& body) { leave(bodies_, std::make_tuple(body.path(), body.pipeId(), body.index()), &body); }

void Document::forget(const MateObj& mate) { leave(mates_, mate.id(), &mate); }

void Document::keepBuilt(ModelObj& object) { built_.emplace_back(&object); }

void Document::beginEdit(const std::vector<int>& path)
{
    editStack_.push_back(partInEdit_);
    partInEdit_ = path;
}

bool Document::endEdit(const std::vector<int>& path)
{
    if (editStack_.empty() || partInEdit_ != path)
        return false;
    partInEdit_ = editStack_.back();
    editStack_.pop_back();
    return true;
}

Attribute* Document::attribute(const TablePtr& table, const qxapi::IQuorixAPIObjectPtr& owner)
{
    if (table->handleDocument == this)
        return table->handle;
    auto& slot = attributes_[table.get()];
    if (!slot)
        slot = make<Attribute>(*this, table, owner);
    table->handleDocument = this;
    table->handle = slot.get();
    return slot.get();
}

void Document::forgetAttributes()
{
    for (auto& [table, handle] : attributes_)
        if (table->handleDocument == this) {
            table->handleDocument = nullptr;
            table->handle = nullptr;
        }
    attributes_.clear();
}

Ref<Storage> Document::storage(const StoragePtr& data)
{
    auto& slot = storageHandles_[data.get()];
    if (!slot)
        slot = make<Storage>(*this, data);
    return slot;
}

void Document::forgetStorage(StorageData* data) { storageHandles_.erase(data); }

Ref<StorageCollection> Document::collection(const CollectionPtr& data)
{
    auto& slot = collectionHandles_[data.get()];
    if (!slot)
        slot = make<StorageCollection>(*this, data);
    return slot;
}

Tables* Document::tablesOf(const qxapi::IQuorixAPIObjectPtr& object, const char* method)
{
    if (!object)
        return nullptr;
    // The usual carrier, a model object, is told by one cast.
    auto* obj = dynamic_cast<ModelObj*>(object.get());
    if (!obj && dynamic_cast<PartOcc*>(object.get())) {
        world_.diagnostic(std::string(method) + ": attribute tables asked of a part itself, not of its origin point");
        return nullptr;
    }
    if (!obj || obj->documentOrNull() != this) {
        world_.diagnostic(std::string(method) + ": an object of another document");
        return nullptr;
    }
    if (obj->id() == OriginId) {
        // Found once per edit of the part tree: a walk over the parts asks every origin point.
        const std::uint64_t edits = world_.edits() + 1;
        if (Tables* known = obj->keptOriginTables(edits))
            return known;
        bool kept = false;
        if (!definitionAt(obj->path(), nullptr, &kept))
            return nullptr;
        Tables* tables = &def_->occurrenceTables[pathKey(obj->path())];
        if (kept)
            obj->keepOriginTables(tables, edits);
        return tables;
    }
    if (obj->isDefault()) {
        world_.diagnostic(std::string(method) + ": default planes and axes carry no tables");
        return nullptr;
    }
    ObjectData* data = obj->data(method);
    return data ? &data->tables : nullptr;
}

std::vector<qxapi::IAttributePtr> Document::GetAttributes(int, int, int, int, std::uint64_t typeKey,
                                                          const std::vector<qxapi::IQuorixAPIObjectPtr>& objects)
{
    std::vector<qxapi::IAttributePtr> out;
    if (!alive("GetAttributes") || typeKey != libraryAttributeType)
        return out;
    for (const auto& object : objects) {
        Tables* tables = tablesOf(object, "GetAttributes");
        if (!tables)
            continue;
        for (const auto& t : *tables)
            out.emplace_back(attribute(t, object));
    }
    return out;
}

qxapi::IAttributePtr Document::CreateAttribute(std::uint64_t typeKey, const std::wstring& libraryPath,
                                               const std::vector<qxapi::IQuorixAPIObjectPtr>& objects)
{
    if (!alive("CreateAttribute"))
        return {};
    world_.record("Document", "CreateAttribute", libraryPath);
    if (typeKey != libraryAttributeType || objects.size() != 1)
        return {};
    Tables* tables = tablesOf(objects.front(), "CreateAttribute");
    if (!tables)
        return {};
    if (!world_.writes().pass(Write::CreateAttribute))
        return {};
    auto t = std::make_shared<TableData>();
    t->columns = world_.hooks().attributeColumns;
    tables->push_back(t);
    touch(objects.front());
    return qxapi::IAttributePtr(attribute(t, objects.front()));
}

void Document::markObjectChanged(const std::vector<int>& path, int id)
{
    changed_ = true;
    if (Definition* def = definitionAt(path))
        world_.noteObjectEdit(def, id);
    else
        world_.noteEdit();
}

void Document::touch(const qxapi::IQuorixAPIObjectPtr& object)
{
    markDataChanged();
    auto* obj = dynamic_cast<ModelObj*>(object.get());
    if (!obj || obj->isDefault())
        def_->dirty = true;
    else if (Definition* owner = definitionAt(obj->path()))
        owner->dirty = true;
}

std::vector<Definition*> Document::usedDefinitions()
{
    std::vector<Definition*> out;
    std::unordered_set<const Definition*> seen;
    if (!closed_)
        collectDefinitions(def_.get(), out, seen);
    return out;
}

void Document::collectDefinitions(Definition* def, std::vector<Definition*>& out, std::unordered_set<const Definition*>& seen)
{
    if (!seen.insert(def).second)
        return;
    out.push_back(def);
    for (auto& c : def->children) {
        if (c.embedded) {
            collectDefinitions(c.embedded.get(), out, seen);
        } else if (DefinitionPtr linked = world_.loadDefinition(c.externalPath, def->path)) {
            collectDefinitions(linked.get(), out, seen);
        }
    }
}

} // namespace qxhost
