// The stored-number sweep: the sample scenario's documents, as it leaves them, read by the wire table
// (591), the specification objects (540), forming and the unfolding (500, built and updated) with one
// number of one stored table set to a hostile value: every value is named, or not used, or one its
// field allows; no negative, endless or overlong number reaches a specification object, the wire
// table, the unfolding's parts or a message; what the other rows give is as with clean data.
#include "host/application.h"
#include "host/document.h"
#include "host/runner/localparts.h"
#include "host/runner/project.h"
#include "support/refusaljudge.h"
#include "support/samplerun.h"
#include "support/typedrecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

// Named: the unity build puts this file beside the refusal sweep's.
namespace numbersweep {

using refusaljudge::beyond;

const QString harnessPanel = QStringLiteral("Создать модель жгута");
const QString unfoldingPanel = QStringLiteral("Создать/обновить развертку жгута/кабеля");
const QString spcPanel = QStringLiteral("Создание/обновление объектов СП жгута/кабеля после выполнения команд приложения");

// A road: the document opened and the commands played on it, each (with the steps of its panel)
// after switching to it.
struct Road {
    const char* name;
    const char* document;
    std::vector<QJsonArray> commands;
};

QJsonArray wireTable()
{
    return {QJsonObject{{"command", 591}, {"user", QJsonArray{QJsonObject{{"pressControl", 2}, {"on", "Создать таблицу проводов"}}}}}};
}
QJsonArray specificationObjects()
{
    return {QJsonObject{{"command", 540}, {"user", QJsonArray{QJsonObject{{"pressControl", 1}, {"on", spcPanel}}}}}};
}
QJsonArray unfold(int button)
{
    return {QJsonObject{{"command", 500},
                        {"user", QJsonArray{QJsonObject{{"chooseItem", 1}, {"text", "W9"}, {"on", unfoldingPanel}},
                                            QJsonObject{{"pressControl", button}, {"on", unfoldingPanel}}, QJsonObject{{"openFile", "Развертка_W9.qxa"}}}}}};
}
QJsonArray forming()
{
    return {QJsonObject{{"command", 940}}, QJsonObject{{"chooseItem", 1}, {"text", "W1"}, {"on", harnessPanel}},
            QJsonObject{{"pressControl", 6}, {"on", harnessPanel}}, QJsonObject{{"pressControl", 64}, {"on", harnessPanel}},
            QJsonObject{{"pressButton", "esc"}, {"on", harnessPanel}}};
}

const Road roads[] = {
    // W1 of the cabinet: three records, one with lugs at both ends, two routes, two materials.
    {"cabinet", "cabinet.qxa", {wireTable(), specificationObjects(), forming()}},
    // W9 of the loom: routes without records, a material and its tube.
    {"loom", "loom.qxa", {wireTable(), unfold(2), unfold(3), specificationObjects()}},
};

// What a field allows, as the rule its readers check it by says: a count or a core's number (whole,
// from 1), a diameter, a number from 0 or above it, an allowance (in metres a side up to 1 m, in
// percent up to 100, or a record's copy, which nothing reads), a record's id or a cable's id.
enum class Rule { count, diameter, fromZero, aboveZero, mount, sag, allowance, id, cableId };

// Whether the field allows text; empty where the field gives empty a meaning of its own.
bool allowed(Rule rule, const QString& text, bool empty)
{
    if (text.isEmpty())
        return empty;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    switch (rule) {
    case Rule::count:
        return v == std::floor(v) && v >= 1 && v <= 1e6;
    case Rule::diameter:
        // The bundle sums diameters in single precision.
        return v >= double(std::numeric_limits<float>::min()) && v <= 1e6;
    case Rule::fromZero:
        return v >= 0 && v <= 1e6;
    case Rule::aboveZero:
        return v > 0 && v <= 1e6;
    case Rule::mount:
        return v >= 0 && v <= 1;
    case Rule::sag:
        return v >= 0 && v <= 100;
    case Rule::allowance:
        return v >= 0;
    case Rule::id:
        return text.toInt(&ok) == v && ok;
    case Rule::cableId:
        return v == std::floor(v) && v >= 0 && v <= std::numeric_limits<int>::max();
    }
    return false;
}

// Edits of one stored table of a saved document.
using Edit = std::function<bool(QJsonObject& document, const QString& value)>;

// The value of the row key of a table; false when it has none.
bool setRow(QJsonObject& table, const QString& key, const QString& value)
{
    QJsonArray rows = table["rows"].toArray();
    for (qsizetype r = 0; r < rows.size(); ++r)
        if (QJsonArray row = rows[r].toArray(); row[0].toString() == key) {
            row[1] = value;
            rows[r] = row;
            table["rows"] = rows;
            return true;
        }
    return false;
}

// The row key of table t of the first object named object.
Edit objectRow(const QString& object, int t, const QString& key)
{
    return [=](QJsonObject& document, const QString& value) {
        QJsonArray objects = document["objects"].toArray();
        for (qsizetype i = 0; i < objects.size(); ++i) {
            QJsonObject o = objects[i].toObject();
            QJsonArray tables = o["tables"].toArray();
            if (o["name"].toString() != object || tables.size() <= t)
                continue;
            QJsonObject table = tables[t].toObject();
            if (!setRow(table, key, value))
                return false;
            tables[t] = table;
            o["tables"] = tables;
            objects[i] = o;
            document["objects"] = objects;
            return true;
        }
        return false;
    };
}

// The row key of the occurrence table whose row "id" reads id, of the occurrence at key.
Edit occurrenceRow(const QString& occurrence, const QString& id, const QString& key)
{
    return [=](QJsonObject& document, const QString& value) {
        QJsonObject occurrences = document["occurrenceTables"].toObject();
        QJsonArray tables = occurrences[occurrence].toArray();
        for (qsizetype t = 0; t < tables.size(); ++t) {
            QJsonObject table = tables[t].toObject();
            const QJsonArray rows = table["rows"].toArray();
            const bool ofMaterial =
                std::any_of(rows.begin(), rows.end(), [&id](const auto& r) { return r.toArray()[0] == "id" && r.toArray()[1] == id; });
            if (!ofMaterial || !setRow(table, key, value))
                continue;
            tables[t] = table;
            occurrences[occurrence] = tables;
            document["occurrenceTables"] = occurrences;
            return true;
        }
        return false;
    };
}

// Record n (from 1) of the table of connections, changed by edit.
Edit record(int n, const std::function<QString(QString record, const QString& value)>& edit)
{
    return [=](QJsonObject& document, const QString& value) {
        QJsonArray lists = document["storages"].toArray();
        for (qsizetype l = 0; l < lists.size(); ++l) {
            QJsonArray storages = lists[l].toArray();
            for (qsizetype s = 0; s < storages.size(); ++s) {
                QJsonObject storage = storages[s].toObject();
                QJsonArray records = storage["values"].toArray();
                if (storage["name"].toString() != "Таблица соединений" || records.size() < n)
                    continue;
                records[n - 1] = edit(records[n - 1].toString(), value);
                storage["values"] = records;
                storages[s] = storage;
                lists[l] = storages;
                document["storages"] = lists;
                return true;
            }
        }
        return false;
    };
}

struct Field {
    const char* road;
    QString name;
    QString file;
    Rule rule;
    Edit edit;
    // The specification objects the field's row may change (names without blanks); the others stay.
    QStringList parts;
    // What a value the field does not allow is read as, when it is read as something (an allowance
    // below 0 or endless is the settings'); null when it is not read at all.
    QString substitute{};
    // The row a message about the field names: "start - end" of its connection, or its material.
    QString row{};
    // Empty has a meaning of its own in the field.
    bool empty = false;
    // For an id: the value another record's, route's or cable's carries.
    QString repeat{};
};

std::vector<Field> fields()
{
    std::vector<Field> out;
    // Record 3 of the cabinet: the cable МКЭШ 2х0,5 from A2 to M1, with a lug НКИ at both ends; record
    // 2's id is 1, its wire's cable id 5.
    const QStringList cable{"МКЭШ2х0,5ГОСТ10348-80", "НКИ1,5-4ГОСТ7386-80"};
    const QString recordRow = QStringLiteral("XS2 - XS3");
    // The sample's settings: dopmData 0.2, pData 3.
    const struct {
        const char* name;
        int field;
        Rule rule;
        const char* substitute;
        bool empty;
        const char* repeat;
    } entry[] = {{"wires", 1, Rule::count, nullptr, true, nullptr},        {"cores", 3, Rule::count, nullptr, true, nullptr},
                 {"diameter", 5, Rule::diameter, nullptr, false, nullptr}, {"mass", 6, Rule::fromZero, nullptr, true, nullptr},
                 {"dopmData", 7, Rule::allowance, "0.2", true, nullptr},   {"pData", 8, Rule::allowance, "3", true, nullptr},
                 {"id", 9, Rule::cableId, nullptr, true, "5"},             {"core number", 12, Rule::count, nullptr, true, nullptr}};
    for (const auto& e : entry)
        out.push_back({"cabinet", QStringLiteral("record 3 cable %1").arg(e.name), "cabinet.qxa", e.rule,
                       record(3, [f = e.field](QString r, const QString& v) { return WithStoredField(r, 7, f, v); }), cable,
                       e.substitute ? QString::fromUtf8(e.substitute) : QString(), recordRow, e.empty,
                       e.repeat ? QString::fromUtf8(e.repeat) : QString()});
    out.push_back({"cabinet", "record 3 lug mass", "cabinet.qxa", Rule::fromZero,
                   record(3, [](QString r, const QString& v) { return WithStoredField(r, 11, 2, v); }), cable, {}, recordRow, true});
    out.push_back({"cabinet", "record 3 lug count", "cabinet.qxa", Rule::count,
                   record(3, [](QString r, const QString& v) { return WithStoredField(r, 11, 5, v); }), cable, {}, recordRow, true});
    out.push_back({"cabinet", "record 3 id", "cabinet.qxa", Rule::id,
                   record(3, [](QString r, const QString& v) { return WithStoredField(r, 6, -1, v); }), cable, {}, recordRow, false, "1"});
    // The routes' own rows, the harness's material rows and the rows of a material's tube. The loom's
    // routes have no records, nor numbers of their cores: another route's cable id there is 2.
    const struct {
        const char* road;
        const char* file;
        const char* route;
        QStringList parts;
        const char* row;
        const char* otherCableId;
        const char* occurrence;
        const char* material;
        const char* materialRow;
        QStringList materialParts;
        const char* tube;
        const char* tubeRow;
        QStringList tubeParts;
    } harnesses[] = {
        {"cabinet", "W1.qxa", "Трасса_XS2_XS3", cable, "XS2 - XS3", "5", "3#", "12", "Трубка ТВ-40", {"ТрубкаТВ-40ГОСТ19034-82"},
         "Трубка ТУТ 10/5 ТУ 2247-465-00203536-96", "Трубка ТУТ 10/5", {"ТрубкаТУТ10/5ТУ2247-465-00203536-96"}},
        {"loom", "W9.qxa", "Трасса_XS10:1_XS11:1", {"ПВ-30,75ГОСТ26445-85"}, "XS10:1 - XS11:1", "2", "0#", "1", "Трубка ТУТ 6/3",
         {"ТрубкаТУТ6/3ТУ2247-465-00203536-96"}, "Трубка ТУТ 6/3", "Трубка ТУТ 6/3", {"ТрубкаТУТ6/3ТУ2247-465-00203536-96"}},
    };
    for (const auto& h : harnesses) {
        const QString route = QString::fromUtf8(h.route);
        const QString assembly = QStringLiteral("%1.qxa").arg(h.road);
        const struct {
            int table;
            const char* key;
            Rule rule;
            const char* substitute;
            bool empty;
        } rows[] = {{0, "diam", Rule::diameter, nullptr, false},   {0, "dop_conn", Rule::mount, "0.2", true},
                    {0, "dop_creep_m", Rule::mount, "", true},      {0, "dop_creep_p", Rule::sag, "3", true},
                    {1, "n_cable", Rule::count, nullptr, true},     {1, "n_thread", Rule::count, nullptr, true},
                    {1, "diam", Rule::diameter, nullptr, true},     {1, "Massa", Rule::fromZero, nullptr, true},
                    {1, "ID_Cable", Rule::cableId, nullptr, true},  {1, "number_thread", Rule::count, nullptr, true}};
        for (const auto& r : rows) {
            if (QLatin1String(r.key) == "number_thread" && QLatin1String(h.road) == "loom")
                continue;
            out.push_back({h.road, QStringLiteral("route %1 table %2 %3").arg(route).arg(r.table).arg(r.key), h.file, r.rule,
                           objectRow(route, r.table, r.key), h.parts, r.substitute ? QString::fromUtf8(r.substitute) : QString(),
                           QString::fromUtf8(h.row), r.empty, r.rule == Rule::cableId ? QString::fromUtf8(h.otherCableId) : QString()});
        }
        for (const auto& [key, rule, empty] :
             std::vector<std::tuple<const char*, Rule, bool>>{{"value", Rule::fromZero, false}, {"count", Rule::count, false}, {"massa_u", Rule::fromZero, true}})
            out.push_back({h.road, QStringLiteral("material %1 %2").arg(h.material).arg(key), assembly, rule,
                           occurrenceRow(h.occurrence, h.material, key), h.materialParts, {}, QString::fromUtf8(h.materialRow), empty});
        for (const auto& [key, rule] : std::vector<std::pair<const char*, Rule>>{{"rmin", Rule::fromZero}, {"rmax", Rule::aboveZero}})
            out.push_back({h.road, QStringLiteral("tube %1 %2").arg(QString::fromUtf8(h.tube), key), h.file, rule,
                           objectRow(h.tube, 0, key), h.tubeParts, {}, QString::fromUtf8(h.tubeRow)});
    }
    return out;
}

const char* const hostileValues[] = {"nan", "inf", "-1e308", "1e-300", "-7", "2e9", "2.5", ""};

// What a play gave: its report's messages, specification objects, wire-table rows and unfolding
// parts, and the wire tables written as CSV.
struct Outputs {
    QStringList messages, parts, wires, unfolding, csv;
    QString out;
    bool ok = false;
};

QStringList linesOf(const QString& out, const QString& start)
{
    QStringList lines;
    for (const QString& line : out.split('\n'))
        if (line.startsWith(start))
            lines << line.trimmed();
    return lines;
}

// The specification objects of every harness the lines tell, "harness: name: amounts" each.
QStringList specificationParts(const QStringList& lines)
{
    QStringList parts;
    for (const QString& line : lines) {
        const qsizetype at = line.indexOf(QStringLiteral("SpcObjects in "));
        if (at < 0)
            continue;
        const QString harness = line.mid(at + 14).section(':', 0, 0);
        for (const QString& part : line.section(": ", 2).split(QStringLiteral("; "), Qt::SkipEmptyParts))
            parts << harness + ": " + part.trimmed();
        parts << harness + " --";
    }
    return parts;
}

// The amounts of every part the unfoldings of outDir hold, and the sizes of their tubes.
QStringList unfoldingParts(const QString& outDir)
{
    QStringList parts;
    for (const QFileInfo& file : QDir(outDir).entryInfoList({"Развертка_*.qxa"}, QDir::Files)) {
        QFile f(file.filePath());
        f.open(QIODevice::ReadOnly);
        const QJsonObject unfolding = QJsonDocument::fromJson(f.readAll()).object();
        for (const auto& object : unfolding["objects"].toArray())
            if (object.toObject()["kind"].toInt() == qxapi::qx3d_PipeElement) {
                const QJsonObject data = object.toObject()["data"].toObject();
                parts << QStringLiteral("tube %1: Ø %2/%3")
                             .arg(object.toObject()["name"].toString(), data["diameter"].toVariant().toString(),
                                  data["innerDiameter"].toVariant().toString());
            }
        for (const auto& child : unfolding["children"].toArray()) {
            const QJsonObject properties = child.toObject()["embedded"].toObject()["top"].toObject()["properties"].toObject();
            if (properties.isEmpty())
                continue;
            QString part = properties["Наименование"].toObject()["value"].toVariant().toString();
            for (const char* key : {"Количество", "Длина", "Масса"})
                part += QStringLiteral("; %1 %2").arg(key, properties[key].toObject()["value"].toVariant().toString());
            parts << part;
        }
    }
    return parts;
}

// A number no reader may give: below 0, endless, or of more digits than any amount has (in full or
// as an exponent).
QString badNumberIn(const QStringList& lines)
{
    static const QRegularExpression quoted(QStringLiteral("«[^»]*»"));
    // A tiny number in an exponent's form (a document's 2e-300) is none of these.
    static const QRegularExpression bad(QStringLiteral(R"((?<![\p{L}\p{N}_.])-\d|(?<![\p{L}\p{N}])(nan|inf)(?![\p{L}\p{N}])|\d{16,}|\d[eE]\+?(1[6-9]|[2-9]\d|\d{3}))"),
                                        QRegularExpression::CaseInsensitiveOption);
    for (QString line : lines) {
        line.remove(quoted);
        if (const QRegularExpressionMatch m = bad.match(line); m.hasMatch())
            return line;
    }
    return {};
}

enum class Verdict { named, leftOut, notUsed, allowed, used };
const char* verdictName(Verdict v)
{
    switch (v) {
    case Verdict::named:
        return "named";
    case Verdict::leftOut:
        return "left out";
    case Verdict::notUsed:
        return "not used";
    case Verdict::allowed:
        return "allowed";
    case Verdict::used:
        return "USED";
    }
    return "";
}

struct Point {
    Verdict verdict = Verdict::used;
    QString why;
};

// The verdict on value ("repeat": the field's repeat) of the field from what its play gave, after,
// against what the clean play or the field's substitute gave, before. A value is named only by a
// message that names the field's row, and left out only where its row is named as one left out.
Point verdictOf(const Field& field, const QString& value, const Outputs& before, const Outputs& after)
{
    Point p;
    if (!after.ok) {
        p.why = "the play failed: " + after.out.right(400);
        return p;
    }
    const bool repeat = value == "repeat";
    const QString stored = repeat ? field.repeat : value;
    QStringList everything = after.messages + after.parts + after.wires + after.unfolding + after.csv;
    if (const QString bad = badNumberIn(everything); !bad.isEmpty()) {
        p.why = "a bad number: " + bad;
        return p;
    }
    const QStringList told = beyond(after.messages, before.messages);
    const bool same = after.parts == before.parts && after.wires == before.wires && after.unfolding == before.unfolding &&
                      after.csv == before.csv;
    if (allowed(field.rule, stored, field.empty) && !repeat) {
        p.verdict = Verdict::allowed;
        return p;
    }
    // The others as with clean data: the wire table loses rows at most, and only the field's own
    // specification objects change.
    if (const QStringList added = beyond(after.csv, before.csv); !added.isEmpty()) {
        p.why = "wire table rows not in the clean one: " + added.join(" / ");
        return p;
    }
    const auto others = [&field](const QStringList& parts) {
        QStringList kept;
        for (const QString& part : parts)
            if (std::none_of(field.parts.begin(), field.parts.end(), [&part](const QString& name) { return part.contains(": " + name + ":"); }))
                kept << part;
        return kept;
    };
    if (others(after.parts) != others(before.parts)) {
        p.why = "other specification objects changed: " + beyond(others(after.parts), others(before.parts)).join(" / ");
        return p;
    }
    const auto namesRow = [&](const std::function<bool(const QString&)>& says) {
        return std::any_of(told.begin(), told.end(), [&](const QString& m) { return says(m) && m.contains(field.row); });
    };
    const QString quoted = QStringLiteral("«%1»").arg(stored);
    if (namesRow([&quoted](const QString& m) { return m.contains(quoted); })) {
        p.verdict = Verdict::named;
        return p;
    }
    if (namesRow([](const QString& m) { return m.contains("Не у всех соединений жгута есть трассы") || m.contains("Недопустимые числа"); })) {
        p.verdict = Verdict::leftOut;
        return p;
    }
    if (same && told.isEmpty()) {
        p.verdict = Verdict::notUsed;
        return p;
    }
    p.why = "used without a word: " + (told.isEmpty() ? QString() : "messages " + told.join(" / ") + "; ") + "parts " +
            beyond(after.parts, before.parts).join(" / ") + "; wires " + beyond(after.wires, before.wires).join(" / ") +
            "; unfolding " + beyond(after.unfolding, before.unfolding).join(" / ");
    return p;
}

class NumberSweep {
public:
    explicit NumberSweep(const QString& base) : base_(base)
    {
        if (const QString module = qEnvironmentVariable("VIVEV_SWEEP_MODULE"); !module.isEmpty())
            module_ = module;
    }

