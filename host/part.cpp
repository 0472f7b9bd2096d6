#include "host/part.h"

#include "host/application.h"
#include "host/contours.h"
#include "host/curves.h"
#include "host/points.h"

#include <QFileInfo>
#include <QJsonArray>

#include <functional>

namespace qxhost {

namespace {

std::vector<int> parentPath(const std::vector<int>& path) { return std::vector<int>(path.begin(), path.end() - 1); }

std::string pathText(const std::vector<int>& path)
{
    return qs(pathKey(path)).toStdString();
}

} // namespace

int apiTypeOfKind(int kind)
{
    switch (kind) {
    case qxapi::qx3d_spline:
        return qxapi::qxObjectSpline3D;
    case qxapi::qx3d_polyline:
        return qxapi::qxObjectPolyLine;
    case qxapi::qx3d_conjunctivePoint:
        return qxapi::qxObjectConjunctivePoint;
    case qxapi::qx3d_Contour3D:
        return qxapi::qxObjectContour3D;
    case qxapi::qx3d_vertex:
        return qxapi::qxObjectVertex;
    case qxapi::qx3d_edge:
        return qxapi::qxObjectEdge;
    case qxapi::qx3d_face:
        return qxapi::qxObjectFace;
    case qxapi::qx3d_PipeElement:
        return qxapi::qxObjectPipeElement;
    case qxapi::qx3d_controlPoint:
        return qxapi::qxObjectControlPoint;
    case qxapi::qx3d_point3D:
        return qxapi::qxObjectPoint3D;
    case qxapi::qx3d_MacroObject:
        return qxapi::qxObjectMacroObject;
    case qxapi::qx3d_leader3D:
    case qxapi::qx3d_positionLeader3D:
        return qxapi::qxObjectLeader;
    case qxapi::qx3d_planeXOY:
        return qxapi::qxObjectPlane;
    case qxapi::qx3d_axisOZ:
        return qxapi::qxObjectAxis;
    case qxapi::qx3d_pointCS:
        return qxapi::qxObjectOriginPoint;
    case qxapi::qx3d_part:
        return qxapi::qxObjectPart;
    case qxapi::qx3d_UserObjectOperation:
        return qxapi::qxObjectUserObjectOperation;
    case sweepKind:
        return qxapi::qxObjectEvolution;
    default:
        return qxapi::qxObjectUnknown;
    }
}

std::vector<std::array<double, 3>> vertexPoints(const ObjectData& object)
{
    std::vector<std::array<double, 3>> out;
    auto add = [&out](const QJsonArray& p) { out.push_back({p.at(0).toDouble(), p.at(1).toDouble(), p.at(2).toDouble()}); };
    if (!hasVertices(object) && object.extra.value("point").isArray())
        add(object.extra.value("point").toArray());
    for (const auto& v : storedVertices(object))
        add(v.toObject().value("point").toArray());
    return out;
}

void setVertexPoints(ObjectData& object, const std::vector<std::array<double, 3>>& points)
{
    object.extra.remove("vertices");
    VertexList& list = vertexList(object);
    list.entries.clear();
    list.moved();
    for (const auto& p : points) {
        list.entries.push_back(newVertex(object, geometry::Vec(p[0], p[1], p[2])));
        list.appended();
    }
}

// ---------------------------------------------------------------- children

Parts::Parts(PartOcc& part) : part_(&part) {}

int Parts::GetCount()
{
    Definition* def = part_->definition("IParts::GetCount");
    return def ? static_cast<int>(def->children.size()) : 0;
}

qxapi::IPartPtr Parts::GetItem(int index)
{
    if (index < 0 || index >= GetCount())
        return {};
    std::vector<int> path;
    path.reserve(part_->path().size() + 1);
    path = part_->path();
    path.push_back(index);
    return qxapi::IPartPtr(static_cast<qxapi::IPart*>(part_->document().part(path).get()));
}

bool Parts::namesCurrent() const { return byNameEdits_ == part_->document().world().edits() + 1; }

void Parts::renamed(int index, const std::wstring& from, const std::wstring& to)
{
    if (const auto old = byName_.find(from); old != byName_.end()) {
        old->second.erase(index);
        if (old->second.empty())
            byName_.erase(old);
    }
    byName_[to].insert(index);
    byNameEdits_ = part_->document().world().edits() + 1;
}

qxapi::IPartPtr Parts::FindByName(const std::wstring& name)
{
    Definition* def = part_->definition("IParts::FindByName");
    if (!def)
        return {};
    if (!namesCurrent()) {
        byName_.clear();
        bool kept = true;
        std::vector<int> path = part_->path();
        path.push_back(0);
        for (std::size_t i = 0; i < def->children.size(); ++i) {
            path.back() = static_cast<int>(i);
            bool held = false;
            const Definition* child = part_->document().definitionAt(path, nullptr, &held);
            kept = kept && held;
            byName_[child ? child->name : std::wstring()].insert(static_cast<int>(i));
        }
        // A child that stands for a missing file is looked up afresh next time.
        byNameEdits_ = kept ? part_->document().world().edits() + 1 : 0;
    }
    const auto found = byName_.find(name);
    return found == byName_.end() || found->second.empty() ? qxapi::IPartPtr() : GetItem(*found->second.begin());
}

qxapi::IPartPtr Parts::AddFromFile(const std::wstring& path, bool external, bool option)
{
    Definition* def = part_->definition("IParts::AddFromFile");
    if (!def)
        return {};
    World& world = part_->document().world();
    world.record("Parts", "AddFromFile", path + (external ? L" external" : L" embedded") + (option ? L" 1" : L" 0"));
    if (!world.writes().pass(Write::AddComponent))
        return {};
    std::wstring resolved;
    DefinitionPtr source = world.loadDefinition(path, {}, &resolved);
    if (!source)
        return {};
    // The host refuses a file that holds this part or any part above it: the assembly would
    // contain itself.
    std::set<const Definition*> above{def, part_->document().definition().get()};
    for (std::size_t n = 1; n < part_->path().size(); ++n)
        above.insert(part_->document().definitionAt({part_->path().begin(), part_->path().begin() + std::ptrdiff_t(n)}));
    if (above.count(source.get()) || world.holdsAny(*source, resolved, above))
        return {};
    ChildData child;
    if (external) {
        child.externalPath = resolved;
        world.noteLink(resolved);
    } else {
        // An embedded copy is independent of the file, which may then be deleted.
        QString error;
        child.embedded = definitionFromJson(definitionToJson(*source, false), false, &error);
        if (!child.embedded)
            return {};
    }
    const std::wstring name = child.embedded ? child.embedded->name : source->name;
    const bool named = namesCurrent();
    def->children.push_back(std::move(child));
    def->dirty.besideObjects();
    part_->document().markChanged();
    const int index = static_cast<int>(def->children.size()) - 1;
    if (named)
        renamed(index, {}, name);
    return GetItem(index);
}

// ---------------------------------------------------------------- part feature and container

PartFeature::PartFeature(PartOcc& part) : part_(&part) {}

bool PartFeature::IsExcluded()
{
    ChildData* c = part_->child();
    return c && c->excluded;
}

void PartFeature::SetExcluded(bool excluded)
{
    if (ChildData* c = part_->child()) {
        c->excluded = excluded;
        part_->document().markChanged();
    }
}

std::vector<qxapi::IModelObjectPtr> PartFeature::GetObjects(const std::vector<int>& types)
{
    std::vector<qxapi::IModelObjectPtr> out;
    Definition* def = part_->definition("IFeature::GetObjects");
    if (!def)
        return out;
    for (int type : types)
        for (int id : {OriginId, PlaneXOYId, AxisOZId}) {
            if (id == AxisOZId && !def->axisOZ)
                continue;
            Ref<ModelObj> o = part_->document().object(part_->path(), id);
            if (o->GetType() == type)
                out.emplace_back(static_cast<qxapi::IModelObject*>(o.get()));
        }
    return out;
}

std::wstring PartFeature::GetName() { return part_->GetName(); }

ModelContainer::ModelContainer(PartOcc& part) : part_(&part) {}

std::vector<qxapi::IModelObjectPtr> ModelContainer::GetObjects(int type)
{
    std::vector<qxapi::IModelObjectPtr> out;
    Definition* def = part_->definition("IModelContainer::GetObjects");
    if (!def)
        return out;
    std::vector<int> ids;
    for (const auto& o : def->objects)
        if (type == 0 || o.kind == type)
            ids.push_back(o.id);
    for (int id : ids)
        out.emplace_back(static_cast<qxapi::IModelObject*>(part_->document().object(part_->path(), id).get()));
    return out;
}

qxapi::IModelObjectPtr ModelContainer::CreateObject(int type)
{
    Definition* def = part_->definition("IModelContainer::CreateObject");
    if (!def || !part_->document().world().writes().pass(Write::CreateObject))
        return {};
    const int id = def->addObject(type).id;
    part_->document().markObjectChanged(part_->path(), id);
    return qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(part_->document().object(part_->path(), id).get()));
}

