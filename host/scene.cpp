#include "host/scene.h"

#include "host/application.h"
#include "host/curves.h"
#include "host/references.h"

#include <QDir>
#include <QFileInfo>

namespace qxhost {

Definition& PartBuilder::definition() const
{
    Definition* def = doc_->definitionAt(path_);
    if (!def)
        reportFailure("scene: a part path that names no part");
    static Definition nowhere;
    return def ? *def : nowhere;
}

PartBuilder PartBuilder::child(const std::wstring& name, bool detail)
{
    Definition& def = definition();
    ChildData c;
    c.embedded = std::make_shared<Definition>();
    c.embedded->name = name;
    c.embedded->detail = detail;
    def.children.push_back(std::move(c));
    def.dirty = true;
    std::vector<int> path = path_;
    path.push_back(static_cast<int>(def.children.size()) - 1);
    return PartBuilder(*doc_, path);
}

PartBuilder PartBuilder::insert(const QString& file)
{
    Definition& def = definition();
    ChildData c;
    c.externalPath = World::canonical(ws(file));
    doc_->world().noteLink(c.externalPath);
    def.children.push_back(std::move(c));
    def.dirty = true;
    std::vector<int> path = path_;
    path.push_back(static_cast<int>(def.children.size()) - 1);
    return PartBuilder(*doc_, path);
}

PartBuilder& PartBuilder::marking(const std::wstring& marking)
{
    definition().marking = marking;
    return *this;
}

PartBuilder& PartBuilder::excluded(bool excluded)
{
    if (ChildData* c = doc_->childAt(path_))
        c->excluded = excluded;
    return *this;
}

PartBuilder& PartBuilder::withoutAxisOZ()
{
    definition().axisOZ = false;
    return *this;
}

PartBuilder& PartBuilder::bodyBox(const std::array<double, 3>& corner1, const std::array<double, 3>& corner2)
{
    definition().bodyBox = std::array<double, 6>{std::min(corner1[0], corner2[0]), std::min(corner1[1], corner2[1]),
                                                 std::min(corner1[2], corner2[2]), std::max(corner1[0], corner2[0]),
                                                 std::max(corner1[1], corner2[1]), std::max(corner1[2], corner2[2])};
    return *this;
}

PartBuilder& PartBuilder::origin(double x, double y, double z)
{
    if (ChildData* c = doc_->childAt(path_))
        c->placement.origin = {x, y, z};
    return *this;
}

PartBuilder& PartBuilder::axes(const std::array<double, 3>& x, const std::array<double, 3>& y, const std::array<double, 3>& z)
{
    if (ChildData* c = doc_->childAt(path_))
        c->placement.axes = {x, y, z};
    return *this;
}

namespace {
void appendRows(Tables& tables, int table, int columns, const std::vector<Row>& rows)
{
    while (static_cast<int>(tables.size()) <= table) {
        auto t = std::make_shared<TableData>();
        t->columns = columns;
        tables.push_back(t);
    }
    TableData& t = *tables[static_cast<std::size_t>(table)];
    for (const Row& r : rows) {
        std::vector<Cell> cells(static_cast<std::size_t>(t.columns));
        cells[static_cast<std::size_t>(t.columns - 3)] = r.key;
        cells[static_cast<std::size_t>(t.columns - 2)] = r.value;
        cells[static_cast<std::size_t>(t.columns - 1)] = r.description;
        t.appendRow(std::move(cells));
    }
}
} // namespace

PartBuilder& PartBuilder::rows(const std::vector<Row>& rows, int table)
{
    appendRows(doc_->definition()->occurrenceTables[pathKey(path_)], table, doc_->world().hooks().attributeColumns, rows);
    return *this;
}

void PartBuilder::rows(ModelObj& object, const std::vector<Row>& rows, int table)
{
    if (ObjectData* d = object.data("scene rows"))
        appendRows(d->tables, table, object.document().world().hooks().attributeColumns, rows);
}

PartBuilder& PartBuilder::designate(const std::wstring& refdes1, const std::wstring& refdes2)
{
    std::vector<Row> r{{L"refdes_1", refdes1, {}}};
    if (!refdes2.empty())
        r.push_back({L"refdes_2", refdes2, {}});
    return rows(r);
}

PartBuilder& PartBuilder::harness(const std::wstring& cordName) { return rows({{L"cord_name", cordName, {}}}); }

Ref<ModelObj> PartBuilder::object(int kind, const std::wstring& name, std::uint32_t color)
{
    ObjectData& o = definition().addObject(kind, name);
    o.color = color;
    return doc_->object(path_, o.id);
}

Ref<ModelObj> PartBuilder::pin(const std::wstring& name, std::array<double, 3> contact, bool withVertex)
{
    ObjectData& o = definition().addObject(qxapi::qx3d_spline, name);
    if (withVertex)
        setVertexPoints(o, {contact, {contact[0] + 1.0, contact[1], contact[2]}});
    return doc_->object(path_, o.id);
}

Ref<ModelObj> PartBuilder::point(const std::wstring& name, std::array<double, 3> at)
{
    ObjectData& o = definition().addObject(qxapi::qx3d_point3D, name);
    o.extra.insert("point", QJsonArray{at[0], at[1], at[2]});
    return doc_->object(path_, o.id);
}

Ref<ModelObj> PartBuilder::pointPin(const std::wstring& name, int kind, std::array<double, 3> contact)
{
    Ref<ModelObj> line = spline({}, {contact, {contact[0] + 1.0, contact[1], contact[2]}});
    const std::vector<qxapi::IModelObjectPtr> vertices = line->GetObjects({qxapi::qx3d_vertex});
    const std::vector<qxapi::IModelObjectPtr> edges = line->GetObjects({qxapi::qx3d_edge});
    const std::optional<QJsonObject> base = relativeReference(*doc_, path_, vertices.front());
    const std::optional<QJsonObject> edge = relativeReference(*doc_, path_, edges.front());
    ObjectData& o = definition().addObject(kind, name);
    o.extra.insert("point", QJsonArray{contact[0], contact[1], contact[2]});
    if (base)
        o.extra.insert("base", *base);
    if (edge && kind == qxapi::qx3d_conjunctivePoint)
        o.extra.insert("firstEdge", *edge);
    return doc_->object(path_, o.id);
}

PartBuilder& PartBuilder::matingPoints()
{
    pointPin(L"direct", qxapi::qx3d_conjunctivePoint, {0, 0, 0});
    const qxapi::IModelObjectPtr connect = contact(L"Connect");
    const std::optional<QJsonObject> base = connect ? relativeReference(*doc_, path_, connect) : std::nullopt;
    ObjectData& key = definition().addObject(qxapi::qx3d_controlPoint, L"key");
    key.extra.insert("point", QJsonArray{0, 0, 0});
    if (base)
        key.extra.insert("base", *base);
    return *this;
}

Ref<ModelObj> PartBuilder::spline(const std::wstring& name, const std::vector<std::array<double, 3>>& points, std::uint32_t color)
{
    ObjectData& o = definition().addObject(qxapi::qx3d_spline, name);
    o.color = color;
    setVertexPoints(o, points);
    return doc_->object(path_, o.id);
}

Ref<ModelObj> PartBuilder::polyline(const std::wstring& name, const std::vector<std::array<double, 3>>& points)
{
    ObjectData& o = definition().addObject(qxapi::qx3d_polyline, name);
    setVertexPoints(o, points);
    return doc_->object(path_, o.id);
}

Ref<ModelObj> PartBuilder::route(const std::wstring& name, const std::vector<Ref<ModelObj>>& curves, const std::wstring& id,
                                 double bendRadius)
{
    Ref<ModelObj> c = object(qxapi::qx3d_Contour3D, name);
    c->SetBuildingType(qxapi::qxCBTEdges);
    c->SetContourType(qxapi::qxCTSpace);
    for (const auto& curve : curves)
        c->AddSegment(qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(curve.get())));
    if (bendRadius > 0) {
        c->SetCutMode(qxapi::qxECMCircle);
        c->SetBendRadius(bendRadius);
    }
    rows(*c, {{L"trassa_id", id, {}}});
    if (!c->Update())
        reportFailure("scene: a route contour whose curves make no chain");
    return c;
}

