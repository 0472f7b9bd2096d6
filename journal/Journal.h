// One journal of a command's host writes, so that a command the host refuses part-way is undone
// whole, and what could not be undone is told exactly.
//
// A journal ends in exactly one of five ways:
//   commit(own)       kept: the writes stand; with no journal around it tells what it noted (own
//                     first, when given; nothing noted, nothing shown), inside another it hands it
//                     all on;
//   keepForGood(own)  kept for good: the writes stand out of reach of the journal around, which
//                     gets only the notes (a document saved or discarded meanwhile took them);
//   fail(own)         taken back, newest first, and told (own, or the documents refused, and what
//                     stayed);
//   tellOnly(own)     told as fail tells, nothing taken back: what was written went otherwise (the
//                     command deleted it whole, or its document was closed);
//   giveUp(why)       given up on purpose, nothing written being wanted: taken back, what stayed told.
//
//     Journal journal;
//     if (!SaveStoragesData(doc, name, rows) || !AddRowAttributeForDocument(doc, part, 0, key, value, {}))
//         return journal.fail();
//     journal.commit();
//
// commit() closes the journal: what the command writes after it is recorded in the journal around
// it, if any, and never taken back by this one. A journal that goes out of scope still open is a
// fault: it is undone, and reported on the "vivev.journal" logging category, which the tests, the
// demo and the sweeps fail on; so is one that ends holding notes nobody told.
//
// What is told: own (the command's own message, when it has one) or, for each document a write was
// refused in, "Не удалось записать изменения в документ <document>."; then, where the host refused
// an undo too, "Не удалось отменить изменения в документе <document>: <what>." naming each table,
// storage, property or object that stayed changed once the whole undo is done; the objects whose
// deletion the host refused; and what the command keeps of its work all the same (noteKept),
// "Сохранены изменения в документе <document>: <what>." notes() gives the same as data, for a
// caller that words its own message by them.
//
// A journal opened while another is open folds into it: its commit hands its writes to the outer one
// (undone with it when that one fails), its undo takes back only its own, and its notes and its
// telling pass to the outer one, which alone tells. So a helper that must be whole opens its own and
// gives it up on a refusal, leaving the message to its caller's journal. A window's journal (Held)
// takes the writes of the window's actions for its Cancel, never their notes.
//
// Writers: every frame writer (attribute tables, rows and cells, storages, property values, material
// tubes) records here, while a journal is open, how to undo each write it made, and notes each write
// the host refused. A writer outside frame/ does the same with record() and noteRefused(); it reads
// what it overwrites only while recordingFor() says the write will be recorded. Whatever a command
// makes (a model object, a part, a mate, a leader) is made through the one maker, MakeObject, with
// the host call that makes it, and recorded as made, so that the undo deletes it; what is then
// written on its tables and properties in the same journal goes with it and is not recorded one by
// one:
//
//     IModelObjectPtr made = MakeModelObject(doc, container, qx3d_spline, inModel);
//     IMateConstraint3DPtr mate = MakeObject(doc, [&] { return mates->AddMate(mc_Coincidence); });
//
// Deletions cannot be undone: DeleteModelObjects notes a refused one, and a command deletes what it
// replaces last. An object the journal made and the command deleted again needs no undo, and is no
// longer named as one the host kept.
#pragma once

#include "journal/Written.h"

#include <qxapi/qxapi.h>

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <unordered_map>
#include <vector>

// What a write changed, as the message names it.
struct JournalSubject {
    enum Kind {
        // The attribute tables of object.
        Table,
        // The storage named name.
        Storage,
        // The property named name of object.
        Property,
        // The object itself (made by the command).
        Object,
    };
    Kind kind = Object;
    qxapi::IQuorixAPIObjectPtr object;
    // For a storage or a property, its name; for a table, the row written, when one is; for an
    // object that may be gone when the message names it, its title.
    QString name;
    // What the undo brings back (a table, a storage of a document, with name; a row of a table,
    // with its name), and whether it brings it back whole (a table or a row it deletes again, a list
    // it writes back): the undos of that unit the host refused before it in the same undo then left
    // nothing changed. A table's whole undo covers its rows too.
    const void* unit = nullptr;
    bool whole = false;
    // For a table, whether the write deleted it: a table the journal made and deleted again needs no
    // undo.
    bool deletes = false;
};