// ---------------------------------------------------------------- embodiments

Embodiments::Embodiments(PartOcc& part) : part_(&part) {}

int Embodiments::GetCount()
{
    Definition* def = part_->definition("IEmbodimentsManager::GetCount");
    return def ? def->embodimentCount : 0;
}

int Embodiments::GetCurrent()
{
    Definition* def = part_->definition("IEmbodimentsManager::GetCurrent");
    if (!def)
        return 0;
    ChildData* c = part_->child();
    return c ? c->embodiment : def->embodimentCurrent;
}

void Embodiments::SetCurrent(int index)
{
    Definition* def = part_->definition("IEmbodimentsManager::SetCurrent");
    if (!def)
        return;
    part_->document().world().record("EmbodimentsManager", "SetCurrent",
                                     pathKey(part_->path()) + L" " + std::to_wstring(index));
    if (index < 0 || index >= def->embodimentCount)
        return;
    // The embodiment already current: nothing changes.
    if (ChildData* c = part_->child()) {
        if (c->embodiment == index)
            return;
        c->embodiment = index;
    } else {
        if (def->embodimentCurrent == index)
            return;
        def->embodimentCurrent = index;
        def->dirty = true;
    }
    part_->document().markChanged();
}

// ---------------------------------------------------------------- part occurrences

