#include "host/leaders.h"

#include "host/curves.h"

#include <QJsonArray>

#include <algorithm>
#include <limits>

namespace qxhost {

using geometry::Transform;
using geometry::Vec;

namespace {

bool isLeaderKind(int kind) { return kind == qxapi::qx3d_leader3D || kind == qxapi::qx3d_positionLeader3D; }

QJsonArray point(double x, double y, double z) { return QJsonArray{x, y, z}; }

void readPoint(const QJsonValue& value, double& x, double& y, double& z)
{
    const QJsonArray p = value.toArray();
    x = p.at(0).toDouble();
    y = p.at(1).toDouble();
    z = p.at(2).toDouble();
}

std::wstring flags(bool first, bool second) { return std::wstring(first ? L"1" : L"0") + (second ? L" 1" : L" 0"); }

} // namespace

// ---------------------------------------------------------------- leaders of a part

Leaders3D::Leaders3D(PartOcc& part) : part_(&part) {}

const std::vector<int>& Leaders3D::leaderIds()
{
    static const std::vector<int> none;
    Definition* def = part_->definition("ILeaders3D");
    if (!def)
        return none;
    const std::vector<ObjectData>& objects = def->objects;
    std::size_t scanned = def->leadersScanned;
    // Ids are never reused within a definition: the same id in the same place means nothing before
    // it was taken out. Otherwise the list is made again.
    if (scanned > objects.size() || (scanned > 0 && objects[scanned - 1].id != def->leadersLastId)) {
        def->leaderIds.clear();
        scanned = 0;
    }
    for (; scanned < objects.size(); ++scanned)
        if (isLeaderKind(objects[scanned].kind))
            def->leaderIds.push_back(objects[scanned].id);
    def->leadersScanned = scanned;
    def->leadersLastId = scanned > 0 ? objects[scanned - 1].id : 0;
    return def->leaderIds;
}

int Leaders3D::GetCount() { return static_cast<int>(leaderIds().size()); }

qxapi::IBaseLeader3DPtr Leaders3D::GetItem(int index)
{
    const std::vector<int>& ids = leaderIds();
    if (index < 0 || index >= static_cast<int>(ids.size()))
        return {};
    Ref<ModelObj> o = part_->document().object(part_->path(), ids[static_cast<std::size_t>(index)]);
    return qxapi::IBaseLeader3DPtr(static_cast<qxapi::IBaseLeader3D*>(o.get()));
}

qxapi::IBaseLeader3DPtr Leaders3D::AddLeader(int type)
{
    Definition* def = part_->definition("ILeaders3D::AddLeader");
    if (!def)
        return {};
    part_->document().world().record("Leaders", "AddLeader", std::to_wstring(type));
    if (!isLeaderKind(type) || !part_->document().world().writes().pass(Write::CreateObject))
        return {};
    ObjectData& data = def->addObject(type);
    data.extra.insert("leader", QJsonObject{{"option", 0},
                                            {"position", point(0, 0, 0)},
                                            {"branchPoint", point(0, 0, 0)},
                                            {"branches", QJsonArray()},
                                            {"text", QString()}});
    const int id = data.id;
    part_->document().markChanged();
    Ref<ModelObj> o = part_->document().object(part_->path(), id);
    return qxapi::IBaseLeader3DPtr(static_cast<qxapi::IBaseLeader3D*>(o.get()));
}

qxapi::ILeaders3DPtr PartOcc::GetLeaders()
{
    if (!definition("ISymbols3DContainer::GetLeaders"))
        return {};
    return qxapi::ILeaders3DPtr(make<Leaders3D>(*this).get());
}

// ---------------------------------------------------------------- one leader

ObjectData* ModelObj::leaderData(const char* method)
{
    ObjectData* d = data(method);
    if (d && !isLeaderKind(d->kind)) {
        doc_->world().diagnostic(std::string(method) + " on an object that is not a leader");
        return nullptr;
    }
    return d;
}

void ModelObj::changeLeader(const char* method, const std::function<void(QJsonObject&)>& change)
{
    ObjectData* d = leaderData(method);
    if (!d)
        return;
    QJsonObject leader = d->extra.value("leader").toObject();
    change(leader);
    d->extra.insert("leader", leader);
    changed();
}

int ModelObj::GetLeaderType()
{
    ObjectData* d = leaderData("IBaseLeader3D::GetLeaderType");
    return d ? d->kind : 0;
}

int ModelObj::GetLeaderOption()
{
    ObjectData* d = leaderData("IBaseLeader3D::GetLeaderOption");
    return d ? d->extra.value("leader").toObject().value("option").toInt() : 0;
}

void ModelObj::SetLeaderOption(int option)
{
    changeLeader("IBaseLeader3D::SetLeaderOption", [&](QJsonObject& l) { l.insert("option", option); });
}

void ModelObj::GetPosition(double& x, double& y, double& z)
{
    x = y = z = 0;
    if (ObjectData* d = leaderData("IBaseLeader3D::GetPosition"))
        readPoint(d->extra.value("leader").toObject().value("position"), x, y, z);
}

void ModelObj::SetPosition(double x, double y, double z)
{
    changeLeader("IBaseLeader3D::SetPosition", [&](QJsonObject& l) { l.insert("position", point(x, y, z)); });
}

void ModelObj::AddBranch(double x, double y, double z, const qxapi::IModelObjectPtr& object)
{
    // The object is kept as its occurrence path and id; default objects (axes, planes) included.
    QJsonObject ref;
    if (auto* m = dynamic_cast<ModelObj*>(object.get())) {
        if (m->documentOrNull() == doc_.get())
            ref = QJsonObject{{"occ", qs(pathKey(m->path()))}, {"id", m->id()}};
        else
            doc_->world().diagnostic("IBranchs3D::AddBranch on an object of another document");
    }
    changeLeader("IBranchs3D::AddBranch", [&](QJsonObject& l) {
        QJsonArray branches = l.value("branches").toArray();
        QJsonObject branch{{"point", point(x, y, z)}};
        if (!ref.isEmpty())
            branch.insert("object", ref);
        branches.append(branch);
        l.insert("branches", branches);
    });
}

int ModelObj::GetBranchCount()
{
    ObjectData* d = leaderData("IBranchs3D::GetBranchCount");
    return d ? static_cast<int>(d->extra.value("leader").toObject().value("branches").toArray().size()) : 0;
}

qxapi::IModelObjectPtr ModelObj::GetBranch(int index, double& x, double& y, double& z)
{
    x = y = z = 0;
    ObjectData* d = leaderData("IBranchs3D::GetBranch");
    if (!d)
        return {};
    const QJsonArray branches = d->extra.value("leader").toObject().value("branches").toArray();
    if (index < 0 || index >= branches.size())
        return {};
    const QJsonObject branch = branches[index].toObject();
    readPoint(branch.value("point"), x, y, z);
    const QJsonObject ref = branch.value("object").toObject();
    if (ref.isEmpty())
        return {};
    std::vector<int> path;
    for (const QString& piece : ref.value("occ").toString().split('#', Qt::SkipEmptyParts))
        path.push_back(piece.toInt());
    const int id = ref.value("id").toInt();
    Definition* def = doc_->definitionAt(path);
    if (!def || (id > 0 && !def->object(id)) || (id == AxisOZId && !def->axisOZ))
        return {};
    return qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(doc_->object(path, id).get()));
}

