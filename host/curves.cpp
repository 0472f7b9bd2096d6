#include "host/curves.h"

#include "host/application.h"
#include "host/contours.h"
#include "host/points.h"
#include "host/references.h"

#include <QVariant>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>
#include <unordered_map>

namespace qxhost {

using geometry::Curve;
using geometry::Transform;
using geometry::Vec;

namespace {

// Bindings may follow bindings; a loop of them resolves nowhere.
constexpr int maxBindingDepth = 16;
// Consecutive points closer than this make no curve.
constexpr double minSpan = 1e-9;

QJsonArray toJson(const Vec& p) { return QJsonArray{p.x(), p.y(), p.z()}; }

bool isCurveKind(int kind) { return kind == qxapi::qx3d_spline || kind == qxapi::qx3d_polyline; }

ObjectData* objectAt(Document& doc, const std::vector<int>& path, int id)
{
    Definition* def = doc.definitionAt(path);
    return def ? def->object(id) : nullptr;
}

// The direction of the curve that a constraint refers to, at its point nearest to end (given in the
// constrained curve's part), as a unit vector in that part; nothing when there is none.
std::optional<Vec> constraintDirection(Document& doc, const std::vector<int>& path, const QJsonObject& reference,
                                       const Vec& end)
{
    const std::optional<Target> target = resolveReference(doc, path, reference);
    if (!target)
        return std::nullopt;
    ObjectData* data = objectAt(doc, target->path, target->id);
    if (!data || !isCurveKind(data->kind))
        return std::nullopt;
    std::shared_ptr<const Curve> curve = doc.object(target->path, target->id)->curve();
    if (!curve)
        return std::nullopt;
    Curve c = *curve;
    if (target->edge >= 0 && data->kind == qxapi::qx3d_polyline)
        c = curve->span(target->edge);
    if (c.empty())
        return std::nullopt;
    const Transform own = occurrenceTransform(doc, path);
    const Transform other = occurrenceTransform(doc, target->path);
    const Vec there = other.inverse() * (own * end);
    const double t = c.project(there);
    Vec tangent = c.tangentAt(t);
    // At a curve's last vertex the direction points from it into the curve, against the curve's
    // run (at its first vertex along it), so a curve going on from another's end leaves the joint
    // smoothly. An edge keeps its own direction.
    if (target->edge < 0) {
        bool last = false;
        if (target->vertex > 0) {
            const VertexList& list = vertexList(*data);
            last = list.entries.size() > 1 && list.indexOf(target->vertex) == static_cast<int>(list.entries.size()) - 1;
        } else {
            last = t >= c.paramMax() - 1e-9 * std::max(1.0, c.paramMax());
        }
        if (last)
            tangent = -tangent;
    }
    const Vec direction = (own.inverse() * other).linear() * tangent;
    if (!std::isfinite(direction.norm()) || direction.norm() < 1e-12)
        return std::nullopt;
    return direction.normalized();
}

} // namespace

// ---------------------------------------------------------------- placements

Transform occurrenceTransform(Document& doc, const std::vector<int>& path)
{
    Transform t = geometry::toTransform(doc.topPlacement);
    std::vector<int> prefix;
    for (int i : path) {
        prefix.push_back(i);
        if (ChildData* c = doc.childAt(prefix))
            t = t * geometry::toTransform(c->placement);
    }
    return t;
}

Placement3D::Placement3D(PartOcc& part) : part_(&part) {}

Placement* Placement3D::placement(const char* method)
{
    if (!part_->definition(method))
        return nullptr;
    if (part_->path().empty())
        return &part_->document().topPlacement;
    ChildData* c = part_->child();
    return c ? &c->placement : nullptr;
}

void Placement3D::GetOrigin(double& x, double& y, double& z)
{
    x = y = z = 0;
    if (Placement* p = placement("IPlacement3D::GetOrigin")) {
        x = p->origin[0];
        y = p->origin[1];
        z = p->origin[2];
    }
}

void Placement3D::SetOrigin(double x, double y, double z)
{
    Placement* p = placement("IPlacement3D::SetOrigin");
    if (!p)
        return;
    p->origin = {x, y, z};
    // A child's placement is kept in its parent's model.
    if (!part_->path().empty()) {
        const std::vector<int>& path = part_->path();
        if (Definition* parent = part_->document().definitionAt(std::vector<int>(path.begin(), path.end() - 1)))
            parent->dirty.besideObjects();
    }
    part_->document().markChanged();
}

void PartOcc::ConvertPoint(double& x, double& y, double& z, const qxapi::IPartPtr& from)
{
    if (!definition("IPart::ConvertPoint"))
        return;
    auto* source = dynamic_cast<PartOcc*>(from.get());
    if (!source)
        return;
    if (source->doc_.get() != doc_.get()) {
        doc_->world().diagnostic("IPart::ConvertPoint between parts of two documents");
        return;
    }
    if (!source->definition("IPart::ConvertPoint"))
        return;
    const Vec p = occurrenceTransform(*doc_, path_).inverse() * (occurrenceTransform(*doc_, source->path_) * Vec(x, y, z));
    x = p.x();
    y = p.y();
    z = p.z();
}

qxapi::IPlacement3DPtr PartOcc::GetPlacement()
{
    if (!definition("IPart::GetPlacement"))
        return {};
    return qxapi::IPlacement3DPtr(make<Placement3D>(*this).get());
}

void PartOcc::ApplyPlacement(bool flag)
{
    if (!definition("IPart::ApplyPlacement"))
        return;
    doc_->world().record("Part", "ApplyPlacement", pathKey(path_) + (flag ? L" 1" : L" 0"));
    rebuildCurvesFollowing(*doc_, path_);
}

// ---------------------------------------------------------------- vertex entries

VertexList& vertexList(ObjectData& object)
{
    const bool written = object.extra.contains("vertices") || object.extra.value("points").isArray();
    if (object.vertexList && !written)
        return *object.vertexList;
    // The short form of hand-written scenes, "points": [[x, y, z], ...], becomes vertex entries.
    QJsonArray vertices;
    if (!object.extra.contains("vertices") && object.extra.value("points").isArray()) {
        for (const auto& p : object.extra.value("points").toArray())
            vertices.append(QJsonObject{{"point", p}});
        object.extra.remove("points");
    } else {
        vertices = object.extra.value("vertices").toArray();
    }
    VertexList list;
    list.next = object.extra.value("nextVertex").toInt(1);
    for (const auto& v : vertices)
        list.next = std::max(list.next, v.toObject().value("id").toInt() + 1);
    list.entries.reserve(static_cast<std::size_t>(vertices.size()));
    for (const auto& v : vertices) {
        VertexEntry entry(v.toObject());
        if (entry.id() <= 0)
            entry.insert("id", list.next++);
        list.entries.push_back(std::move(entry));
    }
    object.extra.remove("vertices");
    object.extra.remove("nextVertex");
    object.vertexList = std::move(list);
    return *object.vertexList;
}

bool hasVertices(const ObjectData& object)
{
    return object.vertexList || object.extra.contains("vertices") || object.extra.contains("points");
}

QJsonArray storedVertices(const ObjectData& object) { return object.storedData().value("vertices").toArray(); }

QJsonArray curveVertices(ObjectData& object)
{
    QJsonArray out;
    for (const VertexEntry& entry : vertexList(object).entries)
        out.append(entry.toJson());
    return out;
}

VertexEntry newVertex(ObjectData& object, const Vec& point, double r)
{
    VertexEntry entry;
    entry.insert("id", vertexList(object).next++);
    entry.setPoint({point.x(), point.y(), point.z()});
    entry.insert("r", r);
    return entry;
}

Vec storedPoint(const VertexEntry& entry)
{
    if (const std::array<double, 3>* p = entry.point())
        return Vec((*p)[0], (*p)[1], (*p)[2]);
    return storedPoint(entry.toJson());
}

Vec storedPoint(const QJsonObject& entry)
{
    const QJsonArray p = entry.value("point").toArray();
    return Vec(p.at(0).toDouble(), p.at(1).toDouble(), p.at(2).toDouble());
}

// ---------------------------------------------------------------- references

std::optional<Target> targetOf(const qxapi::IModelObjectPtr& object)
{
    if (auto* v = dynamic_cast<VertexObj*>(object.get()))
        return Target{v->path(), v->ownerId(), v->vertexId(), -1};
    if (auto* e = dynamic_cast<EdgeObj*>(object.get()))
        return Target{e->path(), e->ownerId(), -1, e->index()};
    if (auto* m = dynamic_cast<ModelObj*>(object.get()); m && !m->isDefault())
        return Target{m->path(), m->id(), -1, -1};
    return std::nullopt;
}

std::optional<QJsonObject> referenceTo(Document& doc, const std::vector<int>& from, const qxapi::IModelObjectPtr& object)
{
    const std::optional<Target> target = targetOf(object);
    Document* owner = nullptr;
    if (auto* v = dynamic_cast<VertexObj*>(object.get()))
        owner = v->documentOrNull();
    else if (auto* e = dynamic_cast<EdgeObj*>(object.get()))
        owner = e->documentOrNull();
    else if (auto* m = dynamic_cast<ModelObj*>(object.get()))
        owner = m->documentOrNull();
    if (!target || owner != &doc || !objectAt(doc, target->path, target->id))
        return std::nullopt;
    QJsonObject ref{{"id", target->id}};
    if (target->vertex >= 0)
        ref.insert("vertex", target->vertex);
    if (target->edge >= 0)
        ref.insert("edge", target->edge);
    if (target->path != from) {
        ref.insert("in", qs(doc.path()));
        ref.insert("occ", qs(pathKey(target->path)));
    }
    return ref;
}

bool hasVertex(ObjectData& object, int vertex)
{
    if (vertex == 0)
        return object.extra.value("point").isArray();
    return vertex < 0 || vertexList(object).indexOf(vertex) >= 0;
}

namespace {

// The target when its object, and the vertex it names, are there.
std::optional<Target> existingIn(Document& doc, Target t)
{
    ObjectData* data = objectAt(doc, t.path, t.id);
    if (!data || !hasVertex(*data, t.vertex))
        return std::nullopt;
    return t;
}

} // namespace

std::optional<Target> resolveReference(Document& doc, const std::vector<int>& from, const QJsonObject& reference)
{
    if (reference.isEmpty())
        return std::nullopt;
    Target t;
    t.path = from;
    if (reference.contains("occ")) {
        // Paths into other parts hold only in the document they were made in.
        if (reference.value("in").toString() != qs(doc.path()))
            return std::nullopt;
        t.path = pathFromKey(reference.value("occ").toString());
    }
    t.id = reference.value("id").toInt();
    t.vertex = reference.value("vertex").toInt(-1);
    t.edge = reference.value("edge").toInt(-1);
    return existingIn(doc, std::move(t));
}

std::optional<Target> resolveReference(Document& doc, const std::vector<int>& from, const ObjectRef& reference)
{
    if (const QJsonObject* whole = reference.whole())
        return resolveReference(doc, from, *whole);
    if (reference.isEmpty())
        return std::nullopt;
    Target t;
    t.path = from;
    if (reference.hasOcc()) {
        if (!reference.hasIn() || reference.in() != qs(doc.path()))
            return std::nullopt;
        t.path = reference.occ();
    }
    t.id = reference.id();
    t.vertex = reference.vertex();
    t.edge = reference.edge();
    return existingIn(doc, std::move(t));
}

qxapi::IModelObjectPtr handleOf(Document& doc, const Target& target)
{
    if (target.vertex >= 0)
        return qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(doc.vertex(target.path, target.id, target.vertex).get()));
    if (target.edge >= 0)
        return qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(doc.edge(target.path, target.id, target.edge).get()));
    return qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(doc.object(target.path, target.id).get()));
}

