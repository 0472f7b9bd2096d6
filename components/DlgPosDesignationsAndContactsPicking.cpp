// The designations dialog's actions that work with picks in the model: adding picked components to
// the element list, removing rows from it, and linking a row with a picked part.
#include "components/DlgPosDesignationsAndContacts.h"

#include "ui_DlgPosDesignationsAndContacts.h"

#include "components/CSpecifyComponent.h"
#include "components/ElementRows.h"
#include "components/MarkBlock.h"
#include "components/SelectComponentsForList.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/PropertyPanels.h"
#include "journal/Journal.h"
#include "frame/globals.h"
#include "frame/partsearch.h"
#include "frame/pickedobjects.h"
#include "journal/storages.h"
#include "src/DialogCallables.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <algorithm>
#include <optional>

using namespace qxapi;

namespace {

QString markInAssembly() { return translateTextToQString(L"Да"); }

QString partName(const IPartPtr& part) { return part ? QString::fromStdWString(part->GetName()) : QString(); }
QString partMarking(const IPartPtr& part) { return part ? QString::fromStdWString(part->GetMarking()) : QString(); }

} // namespace

void DlgPosDesignationsAndContacts::enablePickingActions()
{
    for (QAction* action : {ui->action_AddToListItems, ui->action_DelFromListItems, ui->action_SpecModelInAssembly}) {
        action->setEnabled(true);
        action->setProperty("vivevPending", false);
    }
}

QSet<QString> DlgPosDesignationsAndContacts::designationsInUse() const
{
    QSet<QString> taken;
    QTreeWidget* tree = ui->treeWidget;
    for (int r = 0; r < tree->topLevelItemCount(); ++r)
        taken.insert(tree->topLevelItem(r)->text(2));
    for (const QString& row : std::as_const(tableElements))
        taken.insert(ElementRowDesignation(row));
    for (const QString& row : GetStoragesData(ActiveDocument3D(), ElementListStorage()))
        taken.insert(ElementRowDesignation(row));
    const IQuorixDocument3DPtr active = ActiveDocument3D();
    if (const IPartPtr top = active ? active->GetTopPart() : IPartPtr()) {
        const QHash<QString, IPartPtr> marked = FirstPartsByDesignation(top);
        for (auto it = marked.cbegin(); it != marked.cend(); ++it)
            taken.insert(it.key());
    }
    return taken;
}

void DlgPosDesignationsAndContacts::blankEntriesDesignated(const QString& designation, const IPartPtr& part)
{
    QTreeWidget* tree = ui->treeWidget;
    for (std::size_t n = 0; n < listParts.size(); ++n) {
        // A row linked to another part meanwhile keeps it: the part that lost the designation was
        // only waiting for OK to unmark it.
        if (listParts[n].second != designation || (listParts[n].first && !SameObject(listParts[n].first, part)))
            continue;
        listParts[n] = {IPartPtr(), QString()};
        // Rows are found by the index they carry: sorting and filtering reorder the tree.
        for (int r = 0; r < tree->topLevelItemCount(); ++r)
            if (partIndexOf(tree->topLevelItem(r)) == static_cast<int>(n))
                tree->topLevelItem(r)->setText(3, QString());
    }
    tree->update();
}

void DlgPosDesignationsAndContacts::addConnectorRows(QTreeWidgetItem* row, const IPartPtr& block,
                                                     const QString& designation, const QString& mark)
{
    const PartList connectors = FindParts(block, designation, QString(), true);
    for (std::size_t k = 0; k < connectors.size(); ++k) {
        auto* child = new QTreeWidgetItem(row);
        child->setText(0, partName(connectors[k].first));
        child->setText(1, partMarking(connectors[k].first));
        child->setText(2, connectors[k].second);
        child->setText(3, mark);
        child->setData(0, Qt::UserRole, static_cast<int>(k));
    }
    ui->treeWidget->update();
}