PartOcc::PartOcc(Document& doc, std::vector<int> path) : doc_(&doc), path_(std::move(path)) {}

std::string PartOcc::describe() const { return "part " + pathText(path_); }

Definition* PartOcc::definition(const char* method)
{
    if (!doc_ || doc_->closed()) {
        if (doc_)
            doc_->world().diagnostic(std::string(method) + " on a part of a closed document");
        return nullptr;
    }
    const std::uint64_t edits = doc_->world().edits() + 1;
    if (definitionEdits_ == edits)
        return definition_;
    bool kept = false;
    Definition* def = doc_->definitionAt(path_, nullptr, &kept);
    if (!def)
        doc_->world().diagnostic(std::string(method) + " on a part that is gone");
    definition_ = def;
    definitionEdits_ = kept ? edits : 0;
    return def;
}

ChildData* PartOcc::child()
{
    if (!doc_ || doc_->closed() || path_.empty())
        return nullptr;
    const std::uint64_t edits = doc_->world().edits() + 1;
    if (parentEdits_ != edits) {
        bool kept = false;
        parent_ = doc_->definitionAt(parentPath(path_), nullptr, &kept);
        parentEdits_ = kept ? edits : 0;
    }
    const int index = path_.back();
    if (!parent_ || index < 0 || index >= static_cast<int>(parent_->children.size()))
        return nullptr;
    return &parent_->children[static_cast<std::size_t>(index)];
}

std::wstring PartOcc::GetName()
{
    Definition* def = definition("IPart::GetName");
    return def ? def->name : std::wstring();
}

void PartOcc::SetName(const std::wstring& name)
{
    if (Definition* def = definition("IPart::SetName")) {
        // The parent's index of names follows an embedded child at once.
        Parts* siblings = nullptr;
        if (ChildData* c = child(); c && c->embedded && !path_.empty())
            if (Parts* p = doc_->part(parentPath(path_))->partsHandle(); p && p->namesCurrent())
                siblings = p;
        const std::wstring before = def->name;
        def->name = name;
        def->dirty.besideObjects();
        doc_->markChanged();
        if (siblings)
            siblings->renamed(path_.back(), before, name);
    }
}

std::wstring PartOcc::GetMarking()
{
    Definition* def = definition("IPart::GetMarking");
    return def ? def->marking : std::wstring();
}

