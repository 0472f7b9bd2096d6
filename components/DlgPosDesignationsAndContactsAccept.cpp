// The designations dialog's steps that reach the model: OK, Cancel and "Обновить".
#include "components/DlgPosDesignationsAndContacts.h"

#include "ui_DlgPosDesignationsAndContacts.h"

#include "components/ElementRows.h"
#include "components/UpdateContentBlock.h"
#include "components/PosLeaders.h"
#include "components/MarkBlock.h"
#include "components/MarkingRows.h"
#include "frame/partsearch.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/Vivev.h"
#include "frame/globals.h"
#include "frame/storages.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <QTreeWidget>

using namespace qxapi;

void DlgPosDesignationsAndContacts::redesignateEntry(std::size_t index, const QString& refdesNew)
{
    auto& entry = listParts[index];
    const QString refdesOld = entry.second;
    entry.second = refdesNew;
    RedesignatePart(entry.first, refdesOld, refdesNew, IQuorixDocument3DPtr());
}

void DlgPosDesignationsAndContacts::on_pushButton_Ok_clicked()
{
    QTreeWidget* tree = ui->treeWidget;
    const int count = tree->topLevelItemCount();
    // The first row whose designation comes again, and the next row that repeats it; counted in one
    // pass, so that long lists are not compared pair by pair.
    QHash<QString, int> uses;
    for (int i = 0; i < count; ++i)
        ++uses[tree->topLevelItem(i)->text(2)];
    for (int i = 0; i < count; ++i) {
        const QString designation = tree->topLevelItem(i)->text(2);
        if (uses.value(designation) < 2)
            continue;
        for (int j = i + 1; j < count; ++j) {
            if (tree->topLevelItem(j)->text(2) == designation) {
                tree->topLevelItem(i)->setSelected(true);
                tree->topLevelItem(j)->setSelected(true);
                warn(MsgWarningBCOInTree);
                return;
            }
        }
    }
    doc = ActiveDocument3D();
    bool anyEmpty = false;
    for (int i = 0; i < count; ++i) {
        if (tree->topLevelItem(i)->text(2).isEmpty()) {
            tree->topLevelItem(i)->setSelected(true);
            anyEmpty = true;
        }
    }
    if (anyEmpty) {
        warn(MsgWarningEmptyBCOInTree);
        return;
    }

    if (quorixApp)
        quorixApp->SetInterfaceEnabled(true);
    dlgFlAddPosLeader = ui->checkBox_isCreateFootnotesBCO->isChecked();
    QSet<QString> vecRefdes;
    std::vector<QString> tableElementsNew;
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        const QString refdesItem = item->text(2);
        const int num = partIndexOf(item);
        IPartPtr part;
        if (num >= 0) {
            const std::size_t n = static_cast<std::size_t>(num);
            part = listParts[n].first;
            if (part && listParts[n].second != refdesItem)
                redesignateEntry(n, refdesItem);
        }
        if (dlgFlAddPosLeader) {
            DeletePosLeader(refdesItem);
            AddPosLeaderBlock(part);
            AddPosLeaderConnectors(part);
        }
        vecRefdes.insert(refdesItem);
        QStringList listElement = item->data(1, Qt::UserRole).toStringList();
        if (!listElement.isEmpty()) {
            while (listElement.size() <= ElementDesignation)
                listElement.append(QString());
            listElement[ElementDesignation] = refdesItem;
            tableElementsNew.push_back(JoinElementRow(listElement));
        }
    }
    SaveStoragesData(ActiveDocument3D(), ElementListStorage(), tableElementsNew);
    // Blocks whose rows left the tree lose their marking.
    for (const auto& entry : listParts)
        if (entry.first && !vecRefdes.contains(entry.second))
            RemoveBlockAsElectricalComponent(entry.first, entry.second);
    if (doc) {
        doc->Activate();
        doc->Rebuild();
    }
    accept();
    ModelessDialogClosed(windowTitle());
}

void DlgPosDesignationsAndContacts::recordAdded(const IPartPtr& part, const QString& row)
{
    addedEntries.push_back({part, row});
}

void DlgPosDesignationsAndContacts::undoAdded()
{
    if (addedEntries.empty())
        return;
    // Unmarked under what the part carries now, whatever it was given; leaders of that designation
    // belong to a block listed at opening, if to any.
    for (const AddedEntry& added : addedEntries) {
        const QString designation = ReadPartMark(added.part, keyRefdes1);
        if (added.part && !designation.isEmpty())
            RemoveBlockAsElectricalComponent(added.part, designation, false);
    }
    // The rows were appended: the last equal row of the stored list is each one's.
    std::vector<QString> stored = GetStoragesData(ActiveDocument3D(), ElementListStorage());
    bool dropped = false;
    for (auto added = addedEntries.rbegin(); added != addedEntries.rend(); ++added) {
        const auto at = std::find(stored.rbegin(), stored.rend(), added->row);
        if (at == stored.rend())
            continue;
        stored.erase(std::next(at).base());
        dropped = true;
    }
    if (dropped)
        SaveStoragesData(ActiveDocument3D(), ElementListStorage(), stored);
    addedEntries.clear();
}

