// Whether the stored documents agree with the records, the curves and the settings, and with one
// another, after a step of a session: the bill of materials of each harness (its wires, lugs and
// materials, a material measured on the model by its tubes' curves), the wire table (lengths, type,
// core number, chain), the unfolding's bill and drawing with its harness's, the forming panel's count
// of rows without route, what the information window lists of a route or a connector, the colours of
// the routes and their tubes, the rows a step wrote on a route, the harness components the element
// list and the records name, one part per designation and one element-list row per element, and the
// names each route carries. The check reads the stand-in's documents once per step and computes its
// side from the records (read by its own reading of their format, documentrecords.h, sharing no code
// with the library it judges), the routes' geometry and the settings file: which route its record can
// use, how long each wire is cut, what each row is called. Each disagreement is one line, named by its
// rule ("bill of materials: ..."). Its work grows with the documents, not with their square: records
// are found by id and curve ends by where they lie.
//
// The entries for a caller: read the world after a step (readDocuments) and check it against what
// was read before the step (checkDocuments(before, after)); or both at once (checkStep).
#pragma once

#include "host/application.h"
#include "host/curves.h"
#include "host/document.h"
#include "host/model.h"
#include "host/part.h"
#include "host/runner/components.h"
#include "host/runner/storedstate.h"
#include "host/runner/unfolding.h"
#include "host/runner/windows.h"
#include "host/specification.h"
#include "host/world.h"

#include "support/documentrecords.h"

#include <qxapi/qxapi.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace documentcheck {

using Point = std::array<double, 3>;

struct Cable {
    QMap<QString, QString> rows;
    QString row(const char* key) const { return rows.value(QLatin1String(key)); }
};

struct Route {
    QString name, id;
    // The contour's object in its harness: a route made anew is another object.
    int object = 0;
    // Table 0, by key.
    QMap<QString, QString> rows;
    std::vector<Cable> cables;
    double metres = 0;
    // Its first and last point in the top part's frame.
    std::optional<std::array<Point, 2>> ends;
    // Every segment a curve of its harness.
    bool onCurves = true;
    // The colours of the tubes laid along it (shared "Common" tubes left out).
    std::vector<std::uint32_t> tubes;
};

struct Part {
    QString name, designation, quantity, mass;
};

struct Bill {
    // The group's object id: a bill written again is a new group.
    int group = -1;
    std::vector<Part> parts;
    bool operator==(const Bill& other) const
    {
        return group == other.group && parts.size() == other.parts.size() &&
               std::equal(parts.begin(), parts.end(), other.parts.begin(), [](const Part& a, const Part& b) {
                   return a.name == b.name && a.designation == b.designation && a.quantity == b.quantity && a.mass == b.mass;
               });
    }
};

// A harness material as its row stands, and where: the harness itself or one of its connectors.
struct Material {
    MaterialRow row;
    QString holder;
};

// A tube laid for a harness material: its id, its radii and the length of the curves it runs along.
struct MaterialTube {
    QString id, rmin, rmax;
    double millimetres = 0;
};

struct Harness {
    QString cord;
    // The file of its model: one definition, whichever open document shows it.
    QString file;
    // The name of its model, which its unfolding's top part takes.
    QString model;
    std::vector<Route> routes;
    std::optional<Bill> bill;
    std::vector<Material> materials;
    std::vector<MaterialTube> materialTubes;
    // Both ends of every curve of the harness a route can run on, in the top part's frame; with
    // each its object and name. And the curves the route contours run on.
    std::vector<std::array<Point, 2>> curveEnds;
    std::vector<int> curveObjects;
    QStringList curveNames;
    QSet<int> routeCurves;
    // The curve ends by the cell of space they lie in (indexEnds), so that a point finds the ends
    // near it without a walk over all.
    QHash<quint64, std::vector<Point>> endCells;
    // The routes no record stands for that carry a cable id no one cable can have (by contour object),
    // found once its records are read; unset, each question finds them anew.
    std::optional<QSet<int>> noCable;
};

struct WireRow {
    QString harness, from, to, length, chain, type, data;
};

// A point of a component, by the name its object carries.
struct NamedPoint {
    QString name;
    Point at;
};

struct Assembly {
    QString file;
    std::vector<Record> records;
    // The first record of each id, as a route finds its record.
    QHash<QString, std::size_t> recordOfId;
    // The harness and harness-side ends of every record of a harness (endsKey).
    QSet<QString> recordedEnds;
    // The element list's rows: each one's designation and exchange id ("MaksId"), in list order.
    QStringList elements, elementIds;
    // How many parts of the model carry each designation: a block or harness by its own, a connector
    // as "<carrier>*<connector>".
    QHash<QString, int> partsOf;
    std::vector<Harness> harnesses;
    // The points of each component in the top part's frame, by its designation ("W1*XS1",
    // "A1*X1", "A1"), and the harnesses ("W1") and harness connectors ("W1*XS1") the model holds
    // with their marking.
    QMap<QString, std::vector<NamedPoint>> points;
    QSet<QString> marked;
    // The stored lists and the marked components as they stand, to tell a step that wrote them.
    QStringList stored;
    std::optional<std::vector<WireRow>> wireTable;
};

struct Unfolding {
    QString file, model;
    std::optional<Bill> bill;
    QStringList drawn;
};

struct Read {
    std::vector<Assembly> assemblies;
    std::vector<Unfolding> unfoldings;
    QString active;
    bool panel = false;
    QString panelHarness;
    int panelRows = 0;
    int panelWithoutRoute = 0;
    QString information;
    QStringList messages;
    // The settings' allowance at each end (m) and sag (%) as the file holds them, and as numbers,
    // which a jumper's wire takes and forming writes on every route.
    QString mountText, sagText;
    double mountAllowance = 0;
    double sagPercent = 0;
    // The harness files each open document shows: its harnesses' files, and its own.
    QMap<QString, QSet<QString>> shown;
    // The table of connections open.
    bool connectionTable = false;
    // What the check keeps from the steps before: the colours the table of connections gave routes
    // (by assembly, harness, route id and contour object) that their stored records do not hold.
    // "Цвет" colours the model at once while the records wait for the table's OK, and Cancel leaves
    // the model's colours as they are.
    QMap<QString, std::uint32_t> tableColours;
    // The designations dialog open. It marks the model as the user works (a harness assigned under a
    // designation typed in its tree) while the element list waits for its OK: what it leaves out of
    // the model is judged when it closes, against the model when it opened and every message since.
    bool designations = false;
    QMap<QString, QStringList> lackingAtOpening, elementFaultsAtOpening;
    QStringList messagesAtOpening;
    // The temporary contact segments the harness panel's preview made and still shows (by harness
    // file and object): they are gone before the panel does anything else, and mark no row.
    QSet<QString> previewSegments;
};

namespace detail {

// The colour the table of connections draws its link lines in, straight from pin to pin: no route
// runs on them.
inline constexpr std::uint32_t linkLineColour = 0xFF00FFFF;
// Two points of the model are one where they lie this close (mm) on every axis: far above the
// rounding of stored coordinates, far below any length a harness is drawn at.
inline constexpr double samePoint = 0.1;

inline QString qs(const std::wstring& text) { return QString::fromStdWString(text); }

// A record's harness and harness-side ends, as a route's rows name them.
inline QString endsKey(const QString& cord, const QString& begin, const QString& end)
{
    return cord + u'\x1f' + begin + u'\x1f' + end;
}

inline double plain(const QString& text) { return plainNumber(text); }

inline QString number(double value) { return numberText(value); }

inline QString withoutBlanks(QString text) { return text.remove(u' '); }

inline QMap<QString, QString> rowsOf(const qxhost::TablePtr& table)
{
    QMap<QString, QString> rows;
    if (!table || table->deleted || table->columns < 3)
        return rows;
    for (std::size_t r = 0; r < table->rowCount(); ++r)
        rows.insert(qs(table->cell(r, std::size_t(table->columns - 3))), qs(table->cell(r, std::size_t(table->columns - 2))));
    return rows;
}

inline Point topPoint(const qxhost::geometry::Transform& toTop, double x, double y, double z)
{
    const qxhost::geometry::Vec p = toTop * qxhost::geometry::Vec(x, y, z);
    return {p.x(), p.y(), p.z()};
}

inline qxapi::IModelObjectPtr handle(qxhost::Document& doc, const std::vector<int>& path, int id)
{
    return qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(doc.object(path, id).get()));
}

// The object of the harness at path that a handle stands for; 0 for another's.
inline int objectIn(const qxapi::IModelObjectPtr& object, const std::vector<int>& path)
{
    const std::optional<qxhost::Target> target = object ? qxhost::targetOf(object) : std::nullopt;
    return target && target->path == path ? target->id : 0;
}

// The first and last point of a curve in the top part's frame.
inline std::optional<std::array<Point, 2>> curveEnds(const qxapi::IModelObjectPtr& object, const qxhost::geometry::Transform& toTop)
{
    const qxapi::IMathCurve3DPtr curve = object ? object->GetMathCurve() : qxapi::IMathCurve3DPtr();
    if (!curve)
        return std::nullopt;
    std::array<Point, 2> ends{};
    for (int k = 0; k < 2; ++k) {
        double x = 0, y = 0, z = 0;
        if (!curve->GetPointAt(k == 0 ? curve->GetParamMin() : curve->GetParamMax(), x, y, z))
            return std::nullopt;
        ends[std::size_t(k)] = topPoint(toTop, x, y, z);
    }
    return ends;
}

// A vertex's point in the top part's frame as the documents hold it, following what it is bound to:
// read so, a curve the host has not yet been asked for keeps its stored form.
inline std::optional<Point> storedVertexPoint(qxhost::Document& doc, const std::vector<int>& path, const QJsonObject& entry, int depth = 0)
{
    const QJsonObject bound = entry.value("assoc").toObject();
    if (bound.isEmpty()) {
        const qxhost::geometry::Vec p = qxhost::storedPoint(entry);
        return topPoint(qxhost::occurrenceTransform(doc, path), p.x(), p.y(), p.z());
    }
    if (depth > 4)
        return std::nullopt;
    std::vector<int> at = path;
    if (bound.contains("occ")) {
        if (bound.value("in").toString() != qs(doc.path()))
            return std::nullopt;
        at = qxhost::pathFromKey(bound.value("occ").toString());
    }
    qxhost::Definition* def = doc.definitionAt(at);
    const qxhost::ObjectData* object = def ? def->object(bound.value("id").toInt()) : nullptr;
    if (!object)
        return std::nullopt;
    const int vertex = bound.value("vertex").toInt(-1);
    if (vertex <= 0 && object->extra.value("point").isArray()) {
        const qxhost::geometry::Vec p = qxhost::storedPoint(object->extra);
        return topPoint(qxhost::occurrenceTransform(doc, at), p.x(), p.y(), p.z());
    }
    for (const QJsonValue& v : qxhost::storedVertices(*object))
        if (vertex <= 0 || v.toObject().value("id").toInt() == vertex)
            return storedVertexPoint(doc, at, v.toObject(), depth + 1);
    return std::nullopt;
}

