// Host objects of the stand-in's geometry: placements, curve vertices and their bindings, the
// mathematical curves of splines, polylines and edges, and the objects that follow other objects.
#pragma once

#include "host/document.h"
#include "host/geometry.h"
#include "host/part.h"

#include <QJsonArray>
#include <QJsonObject>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qxhost {

// The transform of a part occurrence into its document's top frame.
geometry::Transform occurrenceTransform(Document& doc, const std::vector<int>& path);

// Curve vertices: entries {"id", "point", "r", "assoc", "transition", "kind", "constraint",
// "reverse"}. The first use takes the data's "vertices" into the object's vertex list; entries
// without an id get one here, and a short "points" list of coordinates is taken as free vertices.
// Vertices written into the data afterwards replace the list.
VertexList& vertexList(ObjectData& object);
// True when the object has vertices: a list, or vertices (or a short "points" list) in its data.
bool hasVertices(const ObjectData& object);
// The entries as a file would hold them, for readers that change nothing.
QJsonArray storedVertices(const ObjectData& object);
// A copy of the entries of the vertex list.
QJsonArray curveVertices(ObjectData& object);
// A new free vertex entry with a fresh id (not yet in the list).
VertexEntry newVertex(ObjectData& object, const geometry::Vec& point, double r = 0);
geometry::Vec storedPoint(const QJsonObject& entry);
geometry::Vec storedPoint(const VertexEntry& entry);

// An object of a document that another object's data refers to: a whole object, one of its vertices
// (vertex id; 0 is a point object's own point) or one of its edges.
struct Target {
    std::vector<int> path;
    int id = 0;
    int vertex = -1;
    int edge = -1;
    bool operator==(const Target&) const = default;
};
// A reference from the object at path `from` to object, or nothing when the host cannot keep one
// (another document, a part, a default object). Objects of the same part are referred to locally,
// so the reference holds wherever that part's model is shown; others through the document's path.
std::optional<QJsonObject> referenceTo(Document& doc, const std::vector<int>& from, const qxapi::IModelObjectPtr& object);
std::optional<Target> targetOf(const qxapi::IModelObjectPtr& object);
std::optional<Target> resolveReference(Document& doc, const std::vector<int>& from, const QJsonObject& reference);
std::optional<Target> resolveReference(Document& doc, const std::vector<int>& from, const ObjectRef& reference);
// Whether the object has that vertex (0: a point object's own point); true for none (-1).
bool hasVertex(ObjectData& object, int vertex);
qxapi::IModelObjectPtr handleOf(Document& doc, const Target& target);

// The point of an object's vertex in its part's coordinates, following bindings; nothing when a
// binding cannot be followed.
std::optional<geometry::Vec> vertexPoint(Document& doc, const std::vector<int>& path, int objectId, int vertexId,
                                         int depth = 0);
// The same, or the vertex's last known point when a binding cannot be followed.
geometry::Vec vertexPointOrLast(Document& doc, const std::vector<int>& path, int objectId, int vertexId);

// Every object of the document's occurrences (of the occurrence at under and those below it),
// depth first, each part's objects in creation order.
void forEachObject(Document& doc, const std::function<void(const std::vector<int>&, ObjectData&)>& visit,
                   const std::vector<int>& under = {});
// Rebuilds the document's curves (only those bound to or constrained by other objects when
// followingOnly; only those at or below the occurrence under), in creation order.
void rebuildCurves(Document& doc, bool followingOnly, const std::vector<int>& under = {});
// Rebuilds, in the document's walk order, the curves a move of the part at path may move: those
// bound or constrained inside it, and those elsewhere whose bindings or constraints lead into it.
void rebuildCurvesFollowing(Document& doc, const std::vector<int>& path);
// A definition's curves with a bound or constrained vertex as of its last change, in its list's
// order: id, and whether a binding may lead out of the part's occurrence. They depend on the
// definition's own objects only, so every document that shows it shares them.
struct FollowingCurves {
    struct Curve {
        int id = 0;
        bool leaves = false;
    };
    std::uint64_t stamp = 0;
    std::vector<Curve> curves;
};
// The objects built on target: contours using it, pipes along it, curves with a vertex bound to it.
// They come from an index of the whole document, made again on the first call after an edit.
std::vector<qxapi::IModelObjectPtr> dependantsOf(Document& doc, const Target& target);
// A deletion of objects keeps the index of dependants: before the objects leave their parts,
// dependantsTakeOut takes them out of a current index (false when there is none); after the
// deletion's edit, dependantsKept makes the index current again.
bool dependantsTakeOut(Document& doc, const std::set<std::pair<Definition*, int>>& objects);
void dependantsKept(Document& doc);

// Per target, the objects built on it, each kind in the document's walk order. Made from the whole
// document after an edit of the part tree; an edit of one object re-reads only that object, at every
// occurrence of its part.
struct DependantsIndex {
    // Occurrence paths are held once, and named by their place in `paths`.
    using PathId = std::uint32_t;
    // An object in walk order: occurrence path, position in its part, id.
    struct Entry {
        PathId path = 0;
        int id = 0;
        std::size_t position = 0;
    };
    // What an object is built on: a whole object (vertex and edge -1), a vertex or an edge.
    struct Key {
        PathId path = 0;
        int id = 0;
        int vertex = -1;
        int edge = -1;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    // Per key, its entries in walk order, each once.
    using Lists = std::unordered_map<Key, std::vector<Entry>, KeyHash>;
    // Contours and pipes list whole objects; curves bind vertices to objects, vertices or edges.
    enum List : std::uint8_t { Contours, Pipes, Curves };
    std::array<Lists, 3> lists;
    // What each object (by path and id) was filed under, to take it out again.
    struct Filed {
        Entry entry;
        std::vector<std::pair<List, Key>> under;
    };
    std::unordered_map<std::uint64_t, Filed> filed;
    // Positions (ascending), in the part's list as it was when the index was made, of objects deleted since:
    // the index outlives a deletion, and later objects keep their places behind them.
    std::map<const Definition*, std::vector<std::size_t>> erased;
    // The occurrences of every part definition of the document.
    std::map<const Definition*, std::vector<PathId>> occurrences;
    std::map<std::vector<int>, PathId> pathIds;
    std::vector<const std::vector<int>*> paths;
    std::uint64_t edits = 0;
    std::uint64_t objectEditsRead = 0;
    std::wstring documentPath;

