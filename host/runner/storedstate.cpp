#include "host/runner/storedstate.h"

#include "host/application.h"
#include "host/curves.h"
#include "host/document.h"
#include "host/model.h"
#include "host/specification.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace qxhost {

namespace {

QString answerName(int answer)
{
    switch (answer) {
    case qxapi::qxAnswerOk:
        return QStringLiteral("OK");
    case qxapi::qxAnswerYes:
        return QStringLiteral("Yes");
    case qxapi::qxAnswerNo:
        return QStringLiteral("No");
    case 2:
        return QStringLiteral("Cancel");
    default:
        return QStringLiteral("closed");
    }
}

// The session's folder, wherever it lies, reads the same in every state.
QByteArray withoutFolder(QByteArray text, const QString& outDir)
{
    for (const QString& dir : {QDir(outDir).absolutePath(), QFileInfo(outDir).canonicalFilePath()})
        if (!dir.isEmpty())
            text.replace(dir.toUtf8(), "<out>");
    return text;
}

// A curve's vertices as their first use takes them: a curve's data keeps the form it was written
// in (the short "points" list, vertices without ids) until something reads its vertices, which
// changes nothing stored.
QJsonObject asUsed(const QJsonObject& data)
{
    const QJsonArray vertices = data.value("vertices").toArray();
    const bool unused = (data.value("points").isArray() && !data.contains("vertices")) ||
                        std::any_of(vertices.begin(), vertices.end(), [](const QJsonValue& v) { return !v.toObject().contains("id"); });
    if (!unused)
        return data;
    ObjectData used;
    used.extra = data;
    vertexList(used);
    return used.storedData();
}

// Counters that say how many ids were handed out, not what is stored; curves as used.
QJsonObject withoutCounters(QJsonObject def)
{
    def.remove("nextId");
    def.remove("nextMateId");
    QJsonArray objects = def.value("objects").toArray();
    for (QJsonValueRef o : objects) {
        QJsonObject object = o.toObject();
        const QJsonObject stored = object.value("data").toObject();
        QJsonObject data = asUsed(stored);
        data.remove("nextVertex");
        if (data != stored) {
            object.insert("data", data);
            o = object;
        }
    }
    def.insert("objects", objects);
    QJsonArray children = def.value("children").toArray();
    for (QJsonValueRef c : children) {
        QJsonObject child = c.toObject();
        if (child.contains("embedded")) {
            child.insert("embedded", withoutCounters(child.value("embedded").toObject()));
            c = child;
        }
    }
    def.insert("children", children);
    return def;
}

// A file as its document would be stored: a model file saved again unchanged (an edit of a
// component ended with a save) writes its curves as used and its counters anew, and stores the same.
QByteArray asStored(const QByteArray& text)
{
    const QJsonObject json = QJsonDocument::fromJson(text).object();
    const QString kind = json.value("kind").toString();
    if (!json.contains("qxhost") || (kind != "assembly" && kind != "part"))
        return text;
    return QJsonDocument(withoutCounters(json)).toJson(QJsonDocument::Compact);
}

// The objects by name, the k-th of a name as "name#k" (ids shift when an object was not made).
QMap<QString, QJsonObject> objectsByName(const QJsonArray& objects)
{
    QMap<QString, QJsonObject> out;
    QMap<QString, int> seen;
    for (const QJsonValue& o : objects) {
        const QString name = o.toObject().value("name").toString();
        const int k = seen[name]++;
        out.insert(k == 0 ? name : QStringLiteral("%1#%2").arg(name).arg(k + 1), o.toObject());
    }
    return out;
}

// How two lists of tables differ: their count, or each table's rows.
QString tableDifferences(const QJsonArray& before, const QJsonArray& after)
{
    if (before.size() != after.size())
        return QStringLiteral("%1 tables \u2192 %2").arg(before.size()).arg(after.size());
    QStringList out;
    for (qsizetype t = 0; t < after.size(); ++t) {
        if (before[t] == after[t])
            continue;
        const qsizetype was = before[t].toObject().value("rows").toArray().size();
        const qsizetype now = after[t].toObject().value("rows").toArray().size();
        if (was != now) {
            out << QStringLiteral("table %1: %2 rows \u2192 %3").arg(t).arg(was).arg(now);
            continue;
        }
        // The rows that differ by their key (the third column from the end).
        const QJsonArray a = before[t].toObject().value("rows").toArray();
        const QJsonArray b = after[t].toObject().value("rows").toArray();
        QStringList keys;
        for (qsizetype r = 0; r < b.size(); ++r)
            if (a[r] != b[r]) {
                const QJsonArray row = b[r].toArray();
                keys << "\"" + (row.size() >= 3 ? row[row.size() - 3].toString() : QString::number(r)) + "\"";
            }
        out << QStringLiteral("table %1: rows %2").arg(t).arg(keys.join(", "));
    }
    return out.join(", ");
}

// The names of the objects of a document's data that differ, with what differs in each.
QStringList objectDifferences(const QJsonArray& before, const QJsonArray& after)
{
    const QMap<QString, QJsonObject> was = objectsByName(before);
    const QMap<QString, QJsonObject> now = objectsByName(after);
    QStringList out;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        if (!was.contains(it.key())) {
            out << "+" + it.key();
            continue;
        }
        const QJsonObject old = was.value(it.key());
        QStringList what;
        for (const QString& key : it->keys())
            if (key == "tables" && it->value(key) != old.value(key))
                what << tableDifferences(old.value(key).toArray(), it->value(key).toArray());
            else if (key != "id" && it->value(key) != old.value(key))
                what << key;
        if (!what.isEmpty())
            out << it.key() + " (" + what.join(", ") + ")";
    }
    for (auto it = was.cbegin(); it != was.cend(); ++it)
        if (!now.contains(it.key()))
            out << "-" + it.key();
    return out;
}

