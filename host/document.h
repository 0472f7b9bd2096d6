// Stand-in 3D documents with their storages and attribute tables.
#pragma once

#include "host/model.h"
#include "host/object.h"
#include "host/world.h"

#include <qxapi/qxapi.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace qxhost {

class Document;
class PartOcc;
class ModelObj;
class VertexObj;
class EdgeObj;
class FaceObj;
class BodyObj;
class MateObj;
struct DocumentRuntime;
struct DependantsIndex;
struct FollowerOccurrences;

// Hash of an index path, for the lookups a walk over the part tree makes at every part.
struct PathHash {
    std::size_t operator()(const std::vector<int>& path) const noexcept
    {
        std::size_t h = path.size();
        for (int i : path)
            h = h * 1000003u ^ static_cast<std::size_t>(static_cast<unsigned>(i));
        return h;
    }
};

struct PathIdHash {
    std::size_t operator()(const std::pair<std::vector<int>, int>& key) const noexcept
    {
        return PathHash()(key.first) * 31u ^ static_cast<std::size_t>(static_cast<unsigned>(key.second));
    }
};

class Attribute : public Impl<qxapi::IAttribute> {
public:
    Attribute(Document& doc, TablePtr table, qxapi::IQuorixAPIObjectPtr owner);
    int GetRowCount() override;
    int GetColumnCount() override;
    qxapi::AttributeValue GetCell(int row, int column) override;
    bool SetCell(const std::wstring& reserved, int row, int column, const qxapi::AttributeValue& value) override;
    bool AddRow(const std::wstring& reserved, int position) override;
    bool Delete(const std::wstring& reserved, const std::vector<qxapi::IQuorixAPIObjectPtr>& objects) override;
    bool DeleteRow(const std::wstring& reserved, int position) override;
    TableData& table() { return *table_; }

private:
    bool alive(const char* method);
    Ref<Document> doc_;
    TablePtr table_;
    qxapi::IQuorixAPIObjectPtr owner_;
};

class Storage : public Impl<qxapi::IUserDataStorage> {
public:
    Storage(Document& doc, StoragePtr data);
    std::wstring GetName() override;
    int GetCount() override;
    std::wstring GetValue(int index, qxapi::StorageValue& out) override;
    void AppendValue(const std::wstring& reserved, const qxapi::StorageValue& value, const std::wstring& key) override;
    void RemoveValue(const std::wstring& key, int index) override;
    void Clear(const std::wstring& key) override;

private:
    bool alive(const char* method);
    Ref<Document> doc_;
    StoragePtr data_;
};

class StorageCollection : public Impl<qxapi::IUserDataStorages> {
public:
    StorageCollection(Document& doc, CollectionPtr data);
    int GetCount() override;
    qxapi::IUserDataStoragePtr GetItem(int index) override;
    qxapi::IUserDataStoragePtr Add(const std::wstring& name) override;
    void Remove(const std::wstring& reserved, int index) override;

private:
    bool alive(const char* method);
    Ref<Document> doc_;
    CollectionPtr data_;
};

class StorageManager : public Impl<qxapi::IUserDataStoragesMng> {
public:
    explicit StorageManager(Document& doc);
    int GetCount() override;
    qxapi::IUserDataStoragesPtr GetItem(int index) override;
    qxapi::IUserDataStoragesPtr GetForObject(const qxapi::IQuorixAPIObjectPtr& object) override;

private:
    Ref<Document> doc_;
};

class Document : public Impl<qxapi::IQuorixDocument3D> {
public:
    Document(World& world, DefinitionPtr def, std::wstring path, bool visible);
    ~Document() override;
    std::string describe() const override;

    // IQuorixDocument
    std::wstring GetFilePath() override;
    std::wstring GetName() override;
    bool IsVisible() override;
    void Activate() override;
    bool Save() override;
    bool IsModified() override;
    bool SaveAs(const std::wstring& path) override;
    bool Close(int options) override;
    // The user's own close (a script's "close" step): as Close, except that a save the host cannot
    // write keeps the document open, with its changes, and the host tells the user so.
    bool closeByUser(int options);
    qxapi::IUserDataStoragesMngPtr GetStorageManager() override;
    qxapi::IQuorixDocumentEventsPtr GetEvents() override;
    // IQuorixDocument3D
    qxapi::IPartPtr GetTopPart() override;
    qxapi::IPartPtr GetPartInEdit() override;
    void Finish() override;
    void Rebuild() override;
    void Refresh() override;
    void SetObjectsVisible(const std::vector<qxapi::IQuorixAPIObjectPtr>& objects, bool visible) override;
    bool DeleteObjects(const std::vector<qxapi::IQuorixAPIObjectPtr>& objects) override;
    // Recorded with the features' names and the reference's; the container keeps its order.
    void MoveFeatures(const std::vector<qxapi::IFeaturePtr>& features, const qxapi::IFeaturePtr& reference) override;
    std::vector<qxapi::IAttributePtr> GetAttributes(int a, int b, int c, int d, std::uint64_t typeKey,
                                                    const std::vector<qxapi::IQuorixAPIObjectPtr>& objects) override;
    qxapi::IAttributePtr CreateAttribute(std::uint64_t typeKey, const std::wstring& libraryPath,
                                         const std::vector<qxapi::IQuorixAPIObjectPtr>& objects) override;
    // Events, selection, highlighting, frame and processes (host/docruntime.cpp).
    qxapi::ISelectionManagerPtr GetSelectionManager() override;
    qxapi::IChooseManagerPtr GetChooseManager() override;
    qxapi::IDocumentFramePtr GetDocumentFrame() override;
    qxapi::IProcessPtr CreateProcess(int kind) override;
    int GetDrawMode() override;
    void SetDrawMode(int mode) override;
    qxapi::IQuorixDocument3DEventsPtr GetDocument3DEvents() override;
    qxapi::IModelObjectEventsPtr GetModelObjectEvents(const std::wstring& owner) override;
    // The update switches are only recorded (host/contours.cpp).
    void SetUpdateEnabled(bool enabled) override;
    void SetSecondUpdateEnabled(bool enabled) override;
    // Mates (host/mates.cpp) and the document's properties (host/properties.cpp).
    qxapi::IMateConstraints3DPtr GetMateConstraints() override;
    qxapi::IPropertyMngPtr GetPropertyMng() override;
    qxapi::IComponentPositionerPtr GetComponentPositioner() override;

