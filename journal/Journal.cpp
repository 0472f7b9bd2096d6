#include "journal/Journal.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "frame/DebugLog.h"
#include "frame/PlantedFaults.h"
#include "journal/attributes.h"
#include "frame/globals.h"
#include "frame/pickedobjects.h"
#include "journal/storages.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <iterator>
#include <type_traits>
#include <unordered_set>
#include <utility>

using namespace qxapi;

struct Journal::Entry {
    Entry(qxapi::IQuorixDocumentPtr d, JournalSubject s, std::function<Written()> u, const void* m = nullptr, QString n = {})
        : doc(std::move(d)), subject(std::move(s)), undo(std::move(u)), made(m), name(std::move(n))
    {
    }
    // The document's name is looked up only when the entry is named: most are undone or kept.
    qxapi::IQuorixDocumentPtr doc;
    JournalSubject subject;
    // How to undo the write; for an object made, empty when it goes through DeleteModelObjects.
    std::function<Written()> undo;
    // The identity of the object the entry made, when it records a creation.
    const void* made = nullptr;
    // The document's name, when given with the entry.
    QString name;
    // False once there is nothing left to undo (undone, or an object made and deleted again).
    bool live = true;
    // Where the tables of the object it made were written, when they were: a deletion the host
    // refuses strips them, so that what stays is no route, tube or marking.
    qxapi::IQuorixDocument3DPtr tablesIn;
};

namespace {

// journalGone: a note of an object the host kept that a later deletion took after all; marked, not
// erased, so that an undo running meanwhile keeps its place among the notes.
enum JournalNoteKind : int { journalRefused, journalNotDeleted, journalNotUndone, journalKept, journalAlso, journalGone };

// The innermost open journal. The host calls the library on its one thread, so plain statics do; a
// thread-local of a module the host unloads again would be left behind in the thread's storage.
Journal* openJournal = nullptr;
// While an undo runs, what it writes is no new write of the command.
int journalUndoing = 0;

QString journalPartPath(IPartPtr part)
{
    QStringList names;
    for (IPartPtr parent; part && (parent = part->GetParentPart()); part = parent)
        names.prepend(QString::fromStdWString(part->GetName()));
    // The top part stands for itself.
    if (names.isEmpty() && part)
        names.append(QString::fromStdWString(part->GetName()));
    return names.join(u'/');
}

// Where a journal was opened, as its folder and file name and line.
QString journalSite(const JournalSite& at)
{
    const QString file = QString::fromUtf8(at.file);
    const qsizetype slash = file.lastIndexOf(u'/', file.lastIndexOf(u'/') - 1);
    return QStringLiteral("%1:%2").arg(file.mid(slash + 1)).arg(at.line);
}

Q_LOGGING_CATEGORY(journalLog, "vivev.journal")

// What a refused property write is noted under: the file and the property, in unitName.
const char propertyUnit = 0;
// What an object the host kept is noted under: the object, in unitName.
const char notDeletedUnit = 0;

// The word for an object of a kind, told where it has no name.
QString journalKindWord(int kind)
{
    switch (kind) {
    case qx3d_spline:
        return translateTextToQString(L"сплайн");
    case qx3d_polyline:
        return translateTextToQString(L"ломаная");
    case qx3d_Contour3D:
        return translateTextToQString(L"контур");
    case qx3d_PipeElement:
        return translateTextToQString(L"трубка");
    default:
        return translateTextToQString(L"объект без имени");
    }
}

QString journalQuoted(const QString& text) { return QStringLiteral("«%1»").arg(text); }

// Whether part or a part below it is an occurrence of the model file file.
bool holdsPartOf(const IPartPtr& part, const std::wstring& file)
{
    const IPartsPtr parts = part ? part->GetParts() : IPartsPtr{};
    for (int i = 0, count = parts ? parts->GetCount() : 0; i < count; ++i)
        if (const IPartPtr child = parts->GetItem(i); child && (child->GetSourceFileName() == file || holdsPartOf(child, file)))
            return true;
    return false;
}

} // namespace