std::optional<Vec> vertexPoint(Document& doc, const std::vector<int>& path, int objectId, int vertexId, int depth)
{
    ObjectData* data = objectAt(doc, path, objectId);
    if (!data || depth > maxBindingDepth)
        return std::nullopt;
    if (vertexId <= 0) {
        // A construction point on a base object follows it.
        if (followsBase(*data))
            return basePoint(doc, path, *data, depth);
        // A point object's own point, or the first vertex of an object bound as a whole.
        if (data->extra.value("point").isArray())
            return storedPoint(data->extra);
        const VertexList& list = vertexList(*data);
        if (list.entries.empty())
            return std::nullopt;
        vertexId = list.entries.front().id();
    }
    const VertexList& list = vertexList(*data);
    const int index = list.indexOf(vertexId);
    if (index < 0)
        return std::nullopt;
    const VertexEntry entry = list.entries[static_cast<std::size_t>(index)];
    const ObjectRef* assoc = entry.assoc();
    if (!assoc || assoc->isEmpty())
        return storedPoint(entry);
    const std::optional<Target> target = resolveReference(doc, path, *assoc);
    if (!target)
        return std::nullopt;
    const std::optional<Vec> there = vertexPoint(doc, target->path, target->id, target->vertex, depth + 1);
    if (!there)
        return std::nullopt;
    if (target->path == path)
        return there;
    return Vec(occurrenceTransform(doc, path).inverse() * (occurrenceTransform(doc, target->path) * *there));
}

Vec vertexPointOrLast(Document& doc, const std::vector<int>& path, int objectId, int vertexId)
{
    if (std::optional<Vec> p = vertexPoint(doc, path, objectId, vertexId))
        return *p;
    ObjectData* data = objectAt(doc, path, objectId);
    if (!data)
        return Vec::Zero();
    if (vertexId <= 0 && data->extra.value("point").isArray())
        return storedPoint(data->extra);
    const VertexList& list = vertexList(*data);
    const int index = vertexId <= 0 ? (list.entries.empty() ? -1 : 0) : list.indexOf(vertexId);
    return index < 0 ? Vec::Zero() : storedPoint(list.entries[static_cast<std::size_t>(index)]);
}

// ---------------------------------------------------------------- walks of a document

void forEachObject(Document& doc, const std::function<void(const std::vector<int>&, ObjectData&)>& visit,
                   const std::vector<int>& under)
{
    std::function<void(const std::vector<int>&)> walk = [&](const std::vector<int>& path) {
        Definition* def = doc.definitionAt(path);
        if (!def)
            return;
        // Ids first: a visit may add objects.
        std::vector<int> ids;
        for (const auto& o : def->objects)
            ids.push_back(o.id);
        for (int id : ids)
            if (ObjectData* o = def->object(id))
                visit(path, *o);
        const int children = static_cast<int>(def->children.size());
        for (int i = 0; i < children; ++i) {
            std::vector<int> child = path;
            child.push_back(i);
            walk(child);
        }
    };
    walk(under);
}