void PartOcc::SetMarking(const std::wstring& marking)
{
    if (Definition* def = definition("IPart::SetMarking")) {
        def->marking = marking;
        def->dirty.besideObjects();
        doc_->markChanged();
    }
}

bool PartOcc::IsDetail()
{
    Definition* def = definition("IPart::IsDetail");
    return def && def->detail;
}

qxapi::IPartsPtr PartOcc::GetParts()
{
    if (!definition("IPart::GetParts"))
        return {};
    if (!parts_)
        parts_ = make<Parts>(*this);
    return qxapi::IPartsPtr(parts_.get());
}

qxapi::IFeaturePtr PartOcc::GetFeature()
{
    if (!definition("IPart::GetFeature"))
        return {};
    if (!feature_)
        feature_ = make<PartFeature>(*this);
    return qxapi::IFeaturePtr(feature_.get());
}

qxapi::IModelContainerPtr PartOcc::GetModelContainer()
{
    if (!definition("IPart::GetModelContainer"))
        return {};
    if (!container_)
        container_ = make<ModelContainer>(*this);
    return qxapi::IModelContainerPtr(container_.get());
}

qxapi::IModelObjectPtr PartOcc::GetDefaultObject(int type)
{
    Definition* def = definition("IPart::GetDefaultObject");
    if (!def)
        return {};
    int id = 0;
    switch (type) {
    case qxapi::qx3d_pointCS:
        id = OriginId;
        break;
    case qxapi::qx3d_planeXOY:
        id = PlaneXOYId;
        break;
    case qxapi::qx3d_axisOZ:
        if (!def->axisOZ)
            return {};
        id = AxisOZId;
        break;
    default:
        return {};
    }
    if (id != OriginId)
        return qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(doc_->object(path_, id).get()));
    // The carrier of the part's tables, asked for at every reading of them.
    const std::uint64_t edits = doc_->world().edits() + 1;
    if (originEdits_ != edits) {
        origin_ = doc_->object(path_, id);
        originEdits_ = edits;
    }
    return qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(origin_.get()));
}

qxapi::IPartPtr PartOcc::GetParentPart()
{
    if (!definition("IPart::GetParentPart") || path_.empty())
        return {};
    return qxapi::IPartPtr(static_cast<qxapi::IPart*>(doc_->part(parentPath(path_)).get()));
}

std::wstring PartOcc::GetSourceFileName()
{
    if (!doc_ || doc_->closed())
        return {};
    std::wstring file;
    if (!doc_->definitionAt(path_, &file))
        return {};
    if (path_.empty())
        return doc_->path();
    return file;
}

qxapi::IEmbodimentsManagerPtr PartOcc::GetEmbodimentsManager()
{
    if (!definition("IPart::GetEmbodimentsManager"))
        return {};
    return qxapi::IEmbodimentsManagerPtr(make<Embodiments>(*this).get());
}

qxapi::IModelObjectPtr PartOcc::FindObjectByName(const std::wstring& name, int type, bool wholeName, bool inSubParts)
{
    Definition* def = definition("IPart::FindObjectByName");
    if (!def)
        return {};
    doc_->world().record("Part", "FindObjectByName",
                         std::to_wstring(type) + (wholeName ? L" 1" : L" 0") + (inSubParts ? L" 1 " : L" 0 ") + name);
    // Depth first: a part's own objects in creation order, then each child in turn.
    std::function<qxapi::IModelObjectPtr(const std::vector<int>&)> search = [&](const std::vector<int>& path) {
        Definition* d = doc_->definitionAt(path);
        if (!d)
            return qxapi::IModelObjectPtr();
        const auto found = [&](int id) { return qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(doc_->object(path, id).get())); };
        // A whole name is looked up: a connector's pins are asked for one by one.
        if (const std::vector<std::pair<int, int>>* named = wholeName ? d->named(name) : nullptr) {
            for (const auto& [kind, id] : *named)
                if (type == qxapi::qx3d_unknown || kind == type)
                    return found(id);
        } else {
            for (const auto& o : d->objects) {
                if (type != qxapi::qx3d_unknown && o.kind != type)
                    continue;
                if (wholeName ? o.name == name : o.name.find(name) != std::wstring::npos)
                    return found(o.id);
            }
        }
        if (!inSubParts)
            return qxapi::IModelObjectPtr();
        const int children = static_cast<int>(d->children.size());
        for (int i = 0; i < children; ++i) {
            std::vector<int> child = path;
            child.push_back(i);
            if (qxapi::IModelObjectPtr hit = search(child))
                return hit;
        }
        return qxapi::IModelObjectPtr();
    };
    return search(path_);
}