void DlgPosDesignationsAndContacts::on_pushButton_Cancel_clicked()
{
    QSet<QString> designationsAtOpening;
    for (const QString& row : std::as_const(tableElementsOld)) {
        const QStringList fields = SplitElementRow(row);
        if (fields.size() > ElementDesignation)
            designationsAtOpening.insert(fields.at(ElementDesignation));
    }
    const auto addedHere = [this](const IPartPtr& part) {
        return std::any_of(addedEntries.begin(), addedEntries.end(),
                           [&](const AddedEntry& added) { return SameObject(added.part, part); });
    };
    QTreeWidget* tree = ui->treeWidget;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const int num = partIndexOf(tree->topLevelItem(i));
        if (num < 0)
            continue;
        // What the block is marked with decides, not an edit that was never confirmed.
        const auto& entry = listParts[static_cast<std::size_t>(num)];
        if (designationsAtOpening.contains(entry.second) || !entry.first || addedHere(entry.first))
            continue;
        RemoveBlockAsElectricalComponent(entry.first, entry.second);
    }
    undoAdded();
    reject();
    isDlgPosDesignationsAndSelect = false;
    ModelessDialogClosed(windowTitle());
}

bool DlgPosDesignationsAndContacts::designationCarriedElsewhere(QTreeWidgetItem* own, const QString& designation) const
{
    QTreeWidget* tree = ui->treeWidget;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i) != own && tree->topLevelItem(i)->text(2) == designation)
            return true;
    for (const QString& row : std::as_const(tableElements))
        if (ElementRowDesignation(row) == designation)
            return true;
    if (!FindParts(IPartPtr(), designation, QString(), false).empty())
        return true;
    int index = -1;
    const PartList harnesses = GetCords(designation, &index);
    return !harnesses.empty() && !harnesses.front().second.isEmpty();
}

void DlgPosDesignationsAndContacts::on_action_UpdateContentBlock_triggered()
{
    QTreeWidget* tree = ui->treeWidget;
    const QList<QTreeWidgetItem*> selected = tree->selectedItems();
    dlgFlAddPosLeader = ui->checkBox_isCreateFootnotesBCO->isChecked();
    if (selected.isEmpty())
        return;
    for (QTreeWidgetItem* item : selected)
        if (!item->parent() && item->text(2).isEmpty())
            return;
    // A new designation that another row or block carries would mark two blocks alike.
    for (QTreeWidgetItem* item : selected) {
        const int num = partIndexOf(item);
        if (item->parent() || num < 0 || !listParts[static_cast<std::size_t>(num)].first)
            continue;
        const QString refdesNew = item->text(2);
        if (refdesNew != listParts[static_cast<std::size_t>(num)].second &&
            designationCarriedElsewhere(item, refdesNew)) {
            warn(MsgWarningBCOInTree);
            return;
        }
    }

    QStringList updated;
    for (QTreeWidgetItem* item : selected) {
        if (item->parent())
            continue;
        const int num = partIndexOf(item);
        if (num < 0 || !listParts[static_cast<std::size_t>(num)].first)
            continue;
        const QString refdesOld = listParts[static_cast<std::size_t>(num)].second;
        const QString refdesNew = item->text(2);
        UpdateContentBlock(IQuorixDocument3DPtr(), refdesOld, refdesNew);
        const auto rename = [&](QString& row) {
            if (refdesOld.isEmpty())
                return;
            const QStringList fields = SplitElementRow(row);
            if (fields.size() > ElementDesignation && fields.at(ElementDesignation) == refdesOld)
                row.replace(refdesOld, refdesNew, Qt::CaseSensitive);
        };
        for (QString& row : tableElements)
            rename(row);
        // Rows added in this opening are stored renamed too; Cancel finds them by their new text.
        for (AddedEntry& added : addedEntries)
            rename(added.row);
        updated.append(refdesNew);
    }
    tree->clear();
    SaveStoragesData(ActiveDocument3D(), ElementListStorage(), tableElements);
    fillInitConnectTable();
    // The refill orders rows by designation, so the updated rows are found by their new designation.
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        if (updated.contains(item->text(2))) {
            item->setExpanded(true);
            item->setSelected(true);
        }
    }
}