void rebuildCurves(Document& doc, bool followingOnly, const std::vector<int>& under)
{
    std::vector<std::pair<std::vector<int>, int>> curves;
    forEachObject(doc, [&](const std::vector<int>& path, ObjectData& o) {
        if (!isCurveKind(o.kind))
            return;
        bool follows = !followingOnly;
        for (const VertexEntry& entry : vertexList(o).entries)
            follows = follows || entry.contains("assoc") || entry.contains("constraint");
        if (follows)
            curves.emplace_back(path, o.id);
    }, under);
    for (const auto& [at, id] : curves)
        doc.object(at, id)->rebuildCurve();
}

namespace {

bool isUnder(const std::vector<int>& path, const std::vector<int>& part)
{
    return path.size() >= part.size() && std::equal(part.begin(), part.end(), path.begin());
}

// The definition's curves that follow other objects, derived again after each change of its objects.
const std::vector<FollowingCurves::Curve>& followersOf(Definition& def)
{
    if (def.following && def.following->stamp == def.dirty.stamp())
        return def.following->curves;
    auto summary = std::make_shared<FollowingCurves>();
    summary->stamp = def.dirty.stamp();
    // Whether an object's bindings may lead out of its occurrence: a reference into another one, or
    // one to an object of the same part that may. A loop or a chain too deep is taken as leaving.
    enum State { Unknown, Open, Stays, Leaves };
    std::unordered_map<int, State> state;
    std::function<bool(int, int)> leaves = [&](int id, int depth) {
        State& known = state[id];
        if (known == Open || depth > maxBindingDepth)
            return true;
        if (known != Unknown)
            return known == Leaves;
        known = Open;
        ObjectData* o = def.object(id);
        bool out = false;
        auto follow = [&](const ObjectRef& ref) {
            if (!out && !ref.isEmpty())
                out = ref.hasOcc() || leaves(ref.id(), depth + 1);
        };
        if (o && isCurveKind(o->kind))
            for (const VertexEntry& entry : std::vector<VertexEntry>(vertexList(*o).entries)) {
                if (entry.assoc())
                    follow(*entry.assoc());
                follow(ObjectRef::fromJson(entry.value("constraint").toObject()));
            }
        if (o && followsBase(*o))
            follow(ObjectRef::fromJson(o->extra.value("base").toObject()));
        state[id] = out ? Leaves : Stays;
        return out;
    };
    for (ObjectData& o : def.objects) {
        if (!isCurveKind(o.kind))
            continue;
        bool follows = false;
        for (const VertexEntry& entry : vertexList(o).entries)
            follows = follows || entry.contains("assoc") || entry.contains("constraint");
        if (follows)
            summary->curves.push_back({o.id, leaves(o.id, 0)});
    }
    def.following = summary;
    return summary->curves;
}

// Whether the object's bindings and constraints, followed through the objects they name, reach into
// the part at moved. A loop or a chain too deep is taken as reaching it.
bool reachesInto(Document& doc, const std::vector<int>& path, int id, const std::vector<int>& moved,
                 std::map<std::pair<std::vector<int>, int>, int>& state, int depth)
{
    if (isUnder(path, moved))
        return true;
    int& known = state[{path, id}];
    if (known == 1 || depth > maxBindingDepth)
        return true;
    if (known != 0)
        return known == 3;
    known = 1;
    bool out = false;
    auto follow = [&](const std::optional<Target>& target) {
        if (!out && target)
            out = reachesInto(doc, target->path, target->id, moved, state, depth + 1);
    };
    if (ObjectData* o = objectAt(doc, path, id)) {
        if (isCurveKind(o->kind))
            for (const VertexEntry& entry : std::vector<VertexEntry>(vertexList(*o).entries)) {
                follow(entry.assoc() ? resolveReference(doc, path, *entry.assoc()) : std::nullopt);
                follow(resolveReference(doc, path, entry.value("constraint").toObject()));
            }
        if (ObjectData* again = objectAt(doc, path, id); again && followsBase(*again))
            follow(resolveRelative(doc, path, again->extra.value("base").toObject()));
    }
    state[{path, id}] = out ? 3 : 2;
    return out;
}

} // namespace

namespace {

// Whether any of the definition's curves may follow an object outside the part.
bool leavesItsPart(Definition& def)
{
    const std::vector<FollowingCurves::Curve>& followers = followersOf(def);
    return std::any_of(followers.begin(), followers.end(), [](const FollowingCurves::Curve& c) { return c.leaves; });
}

// Files the occurrence at path, shown by def below the definitions above, and the occurrences of its
// children from child `first` on. A link is followed as last resolved while the part tree stands; a
// definition that contains itself is an empty part there.
void fileOccurrences(Document& doc, FollowerOccurrences& known, std::vector<int>& path, Definition& def,
                     std::vector<const Definition*>& above, std::size_t first, bool withItself)
{
    if (withItself) {
        ++doc.placementVisits;
        FollowerOccurrences::Shown& shown = known.shown[&def.dirty];
        if (!shown.definition) {
            shown.definition = &def;
            shown.children = def.children.size();
            def.dirty.watch(known.watch);
        }
        shown.occurrences.push_back(path);
        if (leavesItsPart(def))
            known.following.emplace(path, &def);
    }
    above.push_back(&def);
    const std::uint64_t treeEdits = doc.world().treeEdits();
    for (std::size_t i = first; i < def.children.size(); ++i) {
        path.push_back(static_cast<int>(i));
        ChildData& c = def.children[i];
        Definition* d = c.embedded ? c.embedded.get() : c.keptLink.current(treeEdits) ? c.keptLink.definition : nullptr;
        if (!d && !c.embedded) {
            std::wstring file;
            bool kept = false;
            d = doc.definitionAt(path, &file, &kept);
            if (kept && d)
                c.keptLink.keep(d, std::move(file), treeEdits);
            else
                known.unsettled = true;
        }
        if (d && std::find(above.begin(), above.end(), d) == above.end())
            fileOccurrences(doc, known, path, *d, above, 0, true);
        path.pop_back();
    }
    above.pop_back();
}

void fileWholeTree(Document& doc, std::unique_ptr<FollowerOccurrences>& known)
{
    known = std::make_unique<FollowerOccurrences>();
    known->treeEdits = doc.world().treeEdits();
    known->top = doc.definitionAt({});
    std::vector<int> path;
    std::vector<const Definition*> above;
    if (Definition* top = doc.definitionAt({}))
        fileOccurrences(doc, *known, path, *top, above, 0, true);
}

// The register made current: after an edit of the part tree, or when a definition it showed went,
// made again; otherwise the definitions changed since are filed again, each at its occurrences.
FollowerOccurrences& followerOccurrences(Document& doc)
{
    std::unique_ptr<FollowerOccurrences>& known = doc.followerOccurrences;
    if (!known || known->unsettled || known->watch->lost || known->treeEdits != doc.world().treeEdits() ||
        known->top != doc.definitionAt({})) {
        fileWholeTree(doc, known);
        return *known;
    }
    const std::unordered_set<const ChangeFlag*> changed = std::move(known->watch->changed);
    known->watch->changed.clear();
    // Children appended: each occurrence of their parent gains theirs. Taken before any is filed, so
    // that a new occurrence of a changed definition is filed once, whole.
    std::vector<std::pair<std::vector<int>, std::pair<Definition*, std::size_t>>> appended;
    std::vector<FollowerOccurrences::Shown*> asked;
    for (const ChangeFlag* flag : changed) {
        const auto found = known->shown.find(flag);
        if (found == known->shown.end())
            continue;
        FollowerOccurrences::Shown& shown = found->second;
        ++doc.placementVisits;
        Definition& def = *shown.definition;
        if (def.children.size() < shown.children) {
            fileWholeTree(doc, known);
            return *known;
        }
        for (const std::vector<int>& at : shown.occurrences)
            if (def.children.size() > shown.children)
                appended.push_back({at, {&def, shown.children}});
        shown.children = def.children.size();
        asked.push_back(&shown);
    }
    for (FollowerOccurrences::Shown* shown : asked) {
        const bool leaves = leavesItsPart(*shown->definition);
        for (const std::vector<int>& at : shown->occurrences) {
            if (leaves)
                known->following.emplace(at, shown->definition);
            else
                known->following.erase(at);
        }
    }
    for (auto& [at, from] : appended) {
        std::vector<const Definition*> above;
        for (std::size_t depth = 0; depth < at.size(); ++depth)
            above.push_back(doc.definitionAt(std::vector<int>(at.begin(), at.begin() + static_cast<long>(depth))));
        fileOccurrences(doc, *known, at, *from.first, above, from.second, false);
    }
    return *known;
}

} // namespace