    // One value set in a stored table of a document.
    struct Change {
        QString file;
        Edit edit;
        QString value;
    };

    // The road played on the base's documents, with the changes made first.
    Outputs play(const Road& road, const std::vector<Change>& changes = {}) const
    {
        Outputs o;
        QTemporaryDir dir;
        const QString project = dir.filePath("project");
        QDir().mkpath(project);
        for (const QFileInfo& f : QDir(base_).entryInfoList({"*.qxa", "*.qxp", "*.xml"}, QDir::Files))
            QFile::copy(f.filePath(), project + "/" + f.fileName());
        for (const Change& change : changes) {
            QFile f(project + "/" + change.file);
            if (!f.open(QIODevice::ReadOnly))
                return o;
            QJsonObject document = QJsonDocument::fromJson(f.readAll()).object();
            f.close();
            if (!change.edit(document, change.value)) {
                o.out = "no such field in " + change.file;
                return o;
            }
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(QJsonDocument(document).toJson(QJsonDocument::Compact));
        }
        QJsonArray steps;
        for (const QJsonArray& command : road.commands) {
            steps.append(QJsonObject{{"activate", road.document}});
            for (const auto& step : command)
                steps.append(step);
        }
        QString error;
        const QString script = dir.filePath("script.json");
        if (!qxhost::writeJsonFile(script, QJsonObject{{"qxscript", 1}, {"settings", samples("settings")}, {"steps", steps}}, &error))
            return o;
        qxhost::SessionOptions options = sampleOptions(dir.filePath("out"), script);
        options.openPath = project + "/" + road.document;
        if (!module_.isEmpty())
            options.modulePath = module_;
        // The report tells a bill of materials only where it changed: each is read after each command.
        QStringList bills;
        options.stepHooks.after = [&bills, &road](int, const QString& action, qxhost::World& world) {
            if (action.startsWith("command ") || action.startsWith("the user: pressControl"))
                for (const auto& d : world.app().documents())
                    if (QFileInfo(QString::fromStdWString(d->path())).fileName() == QString::fromUtf8(road.document))
                        bills += qxhost::snapshotLocalParts(*d).lines.values();
            return true;
        };
        const SessionRun run = runSession(options);
        o.out = run.out + run.err;
        o.ok = run.status == qxhost::ExitOk;
        o.messages = linesOf(run.out, "  message ");
        o.parts = specificationParts(bills);
        o.wires = linesOf(run.out, "    Жгут: ");
        o.unfolding = unfoldingParts(dir.filePath("out"));
        for (const QFileInfo& f : QDir(dir.filePath("out")).entryInfoList({"*.csv"}, QDir::Files)) {
            QFile csv(f.filePath());
            csv.open(QIODevice::ReadOnly);
            o.csv += QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts);
        }
        return o;
    }