QString JournalSubjectText(const JournalSubject& subject)
{
    switch (subject.kind) {
    case JournalSubject::Table:
        return translateTextToQString(L"атрибуты %1").arg(journalQuoted(JournalObjectTitle(subject.object)));
    case JournalSubject::Storage:
        if (subject.name == QString::fromStdWString(ElementListStorage()))
            return translateTextToQString(L"перечень элементов");
        if (subject.name == QString::fromStdWString(ConnectionTableStorage()))
            return translateTextToQString(L"таблица соединений");
        if (subject.name.startsWith(QLatin1String("Contact")) && subject.name.size() > 7)
            return translateTextToQString(L"контакты %1").arg(subject.name.mid(7));
        return translateTextToQString(L"хранилище %1").arg(journalQuoted(subject.name));
    case JournalSubject::Property:
        return translateTextToQString(L"свойство %1 объекта %2").arg(journalQuoted(subject.name), journalQuoted(JournalObjectTitle(subject.object)));
    case JournalSubject::Object:
        break;
    }
    return translateTextToQString(L"объект %1").arg(journalQuoted(subject.object ? JournalObjectTitle(subject.object) : subject.name));
}

struct Journal::Note {
    int kind;
    QString document;
    QString what;
    // The unit an undo the host refused was to bring back (see JournalSubject).
    const void* unit;
    QString unitName;
};

QString ModelDocumentName(IQuorixDocumentPtr doc, IPartPtr part)
{
    for (; part && part->GetParentPart(); part = part->GetParentPart())
        if (const QString file = QString::fromStdWString(part->GetSourceFileName()); !file.isEmpty())
            return QFileInfo(file).fileName();
    return WrittenDocumentName(std::move(doc));
}

QString KeptMessage(const QString& document, const QString& what)
{
    return translateTextToQString(L"Сохранены изменения в документе %1: %2.").arg(document, what);
}

QString WrittenDocumentName(IQuorixDocumentPtr doc, const IQuorixAPIObjectPtr& object)
{
    if (const IModelObjectPtr model{object}; model && !IPartPtr{object} && !PlantedFault("refusalNamesAnotherDocument"))
        return ModelDocumentName(std::move(doc), model->GetPart());
    if (!doc && quorixApp)
        doc = quorixApp->GetActiveDocument();
    return doc ? QString::fromStdWString(doc->GetName()) : QString();
}

namespace {

// The document an object stays in when the host keeps it: a part lies in the model of the part
// that holds it (a harness's local part in the harness's file), any other object as it is written.
QString keptInDocument(const IQuorixDocumentPtr& doc, const IQuorixAPIObjectPtr& object)
{
    if (const IPartPtr part{object})
        return ModelDocumentName(doc, part->GetParentPart());
    return WrittenDocumentName(doc, object);
}

// The document a write on subject is for: a part's properties are its own file's.
QString subjectDocument(const IQuorixDocumentPtr& doc, const JournalSubject& subject)
{
    if (subject.kind == JournalSubject::Property)
        if (const IPartPtr part{subject.object})
            return ModelDocumentName(doc, part);
    return WrittenDocumentName(doc, subject.object);
}

} // namespace

namespace {

// first, then the lines of then that first does not hold already.
QString joinedHeads(const QString& first, const QString& then)
{
    if (first.isEmpty())
        return then;
    QStringList lines = first.split(u'\n');
    for (const QString& line : then.split(u'\n', Qt::SkipEmptyParts))
        if (!lines.contains(line))
            lines.append(line);
    return lines.join(u'\n');
}

} // namespace

QString JournalObjectTitle(const IQuorixAPIObjectPtr& object)
{
    if (const IPartPtr part{object})
        return journalPartPath(part);
    if (const IModelObjectPtr model{object}) {
        QString name = QString::fromStdWString(model->GetName());
        // An object the user never named is told by what it is.
        if (name.isEmpty())
            name = journalKindWord(model->GetType());
        const IPartPtr part = model->GetPart();
        const QString path = part && part->GetParentPart() ? journalPartPath(part) : QString();
        return path.isEmpty() ? name : path + u'/' + name;
    }
    return {};
}

Journal::Journal(const char* file, unsigned line) : outer_(openJournal), opened_{file, line}, undoDepth_(journalUndoing)
{
    openJournal = this;
}

Journal::Journal(Held, const char* file, unsigned line) : opened_{file, line}, held_(true) {}