void rebuildCurvesFollowing(Document& doc, const std::vector<int>& moved)
{
    // The curves a full rebuild of following curves would change, in the same (walk) order: a curve
    // whose bindings all stay where they were relative to it is built as before. Only parts with
    // curves that may leave them can hold one.
    std::vector<std::pair<std::vector<int>, int>> curves;
    std::map<std::pair<std::vector<int>, int>, int> state;
    for (const auto& [path, def] : followerOccurrences(doc).following) {
        ++doc.placementVisits;
        const bool inside = isUnder(path, moved);
        for (const FollowingCurves::Curve& c : followersOf(*def))
            if (c.leaves && (inside || reachesInto(doc, path, c.id, moved, state, 0)))
                curves.emplace_back(path, c.id);
    }
    for (const auto& [at, id] : curves)
        doc.object(at, id)->rebuildCurve();
}

std::size_t DependantsIndex::KeyHash::operator()(const Key& k) const
{
    std::size_t h = k.path;
    for (int v : {k.id, k.vertex, k.edge})
        h = h * 1000003u ^ static_cast<std::uint32_t>(v);
    return h;
}

DependantsIndex::PathId DependantsIndex::pathId(const std::vector<int>& path)
{
    const auto [at, added] = pathIds.try_emplace(path, static_cast<PathId>(paths.size()));
    if (added)
        paths.push_back(&at->first);
    return at->second;
}

namespace {

// Walk order: by occurrence path, then place in the part, then id.
auto walkOrder(const DependantsIndex& index)
{
    return [&index](const DependantsIndex::Entry& a, const DependantsIndex::Entry& b) {
        if (a.path != b.path)
            return *index.paths[a.path] < *index.paths[b.path];
        return std::tie(a.position, a.id) < std::tie(b.position, b.id);
    };
}

bool sameEntry(const DependantsIndex::Entry& a, const DependantsIndex::Entry& b)
{
    return a.path == b.path && a.position == b.position && a.id == b.id;
}

} // namespace

bool DependantsIndex::insert(List list, const Key& key, const Entry& entry)
{
    std::vector<Entry>& entries = lists[list][key];
    const auto at = std::lower_bound(entries.begin(), entries.end(), entry, walkOrder(*this));
    if (at != entries.end() && sameEntry(*at, entry))
        return false;
    entries.insert(at, entry);
    return true;
}

void DependantsIndex::erase(List list, const Key& key, const Entry& entry)
{
    const auto found = lists[list].find(key);
    if (found == lists[list].end())
        return;
    std::vector<Entry>& entries = found->second;
    const auto at = std::lower_bound(entries.begin(), entries.end(), entry, walkOrder(*this));
    if (at != entries.end() && sameEntry(*at, entry))
        entries.erase(at);
    if (entries.empty())
        lists[list].erase(found);
}