QString documentDifferences(const QByteArray& before, const QByteArray& after)
{
    const QJsonObject was = QJsonDocument::fromJson(before).object();
    const QJsonObject now = QJsonDocument::fromJson(after).object();
    QStringList parts;
    QStringList sorted = was.keys() + now.keys();
    sorted.removeDuplicates();
    sorted.sort();
    for (const QString& key : sorted) {
        if (was.value(key) == now.value(key))
            continue;
        if (key == "objects") {
            QStringList objects = objectDifferences(was.value(key).toArray(), now.value(key).toArray());
            if (objects.size() > 6)
                objects = objects.mid(0, 6) << QString::fromUtf8("\u2026 (%1 in all)").arg(objects.size());
            parts << "objects " + objects.join(", ");
        } else if (key == "occurrenceTables") {
            const QJsonObject a = was.value(key).toObject();
            const QJsonObject b = now.value(key).toObject();
            QStringList occ;
            for (const QString& k : b.keys())
                if (a.value(k) != b.value(k))
                    occ << (k.isEmpty() ? QStringLiteral("top") : k) + " (" + tableDifferences(a.value(k).toArray(), b.value(k).toArray()) + ")";
            for (const QString& k : a.keys())
                if (!b.contains(k))
                    occ << (k.isEmpty() ? QStringLiteral("top") : k) + " (gone)";
            parts << "tables of " + occ.join(", ");
        } else if (key == "top") {
            const QJsonObject a = was.value(key).toObject();
            const QJsonObject b = now.value(key).toObject();
            QStringList what;
            QStringList names = a.keys() + b.keys();
            names.removeDuplicates();
            names.sort();
            for (const QString& k : names)
                if (a.value(k) != b.value(k))
                    what << k;
            parts << "part " + what.join(", ");
        } else {
            parts << key;
        }
    }
    return parts.join("; ");
}

} // namespace

QString describeMessage(const MessageRecord& m)
{
    const QStringList lines = qs(m.text).split(QRegularExpression("[\r\n]+"), Qt::SkipEmptyParts);
    return "message " + qs(m.caption) + ": " + lines.join(" | ") + QString::fromUtf8(" \u2192 ") + answerName(m.answer);
}

StoredState storedState(World& world, const QString& outDir)
{
    StoredState s;
    const QDir out(outDir);
    int unsaved = 0;
    for (const auto& d : world.app().documents()) {
        if (auto* spec = dynamic_cast<SpecificationDocument*>(d.get())) {
            s.entries.insert("document " + out.relativeFilePath(qs(d->path())),
                              withoutFolder(QJsonDocument(specificationToJson(spec->spec())).toJson(QJsonDocument::Compact), outDir));
            continue;
        }
        const Definition* own = d->definition().get();
        for (const Definition* def : d->usedDefinitions()) {
            // Embedded parts are written within their parent.
            if (def != own && def->path.empty())
                continue;
            const QString name = def->path.empty() ? QStringLiteral("(new %1)").arg(++unsaved) : out.relativeFilePath(qs(def->path));
            const QJsonObject json = withoutCounters(definitionToJson(*def, true));
            s.entries.insert("document " + name, withoutFolder(QJsonDocument(json).toJson(QJsonDocument::Compact), outDir));
        }
    }
    // Qt's own settings (its file dialogs' history, see the session) are no one's stored work.
    const QString qtOwn = QDir(out.filePath(QStringLiteral("host/qt"))).absolutePath() + u'/';
    for (QDirIterator it(outDir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        QFile file(it.next());
        if (QFileInfo(file.fileName()).absoluteFilePath().startsWith(qtOwn))
            continue;
        if (file.open(QIODevice::ReadOnly))
            s.entries.insert("file " + out.relativeFilePath(file.fileName()), withoutFolder(asStored(file.readAll()), outDir));
    }
    for (const auto* list : {&world.messages, &world.qtMessages})
        for (const MessageRecord& m : *list) {
            s.messages << QString::fromUtf8(withoutFolder(describeMessage(m).toUtf8(), outDir));
            s.messageTypes << m.type;
        }
    return s;
}

QStringList storedDifferences(const StoredState& before, const StoredState& after)
{
    QStringList out;
    QStringList keys = before.entries.keys() + after.entries.keys();
    keys.removeDuplicates();
    keys.sort();
    for (const QString& key : keys) {
        const auto a = before.entries.constFind(key);
        const auto b = after.entries.constFind(key);
        if (a == before.entries.cend())
            out << key + " added";
        else if (b == after.entries.cend())
            out << key + " gone";
        else if (*a != *b)
            out << (key.startsWith("document ") && !key.endsWith(".qxs") ? key + ": " + documentDifferences(*a, *b) : key + " differs");
    }
    return out;
}

} // namespace qxhost