bool PartOcc::Update()
{
    if (!definition("IPart::Update"))
        return false;
    doc_->world().record("Part", "Update", pathKey(path_));
    return doc_->world().writes().pass(Write::UpdatePart, identity());
}

bool PartOcc::IsHidden()
{
    ChildData* c = child();
    return c && c->hidden;
}

void PartOcc::SetHidden(bool hidden)
{
    if (ChildData* c = child()) {
        c->hidden = hidden;
        doc_->markChanged();
    }
}

qxapi::IQuorixAPIObjectPtr PartOcc::GetParent()
{
    return qxapi::IQuorixAPIObjectPtr(GetParentPart());
}

qxapi::IAPIObject* PartOcc::queryBase(const char* iid)
{
    if (qxapi::SameIID(iid, qxapi::IPropertyKeeper::IID))
        return static_cast<qxapi::IPropertyKeeper*>(this);
    return nullptr;
}

// ---------------------------------------------------------------- model objects

ModelObj::ModelObj(Document& doc, std::vector<int> path, int id) : doc_(&doc), path_(std::move(path)), id_(id) {}

ModelObj::~ModelObj()
{
    if (doc_)
        doc_->forget(*this);
}

void ModelObj::keepBuilt()
{
    if (keptBuilt_ || !doc_)
        return;
    keptBuilt_ = true;
    doc_->keepBuilt(*this);
}

std::string ModelObj::describe() const { return "object " + std::to_string(id_) + " of part " + pathText(path_); }

Definition* ModelObj::owner(const char* method)
{
    if (!doc_ || doc_->closed()) {
        if (doc_)
            doc_->world().diagnostic(std::string(method) + " on an object of a closed document");
        return nullptr;
    }
    Definition* def = doc_->definitionAt(path_);
    if (!def)
        doc_->world().diagnostic(std::string(method) + " on an object of a part that is gone");
    return def;
}

ObjectData* ModelObj::data(const char* method)
{
    Definition* def = owner(method);
    if (!def || isDefault())
        return nullptr;
    ObjectData* d = in(*def);
    if (!d)
        doc_->world().diagnostic(std::string(method) + " on a deleted object");
    return d;
}

void ModelObj::changed()
{
    if (Definition* def = doc_->definitionAt(path_))
        def->dirty = true;
    doc_->markObjectChanged(path_, id_);
}

int ModelObj::GetType()
{
    if (isDefault() && !owner("IModelObject::GetType"))
        return 0;
    switch (id_) {
    case OriginId:
        return qxapi::qx3d_pointCS;
    case PlaneXOYId:
        return qxapi::qx3d_planeXOY;
    case AxisOZId:
        return qxapi::qx3d_axisOZ;
    default:
        break;
    }
    ObjectData* d = data("IModelObject::GetType");
    return d ? d->kind : 0;
}

std::wstring ModelObj::GetName()
{
    if (isDefault() && !owner("IModelObject::GetName"))
        return {};
    switch (id_) {
    case OriginId:
        return L"Начало координат";
    case PlaneXOYId:
        return L"Плоскость XY";
    case AxisOZId:
        return L"Ось Z";
    default:
        break;
    }
    ObjectData* d = data("IModelObject::GetName");
    return d ? d->name : std::wstring();
}

void ModelObj::SetName(const std::wstring& name)
{
    if (ObjectData* d = data("IModelObject::SetName")) {
        d->name = name;
        changed();
    }
}

qxapi::IPartPtr ModelObj::GetPart()
{
    if (!owner("IModelObject::GetPart"))
        return {};
    return qxapi::IPartPtr(static_cast<qxapi::IPart*>(doc_->part(path_).get()));
}

qxapi::IFeaturePtr ModelObj::GetFeature()
{
    if (!owner("IModelObject::GetFeature"))
        return {};
    return self<qxapi::IFeature>();
}

bool ModelObj::IsHidden()
{
    ObjectData* d = data("IModelObject::IsHidden");
    return d && d->hidden;
}