Journal::Journal(Journal& held, const char* file, unsigned line)
    : outer_(openJournal), opened_{file, line}, undoDepth_(journalUndoing)
{
    // A held journal stands in the chain once: within an action of its window it is there already.
    bool inChain = false;
    for (const Journal* j = openJournal; j && !inChain; j = j->outer_)
        inChain = j == &held;
    if (held.held_ && held.open() && !inChain) {
        held.outer_ = openJournal;
        outer_ = &held;
        resumed_ = &held;
    }
    openJournal = this;
}

std::size_t Journal::recorded() const { return entries_.size(); }

bool Journal::withinUndo() const { return outer_ && outer_->undoDepth_ < undoDepth_; }

void Journal::keep(std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to && i < entries_.size(); ++i)
        entries_[i].live = false;
    const auto between = [from, to](const auto& made) { return made.second >= from && made.second < to; };
    std::erase_if(made_, between);
    std::erase_if(madeTables_, between);
}

bool Journal::takesWith(const JournalSubject& subject, const IQuorixDocumentPtr& doc)
{
    // An object this journal made goes with its tables; should the host keep it, they are stripped.
    if (subject.object && !made_.empty())
        if (const auto found = made_.find(Identity(subject.object).get()); found != made_.end()) {
            if (Entry& entry = entries_[found->second]; subject.kind == JournalSubject::Table && !entry.tablesIn)
                entry.tablesIn = IQuorixDocument3DPtr(doc);
            return true;
        }
    // A table it made takes what is written on it with it; deleted again, it needs no undo.
    if (subject.kind != JournalSubject::Table || !subject.unit)
        return false;
    const auto found = madeTables_.find(subject.unit);
    if (found == madeTables_.end())
        return false;
    if (subject.deletes) {
        entries_[found->second].live = false;
        madeTables_.erase(found);
    }
    return true;
}

bool Journal::takesWith(const Entry& entry)
{
    return !entry.made && entry.live && entry.name.isEmpty() && takesWith(entry.subject, entry.doc);
}

Journal* Journal::madeIn(const IQuorixAPIObjectPtr& object, std::size_t* at, bool held)
{
    if (!object)
        return nullptr;
    const void* identity = nullptr;
    for (Journal* journal = openJournal; journal; journal = journal->outer_) {
        if (journal->made_.empty() || (journal->held_ && !held))
            continue;
        if (!identity)
            identity = Identity(object).get();
        if (const auto found = journal->made_.find(identity); found != journal->made_.end()) {
            if (at)
                *at = found->second;
            return journal;
        }
    }
    return nullptr;
}

bool Journal::withinMadePart(const IQuorixAPIObjectPtr& object)
{
    bool anyMade = false;
    for (const Journal* journal = openJournal; journal && !anyMade; journal = journal->outer_)
        anyMade = !journal->made_.empty() && !journal->held_;
    if (!anyMade || !object)
        return false;
    IPartPtr part{object};
    if (!part)
        if (const IModelObjectPtr model{object})
            part = model->GetPart();
    for (; part; part = part->GetParentPart())
        if (madeIn(IQuorixAPIObjectPtr(part), nullptr, false))
            return true;
    return false;
}

void Journal::add(const QString& document, JournalSubject subject, std::function<Written()> undo)
{
    if (state_ == State::open)
        entries_.emplace_back(IQuorixDocumentPtr(), std::move(subject), std::move(undo), nullptr, document);
}

Journal::~Journal()
{
    if (state_ != State::open) {
        // Every ending tells its notes or hands them on: one that holds some was never told.
        if (!notes_.empty())
            ReportJournalFault(QStringLiteral("a journal opened at %1 ended holding notes nobody told").arg(journalSite(opened_)));
        return;
    }
    ReportJournalFault(QStringLiteral("a journal opened at %1 ended neither kept, told nor given up").arg(journalSite(opened_)));
    close(State::givenUp);
    undo();
    passNotes();
}

bool Journal::close(State ended)
{
    if (state_ != State::open) {
        ReportJournalFault(QStringLiteral("a journal opened at %1 ended twice").arg(journalSite(opened_)));
        return false;
    }
    state_ = ended;
    if (held_)
        return true;
    if (openJournal == this) {
        openJournal = outer_;
        if (resumed_) {
            openJournal = resumed_->outer_;
            resumed_->outer_ = nullptr;
        }
        return true;
    }
    // Closed under a journal opened inside it and still open: that one folds into the outer one.
    ReportJournalFault(QStringLiteral("a journal opened at %1 ended while one opened inside it was open").arg(journalSite(opened_)));
    for (Journal* inner = openJournal; inner; inner = inner->outer_)
        if (inner->outer_ == this) {
            inner->outer_ = outer_;
            break;
        }
    return true;
}

