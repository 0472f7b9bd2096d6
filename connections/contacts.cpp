#include "connections/contacts.h"

#include "connections/contactrow.h"
#include "connections/records.h"
#include "journal/Journal.h"
#include "frame/globals.h"
#include "frame/partsearch.h"
#include "frame/pickedobjects.h"
#include "journal/storages.h"

#include <QStringList>

#include <algorithm>

using namespace qxapi;

namespace {

// The placeholder of a block's connector that is not given.
const QString noConnector = QStringLiteral("---");

// A connector designation of a record: absent when empty or holding the "--" placeholder.
bool usable(const QString& designation) { return !designation.isEmpty() && !designation.contains(QLatin1String("--")); }

IQuorixDocumentPtr activeDocument()
{
    return quorixApp ? quorixApp->GetActiveDocument() : IQuorixDocumentPtr();
}

// Visits of components' own documents. Each visit leaves the home document active again; when the
// home document was itself closed by a visit, the document active on entry takes its place. Only
// documents hidden from the user are closed: one the user has open stays open with its changes.
class DocumentVisits {
public:
    DocumentVisits() : entry_(activeDocument()), home_(entry_) {}

    void setHome(const IQuorixDocumentPtr& home) { home_ = home; }

    std::vector<QString> read(const IQuorixDocument3DPtr& doc, const std::wstring& storage)
    {
        doc->Activate();
        std::vector<QString> rows = GetStoragesData(doc, storage);
        finish(doc, qxCloseDiscard);
        return rows;
    }

    // False, after the message naming it, when a list or the document's file could not be written.
    // Lists the document holds already are not written again, and a document that holds them all is
    // neither written nor saved; changed tells whether it was.
    bool write(const IQuorixDocument3DPtr& doc, std::vector<std::pair<std::wstring, std::vector<QString>>> lists, bool* changed)
    {
        doc->Activate();
        std::erase_if(lists, [&doc](const auto& list) { return GetStoragesData(doc, list.first) == list.second; });
        *changed = !lists.empty();
        if (lists.empty()) {
            (void)finish(doc, qxCloseDiscard); // nothing was written in it: a refused close loses nothing
            return true;
        }
        // A hidden document is saved with its file, or closed with it: no journal can take these
        // writes back.
        Journal written;
        Written stored = true;
        for (const auto& [storage, rows] : lists)
            stored &= SaveStoragesData(doc, storage, rows);
        // Named while the document is open: a closed one names nothing.
        const QString notStored = stored ? QString() : StoragesNotSavedMessage(doc, StoredList::Contacts);
        const QString file = QString::fromStdWString(IQuorixDocumentPtr(doc)->GetFilePath());
        if (doc->IsVisible())
            written.commit(notStored);
        else
            written.keepForGood(notStored);
        const bool saved = finish(doc, qxCloseSave);
        if (!saved)
            ShowNotSaved(file);
        return stored && saved;
    }

    void returnHome()
    {
        if (home_ && !isClosed(home_))
            home_->Activate();
        else if (entry_ && !isClosed(entry_))
            entry_->Activate();
    }

private:
    // False when the document was to be closed and the host did not close it or, saving, could not
    // write it.
    bool finish(const IQuorixDocument3DPtr& doc, int closeOption)
    {
        bool done = true;
        if (!doc->IsVisible()) {
            const IQuorixDocumentPtr closing(doc);
            done = closeOption == qxCloseSave ? bool(CloseKeepingChanges(closing)) : closing->Close(closeOption);
            // A save that failed may have closed it all the same: it is never gone back to.
            if (done || closeOption == qxCloseSave)
                closed_.push_back(closing);
        }
        returnHome();
        return done;
    }

    bool isClosed(const IQuorixDocumentPtr& doc) const
    {
        for (const IQuorixDocumentPtr& c : closed_)
            if (SameObject(c, doc))
                return true;
        return false;
    }

