#include "host/points.h"

#include "host/application.h"
#include "host/references.h"

namespace qxhost {

using geometry::Vec;

namespace {

QJsonArray toJson(const Vec& p) { return QJsonArray{p.x(), p.y(), p.z()}; }

std::wstring describeObject(const qxapi::IModelObjectPtr& object)
{
    auto* counted = dynamic_cast<RefCounted*>(object.get());
    return counted ? ws(QString::fromStdString(counted->describe())) : std::wstring(L"none");
}

bool isEdge(const qxapi::IModelObjectPtr& object) { return dynamic_cast<EdgeObj*>(object.get()) != nullptr; }

} // namespace

bool isConstructionPoint(const ObjectData& object)
{
    return object.kind == qxapi::qx3d_controlPoint || object.kind == qxapi::qx3d_conjunctivePoint;
}

bool followsBase(const ObjectData& object) { return isConstructionPoint(object) && object.extra.contains("base"); }

std::optional<Vec> basePoint(Document& doc, const std::vector<int>& path, ObjectData& point, int depth)
{
    const std::optional<Target> target = resolveRelative(doc, path, point.extra.value("base").toObject());
    if (!target)
        return std::nullopt;
    std::optional<Vec> there;
    if (target->id <= 0)
        there = Vec::Zero(); // a part, or its origin, plane or axis: the part's origin
    else
        there = vertexPoint(doc, target->path, target->id, target->vertex, depth + 1);
    if (there && target->path != path)
        there = Vec(occurrenceTransform(doc, path).inverse() * (occurrenceTransform(doc, target->path) * *there));
    if (there)
        point.extra.insert("point", toJson(*there));
    return there;
}

bool updatePoint(ModelObj& point)
{
    ObjectData* d = point.data("IModelObject::Update");
    if (!d)
        return false;
    if (!followsBase(*d))
        return true;
    return vertexPoint(point.document(), point.path(), point.id(), 0).has_value();
}

std::vector<qxapi::IModelObjectPtr> conjunctiveFeatureObjects(ModelObj& point, ObjectData& data, const std::vector<int>& types)
{
    std::vector<qxapi::IModelObjectPtr> out;
    Document& doc = point.document();
    auto edgeOf = [&](const char* key) -> qxapi::IModelObjectPtr {
        const std::optional<Target> t = resolveRelative(doc, point.path(), data.extra.value(key).toObject());
        return t ? handleOfTarget(doc, *t) : qxapi::IModelObjectPtr();
    };
    for (int type : types) {
        if (type == qxapi::qx3d_vertex && data.extra.value("point").isArray()) {
            out.emplace_back(static_cast<qxapi::IModelObject*>(doc.vertex(point.path(), point.id(), 0).get()));
        } else if (type == qxapi::qx3d_edge) {
            std::vector<qxapi::IModelObjectPtr> edges;
            for (const char* key : {"firstEdge", "secondEdge"})
                if (qxapi::IModelObjectPtr e = edgeOf(key))
                    edges.push_back(e);
            if (edges.empty()) {
                // The edges of the base's own object; a base that is another conjunctive point lends
                // only the edges it was given.
                const std::optional<Target> base = resolveRelative(doc, point.path(), data.extra.value("base").toObject());
                ObjectData* owner = base && base->id > 0 ? doc.definitionAt(base->path)->object(base->id) : nullptr;
                if (owner && owner->kind != qxapi::qx3d_conjunctivePoint)
                    edges = doc.object(base->path, base->id)->GetObjects({qxapi::qx3d_edge});
                else if (owner)
                    for (const char* key : {"firstEdge", "secondEdge"})
                        if (auto t = resolveRelative(doc, base->path, owner->extra.value(key).toObject()))
                            edges.push_back(handleOfTarget(doc, *t));
            }
            out.insert(out.end(), edges.begin(), edges.end());
        }
    }
    return out;
}

// ---------------------------------------------------------------- the points' own calls

namespace {

// The point's data when it is of that kind; a diagnostic otherwise.
ObjectData* pointData(ModelObj& point, const char* method, int kind)
{
    ObjectData* d = point.data(method);
    if (d && d->kind != kind) {
        point.document().world().diagnostic(std::string(method) + " on an object that is no such point");
        return nullptr;
    }
    return d;
}

void markChanged(ModelObj& point)
{
    if (Definition* def = point.document().definitionAt(point.path()))
        def->dirty = true;
    point.document().markChanged();
}

// Sets a reference of the point to object (an empty object clears it); false, with a diagnostic,
// when the object cannot be referred to.
bool setReference(ModelObj& point, ObjectData& d, const char* method, const char* key, const qxapi::IModelObjectPtr& object)
{
    if (!object) {
        d.extra.remove(key);
        markChanged(point);
        return true;
    }
    const std::optional<QJsonObject> ref = relativeReference(point.document(), point.path(), object);
    if (!ref) {
        point.document().world().diagnostic(std::string(method) + " with an object that is deleted or not of this document");
        return false;
    }
    d.extra.insert(key, *ref);
    markChanged(point);
    return true;
}

// Attaches the point to a base object and takes the base's point as its own.
void attach(ModelObj& point, const char* method, int kind, const qxapi::IModelObjectPtr& object)
{
    ObjectData* d = pointData(point, method, kind);
    if (!d)
        return;
    point.document().world().record(kind == qxapi::qx3d_controlPoint ? "ControlPoint" : "ConjunctivePoint",
                                    kind == qxapi::qx3d_controlPoint ? "AttachTo" : "SetBaseObject", describeObject(object));
    if (!setReference(point, *d, method, "base", object))
        return;
    if (followsBase(*d))
        basePoint(point.document(), point.path(), *d, 0);
}

void setFlag(ModelObj& point, const char* method, const char* key, bool value)
{
    ObjectData* d = pointData(point, method, qxapi::qx3d_conjunctivePoint);
    if (!d)
        return;
    const std::string name(method);
    point.document().world().record("ConjunctivePoint", name.substr(name.find("::") + 2), value ? L"1" : L"0");
    d->extra.insert(key, value);
    markChanged(point);
}

bool getFlag(ModelObj& point, const char* method, const char* key)
{
    ObjectData* d = pointData(point, method, qxapi::qx3d_conjunctivePoint);
    return d && d->extra.value(key).toBool();
}

} // namespace

void ModelObj::AttachTo(const qxapi::IModelObjectPtr& object)
{
    attach(*this, "IControlPoint::AttachTo", qxapi::qx3d_controlPoint, object);
}

void ModelObj::setControlPoint(double x, double y, double z)
{
    ObjectData* d = pointData(*this, "IControlPoint::SetPoint", qxapi::qx3d_controlPoint);
    if (!d)
        return;
    doc_->world().record("ControlPoint", "SetPoint",
                         std::to_wstring(x) + L" " + std::to_wstring(y) + L" " + std::to_wstring(z));
    d->extra.insert("point", QJsonArray{x, y, z});
    changed();
}

void ModelObj::Commit()
{
    if (!pointData(*this, "IControlPoint::Commit", qxapi::qx3d_controlPoint))
        return;
    doc_->world().record("ControlPoint", "Commit", ws(QString::fromStdString(describe())));
    Update();
}

void ModelObj::SetBaseObject(const qxapi::IModelObjectPtr& object)
{
    attach(*this, "IConjunctivePoint::SetBaseObject", qxapi::qx3d_conjunctivePoint, object);
}

bool ModelObj::SetFirstEdge(const qxapi::IModelObjectPtr& edge)
{
    ObjectData* d = pointData(*this, "IConjunctivePoint::SetFirstEdge", qxapi::qx3d_conjunctivePoint);
    if (!d)
        return false;
    doc_->world().record("ConjunctivePoint", "SetFirstEdge", describeObject(edge));
    // Only an edge gives a direction.
    if (edge && !isEdge(edge))
        return false;
    return edge && setReference(*this, *d, "IConjunctivePoint::SetFirstEdge", "firstEdge", edge);
}

void ModelObj::SetSecondEdge(const qxapi::IModelObjectPtr& edge)
{
    ObjectData* d = pointData(*this, "IConjunctivePoint::SetSecondEdge", qxapi::qx3d_conjunctivePoint);
    if (!d)
        return;
    doc_->world().record("ConjunctivePoint", "SetSecondEdge", describeObject(edge));
    if (edge && !isEdge(edge))
        return;
    setReference(*this, *d, "IConjunctivePoint::SetSecondEdge", "secondEdge", edge);
}

bool ModelObj::GetSecondEdgeCondition()
{
    ObjectData* d = pointData(*this, "IConjunctivePoint::GetSecondEdgeCondition", qxapi::qx3d_conjunctivePoint);
    if (!d)
        return false;
    // A fixture may fix the answer; otherwise a second edge may follow a first one.
    if (d->extra.contains("secondEdgeCondition"))
        return d->extra.value("secondEdgeCondition").toBool();
    return d->extra.contains("firstEdge");
}

bool ModelObj::GetFirstEdgeFlag() { return getFlag(*this, "IConjunctivePoint::GetFirstEdgeFlag", "firstEdgeFlag"); }
void ModelObj::SetFirstEdgeFlag(bool flag) { setFlag(*this, "IConjunctivePoint::SetFirstEdgeFlag", "firstEdgeFlag", flag); }
void ModelObj::SetSecondEdgeSwitch(bool on) { setFlag(*this, "IConjunctivePoint::SetSecondEdgeSwitch", "secondEdgeSwitch", on); }
bool ModelObj::GetGuideFlag() { return getFlag(*this, "IConjunctivePoint::GetGuideFlag", "guideFlag"); }
void ModelObj::SetGuideFlag(bool flag) { setFlag(*this, "IConjunctivePoint::SetGuideFlag", "guideFlag", flag); }

} // namespace qxhost
