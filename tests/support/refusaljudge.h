// The refusal sweep's judge: the state a run stored after a step with the host refusing writes,
// held to the state before the step, the successful run's state at the same moment and the messages
// told. Done: as the successful run; put back: as before, with a message; partial: messages name
// every document left changed (by its file, or the harness it is; the host's own word that an
// assembly stays open unsaved names what the assembly holds); otherwise silent. A report of the
// step's success over another state, a table the successful run keeps left empty, or a message that
// calls a document not written (or not saved) that holds the successful run's state, not undone
// that holds the state before, or objects not deleted of a document that does not hold them, makes
// the point silent whatever else was said. Apart from refusals, a dialog's Cancel is held to the
// state at the dialog's opening (cancelsHeldToOpening). The states are those of
// host/runner/storedstate.h; the sweep (tests/e2e/refusalsweep_test.cpp) and any other player of
// sessions call judgePoint.
#pragma once

#include "host/runner/storedstate.h"
#include "qxapi/enums.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace refusaljudge {

using qxhost::StoredState;

// A message a refused run told in a step of several actions of the user, with the state where the
// action that told it ended: where the user next acted, or the step ended. A later action of the
// step may write what the message truly called not written when it was told.
struct Told {
    QString text;
    StoredState after;
};
using ToldAt = std::vector<Told>;

enum class Verdict { Done, PutBack, Partial, Silent, NotReached, ReferenceDisagrees };

inline const char* verdictName(Verdict v)
{
    switch (v) {
    case Verdict::Done:
        return "done";
    case Verdict::PutBack:
        return "put back and told";
    case Verdict::Partial:
        return "partial and told";
    case Verdict::Silent:
        return "SILENT";
    case Verdict::NotReached:
        return "not reached";
    case Verdict::ReferenceDisagrees:
        return "reference disagrees";
    }
    return "";
}

// The rules the judge came to hold a point to later than the first ones, each of which finds a point
// SILENT whatever was said: the sweep tells how many points each turned from told to SILENT.
enum Rule : unsigned {
    // A table of rows that the state before and the successful run hold with rows is left empty.
    EmptiedTable = 1u << 0,
    // A message calls a document not written that holds the successful run's state.
    UnwrittenHoldsSuccess = 1u << 1,
    // A message calls a document not undone that holds the state before.
    NotUndoneHoldsBefore = 1u << 2,
    // A document changed from the state before must be named even where it holds the successful
    // run's state: a half the command keeps.
    KeptNamed = 1u << 3,
    // A message calls objects not deleted of a document that does not hold them.
    NotDeletedHeldElsewhere = 1u << 4,
};
constexpr unsigned everyRule = EmptiedTable | UnwrittenHoldsSuccess | NotUndoneHoldsBefore | KeptNamed | NotDeletedHeldElsewhere;

// One stored state judged: the verdict, why it is silent, what differs from the successful run's
// state and the messages the successful run did not show.
struct Judged {
    Verdict verdict = Verdict::NotReached;
    QString why;
    QStringList differences;
    QStringList newMessages;
};

// A point judged (judgePoint): as Judged where the run ended, and, inside a dialog or a panel, what
// differed from the successful run right after the step.
struct Judgement : Judged {
    QStringList afterStep;
};


// A message that only asks the user something is no report of success.
inline bool question(const QString& message)
{
    return !message.endsWith(QString::fromUtf8("\u2192 OK"));
}

// A message's caption and first line: a report of success says the same there whatever it counts.
inline QString messageHead(const QString& message)
{
    return message.section(QStringLiteral(" | "), 0, 0).section(QString::fromUtf8(" \u2192 "), 0, 0);
}

// Whether a message tells of work not done: a road that has the host refuse on purpose makes its
// successful run tell so too, and that is no report of success.
inline bool tellsNotDone(const QString& message)
{
    return message.contains(QString::fromUtf8("Не удалось")) || message.contains(QString::fromUtf8(" не завершён"));
}

// What the successful run reported as done between two states: its messages of information (or of
// a box without a type) beyond those before, answered OK. Warnings and errors it shows are no
// reports of success, however alike both runs show them, nor is a message of work not done.
inline QStringList successReports(const StoredState& before, const StoredState& after)
{
    QStringList earlier = before.messages;
    QStringList reports;
    for (qsizetype i = 0; i < after.messages.size(); ++i) {
        const QString& m = after.messages[i];
        if (earlier.removeOne(m))
            continue;
        const int type = after.messageTypes.value(i);
        if ((type == qxapi::qxMessageInformation || type == 0) && !question(m) && !tellsNotDone(m))
            reports << m;
    }
    return reports;
}

// The document or file of a stored entry ("document W1.qxa", "file host/config/Vuror3U/x.ini").
inline QString entryName(const QString& entry) { return QFileInfo(entry.mid(entry.indexOf(u' ') + 1)).fileName(); }

// A document's stored data, by the name of its file: the open document's, else the file's.
inline QJsonObject documentData(const StoredState& s, const QString& file)
{
    QByteArray data;
    for (auto it = s.entries.cbegin(); it != s.entries.cend(); ++it)
        if (entryName(it.key()) == file && (data.isEmpty() || it.key().startsWith("document ")))
            data = it.value();
    return QJsonDocument::fromJson(data).object();
}

// The files of the documents a document's parts link (a harness's file in its assembly), at any
// depth, as the state stores them.
inline QStringList heldDocuments(const StoredState& s, const QString& file)
{
    QStringList held;
    std::vector<QJsonObject> definitions{documentData(s, file)};
    while (!definitions.empty() && held.size() < 256) {
        const QJsonObject def = definitions.back();
        definitions.pop_back();
        for (const QJsonValue& c : def.value("children").toArray()) {
            const QJsonObject child = c.toObject();
            if (child.contains("embedded")) {
                definitions.push_back(child.value("embedded").toObject());
            } else if (const QString linked = QFileInfo(child.value("external").toString()).fileName();
                       !linked.isEmpty() && linked != file && !held.contains(linked)) {
                held << linked;
                definitions.push_back(documentData(s, linked));
            }
        }
    }
    return held;
}

// The host's own word that a document the user closes is not saved, and so stays open with all it
// holds: the name of that document is its first capture.
inline const QRegularExpression& hostKeptOpen()
{
    static const QRegularExpression sentence(QString::fromUtf8("Не удалось сохранить документ «(.+?)»\\. Документ не закрыт\\."));
    return sentence;
}