    IQuorixDocumentPtr entry_;
    IQuorixDocumentPtr home_;
    std::vector<IQuorixDocumentPtr> closed_;
};

// The first part of the active assembly marked as block refdes; an empty designation names none.
IPartPtr findComponent(const QString& refdes)
{
    if (refdes.isEmpty())
        return {};
    const PartList found = FindParts({}, refdes, QString(), false);
    return found.empty() ? IPartPtr() : found.front().first;
}

QString row(const QString& refPart, int number, const QString& name, bool checked)
{
    const QString k = QString::number(number);
    if (checked)
        return refPart + u'#' + k + u'#' + k + u'#' + QString() + u'#' + QString::number(contactChecked) + u'#' + "##";
    return refPart + u'#' + k + u'#' + name + u'#' + "##";
}

} // namespace

std::wstring ContactStorageName(const QString& designation) { return (QStringLiteral("Contact") + designation).toStdWString(); }

Written RenameContactStorages(const IQuorixDocument3DPtr& doc, const std::vector<std::pair<QString, QString>>& renames)
{
    if (!doc)
        return true;
    struct Move {
        QString from;
        QString to;
        std::vector<QString> rows;
    };
    std::vector<Move> moves;
    for (const auto& [from, to] : renames) {
        if (from.isEmpty() || to.isEmpty() || from == to)
            continue;
        std::vector<QString> rows = GetStoragesData(doc, ContactStorageName(from));
        if (rows.empty())
            continue;
        // Only the first field is rewritten: the rest of a row, fields beyond the six included, stays.
        const QString named = from + u'#';
        for (QString& row : rows)
            if (row == from || row.startsWith(named))
                row.replace(0, from.size(), to);
        moves.push_back({from, to, std::move(rows)});
    }
    // All or none: a refused storage takes back the ones written before it (as far as the host
    // lets; the rest is noted in the open journal), and the refusal is the caller's to tell.
    Journal journal;
    for (const Move& move : moves)
        if (!SaveStoragesData(doc, ContactStorageName(move.to), move.rows)) {
            journal.giveUp("a write refused: taken back whole, the caller tells it");
            return false;
        }
    for (const Move& move : moves)
        if (std::none_of(moves.begin(), moves.end(), [&](const Move& other) { return other.to == move.from; }))
            RemoveStoragesData(doc, ContactStorageName(move.from));
    journal.commit();
    return true;
}

std::vector<QString> GetOnlyPins(IPartPtr part, QString refPart)
{
    std::vector<QString> rows;
    IModelContainerPtr container = part ? part->GetModelContainer() : IModelContainerPtr();
    if (!container)
        return rows;
    int ipin = 0, icont = 0, ipoint = 0;
    for (const IModelObjectPtr& object : container->GetObjects(qx3d_unknown)) {
        if (!object)
            continue;
        const QString name = QString::fromStdWString(object->GetName());
        if (name.contains(QLatin1String("pin_"), Qt::CaseInsensitive)) {
            QString nameContact = name;
            nameContact.remove(QLatin1String("pin_"), Qt::CaseInsensitive);
            rows.push_back(row(refPart, ++ipin, nameContact, false));
        }
        if (name == QStringLiteral("cont_%1").arg(icont + 1)) {
            ++icont;
            rows.push_back(row(refPart, icont, QString::number(icont), false));
        }
        if (name.contains(QStringLiteral(";%1;").arg(ipoint + 1)))
            rows.push_back(row(refPart, ++ipoint, QString(), true));
    }
    return rows;
}

namespace {

std::vector<std::pair<QString, QString>> pinsOfBlock(const IPartPtr& block, const QString& refBlock,
                                                     const QString& refPart, bool fullTable, bool allRows,
                                                     DocumentVisits& visits)
{
    if (!block)
        return {};
    visits.setHome(activeDocument());

    const bool withConnector = !refPart.isEmpty() && refPart != noConnector;
    std::vector<QString> rows;
    if (withConnector) {
        if (IQuorixDocument3DPtr blockDoc = OpenDocumentWithEmbodiment(block, false))
            rows = visits.read(blockDoc, ContactStorageName(refPart));
    } else {
        rows = GetStoragesData(IQuorixDocument3DPtr(), ContactStorageName(refBlock));
    }

    IPartPtr component;
    if (rows.empty()) {
        if (withConnector) {
            const PartList found = FindParts(block, refBlock, refPart, false);
            component = found.empty() ? IPartPtr() : found.front().first;
        } else {
            component = block;
        }
        if (component)
            if (IQuorixDocument3DPtr own = OpenDocumentWithEmbodiment(component, false))
                rows = visits.read(own, ContactStorageName(QString()));
    }
    if (rows.empty() && component)
        rows = GetOnlyPins(component, refPart);

    return ContactPinSignals(rows, fullTable, allRows);
}

} // namespace

