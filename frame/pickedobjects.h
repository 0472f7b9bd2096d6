// What the user picks in the model, in the library's terms; showing and hiding groups of curves;
// the own document of a component.
#pragma once

#include "journal/Written.h"

#include <qxapi/qxapi.h>

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

using FoundPart = std::pair<qxapi::IPartPtr, QString>;

// The innermost part above a picked object that is a block, a connector or a harness, or that has
// a main connection point; else the topmost part reached. Empty only for an empty object.
qxapi::IPartPtr GetSelectedPart(qxapi::IModelObjectPtr selectedObject);

// The outermost block, harness and connector part between a picked object and the active document's
// top part (the object itself and the top part are not examined), each with its designation or name.
void GetBlockCordAndPart(qxapi::IQuorixAPIObjectPtr object, FoundPart& block, FoundPart& cord, FoundPart& part);

// Shows (hidden false) or hides every object of the given types in part in one call. Connection lines
// are left as they are; discarded curves (names holding "Del") stay hidden.
void HiddenModels(qxapi::IPartPtr part, std::vector<qxObj3dTypeEnum> types, bool hidden);
// Whether HiddenModels with the same arguments would change what the part's model holds: a caller
// that must open the part for it opens it only then.
bool HiddenModelsChange(const qxapi::IPartPtr& part, const std::vector<qxObj3dTypeEnum>& types, bool hidden);
// Sets an object's hidden state and rebuilds it; nothing when it is in that state already. A refused
// rebuild is told for doc (see TellRefused) only where the state did not hold.
void SetModelHidden(const qxapi::IQuorixDocumentPtr& doc, const qxapi::IModelObjectPtr& object, bool hidden);

// The document of a component part, found open or opened (shown or not as visible says), made the
// active document and switched to the embodiment that the component shows. Empty when it cannot be
// had; the caller closes it.
qxapi::IQuorixDocument3DPtr OpenDocumentWithEmbodiment(qxapi::IPartPtr part, bool visible);
// Such a document with its changes kept: saved when the user has it open (it stays open), else
// closed with them saved. False, after NotSavedMessage naming its file, when the host could not
// write the file (the file keeps its earlier content; a hidden document is closed all the same).
Written SaveOwnDocument(const qxapi::IQuorixDocument3DPtr& doc);

// A document closed with its changes saved: false, after NotSavedMessage naming its file, when the
// host could not write it.
Written CloseSavingDocument(const qxapi::IQuorixDocumentPtr& doc);

// The document's changes written to its file, or closed with them written; nothing told. A document
// that holds no change is neither saved nor closed saving: a save that writes nothing is not asked
// for, so the host cannot refuse it. False when the host did not write (or close) it.
Written SaveChanges(const qxapi::IQuorixDocumentPtr& doc);
Written CloseKeepingChanges(const qxapi::IQuorixDocumentPtr& doc);

// "Не удалось сохранить файл «<file>».", translated; file is shown as the system writes paths.
QString NotSavedMessage(const QString& file);
// That message for each file, one a line.
QString NotSavedMessage(const QStringList& files);
// That message in the host's error box with the library's caption; while a NotSavedFiles lives, the
// file is gathered there instead.
void ShowNotSaved(const QString& file);
// The files a step could not write, told in one message (none: nothing is shown), or gathered.
void ShowNotSaved(const QStringList& files);
// Any other message of a write that did not reach the model or a document, shown and gathered alike;
// named: the documents it names as left changed or unwritten (a journal's, which knows them).
void ShowNotStored(const QString& message, const QStringList& named = {});
// "Не удалось записать изменения в документ <document>.", translated, naming doc (null: the active
// document) by its name: the message of a refused write whose command has none of its own. Shown
// through ShowNotStored.
QString NotWrittenMessage(qxapi::IQuorixDocumentPtr doc);
QString NotWrittenMessage(const QString& document);
void ShowNotWritten(const qxapi::IQuorixDocumentPtr& doc);
// That message naming the document of part's model: a harness's own file (W1.qxa) for its curves,
// routes, pipes and link lines, when it is a component edited in place.
void ShowNotWritten(const qxapi::IQuorixDocumentPtr& doc, const qxapi::IPartPtr& part);

// The files an operation of many saves could not write, and the other writes it could not make,
// told once in its own final message.
class NotSavedFiles {
public:
    NotSavedFiles();
    ~NotSavedFiles();
    NotSavedFiles(const NotSavedFiles&) = delete;
    NotSavedFiles& operator=(const NotSavedFiles&) = delete;
    // Each file once, in the order first met.
    const QStringList& files() const { return files_; }
    // Each message of ShowNotStored once, in the order first met.
    const QStringList& notStored() const { return notStored_; }
    // The documents those messages name as left changed or unwritten, as the journals that told
    // them noted them: data, for a caller that must not name one again.
    const QStringList& named() const { return named_; }

private:
    friend void ShowNotSaved(const QStringList& files);
    friend void ShowNotStored(const QString& message, const QStringList& named);
    QStringList files_;
    QStringList notStored_;
    QStringList named_;
    NotSavedFiles* outer_ = nullptr;
};