// The first and last vertex of a curve as the documents hold them.
inline std::optional<std::array<Point, 2>> storedCurveEnds(qxhost::Document& doc, const std::vector<int>& path, const qxhost::ObjectData& curve)
{
    QJsonArray vertices = qxhost::storedVertices(curve);
    // A short list of coordinates stands for free vertices.
    if (vertices.isEmpty())
        for (const QJsonValue& p : curve.extra.value("points").toArray())
            vertices.append(QJsonObject{{"point", p}});
    if (vertices.isEmpty())
        return std::nullopt;
    const std::optional<Point> first = storedVertexPoint(doc, path, vertices.first().toObject());
    const std::optional<Point> last = storedVertexPoint(doc, path, vertices.last().toObject());
    if (!first || !last)
        return std::nullopt;
    return std::array<Point, 2>{*first, *last};
}

// The parts a "SpcObjects" group gathers, with the properties the bill of materials reads.
inline std::optional<Bill> billOf(qxhost::Document& doc, const std::vector<int>& path, const qxhost::Definition& def)
{
    for (const qxhost::ObjectData& o : def.objects) {
        if (o.kind != qxapi::qx3d_MacroObject || o.name != L"SpcObjects")
            continue;
        Bill bill;
        bill.group = o.id;
        const qxapi::IMacroObject3DPtr macro(handle(doc, path, o.id));
        for (const qxapi::IModelObjectPtr& member : macro ? macro->GetObjects() : std::vector<qxapi::IModelObjectPtr>()) {
            auto* part = dynamic_cast<qxhost::PartOcc*>(member.get());
            const qxhost::Definition* own = part ? doc.definitionAt(part->path()) : nullptr;
            if (!own)
                continue;
            const auto property = [own](const wchar_t* name) {
                const auto it = own->properties.find(name);
                return it == own->properties.end() ? QString() : qs(it->second.value);
            };
            bill.parts.push_back({withoutBlanks(qs(own->name)), withoutBlanks(property(L"Обозначение")), property(L"Количество"),
                                  property(L"Масса")});
        }
        return bill;
    }
    return std::nullopt;
}

// The cell of space a curve end lies in: cells wider than two tolerances, so that the ends near a
// point lie in the cells its tolerance reaches. Cells that share a key share a list, which costs a
// comparison more, not a wrong answer.
inline constexpr double endCell = 1.0;
inline std::optional<std::array<qint64, 3>> cellOf(const Point& p, double shift = 0)
{
    std::array<qint64, 3> cell{};
    for (std::size_t k = 0; k < 3; ++k) {
        const double at = std::floor((p[k] + shift) / endCell);
        if (!std::isfinite(at) || std::abs(at) > 1e15)
            return std::nullopt;
        cell[k] = qint64(at);
    }
    return cell;
}
inline quint64 cellKey(qint64 x, qint64 y, qint64 z)
{
    return quint64(x) * 73856093u ^ quint64(y) * 19349663u ^ quint64(z) * 83492791u;
}

inline void indexEnds(Harness& h)
{
    h.endCells.clear();
    for (const std::array<Point, 2>& ends : h.curveEnds)
        for (const Point& p : ends)
            if (const std::optional<std::array<qint64, 3>> c = cellOf(p))
                h.endCells[cellKey((*c)[0], (*c)[1], (*c)[2])].push_back(p);
}

// The routes of a harness with their tubes, its material tubes and the ends of the curves a route
// can run on: a spline that takes part in searches (not excluded, not a link line, not one put aside
// under a name with "Del").
inline void readHarnessModel(qxhost::Document& doc, const std::vector<int>& path, qxhost::Definition& def, Harness& harness)
{
    const qxhost::geometry::Transform toTop = qxhost::occurrenceTransform(doc, path);
    QHash<int, std::vector<std::uint32_t>> routeTubes;
    for (const qxhost::ObjectData& o : def.objects) {
        if (o.kind == qxapi::qx3d_spline && !o.excluded && o.color != linkLineColour && !qs(o.name).contains(QLatin1String("Del")))
            if (const std::optional<std::array<Point, 2>> ends = storedCurveEnds(doc, path, o)) {
                harness.curveEnds.push_back(*ends);
                harness.curveObjects.push_back(o.id);
                harness.curveNames << qs(o.name);
            }
        if (o.kind != qxapi::qx3d_PipeElement)
            continue;
        const qxapi::IPipeElementPtr pipe(handle(doc, path, o.id));
        const std::vector<qxapi::IModelObjectPtr> trajectory = pipe ? pipe->GetTrajectory() : std::vector<qxapi::IModelObjectPtr>();
        const QMap<QString, QString> rows = o.tables.empty() ? QMap<QString, QString>() : rowsOf(o.tables.front());
        if (rows.contains(QStringLiteral("id")) && rows.contains(QStringLiteral("rmin"))) {
            MaterialTube tube{rows.value(QStringLiteral("id")).trimmed(), rows.value(QStringLiteral("rmin")), rows.value(QStringLiteral("rmax"))};
            for (const qxapi::IModelObjectPtr& curve : trajectory)
                if (const qxapi::IMathCurve3DPtr math = qxapi::ISpline3DPtr(curve) ? curve->GetMathCurve() : qxapi::IMathCurve3DPtr())
                    tube.millimetres += math->GetLength(qxapi::qxLUnMM);
            harness.materialTubes.push_back(tube);
        } else if (!trajectory.empty() && !qs(o.name).contains(QLatin1String("Comm"))) {
            if (const int contour = objectIn(trajectory.front(), path); contour && def.object(contour) &&
                                                                        def.object(contour)->kind == qxapi::qx3d_Contour3D)
                routeTubes[contour].push_back(o.color);
        }
    }
    for (const qxhost::ObjectData& o : def.objects) {
        if (o.kind != qxapi::qx3d_Contour3D || o.tables.empty() || !o.tables.front())
            continue;
        Route route;
        route.rows = rowsOf(o.tables.front());
        route.id = route.rows.value(QStringLiteral("trassa_id"));
        if (route.id.isEmpty())
            continue;
        route.name = qs(o.name);
        route.object = o.id;
        route.tubes = routeTubes.value(o.id);
        for (std::size_t t = 1; t < o.tables.size(); ++t)
            if (o.tables[t] && !o.tables[t]->deleted)
                route.cables.push_back({rowsOf(o.tables[t])});
        const qxapi::IModelObjectPtr contour = handle(doc, path, o.id);
        if (const qxapi::IMathCurve3DPtr curve = contour ? contour->GetMathCurve() : qxapi::IMathCurve3DPtr())
            route.metres = curve->GetLength(qxapi::qxLUnM);
        route.ends = curveEnds(contour, toTop);
        const qxapi::IContour3DPtr segments(contour);
        const std::vector<qxapi::IModelObjectPtr> curves = segments ? segments->GetSegments() : std::vector<qxapi::IModelObjectPtr>();
        for (const qxapi::IModelObjectPtr& segment : curves)
            harness.routeCurves.insert(objectIn(segment, path));
        route.onCurves = !curves.empty() && std::all_of(curves.begin(), curves.end(), [&](const qxapi::IModelObjectPtr& segment) {
            const qxhost::ObjectData* curve = def.object(objectIn(segment, path));
            return curve && (curve->kind == qxapi::qx3d_spline || curve->kind == qxapi::qx3d_polyline);
        });
        harness.routes.push_back(std::move(route));
    }
    indexEnds(harness);
}

// The materials a table list holds from table 1 on, each row by its key.
inline void readMaterials(const qxhost::Tables& tables, const QString& holder, std::vector<Material>& out)
{
    static constexpr std::pair<QString MaterialRow::*, const wchar_t*> keys[] = {
        {&MaterialRow::mark, L"mark"},       {&MaterialRow::id, L"id"},         {&MaterialRow::document, L"doc"},
        {&MaterialRow::value, L"value"},     {&MaterialRow::count, L"count"},   {&MaterialRow::unitMass, L"massa_u"},
        {&MaterialRow::number, L"number"},   {&MaterialRow::section, L"razdel"}, {&MaterialRow::body, L"body"}};
    for (std::size_t t = 1; t < tables.size(); ++t) {
        if (!tables[t] || tables[t]->deleted)
            continue;
        Material m;
        m.holder = holder;
        for (const auto& [member, key] : keys)
            m.row.*member = qxhost::rowValue(tables[t], key);
        out.push_back(std::move(m));
    }
}

// The points of a part and of the parts in it that a connection can end at, in the top part's frame:
// each object named as a pin or a main connection point stands for its first vertex.
inline void partPoints(qxhost::Document& doc, const std::vector<int>& path, std::vector<NamedPoint>& out, int depth = 0)
{
    const qxhost::Definition* def = doc.definitionAt(path);
    if (!def || depth > 2)
        return;
    const qxhost::geometry::Transform toTop = qxhost::occurrenceTransform(doc, path);
    for (const qxhost::ObjectData& o : def->objects) {
        const QString name = qs(o.name);
        if (!name.startsWith(QLatin1String("pin_")) && !name.startsWith(QLatin1String("cont_")) && !name.contains(u';') &&
            name != QLatin1String("Connect") && name != QLatin1String("Main port"))
            continue;
        const QJsonArray p = o.extra.value("point").toArray();
        if (o.kind == qxapi::qx3d_point3D && p.size() == 3) {
            out.push_back({name, topPoint(toTop, p[0].toDouble(), p[1].toDouble(), p[2].toDouble())});
            continue;
        }
        // Read as the file holds it: a first reading through the host would number the vertices.
        if (const QJsonArray vertices = qxhost::storedVertices(o); !vertices.isEmpty()) {
            const qxhost::geometry::Vec at = qxhost::storedPoint(vertices.first().toObject());
            out.push_back({name, topPoint(toTop, at.x(), at.y(), at.z())});
        }
    }
    for (int i = 0; i < int(def->children.size()); ++i) {
        std::vector<int> child = path;
        child.push_back(i);
        partPoints(doc, child, out, depth + 1);
    }
}

// The connection record that stands for a route: the first of its id.
inline const Record* recordOf(const Assembly& a, const Route& route)
{
    const auto at = a.recordOfId.constFind(route.id);
    return at != a.recordOfId.cend() && *at < a.records.size() ? &a.records[*at] : nullptr;
}

// Whether a route's rows name a record's harness ends: the old route of a record whose id changed.
inline bool endsOfARecord(const Assembly& a, const Route& route)
{
    return a.recordedEnds.contains(endsKey(route.rows.value(QStringLiteral("cord_name")), route.rows.value(QStringLiteral("refBegin")),
                                           route.rows.value(QStringLiteral("refEnd"))));
}