// What a journal noted, as data: the documents the host refused writes in, and per document what
// stayed changed once an undo was done, the objects the host did not delete, and what the command
// keeps of its work although it did not complete.
struct JournalNotes {
    QStringList refused;
    QMap<QString, QStringList> notUndone;
    QMap<QString, QStringList> notDeleted;
    QMap<QString, QStringList> kept;
    bool empty() const { return refused.isEmpty() && notUndone.isEmpty() && notDeleted.isEmpty() && kept.isEmpty(); }
    // Whether a note names the document: a write refused in it, or something left there.
    bool names(const QString& document) const
    {
        return refused.contains(document) || notUndone.contains(document) || notDeleted.contains(document) || kept.contains(document);
    }
};

// Where a journal was opened, as the compiler gives it at the call.
struct JournalSite {
    const char* file;
    unsigned line;
};

struct MadeObject;

class Journal {
public:
    explicit Journal(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE());
    // A journal a window holds for its Cancel: never the open journal, so that writes are not
    // recorded in it on their own; the journals of the window's actions hand it what its Cancel
    // takes back. It ends as any other.
    struct Held {};
    explicit Journal(Held, const char* file = __builtin_FILE(), unsigned line = __builtin_LINE());
    // A journal of a window's action whose kept writes go to the window's held journal, to be taken
    // back by its Cancel; while it is open, held stands around it (what held made goes with its
    // tables, and what is deleted of it needs no undo), yet its notes are told as a journal with none
    // around it tells them.
    explicit Journal(Journal& held, const char* file = __builtin_FILE(), unsigned line = __builtin_LINE());
    // A journal still open here is a fault (reported, see above): its writes are undone, and with no
    // journal around it what could not be undone is told.
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // Keeps every write recorded so far and closes the journal: with none around, tells what was
    // noted (own first, when given); else hands the writes, the notes and own to the outer journal.
    void commit(const QString& own = {});
    // undo(), then tells own (or the documents refused) with what stayed, and closes the journal.
    void fail(const QString& own = {});
    // Keeps every write recorded so far for good and closes the journal: none is handed to the
    // journal around, which can no longer take them back (writes to a document saved or discarded
    // meanwhile, or work that stands whatever becomes of the command); what was noted is told, or
    // handed on, as commit tells it.
    void keepForGood(const QString& own = {});
    // Tells own (or the documents refused) with what stayed, as fail does, and closes the journal
    // taking nothing back: what was recorded went otherwise (deleted whole by the command, or with
    // a document closed without saving).
    void tellOnly(const QString& own = {});
    // Takes back every write recorded, on purpose, and closes the journal: why says why nothing of it
    // was wanted. The notes pass to the journal around; with none, what could not be undone is told.
    // Returns the notes it passed on.
    JournalNotes giveUp(const char* why);

    // Undoes every write recorded since the journal opened or last committed, newest first, reading
    // each undo: one the host refuses is noted with what stayed changed. The journal stays open.
    void undo();
    // Whether a write was refused (a deletion, an undo) since the journal opened or last told; what
    // is kept is no refusal.
    bool refused() const;
    // What was noted since the journal opened or last told.
    JournalNotes notes() const;
    // The message of what was refused, as described above; empty when nothing was and own is empty.
    QString message(const QString& own = {}) const;
    // Lines the next message tells after all else, when it tells anything: what stands beside the
    // refusal that the user must know of.
    void tellAlso(const QStringList& lines);
    // Whether the journal has not ended yet.
    bool open() const { return state_ == State::open; }
    // How many writes the journal holds to undo; keep(from, to) keeps those recorded between two
    // such counts: they are no longer taken back (a window's action its user saved meanwhile).
    std::size_t recorded() const;
    void keep(std::size_t from, std::size_t to);
    // Adds to this journal how to undo a write just made; one the host does not let back is named
    // as subject in document.
    void add(const QString& document, JournalSubject subject, std::function<Written()> undo);