    const Outputs& clean(const Road& road)
    {
        auto it = clean_.find(road.name);
        if (it == clean_.end())
            it = clean_.emplace(road.name, play(road)).first;
        return it->second;
    }

    Point judge(const Field& field, const QString& value)
    {
        const Road* road = nullptr;
        for (const Road& r : roads)
            if (QString::fromUtf8(r.name) == field.road)
                road = &r;
        // A value read as the substitute gives what the substitute gives.
        if (!field.substitute.isNull() && !substituted_.count(field.name.toStdString()))
            substituted_.emplace(field.name.toStdString(), play(*road, {{field.file, field.edit, field.substitute}}));
        const Outputs& before = field.substitute.isNull() ? clean(*road) : substituted_.at(field.name.toStdString());
        if (!before.ok)
            return {Verdict::used, "the clean play failed: " + before.out.right(400)};
        const Outputs after = play(*road, {{field.file, field.edit, value == "repeat" ? field.repeat : value}});
        if (verbose_)
            std::printf("%s\n", qPrintable(after.out));
        return verdictOf(field, value, before, after);
    }

private:
    QString base_;
    QString module_;
    std::map<std::string, Outputs> clean_;
    std::map<std::string, Outputs> substituted_;

public:
    // Each play's report is printed.
    bool verbose_ = false;
};

