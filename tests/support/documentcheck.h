// Whether the stored documents agree with one another after a step of a session: the bill of
// materials of each harness with the cut lengths of its wires, the wire table with the same, the
// unfolding's bill and drawing with its harness's, the forming panel's count of rows without route,
// the routes the information window shows, the harness components the element list and the records
// name, and the names each route carries. The check reads the stand-in's documents once per step and
// computes its side from the routes' geometry and rows and from the records as they are stored: which
// route its record can use, how long each wire is cut, what each row is called. Each disagreement is
// one line, named by its rule ("bill of materials: ...").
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

#include <qxapi/qxapi.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace documentcheck {

using Point = std::array<double, 3>;

// A connection record as stored, split into what the check reads of it.
struct Record {
    QString id;
    QString begin, cordBegin, end, cordEnd;
    QString cables, lugs;
    // The harness the start names, and the connector and "connector:pin" of each end in it.
    QString cord, beginPart, endPart, beginField, endField;
    QStringList faults;
    bool jumper() const { return !beginPart.isEmpty() && beginPart == endPart; }
    // How the grid and the messages name its row: each end in the harness, else at the block.
    QString from() const { return beginPart.isEmpty() ? begin : beginField; }
    QString to() const { return endPart.isEmpty() ? end : endField; }
    QString line() const { return from() + QStringLiteral(" - ") + to(); }
};

struct Cable {
    QString mark, document, wires, mass, id;
};

struct Route {
    QString name, id;
    // Table 0, by key.
    QMap<QString, QString> rows;
    std::vector<Cable> cables;
    double metres = 0;
    // Its first and last point in the top part's frame.
    std::optional<std::array<Point, 2>> ends;
    // Every segment a curve of its harness.
    bool onCurves = true;
};

struct Part {
    QString name, quantity, mass;
};

struct Bill {
    // The group's object id: a bill written again is a new group.
    int group = -1;
    std::vector<Part> parts;
    bool operator==(const Bill& other) const
    {
        return group == other.group && parts.size() == other.parts.size() &&
               std::equal(parts.begin(), parts.end(), other.parts.begin(), [](const Part& a, const Part& b) {
                   return a.name == b.name && a.quantity == b.quantity && a.mass == b.mass;
               });
    }
};

struct Harness {
    QString cord;
    // The name of its model, which its unfolding's top part takes.
    QString model;
    std::vector<Route> routes;
    std::optional<Bill> bill;
};

struct WireRow {
    QString harness, from, to, length;
};

struct Assembly {
    QString file;
    std::vector<Record> records;
    QStringList elements;
    std::vector<Harness> harnesses;
    // The connection points of each component in the top part's frame, by its designation ("W1*XS1",
    // "A1*X1", "A1"), and the harnesses ("W1") and harness connectors ("W1*XS1") the model holds
    // with their marking.
    QMap<QString, std::vector<Point>> points;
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
    // The settings' allowance at each end (m) and sag (%), which a jumper's wire takes.
    double mountAllowance = 0;
    double sagPercent = 0;
};

namespace detail {

inline QString qs(const std::wstring& text) { return QString::fromStdWString(text); }

// A stored number its readers can use: finite, from least on (above it unless included), at most a
// million, whole when asked; empty when allowed.
inline bool fits(const QString& stored, double least, bool leastIncluded, bool empty, bool whole = false, bool dash = false)
{
    const QString text = stored.trimmed();
    if (text.isEmpty())
        return empty;
    if (dash && text == QLatin1String("-"))
        return true;
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) && value <= 1e6 && (leastIncluded ? value >= least : value > least) &&
           (!whole || value == std::floor(value));
}

