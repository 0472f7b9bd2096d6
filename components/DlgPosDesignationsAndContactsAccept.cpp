// The designations dialog's steps that reach the model: OK, Cancel and "Обновить".
#include "components/DlgPosDesignationsAndContacts.h"

#include "ui_DlgPosDesignationsAndContacts.h"

#include "components/ElementRows.h"
#include "connections/contacts.h"
#include "connections/records.h"
#include "components/UpdateContentBlock.h"
#include "components/PosLeaders.h"
#include "components/MarkBlock.h"
#include "components/MarkingRows.h"
#include "components/HarnessSubassembly.h"
#include "frame/partsearch.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/pickedobjects.h"
#include "frame/Vivev.h"
#include "frame/globals.h"
#include "journal/storages.h"
#include "journal/Journal.h"

#include <QFileInfo>
#include <QHash>
#include <QMessageBox>
#include <QSet>

#include <algorithm>
#include <QTreeWidget>

using namespace qxapi;

namespace {

// The identity of the object behind a part handle, for sets of parts.
const void* identityOf(const IPartPtr& part) { return part ? Identity(part).get() : nullptr; }

// What the dialog tells names again the components a harness of the list lacks (an import the host
// refused part-way left them out), as the model stands once the journal is taken back.
void nameLackingComponents(Journal& journal)
{
    journal.tellAlso(LackingHarnessComponentsMessages(ActiveDocument3D()));
}

} // namespace

void DlgPosDesignationsAndContacts::on_pushButton_Ok_clicked()
{
    if (!actInOwnDocument())
        return;
    QTreeWidget* tree = ui->treeWidget;
    const int count = tree->topLevelItemCount();
    // Each row's designation and listParts index read once: the checks and the rows written all
    // take them, and a long tree read again would come back from memory, not from the cache.
    QStringList designations;
    designations.reserve(count);
    QList<int> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        designations.append(item->text(2));
        entries.append(partIndexOf(item));
    }
    const DesignationCheck check = CheckRowDesignations(designations);
    if (check.verdict == DesignationCheck::Repeated) {
        for (const int r : check.rows)
            tree->topLevelItem(r)->setSelected(true);
        warn(MsgWarningBCOInTree);
        return;
    }
    doc = ActiveDocument3D();
    if (check.verdict == DesignationCheck::Empty) {
        for (const int r : check.rows)
            tree->topLevelItem(r)->setSelected(true);
        warn(MsgWarningEmptyBCOInTree);
        return;
    }
    // A designation the model gives another element would mark two alike.
    if (QString told; QTreeWidgetItem* taken = rowTakingACarriedDesignation(designations, entries, &told)) {
        taken->setSelected(true);
        warn(told);
        return;
    }

    dlgFlAddPosLeader = ui->checkBox_isCreateFootnotesBCO->isChecked();
    const DesignationsPlan plan = PlanDesignations(designations, entries, entryParts(), dlgFlAddPosLeader);
    QList<QStringList> rowFields;
    rowFields.reserve(count);
    for (int i = 0; i < count; ++i)
        rowFields.append(tree->topLevelItem(i)->data(1, Qt::UserRole).toStringList());
    if (quorixApp)
        quorixApp->SetInterfaceEnabled(true);
    if (!applyPlan(plan, ElementListOfRows(rowFields, designations), designations, entries))
        return;
    reportRecordsLeftBehind(plan.renamedFrom);
    cancel_.commit();
    accept();
    ModelessDialogClosed(windowTitle());
}