// Whether a message names the document or file of an entry: by its file name, or by its base name
// as a word outside an object's title (a harness's file by the harness, "W1" for W1.qxa; «Жгут W1/…»
// is an object of whichever document holds it, and «W1» alone the harness). A document never saved
// has no name to tell, so any message tells it. With the state given, the host's own word that an
// assembly stays open unsaved tells every document the assembly holds.
inline bool namesEntry(const QString& entry, const QStringList& messages, const StoredState* state = nullptr)
{
    const QString name = entryName(entry);
    if (entry.startsWith(QStringLiteral("document (new ")))
        return !messages.isEmpty();
    const QString base = QFileInfo(name).completeBaseName();
    const auto word = [](const QString& w) {
        return QRegularExpression(QStringLiteral("(?<![\\w.])%1(?!\\w)").arg(QRegularExpression::escape(w)), QRegularExpression::UseUnicodePropertiesOption);
    };
    const QRegularExpression file = word(name);
    const QRegularExpression bare = word(base);
    static const QRegularExpression title(QString::fromUtf8("«([^»]*)»"));
    for (const QString& m : messages) {
        if (file.match(m).hasMatch())
            return true;
        QString outside;
        qsizetype from = 0;
        for (auto it = title.globalMatch(m); it.hasNext();) {
            const QRegularExpressionMatch t = it.next();
            outside += m.mid(from, t.capturedStart() - from) + (t.captured(1) == base ? base : QString());
            from = t.capturedEnd();
        }
        if (bare.match(outside + m.mid(from)).hasMatch())
            return true;
        if (state)
            for (auto it = hostKeptOpen().globalMatch(m); it.hasNext();)
                if (heldDocuments(*state, QFileInfo(it.next().captured(1)).fileName()).contains(name))
                    return true;
    }
    return false;
}

// Whether an entry is a document, open or saved, rather than a file of the settings or of Qt.
inline bool documentEntry(const QString& entry)
{
    const QString file = entryName(entry);
    return entry.startsWith("document ") || file.endsWith(".qxa") || file.endsWith(".qxp");
}

// Whether a document holds what its file held before the step.
inline bool holdsItsFile(const StoredState& before, const StoredState& refused, const QString& key)
{
    const auto file = before.entries.constFind("file " + key.mid(9));
    const auto document = refused.entries.constFind(key);
    if (!key.startsWith("document ") || file == before.entries.cend() || document == refused.entries.cend())
        return false;
    // What only a file says of itself.
    QJsonObject saved = QJsonDocument::fromJson(*file).object();
    for (const char* own : {"kind", "path", "qxhost"})
        saved.remove(QLatin1String(own));
    return !saved.isEmpty() && saved == QJsonDocument::fromJson(*document).object();
}

// Whether a document that was not open before holds what its file held then: opened, not changed.
inline bool openedUnchanged(const StoredState& before, const StoredState& refused, const QString& key)
{
    return !before.entries.contains(key) && holdsItsFile(before, refused, key);
}

// The entries whose stored data differs from the state before and, without keptToo, from the
// successful run's as well; with keptToo, a document holding the successful run's is one too, unless
// it was closed as the successful run closed it (its file tells what was stored). A document only
// opened, holding what its file held before, is as it was, whatever the successful run made of it.
// The file of a document still open is what some save wrote of it: the document itself tells what
// is stored.
inline QStringList leftChanged(const StoredState& before, const StoredState& success, const StoredState& refused, bool keptToo)
{
    QStringList keys = before.entries.keys() + success.entries.keys() + refused.entries.keys();
    keys.removeDuplicates();
    const auto value = [](const StoredState& s, const QString& key) {
        const auto it = s.entries.constFind(key);
        return it == s.entries.cend() ? std::optional<QByteArray>() : std::optional<QByteArray>(*it);
    };
    // The file of a document open before that both runs closed: what the close stored of it, the
    // successful run's as well.
    const auto closedInBoth = [&](const QString& key) {
        const QString document = "document " + key.mid(5);
        return key.startsWith("file ") && before.entries.contains(document) && !success.entries.contains(document) &&
               !refused.entries.contains(document);
    };
    // A document the successful run closed that the refused run keeps open (a part of it it could
    // not delete) holding what its file holds: as the successful run left it.
    const auto closedThereAsItsFile = [&](const QString& key) { return !success.entries.contains(key) && holdsItsFile(before, refused, key); };
    QStringList out;
    for (const QString& key : keys)
        if (value(refused, key) != value(before, key) && !openedUnchanged(before, refused, key) && !closedThereAsItsFile(key) &&
            ((keptToo && documentEntry(key) && !closedInBoth(key) && value(refused, key)) || value(refused, key) != value(success, key)) &&
            !(key.startsWith("file ") && refused.entries.contains("document " + key.mid(5))))
            out << key;
    return out;
}

// Each message of a that b has not, counted one by one.
inline QStringList beyond(const QStringList& a, QStringList b)
{
    QStringList out;
    for (const QString& m : a)
        if (!b.removeOne(m))
            out << m;
    return out;
}

// A document's data with its object ids and id counters left out, at every depth: a put-back that
// makes an object again as it was (a mate's point, say) gives it a new id, and the references to it
// follow; what is stored is the same.
inline QJsonValue withoutIds(const QJsonValue& value)
{
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& v : value.toArray())
            out.append(withoutIds(v));
        return out;
    }
    if (!value.isObject())
        return value;
    QJsonObject out;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it)
        if (it.key() != "id" && it.key() != "nextId" && it.key() != "nextMateId" && it.key() != "nextVertex")
            out.insert(it.key(), withoutIds(it.value()));
    return out;
}

// The state with every document's data, and every document file of the output folder, without ids.
inline StoredState withoutIds(const StoredState& s)
{
    StoredState out = s;
    for (auto it = out.entries.begin(); it != out.entries.end(); ++it) {
        if (!documentEntry(it.key()))
            continue;
        const QJsonDocument json = QJsonDocument::fromJson(it.value());
        if (json.isObject())
            it.value() = QJsonDocument(withoutIds(json.object()).toObject()).toJson(QJsonDocument::Compact);
    }
    return out;
}