inline double plain(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

inline QString withoutBlanks(QString text) { return text.remove(u' '); }

inline QStringList fields(const QString& text, QChar separator, qsizetype count)
{
    QStringList out = text.split(separator);
    while (out.size() < count)
        out << QString();
    return out;
}

// "block*part:pin" or "harness*part:pin": the name before '*' and what follows it, without the pin.
struct Address {
    QString first, part, field;
};
inline Address address(const QString& text)
{
    Address a;
    const qsizetype star = text.indexOf(u'*');
    a.first = star < 0 ? text : text.left(star);
    a.field = star < 0 ? QString() : text.mid(star + 1);
    a.part = a.field.section(u':', 0, 0);
    return a;
}

inline std::vector<Record> records(const std::vector<std::wstring>& stored)
{
    std::vector<Record> out;
    QSet<int> ids;
    for (const std::wstring& value : stored) {
        if (value.empty())
            continue;
        const QStringList f = fields(qs(value), u'#', 12);
        Record r;
        r.begin = f[0];
        r.cordBegin = f[1];
        r.end = f[2];
        r.cordEnd = f[3];
        r.id = f[6];
        r.cables = f[7];
        r.lugs = f[11];
        const Address b = address(r.cordBegin), e = address(r.cordEnd);
        r.cord = b.first;
        r.beginPart = b.part;
        r.endPart = e.part;
        r.beginField = b.field;
        r.endField = e.field;
        bool number = false;
        const int id = r.id.toInt(&number);
        if (!number || ids.contains(id))
            r.faults << QStringLiteral("id «%1»").arg(r.id);
        if (number)
            ids.insert(id);
        for (const QString& entry : r.cables.split(u'&', Qt::SkipEmptyParts)) {
            const QStringList c = fields(entry, u'$', 14);
            if (!fits(c[1], 1, true, true, true) || !fits(c[3], 1, true, true, true) || !fits(c[5], 0, false, false) ||
                !fits(c[6], 0, true, true))
                r.faults << QStringLiteral("cable «%1»").arg(entry);
        }
        const QStringList ends = fields(r.lugs, u'&', 2);
        for (int k = 0; k < 2; ++k) {
            const QStringList l = fields(ends[k], u'$', 6);
            if (!fits(l[2], 0, true, true, false, true) || !fits(l[5], 1, true, true, true))
                r.faults << QStringLiteral("lug «%1»").arg(ends[k]);
        }
        out.push_back(std::move(r));
    }
    return out;
}

inline QMap<QString, QString> rowsOf(const qxhost::TablePtr& table)
{
    QMap<QString, QString> rows;
    if (!table || table->columns < 3)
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
            bill.parts.push_back({withoutBlanks(qs(own->name)), property(L"Количество"), property(L"Масса")});
        }
        return bill;
    }
    return std::nullopt;
}

inline void readRoutes(qxhost::Document& doc, const std::vector<int>& path, qxhost::Definition& def, Harness& harness)
{
    const qxhost::geometry::Transform toTop = qxhost::occurrenceTransform(doc, path);
    for (const qxhost::ObjectData& o : def.objects) {
        if (o.kind != qxapi::qx3d_Contour3D || o.tables.empty() || !o.tables.front())
            continue;
        Route route;
        route.rows = rowsOf(o.tables.front());
        route.id = route.rows.value(QStringLiteral("trassa_id"));
        if (route.id.isEmpty())
            continue;
        route.name = qs(o.name);
        for (std::size_t t = 1; t < o.tables.size(); ++t) {
            const qxhost::TablePtr& table = o.tables[t];
            if (!table || table->deleted)
                continue;
            route.cables.push_back({qxhost::rowValue(table, L"cable_name"), qxhost::rowValue(table, L"doc"), qxhost::rowValue(table, L"n_cable"),
                                    qxhost::rowValue(table, L"Massa"), qxhost::rowValue(table, L"ID_Cable")});
        }
        const qxapi::IModelObjectPtr contour = handle(doc, path, o.id);
        if (const qxapi::IMathCurve3DPtr curve = contour ? contour->GetMathCurve() : qxapi::IMathCurve3DPtr()) {
            route.metres = curve->GetLength(qxapi::qxLUnM);
            std::array<Point, 2> ends{};
            bool read = true;
            for (int k = 0; k < 2; ++k) {
                double x = 0, y = 0, z = 0;
                read = read && curve->GetPointAt(k == 0 ? curve->GetParamMin() : curve->GetParamMax(), x, y, z);
                ends[std::size_t(k)] = topPoint(toTop, x, y, z);
            }
            if (read)
                route.ends = ends;
        }
        const qxapi::IContour3DPtr segments(contour);
        const std::vector<qxapi::IModelObjectPtr> curves = segments ? segments->GetSegments() : std::vector<qxapi::IModelObjectPtr>();
        route.onCurves = !curves.empty() && std::all_of(curves.begin(), curves.end(), [&](const qxapi::IModelObjectPtr& segment) {
            const std::optional<qxhost::Target> target = segment ? qxhost::targetOf(segment) : std::nullopt;
            const qxhost::ObjectData* curve = target && target->path == path ? def.object(target->id) : nullptr;
            return curve && (curve->kind == qxapi::qx3d_spline || curve->kind == qxapi::qx3d_polyline);
        });
        harness.routes.push_back(std::move(route));
    }
}