Written DlgPosDesignationsAndContacts::applyPlan(const DesignationsPlan& plan, const std::vector<QString>& elementList,
                                                 const QStringList& designations, const QList<int>& entries)
{
    const IQuorixDocument3DPtr active = ActiveDocument3D();
    // One journal for the OK: a write the host refuses takes back all it did, newest first, and
    // leaves the model, the stored list and the dialog as before it; what the host does not let
    // back is named with the refusal.
    Journal journal;
    // What this opening keeps in harnesses' own files is named with the refusal, and the harnesses'
    // lacking components once all is taken back.
    const auto refused = [&](const QString& message) {
        journal.undo();
        nameLackingComponents(journal);
        journal.fail((QStringList{message} + filesKeptMessages()).join(u'\n'));
        if (quorixApp)
            quorixApp->SetInterfaceEnabled(false);
        return false;
    };
    // Every part moves to its designation first, then the contacts follow all at once.
    for (const DesignationsPlan::Rename& rename : plan.renames)
        if (!RedesignatePartMarking(listParts[rename.entry].first, rename.from, rename.to, IQuorixDocument3DPtr()))
            return refused(RedesignationNotSavedMessage(listParts[rename.entry].first, rename.from));
    if (!RenameContactStorages(active, plan.contactMoves))
        return refused(StoragesNotSavedMessage(active, StoredList::Contacts));
    for (const std::size_t n : plan.unmarked)
        if (!RemoveBlockAsElectricalComponent(listParts[n].first, listParts[n].second, false))
            return refused(NotWrittenMessage(active));
    if (!SaveStoragesData(active, ElementListStorage(), elementList))
        return refused(StoragesNotSavedMessage(active, StoredList::ElementList));

    // Leaders come last, over what is stored: the old ones found before the new are placed, and
    // deleted after them. One the host refuses is told, and the next OK with leaders places it again.
    const std::vector<IQuorixAPIObjectPtr> oldLeaders = PosLeadersOf(plan.leadersGone + leadersGoingAtOk);
    Written leaders = true;
    if (dlgFlAddPosLeader)
        for (int i = 0; i < designations.size(); ++i) {
            const int num = entries.at(i);
            const IPartPtr part = num >= 0 ? listParts[static_cast<std::size_t>(num)].first : IPartPtr();
            leaders &= AddPosLeaderBlock(part);
            leaders &= AddPosLeaderConnectors(part);
        }
    leaders &= DeleteModelObjects(active, oldLeaders);
    if (!leaders)
        nameLackingComponents(journal);
    journal.commit();
    leadersGoingAtOk.clear();
    for (const DesignationsPlan::Rename& rename : plan.renames)
        listParts[rename.entry].second = rename.to;
    if (doc) {
        doc->Activate();
        doc->Rebuild();
    }
    return true;
}

DesignationCarriers DlgPosDesignationsAndContacts::modelCarriers()
{
    const IQuorixDocument3DPtr active = ActiveDocument3D();
    const IPartPtr top = active ? active->GetTopPart() : IPartPtr();
    return top ? DesignationCarriers::OfModel(top) : DesignationCarriers();
}

DesignatedElement DlgPosDesignationsAndContacts::rowElement(QTreeWidgetItem* item, const DesignationCarriers& model) const
{
    const int num = partIndexOf(item);
    const IPartPtr part = num >= 0 ? listParts[static_cast<std::size_t>(num)].first : IPartPtr();
    const QString designation = num >= 0 ? listParts[static_cast<std::size_t>(num)].second : item->text(2);
    DesignatedElement element;
    element.part = identityOf(part);
    element.designation = designation;
    // What the model knows of it: by its part, else by its designation (a harness connector's row).
    for (const DesignatedElement* known : model.carrying(designation))
        if (known->part && (!part || known->part == element.part)) {
            element = *known;
            break;
        }
    element.name = item->text(0);
    return element;
}

std::optional<DesignatedElement> DlgPosDesignationsAndContacts::carrierElsewhere(const QList<QTreeWidgetItem*>& own,
                                                                                const QString& designation,
                                                                                const DesignatedElement& given,
                                                                                const DesignationCarriers& model,
                                                                                const QSet<const void*>& released) const
{
    QTreeWidget* tree = ui->treeWidget;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* row = tree->topLevelItem(i); !own.contains(row) && row->text(2) == designation)
            return rowElement(row, model);
    if (const DesignatedElement* carrier = OtherCarrier(model, designation, given, released))
        return *carrier;
    return std::nullopt;
}