// The routes no record stands for whose cable tables give a cable id that no one cable can have:
// its tables on such routes differ in mark, document, core count or diameter (as numbers), or there
// are more of them than the cable has cores. Each such route is no usable route: nothing tells which
// of them the cable is.
inline QSet<int> routesNoCableCanHave(const Assembly& a, const Harness& h)
{
    struct Holders {
        stored::CableIdentity first;
        std::vector<int> routes;
        bool shared = false;
    };
    QHash<qint64, Holders> cables;
    for (const Route& route : h.routes) {
        if (recordOf(a, route) || endsOfARecord(a, route))
            continue;
        for (const Cable& c : route.cables) {
            const qint64 cable = stored::cableId(c.row("ID_Cable"));
            if (cable == 0)
                continue;
            const stored::CableIdentity identity{c.row("cable_name"), c.row("doc"), c.row("n_thread"), c.row("diam")};
            Holders& holders = cables[cable];
            if (holders.routes.empty())
                holders.first = identity;
            holders.shared = holders.shared || !holders.first.sameCable(identity);
            holders.routes.push_back(route.object);
        }
    }
    QSet<int> out;
    for (const Holders& holders : std::as_const(cables))
        if (holders.shared || qint64(holders.routes.size()) > stored::coresOf(holders.first.coreCount))
            for (const int route : holders.routes)
                out.insert(route);
    return out;
}

inline std::optional<Assembly> assemblyOf(qxhost::Document& doc, const QString& file)
{
    const qxhost::DefinitionPtr def = doc.definition();
    Assembly a;
    a.file = file;
    bool listed = false;
    // Every storage of the name, in order: the readers take them as one list.
    std::vector<QString> table;
    for (const qxhost::CollectionPtr& collection : def->collections)
        for (const qxhost::StoragePtr& storage : collection ? collection->storages : std::vector<qxhost::StoragePtr>()) {
            if (!storage || storage->removed)
                continue;
            if (storage->name == L"Таблица соединений") {
                for (const std::wstring& value : storage->values)
                    table.push_back(qs(value));
                listed = true;
            } else if (storage->name == L"Перечень_элементов") {
                // Name, marking, designation, model, then "key=value$" items, among them "MaksId".
                for (const std::wstring& row : storage->values) {
                    const QStringList f = stored::padded(qs(row), u'#', 5);
                    a.elements << f[2];
                    QString maksId;
                    for (const QString& item : f[4].split(u'$'))
                        if (item.section(u'=', 0, 0) == QLatin1String("MaksId"))
                            maksId = item.section(u'=', 1, 1);
                    a.elementIds << maksId;
                }
                listed = true;
            } else {
                continue;
            }
            for (const std::wstring& value : storage->values)
                a.stored << qs(storage->name) + u':' + qs(value);
        }
    a.records = readRecords(table);
    for (std::size_t k = a.records.size(); k-- > 0;) {
        const Record& r = a.records[k];
        a.recordOfId.insert(r.id, k);
        if (!r.cord.isEmpty())
            a.recordedEnds.insert(endsKey(r.cord, r.beginField, r.endField));
    }
    QMap<int, QString> harnesses;
    qxhost::forEachTopHarness(doc, [&harnesses](const std::wstring&, const std::vector<int>& path, const QString& cord,
                                                const qxhost::Definition&) { harnesses.insert(path.front(), cord); });
    // The connectors of each harness whose tables may hold materials, in the order of their parts.
    QMap<int, std::map<int, std::pair<QString, const qxhost::Tables*>>> connectors;
    for (const auto& [key, tables] : def->occurrenceTables) {
        const std::vector<int> path = qxhost::pathFromKey(qs(key));
        if (path.empty() || path.size() > 2 || tables.empty() || !tables.front() || tables.front()->deleted)
            continue;
        const QString first = qxhost::rowValue(tables.front(), L"refdes_1");
        const QString second = qxhost::rowValue(tables.front(), L"refdes_2");
        const bool inHarness = path.size() == 2 && harnesses.contains(path.front());
        if (first.isEmpty() || (path.size() == 2 && second.isEmpty()) || (path.size() == 1 && !second.isEmpty()))
            continue;
        const QString designation = path.size() == 1 ? first : first + u'*' + second;
        ++a.partsOf[designation];
        partPoints(doc, path, a.points[designation]);
        if ((path.size() == 1 && harnesses.contains(path.front())) || (inHarness && first == harnesses.value(path.front()))) {
            a.marked.insert(designation);
            if (path.size() == 2)
                connectors[path.front()][path.back()] = {second, &tables};
        }
    }
    const auto readHarness = [&](const std::vector<int>& path, const QString& cord,
                                 const std::map<int, std::pair<QString, const qxhost::Tables*>>& itsConnectors) {
        qxhost::Definition* model = doc.definitionAt(path);
        if (!model)
            return;
        a.marked.insert(cord);
        Harness h;
        h.cord = cord;
        h.model = qs(model->name);
        h.file = qs(model->path);
        readHarnessModel(doc, path, *model, h);
        h.noCable = routesNoCableCanHave(a, h);
        h.bill = billOf(doc, path, *model);
        for (const auto& [index, connector] : itsConnectors)
            readMaterials(*connector.second, connector.first, h.materials);
        if (const auto own = def->occurrenceTables.find(qxhost::pathKey(path)); own != def->occurrenceTables.end())
            readMaterials(own->second, QString(), h.materials);
        a.harnesses.push_back(std::move(h));
        listed = true;
    };
    for (auto it = harnesses.cbegin(); it != harnesses.cend(); ++it)
        readHarness({it.key()}, it.value(), connectors.value(it.key()));
    // A harness file opened on its own: the top part is the harness, its connectors its children.
    if (harnesses.isEmpty())
        if (const auto own = def->occurrenceTables.find(qxhost::pathKey({})); own != def->occurrenceTables.end() && !own->second.empty() &&
                                                                               own->second.front() && !own->second.front()->deleted)
            if (const QString cord = qxhost::rowValue(own->second.front(), L"cord_name"); !cord.isEmpty()) {
                std::map<int, std::pair<QString, const qxhost::Tables*>> itsConnectors;
                for (const auto& [key, tables] : def->occurrenceTables) {
                    const std::vector<int> path = qxhost::pathFromKey(qs(key));
                    if (path.size() == 1 && !tables.empty() && tables.front() && !tables.front()->deleted)
                        if (const QString connector = qxhost::rowValue(tables.front(), L"refdes_1"); !connector.isEmpty())
                            itsConnectors[path.front()] = {connector, &tables};
                }
                readHarness({}, cord, itsConnectors);
            }
    QStringList marked = a.marked.values();
    marked.sort();
    a.stored << marked;
    // A document with marked parts but no list yet is read too: what its lists break later is judged
    // against it.
    if (!listed && a.partsOf.isEmpty())
        return std::nullopt;
    return a;
}

inline std::vector<WireRow> wireRows(qxhost::SpecificationDocument& doc)
{
    std::vector<WireRow> rows;
    for (const qxhost::SpecDescriptionPtr& d : doc.spec().descriptions)
        for (const qxhost::SpecRowPtr& row : d->rows) {
            if (!row->committed)
                continue;
            QMap<QString, QString> cells;
            for (std::size_t c = 0; c < d->columns.size() && c < row->cells.size(); ++c)
                cells.insert(qs(d->columns[c].name), qs(qxhost::specCellText(row->cells[c])));
            if (!cells.value(QStringLiteral("Жгут")).isEmpty())
                rows.push_back({cells.value(QStringLiteral("Жгут")), cells.value(QStringLiteral("Откуда")), cells.value(QStringLiteral("Куда")),
                                cells.value(QStringLiteral("Длина, м")), cells.value(QStringLiteral("Маркировка")),
                                cells.value(QStringLiteral("Тип")), cells.value(QStringLiteral("Данные"))});
        }
    return rows;
}

inline Unfolding unfoldingOf(qxhost::Document& doc, const QString& file)
{
    const qxhost::DefinitionPtr def = doc.definition();
    Unfolding u;
    u.file = file;
    u.model = qs(def->name);
    u.bill = billOf(doc, {}, *def);
    for (const qxhost::ObjectData& o : def->objects)
        if (o.kind == qxapi::qx3d_polyline && !o.tables.empty() && o.tables.front() &&
            !qxhost::rowValue(o.tables.front(), L"trassa_id").isEmpty())
            u.drawn << qs(o.name);
    u.drawn.sort();
    return u;
}

// The settings the library reads: "vuror3U.ini" in its folder, or the folder its redirect names.
inline void readAllowances(qxhost::World& world, Read& read)
{
    QString folder = QDir(world.folder(qxapi::qxConfigurations)).filePath(QStringLiteral("Vuror3U"));
    QFile redirect(QDir(folder).filePath(QStringLiteral("vuror3U.pth")));
    if (redirect.open(QIODevice::ReadOnly))
        if (const QString to = QString::fromUtf8(redirect.readLine()).trimmed(); !to.isEmpty() && QDir(to).exists())
            folder = to;
    QFile ini(QDir(folder).filePath(QStringLiteral("vuror3U.ini")));
    const QString text = ini.open(QIODevice::ReadOnly) ? QString::fromUtf8(ini.readAll()) : QString();
    const auto attribute = [&text](const char* name) {
        return QRegularExpression(QStringLiteral("\\b%1=\"([^\"]*)\"").arg(QLatin1String(name))).match(text).captured(1);
    };
    read.mountText = attribute("dopmData");
    read.sagText = attribute("pData");
    read.mountAllowance = plain(read.mountText);
    read.sagPercent = plain(read.sagText);
}

} // namespace detail

// What the check reads of the world's open documents, windows and messages after a step.
namespace detail {
inline void carryTableColours(const Read& before, Read& after);

// The harnesses the element list lists, and the connectors the records run through in them, that
// are not in the model with their marking.
inline QStringList lackingComponents(const Assembly& a)
{
    QStringList lacking;
    QSet<QString> seen;
    const QSet<QString> listed(a.elements.begin(), a.elements.end());
    for (const Record& r : a.records) {
        if (r.cord.isEmpty() || !listed.contains(r.cord))
            continue;
        for (const QString& component : {r.cord, r.beginPart.isEmpty() ? QString() : r.cord + u'*' + r.beginPart,
                                         r.endPart.isEmpty() ? QString() : r.cord + u'*' + r.endPart})
            if (!component.isEmpty() && !a.marked.contains(component) && !seen.contains(component)) {
                seen.insert(component);
                lacking << component;
            }
    }
    return lacking;
}

// What keeps an assembly from one element under one designation: a designation two parts of its model
// carry (a block or harness by its own, a connector as "<carrier>*<connector>"), a designation or an
// exchange id two rows of its element list give, a block or harness of the model marked under a
// designation its element list lacks. Each with the designation or id a message would name.
struct ElementFault {
    QString subject, text;
};

inline std::vector<ElementFault> elementFaults(const Assembly& a)
{
    std::vector<ElementFault> out;
    const QSet<QString> listed(a.elements.begin(), a.elements.end());
    for (auto it = a.partsOf.cbegin(); it != a.partsOf.cend(); ++it) {
        if (it.value() > 1)
            out.push_back({it.key(), QStringLiteral("%1 carried by %2 parts of the model").arg(it.key()).arg(it.value())});
        if (!it.key().contains(u'*') && !listed.contains(it.key()))
            out.push_back({it.key(), QStringLiteral("%1 carried by a part of the model that the element list lacks").arg(it.key())});
    }
    QHash<QString, int> rows, ids;
    for (qsizetype k = 0; k < a.elements.size(); ++k) {
        if (!a.elements[k].isEmpty())
            ++rows[a.elements[k]];
        if (k < a.elementIds.size() && !a.elementIds[k].isEmpty())
            ++ids[a.elementIds[k]];
    }
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        if (it.value() > 1)
            out.push_back({it.key(), QStringLiteral("%1 given by %2 rows of the element list").arg(it.key()).arg(it.value())});
    for (auto it = ids.cbegin(); it != ids.cend(); ++it)
        if (it.value() > 1)
            out.push_back({it.key(), QStringLiteral("MaksId %1 given by %2 rows of the element list").arg(it.key()).arg(it.value())});
    std::sort(out.begin(), out.end(), [](const ElementFault& x, const ElementFault& y) { return x.text < y.text; });
    return out;
}

inline QStringList elementFaultTexts(const Assembly& a)
{
    QStringList texts;
    for (const ElementFault& f : elementFaults(a))
        texts << f.text;
    return texts;
}

inline void findPreviewSegments(const Read* before, Read& read);
} // namespace detail

