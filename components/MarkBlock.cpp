#include "components/MarkBlock.h"

#include "components/MarkingRows.h"
#include "components/PosLeaders.h"
#include "connections/contacts.h"
#include "journal/attributes.h"
#include "frame/blockmarks.h"
#include "journal/Journal.h"
#include "frame/globals.h"
#include "frame/partsearch.h"
#include "frame/pickedobjects.h"
#include "journal/storages.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

using namespace qxapi;

namespace {

QString rowKey(const char* key) { return QString::fromLatin1(key); }

// The rows written in their order into table 0, made first when the part has no table: one reading
// of the table for all of them. False when a row was refused.
Written writeRows(const IPartPtr& part, std::initializer_list<AttributeRow> rows)
{
    return AddRowsAttribute(ApiObject(part), markingTable, rows, true) == static_cast<int>(rows.size());
}

// The part a path key leads to, or null when a position is missing: GetPartForKey keeps going from
// the last level it reached then, and a connector whose path no longer exists in the assembly's copy
// of the block must not mark whatever part that leads to.
IPartPtr existingPartAt(const IPartPtr& top, const QString& key)
{
    IPartPtr current = top;
    const QStringList pieces = key.split(u'#', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return {};
    for (const QString& piece : pieces) {
        bool ok = false;
        const int index = piece.toInt(&ok);
        const IPartsPtr children = current ? current->GetParts() : IPartsPtr();
        if (!ok || !children || index < 0 || index >= children->GetCount())
            return {};
        current = children->GetItem(index);
    }
    return current;
}

int openDocumentCount()
{
    const IDocumentsPtr documents = quorixApp ? quorixApp->GetDocuments() : IDocumentsPtr();
    return documents ? documents->GetCount() : 0;
}

struct ConnectorSource {
    QString path;
    QString designation;
    QString box;
    QString alias;
};

} // namespace

Written DesignBlockAsElectricalComponent(IPartPtr part, QString refdes, IQuorixDocument3DPtr docActive)
{
    if (!part)
        return true;
    const IQuorixDocument3DPtr entry = ActiveDocument3D();
    // Whole or not at all.
    Journal journal;

    Written whole = writeRows(part, {{rowKey(keyRefdes1), refdes, descBlockRefdes},
                                     {rowKey(keyName), QString::fromStdWString(part->GetName()), descPartName}});

    // Every stored contact, unchecked ones too: the contact-chains dialog keeps them, so re-marking
    // must not drop them. A storage the assembly does not hold is not made from the block's pins.
    const std::wstring storage = ContactStorageName(refdes);
    std::vector<QString> contacts;
    if (!refdes.isEmpty() && !GetStoragesData(IQuorixDocument3DPtr(), storage).empty())
        for (const auto& pin : GetPins(refdes, QString(), true, IPartPtr(), true))
            contacts.push_back(pin.first);

    const IQuorixDocument3DPtr target = docActive ? docActive : ActiveDocument3D();
    const auto done = [&journal](Written written) {
        if (written)
            journal.commit();
        else
            journal.giveUp("a write refused: taken back whole, the caller tells it");
        return written;
    };
    if (!target)
        return done(whole);

    const int documentsBefore = openDocumentCount();
    const IQuorixDocument3DPtr blockDoc = OpenDocumentWithEmbodiment(part, false);
    if (!blockDoc) {
        // Only the block's own rows: no connector is touched and no storage written.
        if (entry)
            entry->Activate();
        return done(whole);
    }
    const bool openedHere = openDocumentCount() > documentsBefore;

    // The connectors of the block's own document are read there, then written in the assembly.
    blockDoc->Activate();
    std::vector<ConnectorSource> sources;
    const QStringList sourceKeys{rowKey(keyRefdes1), rowKey(keyBox), rowKey(keyAlias)};
    QStringList values;
    QList<bool> found;
    for (const auto& [connector, path] : FindPartsKey(IPartPtr(), QString(), QString(), true)) {
        // The three rows in one reading; an absent box or alias is empty.
        ReadRowsAttributeFound(ApiObject(connector), markingTable, sourceKeys, &values, &found);
        if (!found.value(0))
            continue;
        sources.push_back({path, values[0], values[1], values[2]});
    }

    target->Activate();
    for (const ConnectorSource& source : sources) {
        const IPartPtr counterpart = existingPartAt(part, source.path);
        if (!counterpart)
            continue;
        whole &= writeRows(counterpart,
                           {{rowKey(keyRefdes1), refdes, descBlockRefdes},
                            {rowKey(keyRefdes2), source.designation, descConnectorRefdes},
                            {rowKey(keyName), QString::fromStdWString(counterpart->GetName()), descPartName},
                            {rowKey(keyBox), source.box, descBox},
                            {rowKey(keyAlias), source.alias, descAlias}});
    }

    // A document the user has open stays open; one opened hidden for this call is dropped unchanged.
    if (openedHere && !blockDoc->IsVisible())
        IQuorixDocumentPtr(blockDoc)->Close(qxCloseDiscard);

    target->Activate();
    target->Rebuild();
    // A storage that holds these rows already is not written again.
    if (!contacts.empty() && GetStoragesData(target, storage) != contacts)
        whole &= SaveStoragesData(target, storage, contacts);
    target->Rebuild();
    return done(whole);
}

Written RemoveBlockAsElectricalComponent(IPartPtr part, QString refdes, bool withLeaders)
{
    if (!part)
        return true;
    if (!DeleteAllAttributes(ApiObject(part)))
        return false;
    // An empty designation names no block: the parts under it that carry designations of their own
    // (nested blocks) and the leaders of other blocks are left alone.
    if (refdes.isEmpty())
        return true;
    for (const auto& [connector, designation] : FindParts(part, refdes, QString(), true)) {
        QString block;
        if (ReadRowAttribute(ApiObject(connector), markingTable, rowKey(keyRefdes1), &block) &&
            !DeleteAllAttributes(ApiObject(connector)))
            return false;
    }
    return !withLeaders || DeletePosLeader(refdes);
}

namespace {

// The objects whose tables the removal deletes, each once: the block and the connectors under it
// marked with refdes.
std::vector<IQuorixAPIObjectPtr> markedObjects(const IPartPtr& part, const QString& refdes)
{
    std::vector<IQuorixAPIObjectPtr> objects{ApiObject(part)};
    if (!refdes.isEmpty())
        for (const auto& [connector, designation] : FindParts(part, refdes, QString(), true)) {
            QString block;
            const IQuorixAPIObjectPtr object = ApiObject(connector);
            if (ReadRowAttribute(object, markingTable, rowKey(keyRefdes1), &block) &&
                std::none_of(objects.begin(), objects.end(), [&](const auto& o) { return SameObject(o, object); }))
                objects.push_back(object);
        }
    return objects;
}

} // namespace

Written RemarkBlock(const IPartPtr& part, const QString& designationOld, const QString& designation, QStringList* leadersGone)
{
    // The new marking laid before the old goes; then the tables the removal takes beside it.
    Journal journal;
    RowsLaidAnew laying;
    std::vector<IQuorixAPIObjectPtr> marked;
    if (!designationOld.isEmpty())
        LayBlockMarkingAnew(part, designationOld, laying, &marked);
    Written whole = DesignBlockAsElectricalComponent(part, designation, {}) && laying.finish();
    for (const IQuorixAPIObjectPtr& object : marked)
        for (int index = GetCountAttributes(object) - 1; whole && index >= 1; --index)
            whole = DeleteAttribute(object, index);
    if (!whole || !DropEmptiedMarkings(marked)) {
        journal.giveUp("a write refused: taken back whole, the caller tells it");
        return false;
    }
    journal.commit();
    // The old designation's leaders go last; ones the host keeps are named by the open journal.
    if (designationOld.isEmpty())
        return true;
    if (leadersGone) {
        if (!leadersGone->contains(designationOld))
            leadersGone->append(designationOld);
    } else {
        (void)DeletePosLeader(designationOld);
    }
    return true;
}

void LayBlockMarkingAnew(IPartPtr part, QString refdes, RowsLaidAnew& laying, std::vector<IQuorixAPIObjectPtr>* marked)
{
    const IQuorixDocument3DPtr doc = ActiveDocument3D();
    if (!part || !doc)
        return;
    for (const IQuorixAPIObjectPtr& object : markedObjects(part, refdes))
        if (laying.add(doc, object, markingTable))
            marked->push_back(object);
}

Written DropEmptiedMarkings(const std::vector<IQuorixAPIObjectPtr>& emptied)
{
    const IQuorixDocument3DPtr doc = ActiveDocument3D();
    Written whole = true;
    for (const IQuorixAPIObjectPtr& object : emptied)
        if (doc && GetCountAttributesForDocument(doc, object) == 1 && ReadAttributeRowsForDocument(doc, object, markingTable).empty())
            whole &= DeleteAttributeForDocument(doc, object, markingTable);
    return whole;
}
