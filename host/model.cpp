#include "host/model.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

#include <algorithm>

namespace qxhost {

ObjectData* Definition::object(int id)
{
    // Ids grow in creation order, so a binary search finds them at once; a file whose ids are out of
    // order is still searched whole.
    auto it = std::lower_bound(objects.begin(), objects.end(), id, [](const ObjectData& o, int v) { return o.id < v; });
    if (it != objects.end() && it->id == id)
        return &*it;
    for (auto& o : objects)
        if (o.id == id)
            return &o;
    return nullptr;
}

ObjectData& Definition::addObject(int kind, const std::wstring& name)
{
    ObjectData o;
    o.id = nextId++;
    o.kind = kind;
    o.name = name;
    objects.push_back(std::move(o));
    dirty = true;
    return objects.back();
}

std::wstring pathKey(const std::vector<int>& path)
{
    std::wstring key;
    for (int i : path)
        key += std::to_wstring(i) + L"#";
    return key;
}

namespace {

QString q(const std::wstring& s) { return QString::fromStdWString(s); }
std::wstring w(const QJsonValue& v) { return v.toString().toStdWString(); }

QJsonArray tablesToJson(const Tables& tables)
{
    QJsonArray out;
    for (const auto& t : tables) {
        QJsonArray rows;
        for (const auto& row : t->rows) {
            QJsonArray cells;
            for (const auto& c : row)
                cells.append(q(c));
            rows.append(cells);
        }
        out.append(QJsonObject{{"columns", t->columns}, {"rows", rows}});
    }
    return out;
}

bool tablesFromJson(const QJsonValue& v, Tables& tables, QString* error)
{
    if (!v.isUndefined() && !v.isArray()) {
        *error = "attribute tables are not a list";
        return false;
    }
    for (const auto& tv : v.toArray()) {
        const QJsonObject to = tv.toObject();
        auto t = std::make_shared<TableData>();
        t->columns = to.value("columns").toInt(3);
        if (t->columns < 3 || t->columns > 64) {
            *error = "attribute table with a bad column count";
            return false;
        }
        for (const auto& rv : to.value("rows").toArray()) {
            std::vector<std::wstring> row(static_cast<std::size_t>(t->columns));
            const QJsonArray cells = rv.toArray();
            for (int c = 0; c < t->columns && c < cells.size(); ++c)
                row[static_cast<std::size_t>(c)] = w(cells[c]);
            t->rows.push_back(std::move(row));
        }
        tables.push_back(std::move(t));
    }
    return true;
}

QJsonArray vec3(const std::array<double, 3>& v) { return QJsonArray{v[0], v[1], v[2]}; }
std::array<double, 3> vec3(const QJsonValue& v, std::array<double, 3> fallback)
{
    const QJsonArray a = v.toArray();
    if (a.size() != 3)
        return fallback;
    return {a[0].toDouble(), a[1].toDouble(), a[2].toDouble()};
}

} // namespace

QJsonObject definitionToJson(const Definition& def, bool withDocumentData)
{
    QJsonObject top{{"name", q(def.name)},
                    {"marking", q(def.marking)},
                    {"partFlag", def.partFlag},
                    {"embodiments", QJsonObject{{"count", def.embodimentCount}, {"current", def.embodimentCurrent}}}};
    if (!def.axisOZ)
        top.insert("noAxisOZ", true);
    if (def.bodyBox) {
        QJsonArray box;
        for (double v : *def.bodyBox)
            box.append(v);
        top.insert("bodyBox", box);
    }
    QJsonArray objects;
    for (const auto& o : def.objects) {
        QJsonObject jo{{"id", o.id},
                       {"kind", o.kind},
                       {"name", q(o.name)},
                       {"color", static_cast<double>(o.color)},
                       {"hidden", o.hidden},
                       {"excluded", o.excluded},
                       {"tables", tablesToJson(o.tables)}};
        if (!o.extra.isEmpty())
            jo.insert("data", o.extra);
        objects.append(jo);
    }
    QJsonArray children;
    for (const auto& c : def.children) {
        QJsonObject jc{{"origin", vec3(c.placement.origin)},
                       {"axes", QJsonArray{vec3(c.placement.axes[0]), vec3(c.placement.axes[1]), vec3(c.placement.axes[2])}},
                       {"fixed", c.fixed},
                       {"excluded", c.excluded},
                       {"hidden", c.hidden},
                       {"partFlag", c.partFlag},
                       {"embodiment", c.embodiment}};
        if (c.embedded)
            jc.insert("embedded", definitionToJson(*c.embedded, false));
        else
            jc.insert("external", q(c.externalPath));
        children.append(jc);
    }
    QJsonObject json{{"detail", def.detail},
                     {"top", top},
                     {"nextId", def.nextId},
                     {"objects", objects},
                     {"children", children}};
    if (withDocumentData) {
        QJsonObject occ;
        for (const auto& [key, tables] : def.occurrenceTables)
            if (!tables.empty())
                occ.insert(q(key), tablesToJson(tables));
        json.insert("occurrenceTables", occ);
        QJsonArray collections;
        for (const auto& col : def.collections) {
            if (!col) {
                collections.append(QJsonValue::Null);
                continue;
            }
            QJsonArray storages;
            for (const auto& s : col->storages) {
                QJsonArray values;
                for (const auto& v : s->values)
                    values.append(q(v));
                storages.append(QJsonObject{{"name", q(s->name)}, {"values", values}});
            }
            collections.append(storages);
        }
        json.insert("storages", collections);
    }
    return json;
}

DefinitionPtr definitionFromJson(const QJsonObject& json, bool withDocumentData, QString* error)
{
    QString localError;
    if (!error)
        error = &localError;
    auto def = std::make_shared<Definition>();
    def->detail = json.value("detail").toBool();
    const QJsonObject top = json.value("top").toObject();
    def->name = w(top.value("name"));
    def->marking = w(top.value("marking"));
    def->partFlag = top.value("partFlag").toBool();
    const QJsonObject emb = top.value("embodiments").toObject();
    def->embodimentCount = std::max(1, emb.value("count").toInt(1));
    def->embodimentCurrent = emb.value("current").toInt(0);
    def->axisOZ = !top.value("noAxisOZ").toBool();
    if (const QJsonArray box = top.value("bodyBox").toArray(); box.size() == 6) {
        std::array<double, 6> b{};
        for (int i = 0; i < 6; ++i)
            b[static_cast<std::size_t>(i)] = box[i].toDouble();
        def->bodyBox = b;
    }
    def->nextId = std::max(1, json.value("nextId").toInt(1));
    if (!json.value("objects").isUndefined() && !json.value("objects").isArray()) {
        *error = "the model objects are not a list";
        return nullptr;
    }
    for (const auto& ov : json.value("objects").toArray()) {
        const QJsonObject jo = ov.toObject();
        ObjectData o;
        o.id = jo.value("id").toInt(0);
        if (o.id <= 0 || def->object(o.id)) {
            *error = "a model object without a valid id";
            return nullptr;
        }
        o.kind = jo.value("kind").toInt();
        o.name = w(jo.value("name"));
        o.color = static_cast<std::uint32_t>(jo.value("color").toDouble());
        o.hidden = jo.value("hidden").toBool();
        o.excluded = jo.value("excluded").toBool();
        o.extra = jo.value("data").toObject();
        if (!tablesFromJson(jo.value("tables"), o.tables, error))
            return nullptr;
        def->nextId = std::max(def->nextId, o.id + 1);
        def->objects.push_back(std::move(o));
    }
    for (const auto& cv : json.value("children").toArray()) {
        const QJsonObject jc = cv.toObject();
        ChildData c;
        c.placement.origin = vec3(jc.value("origin"), {0, 0, 0});
        const QJsonArray axes = jc.value("axes").toArray();
        if (axes.size() == 3)
            for (int i = 0; i < 3; ++i)
                c.placement.axes[static_cast<std::size_t>(i)] = vec3(axes[i], c.placement.axes[static_cast<std::size_t>(i)]);
        c.fixed = jc.value("fixed").toBool();
        c.excluded = jc.value("excluded").toBool();
        c.hidden = jc.value("hidden").toBool();
        c.partFlag = jc.value("partFlag").toBool();
        c.embodiment = jc.value("embodiment").toInt();
        if (jc.contains("embedded")) {
            c.embedded = definitionFromJson(jc.value("embedded").toObject(), false, error);
            if (!c.embedded)
                return nullptr;
        } else {
            c.externalPath = w(jc.value("external"));
            if (c.externalPath.empty()) {
                *error = "a child component without a file or a definition";
                return nullptr;
            }
        }
        def->children.push_back(std::move(c));
    }
    if (withDocumentData) {
        const QJsonObject occ = json.value("occurrenceTables").toObject();
        for (auto it = occ.begin(); it != occ.end(); ++it) {
            Tables tables;
            if (!tablesFromJson(it.value(), tables, error))
                return nullptr;
            def->occurrenceTables[it.key().toStdWString()] = std::move(tables);
        }
        for (const auto& colv : json.value("storages").toArray()) {
            if (colv.isNull()) {
                def->collections.push_back(nullptr);
                continue;
            }
            auto col = std::make_shared<CollectionData>();
            for (const auto& sv : colv.toArray()) {
                auto s = std::make_shared<StorageData>();
                s->name = w(sv.toObject().value("name"));
                for (const auto& v : sv.toObject().value("values").toArray())
                    s->values.push_back(w(v));
                col->storages.push_back(std::move(s));
            }
            def->collections.push_back(std::move(col));
        }
    }
    return def;
}

bool writeDocumentFile(const Definition& def, const QString& path, QString* error)
{
    QJsonObject json = definitionToJson(def, true);
    json.insert("qxhost", 1);
    json.insert("kind", def.detail ? "part" : "assembly");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.write(QJsonDocument(json).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

DefinitionPtr readDocumentFile(const QString& path, QString* error)
{
    QString localError;
    if (!error)
        error = &localError;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return nullptr;
    }
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isObject()) {
        *error = "not a document file: " + parse.errorString();
        return nullptr;
    }
    const QJsonObject json = doc.object();
    const QString kind = json.value("kind").toString();
    if (json.value("qxhost").toInt() != 1 || (kind != "assembly" && kind != "part")) {
        *error = "not a 3D document of this host";
        return nullptr;
    }
    DefinitionPtr def = definitionFromJson(json, true, error);
    if (def) {
        def->detail = kind == "part";
        def->path = path.toStdWString();
    }
    return def;
}

} // namespace qxhost