// The open documents as they stand; before, the read of the step before, gives what the check keeps
// of earlier steps.
inline Read readDocuments(qxhost::World& world, const Read* before = nullptr)
{
    Read read;
    std::map<QString, std::vector<WireRow>> tables;
    for (const auto& d : world.app().documents()) {
        if (d->closed() || !d->definition())
            continue;
        const QString file = QFileInfo(detail::qs(d->path())).fileName();
        if (auto* spec = dynamic_cast<qxhost::SpecificationDocument*>(d.get())) {
            tables[file] = detail::wireRows(*spec);
            continue;
        }
        if (qxhost::isUnfoldingDocument(*d)) {
            read.unfoldings.push_back(detail::unfoldingOf(*d, file));
            continue;
        }
        QSet<QString>& shown = read.shown[file];
        shown.insert(detail::qs(d->definition()->path));
        if (std::optional<Assembly> a = detail::assemblyOf(*d, file)) {
            for (const Harness& h : a->harnesses)
                shown.insert(h.file);
            read.assemblies.push_back(std::move(*a));
        }
    }
    for (Assembly& a : read.assemblies)
        if (a.file.endsWith(QStringLiteral(".qxa"))) {
            const auto table = tables.find(a.file.chopped(4) + QStringLiteral("_TC.qxs"));
            if (table != tables.end())
                a.wireTable = table->second;
        }
    if (qxhost::Document* active = world.app().active())
        read.active = QFileInfo(detail::qs(active->path())).fileName();
    const qxhost::WindowsSnapshot windows = qxhost::snapshotWindows(world);
    read.panel = windows.harnessPanel;
    read.panelHarness = windows.harness;
    read.panelRows = windows.rows;
    read.panelWithoutRoute = windows.withoutRoute;
    read.information = windows.information;
    read.connectionTable = windows.connectionTable;
    for (const auto* list : {&world.messages, &world.qtMessages})
        for (const qxhost::MessageRecord& m : *list)
            read.messages << qxhost::describeMessage(m);
    detail::readAllowances(world, read);
    if (before)
        detail::carryTableColours(*before, read);
    read.designations = windows.designations;
    if (before && before->designations) {
        read.lackingAtOpening = before->lackingAtOpening;
        read.elementFaultsAtOpening = before->elementFaultsAtOpening;
        read.messagesAtOpening = before->messagesAtOpening;
    } else if (before && read.designations) {
        for (const Assembly& a : before->assemblies) {
            read.lackingAtOpening.insert(a.file, detail::lackingComponents(a));
            read.elementFaultsAtOpening.insert(a.file, detail::elementFaultTexts(a));
        }
        read.messagesAtOpening = before->messages;
    }
    detail::findPreviewSegments(before, read);
    return read;
}

namespace detail {

inline bool near(const Point& a, const Point& b)
{
    return std::abs(a[0] - b[0]) <= samePoint && std::abs(a[1] - b[1]) <= samePoint && std::abs(a[2] - b[2]) <= samePoint;
}

// The points of the component at an end of a record's connection: its harness connector's, else its
// block's connector's, else the block's.
inline const std::vector<NamedPoint>* endComponent(const Assembly& a, const Record& r, bool start)
{
    const QString part = start ? r.beginPart : r.endPart;
    const QString block = start ? r.beginBlock : r.endBlock;
    const QString blockPart = start ? r.beginBlockPart : r.endBlockPart;
    for (const QString& component : {part.isEmpty() ? QString() : r.cord + u'*' + part,
                                     blockPart.isEmpty() ? block : block + u'*' + blockPart, part})
        if (const auto it = a.points.constFind(component); !component.isEmpty() && it != a.points.cend())
            return &*it;
    return nullptr;
}

// The point of a component an object named so stands for: a pin by its contact's name, else the
// connector's main connection point.
inline std::optional<Point> pointNamed(const std::vector<NamedPoint>& points, const QString& pin, bool mainOnly)
{
    const auto find = [&points](const auto& matches) -> std::optional<Point> {
        for (const NamedPoint& p : points)
            if (matches(p.name))
                return p.at;
        return std::nullopt;
    };
    if (!mainOnly && !pin.isEmpty())
        for (const QString& name : {QStringLiteral("pin_") + pin, QStringLiteral("cont_") + pin})
            if (const std::optional<Point> at = find([&name](const QString& n) { return n == name; }))
                return at;
    if (!mainOnly && !pin.isEmpty())
        if (const std::optional<Point> at = find([&pin](const QString& n) { return n.contains(u';' + pin + u';'); }))
            return at;
    for (const char* name : {"Connect", "Main port"})
        if (const std::optional<Point> at = find([name](const QString& n) { return n == QLatin1String(name); }))
            return at;
    return std::nullopt;
}

inline bool curveEndsAt(const Harness& h, const Point& point)
{
    const std::optional<std::array<qint64, 3>> low = cellOf(point, -samePoint), high = cellOf(point, samePoint);
    if (h.endCells.isEmpty() || !low || !high)
        return std::any_of(h.curveEnds.begin(), h.curveEnds.end(),
                           [&point](const std::array<Point, 2>& ends) { return near(ends[0], point) || near(ends[1], point); });
    for (qint64 x = (*low)[0]; x <= (*high)[0]; ++x)
        for (qint64 y = (*low)[1]; y <= (*high)[1]; ++y)
            for (qint64 z = (*low)[2]; z <= (*high)[2]; ++z) {
                const auto cell = h.endCells.constFind(cellKey(x, y, z));
                if (cell != h.endCells.cend() && std::any_of(cell->begin(), cell->end(), [&point](const Point& end) { return near(end, point); }))
                    return true;
            }
    return false;
}

// Where a route of the record must end at one end: the pin's point when a curve of the harness ends
// there, else the connector's main connection point when a curve ends there, else the pin's point.
inline std::optional<Point> connectionPoint(const Assembly& a, const Harness& h, const Record& r, bool start)
{
    const std::vector<NamedPoint>* points = endComponent(a, r, start);
    if (!points)
        return std::nullopt;
    const QString pin = !(start ? r.beginPart : r.endPart).isEmpty() ? (start ? r.beginPin : r.endPin)
                                                                     : (start ? r.beginBlockPin : r.endBlockPin);
    const std::optional<Point> atPin = pointNamed(*points, pin, false);
    if (atPin && curveEndsAt(h, *atPin))
        return atPin;
    if (const std::optional<Point> main = pointNamed(*points, QString(), true); main && curveEndsAt(h, *main))
        return main;
    return atPin;
}

// Whether the route's own numbers can be used as its readers read them: the bundle diameter it was
// sized for, its allowances (a number from 0 up to a metre a side, the sag up to 100 %; empty is none,
// a number below 0 or endless is read as the settings'), each cable table's wires, mass, cable id and
// core number. The cables' ids are given in table order.
inline bool routeNumbersFit(const Route& route, QStringList& cableIds)
{
    const auto row = [&route](const char* key) { return route.rows.value(QLatin1String(key)); };
    const auto allowanceFits = [](const QString& text, double most) {
        if (text.trimmed().isEmpty())
            return true;
        const std::optional<double> v = stored::decimal(text);
        return v && !(std::isfinite(*v) && *v > most);
    };
    if (!stored::diameterFits(row("diam")) || !allowanceFits(row("dop_conn"), 1.0) || !allowanceFits(row("dop_creep_m"), 1.0) ||
        !allowanceFits(row("dop_creep_p"), 100.0))
        return false;
    for (const Cable& c : route.cables) {
        if (!stored::countFits(c.row("n_cable")) || !stored::massFits(c.row("Massa")) || !stored::cableIdFits(c.row("ID_Cable")) ||
            !stored::countFits(c.row("number_thread")))
            return false;
        cableIds << c.row("ID_Cable");
    }
    return true;
}

// Whether a route's record can use it: the record's own (by id), its numbers and the route's own
// fit, its rows name the record's harness ends, the route's cables are its record's by their ids, it
// runs on its harness's curves and ends at the connection points of both ends. A route whose id
// names no record but whose ends are a record's is that record's old route: no route; so is one
// whose id names a record of other ends, laid before the record's ends changed. A route no record
// stands for is judged by its own rows, its cable ids among them (routesNoCableCanHave).
inline bool usable(const Assembly& a, const Harness& h, const Route& route)
{
    const Record* r = recordOf(a, route);
    if (r && r->jumper)
        return true;
    const auto namesEnds = [&route](const Record& of) {
        return of.cord == route.rows.value(QStringLiteral("cord_name")) && of.beginField == route.rows.value(QStringLiteral("refBegin")) &&
               of.endField == route.rows.value(QStringLiteral("refEnd"));
    };
    if (!r && endsOfARecord(a, route))
        return false;
    // Rows that name no ends at all do not contradict the record.
    const bool namesNone = route.rows.value(QStringLiteral("cord_name")).isEmpty() && route.rows.value(QStringLiteral("refBegin")).isEmpty() &&
                           route.rows.value(QStringLiteral("refEnd")).isEmpty();
    if (r && (!r->faults.isEmpty() || (!namesNone && !namesEnds(*r))))
        return false;
    QStringList cableIds;
    if (!routeNumbersFit(route, cableIds))
        return false;
    if (!r)
        return !(h.noCable ? *h.noCable : routesNoCableCanHave(a, h)).contains(route.object);
    QStringList recordIds;
    for (const WireEntry& entry : r->entries)
        recordIds << entry.id;
    if (cableIds != recordIds || !route.onCurves || !route.ends)
        return false;
    const std::optional<Point> from = connectionPoint(a, h, *r, true);
    const std::optional<Point> to = connectionPoint(a, h, *r, false);
    if (!from || !to)
        return false;
    const auto& [first, last] = *route.ends;
    return (near(first, *from) && near(last, *to)) || (near(first, *to) && near(last, *from));
}

inline double cut(double metres, double mount, double sagMetres, double sagPercent)
{
    return metres + 2 * mount + sagMetres + metres * sagPercent / 100;
}

// An allowance a route holds of its own: a number from 0 as it stands, another number read as the
// settings' value, anything else none.
inline double allowance(const QString& text, double settings)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        return 0;
    return std::isfinite(value) && value >= 0 ? value : settings;
}

