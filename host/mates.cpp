#include "host/mates.h"

#include "host/curves.h"
#include "host/part.h"
#include "host/references.h"

#include <algorithm>
#include <string>

namespace qxhost {

MateData& appendMate(Definition& def, int type)
{
    MateData m;
    m.id = def.nextMateId++;
    m.type = type;
    def.mates.push_back(std::move(m));
    def.dirty.besideObjects();
    return def.mates.back();
}

bool isMate(const qxapi::IQuorixAPIObjectPtr& object) { return dynamic_cast<MateObj*>(object.get()) != nullptr; }

bool deleteMate(Document& doc, const qxapi::IQuorixAPIObjectPtr& mate)
{
    auto* m = dynamic_cast<MateObj*>(mate.get());
    if (!m || doc.closed())
        return false;
    if (m->documentOrNull() != &doc) {
        if (m->documentOrNull())
            doc.world().diagnostic("DeleteObjects with a mate of another document");
        return false;
    }
    auto& mates = doc.definition()->mates;
    auto it = std::find_if(mates.begin(), mates.end(), [m](const MateData& d) { return d.id == m->id(); });
    if (it == mates.end())
        return false;
    doc.world().record("Document", "Deleted", ws(QString::fromStdString(m->describe())));
    mates.erase(it);
    doc.definition()->dirty.besideObjects();
    doc.markChanged();
    return true;
}

void deleteMatesReferencing(Document& doc, const std::set<std::pair<Definition*, int>>& objects)
{
    auto refers = [&](const ObjectRef& ref) { return !ref.isEmpty() && objects.count({doc.definitionAt(ref.occ()), ref.id()}) > 0; };
    auto& mates = doc.definition()->mates;
    for (auto it = mates.begin(); it != mates.end();) {
        if (refers(it->first) || refers(it->second)) {
            doc.world().record("Document", "Deleted", L"mate " + std::to_wstring(it->id) + L", with an object it joins");
            it = mates.erase(it);
            doc.definition()->dirty.besideObjects();
            doc.markChanged();
        } else {
            ++it;
        }
    }
}

// ---------------------------------------------------------------- one mate

MateObj::MateObj(Document& doc, int id) : doc_(&doc), id_(id) {}

MateObj::~MateObj()
{
    if (doc_)
        doc_->forget(*this);
}

std::string MateObj::describe() const { return "mate " + std::to_string(id_); }

MateData* MateObj::data(const char* method)
{
    if (!doc_ || doc_->closed()) {
        if (doc_)
            doc_->world().diagnostic(std::string(method) + " on a mate of a closed document");
        return nullptr;
    }
    // Mates are only appended or taken out, so the record is where it was last seen or a little
    // before: a call costs what was deleted since, not the whole list.
    std::vector<MateData>& mates = doc_->definition()->mates;
    for (std::size_t i = std::min(at_ + 1, mates.size()); i-- > 0;)
        if (mates[i].id == id_) {
            at_ = i;
            return &mates[i];
        }
    for (std::size_t i = at_ + 1; i < mates.size(); ++i)
        if (mates[i].id == id_) {
            at_ = i;
            return &mates[i];
        }
    doc_->world().diagnostic(std::string(method) + " on a deleted mate");
    return nullptr;
}

void MateObj::changed()
{
    doc_->definition()->dirty.besideObjects();
    doc_->markChanged();
}

int MateObj::GetType()
{
    MateData* d = data("IMateConstraint3D::GetType");
    return d ? d->type : 0;
}

qxapi::IModelObjectPtr MateObj::object(const char* method, bool first)
{
    MateData* d = data(method);
    if (!d)
        return {};
    // An object deleted since reads as none.
    const std::optional<Target> target = resolveRelative(*doc_, {}, first ? d->first : d->second);
    return target ? handleOfTarget(*doc_, *target) : qxapi::IModelObjectPtr();
}

void MateObj::setObject(const char* method, bool first, const qxapi::IModelObjectPtr& object)
{
    MateData* d = data(method);
    if (!d)
        return;
    ObjectRef ref;
    if (object) {
        const std::optional<ObjectRef> made = relativeRef(*doc_, {}, object);
        if (!made) {
            doc_->world().diagnostic(std::string(method) + " with an object that is deleted or not of this document");
            return;
        }
        ref = *made;
    }
    (first ? d->first : d->second) = std::move(ref);
    changed();
}

qxapi::IModelObjectPtr MateObj::GetFirstObject() { return object("IMateConstraint3D::GetFirstObject", true); }
qxapi::IModelObjectPtr MateObj::GetSecondObject() { return object("IMateConstraint3D::GetSecondObject", false); }

void MateObj::SetFirstObject(const qxapi::IModelObjectPtr& object)
{
    setObject("IMateConstraint3D::SetFirstObject", true, object);
}

void MateObj::SetSecondObject(const qxapi::IModelObjectPtr& object)
{
    setObject("IMateConstraint3D::SetSecondObject", false, object);
}

void MateObj::SetValue(double value)
{
    if (MateData* d = data("IMateConstraint3D::SetValue")) {
        d->value = value;
        changed();
    }
}

void MateObj::SetAlignment(int alignment)
{
    if (MateData* d = data("IMateConstraint3D::SetAlignment")) {
        d->alignment = alignment;
        changed();
    }
}

bool MateObj::Update()
{
    MateData* d = data("IMateConstraint3D::Update");
    if (!d)
        return false;
    doc_->world().record("Mate", "Update", std::to_wstring(id_));
    if (!doc_->world().writes().pass(Write::UpdateMate))
        return false;
    // Nothing is solved; the mate holds when both of its objects exist.
    return resolveRelative(*doc_, {}, d->first) && resolveRelative(*doc_, {}, d->second);
}

bool MateObj::IsExcluded()
{
    MateData* d = data("IFeature::IsExcluded");
    return d && d->excluded;
}

void MateObj::SetExcluded(bool excluded)
{
    if (MateData* d = data("IFeature::SetExcluded")) {
        d->excluded = excluded;
        changed();
    }
}

qxapi::IQuorixAPIObjectPtr MateObj::GetParent()
{
    if (!data("IQuorixAPIObject::GetParent"))
        return {};
    return qxapi::IQuorixAPIObjectPtr(doc_->GetTopPart());
}

// ---------------------------------------------------------------- the collection

int MateConstraints::GetCount()
{
    if (!doc_->alive("IMateConstraints3D::GetCount"))
        return 0;
    return static_cast<int>(doc_->definition()->mates.size());
}

qxapi::IMateConstraint3DPtr MateConstraints::GetItem(int index)
{
    if (index < 0 || index >= GetCount())
        return {};
    const Ref<MateObj> mate = doc_->mate(doc_->definition()->mates[static_cast<std::size_t>(index)].id);
    mate->seenAt(static_cast<std::size_t>(index));
    return qxapi::IMateConstraint3DPtr(mate.get());
}

qxapi::IMateConstraint3DPtr MateConstraints::AddMate(int type)
{
    if (!doc_->alive("IMateConstraints3D::AddMate"))
        return {};
    doc_->world().record("Mates", "AddMate", std::to_wstring(type));
    if (!doc_->world().writes().pass(Write::AddMate))
        return {};
    const int id = appendMate(*doc_->definition(), type).id;
    doc_->markChanged();
    const Ref<MateObj> mate = doc_->mate(id);
    mate->seenAt(doc_->definition()->mates.size() - 1);
    return qxapi::IMateConstraint3DPtr(mate.get());
}

// ---------------------------------------------------------------- the document's side

qxapi::IMateConstraints3DPtr Document::GetMateConstraints()
{
    if (!alive("GetMateConstraints"))
        return {};
    return qxapi::IMateConstraints3DPtr(make<MateConstraints>(*this).get());
}

qxapi::IComponentPositionerPtr Document::GetComponentPositioner()
{
    if (!alive("GetComponentPositioner"))
        return {};
    return qxapi::IComponentPositionerPtr(make<ComponentPositioner>(*this).get());
}

// ---------------------------------------------------------------- the positioner

void ComponentPositioner::SetAxis(double x1, double y1, double z1, double x2, double y2, double z2)
{
    if (!doc_->alive("IComponentPositioner::SetAxis"))
        return;
    axis_ = {x1, y1, z1, x2, y2, z2};
    std::wstring args;
    for (double v : axis_)
        args += (args.empty() ? L"" : L" ") + QString::number(v, 'g', 12).toStdWString();
    doc_->world().record("Positioner", "SetAxis", args);
}

void ComponentPositioner::SetPart(const qxapi::IPartPtr& part, int type)
{
    if (!doc_->alive("IComponentPositioner::SetPart"))
        return;
    auto* occ = dynamic_cast<PartOcc*>(part.get());
    if (!occ || occ->documentOrNull() != doc_.get()) {
        doc_->world().diagnostic("IComponentPositioner::SetPart with a part of another document");
        return;
    }
    part_ = part;
    type_ = type;
    // The document last: the report tells which unfolding a turn was made in.
    doc_->world().record("Positioner", "SetPart", pathKey(occ->path()) + L" " + std::to_wstring(type) + L" " + doc_->path());
}

void ComponentPositioner::Rotate(double radians)
{
    if (!doc_->alive("IComponentPositioner::Rotate"))
        return;
    doc_->world().record("Positioner", "Rotate", QString::number(radians, 'g', 17).toStdWString());
    auto* occ = dynamic_cast<PartOcc*>(part_.get());
    if (!occ || type_ != qxapi::pnRotate || !occ->definition("IComponentPositioner::Rotate"))
        return;
    ChildData* child = occ->child();
    const geometry::Vec a(axis_[0], axis_[1], axis_[2]);
    const geometry::Vec b(axis_[3], axis_[4], axis_[5]);
    if (!child || (b - a).norm() < 1e-12)
        return;
    // The turn is about a line of the top part; the placement lives in the parent's coordinates.
    const std::vector<int>& path = occ->path();
    const std::vector<int> parentPath(path.begin(), path.end() - 1);
    const geometry::Transform top = occurrenceTransform(*doc_, {});
    const geometry::Transform parent = occurrenceTransform(*doc_, parentPath);
    geometry::Transform turn = geometry::Transform::Identity();
    turn.rotate(Eigen::AngleAxisd(radians, (b - a).normalized()));
    turn.pretranslate(a - turn.linear() * a);
    const geometry::Transform local = parent.inverse() * top * turn * top.inverse() * parent * geometry::toTransform(child->placement);
    for (int i = 0; i < 3; ++i) {
        child->placement.origin[static_cast<std::size_t>(i)] = local.translation()(i);
        for (int j = 0; j < 3; ++j)
            child->placement.axes[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = local.linear()(j, i);
    }
    if (Definition* owner = doc_->definitionAt(parentPath))
        owner->dirty.besideObjects();
    doc_->noteTurned(path);
    doc_->markChanged();
}

void ComponentPositioner::Finish()
{
    if (doc_->alive("IComponentPositioner::Finish"))
        doc_->world().record("Positioner", "Finish");
}

} // namespace qxhost