void Journal::commit(const QString& own)
{
    // Entries are moved, never copied, as the vector grows and into the journal around.
    static_assert(std::is_nothrow_move_constructible_v<Entry>);
    if (!close(State::kept))
        return;
    if (!outer_ || withinUndo()) {
        entries_.clear();
        made_.clear();
        madeTables_.clear();
        tell(own);
        return;
    }
    // What is written on an object or table the outer journal made goes with it from now on.
    constexpr std::size_t dropped = static_cast<std::size_t>(-1);
    std::vector<std::size_t> moved(entries_.size(), dropped);
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (!outer_->takesWith(entries_[i])) {
            moved[i] = outer_->entries_.size();
            outer_->entries_.push_back(std::move(entries_[i]));
        }
    for (const auto& [identity, at] : made_)
        outer_->made_[identity] = moved[at];
    for (const auto& [unit, at] : madeTables_)
        if (moved[at] != dropped)
            outer_->madeTables_[unit] = moved[at];
    entries_.clear();
    made_.clear();
    madeTables_.clear();
    tell(own);
}

void Journal::keepForGood(const QString& own)
{
    if (!close(State::kept))
        return;
    dropRecorded();
    tell(own);
}

void Journal::tellOnly(const QString& own)
{
    if (!close(State::failed))
        return;
    dropRecorded();
    tell(own);
}

void Journal::fail(const QString& own)
{
    if (!close(State::failed))
        return;
    undo();
    tell(own);
}

JournalNotes Journal::giveUp(const char* why)
{
    if (!close(State::givenUp))
        return {};
    qCDebug(vivevLog).noquote() << "journal given up:" << why;
    undo();
    const JournalNotes passed = notes();
    passNotes();
    return passed;
}

JournalNotes Journal::notes() const
{
    JournalNotes out;
    for (const Note& n : notes_) {
        switch (n.kind) {
        case journalRefused:
            if (!out.refused.contains(n.document))
                out.refused.append(n.document);
            break;
        case journalNotUndone:
            out.notUndone[n.document].append(n.what);
            break;
        case journalNotDeleted:
            out.notDeleted[n.document].append(n.what);
            break;
        case journalKept:
            out.kept[n.document].append(n.what);
            break;
        default:
            break;
        }
    }
    return out;
}

void Journal::passNotes()
{
    if (noteOuter())
        foldNotes();
    else if (PlantedFault("leftoversDroppedUntold"))
        notes_.clear();
    else
        tellLeftovers();
}