Ref<ModelObj> PartBuilder::tube(const std::wstring& name, const Ref<ModelObj>& contour, double diameter, std::uint32_t color)
{
    Ref<ModelObj> t = object(qxapi::qx3d_PipeElement, name, color);
    t->SetDiameter(diameter);
    t->SetTrajectory({qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(contour.get()))});
    t->SetOperationResult(qxapi::qxOperationNewBody);
    if (!t->Update())
        reportFailure("scene: a tube that cannot be built");
    return t;
}

Ref<ModelObj> PartBuilder::splineBetween(const std::wstring& name, const qxapi::IModelObjectPtr& from,
                                         const qxapi::IModelObjectPtr& to, const std::vector<std::array<double, 3>>& between,
                                         std::uint32_t color)
{
    std::vector<std::array<double, 3>> points{{0, 0, 0}};
    points.insert(points.end(), between.begin(), between.end());
    points.push_back({0, 0, 0});
    Ref<ModelObj> s = spline(name, points, color);
    if (!from || !to) {
        reportFailure("scene: a spline between objects that are not there");
        return s;
    }
    s->GetVertexParam(0)->SetAssociatedObject(from);
    s->GetVertexParam(static_cast<int>(points.size()) - 1)->SetAssociatedObject(to);
    s->Update();
    return s;
}