// The points CI plays: a number of each table, named, left out or not used; another cable's id, and
// an empty cell.
const struct {
    const char* field;
    const char* value;
} samplePoints[] = {
    {"record 3 lug count", "2.5"},
    {"record 3 id", "repeat"},
    {"route Трасса_XS2_XS3 table 1 Massa", "-1e308"},
    {"material 12 count", "-7"},
    {"route Трасса_XS10:1_XS11:1 table 1 n_cable", "2e9"},
    {"tube Трубка ТУТ 6/3 rmax", "-7"},
    {"record 3 cable id", "repeat"},
    {"route Трасса_XS2_XS3 table 0 diam", ""},
};

// Faults planted in what a play of a value of record 3's mass gives, against a clean play: the value
// used without a word, a message that tells another row left out, one that quotes the value for
// another row; each must come out USED. The same messages naming the field's row are fair.
std::vector<std::pair<QString, Point>> PlantedVerdicts()
{
    const std::vector<Field> all = fields();
    const auto field = std::find_if(all.begin(), all.end(), [](const Field& f) { return f.name == "record 3 cable mass"; });
    Outputs clean;
    clean.ok = true;
    clean.parts = {"W1: МКЭШ2х0,5ГОСТ10348-80: quantity 0.500, length 0.500, mass 0.021", "W1: ПВ-30,75ГОСТ6323-79: quantity 1.483",
                   "W1 --"};
    // The cable's part as the play gives it; none when it is left out.
    const auto played = [&clean](const QString& message, const QString& cable) {
        Outputs after = clean;
        if (cable.isEmpty())
            after.parts.removeFirst();
        else
            after.parts[0] = cable;
        if (!message.isEmpty())
            after.messages << "message Вельтрон: " + message + " → OK";
        return after;
    };
    const QString used = "W1: МКЭШ2х0,5ГОСТ10348-80: quantity 0.250, length 0.250, mass 0.010";
    const QString gone;
    const struct {
        const char* what;
        QString message;
        QString cable;
    } planted[] = {
        {"used without a word", {}, used},
        {"another row left out", "Не у всех соединений жгута есть трассы: | XS1:1 - XS2:1", gone},
        {"the value quoted for another row", "Недопустимые числа в записях соединений: | XS1:1 - XS2:1: масса «-7»", gone},
        {"fair: its row left out", "Не у всех соединений жгута есть трассы: | XS2 - XS3", gone},
        {"fair: the value quoted for its row", "Недопустимые числа в записях соединений: | XS2 - XS3: масса «-7»", gone},
    };
    std::vector<std::pair<QString, Point>> verdicts;
    for (const auto& p : planted)
        verdicts.emplace_back(QString::fromUtf8(p.what), verdictOf(*field, "-7", clean, played(p.message, p.cable)));
    return verdicts;
}