// A wire or cable a route carries for its record: the record's entry, where it leaves a field empty
// (an exchange file gives no document) the route's own copy of it.
struct Wire {
    QString mark, document, count, mass, id;
    QString material() const { return withoutBlanks(mark + u' ' + document); }
};

inline std::vector<Wire> wiresOf(const Record* r, const Route* route)
{
    std::vector<Wire> out;
    const std::size_t entries = r ? r->entries.size() : 0;
    const std::size_t tables = route ? route->cables.size() : 0;
    for (std::size_t k = 0; k < std::max(entries, r ? 0 : tables); ++k) {
        const Cable* copy = k < tables ? &route->cables[k] : nullptr;
        const auto field = [copy](const QString& recorded, const char* key) {
            return recorded.isEmpty() && copy ? copy->row(key) : recorded;
        };
        if (!r) {
            out.push_back({copy->row("cable_name"), copy->row("doc"), copy->row("n_cable"), copy->row("Massa"), copy->row("ID_Cable")});
            continue;
        }
        const WireEntry& c = r->entries[k];
        out.push_back({field(c.mark, "cable_name"), field(c.document, "doc"), field(c.wireCount, "n_cable"), field(c.mass, "Massa"), c.id});
    }
    return out;
}

inline QString marksOf(const std::vector<Wire>& wires)
{
    QStringList out;
    for (const Wire& w : wires)
        out << w.mark;
    return out.join(u';');
}

// The cut length of a route's wire, with the allowances the route was formed with.
inline double routeCut(const Route& route, const Read& read)
{
    const auto row = [&route](const char* key) { return route.rows.value(QLatin1String(key)); };
    return cut(route.metres, allowance(row("dop_conn"), read.mountAllowance), allowance(row("dop_creep_m"), 0),
               allowance(row("dop_creep_p"), read.sagPercent));
}

// A bill of materials' part, by its name and designation with the blanks taken out.
inline QString partKey(const QString& name, const QString& designation)
{
    return withoutBlanks(name) + (designation.isEmpty() ? QString() : QStringLiteral(" | ") + withoutBlanks(designation));
}

// What a harness's documents should hold: the bill's parts, the rows its wires leave out, the wire
// table's rows.
struct Expected {
    QMap<QString, double> quantity, mass;
    // What each part is to the messages: its records' ends, its wires' cut lengths, its rows.
    QMap<QString, QString> source;
    // Every wire material any record or route of the harness carries.
    QSet<QString> wires;
    // The rows every document leaves out: records whose numbers or cable the check finds faulty, and
    // routes no record stands for that cannot be used; each named somehow by the step.
    QStringList leftOut;
    // The sound records without a route their record can use: named, and not as faulty records.
    QStringList unrouted;
    // The rows of the assembly's faulty records, which a message may name as faulty whatever other
    // record shares their ends.
    QSet<QString> faultyRows;
    // Materials left out for their numbers, by the name a message gives them.
    QStringList badMaterials;
    std::vector<WireRow> rows;
};

// The length in metres a material measured on the model runs now, along its tubes' curves; empty for
// a quantity typed over the measured one (or a material without tubes).
inline QString measuredAgain(const Harness& h, const MaterialRow& m)
{
    if (!m.body.startsWith(stored::modelMeasure))
        return {};
    const std::optional<double> measured = stored::decimal(m.body.mid(stored::modelMeasure.size()));
    const std::optional<double> value = stored::decimal(m.value);
    if (!measured || !value || !std::isfinite(*measured) || !std::isfinite(*value) || numberText(*value) != numberText(*measured))
        return {};
    double millimetres = 0;
    bool tubes = false;
    for (const MaterialTube& t : h.materialTubes)
        if (t.id == m.id.trimmed()) {
            millimetres += t.millimetres;
            tubes = true;
        }
    return tubes ? numberText(millimetres / 1000) : QString();
}

inline Expected expected(const Assembly& a, const Harness& h, const Read& read)
{
    Expected e;
    // A wire or core billed: cut to its cable's longest route (its own where it has no cable) with its
    // own route's allowances, its share of the cable the count of its wires over the cable's entries,
    // weighed by its own mass of a metre.
    struct Item {
        QString material;
        qint64 cable;
        double metres, mount, sagMetres, sagPercent, wires, unitMass;
    };
    std::vector<Item> items;
    const auto wires = [](const QString& count) {
        const double n = plain(count);
        return n < 0.5 ? 1.0 : n;
    };
    // The core numbers of the harness's records that are cores of a cable, by connection id.
    const QHash<QString, QString> cores = coreNumbers(a.records, h.cord);
    const auto typed = [&cores](WireRow row, const Record* r, const QString& marks) {
        if (r && cores.contains(r->id)) {
            row.type = marks;
            row.data = cores.value(r->id);
        } else {
            row.data = marks;
        }
        return row;
    };
    QSet<QString> routed;
    std::vector<const Route*> unrecorded;
    for (const Route& route : h.routes) {
        for (const Cable& c : route.cables)
            e.wires.insert(withoutBlanks(c.row("cable_name") + u' ' + c.row("doc")));
        if (!usable(a, h, route))
            continue;
        routed.insert(route.id.trimmed());
        const double length = routeCut(route, read);
        const Record* r = recordOf(a, route);
        // The wires its record carries (the route's own when no record stands for it), cut to the
        // route's length.
        const std::vector<Wire> carried = wiresOf(r && !r->jumper ? r : nullptr, &route);
        const auto row = [&route](const char* key) { return route.rows.value(QLatin1String(key)); };
        for (const Wire& w : carried)
            items.push_back({w.material(), stored::cableId(w.id), route.metres, allowance(row("dop_conn"), read.mountAllowance),
                             allowance(row("dop_creep_m"), 0), allowance(row("dop_creep_p"), read.sagPercent), wires(w.count), plain(w.mass)});
        if (r && !r->jumper)
            e.rows.push_back(typed({h.cord, r->from(), r->to(), number(length), r->stored.chain, {}, {}}, r, marksOf(carried)));
        else
            unrecorded.push_back(&route);
    }
    for (const Record& r : a.records) {
        if (!r.faults.isEmpty())
            e.faultyRows.insert(r.line());
        if (r.cord != h.cord)
            continue;
        for (const WireEntry& c : r.entries)
            e.wires.insert(withoutBlanks(c.mark + u' ' + c.document));
        if (!r.faults.isEmpty()) {
            e.leftOut << r.line();
            continue;
        }
        // A lug's count is a whole number from 1, or one lug; its mass that of one lug.
        for (const LugEnd& lug : r.lugs) {
            if (lug.name.isEmpty())
                continue;
            const QString name = partKey(lug.name + u' ' + lug.size, {});
            const std::optional<qint64> given = stored::whole(lug.count);
            const double count = given && *given >= 1 ? double(*given) : 1.0;
            e.source[name] = QStringLiteral("its records' ends");
            e.quantity[name] += count;
            e.mass[name] += count * plain(lug.mass);
        }
        if (r.jumper) {
            // A wire of route length 0, with the allowances forming would write.
            const double length = cut(0, read.mountAllowance, 0, read.sagPercent);
            const std::vector<Wire> carried = wiresOf(&r, nullptr);
            for (const Wire& w : carried)
                items.push_back({w.material(), stored::cableId(w.id), 0.0, read.mountAllowance, 0.0, read.sagPercent, wires(w.count), plain(w.mass)});
            e.rows.push_back(typed({h.cord, r.from(), r.to(), number(length), r.stored.chain, {}, {}}, &r, marksOf(carried)));
        } else if (!routed.contains(r.id.trimmed())) {
            e.unrouted << r.line();
        }
    }
    QHash<qint64, double> longest;
    QHash<qint64, int> entriesOf;
    for (const Item& item : items)
        if (item.cable) {
            double& l = longest[item.cable];
            l = std::max(l, item.metres);
            ++entriesOf[item.cable];
        }
    for (const Item& item : items) {
        const double share = item.wires / (item.cable ? entriesOf.value(item.cable) : 1);
        const double quantity = cut(item.cable ? longest.value(item.cable) : item.metres, item.mount, item.sagMetres, item.sagPercent) * share;
        e.source[item.material] = QStringLiteral("its wires' cut lengths");
        e.quantity[item.material] += quantity;
        e.mass[item.material] += quantity * item.unitMass;
    }
    // A route no record stands for is judged by its rows alone: a wire whose cable id no other wire of
    // the harness carries is written by its marks, another as a core, numbered as its rows or the
    // numbering give it.
    for (const Route* route : unrecorded) {
        const auto end = [route](const char* inHarness, const char* atBlock) {
            const QString text = route->rows.value(QLatin1String(inHarness));
            return text.isEmpty() ? route->rows.value(QLatin1String(atBlock)) : text;
        };
        const std::vector<Wire> carried = wiresOf(nullptr, route);
        WireRow row{h.cord, end("refBegin", "refBeginBlock"), end("refEnd", "refEndBlock"), number(routeCut(*route, read)),
                    route->rows.value(QStringLiteral("chain")), QString(), marksOf(carried)};
        if (!carried.empty() && entriesOf.value(stored::cableId(carried.back().id)) > 1) {
            row.type = row.data;
            row.data = QStringLiteral("\x1f");
        }
        e.rows.push_back(row);
    }
    for (const Route& route : h.routes)
        if (!recordOf(a, route) && !usable(a, h, route)) {
            const auto end = [&route](const char* inHarness, const char* atBlock) {
                const QString text = route.rows.value(QLatin1String(inHarness));
                return text.isEmpty() ? route.rows.value(QLatin1String(atBlock)) : text;
            };
            e.leftOut << end("refBegin", "refBeginBlock") + QStringLiteral(" - ") + end("refEnd", "refEndBlock");
        }
    // The harness's materials, its connectors' first: a quantity measured on the model as long as its
    // tubes' curves run now; none whose numbers, in its row or on its tubes, cannot be used.
    QSet<QString> badTubes;
    for (const MaterialTube& t : h.materialTubes)
        if (!stored::tubeFits(t.rmin, t.rmax))
            badTubes.insert(t.id);
    for (const Material& material : h.materials) {
        MaterialRow m = material.row;
        if (const QString again = measuredAgain(h, m); !again.isEmpty())
            m.value = again;
        if (!stored::materialFits(m) || badTubes.contains(m.id.trimmed())) {
            e.badMaterials << (material.holder.isEmpty() ? m.mark : m.mark + QStringLiteral(" (") + material.holder + u')');
            continue;
        }
        const double quantity = plain(m.value) * plain(m.count);
        const bool detail = m.section == QStringLiteral("Детали");
        const QString name = partKey(m.mark + u' ' + m.document + (detail ? u' ' + numberText(quantity) : QString()), detail ? m.number : QString());
        e.source[name] = QStringLiteral("its rows");
        e.quantity[name] += quantity;
        e.mass[name] += quantity * plain(m.unitMass);
    }
    return e;
}