// The tables of a document's data and the objects that carry them: each table by where it stands
// ("object Жгут table 0", the n-th object of a name as "name#n", "part <key> table 0" for a part's,
// below "child <c> " for an embedded part) with its owner and its row count.
struct TableCounts {
    struct Table {
        QString owner;
        qsizetype rows = 0;
        // A part's, whose tables all going leave no owner listed.
        bool ofPart = false;
        // For a part's, what stands at its key (occurrencePart): a table of another part that came to
        // stand there is no table of this one.
        QString part;
    };
    QMap<QString, Table> tables;
    QSet<QString> owners;
};

// The part that stands at an occurrence key ("2#1#") of a document's data: the file or the name of
// each part along the key, as far as the data tells them (a linked component's own parts by their
// index alone).
inline QString occurrencePart(const QJsonObject& def, const QString& key)
{
    QStringList along;
    QJsonObject at = def;
    for (const QString& index : key.split(u'#', Qt::SkipEmptyParts)) {
        const QJsonObject child = at.value("children").toArray().at(index.toInt()).toObject();
        at = child.value("embedded").toObject();
        if (child.contains("external"))
            along << QFileInfo(child.value("external").toString()).fileName();
        else if (child.contains("embedded"))
            along << at.value("top").toObject().value("name").toString();
        else
            along << index;
    }
    return along.join(u'/');
}

inline void countRows(const QJsonObject& def, const QString& at, TableCounts& out)
{
    const auto tables = [&out](const QString& owner, const QJsonArray& list, bool ofPart, const QString& part) {
        out.owners.insert(owner);
        for (qsizetype k = 0; k < list.size(); ++k)
            out.tables.insert(QStringLiteral("%1 table %2").arg(owner).arg(k), {owner, list[k].toObject().value("rows").toArray().size(), ofPart, part});
    };
    QMap<QString, int> seen;
    for (const QJsonValue& o : def.value("objects").toArray()) {
        const QString name = o.toObject().value("name").toString();
        const int n = ++seen[name];
        tables(at + "object " + (n == 1 ? name : QStringLiteral("%1#%2").arg(name).arg(n)), o.toObject().value("tables").toArray(), false, {});
    }
    const QJsonObject occurrences = def.value("occurrenceTables").toObject();
    for (auto it = occurrences.begin(); it != occurrences.end(); ++it)
        tables(at + "part " + it.key(), it.value().toArray(), true, occurrencePart(def, it.key()));
    const QJsonArray children = def.value("children").toArray();
    for (qsizetype c = 0; c < children.size(); ++c)
        if (const QJsonObject child = children[c].toObject(); child.contains("embedded"))
            countRows(child.value("embedded").toObject(), at + QStringLiteral("child %1 ").arg(c), out);
}

inline TableCounts rowCounts(const QByteArray& data)
{
    TableCounts out;
    const QJsonDocument json = QJsonDocument::fromJson(data);
    if (json.isObject())
        countRows(json.object(), QString(), out);
    return out;
}

// The tables that the state before and the successful run hold with rows and the refused run holds
// empty, or not at all where it keeps their object: "W1.qxa: object Жгут table 0". A part whose tables
// all went lists none, and counts as kept. A part's table is one table only while the same part
// stands at its key in the state before and in the successful run (a new kit that took the place of
// the terminals it holds carries no table of theirs).
inline QStringList emptiedTables(const StoredState& before, const StoredState& success, const StoredState& refused)
{
    QStringList out;
    for (auto it = refused.entries.cbegin(); it != refused.entries.cend(); ++it) {
        if (!it.key().startsWith("document ") || !before.entries.contains(it.key()) || !success.entries.contains(it.key()) ||
            *it == success.entries.value(it.key()))
            continue;
        const TableCounts was = rowCounts(before.entries.value(it.key()));
        const TableCounts kept = rowCounts(success.entries.value(it.key()));
        const TableCounts now = rowCounts(*it);
        for (auto t = was.tables.cbegin(); t != was.tables.cend(); ++t) {
            if (t->rows <= 0 || kept.tables.value(t.key()).rows <= 0 || kept.tables.value(t.key()).part != t->part)
                continue;
            if ((t->ofPart || now.owners.contains(t->owner)) && now.tables.value(t.key()).rows <= 0)
                out << entryName(it.key()) + ": " + t.key();
        }
    }
    return out;
}

// The entry of the document a message names by its file name: the open document's, else the file's.
inline std::optional<QString> entryNamed(const StoredState& s, const QString& name)
{
    std::optional<QString> file;
    for (auto it = s.entries.cbegin(); it != s.entries.cend(); ++it)
        if (entryName(it.key()) == name) {
            if (it.key().startsWith("document "))
                return it.key();
            file = it.key();
        }
    return file;
}

// The messages told at one moment of a refused run, and the states they speak of: before the
// moment (the refused run's), after it in the successful run and in the refused one.
struct Moment {
    const StoredState* before;
    const StoredState* success;
    const StoredState* refused;
    QStringList told;
    // The state an undo told at the moment brings back, when not the state before: a dialog's
    // Cancel takes back the steps before it, as the successful run did.
    const StoredState* undoneTo = nullptr;
    // Where known, the state where the action that told each message ended (see Told): what it
    // calls not written is held to that state, not to the moment's end.
    const ToldAt* toldAt = nullptr;
    // Where known, the refused run's state where the host refused the first write of the moment's
    // step: what the successful run had changed by then, the refused run changed too, and a "not
    // written" does not speak of it.
    const StoredState* atRefusal = nullptr;
};

// Whether a document's data marks a part with the designation (its marking rows: "refdes_1" M1,
// "cord_name" W1, ...), at any depth.
inline bool marks(const QJsonValue& value, const QString& designation)
{
    static const QStringList keys{QStringLiteral("refdes"), QStringLiteral("refdes_1"), QStringLiteral("cord_name")};
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            if (marks(it.value(), designation))
                return true;
        return false;
    }
    const QJsonArray array = value.toArray();
    if (array.size() >= 2 && array[1].toString() == designation && keys.contains(array[0].toString()))
        return true;
    for (const QJsonValue& v : array)
        if (marks(v, designation))
            return true;
    return false;
}

// What a sentence of the library's messages names: a document by its name, a file by its path, or
// a harness or block by its designation (whose tables live in whichever documents mark it, and in
// the harness's own file).
enum class Named { Document, File, Designation };

// A sentence that calls what it names not written (so it must differ from the successful run's
// state), or not put back (so it must differ from the state before); the name is its first capture.
// "Не удалось удалить объекты документа …" is neither: it is told of a command's own deletion and of
// an undo's alike, so what its document must hold is not known from it.
struct ClaimSentence {
    QRegularExpression pattern;
    Named names;
    bool notWritten;
    QString said;
};