std::vector<std::pair<QString, QString>> GetPins(QString refBlock, QString refPart, bool fullTable, IPartPtr partUnit,
                                                 bool allRows)
{
    DocumentVisits visits;
    IPartPtr block;
    if (partUnit) {
        refPart.clear();
        block = partUnit;
        // The part's own document stays open and active for the steps below and for the caller.
        OpenDocumentWithEmbodiment(partUnit, false);
    } else {
        block = findComponent(refBlock);
    }
    return pinsOfBlock(block, refBlock, refPart, fullTable, allRows, visits);
}

std::vector<std::pair<QString, QString>> GetPinsOfBlock(IPartPtr block, QString refBlock, QString refPart,
                                                        bool fullTable, bool allRows)
{
    DocumentVisits visits;
    return pinsOfBlock(block, refBlock, refPart, fullTable, allRows, visits);
}

Written ReWriteContacts(std::vector<QString> vecAdress, QString* written)
{
    if (vecAdress.size() < static_cast<std::size_t>(adressCount))
        vecAdress.resize(adressCount);
    const QString refBlockFrom = vecAdress[adrBeginBlock];
    const QString refPartFrom = vecAdress[adrBeginPart];
    const QString refBlockTo = vecAdress[adrEndBlock];
    const QString refPartTo = vecAdress[adrEndPart];
    const QString refCord = vecAdress[adrCord];
    const QString refCordFrom = vecAdress[adrCordBeginPart];
    const QString refCordTo = vecAdress[adrCordEndPart];

    // Every component is looked up in the assembly before any document is opened.
    const IPartPtr blockFrom = findComponent(refBlockFrom);
    const IPartPtr blockTo = findComponent(refBlockTo);
    const IPartPtr blockCord = findComponent(refCord);
    DocumentVisits visits;

    // An end is read when its block is found and, for a connector, its document opens; an end not
    // read, or without a contact list of its own, leaves the harness's list of that end as it is
    // rather than wiping it.
    auto readEnd = [&visits](const IPartPtr& block, const QString& refBlock, const QString& refPart,
                             std::vector<QString>* rows) {
        if (!block)
            return false;
        if (!usable(refPart)) {
            *rows = GetStoragesData(IQuorixDocument3DPtr(), ContactStorageName(refBlock));
            return !rows->empty();
        }
        IQuorixDocument3DPtr doc = OpenDocumentWithEmbodiment(block, false);
        if (!doc) {
            visits.returnHome();
            return false;
        }
        *rows = visits.read(doc, ContactStorageName(refPart));
        return !rows->empty();
    };
    std::vector<QString> contactsFrom, contactsTo;
    const bool readFrom = readEnd(blockFrom, refBlockFrom, refPartFrom, &contactsFrom);
    const bool readTo = readEnd(blockTo, refBlockTo, refPartTo, &contactsTo);

    bool saved = true;
    if (blockCord) {
        if (IQuorixDocument3DPtr doc = OpenDocumentWithEmbodiment(blockCord, false)) {
            std::vector<std::pair<std::wstring, std::vector<QString>>> lists;
            if (usable(refCordFrom) && readFrom)
                lists.emplace_back(ContactStorageName(refCordFrom), contactsFrom);
            // The end is written last, so it wins when both ends meet one harness connector.
            if (usable(refCordTo) && readTo)
                lists.emplace_back(ContactStorageName(refCordTo), contactsTo);
            // Named before the visit, which may close it.
            const QString name = WrittenDocumentName(IQuorixDocumentPtr(doc));
            bool changed = false;
            saved = visits.write(doc, std::move(lists), &changed);
            if (changed && written)
                *written = name;
        }
    }
    visits.returnHome();
    return saved;
}