// The points of a part and of the parts in it, in the top part's frame.
inline void partPoints(qxhost::Document& doc, const std::vector<int>& path, std::vector<Point>& out, int depth = 0)
{
    const qxhost::Definition* def = doc.definitionAt(path);
    if (!def || depth > 2)
        return;
    const qxhost::geometry::Transform toTop = qxhost::occurrenceTransform(doc, path);
    for (const qxhost::ObjectData& o : def->objects) {
        const QJsonArray p = o.extra.value("point").toArray();
        if (o.kind == qxapi::qx3d_point3D && p.size() == 3)
            out.push_back(topPoint(toTop, p[0].toDouble(), p[1].toDouble(), p[2].toDouble()));
    }
    for (int i = 0; i < int(def->children.size()); ++i) {
        std::vector<int> child = path;
        child.push_back(i);
        partPoints(doc, child, out, depth + 1);
    }
}

inline std::optional<Assembly> assemblyOf(qxhost::Document& doc, const QString& file)
{
    const qxhost::DefinitionPtr def = doc.definition();
    Assembly a;
    a.file = file;
    bool listed = false;
    for (const qxhost::CollectionPtr& collection : def->collections)
        for (const qxhost::StoragePtr& storage : collection ? collection->storages : std::vector<qxhost::StoragePtr>()) {
            if (!storage || storage->removed)
                continue;
            if (storage->name == L"Таблица соединений") {
                a.records = records(storage->values);
                listed = true;
            } else if (storage->name == L"Перечень_элементов") {
                for (const std::wstring& row : storage->values)
                    a.elements << fields(qs(row), u'#', 3)[2];
                listed = true;
            } else {
                continue;
            }
            for (const std::wstring& value : storage->values)
                a.stored << qs(storage->name) + u':' + qs(value);
        }
    QMap<int, QString> harnesses;
    qxhost::forEachTopHarness(doc, [&harnesses](const std::wstring&, const std::vector<int>& path, const QString& cord,
                                                const qxhost::Definition&) { harnesses.insert(path.front(), cord); });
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
        partPoints(doc, path, a.points[designation]);
        if ((path.size() == 1 && harnesses.contains(path.front())) || (inHarness && first == harnesses.value(path.front())))
            a.marked.insert(designation);
    }
    for (auto it = harnesses.cbegin(); it != harnesses.cend(); ++it) {
        qxhost::Definition* model = doc.definitionAt({it.key()});
        if (!model)
            continue;
        a.marked.insert(it.value());
        Harness h;
        h.cord = it.value();
        h.model = qs(model->name);
        readRoutes(doc, {it.key()}, *model, h);
        h.bill = billOf(doc, {it.key()}, *model);
        a.harnesses.push_back(std::move(h));
        listed = true;
    }
    QStringList marked = a.marked.values();
    marked.sort();
    a.stored << marked;
    if (!listed)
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
                rows.push_back({cells.value(QStringLiteral("Жгут")), cells.value(QStringLiteral("Откуда")),
                                cells.value(QStringLiteral("Куда")), cells.value(QStringLiteral("Длина, м"))});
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
        return plain(QRegularExpression(QStringLiteral("\\b%1=\"([^\"]*)\"").arg(QLatin1String(name))).match(text).captured(1));
    };
    read.mountAllowance = attribute("dopmData");
    read.sagPercent = attribute("pData");
}

} // namespace detail