inline const std::vector<ClaimSentence>& claimSentences()
{
    static const std::vector<ClaimSentence> sentences = [] {
        // Where a name ends: the sentence's period before the next line, the answer or the end.
        const QString end = QString::fromUtf8("(?= \\| | \u2192 |$)");
        const auto sentence = [](const QString& pattern, Named names, bool notWritten, const char* said) {
            return ClaimSentence{QRegularExpression(pattern), names, notWritten, QString::fromUtf8(said)};
        };
        const auto text = [](const char* t) { return QString::fromUtf8(t); };
        return std::vector<ClaimSentence>{
            sentence(text("Не удалось записать изменения в документ (.+?)\\.") + end, Named::Document, true, "called not written"),
            sentence(text("Не удалось сохранить (?:таблицу соединений|перечень элементов|контакты|цепи контактов) документа (.+?)\\.") + end,
                     Named::Document, true, "called not saved"),
            sentence(text("Не удалось построить кисточку в документе (.+?)\\.") + end, Named::Document, true, "called not built"),
            sentence(text("Не удалось сохранить файл «(.+?)»\\."), Named::File, true, "called not saved"),
            sentence(text("Не удалось (?:создать файл жгута|скопировать файл жгута в|записать развертку в|сохранить развертку в) (.+?)") + end,
                     Named::File, true, "called not saved"),
            sentence(text("Не удалось сохранить материалы жгута (.+?)\\.") + end, Named::Designation, true, "called not saved"),
            sentence(text("Не удалось изменить БЦО блока (.+?)\\.") + end, Named::Designation, true, "called not saved"),
            sentence(text("Не удалось отменить изменения в документе (.+?): "), Named::Document, false, "called not undone"),
        };
    }();
    return sentences;
}

// The entries a sentence's name stands for in the states of a moment: the document of that name
// (else its file); the file of that path (else its document); every document that marks the
// designation, or is the harness's own file, in any of the three states.
inline QStringList entriesNamed(Named names, const QString& name, const std::vector<const StoredState*>& states)
{
    const StoredState& refused = *states.back();
    if (names == Named::Document) {
        const std::optional<QString> key = entryNamed(refused, name);
        return key ? QStringList{*key} : QStringList();
    }
    if (names == Named::File) {
        const QString file = QFileInfo(QDir::fromNativeSeparators(name)).fileName();
        for (auto it = refused.entries.cbegin(); it != refused.entries.cend(); ++it)
            if (it.key().startsWith("file ") && entryName(it.key()) == file)
                return {it.key()};
        const std::optional<QString> key = entryNamed(refused, file);
        return key ? QStringList{*key} : QStringList();
    }
    QStringList keys;
    for (const StoredState* s : states)
        for (auto it = s->entries.cbegin(); it != s->entries.cend(); ++it)
            if (it.key().startsWith("document ") && !keys.contains(it.key()) &&
                (QFileInfo(entryName(it.key())).completeBaseName() == name || marks(QJsonDocument::fromJson(it.value()).object(), name)))
                keys << it.key();
    return keys;
}

// The file of the document that holds what a title names, read from a document ("Жгут W1/SpcObjects":
// the parts along the way below its top, then the object or part): an object is held by the document
// whose data lists it, a part by the one that links or embeds it. Empty where the title leads nowhere.
inline QString holderOf(const StoredState& s, const QString& file, const QStringList& path)
{
    QString holder = file;
    QJsonObject def = documentData(s, file);
    for (qsizetype i = 0; i < path.size(); ++i) {
        const bool last = i + 1 == path.size();
        if (last)
            for (const QJsonValue& o : def.value("objects").toArray())
                if (o.toObject().value("name").toString() == path[i])
                    return holder;
        bool found = false;
        for (const QJsonValue& c : def.value("children").toArray()) {
            const QJsonObject child = c.toObject();
            const bool embedded = child.contains("embedded");
            const QString linked = QFileInfo(child.value("external").toString()).fileName();
            const QJsonObject shown = embedded ? child.value("embedded").toObject() : documentData(s, linked);
            if (shown.value("top").toObject().value("name").toString() != path[i])
                continue;
            if (last)
                return holder;
            def = shown;
            if (!embedded)
                holder = linked;
            found = true;
            break;
        }
        if (!found)
            return {};
    }
    return {};
}

// What a message calls not deleted of a document that holds it not: each title it lists, read from
// the named document or from any other that shows it, must lead to an object or part the named
// document holds. A title that leads nowhere (an object without a name) is not judged.
inline QStringList notDeletedElsewhere(const QString& message, const StoredState& refused)
{
    static const QRegularExpression sentence(QString::fromUtf8("Не удалось удалить объекты документа (.+?): (.*?)\\.(?= \\| | \u2192 |$)"));
    static const QRegularExpression title(QString::fromUtf8("«([^»]*)»"));
    QStringList out;
    for (auto it = sentence.globalMatch(message); it.hasNext();) {
        const QRegularExpressionMatch said = it.next();
        const QString named = said.captured(1);
        for (auto t = title.globalMatch(said.captured(2)); t.hasNext();) {
            const QString what = t.next().captured(1);
            const QStringList path = what.split(u'/');
            QStringList holders;
            if (const QString own = holderOf(refused, named, path); !own.isEmpty())
                holders << own;
            for (auto e = refused.entries.cbegin(); e != refused.entries.cend() && !holders.contains(named); ++e)
                if (e.key().startsWith(QStringLiteral("document ")) && entryName(e.key()) != named)
                    if (const QString held = holderOf(refused, entryName(e.key()), path); !held.isEmpty())
                        holders << held;
            if (!holders.isEmpty() && !holders.contains(named))
                out << QStringLiteral("called not deleted of %1, held by %2: «%3»").arg(named, holders.first(), what);
        }
    }
    return out;
}