    // For writers. Whether a journal is open and records.
    static bool recording();
    // Whether a write on object would be recorded: a journal records, and object was not made in the
    // open one (an object made in the journal takes its tables and properties with it when undone).
    static bool recordingFor(const qxapi::IQuorixAPIObjectPtr& object);
    // Records in the open journal how to undo a write just made in doc on subject; nothing while
    // none is open, or when the subject's object was made in the open journal. The write is for doc,
    // or for the document of the component part whose model holds the subject's object.
    static void record(const qxapi::IQuorixDocumentPtr& doc, JournalSubject subject, std::function<Written()> undo);
    // The same for a write named by its document's name, on an object that may be gone by the time
    // the message names it (subject.name then names it).
    static void record(const QString& document, JournalSubject subject, std::function<Written()> undo);
    // Notes a write the host refused in doc (null: the active document), on object when given: a
    // model object of a component part edited in place is written for that component's document.
    static void noteRefused(const qxapi::IQuorixDocumentPtr& doc, const qxapi::IQuorixAPIObjectPtr& object = {});
    // Notes a write of property of keeper the host refused, for the keeper's own file (a component
    // part's model file holds its properties): a write of that property there recorded after it
    // makes it good, the file then holding what the command meant.
    static void noteRefusedProperty(const qxapi::IQuorixDocumentPtr& doc, const qxapi::IQuorixAPIObjectPtr& keeper, const QString& property);
    // Notes what the command keeps of its work in doc although it did not complete (a half it does
    // not take back), so that the message names it as kept.
    static void noteKept(const QString& document, const QString& what);
    // Notes objects of doc the host refused to delete.
    static void noteNotDeleted(const qxapi::IQuorixDocumentPtr& doc, const std::vector<qxapi::IQuorixAPIObjectPtr>& objects);
    // Objects the command deleted: the ones a journal made need no undo any more.
    static void deleted(const std::vector<qxapi::IQuorixAPIObjectPtr>& objects);

private:
    friend void RecordMadeObject(const qxapi::IQuorixDocument3DPtr& doc, const qxapi::IQuorixAPIObjectPtr& made,
                                 const MadeObject& how);
    // Records an object just made in doc (a model object, a part, a mate, a leader): the undo
    // deletes it, through DeleteModelObjects unless delete is given. One the host keeps is named as
    // an object it refused to delete. Only the maker records what is made.
    static void recordMade(const qxapi::IQuorixDocument3DPtr& doc, const qxapi::IQuorixAPIObjectPtr& object,
                           std::function<Written()> deleteIt = {});
    enum class State : unsigned char { open, kept, failed, givenUp };
    struct Entry;
    struct Note;
    void note(int kind, const QString& document, const QString& what, const void* unit = nullptr, const QString& unitName = {});
    void noteNotDeletedObject(const QString& document, const qxapi::IQuorixAPIObjectPtr& object);
    // A property written: the refusals of it noted in the open journals are made good.
    static void makeGoodProperty(const qxapi::IQuorixDocumentPtr& doc, const JournalSubject& subject);
    void foldNotes();
    // Drops what was recorded without undoing it.
    void dropRecorded();
    // A note of an object the host kept from deletion no longer holds: the object is gone.
    void dropNotDeleted(const void* identity);
    // Shows the message once (ShowNotStored) and forgets the notes; nothing is shown when it is
    // empty. In a journal opened inside another, the outer one tells instead.
    void tell(const QString& own = {});
    // The journal this one's notes pass to: the one around it, unless that is a window's held
    // journal, which takes writes alone.
    Journal* noteOuter() const { return outer_ && !outer_->held_ ? outer_ : nullptr; }
    // The journal of the chain that made object, with the index of its entry; null when none did,
    // or, held false, a window's held journal did.
    static Journal* madeIn(const qxapi::IQuorixAPIObjectPtr& object, std::size_t* at = nullptr, bool held = true);
    // Whether object is a part made in a journal of the chain, or lies inside one.
    static bool withinMadePart(const qxapi::IQuorixAPIObjectPtr& object);
    // Whether a write on subject (in doc) goes with an object or table this journal made, so that it
    // needs no undo of its own; a deletion of such a table ends the table's own undo.
    bool takesWith(const JournalSubject& subject, const qxapi::IQuorixDocumentPtr& doc);
    bool takesWith(const Entry& entry);
    // Leaves the chain of open journals and ends in state; false (a fault reported) when it had
    // ended before.
    bool close(State ended);
    // The notes to the journal around, or what could not be undone told where none is.
    void passNotes();
    void tellLeftovers();
    static QString entryDocument(const Entry& entry);

    Journal* outer_ = nullptr;
    // The held journal this one resumed around itself, when it did.
    Journal* resumed_ = nullptr;
    std::vector<Entry> entries_;
    // The objects this journal's entries made, by identity, with their entry's index.
    std::unordered_map<const void*, std::size_t> made_;
    // The tables its entries made (a whole table's unit), with their entry's index: what is written
    // on them goes with them.
    std::unordered_map<const void*, std::size_t> madeTables_;
    std::vector<Note> notes_;
    QString headline_;
    JournalSite opened_;
    State state_ = State::open;
    bool held_ = false;
    // How many undos were running when it opened: a journal opened by an undo (a writer that must be
    // whole) records its own writes, and hands none of them, nor its refusals, to a journal opened
    // before that undo.
    int undoDepth_ = 0;
    bool withinUndo() const;
};