void DlgPosDesignationsAndContacts::warnCarried(const QString& designation, const DesignatedElement& given,
                                               const DesignatedElement& carrier)
{
    warn(DuplicateDesignationText(designation, given, carrier));
}

std::vector<EntryPart> DlgPosDesignationsAndContacts::entryParts() const
{
    std::vector<EntryPart> parts;
    parts.reserve(listParts.size());
    for (const auto& [part, designation] : listParts)
        parts.push_back({identityOf(part), designation});
    return parts;
}

QTreeWidgetItem* DlgPosDesignationsAndContacts::rowTakingACarriedDesignation(const QStringList& designations,
                                                                             const QList<int>& entries, QString* told) const
{
    const std::vector<EntryPart> parts = entryParts();
    // Rows whose designation this OK changes; only those are weighed: what was loaded stays as it is.
    const QList<int> renamed = RowsRenamed(designations, entries, parts);
    if (renamed.isEmpty())
        return nullptr;
    const DesignationCarriers model = modelCarriers();
    const DesignatedElement* carrier = nullptr;
    const int row = RowTakingACarriedDesignation(renamed, designations, entries, parts, model, &carrier);
    if (row < 0)
        return nullptr;
    QTreeWidgetItem* item = ui->treeWidget->topLevelItem(row);
    *told = DuplicateDesignationText(designations.at(row), rowElement(item, model), *carrier);
    return item;
}

void DlgPosDesignationsAndContacts::reportRecordsLeftBehind(const QStringList& designationsLeft)
{
    if (designationsLeft.isEmpty())
        return;
    const std::vector<ConnectionRecord> records =
        ParseConnectionRecords(GetStoragesData(ActiveDocument3D(), ConnectionTableStorage()));
    const QStringList lines = RecordsLeftBehind(designationsLeft, records);
    if (lines.isEmpty())
        return;
    QMessageBox::information(this, captionMessage,
                             translateTextToQString(L"Записи таблицы соединений остались под прежним БЦО:") +
                                 QLatin1Char('\n') + lines.join(QLatin1Char('\n')));
}

void DlgPosDesignationsAndContacts::recordAdded(const IPartPtr& part, std::size_t from, std::size_t to)
{
    addedEntries.push_back({part, {from, to}});
}

void DlgPosDesignationsAndContacts::recordLink(const IPartPtr& picked, const IPartPtr& former, std::size_t from, std::size_t to)
{
    links.push_back({picked, {from, to}});
    // A row appended here and linked now stands for the linked part.
    for (AddedEntry& added : addedEntries)
        if (SameObject(added.part, former))
            added.part = picked;
}

void DlgPosDesignationsAndContacts::keepWritesOf(const IPartPtr& part)
{
    const auto keep = [this, &part](auto& entries, auto partOf) {
        std::erase_if(entries, [&](const auto& entry) {
            if (!SameObject(partOf(entry), part))
                return false;
            cancel_.keep(entry.written.from, entry.written.to);
            return true;
        });
    };
    keep(links, [](const LinkEntry& link) { return link.picked; });
    keep(addedEntries, [](const AddedEntry& added) { return added.part; });
}

QSet<const void*> DlgPosDesignationsAndContacts::partsGoingAtOk() const
{
    QTreeWidget* tree = ui->treeWidget;
    QList<int> rowEntries;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        rowEntries.append(partIndexOf(tree->topLevelItem(i)));
    const std::vector<EntryPart> parts = entryParts();
    QSet<const void*> going;
    for (const std::size_t n : EntriesLeftWithoutRow(parts, rowEntries))
        going.insert(parts[n].part);
    return going;
}