void Journal::undo()
{
    ++journalUndoing;
    // What stayed changed is judged once the whole undo is done: an older undo that brings a unit
    // back whole makes good the undos of it refused before.
    const std::size_t first = notes_.size();
    // What the command made and the host keeps is an object it refused to delete, stripped of the
    // tables the command wrote on it.
    const auto kept = [this](const Entry& entry) {
        if (entry.tablesIn)
            (void)DeleteAllAttributesForDocument(entry.tablesIn, entry.subject.object); // named as not deleted either way
        noteNotDeletedObject(entry.name.isEmpty() ? keptInDocument(entry.doc, entry.subject.object) : entry.name, entry.subject.object);
    };
    // The objects a table of which did not come back whole: the tables made on them stay.
    std::unordered_set<const void*> notBack;
    // The model file of a part made here whose own file a refused undo was noted in, read while the
    // part is there; "" when there is no such note.
    const auto fileOfMade = [&](const Entry& entry) -> std::wstring {
        const IPartPtr part{entry.subject.object};
        const bool noted = part && std::any_of(notes_.begin() + static_cast<std::ptrdiff_t>(first), notes_.end(), [&entry](const Note& n) {
                               return n.kind == journalNotUndone && n.unit == entry.made;
                           });
        return noted ? part->GetSourceFileName() : std::wstring();
    };
    // A deleted part that was its file's last in the document takes what was written into the file
    // with it: the undos of it the host refused left nothing changed.
    const auto goneWithFile = [&](const Entry& entry, const std::wstring& file) {
        if (file.empty())
            return;
        if (const IQuorixDocument3DPtr doc{entry.doc}; !doc || holdsPartOf(doc->GetTopPart(), file))
            return;
        const QString name = QFileInfo(QString::fromStdWString(file)).fileName();
        notes_.erase(std::remove_if(notes_.begin() + static_cast<std::ptrdiff_t>(first), notes_.end(),
                                    [&](const Note& n) { return n.kind == journalNotUndone && n.unit == entry.made && n.document == name; }),
                     notes_.end());
    };
    // Undoes one write, reading its undo: one the host refuses is noted with what stayed changed.
    const auto undoEntry = [&](Entry& entry) {
        // Taken out first: the undo may find its own entry again (a deletion of what it made).
        const std::function<Written()> undo = std::exchange(entry.undo, nullptr);
        const JournalSubject& subject = entry.subject;
        const std::wstring file = entry.made ? fileOfMade(entry) : std::wstring();
        if (undo()) {
            // A command that could not delete what it made and its undo that did leave nothing kept.
            dropNotDeleted(entry.made);
            goneWithFile(entry, file);
            if (subject.whole && subject.unit && !PlantedFault("notUndoneBeforeTheWholeUndo"))
                notes_.erase(std::remove_if(notes_.begin() + static_cast<std::ptrdiff_t>(first), notes_.end(),
                                            [&subject](const Note& n) {
                                                // A table deleted again takes its rows' with it.
                                                return n.kind == journalNotUndone && n.unit == subject.unit &&
                                                       (n.unitName == subject.name || (subject.kind == JournalSubject::Table && subject.name.isEmpty()));
                                            }),
                             notes_.end());
            return;
        }
        if (entry.made)
            kept(entry);
        else
            note(journalNotUndone, entryDocument(entry), JournalSubjectText(subject), subject.unit, subject.name);
        if (subject.kind == JournalSubject::Table && subject.deletes && subject.object)
            notBack.insert(Identity(subject.object).get());
    };
    std::vector<std::size_t> madeTables;
    bool leaveOne = held_ && PlantedFault("cancelLeavesAWrite");
    for (std::size_t i = entries_.size(); i-- > 0;) {
        Entry& entry = entries_[i];
        if (!entry.live)
            continue;
        entry.live = false;
        if (std::exchange(leaveOne, false))
            continue;
        if (entry.made && !entry.undo) {
            // The objects made one after another in one document go in one call: each deletion call
            // may walk the whole document.
            std::vector<std::size_t> run{i};
            std::vector<IQuorixAPIObjectPtr> objects{entry.subject.object};
            for (std::size_t k = i; k-- > 0;) {
                Entry& earlier = entries_[k];
                if (earlier.live && (!earlier.made || earlier.undo || !SameObject(earlier.doc, entry.doc)))
                    break;
                if (!earlier.live)
                    continue;
                earlier.live = false;
                run.push_back(k);
                objects.push_back(earlier.subject.object);
            }
            i = run.back();
            // Named in the order they were made.
            std::reverse(objects.begin(), objects.end());
            std::vector<std::wstring> files;
            for (const std::size_t k : run)
                files.push_back(fileOfMade(entries_[k]));
            const bool deleted = static_cast<bool>(DeleteModelObjects(IQuorixDocument3DPtr(entry.doc), objects));
            for (std::size_t r = run.size(); r-- > 0;)
                if (!deleted)
                    kept(entries_[run[r]]);
                else {
                    dropNotDeleted(entries_[run[r]].made);
                    goneWithFile(entries_[run[r]], files[r]);
                }
            continue;
        }
        // A table the journal made goes last: the tables the undo brings back on its object stand
        // first, so that an object marked anew is never left without its marking.
        if (!entry.made && entry.subject.kind == JournalSubject::Table && entry.subject.whole && entry.subject.name.isEmpty()) {
            madeTables.push_back(i);
            continue;
        }
        undoEntry(entry);
    }
    for (auto i = madeTables.rbegin(); i != madeTables.rend(); ++i) {
        Entry& entry = entries_[*i];
        if (!entry.subject.object || !notBack.contains(Identity(entry.subject.object).get()))
            undoEntry(entry);
        else
            note(journalNotUndone, entryDocument(entry), JournalSubjectText(entry.subject), entry.subject.unit, entry.subject.name);
    }
    --journalUndoing;
    entries_.clear();
    made_.clear();
    madeTables_.clear();
}