    World& world() { return world_; }
    DocumentRuntime& runtime();
    // True when the object is a handle of this open document that still names an object.
    bool holds(const qxapi::IQuorixAPIObjectPtr& object);
    bool closed() const { return closed_; }
    bool alive(const char* method);
    DefinitionPtr definition() const { return def_; }
    const std::wstring& path() const { return path_; }
    void setVisible(bool visible) { visible_ = visible; }
    void markChanged()
    {
        changed_ = true;
        world_.noteEdit();
    }
    // An edit of one object's own data (its references, geometry or settings), or its creation.
    void markObjectChanged(const std::vector<int>& path, int id);
    // An edit of the document's storages, which its definition keeps: a save writes them.
    void markStoragesChanged()
    {
        def_->dirty.besideObjects();
        markChanged();
    }
    // An edit of data that no object is built on: attribute tables.
    void markDataChanged() { changed_ = true; }
    // The document's file holds it as it is.
    void markSaved() { changed_ = false; }
    // The part the positioner turned last, while the document is open: with no part fixed, the
    // host keeps that part where the turn put it and lets the mates carry the rest.
    const std::vector<int>& lastTurned() const { return lastTurned_; }
    void noteTurned(std::vector<int> path) { lastTurned_ = std::move(path); }
    // Marks the definition that keeps an object's tables as changed.
    void touch(const qxapi::IQuorixAPIObjectPtr& object);
    bool changed() const { return changed_; }
    // The user edits the part at this child path in place ({} for the top part).
    void setPartInEdit(std::vector<int> path) { partInEdit_ = std::move(path); }
    int finishes = 0;
    int rebuilds = 0;
    int refreshes = 0;

    // The definition of the part at a child path; nullptr when the path names no part.
    // With kept, whether the answer holds until the next edit of the part tree (a placeholder of a
    // missing file does not).
    Definition* definitionAt(const std::vector<int>& path, std::wstring* sourceFile = nullptr, bool* kept = nullptr);
    ChildData* childAt(const std::vector<int>& path);
    // Handles, one per occurrence and per (occurrence, object). An occurrence's handle stays for the
    // session: it keeps the handles of its children, container and feature, which hold it back. The
    // others live only while someone holds them, as the host's interface objects do, and are the
    // same object to every lookup meanwhile; a handle whose last reference goes leaves through
    // forget.
    Ref<PartOcc> part(const std::vector<int>& path);
    Ref<ModelObj> object(const std::vector<int>& path, int id);
    Ref<VertexObj> vertex(const std::vector<int>& path, int ownerId, int vertexId);
    Ref<EdgeObj> edge(const std::vector<int>& path, int ownerId, int index);
    Ref<FaceObj> face(const std::vector<int>& path, int ownerId, int index);
    Ref<BodyObj> body(const std::vector<int>& path, int pipeId, int index);
    // In-place editing: the part at path becomes the part in edit until its edit ends, which gives
    // back the one before; false when that part is not the part in edit.
    void beginEdit(const std::vector<int>& path);
    bool endEdit(const std::vector<int>& path);
    // Whether the part at path is still being edited by an outer edit of the same part.
    bool stillInEdit(const std::vector<int>& path) const { return !editStack_.empty() && partInEdit_ == path; }
    // A write asked for by an inner edit's end, done when the part's outermost edit ends.
    void deferWrite(const std::vector<int>& path) { deferredWrites_.insert(path); }
    bool takeDeferredWrite(const std::vector<int>& path) { return deferredWrites_.erase(path) > 0; }
    Ref<MateObj> mate(int id);
    void forget(const ModelObj& object);
    void forget(const VertexObj& vertex);
    void forget(const EdgeObj& edge);
    void forget(const FaceObj& face);
    void forget(const BodyObj& body);
    void forget(const MateObj& mate);
    // A curve or contour built through its handle is part of the model: the handle stays with the
    // document from then on, so that the build (and the one kept when a rebuild fails) lasts.
    void keepBuilt(ModelObj& object);
    // Moves the handles of occurrences to the paths that map gives them; map returns the path itself
    // for occurrences that stay (host/subassembly.cpp).
    void movePaths(const std::function<std::vector<int>(const std::vector<int>&)>& map);
    // The top part's own placement (its parts' placements live in their parents' definitions).
    Placement topPlacement;
    Attribute* attribute(const TablePtr& table, const qxapi::IQuorixAPIObjectPtr& owner);
    Ref<Storage> storage(const StoragePtr& data);
    void forgetStorage(StorageData* data);
    Ref<StorageCollection> collection(const CollectionPtr& data);
    // Tables that an object handle of this document carries; nullptr when it carries none.
    Tables* tablesOf(const qxapi::IQuorixAPIObjectPtr& object, const char* method);
    // What dependantsOf derives from the whole document, kept until the next edit.
    std::unique_ptr<DependantsIndex> dependantsIndex;
    // What placements look through for the curves that follow a moved part (host/curves.cpp).
    std::unique_ptr<FollowerOccurrences> followerOccurrences;
    // The occurrences and changed definitions placements went through to find the curves to rebuild:
    // what placing costs.
    std::uint64_t placementVisits = 0;
    // Every definition this document uses, its own first.
    std::vector<Definition*> usedDefinitions();