void DlgPosDesignationsAndContacts::on_action_AddToListItems_triggered()
{
    if (!actInOwnDocument())
        return;
    doc = ActiveDocument3D();
    select = doc ? doc->GetSelectionManager() : ISelectionManagerPtr();

    ShowWindow(this, false);
    std::vector<std::pair<IPartPtr, QString>> picked;
    {
        SelectComponentsForList process;
        process.CreatePanel();
        isDlgPosDesignationsAndSelect = true;
        if (process.StopFlag() != 1)
            waitForStopFlag(process.StopFlag());
        isDlgPosDesignationsAndSelect = false;
        picked = process.Result();
    }
    ShowWindow(this, true);
    // The user may have gone to another document meanwhile; the picks belong to this one.
    if (doc && !qxapi::SameObject(ActiveDocument3D(), doc))
        doc->Activate();

    dlgFlAddPosLeader = ui->checkBox_isCreateFootnotesBCO->isChecked();
    QTreeWidget* tree = ui->treeWidget;
    QSet<QString> taken;
    bool takenKnown = false;
    std::optional<DesignationCarriers> carriers;
    std::vector<QString> rowsAdded;
    bool refused = false;
    // What the host does not let back of a part it refused is named with the refusal.
    Journal journal;
    for (const auto& [part, typed] : picked) {
        if (!part)
            continue;
        // A designation that another element of the model carries (a block, a harness, a harness
        // connector) is refused: every look-up of it would find one of the two.
        const DesignatedElement given{PartKind::Block, ReadPartMark(part, "refdes_1"), {}, {},
                                      Identity(part).get(), false, -1, partName(part), {}};
        if (!typed.isEmpty()) {
            if (!carriers)
                carriers = modelCarriers();
            if (const DesignatedElement* other = OtherCarrier(*carriers, typed, given)) {
                warnCarried(typed, given, *other);
                continue;
            }
        }
        // A '#' from the host would shift the fields of the element-list row.
        const QString name = ElementFieldFromHost(partName(part));
        const QString marking = ElementFieldFromHost(partMarking(part));
        const QString inserted = markInAssembly();
        QString designation = typed;
        if (designation.isEmpty()) {
            if (!takenKnown)
                taken = designationsInUse();
            takenKnown = true;
            designation = GeneratedDesignation(listParts.size() + 1, taken);
        }
        taken.insert(designation);

        // A part the host does not let mark whole keeps what it carried and gets no row. What the
        // marking wrote is the dialog's journal's, for its Cancel.
        const QString designationOld = ReadPartMark(part, "refdes_1");
        const std::size_t from = cancel_.recorded();
        Journal remarking(cancel_);
        const Written marked = RemarkBlock(part, designationOld, designation, &leadersGoingAtOk);
        if (!marked) {
            remarking.giveUp("the part keeps what it carried, told below");
            refused = true;
            continue;
        }
        remarking.commit();
        if (!designationOld.isEmpty())
            blankEntriesDesignated(designationOld, part);
        listParts.emplace_back(part, designation);

        const QStringList fields{name, marking, designation, QString(), QString(), QString(), QString()};
        auto* row = new QTreeWidgetItem();
        row->setText(0, name);
        row->setText(1, marking);
        row->setText(2, designation);
        row->setText(3, inserted);
        row->setData(0, Qt::UserRole, static_cast<int>(listParts.size()) - 1);
        row->setData(1, Qt::UserRole, fields);
        row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
        tableElements.append(JoinElementRow(fields));
        recordAdded(part, from, cancel_.recorded());
        rowsAdded.push_back(tableElements.last());
        tree->addTopLevelItem(row);

        if (carriers) {
            DesignatedElement carried = given;
            carried.designation = designation;
            carriers->add(std::move(carried));
        }
        addConnectorRows(row, part, designation, inserted);

        if (!name.isEmpty())
            addElemToComboBox(ui->comboBox_Names, name);
        if (!marking.isEmpty())
            addElemToComboBox(ui->comboBox_Designations, marking);
    }

    journal.commit(refused ? NotWrittenMessage(ActiveDocument3D()) : QString());
    if (!doc)
        return;
    // This Add's rows appended to the stored list, and dropped from it again by Cancel: a row
    // deleted in the tree leaves it only at OK.
    if (!rowsAdded.empty()) {
        Journal appending(cancel_);
        if (AppendStoragesData(ActiveDocument3D(), ElementListStorage(), rowsAdded))
            appending.commit();
        else
            appending.fail(StoragesNotSavedMessage(ActiveDocument3D(), StoredList::ElementList));
    }
    if (select)
        select->UnselectAll();
}

void DlgPosDesignationsAndContacts::on_action_DelFromListItems_triggered()
{
    if (!actInOwnDocument())
        return;
    QTreeWidget* tree = ui->treeWidget;
    // Connector rows selected with their block go with it; they are never touched afterwards.
    QList<QTreeWidgetItem*> rows;
    for (QTreeWidgetItem* item : tree->selectedItems())
        if (!item->parent())
            rows.append(item);
    for (QTreeWidgetItem* item : rows) {
        const int index = tree->indexOfTopLevelItem(item);
        if (index < 0)
            continue;
        tree->takeTopLevelItem(index);
        const QString textItem = item->text(1);
        const QString textDesignations = textItem.isEmpty() ? item->text(0) : item->text(0) + QLatin1Char(' ') + textItem;
        if (const int entry = partIndexOf(item); entry >= 0 && listParts[static_cast<std::size_t>(entry)].first)
            deletedParts.push_back(listParts[static_cast<std::size_t>(entry)].first);
        const QStringList fields = item->data(1, Qt::UserRole).toStringList();
        if (!fields.isEmpty()) {
            const int at = tableElements.indexOf(JoinElementRow(fields));
            if (at >= 0) {
                deletedRows.append(tableElements.at(at));
                tableElements.removeAt(at);
            }
        }
        delete item;
        tree->update();
        delElemFromComboBox(ui->comboBox_Names, textDesignations);
        delElemFromComboBox(ui->comboBox_Designations, textItem);
        delElemFromComboBox(ui->comboBox_Wisp, textDesignations);
    }
}