TEST(NumberSweepJudge, PlantedFaultsComeOutUsed)
{
    const std::vector<std::pair<QString, Point>> verdicts = PlantedVerdicts();
    ASSERT_EQ(verdicts.size(), 5u);
    const Verdict expected[] = {Verdict::used, Verdict::used, Verdict::used, Verdict::leftOut, Verdict::named};
    for (std::size_t k = 0; k < verdicts.size(); ++k)
        EXPECT_EQ(verdictName(verdicts[k].second.verdict), std::string(verdictName(expected[k]))) << verdicts[k].first.toStdString();
}

// One sweep for the program: the clean plays are played once.
NumberSweep& sampleSweep()
{
    static NumberSweep sweep(sampleScenario().outDir);
    return sweep;
}

// VIVEV_NUMBER_SWEEP=full plays every field with every value (VIVEV_SWEEP_POINT="<field>=<value>"
// one of them alone); VIVEV_SWEEP_SHARE="i/n" takes every n-th from the i-th; VIVEV_SWEEP_OUT names a
// file that gets one JSON line per point; VIVEV_SWEEP_MODULE another module to play
// (scripts/number-sweep).
TEST(SampleRunNumberSweep, EveryStoredNumberIsNamedOrNotUsedAndNoBadNumberIsWritten)
{
    const SampleScenarioRun& sample = sampleScenario();
    ASSERT_EQ(sample.run.status, 0) << sample.run.err.toStdString();
    NumberSweep& sweep = sampleSweep();
    const bool full = qEnvironmentVariable("VIVEV_NUMBER_SWEEP") == "full";
    sweep.verbose_ = full && !qEnvironmentVariable("VIVEV_SWEEP_POINT").isEmpty();
    const std::vector<Field> all = fields();
    std::vector<std::pair<const Field*, QString>> points;
    for (const Field& field : all) {
        QStringList values;
        for (const char* v : hostileValues)
            values << v;
        if (!field.repeat.isEmpty())
            values << "repeat";
        for (const QString& value : values) {
            const QString id = field.name + "=" + value;
            if (full) {
                if (const QString only = qEnvironmentVariable("VIVEV_SWEEP_POINT"); only.isEmpty() || only == id)
                    points.emplace_back(&field, value);
            } else if (std::any_of(std::begin(samplePoints), std::end(samplePoints),
                                   [&](const auto& s) { return field.name == QString::fromUtf8(s.field) && value == s.value; })) {
                points.emplace_back(&field, value);
            }
        }
    }
    if (!full) {
        ASSERT_EQ(points.size(), std::size(samplePoints)) << "a sample point names no field of the sweep";
    }
    int share = 0, shares = 1;
    if (const QString s = qEnvironmentVariable("VIVEV_SWEEP_SHARE"); !s.isEmpty()) {
        share = s.section('/', 0, 0).toInt();
        shares = std::max(1, s.section('/', 1, 1).toInt());
    }
    QFile out(qEnvironmentVariable("VIVEV_SWEEP_OUT"));
    if (!out.fileName().isEmpty()) {
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The first share tells the judge's planted faults beside the points.
        if (share == 0 && full)
            for (const auto& [what, p] : PlantedVerdicts())
                out.write(QJsonDocument(QJsonObject{{"road", "planted"}, {"field", what}, {"value", "-7"}, {"verdict", verdictName(p.verdict)},
                                                    {"why", p.why}})
                              .toJson(QJsonDocument::Compact) +
                          "\n");
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (int(i % std::size_t(shares)) != share)
            continue;
        const auto& [field, value] = points[i];
        const Point p = sweep.judge(*field, value);
        if (out.isOpen()) {
            out.write(QJsonDocument(QJsonObject{{"road", field->road},
                                                {"field", field->name},
                                                {"value", value},
                                                {"verdict", verdictName(p.verdict)},
                                                {"why", p.why}})
                          .toJson(QJsonDocument::Compact) +
                      "\n");
            out.flush();
        }
        EXPECT_NE(p.verdict, Verdict::used) << field->name.toStdString() << " = " << value.toStdString() << ": " << p.why.toStdString();
    }
}


