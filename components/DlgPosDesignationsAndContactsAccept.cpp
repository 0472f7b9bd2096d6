// The designations dialog's steps that reach the model: OK, Cancel and "Обновить".
#include "components/DlgPosDesignationsAndContacts.h"

#include "ui_DlgPosDesignationsAndContacts.h"

#include "components/ElementRows.h"
#include "components/UpdateContentBlock.h"
#include "components/PosLeaders.h"
#include "components/MarkBlock.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/Vivev.h"
#include "frame/globals.h"
#include "frame/storages.h"

#include <QSet>
#include <QTreeWidget>

using namespace qxapi;

namespace {

std::wstring elementListName() { return translateTextToWString(L"Перечень_элементов"); }

} // namespace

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
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            if (tree->topLevelItem(i)->text(2) == tree->topLevelItem(j)->text(2)) {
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
    QStringList vecRefdes;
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
        vecRefdes.append(refdesItem);
        QStringList listElement = item->data(1, Qt::UserRole).toStringList();
        if (!listElement.isEmpty()) {
            while (listElement.size() <= ElementDesignation)
                listElement.append(QString());
            listElement[ElementDesignation] = refdesItem;
            tableElementsNew.push_back(JoinElementRow(listElement));
        }
    }
    SaveStoragesData(ActiveDocument3D(), elementListName(), tableElementsNew);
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

void DlgPosDesignationsAndContacts::on_pushButton_Cancel_clicked()
{
    QSet<QString> designationsAtOpening;
    for (const QString& row : std::as_const(tableElementsOld)) {
        const QStringList fields = SplitElementRow(row);
        if (fields.size() > ElementDesignation)
            designationsAtOpening.insert(fields.at(ElementDesignation));
    }
    QTreeWidget* tree = ui->treeWidget;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const int num = partIndexOf(tree->topLevelItem(i));
        if (num < 0)
            continue;
        // What the block is marked with decides, not an edit that was never confirmed.
        const auto& entry = listParts[static_cast<std::size_t>(num)];
        if (designationsAtOpening.contains(entry.second) || !entry.first)
            continue;
        RemoveBlockAsElectricalComponent(entry.first, entry.second);
    }
    reject();
    isDlgPosDesignationsAndSelect = false;
    ModelessDialogClosed(windowTitle());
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
        for (QString& row : tableElements) {
            if (refdesOld.isEmpty())
                break;
            const QStringList fields = SplitElementRow(row);
            if (fields.size() > ElementDesignation && fields.at(ElementDesignation) == refdesOld)
                row.replace(refdesOld, refdesNew, Qt::CaseSensitive);
        }
        updated.append(refdesNew);
    }
    tree->clear();
    SaveStoragesData(ActiveDocument3D(), elementListName(), tableElements);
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
