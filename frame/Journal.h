// One journal of a command's host writes, so that a command the host refuses part-way is undone
// whole, and what could not be undone is told exactly.
//
// A command, or a dialog's OK, opens one for its writes and either keeps them or undoes them:
//
//     Journal journal;
//     if (!SaveStoragesData(doc, name, rows) || !AddRowAttributeForDocument(doc, part, 0, key, value, {}))
//         return journal.fail();          // undone newest first, then told once
//     journal.commit();                   // kept: the journal forgets them
//
// fail(own) undoes and tells: own (the command's own message, when it has one) or, for each document
// a write was refused in, "Не удалось записать изменения в документ <document>."; then, where the host
// refused an undo too, "Не удалось отменить изменения в документе <document>: <what>." naming each
// table, storage, property or object that stayed changed once the whole undo is done; the objects
// whose deletion the host refused; and what the command keeps of its work all the same (noteKept),
// "Сохранены изменения в документе <document>: <what>." A journal that goes out of scope uncommitted is undone (and not told): a command commits
// once its writes are done, and again after writes it makes past an earlier commit.
//
// A journal opened while another is open folds into it: its commit hands its writes to the outer one
// (undone with it when that one fails), its undo takes back only its own, and its notes and its
// telling pass to the outer one, which alone tells. So a helper that must be whole opens its own.
//
// Writers: every frame writer (attribute tables, rows and cells, storages, property values, material
// tubes) records here, while a journal is open, how to undo each write it made, and notes each write
// the host refused. A writer outside frame/ does the same with record() and noteRefused(); it reads
// what it overwrites only while recording() says a journal is open. A leader it made, for instance:
//
//     if (!leader)
//         Journal::noteRefused(doc);
//     else
//         Journal::record(doc, {JournalSubject::Object, leader, {}}, [doc, leader] { return DeleteModelObjects(doc, {leader}); });
//
// Deletions cannot be undone: DeleteModelObjects notes a refused one, and a command deletes what it
// replaces last. forget() drops the writes of a document saved or discarded meanwhile.
#pragma once

#include "frame/Written.h"

#include <qxapi/qxapi.h>

#include <QString>

#include <functional>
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
    QString name;
    // What the undo brings back (a table, a storage of a document, with name), and whether it brings
    // it back whole (a table it deletes again, a list it writes back): the undos of that unit the
    // host refused before it in the same undo then left nothing changed.
    const void* unit = nullptr;
    bool whole = false;
};

class Journal {
public:
    Journal();
    // Undoes what was recorded and not committed.
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // Keeps every write recorded so far: forgotten, or handed to the journal this one is opened in.
    void commit();
    // Undoes every write recorded since the last commit, newest first, reading each undo: one the
    // host refuses is noted with what stayed changed.
    void undo();
    // Whether a write was refused (a deletion, an undo) since the journal opened or last told; what
    // is kept is no refusal.
    bool refused() const;
    // The message of what was refused, as described above; empty when nothing was and own is empty.
    QString message(const QString& own = {}) const;
    // Shows the message once (ShowNotStored) and forgets the notes; nothing is shown when it is
    // empty. In a journal opened inside another, the outer one tells instead.
    void tell(const QString& own = {});
    // undo(), then tell(own).
    void fail(const QString& own = {});
    // Drops what was recorded since the last commit without undoing it: writes to a document closed
    // without saving went with it, and those of a document saved and closed can no longer be undone.
    void forget();

    // For writers. Whether a journal is open and records.
    static bool recording();
    // Records in the open journal how to undo a write just made in doc on subject; nothing while
    // none is open. The write is for doc, or for the document of the component part whose model
    // holds the subject's object.
    static void record(const qxapi::IQuorixDocumentPtr& doc, JournalSubject subject, std::function<Written()> undo);
    // Notes a write the host refused in doc (null: the active document), on object when given: a
    // model object of a component part edited in place is written for that component's document.
    static void noteRefused(const qxapi::IQuorixDocumentPtr& doc, const qxapi::IQuorixAPIObjectPtr& object = {});
    // Notes what the command keeps of its work in doc although it did not complete (a half it does
    // not take back), so that the message names it as kept.
    static void noteKept(const qxapi::IQuorixDocumentPtr& doc, const QString& what);
    // Notes objects of doc the host refused to delete.
    static void noteNotDeleted(const qxapi::IQuorixDocumentPtr& doc, const std::vector<qxapi::IQuorixAPIObjectPtr>& objects);

private:
    struct Entry;
    struct Note;
    void note(int kind, const QString& document, const QString& what, const void* unit = nullptr, const QString& unitName = {});
    void foldNotes();

    Journal* outer_ = nullptr;
    std::vector<Entry> entries_;
    std::vector<Note> notes_;
    QString headline_;
};

// How the message names an object: a part by its path of part names below the document's top part,
// another object by its name after its part's path.
QString JournalObjectTitle(const qxapi::IQuorixAPIObjectPtr& object);

// The name of the document a write on object through doc is for: a model object of a component part
// edited in place belongs to that component's file (W1.qxa for a harness's curves, pipes and link
// lines); a part occurrence's tables, and anything else, to doc (null: the active document).
QString WrittenDocumentName(qxapi::IQuorixDocumentPtr doc, const qxapi::IQuorixAPIObjectPtr& object = {});
// The name of the document a write into part's model is for: the file of the component part edited
// in place that holds it, else doc's.
QString ModelDocumentName(qxapi::IQuorixDocumentPtr doc, qxapi::IPartPtr part);

// Deletes objects of doc in one host call. False, noted in the open journal with the objects, when
// the host refused: nothing was deleted. A deletion is a command's last write.
Written DeleteModelObjects(const qxapi::IQuorixDocument3DPtr& doc, const std::vector<qxapi::IQuorixAPIObjectPtr>& objects);
// DeleteModelObjects of what a command clears away or takes back of its own making, where nothing
// else hangs on the deletion: what the host keeps is named by the open journal, else told at once.
void DropModelObjects(const qxapi::IQuorixDocument3DPtr& doc, const std::vector<qxapi::IQuorixAPIObjectPtr>& objects);