void DlgPosDesignationsAndContacts::on_action_SpecModelInAssembly_triggered()
{
    if (!actInOwnDocument())
        return;
    dlgFlAddPosLeader = ui->checkBox_isCreateFootnotesBCO->isChecked();
    QTreeWidget* tree = ui->treeWidget;
    tree->setFocus(Qt::OtherFocusReason);
    const QList<QTreeWidgetItem*> selected = tree->selectedItems();

    ShowWindow(this, false);
    bool refused = false;
    // A harness, or a harness's connector, is no block to link a row with, nor a row to link: either
    // way the harness would lose its marking at OK without a word. It stays as it is, and is told.
    QStringList harnesses;
    Journal journal;
    for (QTreeWidgetItem* item : selected) {
        if (item->parent())
            continue;
        const int index = partIndexOf(item);
        if (index < 0)
            continue;
        const std::size_t n = static_cast<std::size_t>(index);
        const QString designation = item->text(2);
        // The model as the links before this one left it; picking changes nothing in it. A harness
        // connector's row is refused below: its connector keeps the designation.
        const DesignationCarriers model = modelCarriers();
        if (const DesignatedElement* harness = HarnessCarrier(model, designation); harness && harness->kind == PartKind::Harness) {
            harnesses.append(ElementText(*harness));
            continue;
        }

        CSpecifyComponent process({designation, false, {}});
        process.CreatePanel();
        const IPartPtr picked = process.Result();
        if (!picked)
            continue;
        if (const PartKind kind = ClassifyPart(picked); kind == PartKind::Harness || kind == PartKind::Connector) {
            const DesignatedElement own{kind, ReadPartMark(picked, kind == PartKind::Harness ? "cord_name" : "refdes_2"), {}, {},
                                        nullptr, false, -1, partName(picked), {}};
            harnesses.append(ElementText(own));
            continue;
        }

        // The row's designation goes from the former part to the picked one: no other element of
        // the model may carry it.
        const auto former = listParts[n];
        const QString designationOld = ReadPartMark(picked, "refdes_1");
        {
            const DesignatedElement given{PartKind::Block, designationOld, {}, {}, Identity(picked).get(), false, -1,
                                          partName(picked), {}};
            QSet<const void*> released = partsGoingAtOk();
            released.insert(former.first ? Identity(former.first).get() : nullptr);
            if (const DesignatedElement* other = OtherCarrier(model, designation, given, released)) {
                warnCarried(designation, given, *other);
                continue;
            }
        }
        // A replacement: the picked part takes the row's designation in a journal of its own; a
        // write the host refuses gives it back what it carried, and the row stays linked as it was.
        // The former part keeps its marking, without a row, until OK unmarks it: its tables once
        // deleted could not be laid again by a Cancel the host refuses. Its leaders go last.
        const bool otherOld = !designationOld.isEmpty() && designationOld != designation;
        const bool formerGoes = former.first && !SameObject(former.first, picked);
        const std::size_t from = cancel_.recorded();
        Journal link(cancel_);
        if (!RemarkBlock(picked, otherOld ? designationOld : QString(), designation, &leadersGoingAtOk)) {
            link.giveUp("the row stays linked as it was, told below");
            refused = true;
            continue;
        }
        link.commit();
        if (otherOld)
            blankEntriesDesignated(designationOld, picked);
        if (formerGoes) {
            if (!leadersGoingAtOk.contains(former.second))
                leadersGoingAtOk.append(former.second);
            linkedAway.push_back({former.first, former.second, picked, otherOld ? designationOld : QString(),
                                  {from, cancel_.recorded()}});
            listParts.push_back(former);
        }
        recordLink(picked, former.first, from, cancel_.recorded());

        listParts[n] = {picked, designation};
        item->setText(0, ElementFieldFromHost(partName(picked)));
        item->setText(1, ElementFieldFromHost(partMarking(picked)));
        item->setText(2, designation);
        item->setText(3, markInAssembly());

        // The connectors shown are those of the part now linked, once each.
        const QList<QTreeWidgetItem*> oldChildren = item->takeChildren();
        qDeleteAll(oldChildren);
        addConnectorRows(item, picked, designation, QString());
    }
    journal.commit(refused ? NotWrittenMessage(ActiveDocument3D()) : QString());
    ShowWindow(this, true);
    if (!harnesses.isEmpty())
        warn(translateTextToQString(L"Жгут не связывается с моделью блока: %1.").arg(harnesses.join(QStringLiteral(", "))));
}
