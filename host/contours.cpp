#include "host/contours.h"

#include "host/application.h"
#include "host/curves.h"
#include "host/references.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <array>
#include <map>
#include <set>

namespace qxhost {

using geometry::Curve;
using geometry::Vec;

namespace {

bool meet(const Vec& a, const Vec& b, double tolerance)
{
    // Comparisons with NaN are false: a point that is not a number meets nothing.
    return std::abs(a.x() - b.x()) < tolerance && std::abs(a.y() - b.y()) < tolerance && std::abs(a.z() - b.z()) < tolerance;
}

bool finite(const Curve& c)
{
    return c.start().allFinite() && c.end().allFinite() && std::isfinite(c.length());
}

// The fillet from a to b between neighbours whose unit tangents there are ta and tb: a circular arc.
// An arc meets its chord at equal angles at both ends; its start tangent is taken halfway between
// ta and the start tangent that would end along tb, so that neither neighbour is favoured and the
// arc is the same whichever way the chain runs. Between straight neighbours the two agree and the
// arc is the exact fillet, tangent to both.
Curve filletArc(const Vec& a, const Vec& b, const Vec& ta, const Vec& tb)
{
    const Vec chord = b - a;
    const double length = chord.norm();
    const Vec u = chord / length;
    Vec t0 = ta + (2 * tb.dot(u) * u - tb);
    t0 = t0.norm() > 1e-12 ? Vec(t0.normalized()) : ta;
    const double along = chord.dot(t0);
    const Vec across = chord - along * t0;
    const double h = across.norm();
    // No turn to speak of: the chord itself.
    if (!(h > 1e-12 * length))
        return Curve::polyline({a, b});
    const double radius = chord.squaredNorm() / (2 * h);
    const Vec inward = across / h;
    return Curve::arc(a + radius * inward, -radius * inward, radius * t0, 2 * std::atan2(h, along));
}

} // namespace

QJsonObject objectReference(const ModelObj& object, const std::vector<int>& owner)
{
    return QJsonObject{{"occ", qs(pathKey(object.path()))}, {"id", object.id()}, {"at", qs(pathKey(owner))}};
}

std::vector<int> referencePath(const QJsonObject& reference, const std::vector<int>& owner)
{
    std::vector<int> path = pathFromKey(reference.value("occ").toString());
    if (!reference.contains("at"))
        return path;
    const std::vector<int> at = pathFromKey(reference.value("at").toString());
    if (path.size() < at.size() || !std::equal(at.begin(), at.end(), path.begin()))
        return path;
    std::vector<int> moved = owner;
    moved.insert(moved.end(), path.begin() + static_cast<long>(at.size()), path.end());
    return moved;
}

void rebuildContoursAndPipes(Document& doc, const std::vector<int>& under, bool hostOwn)
{
    for (int kind : {int(qxapi::qx3d_Contour3D), int(qxapi::qx3d_PipeElement)}) {
        std::vector<std::pair<std::vector<int>, int>> objects;
        forEachObject(doc, [&](const std::vector<int>& path, ObjectData& o) {
            if (o.kind == kind)
                objects.emplace_back(path, o.id);
        }, under);
        for (const auto& [path, id] : objects) {
            Ref<ModelObj> object = doc.object(path, id);
            if (!hostOwn)
                object->Update();
            else if (kind == int(qxapi::qx3d_Contour3D))
                object->rebuildContour();
            else
                object->rebuildPipe();
        }
    }
}

qxapi::IModelObjectPtr referencedObject(Document& doc, const QJsonObject& reference, const std::vector<int>& owner)
{
    const std::vector<int> path = referencePath(reference, owner);
    const int id = reference.value("id").toInt();
    Definition* def = doc.definitionAt(path);
    if (!def || !def->object(id))
        return {};
    if (reference.contains("edge"))
        return qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(doc.edge(path, id, reference.value("edge").toInt()).get()));
    return qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(doc.object(path, id).get()));
}

// ---------------------------------------------------------------- contour chains

