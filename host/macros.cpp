// Macro objects of the stand-in: a macro keeps its members as references in its data ("members"),
// so they are saved with the file; a deleted object or part is dropped from every macro of its
// document.
#include "host/application.h"
#include "host/contours.h"
#include "host/curves.h"
#include "host/part.h"
#include "host/references.h"

#include <QJsonArray>

namespace qxhost {

namespace {

ObjectData* macroData(ModelObj& macro, const char* method)
{
    ObjectData* d = macro.data(method);
    if (d && d->kind != qxapi::qx3d_MacroObject) {
        macro.document().world().diagnostic(std::string(method) + " on an object that is not a macro");
        return nullptr;
    }
    return d;
}

// A member as AddObjects tells it apart: a reference within the macro's own part reads the same with
// or without an empty "occ" (files an earlier stand-in saved carry one).
QJsonObject memberKey(QJsonObject ref)
{
    if (!ref.contains("in") && !ref.contains("occ"))
        ref.insert("occ", QString());
    return ref;
}

} // namespace

int ModelObj::GetCount() { return static_cast<int>(GetObjects().size()); }

qxapi::IModelObjectPtr ModelObj::GetItem(int index)
{
    const std::vector<qxapi::IModelObjectPtr> members = GetObjects();
    if (index < 0 || index >= static_cast<int>(members.size()))
        return {};
    return members[static_cast<std::size_t>(index)];
}

std::vector<qxapi::IModelObjectPtr> ModelObj::GetObjects()
{
    std::vector<qxapi::IModelObjectPtr> out;
    ObjectData* d = macroData(*this, "IMacroObject3D::GetObjects");
    if (!d)
        return out;
    for (const auto& v : d->extra.value("members").toArray())
        if (const std::optional<Target> t = resolveRelative(*doc_, path_, v.toObject()))
            if (qxapi::IModelObjectPtr o = handleOfTarget(*doc_, *t))
                out.push_back(o);
    return out;
}

void ModelObj::AddObjects(const std::vector<qxapi::IModelObjectPtr>& objects)
{
    ObjectData* d = macroData(*this, "IMacroObject3D::AddObjects");
    if (!d)
        return;
    // Taken out of the data while it grows, so that appending copies nothing.
    QJsonArray members = d->extra.take("members").toArray();
    if (!d->memberIndex || d->memberIndex->count != members.size()) {
        d->memberIndex.emplace();
        for (const auto& v : members)
            d->memberIndex->refs.insert(memberKey(v.toObject()));
    }
    for (const auto& object : objects) {
        // A part below the macro's own is kept relative to it, so that it holds wherever the model is
        // shown.
        const bool part = dynamic_cast<PartOcc*>(object.get()) != nullptr;
        const std::optional<QJsonObject> ref = !object ? std::nullopt
                                               : part  ? relativeReference(*doc_, path_, object)
                                                       : referenceTo(*doc_, path_, object);
        if (!ref) {
            doc_->world().diagnostic("IMacroObject3D::AddObjects with an object this host cannot keep");
            continue;
        }
        // An object is a member once.
        QSet<QJsonObject>& refs = d->memberIndex->refs;
        const qsizetype known = refs.size();
        refs.insert(memberKey(*ref));
        if (refs.size() > known)
            members.append(*ref);
    }
    d->memberIndex->count = members.size();
    d->extra.insert("members", members);
    doc_->world().record("MacroObject", "AddObjects", std::to_wstring(objects.size()));
    changed();
}

void leaveMacros(Document& doc, const std::set<std::pair<Definition*, int>>& gone)
{
    forEachObject(doc, [&](const std::vector<int>& at, ObjectData& o) {
        if (o.kind != qxapi::qx3d_MacroObject || !o.extra.contains("members"))
            return;
        const QJsonArray members = o.extra.value("members").toArray();
        QJsonArray kept;
        for (const auto& v : members) {
            // Members are kept relative to the macro, as GetObjects reads them.
            const std::optional<Target> t = resolveRelative(doc, at, v.toObject());
            if (t && t->vertex < 0 && t->edge < 0 && gone.count({doc.definitionAt(t->path), t->id}))
                continue;
            kept.append(v);
        }
        if (kept.size() != members.size()) {
            o.extra.insert("members", kept);
            o.memberIndex.reset();
            if (Definition* def = doc.definitionAt(at))
                def->dirty = true;
        }
    });
}

MacroObjects::MacroObjects(PartOcc& part) : part_(&part) {}

std::vector<qxapi::IMacroObject3DPtr> MacroObjects::macros()
{
    std::vector<qxapi::IMacroObject3DPtr> out;
    Definition* def = part_->definition("IMacroObjects3D");
    if (!def)
        return out;
    std::vector<int> ids;
    for (const auto& o : def->objects)
        if (o.kind == qxapi::qx3d_MacroObject)
            ids.push_back(o.id);
    for (int id : ids)
        out.emplace_back(static_cast<qxapi::IMacroObject3D*>(part_->document().object(part_->path(), id).get()));
    return out;
}

int MacroObjects::GetCount() { return static_cast<int>(macros().size()); }

qxapi::IMacroObject3DPtr MacroObjects::GetItem(int index)
{
    const std::vector<qxapi::IMacroObject3DPtr> all = macros();
    if (index < 0 || index >= static_cast<int>(all.size()))
        return {};
    return all[static_cast<std::size_t>(index)];
}

qxapi::IMacroObject3DPtr MacroObjects::FindByName(const std::wstring& name)
{
    for (const qxapi::IMacroObject3DPtr& macro : macros())
        if (qxapi::IModelObjectPtr object(macro); object && object->GetName() == name)
            return macro;
    return {};
}

qxapi::IMacroObjects3DPtr ModelContainer::GetMacroObjects()
{
    if (!part_->definition("IModelContainer::GetMacroObjects"))
        return {};
    return qxapi::IMacroObjects3DPtr(make<MacroObjects>(*part_).get());
}

} // namespace qxhost