bool DlgPosDesignationsAndContacts::listedAtOpening(const IPartPtr& part) const
{
    return std::any_of(partsAtOpening.begin(), partsAtOpening.end(),
                       [&](const IPartPtr& listed) { return SameObject(listed, part); });
}

bool DlgPosDesignationsAndContacts::addedInThisOpening(const IPartPtr& part) const
{
    return part && !listedAtOpening(part) &&
           std::any_of(addedEntries.begin(), addedEntries.end(), [&](const AddedEntry& added) { return SameObject(added.part, part); });
}

void DlgPosDesignationsAndContacts::on_pushButton_Cancel_clicked()
{
    if (!actInOwnDocument())
        return;
    // The one rule of Cancel: the dialog's journal is taken back, newest first, and what the host
    // does not let back is named with its document. What "Обновить", an import, a kit or a harness
    // subassembly stored stays, and rows deleted in the tree were never taken from the stored list.
    cancel_.fail();
    leadersGoingAtOk.clear();
    addedEntries.clear();
    links.clear();
    linkedAway.clear();
    reject();
    isDlgPosDesignationsAndSelect = false;
    ModelessDialogClosed(windowTitle());
}

void DlgPosDesignationsAndContacts::refreshUpdatedRow(QTreeWidgetItem* item, const std::function<void(QString&)>& rename)
{
    QString row = JoinElementRow(item->data(1, Qt::UserRole).toStringList());
    rename(row);
    const QStringList fields = ElementRowForTree(row);
    item->setData(1, Qt::UserRole, fields);
    const QString name = item->text(0);
    const QString marking = item->text(1);
    item->setText(0, fields.at(ElementName));
    item->setText(1, fields.at(ElementMarking));
    // The filters follow a name or marking that held the old designation.
    QTreeWidget* tree = ui->treeWidget;
    const auto shownElsewhere = [&](int column, const QString& text) {
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i) != item && tree->topLevelItem(i)->text(column) == text)
                return true;
        return false;
    };
    if (fields.at(ElementName) != name) {
        if (!shownElsewhere(0, name))
            delElemFromComboBox(ui->comboBox_Names, name);
        if (!fields.at(ElementName).isEmpty())
            addElemToComboBox(ui->comboBox_Names, fields.at(ElementName));
    }
    if (fields.at(ElementMarking) != marking) {
        if (!shownElsewhere(1, marking))
            delElemFromComboBox(ui->comboBox_Designations, marking);
        if (!fields.at(ElementMarking).isEmpty())
            addElemToComboBox(ui->comboBox_Designations, fields.at(ElementMarking));
    }
}