    PathId pathId(const std::vector<int>& path);
    static std::uint64_t objectKey(PathId path, int id) { return (std::uint64_t(path) << 32) | std::uint32_t(id); }
    // False when the entry was there already.
    bool insert(List list, const Key& key, const Entry& entry);
    void erase(List list, const Key& key, const Entry& entry);
};

// The occurrences whose parts hold curves that may follow objects of other parts, for placements
// to look through instead of the whole part tree. Made from the whole tree after an edit of it, then
// kept by the changes of the definitions it shows: a child appended files only its own occurrences,
// a definition whose objects changed is asked again whether its curves leave it.
struct FollowerOccurrences {
    std::uint64_t treeEdits = 0;
    const Definition* top = nullptr;
    // A link to a missing file is looked up at every walk: the file may come.
    bool unsettled = false;
    std::shared_ptr<ChangeWatch> watch = std::make_shared<ChangeWatch>();
    // Per definition shown (by its flag): where it is shown and how many children it had when filed.
    struct Shown {
        Definition* definition = nullptr;
        std::vector<std::vector<int>> occurrences;
        std::size_t children = 0;
    };
    std::unordered_map<const ChangeFlag*, Shown> shown;
    // The occurrences of parts with curves that may leave them, in walk order.
    std::map<std::vector<int>, Definition*> following;
};

class Placement3D : public Impl<qxapi::IPlacement3D> {
public:
    explicit Placement3D(PartOcc& part);
    void GetOrigin(double& x, double& y, double& z) override;
    void SetOrigin(double x, double y, double z) override;

private:
    Placement* placement(const char* method);
    Ref<PartOcc> part_;
};

class CurveVertexParam : public Impl<qxapi::ICurveVertexParam> {
public:
    CurveVertexParam(ModelObj& curve, int vertexId);
    void GetPoint(double& x, double& y, double& z, double& r) override;
    void SetPoint(double x, double y, double z, double r) override;
    qxapi::IModelObjectPtr GetVertexObject() override;
    void SetAssociatedObject(const qxapi::IModelObjectPtr& object) override;
    void SetAssociatedObject(const qxapi::IModelObjectPtr& object, double r) override;
    qxapi::IModelObjectPtr GetAssociatedObject() override;
    qxapi::IModelObjectPtr GetSecondObject() override;
    void Commit() override;

private:
    // Reads or changes the vertex entry; false (and a diagnostic) when the vertex is gone.
    bool edit(const char* method, const std::function<void(VertexEntry&)>& change);
    bool read(const char* method, VertexEntry* entry);
    void bind(const qxapi::IModelObjectPtr& object, const std::optional<double>& r);
    Ref<ModelObj> curve_;
    int vertexId_;
};

// The curve of a spline or polyline, or of one polyline span (an edge); it always reports the
// object's curve as last built.
class MathCurve : public Impl<qxapi::IMathCurve3D> {
public:
    MathCurve(ModelObj& owner, int span);
    double GetLength(int units) override;
    double GetParamMin() override;
    double GetParamMax() override;
    bool GetPointAt(double t, double& x, double& y, double& z) override;
    bool Project(double x, double y, double z, bool flag, double& t) override;
    bool IsPointOnCurve(double x, double y, double z, double& t, int flag) override;
    double GetDistanceToPoint(double x, double y, double z) override;
    std::vector<float> Approximate(double tolerance) override;
    int GetCurveType() override;

private:
    // The curve as last built, read in place: a query copies no curve (a polyline's span is cut).
    class Held {
    public:
        Held(ModelObj& owner, int span);
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
        explicit operator bool() const { return curve_ != nullptr; }
        const geometry::Curve* operator->() const { return curve_; }

    private:
        std::shared_ptr<const void> keep_;
        geometry::Curve piece_;
        const geometry::Curve* curve_ = nullptr;
    };
    Ref<ModelObj> owner_;
    int span_;
};

// An edge of a spline (its one edge) or of a polyline (one per span).
class EdgeObj : public SubObject<qxapi::IEdge> {
public:
    EdgeObj(Document& doc, std::vector<int> path, int ownerId, int index);
    ~EdgeObj() override;
    std::string describe() const override;

    int GetType() override { return qxapi::qx3d_edge; }
    qxapi::IMathCurve3DPtr GetMathCurve() override;
    std::vector<qxapi::IModelObjectPtr> GetRelatedObjects(int kind) override;
    int GetAPIObjectType() override { return qxapi::qxObjectEdge; }
    // IEdge
    void GetEndPoint(int selector, double& x, double& y, double& z) override;
    int GetCurveType() override;

    int index() const { return index_; }

private:
    bool heldBy(ObjectData& owner) override;
    int index_;
};

// Arms a failure of the object's next Update.
void failNextUpdate(World& world, const qxapi::IModelObjectPtr& object);
// Every later BeginEdit of the part is recorded and returns empty.
void failBeginEdit(World& world, const qxapi::IPartPtr& part);

} // namespace qxhost