// The sample's cabinet with a bad number in a table of each kind at once: W1's material rows (a count
// of -7, a quantity "nan"), a lug count of 2.5 and a record's id copied from another; and the loom with
// a route's own mass of -1e308. The wire table, the specification objects and forming each name every
// one once; no bill holds a bad number; the rest is as with clean data.
TEST(SampleRunNumberSweep, BadNumbersInEveryTableAreNamedOnceByEachCommand)
{
    const SampleScenarioRun& sample = sampleScenario();
    ASSERT_EQ(sample.run.status, 0) << sample.run.err.toStdString();
    NumberSweep& sweep = sampleSweep();
    const Outputs cabinet = sweep.play(roads[0], {{"cabinet.qxa", occurrenceRow("3#", "12", "count"), "-7"},
                                                   {"cabinet.qxa", occurrenceRow("3#", "13", "value"), "nan"},
                                                   {"cabinet.qxa", record(3, [](QString r, const QString& v) { return WithStoredField(r, 11, 5, v); }), "2.5"},
                                                   {"cabinet.qxa", record(1, [](QString r, const QString& v) { return WithStoredField(r, 6, -1, v); }), "1"}});
    ASSERT_TRUE(cabinet.ok) << cabinet.out.toStdString();
    const QString materials = "message Вельтрон: Недопустимые числа в материалах жгута W1: | Трубка ТВ-40: Кол. «-7» | "
                              "Трубка ТУТ 10/5: Значение/ед. «nan» → OK";
    // Record 1 takes record 2's id first in the table: record 2 is named for it, and record 1 has no
    // route of its own (record 2's is no route of its connection).
    const QString records = "message Вельтрон: Недопустимые числа в записях соединений: | XS1:2 - XS2:2: id «1» | "
                            "XS2 - XS3: количество наконечников «2.5» → OK";
    const QString unrouted = "message Вельтрон: Не у всех соединений жгута есть трассы: | XS1:1 - XS2:1 → OK";
    // The steps: 591, 540 and "Сформировать жгут", each after switching to the cabinet.
    const struct {
        int step;
        QStringList told;
    } steps[] = {{2, {records, unrouted}}, {4, {materials, records, unrouted}}, {9, {materials, records}}};
    for (const auto& s : steps) {
        const QString report = reportOfStep(cabinet.out, s.step);
        SCOPED_TRACE(report.toStdString());
        expectToldOnceInOrder(report, s.told);
        EXPECT_EQ(report.count("Недопустимые числа в"), s.told.size() - (s.told.contains(unrouted) ? 1 : 0));
    }
    EXPECT_TRUE(reportOfStep(cabinet.out, 4).contains("SpcObjects in W1: 0 parts"));
    EXPECT_EQ(badNumberIn(cabinet.messages + cabinet.parts + cabinet.wires + cabinet.csv), QString());

    // A route whose own mass alone cannot be used runs on its record's curves all the same: named as
    // a row without route, it is laid again by one press of "Сформировать жгут", with its record's.
    const Outputs relaid = sweep.play(roads[0], {{"W1.qxa", objectRow("Трасса_XS2_XS3", 1, "Massa"), "-1e308"}});
    ASSERT_TRUE(relaid.ok) << relaid.out.toStdString();
    expectToldOnceInOrder(reportOfStep(relaid.out, 2), {"message Вельтрон: Не у всех соединений жгута есть трассы: | XS1:1 - XS2:1 | XS2 - XS3 → OK"});
    EXPECT_TRUE(reportOfStep(relaid.out, 9).contains("harness panel on W1: 0 of 3 rows without route")) << relaid.out.toStdString();
    EXPECT_FALSE(reportOfStep(relaid.out, 9).contains("Не созданы трассы")) << relaid.out.toStdString();
    // The bill of materials forming makes again is the clean one.
    const auto lastBill = [](const QStringList& parts) {
        const qsizetype end = parts.lastIndexOf("W1 --");
        const qsizetype start = parts.lastIndexOf("W1 --", end - 1);
        return parts.mid(start + 1, end - start - 1);
    };
    EXPECT_EQ(lastBill(relaid.parts), lastBill(sweep.clean(roads[0]).parts));
    EXPECT_FALSE(lastBill(relaid.parts).isEmpty());

    // The loom's routes have no records: a route is read by its own rows alone, and one whose mass
    // cannot be used is named as a row without route; the other wires as with clean data.
    const Outputs& before = sweep.clean(roads[1]);
    const Outputs loom = sweep.play(roads[1], {{"W9.qxa", objectRow("Трасса_XS10:1_XS11:1", 1, "Massa"), "-1e308"}});
    ASSERT_TRUE(loom.ok) << loom.out.toStdString();
    const QString left = "message Вельтрон: Не у всех соединений жгута есть трассы: | XS10:1 - XS11:1 → OK";
    expectToldOnceInOrder(reportOfStep(loom.out, 2), {left});
    expectToldOnceInOrder(reportOfStep(loom.out, 8), {left});
    EXPECT_EQ(badNumberIn(loom.messages + loom.parts + loom.wires + loom.csv + loom.unfolding), QString());
    QStringList wires = before.wires;
    ASSERT_EQ(wires.removeIf([](const QString& w) { return w.contains("Откуда: XS10:1;"); }), 1);
    EXPECT_EQ(loom.wires, wires);
    EXPECT_TRUE(loom.parts.contains("W9: ПВ-30,75ГОСТ26445-85: quantity 0.980, length 0.980, mass 0.012")) << loom.parts.join('\n').toStdString();
    for (const QString& part : before.parts) {
        if (part.contains("Трубка")) {
            EXPECT_TRUE(loom.parts.contains(part)) << part.toStdString();
        }
    }
}

} // namespace numbersweep