QString Journal::entryDocument(const Entry& entry)
{
    return entry.name.isEmpty() ? subjectDocument(entry.doc, entry.subject) : entry.name;
}

void Journal::tellLeftovers()
{
    if (notes_.empty())
        return;
    std::erase_if(notes_, [](const Note& n) { return n.kind == journalRefused; });
    headline_.clear();
    tell();
}


bool Journal::refused() const
{
    return std::any_of(notes_.begin(), notes_.end(),
                       [](const Note& n) { return n.kind != journalKept && n.kind != journalAlso && n.kind != journalGone; });
}

QString Journal::message(const QString& own) const
{
    QStringList lines;
    // The caller's own message first, then what the journals inside it headed theirs with.
    const QString headline = own.isEmpty() ? headline_ : joinedHeads(own, headline_);
    // Each document once, in the order first met, with what it lists.
    const auto byDocument = [this](int kind) {
        std::vector<std::pair<QString, QStringList>> documents;
        for (const Note& n : notes_) {
            if (n.kind != kind)
                continue;
            auto it = std::find_if(documents.begin(), documents.end(), [&](const auto& d) { return d.first == n.document; });
            if (it == documents.end())
                it = documents.insert(documents.end(), {n.document, {}});
            if (!n.what.isEmpty())
                it->second.append(n.what);
        }
        // One title per document; kept objects that share one are counted.
        for (auto& [document, what] : documents) {
            QStringList once;
            QSet<QString> seen;
            for (const QString& w : what) {
                if (seen.contains(w))
                    continue;
                seen.insert(w);
                const qsizetype count = what.count(w);
                once.append(kind == journalNotDeleted && count > 1 ? QStringLiteral("%1 (%2)").arg(w).arg(count) : w);
            }
            what = once;
        }
        return documents;
    };
    if (!headline.isEmpty())
        lines.append(headline);
    else
        for (const auto& [document, what] : byDocument(journalRefused))
            lines.append(NotWrittenMessage(document));
    for (const auto& [document, what] : byDocument(journalNotDeleted))
        lines.append(translateTextToQString(L"Не удалось удалить объекты документа %1: %2.").arg(document, what.join(QStringLiteral(", "))));
    for (const auto& [document, what] : byDocument(journalNotUndone))
        lines.append(translateTextToQString(L"Не удалось отменить изменения в документе %1: %2.").arg(document, what.join(QStringLiteral(", "))));
    for (const auto& [document, what] : byDocument(journalKept))
        lines.append(KeptMessage(document, what.join(QStringLiteral(", "))));
    for (const Note& n : notes_)
        if (n.kind == journalAlso && !lines.isEmpty())
            lines.append(n.what);
    return lines.join(u'\n');
}

void Journal::tellAlso(const QStringList& lines)
{
    for (const QString& line : lines)
        note(journalAlso, {}, line);
}

void Journal::tell(const QString& own)
{
    if (Journal* outer = noteOuter()) {
        // Each inner journal's own message heads the outer one's, none dropped for another's.
        outer->headline_ = joinedHeads(outer->headline_, own.isEmpty() ? headline_ : own);
        foldNotes();
        return;
    }
    // With no host to show it to (the library let go of it), the notes stay untold.
    if (const QString text = message(own); !text.isEmpty()) {
        if (!quorixApp)
            return;
        // The documents the message names, as data: refused ones appear where nothing heads it.
        const JournalNotes noted = notes();
        QStringList named = own.isEmpty() && headline_.isEmpty() ? noted.refused : QStringList();
        for (const auto* documents : {&noted.notUndone, &noted.notDeleted, &noted.kept})
            named += documents->keys();
        ShowNotStored(text, named);
    }
    notes_.clear();
    headline_.clear();
}

void Journal::dropRecorded()
{
    entries_.clear();
    made_.clear();
    madeTables_.clear();
}

bool Journal::recording() { return openJournal && openJournal->undoDepth_ == journalUndoing; }

bool Journal::recordingFor(const IQuorixAPIObjectPtr& object)
{
    return recording() && !madeIn(object);
}