// What the check reads of the world's open documents, windows and messages after a step.
inline Read readDocuments(qxhost::World& world)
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
        if (qxhost::isUnfoldingDocument(*d))
            read.unfoldings.push_back(detail::unfoldingOf(*d, file));
        else if (std::optional<Assembly> a = detail::assemblyOf(*d, file))
            read.assemblies.push_back(std::move(*a));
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
    for (const auto* list : {&world.messages, &world.qtMessages})
        for (const qxhost::MessageRecord& m : *list)
            read.messages << qxhost::describeMessage(m);
    detail::readAllowances(world, read);
    return read;
}

namespace detail {

inline bool near(const Point& a, const Point& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]) < 0.05; }

inline bool meets(const Point& end, const std::vector<Point>& points)
{
    return std::any_of(points.begin(), points.end(), [&end](const Point& p) { return near(end, p); });
}

// The connection record that stands for a route: the first of its id.
inline const Record* recordOf(const Assembly& a, const Route& route)
{
    for (const Record& r : a.records)
        if (r.id == route.id)
            return &r;
    return nullptr;
}

// The points an end of a record's connection meets: its harness connector's, else its block's.
inline const std::vector<Point>* endPoints(const Assembly& a, const Record& r, bool start)
{
    const QString part = start ? r.beginPart : r.endPart;
    const Address block = address(start ? r.begin : r.end);
    const QString component = !part.isEmpty() ? r.cord + u'*' + part : block.part.isEmpty() ? block.first : block.first + u'*' + block.part;
    const auto it = a.points.constFind(component);
    return it == a.points.cend() ? nullptr : &*it;
}

// Whether a route's record can use it: the record's own (by id), its numbers and the route's own
// fit, the route runs on its harness's curves and ends at the connection points of both ends.
inline bool usable(const Assembly& a, const Route& route)
{
    if (!fits(route.rows.value(QStringLiteral("diam")), 0, false, true))
        return false;
    for (const Cable& c : route.cables)
        if (!fits(c.wires, 1, true, true, true) || !fits(c.mass, 0, true, true))
            return false;
    const Record* r = recordOf(a, route);
    if (!r || r->jumper())
        return true;
    if (!r->faults.isEmpty() || !route.onCurves || !route.ends)
        return false;
    const std::vector<Point>* from = endPoints(a, *r, true);
    const std::vector<Point>* to = endPoints(a, *r, false);
    if (!from || !to)
        return false;
    const auto& [first, last] = *route.ends;
    return (meets(first, *from) && meets(last, *to)) || (meets(first, *to) && meets(last, *from));
}

inline double cut(double metres, double mount, double sagMetres, double sagPercent)
{
    return metres + 2 * mount + sagMetres + metres * sagPercent / 100;
}

// The cut length of a route's wire, with the allowances the route holds.
inline double routeCut(const Route& route)
{
    const auto allowance = [&route](const char* key) { return plain(route.rows.value(QLatin1String(key))); };
    return cut(route.metres, allowance("dop_conn"), allowance("dop_creep_m"), allowance("dop_creep_p"));
}

// What a harness's wires and lugs should be, and the rows its wires leave out.
struct Expected {
    QMap<QString, double> quantity, mass;
    QSet<QString> lugs;
    // Every wire material any record or route of the harness carries.
    QSet<QString> wires;
    QStringList leftOut;
    // The wire table's rows: harness, from, to and cut length.
    std::vector<WireRow> rows;
};