Ref<ModelObj> PartBuilder::link(const std::wstring& id, const qxapi::IModelObjectPtr& from, const qxapi::IModelObjectPtr& to)
{
    Ref<ModelObj> s = splineBetween(L"Связь " + id, from, to, {}, 0xFF00FFFF);
    rows(*s, {{L"id", id, {}}});
    return s;
}

PartBuilder PartBuilder::block(const std::wstring& name, const std::wstring& refdes)
{
    PartBuilder b = child(name);
    b.designate(refdes);
    return b;
}

PartBuilder PartBuilder::connector(const std::wstring& name, const std::vector<std::wstring>& pins, double pitch,
                                   const std::wstring& mainPoint)
{
    PartBuilder c = child(name, true);
    if (!mainPoint.empty())
        c.pin(mainPoint, {0, 0, 0});
    for (std::size_t k = 0; k < pins.size(); ++k)
        c.pin(pins[k], {pitch * static_cast<double>(k + 1), 0, 0});
    return c;
}

PartBuilder PartBuilder::harnessPart(const std::wstring& name, const std::wstring& designation)
{
    PartBuilder h = child(name);
    h.rows({{L"cord_name", designation, {}}, {L"refdes", designation, {}}, {L"refdes_1", designation, {}}});
    return h;
}

qxapi::IModelObjectPtr PartBuilder::contact(const std::wstring& objectName) const
{
    for (ObjectData& o : definition().objects)
        if (o.name == objectName) {
            const std::vector<qxapi::IModelObjectPtr> vertices = doc_->object(path_, o.id)->GetObjects({qxapi::qx3d_vertex});
            return vertices.empty() ? qxapi::IModelObjectPtr() : vertices.front();
        }
    return {};
}

PartBuilder& PartBuilder::embodiments(int count, int current)
{
    Definition& def = definition();
    def.embodimentCount = count;
    def.embodimentCurrent = current;
    def.dirty = true;
    return *this;
}

PartBuilder& PartBuilder::embodiment(int current)
{
    if (ChildData* c = doc_->childAt(path_))
        c->embodiment = current;
    return *this;
}

qxapi::IPartPtr PartBuilder::part() const { return qxapi::IPartPtr(static_cast<qxapi::IPart*>(doc_->part(path_).get())); }

PartBuilder Scene::make3d(const QString& fileName, const std::wstring& name, bool detail, bool visible)
{
    const QString path = QFileInfo(fileName).isAbsolute() ? fileName : QDir(world_.documentsDir()).filePath(fileName);
    Ref<Document> doc = world_.app().create(detail, visible);
    doc->definition()->name = name.empty() ? ws(QFileInfo(path).completeBaseName()) : name;
    doc->SaveAs(ws(path));
    return PartBuilder(*doc, {});
}

PartBuilder Scene::assembly(const QString& fileName, const std::wstring& name) { return make3d(fileName, name, false, true); }
PartBuilder Scene::detail(const QString& fileName, const std::wstring& name) { return make3d(fileName, name, true, true); }

QString Scene::file(const QString& fileName, const std::wstring& name, const std::function<void(PartBuilder&)>& build,
                    bool detail)
{
    PartBuilder top = make3d(fileName, name, detail, false);
    build(top);
    Document& doc = top.document();
    const QString path = qs(doc.path());
    doc.Close(qxapi::qxCloseSave);
    return path;
}

void Scene::storage(Document& doc, const std::wstring& name, const std::vector<std::wstring>& values)
{
    auto& cols = doc.definition()->collections;
    CollectionPtr target;
    for (auto& c : cols)
        if (c) {
            target = c;
            break;
        }
    if (!target) {
        target = std::make_shared<CollectionData>();
        cols.push_back(target);
    }
    auto s = std::make_shared<StorageData>();
    s->name = name;
    s->values = values;
    target->storages.push_back(s);
    doc.markChanged();
}

} // namespace qxhost