namespace {

void unfile(DependantsIndex& index, DependantsIndex::PathId path, int id)
{
    const auto found = index.filed.find(DependantsIndex::objectKey(path, id));
    if (found == index.filed.end())
        return;
    for (const auto& [list, key] : found->second.under)
        index.erase(list, key, found->second.entry);
    index.filed.erase(found);
}

// The place an object at position `current` of its part's list had when the index was made (or
// would have had, for one appended since): the objects deleted since are counted in.
std::size_t placeWhenMade(const DependantsIndex& index, const Definition& def, std::size_t current)
{
    const auto erased = index.erased.find(&def);
    if (erased == index.erased.end())
        return current;
    const std::vector<std::size_t>& gone = erased->second;
    // The smallest place with current + 1 places up to it that were not deleted.
    std::size_t low = current;
    std::size_t high = current + gone.size();
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        const auto deleted = static_cast<std::size_t>(std::upper_bound(gone.begin(), gone.end(), mid) - gone.begin());
        if (mid + 1 - deleted >= current + 1)
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

// Files the object at its place in its part's list; an object that names a target more than once
// is built on it once.
void file(Document& doc, DependantsIndex& index, const std::vector<int>& path, const Definition& def, ObjectData& o)
{
    using I = DependantsIndex;
    I::Filed f;
    f.entry = {index.pathId(path), o.id, placeWhenMade(index, def, static_cast<std::size_t>(&o - def.objects.data()))};
    auto under = [&](I::List list, const I::Key& key) {
        if (index.insert(list, key, f.entry))
            f.under.emplace_back(list, key);
    };
    auto listing = [&](const QJsonArray& refs, I::List list) {
        for (const auto& r : refs)
            under(list, {index.pathId(referencePath(r.toObject(), path)), r.toObject().value("id").toInt()});
    };
    if (o.kind == qxapi::qx3d_Contour3D) {
        listing(o.extra.value("segments").toArray(), I::Contours);
    } else if (o.kind == qxapi::qx3d_PipeElement || o.kind == sweepKind) {
        listing(o.extra.value("trajectory").toArray(), I::Pipes);
    } else if (isCurveKind(o.kind)) {
        for (const VertexEntry& v : std::vector<VertexEntry>(vertexList(o).entries))
            if (const std::optional<Target> bound = v.assoc() ? resolveReference(doc, path, *v.assoc()) : std::nullopt)
                under(I::Curves, {index.pathId(bound->path), bound->id, bound->vertex, bound->edge});
    }
    if (!f.under.empty()) {
        f.under.shrink_to_fit();
        index.filed.emplace(I::objectKey(f.entry.path, o.id), std::move(f));
    }
}

DependantsIndex& dependantsIndex(Document& doc)
{
    World& world = doc.world();
    std::unique_ptr<DependantsIndex>& index = doc.dependantsIndex;
    if (!index || index->edits != world.edits() || index->documentPath != doc.path()) {
        index = std::make_unique<DependantsIndex>();
        index->documentPath = doc.path();
        std::vector<int> lastPath{-1};
        Definition* def = nullptr;
        forEachObject(doc, [&](const std::vector<int>& path, ObjectData& o) {
            if (path != lastPath) {
                lastPath = path;
                def = doc.definitionAt(path);
            }
            file(doc, *index, path, *def, o);
        });
        // Every occurrence, those of parts without objects too: they gain them by object edits.
        std::function<void(const std::vector<int>&)> occurrencesBelow = [&](const std::vector<int>& path) {
            Definition* d = doc.definitionAt(path);
            if (!d)
                return;
            index->occurrences[d].push_back(index->pathId(path));
            for (int i = 0; i < static_cast<int>(d->children.size()); ++i) {
                std::vector<int> child = path;
                child.push_back(i);
                occurrencesBelow(child);
            }
        };
        occurrencesBelow({});
        // Taken after the walk: reading the curves may have given their vertices ids.
        index->edits = world.edits();
        index->objectEditsRead = world.objectEditsBefore() + world.objectEdits().size();
        return *index;
    }
    // Object edits since: each edited object is filed again wherever its part occurs, once however
    // many times it was edited.
    const auto& edits = world.objectEdits();
    std::size_t next = static_cast<std::size_t>(index->objectEditsRead - world.objectEditsBefore());
    std::set<std::pair<Definition*, int>> refiled;
    for (; next < edits.size(); ++next) {
        const auto [def, id] = edits[next];
        if (!refiled.insert(edits[next]).second)
            continue;
        const auto occurs = index->occurrences.find(def);
        if (occurs == index->occurrences.end())
            continue;
        for (const DependantsIndex::PathId path : occurs->second) {
            unfile(*index, path, id);
            if (ObjectData* o = def->object(id))
                file(doc, *index, *index->paths[path], *def, *o);
        }
    }
    index->objectEditsRead = world.objectEditsBefore() + edits.size();
    return *index;
}

} // namespace

bool dependantsTakeOut(Document& doc, const std::set<std::pair<Definition*, int>>& objects)
{
    const std::unique_ptr<DependantsIndex>& kept = doc.dependantsIndex;
    if (!kept || kept->edits != doc.world().edits() || kept->documentPath != doc.path())
        return false;
    // The object edits so far are taken in first: the deletion's edit drops their list.
    DependantsIndex& index = dependantsIndex(doc);
    std::map<const Definition*, std::vector<std::size_t>> places;
    for (const auto& [def, id] : objects) {
        const ObjectData* o = def->object(id);
        if (!o)
            continue;
        places[def].push_back(placeWhenMade(index, *def, static_cast<std::size_t>(o - def->objects.data())));
        if (const auto occurs = index.occurrences.find(def); occurs != index.occurrences.end())
            for (const DependantsIndex::PathId path : occurs->second)
                unfile(index, path, id);
    }
    for (auto& [def, at] : places) {
        std::vector<std::size_t>& gone = index.erased[def];
        const auto middle = static_cast<std::ptrdiff_t>(gone.size());
        gone.insert(gone.end(), at.begin(), at.end());
        std::sort(gone.begin() + middle, gone.end());
        std::inplace_merge(gone.begin(), gone.begin() + middle, gone.end());
    }
    return true;
}

void dependantsKept(Document& doc)
{
    if (DependantsIndex* index = doc.dependantsIndex.get()) {
        index->edits = doc.world().edits();
        index->objectEditsRead = doc.world().objectEditsBefore() + doc.world().objectEdits().size();
    }
}

std::vector<qxapi::IModelObjectPtr> dependantsOf(Document& doc, const Target& target)
{
    std::vector<qxapi::IModelObjectPtr> out;
    const DependantsIndex& index = dependantsIndex(doc);
    const auto path = index.pathIds.find(target.path);
    if (path == index.pathIds.end())
        return out;
    auto add = [&](DependantsIndex::List list, const DependantsIndex::Key& key) {
        const auto found = index.lists[list].find(key);
        if (found != index.lists[list].end())
            for (const DependantsIndex::Entry& e : found->second)
                out.emplace_back(static_cast<qxapi::IModelObject*>(doc.object(*index.paths[e.path], e.id).get()));
    };
    if (target.vertex < 0 && target.edge < 0) {
        add(DependantsIndex::Contours, {path->second, target.id});
        add(DependantsIndex::Pipes, {path->second, target.id});
    }
    add(DependantsIndex::Curves, {path->second, target.id, target.vertex, target.edge});
    return out;
}

namespace {

// Refusals name objects by the identity every handle of the object shares.
template <class I>
const void* identityOf(const qxapi::SmartPtr<I>& object)
{
    if (!object)
        return nullptr;
    qxapi::IAPIObject* identity = object->QueryInterface(qxapi::IAPIObject::IID);
    identity->Release();
    return identity;
}

} // namespace

void failNextUpdate(World& world, const qxapi::IModelObjectPtr& object)
{
    if (const void* target = identityOf(object))
        world.writes().refuseNth(1, std::nullopt, target);
}

void failBeginEdit(World& world, const qxapi::IPartPtr& part)
{
    if (const void* target = identityOf(part))
        world.writes().refuseEvery(Write::BeginEdit, target);
}

// ---------------------------------------------------------------- curves of model objects

bool ModelObj::isCurve()
{
    if (isDefault() || !doc_ || doc_->closed())
        return false;
    ObjectData* d = objectAt(*doc_, path_, id_);
    return d && isCurveKind(d->kind);
}

ObjectData* ModelObj::curveData(const char* method)
{
    ObjectData* d = data(method);
    if (d && !isCurveKind(d->kind)) {
        doc_->world().diagnostic(std::string(method) + " on an object that is not a spline or polyline");
        return nullptr;
    }
    return d;
}

bool ModelObj::editVertex(const char* method, int index, const std::function<bool(VertexList&, VertexEntry&)>& change)
{
    ObjectData* d = curveData(method);
    if (!d)
        return false;
    VertexList& list = vertexList(*d);
    const int count = static_cast<int>(list.entries.size());
    if (index < 0 || index >= count) {
        doc_->world().diagnostic(std::string(method) + " with a vertex index out of range");
        return false;
    }
    VertexEntry entry = list.entries[static_cast<std::size_t>(index)];
    if (!change(list, entry))
        return false;
    if (index < static_cast<int>(list.entries.size()) && list.entries[static_cast<std::size_t>(index)].value("id") == entry.value("id"))
        list.entries[static_cast<std::size_t>(index)] = entry;
    changed();
    return true;
}

std::shared_ptr<const Curve> ModelObj::curve()
{
    if (!curveTried_) {
        curveTried_ = true;
        rebuildCurve();
    }
    return curve_;
}

bool ModelObj::rebuildCurve()
{
    // A curve that asks for its own direction through a constraint sees the curve it had before.
    curveTried_ = true;
    ObjectData* d = data("IModelObject::Update");
    if (!d || !isCurveKind(d->kind))
        return false;
    keepBuilt();
    // A copy of the entries (shared, not deep): resolving bound vertices reads other curves' lists.
    const std::vector<VertexEntry> vertices = vertexList(*d).entries;
    const int n = static_cast<int>(vertices.size());
    if (n < 2)
        return false;
    std::vector<Vec> points;
    for (int i = 0; i < n; ++i) {
        const VertexEntry& entry = vertices[static_cast<std::size_t>(i)];
        const std::optional<Vec> p = vertexPoint(*doc_, path_, id_, entry.id());
        // A point that is not a number (a placement gone wrong) builds no curve.
        if (!p || !p->allFinite())
            return false;
        if (!points.empty() && (*p - points.back()).norm() < minSpan)
            return false;
        points.push_back(*p);
    }
    Curve built;
    if (d->kind == qxapi::qx3d_polyline) {
        built = Curve::polyline(points);
    } else {
        // Only the ends apply a tangent constraint; those kept on inner vertices wait.
        std::optional<Vec> ends[2];
        for (int e = 0; e < 2; ++e) {
            const VertexEntry& entry = vertices[e == 0 ? 0 : static_cast<std::size_t>(n - 1)];
            if (entry.value("transition").toInt() != qxapi::qxSTTConstraint || entry.value("kind").toInt() != qxapi::qxNByPBPCTangent)
                continue;
            const Vec end = points[e == 0 ? 0 : static_cast<std::size_t>(n - 1)];
            std::optional<Vec> direction = constraintDirection(*doc_, path_, entry.value("constraint").toObject(), end);
            if (!direction)
                return false;
            ends[e] = entry.value("reverse").toBool() ? Vec(-*direction) : *direction;
        }
        built = Curve::spline(points, ends[0], ends[1]);
    }
    curve_ = std::make_shared<const Curve>(std::move(built));
    // Bound vertices keep the place they were last built at, for when their object goes.
    d = data("IModelObject::Update");
    VertexList& list = vertexList(*d);
    for (std::size_t i = 0; i < list.entries.size() && i < points.size(); ++i)
        if (list.entries[i].contains("assoc"))
            list.entries[i].setPoint({points[i].x(), points[i].y(), points[i].z()});
    return true;
}

std::vector<qxapi::IModelObjectPtr> ModelObj::featureObjects(ObjectData& d, const std::vector<int>& types)
{
    std::vector<qxapi::IModelObjectPtr> out;
    const bool pointObject = !hasVertices(d) && d.extra.value("point").isArray();
    static const std::vector<VertexEntry> none;
    const std::vector<VertexEntry>& vertices = pointObject ? none : vertexList(d).entries;
    const int count = static_cast<int>(vertices.size());
    auto vertex = [&](int index) {
        const int vid = vertices[static_cast<std::size_t>(index)].id();
        out.emplace_back(static_cast<qxapi::IModelObject*>(doc_->vertex(path_, id_, vid).get()));
    };
    for (int type : types) {
        if (type == qxapi::qx3d_vertex) {
            if (pointObject)
                out.emplace_back(static_cast<qxapi::IModelObject*>(doc_->vertex(path_, id_, 0).get()));
            else if (d.kind == qxapi::qx3d_polyline)
                for (int i = 0; i < count; ++i)
                    vertex(i);
            else if (count > 0) {
                // The end vertices, first then last.
                vertex(0);
                if (count > 1)
                    vertex(count - 1);
            }
        } else if (type == qxapi::qx3d_edge && d.kind == qxapi::qx3d_Contour3D) {
            // A built contour: one edge per trimmed segment and per fillet, in chain order.
            std::shared_ptr<const ContourBuild> build = contourBuild();
            const int pieces = build ? static_cast<int>(build->pieces.size()) : 0;
            for (int i = 0; i < pieces; ++i)
                out.emplace_back(static_cast<qxapi::IModelObject*>(doc_->edge(path_, id_, i).get()));
        } else if (type == qxapi::qx3d_face && d.kind == qxapi::qx3d_PipeElement) {
            const int faces = bodyCount();
            for (int i = 0; i < faces; ++i)
                out.emplace_back(static_cast<qxapi::IModelObject*>(doc_->face(path_, id_, i).get()));
        } else if (type == qxapi::qx3d_edge && count > 1) {
            const int edges = d.kind == qxapi::qx3d_polyline ? count - 1 : (d.kind == qxapi::qx3d_spline ? 1 : 0);
            for (int i = 0; i < edges; ++i)
                out.emplace_back(static_cast<qxapi::IModelObject*>(doc_->edge(path_, id_, i).get()));
        }
    }
    return out;
}

qxapi::IMathCurve3DPtr ModelObj::GetMathCurve()
{
    if (isDefault() || !data("IModelObject::GetMathCurve"))
        return {};
    // A contour has a curve once it has been built.
    if (!isCurve() && !contourBuild())
        return {};
    return qxapi::IMathCurve3DPtr(make<MathCurve>(*this, -1).get());
}

std::vector<qxapi::IModelObjectPtr> ModelObj::GetRelatedObjects(int kind)
{
    if (kind != qxapi::qxRelDependents || isDefault() || !data("IModelObject::GetRelatedObjects"))
        return {};
    return dependantsOf(*doc_, Target{path_, id_, -1, -1});
}

int ModelObj::GetVertexCount()
{
    ObjectData* d = curveData("ISpline3D::GetVertexCount");
    return d ? static_cast<int>(vertexList(*d).entries.size()) : 0;
}

qxapi::ICurveVertexParamPtr ModelObj::GetVertexParam(int index)
{
    ObjectData* d = curveData("ISpline3D::GetVertexParam");
    if (!d)
        return {};
    const VertexList& list = vertexList(*d);
    const int count = static_cast<int>(list.entries.size());
    if (index == count)
        return InsertVertex(index);
    if (index < 0 || index > count)
        return {};
    return qxapi::ICurveVertexParamPtr(make<CurveVertexParam>(*this, list.entries[static_cast<std::size_t>(index)].value("id").toInt()).get());
}

qxapi::ICurveVertexParamPtr ModelObj::InsertVertex(int position)
{
    ObjectData* d = curveData("ISpline3D::InsertVertex");
    if (!d)
        return {};
    VertexList& list = vertexList(*d);
    position = std::clamp(position, 0, static_cast<int>(list.entries.size()));
    const VertexEntry entry = newVertex(*d, Vec::Zero());
    list.entries.insert(list.entries.begin() + position, entry);
    if (position + 1 == static_cast<int>(list.entries.size()))
        list.appended();
    else
        list.moved();
    changed();
    return qxapi::ICurveVertexParamPtr(make<CurveVertexParam>(*this, entry.value("id").toInt()).get());
}

void ModelObj::DeleteVertex(int position)
{
    editVertex("ISpline3D::DeleteVertex", position, [position](VertexList& list, VertexEntry&) {
        list.entries.erase(list.entries.begin() + position);
        list.moved();
        return true;
    });
}

namespace {

template <class T>
T vertexValue(ModelObj& curve, const char* method, int index, const char* key, T fallback)
{
    ObjectData* d = curve.data(method);
    if (!d)
        return fallback;
    const VertexList& list = vertexList(*d);
    if (index < 0 || index >= static_cast<int>(list.entries.size()))
        return fallback;
    return list.entries[static_cast<std::size_t>(index)].value(key).toVariant().value<T>();
}

} // namespace

int ModelObj::GetTransitionType(int index) { return vertexValue<int>(*this, "ISpline3D::GetTransitionType", index, "transition", 0); }
int ModelObj::GetConstraintKind(int index) { return vertexValue<int>(*this, "ISpline3D::GetConstraintKind", index, "kind", 0); }
bool ModelObj::GetConstraintReverse(int index) { return vertexValue<bool>(*this, "ISpline3D::GetConstraintReverse", index, "reverse", false); }

void ModelObj::SetTransitionType(int index, int type)
{
    editVertex("ISpline3D::SetTransitionType", index, [type](VertexList&, VertexEntry& entry) {
        entry.insert("transition", type);
        return true;
    });
}

void ModelObj::SetConstraintKind(int index, int kind)
{
    editVertex("ISpline3D::SetConstraintKind", index, [kind](VertexList&, VertexEntry& entry) {
        entry.insert("kind", kind);
        return true;
    });
}

void ModelObj::SetConstraintReverse(int index, bool reverse)
{
    editVertex("ISpline3D::SetConstraintReverse", index, [reverse](VertexList&, VertexEntry& entry) {
        entry.insert("reverse", reverse);
        return true;
    });
}

qxapi::IModelObjectPtr ModelObj::GetConstraintObject(int index)
{
    ObjectData* d = data("ISpline3D::GetConstraintObject");
    if (!d)
        return {};
    const VertexList& list = vertexList(*d);
    if (index < 0 || index >= static_cast<int>(list.entries.size()))
        return {};
    const std::optional<Target> t = resolveReference(*doc_, path_, list.entries[static_cast<std::size_t>(index)].value("constraint").toObject());
    return t ? handleOf(*doc_, *t) : qxapi::IModelObjectPtr();
}

void ModelObj::SetConstraintObject(int index, const qxapi::IModelObjectPtr& object)
{
    editVertex("ISpline3D::SetConstraintObject", index, [&](VertexList&, VertexEntry& entry) {
        if (!object) {
            entry.remove("constraint");
            return true;
        }
        const std::optional<QJsonObject> ref = referenceTo(*doc_, path_, object);
        if (!ref) {
            doc_->world().diagnostic("ISpline3D::SetConstraintObject with an object this host cannot refer to");
            return false;
        }
        entry.insert("constraint", *ref);
        return true;
    });
}

void ModelObj::GetPoint(double& x, double& y, double& z)
{
    x = y = z = 0;
    ObjectData* d = data("IPoint3D::GetPoint");
    if (!d)
        return;
    // A point on a base object follows it; one whose base is gone keeps its last point.
    const Vec p = followsBase(*d) ? vertexPointOrLast(*doc_, path_, id_, 0) : storedPoint(d->extra);
    x = p.x();
    y = p.y();
    z = p.z();
}

std::vector<qxapi::IModelObjectPtr> VertexObj::GetRelatedObjects(int kind)
{
    if (kind != qxapi::qxRelDependents || !owner("IModelObject::GetRelatedObjects"))
        return {};
    return dependantsOf(*doc_, Target{path_, ownerId_, vertexId_, -1});
}

// ---------------------------------------------------------------- vertex parameters

CurveVertexParam::CurveVertexParam(ModelObj& curve, int vertexId) : curve_(&curve), vertexId_(vertexId) {}

bool CurveVertexParam::read(const char* method, VertexEntry* entry)
{
    ObjectData* d = curve_->data(method);
    if (!d)
        return false;
    const VertexList& list = vertexList(*d);
    const int index = list.indexOf(vertexId_);
    if (index < 0) {
        curve_->document().world().diagnostic(std::string(method) + " on a vertex that is gone");
        return false;
    }
    *entry = list.entries[static_cast<std::size_t>(index)];
    return true;
}

bool CurveVertexParam::edit(const char* method, const std::function<void(VertexEntry&)>& change)
{
    ObjectData* d = curve_->data(method);
    if (!d)
        return false;
    VertexList& list = vertexList(*d);
    const int index = list.indexOf(vertexId_);
    if (index < 0) {
        curve_->document().world().diagnostic(std::string(method) + " on a vertex that is gone");
        return false;
    }
    change(list.entries[static_cast<std::size_t>(index)]);
    if (Definition* def = curve_->owner(method))
        def->dirty = true;
    // An edit of this curve's own data: what is derived from the rest of the document stays.
    curve_->document().markObjectChanged(curve_->path(), curve_->id());
    return true;
}

void CurveVertexParam::GetPoint(double& x, double& y, double& z, double& r)
{
    x = y = z = r = 0;
    VertexEntry entry;
    if (!read("ICurveVertexParam::GetPoint", &entry))
        return;
    const Vec p = vertexPointOrLast(curve_->document(), curve_->path(), curve_->id(), vertexId_);
    x = p.x();
    y = p.y();
    z = p.z();
    r = entry.value("r").toDouble();
}

void CurveVertexParam::SetPoint(double x, double y, double z, double r)
{
    edit("ICurveVertexParam::SetPoint", [&](VertexEntry& entry) {
        entry.insert("point", toJson(Vec(x, y, z)));
        entry.insert("r", r);
        entry.remove("assoc");
    });
}

qxapi::IModelObjectPtr CurveVertexParam::GetVertexObject()
{
    VertexEntry entry;
    if (!read("ICurveVertexParam::GetVertexObject", &entry))
        return {};
    return qxapi::IModelObjectPtr(
        static_cast<qxapi::IModelObject*>(curve_->document().vertex(curve_->path(), curve_->id(), vertexId_).get()));
}

void CurveVertexParam::bind(const qxapi::IModelObjectPtr& object, const std::optional<double>& r)
{
    const char* method = "ICurveVertexParam::SetAssociatedObject";
    Document& doc = curve_->document();
    std::optional<QJsonObject> ref;
    if (object) {
        ref = referenceTo(doc, curve_->path(), object);
        const std::optional<Target> target = targetOf(object);
        if (!ref || (target && target->path == curve_->path() && target->id == curve_->id() && target->vertex == vertexId_)) {
            doc.world().diagnostic(std::string(method) + " with an object this vertex cannot follow");
            return;
        }
    }
    // The vertex keeps where it is until it is resolved again.
    const Vec here = vertexPointOrLast(doc, curve_->path(), curve_->id(), vertexId_);
    edit(method, [&](VertexEntry& entry) {
        entry.insert("point", toJson(here));
        if (ref)
            entry.insert("assoc", *ref);
        else
            entry.remove("assoc");
        if (r)
            entry.insert("r", *r);
    });
    if (ref) {
        const Vec there = vertexPointOrLast(doc, curve_->path(), curve_->id(), vertexId_);
        edit(method, [&](VertexEntry& entry) { entry.insert("point", toJson(there)); });
    }
}

void CurveVertexParam::SetAssociatedObject(const qxapi::IModelObjectPtr& object) { bind(object, std::nullopt); }
void CurveVertexParam::SetAssociatedObject(const qxapi::IModelObjectPtr& object, double r) { bind(object, r); }

qxapi::IModelObjectPtr CurveVertexParam::GetAssociatedObject()
{
    VertexEntry entry;
    if (!read("ICurveVertexParam::GetAssociatedObject", &entry))
        return {};
    const std::optional<Target> t = resolveReference(curve_->document(), curve_->path(), entry.value("assoc").toObject());
    return t ? handleOf(curve_->document(), *t) : qxapi::IModelObjectPtr();
}

qxapi::IModelObjectPtr CurveVertexParam::GetSecondObject()
{
    VertexEntry entry;
    if (!read("ICurveVertexParam::GetSecondObject", &entry))
        return {};
    const std::optional<Target> t = resolveReference(curve_->document(), curve_->path(), entry.value("second").toObject());
    return t ? handleOf(curve_->document(), *t) : qxapi::IModelObjectPtr();
}

void CurveVertexParam::Commit()
{
    VertexEntry entry;
    if (read("ICurveVertexParam::Commit", &entry))
        curve_->document().world().record("CurveVertexParam", "Commit", std::to_wstring(vertexId_));
}

// ---------------------------------------------------------------- mathematical curves

MathCurve::MathCurve(ModelObj& owner, int span) : owner_(&owner), span_(span) {}

namespace {

// The owner's curve (span -1) or one span of it as last built, read in place: keep holds the build
// it lies in, piece a span cut from a polyline. nullptr when there is none.
const Curve* builtCurve(ModelObj& owner, int span, std::shared_ptr<const void>& keep, Curve& piece)
{
    if (!owner.isCurve()) {
        std::shared_ptr<const ContourBuild> build = owner.contourBuild();
        keep = build;
        if (!build)
            return nullptr;
        if (span < 0)
            return &build->whole;
        if (span >= static_cast<int>(build->pieces.size()))
            return nullptr;
        piece = build->piece(static_cast<std::size_t>(span));
        return piece.empty() ? nullptr : &piece;
    }
    std::shared_ptr<const Curve> c = owner.curve();
    keep = c;
    if (!c || c->empty())
        return nullptr;
    if (span < 0)
        return c.get();
    piece = c->span(span);
    return piece.empty() ? nullptr : &piece;
}

} // namespace

MathCurve::Held::Held(ModelObj& owner, int span)
{
    if (owner.data("IMathCurve3D"))
        curve_ = builtCurve(owner, span, keep_, piece_);
}

double MathCurve::GetLength(int units)
{
    const Held c(*owner_, span_);
    if (!c)
        return 0;
    const double mm = c->length();
    return units == qxapi::qxLUnM ? mm / 1000 : mm;
}

double MathCurve::GetParamMin()
{
    const Held c(*owner_, span_);
    return c ? c->paramMin() : 0;
}

double MathCurve::GetParamMax()
{
    const Held c(*owner_, span_);
    return c ? c->paramMax() : 0;
}

bool MathCurve::GetPointAt(double t, double& x, double& y, double& z)
{
    const Held c(*owner_, span_);
    if (!c || !std::isfinite(t))
        return false;
    const Vec p = c->pointAt(t);
    x = p.x();
    y = p.y();
    z = p.z();
    return true;
}

bool MathCurve::Project(double x, double y, double z, bool, double& t)
{
    const Held c(*owner_, span_);
    if (!c)
        return false;
    t = c->project(Vec(x, y, z));
    return true;
}

bool MathCurve::IsPointOnCurve(double x, double y, double z, double& t, int)
{
    const Held c(*owner_, span_);
    if (!c)
        return false;
    const Vec p(x, y, z);
    t = c->project(p);
    return (c->pointAt(t) - p).norm() <= 1e-6;
}

double MathCurve::GetDistanceToPoint(double x, double y, double z)
{
    const Held c(*owner_, span_);
    // A curve that cannot be built has no distance; -1 says so without a non-finite value.
    return c ? c->distanceTo(Vec(x, y, z)) : -1;
}

std::vector<float> MathCurve::Approximate(double tolerance)
{
    std::vector<float> out;
    const Held c(*owner_, span_);
    if (!c)
        return out;
    for (const Vec& p : c->approximate(tolerance)) {
        out.push_back(static_cast<float>(p.x()));
        out.push_back(static_cast<float>(p.y()));
        out.push_back(static_cast<float>(p.z()));
    }
    return out;
}

int MathCurve::GetCurveType()
{
    ObjectData* d = owner_->data("IMathCurve3D::GetCurveType");
    if (!d)
        return 0;
    if (d->kind == qxapi::qx3d_Contour3D) {
        std::shared_ptr<const ContourBuild> build = owner_->contourBuild();
        if (!build || span_ < 0 || span_ >= static_cast<int>(build->pieces.size()))
            return qxapi::qxNurbs3D;
        return build->pieces[static_cast<std::size_t>(span_)].curveType;
    }
    return d->kind == qxapi::qx3d_polyline ? qxapi::qxLineSeg3D : qxapi::qxNurbs3D;
}

// ---------------------------------------------------------------- edges

EdgeObj::EdgeObj(Document& doc, std::vector<int> path, int ownerId, int index)
    : SubObject(doc, std::move(path), ownerId), index_(index)
{
}

EdgeObj::~EdgeObj()
{
    if (doc_)
        doc_->forget(*this);
}

std::string EdgeObj::describe() const
{
    return "edge " + std::to_string(index_) + " of object " + std::to_string(ownerId_) + " of part " +
           qs(pathKey(path_)).toStdString();
}

bool EdgeObj::heldBy(ObjectData& owner)
{
    if (owner.kind == qxapi::qx3d_Contour3D) {
        std::shared_ptr<const ContourBuild> build = doc_->object(path_, ownerId_)->contourBuild();
        return build && index_ < static_cast<int>(build->pieces.size());
    }
    const int count = static_cast<int>(vertexList(owner).entries.size());
    const int edges = owner.kind == qxapi::qx3d_polyline ? count - 1 : (owner.kind == qxapi::qx3d_spline && count > 1 ? 1 : 0);
    return index_ < edges;
}

qxapi::IMathCurve3DPtr EdgeObj::GetMathCurve()
{
    Ref<ModelObj> o = owner("IModelObject::GetMathCurve");
    if (!o)
        return {};
    const bool pieces = o->GetType() == qxapi::qx3d_polyline || o->GetType() == qxapi::qx3d_Contour3D;
    return qxapi::IMathCurve3DPtr(make<MathCurve>(*o, pieces ? index_ : -1).get());
}

std::vector<qxapi::IModelObjectPtr> EdgeObj::GetRelatedObjects(int kind)
{
    if (kind != qxapi::qxRelDependents || !owner("IModelObject::GetRelatedObjects"))
        return {};
    return dependantsOf(*doc_, Target{path_, ownerId_, -1, index_});
}

void EdgeObj::GetEndPoint(int selector, double& x, double& y, double& z)
{
    x = y = z = 0;
    // The end of the edge's curve as last built, read where it is kept (no copy of the curve).
    Ref<ModelObj> o = owner("IModelObject::GetMathCurve");
    if (!o)
        return;
    const bool pieces = o->GetType() == qxapi::qx3d_polyline || o->GetType() == qxapi::qx3d_Contour3D;
    std::shared_ptr<const void> keep;
    Curve piece;
    const Curve* c = builtCurve(*o, pieces ? index_ : -1, keep, piece);
    if (!c)
        return;
    const double t = selector ? c->paramMin() : c->paramMax();
    if (!std::isfinite(t))
        return;
    const Vec p = c->pointAt(t);
    x = p.x();
    y = p.y();
    z = p.z();
}

int EdgeObj::GetCurveType()
{
    Ref<ModelObj> o = owner("IEdge::GetCurveType");
    if (!o)
        return 0;
    if (o->GetType() == qxapi::qx3d_Contour3D)
        return GetMathCurve()->GetCurveType();
    return o->GetType() == qxapi::qx3d_polyline ? qxapi::qxLineSeg3D : qxapi::qxNurbs3D;
}

} // namespace qxhost