// What the messages of a moment say that the states belie, under the rules given: what a sentence
// calls not written (or not saved, not built) that holds the successful run's state where that run
// changed it, or not undone that holds the state before; objects called not deleted of a document
// that does not hold them.
inline QStringList falseClaims(const Moment& m, unsigned rules)
{
    const auto same = [](const StoredState& a, const StoredState& b, const QString& key) {
        return a.entries.contains(key) && b.entries.contains(key) && a.entries.value(key) == b.entries.value(key);
    };
    QStringList out;
    for (const QString& message : m.told)
        for (const ClaimSentence& c : claimSentences()) {
            if (!(rules & (c.notWritten ? UnwrittenHoldsSuccess : NotUndoneHoldsBefore)))
                continue;
            const StoredState& other = c.notWritten ? *m.success : m.undoneTo ? *m.undoneTo : *m.before;
            const Told* told = nullptr;
            if (c.notWritten && m.toldAt)
                for (const Told& t : *m.toldAt)
                    if (t.text == message)
                        told = &t;
            const StoredState& refused = told ? told->after : *m.refused;
            for (auto it = c.pattern.globalMatch(message); it.hasNext();) {
                const QString name = it.next().captured(1);
                const QStringList keys = entriesNamed(c.names, name, {m.before, m.success, m.refused});
                // A document the successful run left as it was holds no write to belie "not
                // written": a refused run that holds it too kept what it had (a drawing both runs
                // dropped at the end, a rewrite of the same rows put back, what both changed before
                // the host refused anything).
                const bool written = !c.notWritten || std::any_of(keys.begin(), keys.end(), [&](const QString& key) {
                    return !same(*m.before, other, key) && !(m.atRefusal && same(*m.atRefusal, other, key));
                });
                if (!keys.isEmpty() && written && std::all_of(keys.begin(), keys.end(), [&](const QString& key) { return same(refused, other, key); }))
                    out << c.said + (c.notWritten ? ", holds the successful run's state: " : ", holds the state before: ") + name;
            }
        }
    if (rules & NotDeletedHeldElsewhere)
        for (const QString& message : m.told) {
            const Told* told = nullptr;
            if (m.toldAt)
                for (const Told& t : *m.toldAt)
                    if (t.text == message)
                        told = &t;
            out << notDeletedElsewhere(message, told ? told->after : *m.refused);
        }
    out.removeDuplicates();
    return out;
}

// What one step reported as done in the successful run, and what the refused run told in the same
// step.
struct Claims {
    QStringList reports;
    QStringList told;
};

// Judges the state a refused run stored against the state before the step and the successful run's
// at the same moment (all three without ids), given the claims of the steps judged. Of the entries
// left changed, those of mustName alone must be named when it is given.
inline Judged judgeState(const StoredState& before, const StoredState& success, const StoredState& refused, const std::vector<Claims>& claims,
                  const std::optional<QStringList>& mustName, unsigned rules, bool successRefused = false)
{
    Judged j;
    j.differences = qxhost::storedDifferences(success, refused);
    j.newMessages = beyond(refused.messages, success.messages);
    // A successful run the host refused in the step too told of its own refusal; the refused run
    // telling the same speaks of its own state as well, judged by what it names.
    if (j.newMessages.isEmpty() && successRefused)
        j.newMessages = beyond(refused.messages, before.messages);
    if (refused.sameData(success)) {
        j.verdict = Verdict::Done;
        return j;
    }
    j.verdict = Verdict::Silent;
    if (rules & EmptiedTable)
        if (const QStringList emptied = emptiedTables(before, success, refused); !emptied.isEmpty()) {
            j.why = "emptied a table the successful run keeps: " + emptied.join(", ");
            return j;
        }
    if (j.newMessages.isEmpty()) {
        j.why = QStringLiteral("nothing said");
        return j;
    }
    // A result that is not the successful run's told as a success is no better than an untold one.
    // A step whose summary the refusal turned to not done ("Импорт не завершён" for "Импорт
    // завершён", and not told done as well) claims no success by the reports of its parts: what it
    // left is judged by what it names.
    for (const Claims& c : claims) {
        QSet<QString> heads;
        for (const QString& r : c.reports)
            heads.insert(messageHead(r));
        const auto summaryNotDone = [&heads, &c](const QString& m) {
            const QString done = messageHead(m).replace(QString::fromUtf8(" не "), QStringLiteral(" "));
            return tellsNotDone(m) && heads.contains(done) &&
                   std::none_of(c.told.begin(), c.told.end(), [&done](const QString& t) { return messageHead(t) == done; });
        };
        if (std::any_of(c.told.begin(), c.told.end(), summaryNotDone))
            continue;
        for (const QString& m : c.told)
            if (!question(m) && heads.contains(messageHead(m))) {
                j.why = "told as a success: " + m;
                return j;
            }
    }
    if (refused.sameData(before)) {
        j.verdict = Verdict::PutBack;
        return j;
    }
    QStringList unnamed;
    StoredState was;
    StoredState now;
    for (const QString& entry : leftChanged(before, success, refused, rules & KeptNamed))
        if ((!mustName || mustName->contains(entry)) && !namesEntry(entry, j.newMessages, &refused)) {
            unnamed << entryName(entry);
            if (before.entries.contains(entry))
                was.entries.insert(entry, before.entries.value(entry));
            if (refused.entries.contains(entry))
                now.entries.insert(entry, refused.entries.value(entry));
        }
    unnamed.removeDuplicates();
    if (!unnamed.isEmpty()) {
        j.why = "left changed and not named: " + unnamed.join(", ") + " (from the state before: " +
                qxhost::storedDifferences(was, now).join("; ") + ")";
        return j;
    }
    j.verdict = Verdict::Partial;
    return j;
}

// What a point stored and what the successful run stored around it: the state before the step;
// the states right after the step; the states where the run ended, after the OK of the dialog the
// step lies in (the same as after the step when it lies in none).
struct PointStates {
    const StoredState& before;
    const StoredState& successAtStep;
    const StoredState& refusedAtStep;
    const StoredState& successAtEnd;
    const StoredState& refusedAtEnd;
    // The claims of the step, then, when the refusal lasted, of the later steps it refused in.
    std::vector<Claims> claims;
    // Whether the run went on past the step (inside a dialog or a panel).
    bool inside = false;
    // Whether the host, refusing to the end, refused in a later step too.
    bool lasting = false;
    // Whether the step takes back the steps before it (a dialog's Cancel): what it calls not undone
    // must differ from the successful run's state, not from the state before it.
    bool undoes = false;
    // Where known, the states where the actions that told the step's messages ended, and where the
    // host refused the step's first write (see Moment).
    const ToldAt* toldAt = nullptr;
    const StoredState* atRefusal = nullptr;
    // Each later step, as the refused run stood before it, and both runs after it; without them,
    // what was told after the step is judged as told at the end.
    struct Later {
        const StoredState& refusedBefore;
        const StoredState& successBefore;
        const StoredState& success;
        const StoredState& refused;
        // Whether that step takes back the steps before it (a dialog's Cancel).
        bool undoes = false;
        const ToldAt* toldAt = nullptr;
        const StoredState* atRefusal = nullptr;
    };
    std::vector<Later> later = {};
    // Whether the successful run's own refusals refused writes of the step.
    bool successRefused = false;
};