void Journal::record(const IQuorixDocumentPtr& doc, JournalSubject subject, std::function<Written()> undo)
{
    if (subject.kind == JournalSubject::Property && !journalUndoing)
        makeGoodProperty(doc, subject);
    if (!recording())
        return;
    // An object or table the open journal made goes with what is written on it. One an outer journal
    // made is not: this one, taken back alone, takes back its own writes on it; kept, it hands them
    // to the outer ones, which drop them where they made it (takesWith).
    const IQuorixDocumentPtr written = doc || !quorixApp ? doc : IQuorixDocumentPtr(quorixApp->GetActiveDocument());
    // An object made in any journal of the chain goes with its tables (stripped, should the host keep it).
    // What a window's earlier actions made is written on by a later one in its own journal, which
    // takes its writes back alone when it gives up; kept, the window's journal drops them.
    std::size_t at = 0;
    if (Journal* maker = madeIn(subject.object, &at, false)) {
        if (Entry& entry = maker->entries_[at]; subject.kind == JournalSubject::Table && !entry.tablesIn)
            entry.tablesIn = IQuorixDocument3DPtr(written);
        return;
    }
    if (openJournal->takesWith(subject, written))
        return;
    // The tables of a connector, a body or any object inside a part made go with that part too.
    if (subject.kind == JournalSubject::Table && withinMadePart(subject.object))
        return;
    if (subject.kind == JournalSubject::Table && subject.unit && subject.whole && subject.name.isEmpty())
        openJournal->madeTables_[subject.unit] = openJournal->entries_.size();
    // The document is named as it stands now: a null one is the document active now.
    openJournal->entries_.emplace_back(written, std::move(subject), std::move(undo));
}

void Journal::record(const QString& document, JournalSubject subject, std::function<Written()> undo)
{
    if (recording())
        openJournal->entries_.emplace_back(IQuorixDocumentPtr(), std::move(subject), std::move(undo), nullptr, document);
}

void Journal::recordMade(const IQuorixDocument3DPtr& doc, const IQuorixAPIObjectPtr& object, std::function<Written()> deleteIt)
{
    if (!recording() || !object || madeIn(object))
        return;
    const void* identity = Identity(object).get();
    openJournal->made_.emplace(identity, openJournal->entries_.size());
    openJournal->entries_.emplace_back(IQuorixDocumentPtr(doc), JournalSubject{JournalSubject::Object, object, {}}, std::move(deleteIt), identity);
}

void Journal::deleted(const std::vector<IQuorixAPIObjectPtr>& objects)
{
    for (Journal* journal = openJournal; journal; journal = journal->outer_) {
        // One the host kept at an earlier try is no longer kept.
        for (const IQuorixAPIObjectPtr& object : objects)
            journal->dropNotDeleted(Identity(object).get());
        if (journal->made_.empty())
            continue;
        for (const IQuorixAPIObjectPtr& object : objects) {
            const void* identity = Identity(object).get();
            const auto found = journal->made_.find(identity);
            if (found == journal->made_.end())
                continue;
            journal->entries_[found->second].live = false;
            journal->made_.erase(found);
            // The writes on it the journals inside its maker hold need no undo either.
            for (Journal* inner = openJournal; inner != journal; inner = inner->outer_)
                for (Entry& entry : inner->entries_)
                    if (!entry.made && entry.subject.object && Identity(entry.subject.object).get() == identity)
                        entry.live = false;
        }
    }
}

void Journal::noteRefused(const IQuorixDocumentPtr& doc, const IQuorixAPIObjectPtr& object)
{
    if (recording())
        openJournal->note(journalRefused, WrittenDocumentName(doc, object), {});
}

void Journal::noteRefusedProperty(const IQuorixDocumentPtr& doc, const IQuorixAPIObjectPtr& keeper, const QString& property)
{
    if (!recording())
        return;
    const QString document = subjectDocument(doc, {JournalSubject::Property, keeper, property});
    openJournal->note(journalRefused, document, {}, &propertyUnit, document + u'/' + property);
}

void Journal::makeGoodProperty(const IQuorixDocumentPtr& doc, const JournalSubject& subject)
{
    if (PlantedFault("madeGoodStaysUnwritten"))
        return;
    bool noted = false;
    for (const Journal* journal = openJournal; journal && !noted; journal = journal->outer_)
        noted = std::any_of(journal->notes_.begin(), journal->notes_.end(), [](const Note& n) { return n.unit == &propertyUnit; });
    if (!noted)
        return;
    const QString unitName = subjectDocument(doc, subject) + u'/' + subject.name;
    for (Journal* journal = openJournal; journal; journal = journal->outer_)
        std::erase_if(journal->notes_, [&unitName](const Note& n) { return n.unit == &propertyUnit && n.unitName == unitName; });
}