    // Model objects taken by one DeleteObjects call, with what is built on them: they leave their
    // definitions, macros and mates together, so the call walks the document once.
    struct Deletion {
        std::set<std::pair<Definition*, int>> taken;
        std::vector<std::pair<std::vector<int>, int>> objects;
    };
    // Takes one object of this document into the deletion and records it; false when it is not one
    // (any more) or is taken already.
    bool takeObject(const qxapi::IQuorixAPIObjectPtr& object, Deletion& deletion);
    // Removes what the deletion took.
    void finishDeletion(Deletion& deletion);
    // Child parts of one definition taken by one DeleteObjects call: they leave together with their
    // occurrence tables, macro memberships and mates, so the call walks the document once for them.
    struct PartDeletion {
        Definition* owner = nullptr;
        std::vector<int> base;
        std::set<int> indices;
    };
    // Takes a child part of this document's tree into the deletion and records it (host/subassembly.cpp);
    // a part of another parent first finishes what was taken. False when it is gone or taken already.
    bool takeChildPart(PartOcc& child, PartDeletion& deletion);
    // Removes the parts the deletion took; the later children close up.
    void finishPartDeletion(PartDeletion& deletion);

    // Marks the document dead and drops its handles (after a close or at teardown).
    void shutDown();
    bool close(int options, bool byUser);

    // The attribute type this host defines.
    static constexpr std::uint64_t libraryAttributeType = 234464693681ULL;

private:
    // Lets the table handles go, and the tables forget them.
    void forgetAttributes();
    qxapi::IAPIObject* queryBase(const char* iid) override;
    void collectDefinitions(Definition* def, std::vector<Definition*>& out, std::unordered_set<const Definition*>& seen);

    World& world_;
    DefinitionPtr def_;
    std::wstring path_;
    bool visible_;
    bool closed_ = false;
    bool changed_ = false;
    std::vector<int> partInEdit_;
    std::vector<int> lastTurned_;
    std::unordered_map<std::vector<int>, Ref<PartOcc>, PathHash> parts_;
    // The live handles by key, not held by these maps.
    std::unordered_map<std::pair<std::vector<int>, int>, ModelObj*, PathIdHash> objects_;
    std::map<std::tuple<std::vector<int>, int, int>, VertexObj*> vertices_;
    std::map<std::tuple<std::vector<int>, int, int>, EdgeObj*> edges_;
    std::map<std::tuple<std::vector<int>, int, int>, FaceObj*> faces_;
    std::map<std::tuple<std::vector<int>, int, int>, BodyObj*> bodies_;
    std::vector<Ref<ModelObj>> built_;
    std::vector<std::vector<int>> editStack_;
    std::set<std::vector<int>> deferredWrites_;
    std::map<int, MateObj*> mates_;
    Ref<StorageManager> storages_;
    std::unordered_map<TableData*, Ref<Attribute>> attributes_;
    std::map<StorageData*, Ref<Storage>> storageHandles_;
    std::map<CollectionData*, Ref<StorageCollection>> collectionHandles_;
    std::map<std::wstring, DefinitionPtr> placeholders_;
    std::unique_ptr<DocumentRuntime> runtime_;
    // definitionAt's answers for paths that lead to a part of a readable file or an embedded one,
    // kept until an edit may lead one of them elsewhere (World::treeEdits).
    std::unordered_map<std::vector<int>, std::pair<Definition*, std::wstring>, PathHash> definitionsAt_;
    std::uint64_t definitionsAtEdits_ = 0;
};

} // namespace qxhost