// The messages a refused run told between two of its states that the successful run did not tell
// between its own.
inline QStringList toldBetween(const StoredState& refusedBefore, const StoredState& refused, const StoredState& successBefore,
                        const StoredState& success)
{
    return beyond(beyond(refused.messages, refusedBefore.messages), beyond(success.messages, successBefore.messages));
}

// A point judged where its run ended and, inside a dialog or a panel, right after its step too: a
// later step may cover what the step lost without a word. Each message is held to the states of
// the step that told it.
inline Judgement judgePoint(const PointStates& s, unsigned rules = everyRule)
{
    Judgement o;
    const StoredState before = withoutIds(s.before);
    const StoredState successAtStep = withoutIds(s.successAtStep);
    const StoredState refusedAtStep = withoutIds(s.refusedAtStep);
    const StoredState successAtEnd = withoutIds(s.successAtEnd);
    const StoredState refusedAtEnd = withoutIds(s.refusedAtEnd);
    // A later step the refusal did not reach changes what it changes on its own: at the end a
    // document must be named when it was left changed by the step, or, when the refusal lasted,
    // changed by a later step too.
    // A Cancel's successful run is everything taken back: a document it took back keeps no half.
    if (s.undoes)
        rules &= ~unsigned(KeptNamed);
    std::optional<QStringList> mustName;
    if (s.inside) {
        // A step that stored the successful run's state did its work whole, not a half it keeps.
        mustName = leftChanged(before, successAtStep, refusedAtStep, (rules & KeptNamed) && !refusedAtStep.sameData(successAtStep));
        // A later step the refusal reached answers for what it left otherwise than the successful
        // run's same step: what it stored as that run did is its own work, done whole.
        const auto changedOtherwise = [&mustName](const StoredState& from, const StoredState& to, const StoredState* success) {
            QStringList keys = from.entries.keys() + to.entries.keys();
            keys.removeDuplicates();
            for (const QString& key : keys)
                if (from.entries.value(key) != to.entries.value(key) && (!success || success->entries.value(key) != to.entries.value(key)))
                    *mustName << key;
        };
        if (s.lasting && s.later.empty())
            changedOtherwise(refusedAtStep, refusedAtEnd, nullptr);
        else if (s.lasting)
            for (const PointStates::Later& l : s.later) {
                const StoredState success = withoutIds(l.success);
                changedOtherwise(withoutIds(l.refusedBefore), withoutIds(l.refused), &success);
            }
    }
    // A step's report of success is held to the state the step left: where that is the successful
    // run's, a later step's refusal (judged with its own claims) does not make the report untrue.
    std::vector<Claims> endClaims = s.claims;
    if (!endClaims.empty() && refusedAtStep.sameData(successAtStep))
        endClaims.front().reports.clear();
    const Judged end = judgeState(before, successAtEnd, refusedAtEnd, endClaims, mustName, rules, s.successRefused);
    o.verdict = end.verdict;
    o.why = end.why;
    o.differences = end.differences;
    o.newMessages = end.newMessages;
    if (s.inside) {
        const Judged step = judgeState(before, successAtStep, refusedAtStep,
                                       s.claims.empty() ? std::vector<Claims>() : std::vector<Claims>{s.claims.front()}, std::nullopt, rules,
                                       s.successRefused);
        o.afterStep = step.differences;
        if (step.verdict == Verdict::Silent && o.verdict != Verdict::Silent) {
            o.why = QStringLiteral("silent right after the step (%1), %2 at the end").arg(step.why, verdictName(o.verdict));
            o.verdict = Verdict::Silent;
        }
    }
    if (!(rules & (UnwrittenHoldsSuccess | NotUndoneHoldsBefore | NotDeletedHeldElsewhere)) || o.verdict == Verdict::Silent)
        return o;
    // The moments the messages were told at, each with the states it speaks of.
    std::deque<StoredState> kept;
    const auto held = [&kept](const StoredState& state) -> const StoredState& { return kept.emplace_back(withoutIds(state)); };
    std::deque<ToldAt> keptTold;
    const auto heldTold = [&keptTold](const ToldAt* told) -> const ToldAt* {
        if (!told)
            return nullptr;
        ToldAt& out = keptTold.emplace_back();
        for (const Told& t : *told)
            out.push_back({t.text, withoutIds(t.after)});
        return &out;
    };
    const auto heldOrNone = [&held](const StoredState* state) { return state ? &held(*state) : nullptr; };
    std::vector<Moment> moments{{&before, &successAtStep, &refusedAtStep, toldBetween(s.before, s.refusedAtStep, s.before, s.successAtStep),
                                 s.undoes ? &successAtStep : nullptr, heldTold(s.toldAt), heldOrNone(s.atRefusal)}};
    for (const PointStates::Later& l : s.later) {
        const StoredState* success = &held(l.success);
        moments.push_back({&held(l.refusedBefore), success, &held(l.refused), toldBetween(l.refusedBefore, l.refused, l.successBefore, l.success),
                           l.undoes ? success : nullptr, heldTold(l.toldAt), heldOrNone(l.atRefusal)});
    }
    if (s.inside && s.later.empty())
        moments.push_back({&refusedAtStep, &successAtEnd, &refusedAtEnd, toldBetween(s.refusedAtStep, s.refusedAtEnd, s.successAtStep, s.successAtEnd)});
    QStringList untrue;
    for (const Moment& m : moments)
        untrue << falseClaims(m, rules);
    untrue.removeDuplicates();
    if (!untrue.isEmpty()) {
        o.why = "a message belies the state: " + untrue.join("; ") + " (" + verdictName(o.verdict) + " otherwise)";
        o.verdict = Verdict::Silent;
    }
    return o;
}

// The claims of a step the successful run took from before to success and the refused run to refused.
inline Claims claimsOf(const StoredState& before, const StoredState& success, const StoredState& refused)
{
    return {successReports(before, success), beyond(refused.messages, before.messages)};
}