void Journal::noteKept(const QString& document, const QString& what)
{
    if (recording())
        openJournal->note(journalKept, document, what);
}

void Journal::noteNotDeleted(const IQuorixDocumentPtr& doc, const std::vector<IQuorixAPIObjectPtr>& objects)
{
    if (!recording())
        return;
    for (const IQuorixAPIObjectPtr& object : objects)
        openJournal->noteNotDeletedObject(keptInDocument(doc, object), object);
    if (objects.empty())
        openJournal->note(journalNotDeleted, WrittenDocumentName(doc), {});
}

void Journal::dropNotDeleted(const void* identity)
{
    if (notes_.empty() || !identity)
        return;
    const QString unitName = QString::number(quintptr(identity));
    for (Note& n : notes_)
        if (n.kind == journalNotDeleted && n.unit == &notDeletedUnit && n.unitName == unitName)
            n.kind = journalGone;
}

void Journal::noteNotDeletedObject(const QString& document, const IQuorixAPIObjectPtr& object)
{
    // Kept objects of one title are told with their count: each is noted once, by the object it is
    // (the host keeps it, so its identity stands while the note does).
    QString title = JournalObjectTitle(object);
    // One that is neither a part nor a model object (a mate) has no name to tell.
    if (title.isEmpty())
        title = journalKindWord(qx3d_unknown);
    note(journalNotDeleted, document, journalQuoted(title), &notDeletedUnit, QString::number(quintptr(Identity(object).get())));
}

void Journal::note(int kind, const QString& document, const QString& what, const void* unit, const QString& unitName)
{
    const auto same = [&](const Note& n) {
        return n.kind == kind && n.document == document && n.what == what && n.unit == unit && n.unitName == unitName;
    };
    if (std::none_of(notes_.begin(), notes_.end(), same))
        notes_.push_back({kind, document, what, unit, unitName});
}

void Journal::foldNotes()
{
    Journal* outer = noteOuter();
    if (!outer)
        return;
    // What a writer refused within an undo is that undo's to name, as not undone; only what it left
    // behind passes.
    for (Note& n : notes_)
        if (n.kind != journalGone && (!withinUndo() || n.kind != journalRefused))
            outer->note(n.kind, n.document, n.what, n.unit, n.unitName);
    notes_.clear();
}

Written DeleteModelObjects(const IQuorixDocument3DPtr& doc, const std::vector<IQuorixAPIObjectPtr>& objects, DeletionRefused refused)
{
    if (!doc)
        return objects.empty();
    if (doc->DeleteObjects(objects)) {
        Journal::deleted(objects);
        return true;
    }
    if (refused == DeletionRefused::Noted)
        Journal::noteNotDeleted(IQuorixDocumentPtr(doc), objects);
    return false;
}

void DropModelObjects(const IQuorixDocument3DPtr& doc, const std::vector<IQuorixAPIObjectPtr>& objects)
{
    if (!doc)
        return;
    // Named by the journal around, or told at once.
    Journal kept;
    (void)DeleteModelObjects(doc, objects);
    kept.commit();
}

void TellRefused(const IQuorixDocumentPtr& doc, const IQuorixAPIObjectPtr& object)
{
    Journal told;
    Journal::noteRefused(doc, object);
    told.commit();
}

void RecordMadeObject(const IQuorixDocument3DPtr& doc, const IQuorixAPIObjectPtr& made, const MadeObject& how)
{
    if (!made) {
        if (!how.unnoted)
            Journal::noteRefused(IQuorixDocumentPtr(doc), how.inModel);
        return;
    }
    std::function<Written()> deleteIt;
    if (how.deleteIt)
        deleteIt = [deleteIt = how.deleteIt, made] { return deleteIt(made); };
    // Without a document given, the object is the active document's, whose model holds it.
    Journal::recordMade(doc ? doc : ActiveDocument3D(), made, std::move(deleteIt));
}

IModelObjectPtr MakeModelObject(const IQuorixDocument3DPtr& doc, const IModelContainerPtr& container, int type, const MadeObject& how)
{
    return MakeObject(doc, [&] { return container ? container->CreateObject(type) : IModelObjectPtr(); }, how);
}

void ReportJournalFault(const QString& what) { qCCritical(journalLog).noquote() << what; }