inline Expected expected(const Assembly& a, const Harness& h, const Read& read)
{
    Expected e;
    struct Item {
        QString material, cable;
        double cut, wires, unitMass;
    };
    std::vector<Item> items;
    const auto wires = [](const QString& count) {
        const double n = plain(count);
        return n < 0.5 ? 1.0 : n;
    };
    QSet<QString> routed;
    for (const Route& route : h.routes) {
        for (const Cable& c : route.cables)
            e.wires.insert(withoutBlanks(c.mark + u' ' + c.document));
        if (!usable(a, route))
            continue;
        routed.insert(route.id.trimmed());
        const double length = routeCut(route);
        for (const Cable& c : route.cables)
            items.push_back({withoutBlanks(c.mark + u' ' + c.document), c.id.trimmed(), length, wires(c.wires), plain(c.mass)});
        const auto end = [&route](const char* inHarness, const char* atBlock) {
            const QString text = route.rows.value(QLatin1String(inHarness));
            return text.isEmpty() ? route.rows.value(QLatin1String(atBlock)) : text;
        };
        e.rows.push_back({h.cord, end("refBegin", "refBeginBlock"), end("refEnd", "refEndBlock"), QString::number(length, 'f', 3)});
    }
    for (const Record& r : a.records) {
        if (r.cord != h.cord)
            continue;
        for (const QString& entry : r.cables.split(u'&', Qt::SkipEmptyParts)) {
            const QStringList c = fields(entry, u'$', 14);
            e.wires.insert(withoutBlanks(c[0] + u' ' + c[2]));
        }
        if (!r.faults.isEmpty()) {
            e.leftOut << r.line();
            continue;
        }
        for (int k = 0; k < 2; ++k) {
            const QStringList l = fields(fields(r.lugs, u'&', 2)[k], u'$', 6);
            if (l[0].isEmpty())
                continue;
            const QString name = withoutBlanks(l[0] + u' ' + l[1]);
            const double count = fits(l[5], 1, true, false, true) ? plain(l[5]) : 1.0;
            e.lugs.insert(name);
            e.quantity[name] += count;
            e.mass[name] += count * plain(l[2]);
        }
        if (r.jumper()) {
            const double length = cut(0, read.mountAllowance, 0, read.sagPercent);
            for (const QString& entry : r.cables.split(u'&', Qt::SkipEmptyParts)) {
                const QStringList c = fields(entry, u'$', 14);
                items.push_back({withoutBlanks(c[0] + u' ' + c[2]), c[9].trimmed(), length, wires(c[1]), plain(c[6])});
            }
            e.rows.push_back({h.cord, r.from(), r.to(), QString::number(length, 'f', 3)});
        } else if (!routed.contains(r.id.trimmed())) {
            e.leftOut << r.line();
        }
    }
    // A cable is cut once, at its longest route; a wire without a cable id on its own.
    std::map<QString, const Item*> longest;
    for (const Item& item : items) {
        if (item.cable.isEmpty()) {
            e.quantity[item.material] += item.cut * item.wires;
            e.mass[item.material] += item.cut * item.wires * item.unitMass;
            continue;
        }
        const Item*& kept = longest[item.material + u'$' + item.cable];
        if (!kept || item.cut > kept->cut)
            kept = &item;
    }
    for (const auto& [key, item] : longest) {
        e.quantity[item->material] += item->cut * item->wires;
        e.mass[item->material] += item->cut * item->wires * item->unitMass;
    }
    return e;
}

inline QStringList messagesBeyond(const QStringList& now, QStringList before)
{
    QStringList out;
    for (const QString& m : now)
        if (!before.removeOne(m))
            out << m;
    return out;
}

inline bool told(const QString& text, const QStringList& messages)
{
    return std::any_of(messages.begin(), messages.end(), [&text](const QString& m) { return m.contains(text); });
}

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

inline bool same(double a, double b) { return std::abs(a - b) < 0.0015; }

inline QString number(double value) { return QString::number(value, 'f', 3); }

// The bill of materials a step wrote: per wire material the cut lengths of its usable routes' wires
// and its jumpers, a cable once at its longest route; per lug the count of its records' ends; the
// "Масса" of each summed; the rows left out named by the step unless the panel marks them.
inline void checkBill(const Assembly& a, const Harness& h, const Expected& e, const Read& after, const QStringList& told_,
                      QStringList& out)
{
    const QString where = QStringLiteral("bill of materials: %1 in %2").arg(h.cord, a.file);
    QMap<QString, const Part*> parts;
    for (const Part& p : h.bill->parts)
        parts.insert(p.name, &p);
    for (auto it = e.quantity.cbegin(); it != e.quantity.cend(); ++it) {
        const Part* p = parts.value(it.key());
        if (!p) {
            out << QStringLiteral("%1: no %2, where its wires make %3").arg(where, it.key(), number(it.value()));
            continue;
        }
        if (!same(plain(p->quantity), it.value()))
            out << QStringLiteral("%1: %2 quantity %3, where %4 make %5")
                       .arg(where, it.key(), p->quantity, e.lugs.contains(it.key()) ? QStringLiteral("its records' ends")
                                                                                    : QStringLiteral("its wires' cut lengths"),
                            number(it.value()));
        if (!same(plain(p->mass), e.mass.value(it.key())))
            out << QStringLiteral("%1: %2 «Масса» %3, where its items weigh %4").arg(where, it.key(), p->mass, number(e.mass.value(it.key())));
    }
    for (const Part& p : h.bill->parts)
        if (e.wires.contains(p.name) && !e.quantity.contains(p.name))
            out << QStringLiteral("%1: %2 quantity %3, where none of its wires has a route its record can use").arg(where, p.name, p.quantity);
    if (!(after.panel && after.panelHarness == h.cord && after.active == a.file))
        for (const QString& line : e.leftOut)
            if (!told(line, told_))
                out << QStringLiteral("%1: the row %2 left out and not named").arg(where, line);
}