inline QStringList messagesBeyond(const QStringList& now, const QStringList& before)
{
    QHash<QString, int> earlier;
    for (const QString& m : before)
        ++earlier[m];
    QStringList out;
    for (const QString& m : now)
        if (int& left = earlier[m]; left > 0)
            --left;
        else
            out << m;
    return out;
}

inline bool told(const QString& text, const QStringList& messages)
{
    return std::any_of(messages.begin(), messages.end(), [&text](const QString& m) { return m.contains(text); });
}

// The messages of a step, asked whether they name a text: a line of its own is found at once, any
// other text by a search (a step that leaves thousands of rows out names each on a line).
class Told {
public:
    explicit Told(QStringList messages) : messages_(std::move(messages))
    {
        for (const QString& m : messages_) {
            for (const QString& line : m.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
                lines_.insert(line.trimmed());
            // A message that names records for their numbers or their cable's mark: after its heading
            // a line per record, the row, then ": " and its faults (a message box's lines read joined
            // by " | ", its answer after " → ").
            for (const QString& heading : {QStringLiteral("Недопустимые числа в записях соединений:"),
                                           QStringLiteral("Разные марки жил одного кабеля в записях соединений:")}) {
                const qsizetype at = m.indexOf(heading);
                if (at < 0)
                    continue;
                QString rest = m.mid(at + heading.size());
                if (const qsizetype answer = rest.lastIndexOf(QStringLiteral(" → ")); answer >= 0)
                    rest.truncate(answer);
                for (const QString& line : rest.split(QRegularExpression(QStringLiteral(" \\| |\r\n|\n|\r"))))
                    if (const qsizetype colon = line.indexOf(QStringLiteral(": ")); colon > 0)
                        faultRows_.insert(line.left(colon).trimmed());
            }
        }
    }
    bool operator()(const QString& text) const { return lines_.contains(text) || told(text, messages_); }
    // Whether a message names the row as a record left out for its numbers or its cable.
    bool namedFaulty(const QString& row) const { return faultRows_.contains(row); }
    const QStringList& messages() const { return messages_; }
    bool isEmpty() const { return messages_.isEmpty(); }

private:
    QStringList messages_;
    QSet<QString> lines_, faultRows_;
};

inline bool toldAsWord(const QString& word, const QStringList& messages)
{
    const QRegularExpression pattern(QStringLiteral("(?<!\\w)%1(?!\\w)").arg(QRegularExpression::escape(word)),
                                     QRegularExpression::UseUnicodePropertiesOption);
    return std::any_of(messages.begin(), messages.end(), [&pattern](const QString& m) { return pattern.match(m).hasMatch(); });
}

inline const Assembly* assemblyNamed(const Read& read, const QString& file)
{
    for (const Assembly& a : read.assemblies)
        if (a.file == file)
            return &a;
    return nullptr;
}

inline const Harness* harnessNamed(const Assembly* a, const QString& cord)
{
    if (a)
        for (const Harness& h : a->harnesses)
            if (h.cord == cord)
                return &h;
    return nullptr;
}

inline QString curveKey(const Harness& h, int object) { return h.file + u'#' + QString::number(object); }

// The preview's contact segments in the harness the open panel shows: a contact segment no route
// runs on that the step made while the panel stayed open, or one the preview made before that still
// stands. Forming's own contact segments are its routes' or gone with a route not laid.
inline void findPreviewSegments(const Read* before, Read& read)
{
    if (!before || !read.panel || read.panelHarness.isEmpty())
        return;
    const Harness* h = harnessNamed(assemblyNamed(read, read.active), read.panelHarness);
    if (!h)
        return;
    const Harness* was = harnessNamed(assemblyNamed(*before, read.active), read.panelHarness);
    const QSet<int> earlier = was ? QSet<int>(was->curveObjects.begin(), was->curveObjects.end()) : QSet<int>();
    for (std::size_t k = 0; k < h->curveObjects.size(); ++k) {
        const int object = h->curveObjects[k];
        if (!h->curveNames[qsizetype(k)].startsWith(QStringLiteral("Контакт_")) || h->routeCurves.contains(object))
            continue;
        const bool made = was && !earlier.contains(object);
        if (made || (before->panel && before->previewSegments.contains(curveKey(*h, object))))
            read.previewSegments.insert(curveKey(*h, object));
    }
}

// The harness without the preview's contact segments.
inline Harness withoutPreview(const Read& read, const Harness& h)
{
    Harness out = h;
    out.curveEnds.clear();
    out.curveObjects.clear();
    out.curveNames.clear();
    for (std::size_t k = 0; k < h.curveObjects.size(); ++k)
        if (!read.previewSegments.contains(curveKey(h, h.curveObjects[k]))) {
            out.curveEnds.push_back(h.curveEnds[k]);
            out.curveObjects.push_back(h.curveObjects[k]);
            out.curveNames << h.curveNames[qsizetype(k)];
        }
    indexEnds(out);
    return out;
}

inline bool same(double a, double b) { return std::abs(a - b) < 0.0015; }

// How the step named the rows a document left out, each wrong one as its row and what is wrong:
// every row named (unless the panel marks them), and a sound record without a route never as a faulty
// record, which would leave a record the user entered out of every document.
inline QStringList namingWrong(const Expected& e, const Told& told_, bool askNamed)
{
    QStringList wrong;
    for (const QString& line : e.leftOut)
        if (askNamed && !told_(line))
            wrong << QStringLiteral("the row %1 left out and not named").arg(line);
    for (const QString& line : e.unrouted) {
        if (askNamed && !told_(line))
            wrong << QStringLiteral("the row %1 left out and not named").arg(line);
        if (told_.namedFaulty(line) && !e.faultyRows.contains(line))
            wrong << QStringLiteral("the row %1 named as a record left out for its numbers or its cable, where they are sound").arg(line);
    }
    return wrong;
}

// The bill of materials a step wrote: every part it lists, and only those: per wire material the cut
// lengths of its usable routes' wires (as their records give them) and its jumpers, each core of a
// cable its share of the cable's longest route; per lug the count of its records' ends; per harness
// material its row's value
// times its count, measured anew along its tubes' curves where the model measure gave it; the
// "Масса" of each summed; the rows and materials left out named by the step unless the panel marks
// the rows.
inline void checkBill(const Assembly& a, const Harness& h, const Expected& e, const Read& after, const Told& told_,
                      QStringList& out)
{
    const QString where = QStringLiteral("bill of materials: %1 in %2").arg(h.cord, a.file);
    QMap<QString, const Part*> parts;
    for (const Part& p : h.bill->parts) {
        const QString key = partKey(p.name, p.designation);
        if (parts.contains(key))
            out << QStringLiteral("%1: %2 listed twice").arg(where, key);
        parts.insert(key, &p);
    }
    for (auto it = e.quantity.cbegin(); it != e.quantity.cend(); ++it) {
        const Part* p = parts.value(it.key());
        if (!p) {
            out << QStringLiteral("%1: no %2, where %3 make %4").arg(where, it.key(), e.source.value(it.key()), number(it.value()));
            continue;
        }
        if (!same(plain(p->quantity), it.value()))
            out << QStringLiteral("%1: %2 quantity %3, where %4 make %5").arg(where, it.key(), p->quantity, e.source.value(it.key()), number(it.value()));
        if (!same(plain(p->mass), e.mass.value(it.key())))
            out << QStringLiteral("%1: %2 «Масса» %3, where its items weigh %4").arg(where, it.key(), p->mass, number(e.mass.value(it.key())));
    }
    for (auto it = parts.cbegin(); it != parts.cend(); ++it)
        if (!e.quantity.contains(it.key()))
            out << QStringLiteral("%1: %2 quantity %3, where %4").arg(where, it.key(), it.value()->quantity,
                                                                      e.wires.contains(it.key())
                                                                          ? QStringLiteral("none of its wires has a route its record can use")
                                                                          : QStringLiteral("no record, route or material of the harness gives it"));
    // A bill its step told not updated is not that run's: what it leaves out is not the run's to name.
    const bool toldNotUpdated = told_(QStringLiteral("Объекты спецификации жгута %1 не обновлены").arg(h.cord));
    if (!toldNotUpdated)
        for (const QString& wrong : namingWrong(e, told_, !(after.panel && after.panelHarness == h.cord && after.active == a.file)))
            out << QStringLiteral("%1: %2").arg(where, wrong);
    for (const QString& material : e.badMaterials)
        if (!toldNotUpdated && !told_(material))
            out << QStringLiteral("%1: the material %2 left out and not named").arg(where, material);
}

// The wire table a step wrote: a row per usable route and jumper, its ends, cut length and chain as
// its record gives them, a core of a cable typed by its marks and numbered, any other wire by its
// marks alone; the rows left out named.
inline void checkWireTable(const Assembly& a, const Read& after, const Told& told_, QStringList& out)
{
    const std::vector<WireRow>& rows = *a.wireTable;
    std::vector<bool> taken(rows.size());
    const auto ends = [](const WireRow& r) { return r.harness + u'\x1f' + r.from + u'\x1f' + r.to; };
    QHash<QString, std::vector<std::size_t>> byEnds;
    for (std::size_t k = 0; k < rows.size(); ++k)
        byEnds[ends(rows[k])].push_back(k);
    const auto text = [](const WireRow& r) {
        return QStringLiteral("%1 - %2 of %3 m, «Маркировка» «%4», «Тип» «%5», «Данные» «%6»").arg(r.from, r.to, r.length, r.chain, r.type, r.data);
    };
    for (const Harness& h : a.harnesses) {
        const Expected e = expected(a, h, after);
        for (const WireRow& want : e.rows) {
            const auto matches = [&want](const WireRow& row, bool whole) {
                return same(plain(row.length), plain(want.length)) &&
                       (!whole || (row.chain == want.chain && row.type == want.type && (want.data == QStringLiteral("\x1f") || row.data == want.data)));
            };
            const auto find = [&](bool whole) -> std::optional<std::size_t> {
                const auto candidates = byEnds.constFind(ends(want));
                if (candidates != byEnds.cend())
                    for (const std::size_t k : *candidates)
                        if (!taken[k] && matches(rows[k], whole))
                            return k;
                return std::nullopt;
            };
            std::optional<std::size_t> it = find(true);
            if (!it) {
                it = find(false);
                if (it)
                    out << QStringLiteral("wire table: %1 of %2 lists %3, where its record gives %4").arg(a.file, h.cord, text(rows[*it]), text(want));
                else
                    out << QStringLiteral("wire table: %1 of %2 lacks %3").arg(a.file, h.cord, text(want));
            }
            if (it)
                taken[*it] = true;
        }
        for (const QString& wrong : namingWrong(e, told_, true))
            out << QStringLiteral("wire table: %1 of %2: %3").arg(a.file, h.cord, wrong);
    }
    for (std::size_t k = 0; k < rows.size(); ++k)
        if (!taken[k])
            out << QStringLiteral("wire table: %1 lists %2 in %3, which no usable route or jumper cuts").arg(a.file, text(rows[k]), rows[k].harness);
}

// The lines of what the information window appended.
inline QStringList appendedLines(const Read& before, const Read& after)
{
    if (after.information.size() <= before.information.size() || !after.information.startsWith(before.information))
        return {};
    QStringList lines = after.information.mid(before.information.size()).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (QString& line : lines)
        line = line.trimmed();
    return lines;
}

// What the information window appended: a usable route with its own length and its record's ends
// and wires, another as none; a connector or a block, or a harness, with every connection of the
// table that runs through it and no other, in the table's order.
inline void checkInformation(const Read& before, const Read& after, QStringList& out)
{
    const QStringList lines = appendedLines(before, after);
    const Assembly* active = assemblyNamed(after, after.active);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.startsWith(QStringLiteral("БЦО: ")) && active) {
            const QString designation = line.mid(5);
            QString carrier = designation, connector;
            qsizetype k = i + 1;
            for (; k < lines.size() && lines[k] != QStringLiteral("Соединения:"); ++k)
                if (lines[k].startsWith(QStringLiteral("Входит в: "))) {
                    // The carrier's designation, then its host name.
                    const QString rest = lines[k].mid(10);
                    connector = designation;
                    carrier.clear();
                    for (const Record& r : active->records)
                        for (const QString& candidate : {r.beginBlock, r.endBlock, r.cord})
                            if (!candidate.isEmpty() && candidate.size() > carrier.size() &&
                                (rest == candidate || rest.startsWith(candidate + u' ')))
                                carrier = candidate;
                    if (carrier.isEmpty())
                        carrier = rest.section(u' ', 0, 0);
                }
            QStringList shown;
            for (++k; k < lines.size() && !lines[k].startsWith(QStringLiteral("-----")) && !lines[k].isEmpty(); ++k)
                shown << lines[k];
            QStringList listed;
            // A block lists every record that has it at an end or as its harness; a connector only a
            // record one of whose ends holds both the connector and its carrier: the block and its
            // connector at the start or at the finish, or the harness and its connector at either end.
            for (const Record& r : active->records) {
                const bool listedHere =
                    connector.isEmpty() ? r.beginBlock == carrier || r.endBlock == carrier || r.cord == carrier
                                        : (r.beginBlock == carrier && r.beginBlockPart == connector) ||
                                              (r.endBlock == carrier && r.endBlockPart == connector) ||
                                              (r.cord == carrier && (r.beginPart == connector || r.endPart == connector));
                if (listedHere)
                    listed << QStringLiteral("%1_%2 (%3_%4)").arg(r.begin, r.end, r.beginField, r.endField);
            }
            if (shown != listed)
                out << QStringLiteral("information window: %1 of %2 listed with the connections «%3», where the table of connections runs «%4» through it")
                           .arg(connector.isEmpty() ? carrier : connector, carrier, shown.join(QStringLiteral("; ")), listed.join(QStringLiteral("; ")));
            i = k;
            continue;
        }
        if (!line.startsWith(QStringLiteral("Трасса ")))
            continue;
        for (const Assembly& a : after.assemblies)
            for (const Harness& h : a.harnesses)
                for (const Route& route : h.routes) {
                    const QString header = QStringLiteral("Трасса %1_%2 (%3_%4)")
                                               .arg(route.rows.value(QStringLiteral("refBeginBlock")), route.rows.value(QStringLiteral("refEndBlock")),
                                                    route.rows.value(QStringLiteral("refBegin")), route.rows.value(QStringLiteral("refEnd")));
                    if (line != header && line != header + QStringLiteral(": трасса не построена"))
                        continue;
                    const QString length = i + 1 < lines.size() ? lines[i + 1] : QString();
                    const QString shown = length.section(QStringLiteral("Длина, мм"), 1).trimmed();
                    const Record* r = recordOf(a, route);
                    if (!usable(a, h, route)) {
                        if (!line.endsWith(QStringLiteral(": трасса не построена")) || shown != QStringLiteral("—"))
                            out << QStringLiteral("information window: %1 shown as «%2 | %3», where its record cannot use it").arg(route.name, line, length);
                        continue;
                    }
                    if (line != header || !same(plain(shown), route.metres * 1000))
                        out << QStringLiteral("information window: %1 shown as «%2 | %3», where it is a route of %4 mm")
                                   .arg(route.name, line, length, number(route.metres * 1000));
                    if (!r || r->jumper)
                        continue;
                    const QString recorded = QStringLiteral("Трасса %1_%2 (%3_%4)").arg(r->begin, r->end, r->beginField, r->endField);
                    if (line != recorded)
                        out << QStringLiteral("information window: %1 shown as «%2», where its record runs «%3»").arg(route.name, line, recorded);
                    if (i + 2 < lines.size() && lines[i + 2].startsWith(QStringLiteral("Провода"))) {
                        QString wires = QStringLiteral("Провода ");
                        for (const Wire& w : wiresOf(r, &route))
                            wires += w.mark + u'(' + w.count + QStringLiteral(");");
                        if (lines[i + 2] != wires.trimmed())
                            out << QStringLiteral("information window: %1 shown with «%2», where its record carries «%3»").arg(route.name, lines[i + 2], wires.trimmed());
                    }
                }
    }
}