void ModelObj::SetHidden(bool hidden)
{
    if (ObjectData* d = data("IModelObject::SetHidden")) {
        d->hidden = hidden;
        changed();
    }
}

bool ModelObj::Update()
{
    WriteGate& gate = doc_->world().writes();
    if (isDefault())
        return owner("IModelObject::Update") != nullptr && gate.pass(Write::UpdateObject, identity());
    ObjectData* d = data("IModelObject::Update");
    if (!d)
        return false;
    const int kind = GetType();
    if (!gate.pass(kind == qxapi::qx3d_Contour3D ? Write::UpdateContour : Write::UpdateObject, identity()))
        return false;
    if (isConstructionPoint(*d))
        return updatePoint(*this);
    if (isCurve())
        return rebuildCurve();
    if (kind == qxapi::qx3d_Contour3D)
        return rebuildContour();
    if (kind == qxapi::qx3d_PipeElement)
        return rebuildPipe();
    return true;
}

qxapi::IColorParamPtr ModelObj::GetColorParam()
{
    if (!data("IModelObject::GetColorParam"))
        return {};
    return self<qxapi::IColorParam>();
}

int ModelObj::GetAPIObjectType() { return apiTypeOfKind(GetType()); }

qxapi::IQuorixAPIObjectPtr ModelObj::GetParent() { return qxapi::IQuorixAPIObjectPtr(GetPart()); }

bool ModelObj::IsExcluded()
{
    ObjectData* d = data("IFeature::IsExcluded");
    return d && d->excluded;
}

void ModelObj::SetExcluded(bool excluded)
{
    if (ObjectData* d = data("IFeature::SetExcluded")) {
        d->excluded = excluded;
        changed();
    }
}

std::vector<qxapi::IModelObjectPtr> ModelObj::GetObjects(const std::vector<int>& types)
{
    std::vector<qxapi::IModelObjectPtr> out;
    ObjectData* d = data("IFeature::GetObjects");
    if (d && d->kind == qxapi::qx3d_conjunctivePoint)
        return conjunctiveFeatureObjects(*this, *d, types);
    return d ? featureObjects(*d, types) : out;
}

std::uint32_t ModelObj::GetColor()
{
    ObjectData* d = data("IColorParam::GetColor");
    return d ? d->color : 0;
}

void ModelObj::SetColor(std::uint32_t color)
{
    if (ObjectData* d = data("IColorParam::SetColor")) {
        d->color = color;
        changed();
    }
}

qxapi::IAPIObject* ModelObj::queryBase(const char* iid)
{
    // Contours, splines, polylines and points answer as such; a dead object answers nothing, quietly.
    if (isDefault() || !doc_ || doc_->closed())
        return nullptr;
    Definition* def = doc_->definitionAt(path_);
    ObjectData* d = def ? def->object(id_) : nullptr;
    if (!d)
        return nullptr;
    if (qxapi::SameIID(iid, qxapi::IContour3D::IID) && d->kind == qxapi::qx3d_Contour3D)
        return static_cast<qxapi::IContour3D*>(this);
    if (qxapi::SameIID(iid, qxapi::ISpline3D::IID) && d->kind == qxapi::qx3d_spline)
        return static_cast<qxapi::ISpline3D*>(this);
    if (qxapi::SameIID(iid, qxapi::IPolyLine::IID) && d->kind == qxapi::qx3d_polyline)
        return static_cast<qxapi::IPolyLine*>(this);
    if (qxapi::SameIID(iid, qxapi::IPoint3D::IID) && d->extra.value("point").isArray())
        return static_cast<qxapi::IPoint3D*>(this);
    if (d->kind == qxapi::qx3d_leader3D || d->kind == qxapi::qx3d_positionLeader3D) {
        if (qxapi::SameIID(iid, qxapi::IBaseLeader3D::IID))
            return static_cast<qxapi::IBaseLeader3D*>(this);
        if (qxapi::SameIID(iid, qxapi::IBranchs3D::IID))
            return static_cast<qxapi::IBranchs3D*>(this);
        if (qxapi::SameIID(iid, qxapi::ILeader::IID))
            return static_cast<qxapi::ILeader*>(this);
    }
    if (qxapi::SameIID(iid, qxapi::IPipeElement::IID) && d->kind == qxapi::qx3d_PipeElement)
        return static_cast<qxapi::IPipeElement*>(this);
    if (qxapi::SameIID(iid, qxapi::IControlPoint::IID) && d->kind == qxapi::qx3d_controlPoint)
        return static_cast<qxapi::IControlPoint*>(this);
    if (qxapi::SameIID(iid, qxapi::IConjunctivePoint::IID) && d->kind == qxapi::qx3d_conjunctivePoint)
        return static_cast<qxapi::IConjunctivePoint*>(this);
    if (qxapi::SameIID(iid, qxapi::IMacroObject3D::IID) && d->kind == qxapi::qx3d_MacroObject)
        return static_cast<qxapi::IMacroObject3D*>(this);
    return nullptr;
}

