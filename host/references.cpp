#include "host/references.h"

#include <algorithm>

namespace qxhost {

namespace {

bool isDefaultId(int id) { return id == OriginId || id == PlaneXOYId || id == AxisOZId; }

// The document and target a handle names, whether or not it is still alive.
std::optional<Target> handleTarget(const qxapi::IModelObjectPtr& object, Document** owner)
{
    if (auto* p = dynamic_cast<PartOcc*>(object.get())) {
        *owner = p->documentOrNull();
        return Target{p->path(), 0, -1, -1};
    }
    if (auto* v = dynamic_cast<VertexObj*>(object.get()))
        *owner = v->documentOrNull();
    else if (auto* e = dynamic_cast<EdgeObj*>(object.get()))
        *owner = e->documentOrNull();
    else if (auto* m = dynamic_cast<ModelObj*>(object.get())) {
        *owner = m->documentOrNull();
        if (m->isDefault())
            return Target{m->path(), m->id(), -1, -1};
    } else
        return std::nullopt;
    return targetOf(object);
}

// The target when what it names still exists.
std::optional<Target> existing(Document& doc, Target t)
{
    Definition* def = doc.definitionAt(t.path);
    if (!def)
        return std::nullopt;
    if (t.id == 0 || isDefaultId(t.id))
        return t;
    ObjectData* data = def->object(t.id);
    if (!data || !hasVertex(*data, t.vertex))
        return std::nullopt;
    if (t.edge >= 0) {
        const int count = static_cast<int>(vertexList(*data).entries.size());
        const int edges = data->kind == qxapi::qx3d_polyline ? count - 1 : (data->kind == qxapi::qx3d_spline && count > 1 ? 1 : 0);
        if (t.edge >= edges)
            return std::nullopt;
    }
    return t;
}

} // namespace

std::optional<ObjectRef> relativeRef(Document& doc, const std::vector<int>& from, const qxapi::IModelObjectPtr& object)
{
    Document* owner = nullptr;
    const std::optional<Target> target = handleTarget(object, &owner);
    if (!target || owner != &doc || doc.closed())
        return std::nullopt;
    const bool inside = target->path.size() >= from.size() && std::equal(from.begin(), from.end(), target->path.begin());
    if (!inside) {
        const std::optional<QJsonObject> outside = referenceTo(doc, from, object);
        return outside ? std::optional<ObjectRef>(ObjectRef::fromJson(*outside)) : std::nullopt;
    }
    ObjectRef ref(std::vector<int>(target->path.begin() + static_cast<long>(from.size()), target->path.end()), target->id,
                  target->vertex, target->edge);
    // Only what still exists is kept.
    if (!resolveRelative(doc, from, ref))
        return std::nullopt;
    return ref;
}

std::optional<QJsonObject> relativeReference(Document& doc, const std::vector<int>& from, const qxapi::IModelObjectPtr& object)
{
    const std::optional<ObjectRef> ref = relativeRef(doc, from, object);
    return ref ? std::optional<QJsonObject>(ref->toJson()) : std::nullopt;
}

std::optional<Target> resolveRelative(Document& doc, const std::vector<int>& from, const QJsonObject& reference)
{
    if (reference.isEmpty())
        return std::nullopt;
    if (reference.contains("in"))
        return resolveReference(doc, from, reference);
    Target t;
    t.path = from;
    for (int i : pathFromKey(reference.value("occ").toString()))
        t.path.push_back(i);
    t.id = reference.value("id").toInt();
    t.vertex = reference.value("vertex").toInt(-1);
    t.edge = reference.value("edge").toInt(-1);
    return existing(doc, std::move(t));
}

std::optional<Target> resolveRelative(Document& doc, const std::vector<int>& from, const ObjectRef& reference)
{
    if (const QJsonObject* whole = reference.whole())
        return resolveRelative(doc, from, *whole);
    if (reference.isEmpty())
        return std::nullopt;
    if (reference.hasIn())
        return resolveReference(doc, from, reference);
    Target t;
    t.path = from;
    const std::vector<int> occ = reference.occ();
    t.path.insert(t.path.end(), occ.begin(), occ.end());
    t.id = reference.id();
    t.vertex = reference.vertex();
    t.edge = reference.edge();
    return existing(doc, std::move(t));
}

qxapi::IModelObjectPtr handleOfTarget(Document& doc, const Target& target)
{
    if (target.id == 0)
        return qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(doc.part(target.path).get()));
    return handleOf(doc, target);
}

} // namespace qxhost