// The colour a tube takes of a record's colour code.
inline std::uint32_t tubeColour(const QString& code)
{
    bool ok = false;
    const long value = code.toLong(&ok, 10);
    return ok ? std::uint32_t(value) : 0u;
}

// A route in what the check keeps: its assembly, harness, id and contour object (a route laid anew
// is another).
inline QString routeKey(const Assembly& a, const Harness& h, const Route& route)
{
    return QStringLiteral("%1\x1f%2\x1f%3\x1f%4").arg(a.file, h.cord, route.id).arg(route.object);
}

// Whether a route's colour row and its own tubes all show the colour.
inline bool shows(const Route& route, std::uint32_t colour)
{
    return tubeColour(route.rows.value(QStringLiteral("color"))) == colour &&
           std::all_of(route.tubes.begin(), route.tubes.end(), [colour](std::uint32_t tube) { return tube == colour; });
}

// The colours the table of connections gave routes, carried from the step before: one a step inside
// the open table laid on a route whose stored record does not hold it, kept while the route shows it
// and its record's colour changes only inside the table (its OK, Cancel, or an Add or Change stored).
inline void carryTableColours(const Read& before, Read& after)
{
    for (const Assembly& a : after.assemblies) {
        const Assembly* was = assemblyNamed(before, a.file);
        for (const Harness& h : a.harnesses) {
            const Harness* earlier = harnessNamed(was, h.cord);
            // The routes of the step before by id and contour object.
            QHash<QString, const Route*> earlierRoutes;
            if (before.connectionTable && earlier)
                for (const Route& o : earlier->routes)
                    earlierRoutes.insert(o.id + u'#' + QString::number(o.object), &o);
            for (const Route& route : h.routes) {
                const Record* r = recordOf(a, route);
                if (!r)
                    continue;
                const QString key = routeKey(a, h, route);
                const Record* oldRecord = was ? recordOf(*was, route) : nullptr;
                if (const auto kept = before.tableColours.constFind(key); kept != before.tableColours.cend()) {
                    if (shows(route, *kept) && (before.connectionTable || (oldRecord && oldRecord->stored.color == r->stored.color)))
                        after.tableColours.insert(key, *kept);
                    continue;
                }
                if (!before.connectionTable || !earlier)
                    continue;
                const Route* old = earlierRoutes.value(route.id + u'#' + QString::number(route.object));
                const QString colour = route.rows.value(QStringLiteral("color"));
                if (old && old->rows.value(QStringLiteral("color")) != colour && shows(route, tubeColour(colour)) &&
                    tubeColour(r->stored.color) != tubeColour(colour))
                    after.tableColours.insert(key, tubeColour(colour));
            }
        }
    }
}

// Whether another open assembly that shows the harness's file holds a record of the route's id in
// the colour the route shows: the routes of a file two assemblies show are laid from one of their
// tables, each assembly's records its own.
inline bool colourOfAnotherTable(const Read& read, const Assembly& a, const Harness& h, const Route& route)
{
    const std::uint32_t colour = tubeColour(route.rows.value(QStringLiteral("color")));
    if (h.file.isEmpty() || !shows(route, colour))
        return false;
    for (const Assembly& other : read.assemblies)
        if (other.file != a.file)
            for (const Harness& theirs : other.harnesses)
                if (theirs.file == h.file)
                    if (const Record* r = recordOf(other, route); r && !r->jumper && tubeColour(r->stored.color) == colour)
                        return true;
    return false;
}

// Whether the step ran in another open document that shows the harness's file: the file holds one
// bill, which the step wrote from that document's records and materials.
inline bool billOfAnotherDocument(const Read& before, const Assembly& a, const Harness& h)
{
    return !h.file.isEmpty() && before.active != a.file && before.shown.value(before.active).contains(h.file);
}

// The rows forming writes on a route of the record, with the settings of the step: its chain, its
// allowances and a table per cable as the record's entry gives it.
inline QStringList routeRowsWrong(const Record& r, const Route& route, const Read& read)
{
    QStringList wrong;
    const auto expect = [&wrong](const QString& what, const QString& has, const QString& want) {
        if (has != want)
            wrong << QStringLiteral("%1 «%2» for «%3»").arg(what, has, want);
    };
    expect(QStringLiteral("chain"), route.rows.value(QStringLiteral("chain")), r.stored.chain);
    if (!same(plain(route.rows.value(QStringLiteral("dop_conn"))), read.mountAllowance))
        expect(QStringLiteral("dop_conn"), route.rows.value(QStringLiteral("dop_conn")), read.mountText);
    if (!same(plain(route.rows.value(QStringLiteral("dop_creep_p"))), read.sagPercent))
        expect(QStringLiteral("dop_creep_p"), route.rows.value(QStringLiteral("dop_creep_p")), read.sagText);
    if (route.cables.size() != r.entries.size()) {
        wrong << QStringLiteral("%1 cable tables for %2 cables").arg(route.cables.size()).arg(r.entries.size());
        return wrong;
    }
    for (std::size_t k = 0; k < route.cables.size(); ++k) {
        const WireEntry& c = r.entries[k];
        const std::pair<const char*, QString> rows[] = {{"cable_name", c.mark}, {"n_cable", c.wireCount}, {"doc", c.document},
                                                        {"n_thread", c.coreCount}, {"diam", c.diameter},   {"Massa", c.mass}};
        for (const auto& [key, value] : rows)
            expect(QLatin1String(key), route.cables[k].row(key), value);
        // An entry of six fields or more gets a cable id row.
        if (c.fields >= 6)
            expect(QStringLiteral("ID_Cable"), route.cables[k].row("ID_Cable"), c.id);
    }
    return wrong;
}

} // namespace detail