void DlgPosDesignationsAndContacts::on_action_UpdateContentBlock_triggered()
{
    if (!actInOwnDocument())
        return;
    QTreeWidget* tree = ui->treeWidget;
    const QList<QTreeWidgetItem*> selected = tree->selectedItems();
    dlgFlAddPosLeader = ui->checkBox_isCreateFootnotesBCO->isChecked();
    if (selected.isEmpty())
        return;
    for (QTreeWidgetItem* item : selected)
        if (!item->parent() && item->text(2).isEmpty())
            return;
    // A new designation that another row or element of the model carries would mark two alike.
    std::optional<DesignationCarriers> model;
    for (QTreeWidgetItem* item : selected) {
        const int num = partIndexOf(item);
        if (item->parent() || num < 0 || !listParts[static_cast<std::size_t>(num)].first)
            continue;
        const QString refdesNew = item->text(2);
        if (refdesNew == listParts[static_cast<std::size_t>(num)].second)
            continue;
        if (!model)
            model = modelCarriers();
        const DesignatedElement given = rowElement(item, *model);
        if (const std::optional<DesignatedElement> carrier = carrierElsewhere({item}, refdesNew, given, *model)) {
            warnCarried(refdesNew, given, *carrier);
            return;
        }
    }

    // The stored list as it stands, with the updated rows changed: a row deleted in the tree leaves
    // it only at OK.
    std::vector<QString> stored = GetStoragesData(ActiveDocument3D(), ElementListStorage());
    QList<QTreeWidgetItem*> updated;
    QStringList renamedFrom;
    // The rows moved, with their entries and designations, the first refusal told once at the end.
    struct Moved {
        QTreeWidgetItem* item;
        std::size_t entry;
        QString from;
    };
    std::vector<Moved> moved;
    std::vector<std::pair<QString, QString>> contactMoves;
    QString refusal;
    // One journal for the update; each row in one of its own, so that a row the host refuses is
    // taken back alone and the others move.
    Journal journal;
    for (QTreeWidgetItem* item : selected) {
        if (item->parent())
            continue;
        const int num = partIndexOf(item);
        if (num < 0 || !listParts[static_cast<std::size_t>(num)].first)
            continue;
        const std::size_t n = static_cast<std::size_t>(num);
        const QString refdesOld = listParts[n].second;
        // An empty designation names no part to move.
        if (refdesOld.isEmpty())
            continue;
        // What an Add gave the row's part is saved by the update, moved or not: Cancel keeps it.
        keepWritesOf(listParts[n].first);
        // The row's own part, not the first part found under its designation. One the host refuses
        // keeps its designation, and its rows theirs.
        if (!RedesignatePartMarking(listParts[n].first, refdesOld, item->text(2), IQuorixDocument3DPtr())) {
            if (refusal.isEmpty())
                refusal = RedesignationNotSavedMessage(listParts[n].first, refdesOld);
            continue;
        }
        moved.push_back({item, n, refdesOld});
        contactMoves.emplace_back(refdesOld, item->text(2));
    }
    // The contacts follow their blocks, all at once (designations may swap); refused, the blocks
    // moved here go back and nothing else changes.
    if (!RenameContactStorages(ActiveDocument3D(), contactMoves)) {
        journal.undo();
        nameLackingComponents(journal);
        journal.fail(StoragesNotSavedMessage(ActiveDocument3D(), StoredList::Contacts));
        return;
    }
    for (const Moved& m : moved) {
        QTreeWidgetItem* item = m.item;
        const std::size_t n = m.entry;
        const QString& refdesOld = m.from;
        const QString refdesNew = item->text(2);
        listParts[n].second = refdesNew;
        if (refdesNew != refdesOld)
            renamedFrom.append(refdesOld);
        const auto rename = [&](QString& row) {
            if (ElementRowDesignation(row) == refdesOld)
                row.replace(refdesOld, refdesNew, Qt::CaseSensitive);
        };
        for (QString& row : stored)
            rename(row);
        for (QString& row : tableElements)
            rename(row);
        for (QString& row : deletedRows)
            rename(row);
        refreshUpdatedRow(item, rename);
        updated.append(item);
    }
    // A list the host refuses waits for OK; the moves stand.
    if (!SaveStoragesData(ActiveDocument3D(), ElementListStorage(), stored) && refusal.isEmpty())
        refusal = StoragesNotSavedMessage(ActiveDocument3D(), StoredList::ElementList);
    // The old designations' leaders go last; ones the host keeps are named.
    QStringList leadersGone;
    for (const Moved& m : moved)
        leadersGone.append(m.from);
    const Written leadersDeleted = DeleteModelObjects(ActiveDocument3D(), PosLeadersOf(leadersGone));
    if (!refusal.isEmpty() || !leadersDeleted)
        nameLackingComponents(journal);
    journal.commit(refusal);
    // Only the updated rows change in the tree: what is typed in the others waits for OK.
    tree->clearSelection();
    for (QTreeWidgetItem* item : std::as_const(updated)) {
        item->setExpanded(true);
        item->setSelected(true);
    }
    reportRecordsLeftBehind(renamedFrom);
}