void ModelObj::SetPoint(double x, double y, double z)
{
    // Leaders and control points share the call.
    if (ObjectData* d = data("SetPoint"); d && d->kind == qxapi::qx3d_controlPoint) {
        setControlPoint(x, y, z);
        return;
    }
    changeLeader("IBranchs3D::SetPoint", [&](QJsonObject& l) { l.insert("branchPoint", point(x, y, z)); });
}

void ModelObj::GetBranchPoint(double& x, double& y, double& z)
{
    x = y = z = 0;
    if (ObjectData* d = leaderData("IBranchs3D::GetBranchPoint"))
        readPoint(d->extra.value("leader").toObject().value("branchPoint"), x, y, z);
}

void ModelObj::SetArrowOptions(int first, int second)
{
    changeLeader("ILeader::SetArrowOptions", [&](QJsonObject& l) { l.insert("arrows", QJsonArray{first, second}); });
}

qxapi::ITextPtr ModelObj::GetText()
{
    if (!leaderData("ILeader::GetText"))
        return {};
    return qxapi::ITextPtr(make<LeaderText>(*this).get());
}

LeaderText::LeaderText(ModelObj& leader) : leader_(&leader) {}

std::wstring LeaderText::GetString()
{
    ObjectData* d = leader_->leaderData("IText::GetString");
    return d ? ws(d->extra.value("leader").toObject().value("text").toString()) : std::wstring();
}