// What disagrees after a step, given what the check read before it and after it. A rule about what
// a step wrote (a bill, a wire table, an unfolding, a list, a route) is judged when the step changed
// it.
inline QStringList checkDocuments(const Read& before, const Read& after)
{
    using namespace detail;
    QStringList out;
    const Told told_(messagesBeyond(after.messages, before.messages));
    for (const Assembly& a : after.assemblies) {
        const Assembly* was = assemblyNamed(before, a.file);
        for (const Harness& h : a.harnesses) {
            const Harness* earlier = harnessNamed(was, h.cord);
            if (was && h.bill && !(earlier && earlier->bill && *earlier->bill == *h.bill) && !billOfAnotherDocument(before, a, h))
                checkBill(a, h, expected(a, h, after), after, told_, out);
            // The last route of each id the step before held.
            QHash<QString, const Route*> earlierRoutes;
            for (std::size_t k = 0; earlier && k < earlier->routes.size(); ++k)
                earlierRoutes.insert(earlier->routes[k].id, &earlier->routes[k]);
            for (const Route& route : h.routes) {
                const Record* r = recordOf(a, route);
                if (!r || r->cord != h.cord || r->jumper || !usable(a, h, route))
                    continue;
                // The colour of a usable route and of the tubes along it is its record's, but for one
                // the table of connections gave it (its records wait for OK; Cancel keeps the model's
                // colours) or another open assembly's table that shows its file.
                QStringList colours;
                if (tubeColour(route.rows.value(QStringLiteral("color"))) != tubeColour(r->stored.color))
                    colours << QStringLiteral("«color» «%1»").arg(route.rows.value(QStringLiteral("color")));
                for (const std::uint32_t tube : route.tubes)
                    if (tube != tubeColour(r->stored.color))
                        colours << QStringLiteral("a tube of colour %1").arg(tube);
                const auto given = after.tableColours.constFind(routeKey(a, h, route));
                const bool byTable = given != after.tableColours.cend() && shows(route, *given);
                if (!colours.isEmpty() && !byTable && !colourOfAnotherTable(after, a, h, route))
                    out << QStringLiteral("colours: %1 in %2 of %3: %4, where its record's colour is «%5»")
                               .arg(route.name, h.cord, a.file, colours.join(QStringLiteral(", ")), r->stored.color);
                if (!was)
                    continue;
                const Route* old = earlierRoutes.value(route.id);
                // A route a step laid carries the record's wires and chain and the settings' allowances.
                if (!old || old->object != route.object)
                    if (const QStringList wrong = routeRowsWrong(*r, route, after); !wrong.isEmpty())
                        out << QStringLiteral("route rows: %1 in %2 of %3: %4, where its record runs %5 with the settings' allowances")
                                   .arg(route.name, h.cord, a.file, wrong.join(QStringLiteral(", ")), r->line());
                // A route a step made or renamed, or whose record's ends it changed, names its record's
                // ends as forming names them.
                const Record* oldRecord = recordOf(*was, route);
                if (old && old->name == route.name && old->rows == route.rows &&
                    !(oldRecord && (oldRecord->stored.beginAddress != r->stored.beginAddress ||
                                    oldRecord->stored.cordBeginAddress != r->stored.cordBeginAddress ||
                                    oldRecord->stored.endAddress != r->stored.endAddress ||
                                    oldRecord->stored.cordEndAddress != r->stored.cordEndAddress)))
                    continue;
                const QString name = QStringLiteral("Трасса_%1_%2").arg(r->from(), r->to());
                const std::pair<const char*, QString> rows[] = {
                    {"cord_name", r->cord}, {"refdes_1_3", r->beginPart}, {"refdes_2_3", r->endPart}, {"refBegin", r->beginField},
                    {"refEnd", r->endField}, {"refBeginBlock", r->begin}, {"refEndBlock", r->end}};
                QStringList wrong;
                for (const auto& [key, value] : rows)
                    if (route.rows.value(QLatin1String(key)) != value)
                        wrong << QStringLiteral("%1 «%2» for «%3»").arg(QLatin1String(key), route.rows.value(QLatin1String(key)), value);
                if (route.name != name)
                    wrong.prepend(QStringLiteral("named %1").arg(route.name));
                if (!wrong.isEmpty())
                    out << QStringLiteral("route names: %1 in %2 of %3: %4, where its record runs %5")
                               .arg(name, h.cord, a.file, wrong.join(QStringLiteral(", ")), r->line());
            }
        }
        if (a.wireTable &&
            !(was && was->wireTable && was->wireTable->size() == a.wireTable->size() &&
              std::equal(a.wireTable->begin(), a.wireTable->end(), was->wireTable->begin(), [](const WireRow& x, const WireRow& y) {
                  return x.harness == y.harness && x.from == y.from && x.to == y.to && x.length == y.length && x.chain == y.chain &&
                         x.type == y.type && x.data == y.data;
              })))
            checkWireTable(a, after, told_, out);
        // Every harness the element list lists, and each connector the records run through in it, is
        // in the model with its marking, or named by the step that left it out of the model (one told
        // once, as a harness left unmade at an import, is not asked of every later step).
        if (!after.designations && (!was || was->stored != a.stored || (!told_.isEmpty() && after.active == a.file) || before.designations)) {
            const QStringList lacking = lackingComponents(a);
            const QStringList lackedBefore =
                before.designations ? after.lackingAtOpening.value(a.file) : was ? lackingComponents(*was) : QStringList();
            const QStringList toldHere = before.designations ? messagesBeyond(after.messages, after.messagesAtOpening) : told_.messages();
            const QSet<QString> lackingNow(lacking.begin(), lacking.end()), lackingBefore(lackedBefore.begin(), lackedBefore.end());
            // A harness told as not made tells its connectors with it.
            for (const QString& component : lacking)
                if (!lackingBefore.contains(component) && !toldAsWord(component.section(u'*', -1), toldHere) &&
                    !(lackingNow.contains(component.section(u'*', 0, 0)) && toldAsWord(component.section(u'*', 0, 0), toldHere)))
                    out << QStringLiteral("components: %1 of %2 is listed and named by its records but not in the model, and not named")
                               .arg(component, a.file);
        }
    }
    // One part per designation, one element-list row per designation and per exchange id, no part
    // marked under a designation the list lacks: what a step broke, the designations dialog judged
    // when it closes against the documents it opened on (it marks the model as the user works), unless
    // the step named it, or told the document's element list not saved or its changes not undone.
    for (const Assembly& a : after.assemblies) {
        const Assembly* was = assemblyNamed(before, a.file);
        if (after.designations || !was)
            continue;
        const std::vector<ElementFault> now = elementFaults(a);
        if (now.empty())
            continue;
        const QStringList then = before.designations ? after.elementFaultsAtOpening.value(a.file) : elementFaultTexts(*was);
        const QSet<QString> earlier(then.begin(), then.end());
        const QStringList toldHere = before.designations ? messagesBeyond(after.messages, after.messagesAtOpening) : told_.messages();
        const bool toldKept = std::any_of(toldHere.begin(), toldHere.end(), [&a](const QString& m) {
            return m.contains(QStringLiteral("перечень элементов документа %1").arg(a.file)) ||
                   m.contains(QStringLiteral("Не удалось отменить изменения в документе %1").arg(a.file));
        });
        for (const ElementFault& fault : now)
            if (!earlier.contains(fault.text) && !toldKept && !toldAsWord(fault.subject, toldHere))
                out << QStringLiteral("designations: %1 of %2").arg(fault.text, a.file);
    }
    for (const Unfolding& u : after.unfoldings) {
        const Unfolding* was = nullptr;
        for (const Unfolding& b : before.unfoldings)
            if (b.file == u.file)
                was = &b;
        if (was && was->bill == u.bill && was->drawn == u.drawn)
            continue;
        for (const Assembly& a : after.assemblies)
            for (const Harness& h : a.harnesses) {
                if (h.model != u.model)
                    continue;
                QStringList usableRoutes;
                for (const Route& route : h.routes)
                    if (usable(a, h, route))
                        usableRoutes << route.name;
                usableRoutes.sort();
                if (usableRoutes != u.drawn)
                    out << QStringLiteral("unfolding: %1 draws %2, where the routes of %3 its records can use are %4")
                               .arg(u.file, u.drawn.join(QStringLiteral(", ")), h.cord, usableRoutes.join(QStringLiteral(", ")));
                QStringList mine, theirs;
                for (const Part& p : u.bill ? u.bill->parts : std::vector<Part>())
                    mine << partKey(p.name, p.designation) + u' ' + p.quantity;
                for (const Part& p : h.bill ? h.bill->parts : std::vector<Part>())
                    theirs << partKey(p.name, p.designation) + u' ' + p.quantity;
                mine.sort();
                theirs.sort();
                // An update the host refused the unfolding's bill keeps the one it had, and says so.
                const bool keptAndTold =
                    was && was->bill == u.bill && told_(QStringLiteral("Объекты спецификации развертки %1 не обновлены").arg(u.file));
                if (mine != theirs && !keptAndTold)
                    out << QStringLiteral("unfolding: %1 lists %2, where the bill of %3 lists %4")
                               .arg(u.file, mine.join(QStringLiteral("; ")), h.cord, theirs.join(QStringLiteral("; ")));
            }
    }
    // The panel counts as without route every row whose record has no route it can use, its
    // preview's temporary contact segments set aside: the preview changes no row.
    if (after.panel && !after.panelHarness.isEmpty())
        if (const Assembly* a = assemblyNamed(after, after.active))
            if (const Harness* shown = harnessNamed(a, after.panelHarness)) {
                const Harness h = detail::withoutPreview(after, *shown);
                QSet<QString> routed;
                for (const Route& route : h.routes)
                    if (usable(*a, h, route))
                        routed.insert(route.id.trimmed());
                int rows = 0, without = 0;
                for (const Record& r : a->records)
                    if (r.cord == h.cord) {
                        ++rows;
                        without += !r.jumper && (!r.faults.isEmpty() || !routed.contains(r.id.trimmed())) ? 1 : 0;
                    }
                if (rows != after.panelRows || without != after.panelWithoutRoute)
                    out << QStringLiteral("forming panel: %1 of %2 rows of %3 without route, where %4 of %5 have no route their records can use")
                               .arg(after.panelWithoutRoute)
                               .arg(after.panelRows)
                               .arg(h.cord)
                               .arg(without)
                               .arg(rows);
            }
    checkInformation(before, after, out);
    return out;
}

// The check of a step in one call: the world's documents now against those read after the step
// before (last), which then become the documents now.
inline QStringList checkStep(qxhost::World& world, Read& last)
{
    Read now = readDocuments(world, &last);
    QStringList out = checkDocuments(last, now);
    last = std::move(now);
    return out;
}

} // namespace documentcheck