std::optional<ContourBuild> buildContour(Document& doc, const std::vector<int>& path, const ObjectData& contour,
                                         double tolerance, std::string* reason)
{
    auto fail = [reason](const char* why) {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    const QJsonArray segments = contour.extra.value("segments").toArray();
    if (segments.isEmpty())
        return fail("no segments");
    std::vector<Curve> curves;
    std::set<std::pair<QString, int>> seen;
    const geometry::Transform into = occurrenceTransform(doc, path).inverse();
    for (const auto& v : segments) {
        const QJsonObject ref = v.toObject();
        if (!seen.insert({ref.value("occ").toString(), ref.value("id").toInt()}).second)
            return fail("a repeated segment");
        qxapi::IModelObjectPtr object = referencedObject(doc, ref, path);
        auto* segment = dynamic_cast<ModelObj*>(object.get());
        std::shared_ptr<const Curve> c = segment && segment->isCurve() ? segment->curve() : nullptr;
        if (!c || c->empty() || !finite(*c))
            return fail("an unbuilt segment");
        curves.push_back(segment->path() == path ? *c : c->transformed(into * occurrenceTransform(doc, segment->path())));
    }

    // Each end meets at most one end of another segment.
    const int n = static_cast<int>(curves.size());
    auto endPoint = [&](int i, int e) { return e == 0 ? curves[static_cast<std::size_t>(i)].start() : curves[static_cast<std::size_t>(i)].end(); };
    std::vector<std::array<std::pair<int, int>, 2>> partner(static_cast<std::size_t>(n), {std::pair{-1, -1}, std::pair{-1, -1}});
    // Ends filed in a grid of cells the tolerance wide: ends that meet lie in neighbouring cells, so
    // a long route's contour costs no more than its segments.
    using GridCell = std::array<long long, 3>;
    bool gridded = tolerance > 0 && std::isfinite(tolerance);
    auto cellOf = [tolerance](const Vec& p) {
        return GridCell{static_cast<long long>(std::floor(p.x() / tolerance)), static_cast<long long>(std::floor(p.y() / tolerance)),
                    static_cast<long long>(std::floor(p.z() / tolerance))};
    };
    std::map<GridCell, std::vector<int>> cells;
    for (int k = 0; gridded && k < 2 * n; ++k) {
        const Vec p = endPoint(k / 2, k % 2);
        if (!(p.cwiseAbs().maxCoeff() / tolerance < 1e15))
            gridded = false;
        else
            cells[cellOf(p)].push_back(k);
    }
    for (int i = 0; i < n; ++i)
        for (int e = 0; e < 2; ++e) {
            int found = 0;
            auto tryEnd = [&](int j, int f) {
                if (j != i && meet(endPoint(i, e), endPoint(j, f), tolerance)) {
                    partner[static_cast<std::size_t>(i)][static_cast<std::size_t>(e)] = {j, f};
                    ++found;
                }
            };
            if (gridded) {
                const GridCell c = cellOf(endPoint(i, e));
                for (long long dx = -1; dx <= 1; ++dx)
                    for (long long dy = -1; dy <= 1; ++dy)
                        for (long long dz = -1; dz <= 1; ++dz)
                            if (const auto it = cells.find({c[0] + dx, c[1] + dy, c[2] + dz}); it != cells.end())
                                for (int k : it->second)
                                    tryEnd(k / 2, k % 2);
            } else {
                for (int j = 0; j < n; ++j)
                    for (int f = 0; f < 2; ++f)
                        tryEnd(j, f);
            }
            if (found > 1)
                return fail("a branch");
        }
    auto freeEnd = [&](int i) {
        for (int e = 0; e < 2; ++e)
            if (partner[static_cast<std::size_t>(i)][static_cast<std::size_t>(e)].first < 0)
                return e;
        return -1;
    };
    // The chain starts at the free end of the first listed segment when it ends the chain, else at
    // that of the end segment listed first; a closed chain starts where its first segment does.
    int current = 0, entry = 0;
    for (int i = 0; i < n; ++i)
        if (freeEnd(i) >= 0) {
            current = i;
            entry = freeEnd(i);
            break;
        }
    std::vector<bool> visited(static_cast<std::size_t>(n), false);
    std::vector<Curve> chain;
    while (current >= 0 && !visited[static_cast<std::size_t>(current)]) {
        visited[static_cast<std::size_t>(current)] = true;
        const Curve& c = curves[static_cast<std::size_t>(current)];
        chain.push_back(entry == 0 ? c : c.reversed());
        const auto [next, nextEntry] = partner[static_cast<std::size_t>(current)][static_cast<std::size_t>(1 - entry)];
        current = next;
        entry = nextEntry;
    }
    if (static_cast<int>(chain.size()) != n)
        return fail("a gap");

    // Fillets: each turn is rounded with the bend radius, trimming both neighbours.
    const int cutMode = contour.extra.value("cutMode").toInt();
    const double radius = contour.extra.value("bendRadius").toDouble();
    const bool fillet = cutMode == qxapi::qxECMCircle && std::isfinite(radius) && radius > 0;
    std::vector<double> trimStart(static_cast<std::size_t>(n), 0.0), trimEnd(static_cast<std::size_t>(n), 0.0);
    std::vector<bool> rounded(static_cast<std::size_t>(n), false);
    if (fillet)
        for (int k = 0; k + 1 < n; ++k) {
            const Curve& a = chain[static_cast<std::size_t>(k)];
            const Curve& b = chain[static_cast<std::size_t>(k + 1)];
            const double turn = std::acos(std::clamp(a.tangentAt(a.paramMax()).dot(b.tangentAt(b.paramMin())), -1.0, 1.0));
            if (!(turn > 1e-6))
                continue;
            const double trim = radius * std::tan(turn / 2);
            trimEnd[static_cast<std::size_t>(k)] = trim;
            trimStart[static_cast<std::size_t>(k + 1)] = trim;
            rounded[static_cast<std::size_t>(k)] = true;
        }
    std::vector<Curve> trimmed;
    for (int k = 0; k < n; ++k) {
        const Curve& c = chain[static_cast<std::size_t>(k)];
        const double length = c.length();
        const double t0 = trimStart[static_cast<std::size_t>(k)], t1 = trimEnd[static_cast<std::size_t>(k)];
        if (!std::isfinite(t0) || !std::isfinite(t1) || t0 + t1 > length)
            return fail("fillets longer than a segment");
        trimmed.push_back(t0 == 0 && t1 == 0 ? c : c.piece(c.paramAtLength(t0), c.paramAtLength(length - t1)));
    }
    std::vector<Curve> all;
    ContourBuild build;
    const auto add = [&](Curve piece, int curveType) {
        const int first = build.pieces.empty() ? 0 : build.pieces.back().firstSpan + build.pieces.back().spanCount;
        build.pieces.push_back({first, piece.spanCount(), curveType});
        all.push_back(std::move(piece));
    };
    for (int k = 0; k < n; ++k) {
        const Curve& c = trimmed[static_cast<std::size_t>(k)];
        if (!c.empty())
            add(c, qxapi::qxNurbs3D);
        if (k + 1 < n && rounded[static_cast<std::size_t>(k)]) {
            const Curve& next = trimmed[static_cast<std::size_t>(k + 1)];
            const Curve& before = c.empty() ? chain[static_cast<std::size_t>(k)] : c;
            const Curve& after = next.empty() ? chain[static_cast<std::size_t>(k + 1)] : next;
            const Vec a = c.empty() ? before.end() : c.end();
            const Vec b = next.empty() ? after.start() : next.start();
            if ((b - a).norm() > 1e-12)
                add(filletArc(a, b, before.tangentAt(before.paramMax()), after.tangentAt(after.paramMin())), qxapi::qxArc3D);
        }
    }
    build.whole = Curve::join(all);
    if (build.whole.empty())
        return fail("nothing left of the chain");
    if (!finite(build.whole))
        return fail("a point that is not a number");
    return build;
}

std::shared_ptr<const ContourBuild> ModelObj::contourBuild()
{
    if (isDefault() || !doc_ || doc_->closed())
        return nullptr;
    Definition* def = doc_->definitionAt(path_);
    ObjectData* d = def ? def->object(id_) : nullptr;
    if (!d || d->kind != qxapi::qx3d_Contour3D)
        return nullptr;
    // A contour built before its document was saved is built again on first use.
    if (!contourTried_ && d->extra.value("built").toBool())
        rebuildContour();
    contourTried_ = true;
    return contour_;
}

bool ModelObj::rebuildContour()
{
    contourTried_ = true;
    ObjectData* d = contour("IModelObject::Update");
    if (!d)
        return false;
    keepBuilt();
    std::string reason;
    std::optional<ContourBuild> build = buildContour(*doc_, path_, *d, doc_->world().hooks().contourTolerance, &reason);
    // Re-read: building may have given vertices of the segments their ids.
    d = data("IModelObject::Update");
    if (!build) {
        doc_->world().record("Contour", "RebuildFailed", ws(QString::fromStdString(reason)));
        return false;
    }
    contour_ = std::make_shared<const ContourBuild>(std::move(*build));
    if (d && !d->extra.value("built").toBool()) {
        d->extra.insert("built", true);
        changed();
    }
    return true;
}

// ---------------------------------------------------------------- pipes

namespace {

ObjectData* pipeData(ModelObj& o, const char* method)
{
    ObjectData* d = o.data(method);
    if (d && d->kind != qxapi::qx3d_PipeElement) {
        o.document().world().diagnostic(std::string(method) + " on an object that is not a pipe element");
        return nullptr;
    }
    return d;
}

} // namespace

void ModelObj::SetDiameter(double diameter)
{
    if (ObjectData* d = pipeData(*this, "IPipeElement::SetDiameter")) {
        d->extra.insert("diameter", diameter);
        changed();
    }
}

double ModelObj::GetDiameter()
{
    ObjectData* d = pipeData(*this, "IPipeElement::GetDiameter");
    return d ? d->extra.value("diameter").toDouble() : 0.0;
}

void ModelObj::SetInnerDiameter(double diameter)
{
    if (ObjectData* d = pipeData(*this, "IPipeElement::SetInnerDiameter")) {
        d->extra.insert("innerDiameter", diameter);
        changed();
    }
}

void ModelObj::SetTrajectory(const std::vector<qxapi::IModelObjectPtr>& objects)
{
    ObjectData* d = pipeData(*this, "IPipeElement::SetTrajectory");
    if (!d)
        return;
    QJsonArray trajectory;
    // A curve inside the pipe's own part is kept as that part's definition keeps it, whichever
    // occurrence the pipe is edited through.
    const auto kept = [this](const std::vector<int>& path) {
        if (path.size() < path_.size() || !std::equal(path_.begin(), path_.end(), path.begin()))
            return std::pair{qs(pathKey(path)), qs(pathKey(path_))};
        return std::pair{qs(pathKey(std::vector<int>(path.begin() + static_cast<long>(path_.size()), path.end()))), QString()};
    };
    for (const auto& object : objects) {
        // An edge of a curve is kept as its curve and edge index.
        if (auto* e = dynamic_cast<EdgeObj*>(object.get()); e && e->documentOrNull() == doc_.get()) {
            const auto [occ, at] = kept(e->path());
            trajectory.append(QJsonObject{{"occ", occ}, {"id", e->ownerId()}, {"edge", e->index()}, {"at", at}});
            continue;
        }
        auto* o = dynamic_cast<ModelObj*>(object.get());
        if (!o || o->documentOrNull() != doc_.get() || o->isDefault()) {
            doc_->world().diagnostic("IPipeElement::SetTrajectory with an object this host cannot keep as a trajectory");
            continue;
        }
        const auto [occ, at] = kept(o->path());
        trajectory.append(QJsonObject{{"occ", occ}, {"id", o->id()}, {"at", at}});
    }
    d->extra.insert("trajectory", trajectory);
    changed();
}

std::vector<qxapi::IModelObjectPtr> ModelObj::GetTrajectory()
{
    std::vector<qxapi::IModelObjectPtr> out;
    ObjectData* d = pipeData(*this, "IPipeElement::GetTrajectory");
    if (!d)
        return out;
    for (const auto& v : d->extra.value("trajectory").toArray())
        if (qxapi::IModelObjectPtr o = referencedObject(*doc_, v.toObject(), path_))
            out.push_back(o);
    return out;
}

void ModelObj::SetOperationResult(int result)
{
    if (ObjectData* d = pipeData(*this, "IPipeElement::SetOperationResult")) {
        d->extra.insert("operationResult", result);
        changed();
    }
}

bool ModelObj::rebuildPipe()
{
    ObjectData* d = pipeData(*this, "IModelObject::Update");
    if (!d)
        return false;
    const QJsonArray trajectory = d->extra.value("trajectory").toArray();
    const double outer = d->extra.value("diameter").toDouble();
    const double inner = d->extra.value("innerDiameter").toDouble();
    bool ok = !trajectory.isEmpty() && std::isfinite(outer) && outer > 0 && std::isfinite(inner) && inner < outer;
    for (const auto& v : trajectory) {
        if (!ok)
            break;
        qxapi::IModelObjectPtr object = referencedObject(*doc_, v.toObject(), path_);
        auto* o = dynamic_cast<ModelObj*>(object.get());
        if (dynamic_cast<EdgeObj*>(object.get())) {
            qxapi::IMathCurve3DPtr c = object->GetMathCurve();
            ok = c && c->GetLength(qxapi::qxLUnMM) > 0;
        } else if (!o) {
            ok = false;
        } else if (o->GetType() == qxapi::qx3d_Contour3D) {
            ok = static_cast<bool>(o->contourBuild());
        } else {
            std::shared_ptr<const Curve> c = o->isCurve() ? o->curve() : nullptr;
            ok = c && c->length() > 0;
        }
    }
    d = data("IModelObject::Update");
    if (!d)
        return false;
    QJsonArray bodies = d->extra.value("bodies").toArray();
    if (ok && bodies.isEmpty())
        bodies.append(QJsonObject{{"name", QStringLiteral("Тело")}});
    if (!ok)
        bodies = QJsonArray();
    d->extra.insert("bodies", bodies);
    d->extra.insert("built", ok);
    changed();
    return ok;
}

int ModelObj::bodyCount()
{
    if (isDefault() || !doc_ || doc_->closed())
        return 0;
    Definition* def = doc_->definitionAt(path_);
    ObjectData* d = def ? def->object(id_) : nullptr;
    if (!d || d->kind != qxapi::qx3d_PipeElement || !d->extra.value("built").toBool())
        return 0;
    return static_cast<int>(d->extra.value("bodies").toArray().size());
}

std::vector<qxapi::IBodyPtr> ModelObj::GetBodies()
{
    std::vector<qxapi::IBodyPtr> out;
    if (!data("IFeature::GetBodies"))
        return out;
    const int n = bodyCount();
    for (int i = 0; i < n; ++i)
        out.emplace_back(static_cast<qxapi::IBody*>(doc_->body(path_, id_, i).get()));
    return out;
}

// ---------------------------------------------------------------- faces and bodies

FaceObj::FaceObj(Document& doc, std::vector<int> path, int ownerId, int index)
    : SubObject(doc, std::move(path), ownerId), index_(index)
{
}

FaceObj::~FaceObj()
{
    if (doc_)
        doc_->forget(*this);
}

std::string FaceObj::describe() const
{
    return "face " + std::to_string(index_) + " of object " + std::to_string(ownerId_) + " of part " + qs(pathKey(path_)).toStdString();
}

bool FaceObj::heldBy(ObjectData& owner)
{
    return owner.kind == qxapi::qx3d_PipeElement && owner.extra.value("built").toBool() &&
           index_ < static_cast<int>(owner.extra.value("bodies").toArray().size());
}

BodyObj::BodyObj(Document& doc, std::vector<int> path, int pipeId, int index)
    : doc_(&doc), path_(std::move(path)), pipeId_(pipeId), index_(index)
{
}

BodyObj::~BodyObj()
{
    if (doc_)
        doc_->forget(*this);
}

std::string BodyObj::describe() const
{
    return "body " + std::to_string(index_) + " of pipe " + std::to_string(pipeId_) + " of part " + qs(pathKey(path_)).toStdString();
}

bool BodyObj::read(const char* method, QJsonObject* entry)
{
    if (!doc_ || doc_->closed()) {
        if (doc_)
            doc_->world().diagnostic(std::string(method) + " on a body of a closed document");
        return false;
    }
    Ref<ModelObj> pipe = doc_->object(path_, pipeId_);
    if (!pipe->data(method))
        return false;
    if (index_ >= pipe->bodyCount()) {
        doc_->world().diagnostic(std::string(method) + " on " + describe() + " that is gone");
        return false;
    }
    *entry = pipe->data(method)->extra.value("bodies").toArray().at(index_).toObject();
    return true;
}

bool BodyObj::edit(const char* method, const std::function<void(QJsonObject&)>& change)
{
    QJsonObject entry;
    if (!read(method, &entry))
        return false;
    change(entry);
    ObjectData* d = doc_->object(path_, pipeId_)->data(method);
    QJsonArray bodies = d->extra.value("bodies").toArray();
    bodies[index_] = entry;
    d->extra.insert("bodies", bodies);
    if (Definition* def = doc_->definitionAt(path_))
        def->dirty = true;
    doc_->markObjectChanged(path_, pipeId_);
    return true;
}

std::wstring BodyObj::GetName()
{
    QJsonObject entry;
    return read("IBody::GetName", &entry) ? ws(entry.value("name").toString()) : std::wstring();
}

void BodyObj::SetName(const std::wstring& name)
{
    edit("IBody::SetName", [&](QJsonObject& entry) { entry.insert("name", qs(name)); });
}

void BodyObj::SetOption(bool option)
{
    if (edit("IBody::SetOption", [&](QJsonObject& entry) { entry.insert("option", option); }))
        doc_->world().record("Body", "SetOption", option ? L"1" : L"0");
}

qxapi::IMassInertiaParamPtr BodyObj::GetMassInertiaParam()
{
    QJsonObject entry;
    if (!read("IBody::GetMassInertiaParam", &entry))
        return {};
    return qxapi::IMassInertiaParamPtr(make<BodyMass>(*this).get());
}

bool BodyObj::Update()
{
    QJsonObject entry;
    if (!read("IBody::Update", &entry))
        return false;
    doc_->world().record("Body", "Update", ws(entry.value("name").toString()));
    return doc_->world().writes().pass(Write::UpdateObject);
}

qxapi::IQuorixAPIObjectPtr BodyObj::GetParent()
{
    QJsonObject entry;
    if (!read("IQuorixAPIObject::GetParent", &entry))
        return {};
    return qxapi::IQuorixAPIObjectPtr(static_cast<qxapi::IQuorixAPIObject*>(doc_->part(path_).get()));
}

void BodyMass::set(const char* method, const char* key, const QJsonValue& value, const std::wstring& logged)
{
    if (body_->edit(method, [&](QJsonObject& entry) { entry.insert(key, value); }))
        body_->world()->record("MassInertiaParam", std::string(method).substr(std::string("IMassInertiaParam::").size()), logged);
}

void BodyMass::SetMassMode(int mode) { set("IMassInertiaParam::SetMassMode", "massMode", mode, std::to_wstring(mode)); }
void BodyMass::SetMass(double mass) { set("IMassInertiaParam::SetMass", "mass", mass, std::to_wstring(mass)); }
void BodyMass::SetSecondValue(double value) { set("IMassInertiaParam::SetSecondValue", "secondValue", value, std::to_wstring(value)); }
void BodyMass::SetOption(int option) { set("IMassInertiaParam::SetOption", "massOption", option, std::to_wstring(option)); }

void BodyMass::SetTextNumber(const std::wstring& text, double value)
{
    set("IMassInertiaParam::SetTextNumber", "textNumber", QJsonArray{qs(text), value}, text + L" " + std::to_wstring(value));
}

// ---------------------------------------------------------------- in-place editing

qxapi::IOpenDocumentParamPtr Documents::CreateOpenDocumentParam()
{
    return qxapi::IOpenDocumentParamPtr(make<OpenDocumentParam>().get());
}

qxapi::IQuorixDocument3DPtr PartOcc::BeginEdit(const qxapi::IOpenDocumentParamPtr& param)
{
    if (!definition("IPart::BeginEdit"))
        return {};
    const bool inPlace = !param || param->GetInPlace();
    doc_->world().record("Part", "BeginEdit", pathKey(path_) + (inPlace ? L" 1" : L" 0"));
    if (!doc_->world().writes().pass(Write::BeginEdit, identity()))
        return {};
    if (!inPlace) {
        // The part's own model as a separate hidden document: a component file's, or a copy of an
        // embedded part's definition that has no path until it is saved.
        const std::wstring file = GetSourceFileName();
        if (path_.empty())
            return qxapi::IQuorixDocument3DPtr(doc_.get());
        if (file.empty()) {
            const Definition* def = doc_->definitionAt(path_);
            Ref<Document> copy = def ? doc_->world().app().openCopy(*def, false) : Ref<Document>();
            return copy ? qxapi::IQuorixDocument3DPtr(copy.get()) : qxapi::IQuorixDocument3DPtr();
        }
        Ref<Document> own = doc_->world().app().open(file, false);
        return own ? qxapi::IQuorixDocument3DPtr(own.get()) : qxapi::IQuorixDocument3DPtr();
    }
    // The top part is always being edited: nothing changes.
    if (!path_.empty())
        doc_->beginEdit(path_);
    return qxapi::IQuorixDocument3DPtr(doc_.get());
}

void PartOcc::EndEdit(bool saveToFile)
{
    if (!definition("IPart::EndEdit"))
        return;
    doc_->world().record("Part", "EndEdit", pathKey(path_) + (saveToFile ? L" 1" : L" 0"));
    if (path_.empty() || !doc_->endEdit(path_))
        return;
    // An edit nested in an outer edit of the same part (a route built inside a forming run) leaves
    // the part in edit: its write waits for the outermost end, so a run of n builds writes the
    // file once rather than n times.
    if (doc_->stillInEdit(path_)) {
        if (saveToFile)
            doc_->deferWrite(path_);
        return;
    }
    saveToFile = doc_->takeDeferredWrite(path_) || saveToFile;
    // The changes stay either way; true also writes a linked component's file at once, as what
    // follows may copy that file. A file already holding every change is not written again.
    std::wstring file;
    doc_->definitionAt(path_, &file);
    if (saveToFile && !file.empty())
        if (DefinitionPtr def = doc_->world().loadDefinition(file); def && def->dirty)
            if (!doc_->world().writeDefinition(def, def->path))
                doc_->world().record("Part", "SaveFailed", def->path);
}

// ---------------------------------------------------------------- update switches

void PartOcc::SetUpdateEnabled(bool enabled)
{
    if (definition("IPart::SetUpdateEnabled"))
        doc_->world().record("Part", "SetUpdateEnabled", pathKey(path_) + (enabled ? L" 1" : L" 0"));
}

void PartOcc::SetSecondUpdateEnabled(bool enabled)
{
    if (definition("IPart::SetSecondUpdateEnabled"))
        doc_->world().record("Part", "SetSecondUpdateEnabled", pathKey(path_) + (enabled ? L" 1" : L" 0"));
}

void Document::SetUpdateEnabled(bool enabled)
{
    if (alive("SetUpdateEnabled"))
        world_.record("Document", "SetUpdateEnabled", enabled ? L"1" : L"0");
}

void Document::SetSecondUpdateEnabled(bool enabled)
{
    if (alive("SetSecondUpdateEnabled"))
        world_.record("Document", "SetSecondUpdateEnabled", enabled ? L"1" : L"0");
}

} // namespace qxhost