void LeaderText::SetString(const std::wstring& text)
{
    leader_->changeLeader("IText::SetString", [&](QJsonObject& l) { l.insert("text", qs(text)); });
}

// ---------------------------------------------------------------- boxes

bool PartOcc::GetOverallBox(bool first, bool second, double& x1, double& y1, double& z1, double& x2, double& y2,
                            double& z2)
{
    x1 = y1 = z1 = x2 = y2 = z2 = 0;
    if (!definition("IPart::GetOverallBox"))
        return false;
    doc_->world().record("Part", "GetOverallBox", pathKey(path_) + L" " + flags(first, second));
    Document& doc = *doc_;
    const Transform toTop = geometry::toTransform(doc.topPlacement).inverse();
    constexpr double inf = std::numeric_limits<double>::infinity();
    Vec lo(inf, inf, inf);
    Vec hi(-inf, -inf, -inf);
    bool any = false;
    auto extend = [&](const Vec& p) {
        lo = lo.cwiseMin(p);
        hi = hi.cwiseMax(p);
        any = true;
    };
    std::function<void(const std::vector<int>&, int)> walk = [&](const std::vector<int>& path, int depth) {
        Definition* def = doc.definitionAt(path);
        if (!def || depth > 64)
            return;
        const Transform t = toTop * occurrenceTransform(doc, path);
        if (def->bodyBox) {
            const auto& b = *def->bodyBox;
            for (int corner = 0; corner < 8; ++corner)
                extend(t * Vec(corner & 1 ? b[3] : b[0], corner & 2 ? b[4] : b[1], corner & 4 ? b[5] : b[2]));
        }
        std::vector<int> ids;
        for (const auto& o : def->objects)
            ids.push_back(o.id);
        for (int id : ids) {
            ObjectData* o = def->object(id);
            if (!o || isLeaderKind(o->kind))
                continue;
            if (o->extra.value("point").isArray()) {
                extend(t * vertexPointOrLast(doc, path, id, 0));
                continue;
            }
            if (!hasVertices(*o))
                continue;
            std::vector<int> vertexIds;
            for (const VertexEntry& v : vertexList(*o).entries)
                vertexIds.push_back(v.id());
            for (int vertexId : vertexIds)
                extend(t * vertexPointOrLast(doc, path, id, vertexId));
            if (o->kind == qxapi::qx3d_spline || o->kind == qxapi::qx3d_polyline)
                if (std::shared_ptr<const geometry::Curve> c = doc.object(path, id)->curve())
                    for (const Vec& p : c->approximate(0))
                        extend(t * p);
        }
        for (int i = 0; i < static_cast<int>(def->children.size()); ++i) {
            std::vector<int> child = path;
            child.push_back(i);
            walk(child, depth + 1);
        }
    };
    walk(path_, 0);
    if (!any) {
        // No geometry: a zero box at the part's origin.
        lo = hi = toTop * occurrenceTransform(doc, path_) * Vec::Zero();
    }
    x1 = lo.x();
    y1 = lo.y();
    z1 = lo.z();
    x2 = hi.x();
    y2 = hi.y();
    z2 = hi.z();
    return any;
}

} // namespace qxhost