// What the stand-in host reports of a journal the library ended otherwise than kept, told or given up.
inline const QString journalEndCheck = QStringLiteral("journal end check:");

// A refused step and the steps after it until its run ended (the OK of the dialog the step lies in),
// in both runs: the state before the step; the states after the step and after each later step, in
// the successful run and in the refused one; the writes the host had refused in the refused run by
// the end of each; whether the host kept refusing after the refused write.
struct RefusedSteps {
    const StoredState& before;
    std::vector<const StoredState*> success;
    std::vector<const StoredState*> refused;
    std::vector<std::uint64_t> refusedBy;
    bool lasting = false;
    // Whether the refused step, and each step after it, takes back the steps before it (a dialog's
    // Cancel); empty when none does.
    std::vector<bool> undoes = {};
    // The writes the host had refused in the successful run by the end of each step, where that run
    // has refusals of its own (a road that has the host refuse on purpose); empty when it has none.
    std::vector<std::uint64_t> successRefusedBy = {};
    // Where known, each step's states where the actions that told its messages ended, and where the
    // host refused its first write, in the refused run (see Moment).
    std::vector<const ToldAt*> toldAt = {};
    std::vector<const StoredState*> atRefusal = {};
    // The writes the host had refused in the successful run when the refused step began.
    std::uint64_t successRefusedBefore = 0;
};

// A refused step judged under every rule, and its verdict under the first rules alone.
struct StepsJudgement : Judgement {
    Verdict formerly = Verdict::NotReached;
};

// The refused step judged where its run ended and right after the step (judgePoint), under every
// rule and, as formerly, under the first ones.
inline StepsJudgement judgeRefusedSteps(const RefusedSteps& s)
{
    const std::size_t last = s.success.size() - 1;
    const auto undoes = [&s](std::size_t k) { return k < s.undoes.size() && s.undoes[k]; };
    // What the successful run's own refusals refused in step k: the refused run has them too.
    const auto ownRefusals = [&s](std::size_t k) {
        return k < s.successRefusedBy.size() && k > 0 ? s.successRefusedBy[k] - s.successRefusedBy[k - 1] : std::uint64_t(0);
    };
    // The reports of success of the step; a host that keeps refusing refuses writes of the
    // steps after it too, and the reports of those it refused in are no more true.
    std::vector<Claims> claims{{successReports(s.before, *s.success[0]), beyond(s.refused[0]->messages, s.before.messages)}};
    for (std::size_t k = 1; k <= last; ++k)
        if (s.refusedBy[k] - s.refusedBy[k - 1] > ownRefusals(k))
            claims.push_back({successReports(*s.success[k - 1], *s.success[k]), beyond(s.refused[k]->messages, s.refused[k - 1]->messages)});
    // A refusal that lasts answers for what the later steps changed once it reached one of them:
    // a later step it never reached did its own work on the state it was told of.
    const auto toldAt = [&s](std::size_t k) { return k < s.toldAt.size() ? s.toldAt[k] : nullptr; };
    const auto atRefusal = [&s](std::size_t k) { return k < s.atRefusal.size() ? s.atRefusal[k] : nullptr; };
    PointStates judged{s.before, *s.success[0], *s.refused[0], *s.success[last], *s.refused[last], claims, last > 0,
                       s.lasting && claims.size() > 1, undoes(0), toldAt(0), atRefusal(0)};
    for (std::size_t k = 1; k <= last; ++k)
        judged.later.push_back({*s.refused[k - 1], *s.success[k - 1], *s.success[k], *s.refused[k], undoes(k), toldAt(k), atRefusal(k)});
    judged.successRefused = !s.successRefusedBy.empty() && s.successRefusedBy[0] > s.successRefusedBefore;
    StepsJudgement o;
    static_cast<Judgement&>(o) = judgePoint(judged, everyRule);
    o.formerly = judgePoint(judged, 0).verdict;
    return o;
}

// A step of a run as the check of a dialog's Cancel reads it: what it is, the window it acts in
// (empty for the host's own steps), what it stored, whether a window of the library stood open after
// it, and the writes the host had refused by its end.
struct DialogStep {
    enum Kind {
        // Anything else: a step in another window, the host's own step.
        Other,
        // An action of the dialog that its Cancel takes back.
        Action,
        // An action of the dialog whose writes stand whatever closes it (an import, a kit).
        Kept,
        // An action whose stored lists the Cancel takes back and whose changes to the model stand (a
        // connection deleted or changed in the table of connections takes its route with it).
        KeepsModel,
        // The dialog's Cancel, or its window closed where that takes back alike.
        TakesBack,
    };
    Kind kind = Other;
    QString window;
    const StoredState* after = nullptr;
    bool windowOpen = false;
    std::uint64_t refusedBy = 0;
};

// What a step of a script is to the check of a dialog's Cancel. The designations window's "Обновить",
// its imports, a terminal kit, a harness subassembly made or a harness assigned and the contacts'
// chains stand whatever closes it; so do the table of connections' changes to the model. Closing the
// composition's window takes back as its Cancel does; the other windows closed otherwise keep what
// their actions did.
inline DialogStep::Kind dialogStepKind(const QJsonObject& step)
{
    static const QStringList kept{"action_UpdateContentBlock",     "action_ImportFromQuorixElectric",  "action_ImportFromSAPRMax",
                                  "action_CreateTerminalBlockKit", "action_CreateSelectOfCableOrWisp", "action_AssignCableOrWisp",
                                  "action_Circuit"};
    static const QStringList keepsModel{"pushButton_Connect_Del",      "pushButton_Connect_Change", "pushButton_Connect_MoveWisp",
                                        "pushButton_Connect_Color",    "pushButton_Connect_Position", "pushButton_Connect_CreateLines",
                                        "pushButton_Tip_Choose",       "pushButton_Tip_Del"};
    const QString qt = step.value("qt").toString();
    const QString name = step.value("name").toString();
    if ((qt == QLatin1String("click") && name == QLatin1String("pushButton_Cancel")) ||
        (qt == QLatin1String("reject") && step.value("on").toString() == QString::fromUtf8("Состав жгута")))
        return DialogStep::TakesBack;
    if (kept.contains(name))
        return DialogStep::Kept;
    if (keepsModel.contains(name))
        return DialogStep::KeepsModel;
    return qt.isEmpty() || step.value("on").toString().isEmpty() ? DialogStep::Other : DialogStep::Action;
}