inline void checkWireTable(const Assembly& a, const Read& after, const QStringList& told_, QStringList& out)
{
    std::vector<WireRow> rows = *a.wireTable;
    for (const Harness& h : a.harnesses) {
        const Expected e = expected(a, h, after);
        for (const WireRow& want : e.rows) {
            const auto it = std::find_if(rows.begin(), rows.end(), [&want](const WireRow& row) {
                return row.harness == want.harness && row.from == want.from && row.to == want.to && same(plain(row.length), plain(want.length));
            });
            if (it == rows.end())
                out << QStringLiteral("wire table: %1 of %2 lacks %3 - %4 of %5 m").arg(a.file, h.cord, want.from, want.to, want.length);
            else
                rows.erase(it);
        }
        for (const QString& line : e.leftOut)
            if (!told(line, told_))
                out << QStringLiteral("wire table: %1 of %2 leaves the row %3 out and does not name it").arg(a.file, h.cord, line);
    }
    for (const WireRow& row : rows)
        out << QStringLiteral("wire table: %1 lists %2 - %3 of %4 m in %5, which no usable route or jumper cuts")
                   .arg(a.file, row.from, row.to, row.length, row.harness);
}

// The routes the information window appended: a usable one with its own length, another as none.
inline void checkInformation(const Read& before, const Read& after, QStringList& out)
{
    if (after.information.size() <= before.information.size() || !after.information.startsWith(before.information))
        return;
    const QStringList lines = after.information.mid(before.information.size()).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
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
                    const QString length = i + 1 < lines.size() ? lines[i + 1].trimmed() : QString();
                    const QString shown = length.section(QStringLiteral("Длина, мм"), 1).trimmed();
                    if (!usable(a, route)) {
                        if (!line.endsWith(QStringLiteral(": трасса не построена")) || shown != QStringLiteral("—"))
                            out << QStringLiteral("information window: %1 shown as «%2 | %3», where its record cannot use it").arg(route.name, line, length);
                    } else if (line != header || !same(plain(shown), route.metres * 1000)) {
                        out << QStringLiteral("information window: %1 shown as «%2 | %3», where it is a route of %4 mm")
                                   .arg(route.name, line, length, number(route.metres * 1000));
                    }
                }
    }
}

} // namespace detail