ObjectData* ModelObj::contour(const char* method)
{
    ObjectData* d = data(method);
    if (d && d->kind != qxapi::qx3d_Contour3D) {
        doc_->world().diagnostic(std::string(method) + " on an object that is not a contour");
        return nullptr;
    }
    return d;
}

void ModelObj::SetBuildingType(int type)
{
    if (ObjectData* d = contour("IContour3D::SetBuildingType")) {
        d->extra.insert("buildingType", type);
        changed();
    }
}

void ModelObj::SetContourType(int type)
{
    if (ObjectData* d = contour("IContour3D::SetContourType")) {
        d->extra.insert("contourType", type);
        changed();
    }
}

void ModelObj::AddSegment(const qxapi::IModelObjectPtr& curve)
{
    ObjectData* d = contour("IContour3D::AddSegment");
    if (!d)
        return;
    // Segments are kept as references to model objects of this document: occurrence path and id.
    auto* segment = dynamic_cast<ModelObj*>(curve.get());
    if (!segment || &segment->document() != doc_.get() || segment->isDefault()) {
        doc_->world().diagnostic("IContour3D::AddSegment with an object this host cannot keep as a segment");
        return;
    }
    QJsonArray segments = d->extra.value("segments").toArray();
    segments.append(objectReference(*segment, path_));
    d->extra.insert("segments", segments);
    changed();
}

std::vector<qxapi::IModelObjectPtr> ModelObj::GetSegments()
{
    std::vector<qxapi::IModelObjectPtr> out;
    ObjectData* d = contour("IContour3D::GetSegments");
    if (!d)
        return out;
    for (const auto& v : d->extra.value("segments").toArray())
        out.emplace_back(static_cast<qxapi::IModelObject*>(
            doc_->object(referencePath(v.toObject(), path_), v.toObject().value("id").toInt()).get()));
    return out;
}

void ModelObj::SetCutMode(int mode)
{
    if (ObjectData* d = contour("IContour3D::SetCutMode")) {
        d->extra.insert("cutMode", mode);
        changed();
    }
}

double ModelObj::GetBendRadius()
{
    ObjectData* d = contour("IContour3D::GetBendRadius");
    return d ? d->extra.value("bendRadius").toDouble() : 0.0;
}

void ModelObj::SetBendRadius(double radius)
{
    if (ObjectData* d = contour("IContour3D::SetBendRadius")) {
        d->extra.insert("bendRadius", radius);
        changed();
    }
}

// ---------------------------------------------------------------- vertex objects

VertexObj::VertexObj(Document& doc, std::vector<int> path, int ownerId, int vertexId)
    : SubObject(doc, std::move(path), ownerId), vertexId_(vertexId)
{
}

VertexObj::~VertexObj()
{
    if (doc_)
        doc_->forget(*this);
}

std::string VertexObj::describe() const
{
    return "vertex " + std::to_string(vertexId_) + " of object " + std::to_string(ownerId_) + " of part " + pathText(path_);
}

bool VertexObj::heldBy(ObjectData& owner)
{
    return vertexId_ == 0 ? owner.extra.value("point").isArray() : vertexList(owner).indexOf(vertexId_) >= 0;
}

void VertexObj::GetPoint(double& x, double& y, double& z)
{
    x = y = z = 0;
    if (!owner("IVertex::GetPoint"))
        return;
    const geometry::Vec p = vertexPointOrLast(*doc_, path_, ownerId_, vertexId_);
    x = p.x();
    y = p.y();
    z = p.z();
}

} // namespace qxhost