// A Cancel that did not bring back the state at its dialog's opening: its step (from 1) and what it
// left otherwise there.
struct NotTakenBack {
    int step = 0;
    QStringList differences;
};

// A document's stored data by its parts ("storages", "objects", "occurrenceTables", ...), its storages
// by name: a list written again goes to the end of its collection, which the library reads by name.
// Whether an object is shown is left out: the library hides a harness's route contours while curves
// are picked on it and never shows them again, whatever closes the dialog.
inline QMap<QString, QJsonValue> documentSections(const QByteArray& data)
{
    QMap<QString, QJsonValue> out;
    const QJsonObject json = QJsonDocument::fromJson(data).object();
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (it.key() == QLatin1String("objects")) {
            QJsonArray objects;
            for (const QJsonValue& o : it.value().toArray()) {
                QJsonObject object = o.toObject();
                object.remove(QStringLiteral("hidden"));
                objects.append(object);
            }
            out.insert(it.key(), objects);
            continue;
        }
        if (it.key() != QLatin1String("storages")) {
            out.insert(it.key(), it.value());
            continue;
        }
        QJsonArray collections;
        for (const QJsonValue& c : it.value().toArray()) {
            const QJsonArray storages = c.toArray();
            std::vector<QJsonValue> byName(storages.begin(), storages.end());
            std::stable_sort(byName.begin(), byName.end(), [](const QJsonValue& a, const QJsonValue& b) {
                return a.toObject().value("name").toString() < b.toObject().value("name").toString();
            });
            QJsonArray sorted;
            for (const QJsonValue& v : byName)
                sorted.append(v);
            collections.append(sorted);
        }
        out.insert(it.key(), collections);
    }
    return out;
}

// The parts of a document's data (see documentSections) that differ between two stored texts.
inline QStringList changedSections(const QByteArray& a, const QByteArray& b)
{
    if (a == b)
        return {};
    // Data that is no document's reads as one whole.
    if (!QJsonDocument::fromJson(a).isObject() || !QJsonDocument::fromJson(b).isObject())
        return {QStringLiteral("data")};
    const QMap<QString, QJsonValue> x = documentSections(a);
    const QMap<QString, QJsonValue> y = documentSections(b);
    QStringList keys = x.keys() + y.keys();
    keys.removeDuplicates();
    QStringList out;
    for (const QString& key : keys)
        if (x.value(key) != y.value(key))
            out << key;
    return out;
}

// Each Cancel from the step from on, held to the state its dialog stored right after it opened: the
// documents must hold it again, but for what a step between changed that the Cancel leaves to stand
// (an action it keeps whole or, of one that keeps the model, all but the stored lists; a step in
// another window; the host's own). A dialog in which the host refused a write is the refusal judge's.
inline std::vector<NotTakenBack> cancelsHeldToOpening(const std::vector<DialogStep>& steps, int from = 1)
{
    std::vector<NotTakenBack> out;
    for (int c = std::max(2, from); c <= static_cast<int>(steps.size()); ++c) {
        const DialogStep& cancel = steps[static_cast<std::size_t>(c - 1)];
        if (cancel.kind != DialogStep::TakesBack || !cancel.after)
            continue;
        // The dialog opened at the first of the steps after which a window stood open up to the Cancel.
        int opened = 0;
        for (int k = c - 1; k >= 1 && steps[static_cast<std::size_t>(k - 1)].windowOpen; --k)
            opened = k;
        if (opened == 0 || !steps[static_cast<std::size_t>(opened - 1)].after ||
            steps[static_cast<std::size_t>(opened - 1)].refusedBy != cancel.refusedBy)
            continue;
        // What stands whatever the Cancel does: each entry, with the parts of its data, or all of it.
        QSet<QString> standing;
        QSet<QString> standingSections;
        for (int k = opened + 1; k < c; ++k) {
            const DialogStep& between = steps[static_cast<std::size_t>(k - 1)];
            const StoredState* was = steps[static_cast<std::size_t>(k - 2)].after;
            if ((between.kind == DialogStep::Action && between.window == cancel.window) || !between.after || !was)
                continue;
            QStringList keys = was->entries.keys() + between.after->entries.keys();
            keys.removeDuplicates();
            for (const QString& key : keys) {
                const QByteArray a = was->entries.value(key);
                const QByteArray b = between.after->entries.value(key);
                if (a == b)
                    continue;
                if (between.kind != DialogStep::KeepsModel || between.window != cancel.window) {
                    standing.insert(key);
                    continue;
                }
                for (const QString& section : changedSections(a, b))
                    if (section != QLatin1String("storages"))
                        standingSections.insert(key + u' ' + section);
            }
        }
        const StoredState opening = withoutIds(*steps[static_cast<std::size_t>(opened - 1)].after);
        const StoredState now = withoutIds(*cancel.after);
        StoredState was;
        StoredState left;
        QStringList parts;
        for (const QString& key : leftChanged(opening, opening, now, false)) {
            if (!documentEntry(key) || standing.contains(key))
                continue;
            QStringList sections = changedSections(opening.entries.value(key), now.entries.value(key));
            sections.removeIf([&](const QString& section) { return standingSections.contains(key + u' ' + section); });
            if (sections.isEmpty())
                continue;
            parts << QStringLiteral("%1 (%2)").arg(key, sections.join(QStringLiteral(", ")));
            if (opening.entries.contains(key))
                was.entries.insert(key, opening.entries.value(key));
            if (now.entries.contains(key))
                left.entries.insert(key, now.entries.value(key));
        }
        if (!parts.isEmpty())
            out.push_back({c, parts + qxhost::storedDifferences(was, left)});
    }
    return out;
}

// The document check's disagreements over a refused run, from its step on: a point whose documents
// are done or put back yet disagree is silent all the same.
inline void judgeDisagreements(StepsJudgement& o, const QStringList& disagreements)
{
    if (disagreements.isEmpty())
        return;
    const auto fine = [](Verdict v) { return v == Verdict::Done || v == Verdict::PutBack; };
    // None of the judge's later rules: silent under the first ones too.
    if (fine(o.formerly))
        o.formerly = Verdict::Silent;
    if (!fine(o.verdict))
        return;
    o.verdict = Verdict::Silent;
    o.why = "the documents disagree " + disagreements.join("; ") + (o.why.isEmpty() ? QString() : "; " + o.why);
}

} // namespace refusaljudge