// What disagrees after a step, given what the check read before it and after it. A rule about what
// a step wrote (a bill, a wire table, an unfolding, a list) is judged when the step changed it.
inline QStringList checkDocuments(const Read& before, const Read& after)
{
    using namespace detail;
    QStringList out;
    const QStringList told_ = messagesBeyond(after.messages, before.messages);
    for (const Assembly& a : after.assemblies) {
        const Assembly* was = assemblyNamed(before, a.file);
        for (const Harness& h : a.harnesses) {
            const Harness* earlier = harnessNamed(was, h.cord);
            if (was && h.bill && !(earlier && earlier->bill && *earlier->bill == *h.bill))
                checkBill(a, h, expected(a, h, after), after, told_, out);
            // A route a step made or renamed, or whose record's ends it changed, names its record's
            // ends as forming names them.
            for (const Route& route : h.routes) {
                const Record* r = recordOf(a, route);
                if (!was || !r || r->cord != h.cord || !usable(a, route))
                    continue;
                const Route* old = nullptr;
                for (std::size_t k = 0; earlier && k < earlier->routes.size(); ++k)
                    if (earlier->routes[k].id == route.id)
                        old = &earlier->routes[k];
                const Record* oldRecord = recordOf(*was, route);
                if (old && old->name == route.name && old->rows == route.rows &&
                    !(oldRecord && (oldRecord->begin != r->begin || oldRecord->cordBegin != r->cordBegin || oldRecord->end != r->end ||
                                    oldRecord->cordEnd != r->cordEnd)))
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
        if (a.wireTable && !(was && was->wireTable && was->wireTable->size() == a.wireTable->size() &&
                             std::equal(a.wireTable->begin(), a.wireTable->end(), was->wireTable->begin(), [](const WireRow& x, const WireRow& y) {
                                 return x.harness == y.harness && x.from == y.from && x.to == y.to && x.length == y.length;
                             })))
            checkWireTable(a, after, told_, out);
        // Every harness the element list lists, and each connector the records run through in it, is
        // in the model with its marking, or named by a step that wrote the lists or the model, or that
        // said anything while the assembly was active.
        if (!was || was->stored != a.stored || (!told_.isEmpty() && after.active == a.file)) {
            QStringList lacking;
            for (const Record& r : a.records) {
                if (r.cord.isEmpty() || !a.elements.contains(r.cord))
                    continue;
                for (const QString& component : {r.cord, r.beginPart.isEmpty() ? QString() : r.cord + u'*' + r.beginPart,
                                                 r.endPart.isEmpty() ? QString() : r.cord + u'*' + r.endPart})
                    if (!component.isEmpty() && !a.marked.contains(component) && !lacking.contains(component))
                        lacking << component;
            }
            for (const QString& component : lacking)
                if (!toldAsWord(component.section(u'*', -1), told_))
                    out << QStringLiteral("components: %1 of %2 is listed and named by its records but not in the model, and not named")
                               .arg(component, a.file);
        }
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
                    if (usable(a, route))
                        usableRoutes << route.name;
                usableRoutes.sort();
                if (usableRoutes != u.drawn)
                    out << QStringLiteral("unfolding: %1 draws %2, where the routes of %3 its records can use are %4")
                               .arg(u.file, u.drawn.join(QStringLiteral(", ")), h.cord, usableRoutes.join(QStringLiteral(", ")));
                QStringList mine, theirs;
                for (const Part& p : u.bill ? u.bill->parts : std::vector<Part>())
                    mine << p.name + u' ' + p.quantity;
                for (const Part& p : h.bill ? h.bill->parts : std::vector<Part>())
                    theirs << p.name + u' ' + p.quantity;
                mine.sort();
                theirs.sort();
                if (mine != theirs)
                    out << QStringLiteral("unfolding: %1 lists %2, where the bill of %3 lists %4")
                               .arg(u.file, mine.join(QStringLiteral("; ")), h.cord, theirs.join(QStringLiteral("; ")));
            }
    }
    // The panel counts as without route every row whose record has no route it can use.
    if (after.panel && !after.panelHarness.isEmpty())
        if (const Assembly* a = assemblyNamed(after, after.active))
            if (const Harness* h = harnessNamed(a, after.panelHarness)) {
                QSet<QString> routed;
                for (const Route& route : h->routes)
                    if (usable(*a, route))
                        routed.insert(route.id.trimmed());
                int rows = 0, without = 0;
                for (const Record& r : a->records)
                    if (r.cord == h->cord) {
                        ++rows;
                        without += !r.jumper() && (!r.faults.isEmpty() || !routed.contains(r.id.trimmed())) ? 1 : 0;
                    }
                if (rows != after.panelRows || without != after.panelWithoutRoute)
                    out << QStringLiteral("forming panel: %1 of %2 rows of %3 without route, where %4 of %5 have no route their records can use")
                               .arg(after.panelWithoutRoute)
                               .arg(after.panelRows)
                               .arg(h->cord)
                               .arg(without)
                               .arg(rows);
            }
    checkInformation(before, after, out);
    return out;
}

} // namespace documentcheck