// Reports a journal that ended otherwise than kept, told or given up on the "vivev.journal" logging
// category (critical), which the host's log shows and the stand-in host counts as a failure.
void ReportJournalFault(const QString& what);

// "Сохранены изменения в документе <document>: <what>.": what a command that did not complete keeps
// of its work all the same.
QString KeptMessage(const QString& document, const QString& what);

// How the message names an object: a part by its path of part names below the document's top part,
// another object by its name after its part's path.
QString JournalObjectTitle(const qxapi::IQuorixAPIObjectPtr& object);
// How the message names what a write changed: "атрибуты «<title>»" for an object's tables, a
// storage, a property of an object, or the object itself.
QString JournalSubjectText(const JournalSubject& subject);

// The name of the document a write on object through doc is for: a model object of a component part
// edited in place belongs to that component's file (W1.qxa for a harness's curves, pipes and link
// lines); a part occurrence's tables, and anything else, to doc (null: the active document).
QString WrittenDocumentName(qxapi::IQuorixDocumentPtr doc, const qxapi::IQuorixAPIObjectPtr& object = {});
// The name of the document a write into part's model is for: the file of the component part edited
// in place that holds it, else doc's.
QString ModelDocumentName(qxapi::IQuorixDocumentPtr doc, qxapi::IPartPtr part);

// What a refused deletion is to the open journal: objects kept, noted with them; or nothing, where
// the caller answers the refusal by taking away the whole of what holds them and tells it in words
// of its own, so that no object of it stays to name.
enum class DeletionRefused { Noted, CallerTakesAllBack };
// Deletes objects of doc in one host call. False, noted in the open journal with the objects (unless
// refused says otherwise), when the host refused: nothing was deleted. A deletion is a command's
// last write.
Written DeleteModelObjects(const qxapi::IQuorixDocument3DPtr& doc, const std::vector<qxapi::IQuorixAPIObjectPtr>& objects,
                           DeletionRefused refused = DeletionRefused::Noted);
// DeleteModelObjects of what a command clears away or takes back of its own making, where nothing
// else hangs on the deletion: what the host keeps is named by the open journal, else told at once.
void DropModelObjects(const qxapi::IQuorixDocument3DPtr& doc, const std::vector<qxapi::IQuorixAPIObjectPtr>& objects);
// A write the host refused in doc on object (see noteRefused): named by the open journal, else told
// at once.
void TellRefused(const qxapi::IQuorixDocumentPtr& doc, const qxapi::IQuorixAPIObjectPtr& object = {});
// How the maker records what it made: inModel, the object whose document a refusal is noted for
// (else doc's); unnoted, a refusal its caller tells in words of its own, or of a temporary that
// only serves a search, is not noted; deleteIt, how the undo takes it back (else DeleteModelObjects
// in doc).
struct MadeObject {
    qxapi::IQuorixAPIObjectPtr inModel = {};
    bool unnoted = false;
    std::function<Written(const qxapi::IQuorixAPIObjectPtr&)> deleteIt = {};
};
// What the maker does with the result of its host call: made, recorded in the open journal; none,
// noted refused as how says.
void RecordMadeObject(const qxapi::IQuorixDocument3DPtr& doc, const qxapi::IQuorixAPIObjectPtr& made, const MadeObject& how);
// The one maker of what a command adds to a document: make is the one host call that makes it (a
// model object, a part added from a file, formed of others or made in a file of its own, a mate, a
// leader) in doc (null: the active document), and what it returns is recorded as made in the open
// journal, which deletes it when undone; empty, and noted refused, when the host made none.
template <class Make>
auto MakeObject(const qxapi::IQuorixDocument3DPtr& doc, Make&& make, const MadeObject& how = {}) -> decltype(make())
{
    auto made = make();
    RecordMadeObject(doc, qxapi::IQuorixAPIObjectPtr(made), how);
    return made;
}
// A new model object of type in container, through the maker.
qxapi::IModelObjectPtr MakeModelObject(const qxapi::IQuorixDocument3DPtr& doc, const qxapi::IModelContainerPtr& container,
                                       int type, const MadeObject& how);
inline qxapi::IModelObjectPtr MakeModelObject(const qxapi::IQuorixDocument3DPtr& doc, const qxapi::IModelContainerPtr& container,
                                              int type, const qxapi::IQuorixAPIObjectPtr& inModel = {})
{
    return MakeModelObject(doc, container, type, MadeObject{inModel});
}
