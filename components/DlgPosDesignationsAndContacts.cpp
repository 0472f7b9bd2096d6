#include "components/DlgPosDesignationsAndContacts.h"

#include "ui_DlgPosDesignationsAndContacts.h"

#include "components/ElementFilter.h"
#include "components/ElementListOrder.h"
#include "components/ElementRows.h"
#include "components/PosLeaders.h"
#include "connections/records.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/Vivev.h"
#include "frame/globals.h"
#include "frame/partsearch.h"
#include "frame/sortStringList.h"
#include "journal/storages.h"
#include "frame/warnings.h"
#include "src/EditableColumnDelegate.h"
#include "src/LongTexts.h"

#include <QItemSelection>
#include <QKeyEvent>
#include <QMenu>
#include <QScopedPointer>
#include <QSet>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <algorithm>

using namespace qxapi;

DlgPosDesignationsAndContacts::DlgPosDesignationsAndContacts(QWidget* parent)
    : QDialog(parent), ui(new Ui::DlgPosDesignationsAndContacts)
{
    titleTable = {translateTextToQString(L"Наименование"), translateTextToQString(L"Обозначение"), translateTextToQString(L"Поз. обозн."), translateTextToQString(L"Вставлен в сборку")};
    editableColumns = {2};
    MsgWarningSelectOneElementTree = translateTextToQString(L"Укажите блок!");
    MsgWarningEmptyBCOInTree = translateTextToQString(L"Не задано БЦО!");
    MsgWarningBCOInTree = translateTextToQString(L"Дублирование БЦО!");

    ui->setupUi(this);
    KeepWithinScreenWhenShown(this);
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setWindowTitle(translateTextToQString(L"Позиционные обозначения, контакты и цепи"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    QTreeWidget* tree = ui->treeWidget;
    tree->setStyleSheet(QStringLiteral("QTreeWidget::item {    border-bottom: 1px solid #d0d0d0;    border-right: 1px "
                                       "solid #d0d0d0;}QTreeWidget::item:selected {    background-color: #a0a0a0;}"));
    tree->clear();
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    tree->setHeaderHidden(false);
    tree->setColumnHidden(0, false);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setColumnCount(static_cast<int>(titleTable.size()));
    tree->setHeaderLabels(titleTable);

    fillInitConnectTable();

    auto* delegate = new CutLongTexts<EditableColumnDelegate>(editableColumns, this);
    tree->setItemDelegate(delegate);
    tree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);

    connect(delegate, &EditableColumnDelegate::dataChanged, this, &DlgPosDesignationsAndContacts::onDataChanged);
    connect(ui->lineEdit_SearchBCO, &QLineEdit::textEdited, this, &DlgPosDesignationsAndContacts::funcSetTextBCO);
    connect(tree, &QTreeWidget::itemClicked, this, &DlgPosDesignationsAndContacts::onItemClicked);
    connect(tree, &QWidget::customContextMenuRequested, this, &DlgPosDesignationsAndContacts::onTreeContextMenu);

    // Actions whose work the library does not hold yet are shown but cannot be chosen.
    for (QAction* action : {ui->action_AddToListItems, ui->action_InsertModelToAssembly, ui->action_SpecModelInAssembly,
                            ui->action_DelFromListItems, ui->action_Circuit, ui->action_CreateTerminalBlockKit,
                            ui->action_CreateSelectOfCableOrWisp, ui->action_AssignCableOrWisp,
                            ui->action_ImportFromQuorixElectric, ui->action_ImportFromSAPRMax}) {
        action->setEnabled(false);
        action->setProperty("vivevPending", true);
    }
    // Contacts and chains of the selected block or connector.
    ui->action_Circuit->setEnabled(true);
    ui->action_Circuit->setProperty("vivevPending", false);
    ui->action_InsertModelToAssembly->setEnabled(true);
    ui->action_InsertModelToAssembly->setProperty("vivevPending", false);
    ui->action_CreateTerminalBlockKit->setEnabled(true);
    ui->action_CreateTerminalBlockKit->setProperty("vivevPending", false);
    enablePickingActions();
    for (QAction* action : {ui->action_CreateSelectOfCableOrWisp, ui->action_AssignCableOrWisp}) {
        action->setEnabled(true);
        action->setProperty("vivevPending", false);
    }
    for (QAction* action : {ui->action_ImportFromQuorixElectric, ui->action_ImportFromSAPRMax}) {
        action->setEnabled(static_cast<bool>(importDatas));
        action->setProperty("vivevPending", !importDatas);
    }

    doc = held_.document();
    tree->installEventFilter(this);
    setWidgetTextsUI(this);
}

DlgPosDesignationsAndContacts::~DlgPosDesignationsAndContacts()
{
    // Gone without closing (the library unloaded): as closed by its close button.
    if (cancel_.open())
        endActionsWhole();
    ModelessDialogClosed(windowTitle());
    delete ui;
}

bool DlgPosDesignationsAndContacts::event(QEvent* e)
{
    if (m_activateEvent && e->type() == QEvent::WindowDeactivate)
        raise();
    return QDialog::event(e);
}

// ---------------------------------------------------------------- loading

void DlgPosDesignationsAndContacts::fillInitConnectTable()
{
    activeDocumentForDialog = ActiveDocument3D();
    dlgFlAddPosLeader = ui->checkBox_isCreateFootnotesBCO->isChecked();
    listParts.clear();

    IQuorixDocument3DPtr docActive = ActiveDocument3D();
    IPartPtr topPart = docActive ? docActive->GetTopPart() : IPartPtr();
    tableElements = GetStoragesData(quorixApp ? quorixApp->GetActiveDocument() : IQuorixDocumentPtr(),
                                    ElementListStorage());
    if (tableElementsOld.isEmpty())
        tableElementsOld = tableElements;
    // Rows deleted in the tree leave the stored list only at OK; a reload must not bring them back.
    QStringList deletedDesignations;
    for (const QString& deleted : std::as_const(deletedRows)) {
        const qsizetype at = tableElements.indexOf(deleted);
        if (at >= 0) {
            tableElements.removeAt(at);
            deletedDesignations.append(ElementRowDesignation(deleted));
        }
    }

    // An empty stored value holds no element; its place in the storage is kept.
    const QList<QStringList> rows = StoredElementRowsInOrder(tableElements);
    countRow = static_cast<int>(rows.size());

    // The block of each designation as FindParts finds it, and the harnesses as GetCords finds them,
    // in one walk of the assembly: a second pass over its parts would find them gone from the cache.
    PartList harnesses;
    const QHash<QString, IPartPtr> blocks = topPart ? FirstPartsByDesignation(topPart, &harnesses) : QHash<QString, IPartPtr>();
    // A row asks whether a block or a harness carries its designation: one set each, not a pass over
    // the parts.
    QSet<QString> blockDesignations;
    blockDesignations.reserve(blocks.size());
    for (auto it = blocks.cbegin(); it != blocks.cend(); ++it)
        if (it.value())
            blockDesignations.insert(it.key());
    QSet<QString> harnessDesignations;
    for (const auto& harness : harnesses)
        harnessDesignations.insert(harness.second);
    const ElementListing listing = ListElements(rows, blockDesignations, harnessDesignations);
    const QString markPlaced = QString::fromStdWString(translateTextToWString(L"Да"));
    const QString markHarness = QString::fromStdWString(translateTextToWString(L"Да(*)"));

    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList& fields = rows.at(i);
        const QString name = fields.at(ElementName);
        const QString marking = fields.at(ElementMarking);
        const QString designation = fields.at(ElementDesignation);
        auto* item = new QTreeWidgetItem();
        const ElementPlacement placement = listing.placements.at(i);
        const QString mark = placement == ElementPlacement::Harness ? markHarness
                             : placement == ElementPlacement::Placed ? markPlaced
                                                                     : QString();
        // An empty designation is carried by no part.
        const IPartPtr block = !designation.isEmpty() && topPart ? linkedBlock(designation, blocks.value(designation)) : IPartPtr();
        listParts.emplace_back(block, designation);

        item->setText(0, name);
        item->setText(1, marking);
        item->setText(2, designation);
        item->setText(3, mark);
        item->setData(0, Qt::UserRole, i);
        item->setData(1, Qt::UserRole, fields);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);

        if (block) {
            const PartList connectors = FindParts(block, designation, QString(), true);
            QStringList connectorNames;
            for (const auto& connector : connectors)
                connectorNames.append(connector.second);
            sortStringList(connectorNames);
            std::vector<bool> used(connectors.size(), false);
            for (const QString& connectorName : connectorNames) {
                for (std::size_t k = 0; k < connectors.size(); ++k) {
                    if (used[k] || connectors[k].second != connectorName)
                        continue;
                    used[k] = true;
                    auto* child = new QTreeWidgetItem(item);
                    const IPartPtr& part = connectors[k].first;
                    child->setText(0, part ? QString::fromStdWString(part->GetName()) : QString());
                    child->setText(1, part ? QString::fromStdWString(part->GetMarking()) : QString());
                    child->setText(2, connectorName);
                    child->setText(3, translateTextToQString(L"Да"));
                    child->setData(0, Qt::UserRole, static_cast<int>(k));
                    break;
                }
            }
        }
        items.append(item);
    }
    // A deleted row's block keeps its entry without a row, as the deletion left it: OK unmarks it.
    for (const QString& designation : std::as_const(deletedDesignations))
        if (const IPartPtr block = designation.isEmpty() ? IPartPtr() : blocks.value(designation))
            listParts.emplace_back(block, designation);
    // So does a part a link took the designation from, while it carries it.
    for (const LinkedAway& away : linkedAway)
        if (ReadPartMark(away.former, "refdes_1") == away.designation &&
            std::none_of(listParts.begin(), listParts.end(), [&away](const auto& entry) { return SameObject(entry.first, away.former); }))
            listParts.emplace_back(away.former, away.designation);
    ui->treeWidget->addTopLevelItems(items);
    fillComponentUI(listing.names, listing.harnesses, listing.markings);
    if (!openingTaken) {
        openingTaken = true;
        partsAtOpening.clear();
        for (const auto& entry : listParts)
            if (entry.first)
                partsAtOpening.push_back(entry.first);
    }

    docActive = ActiveDocument3D();
    select = docActive ? docActive->GetSelectionManager() : ISelectionManagerPtr();
}

IPartPtr DlgPosDesignationsAndContacts::linkedBlock(const QString& designation, const IPartPtr& found) const
{
    for (auto away = linkedAway.rbegin(); away != linkedAway.rend(); ++away) {
        if (away->designation != designation)
            continue;
        if (ReadPartMark(away->picked, "refdes_1") == designation)
            return away->picked;
        if (SameObject(away->former, found))
            return {};
    }
    return found;
}

void DlgPosDesignationsAndContacts::fillComponentUI(QStringList listComboBoxName, QStringList listComboBoxWisp,
                                                    QStringList listComboBoxDesignations)
{
    QComboBox* combos[] = {ui->comboBox_Names, ui->comboBox_Designations, ui->comboBox_Wisp};
    for (QComboBox* combo : combos) {
        combo->blockSignals(true);
        combo->setEnabled(false);
    }
    sortStringList(listComboBoxName);
    sortStringList(listComboBoxWisp);
    sortStringList(listComboBoxDesignations);
    const QString allBlocks = translateTextToQString(L" Все блоки");
    listComboBoxName.prepend(allBlocks);
    listComboBoxDesignations.prepend(allBlocks);
    listComboBoxWisp.prepend(translateTextToQString(L" Все жгуты"));
    for (QComboBox* combo : combos)
        combo->clear();
    ui->checkBox_isFilterByNames->setChecked(false);
    ui->checkBox_isFilterByDesignations->setChecked(false);
    ui->checkBox_isFilterByWisp->setChecked(false);
    ui->comboBox_Names->addItems(listComboBoxName);
    ui->comboBox_Wisp->addItems(listComboBoxWisp);
    ui->comboBox_Designations->addItems(listComboBoxDesignations);
    for (QComboBox* combo : combos) {
        combo->setCurrentIndex(0);
        combo->blockSignals(false);
    }
}

// ---------------------------------------------------------------- filters, search and sort

void DlgPosDesignationsAndContacts::fillConnectTableWithFilter(int numFilter, QString filter)
{
    if (numFilter != 4 && filter.isEmpty())
        return;
    bool sortByBCO = false;
    if (filter == translateTextToQString(L" Все блоки"))
        filter = translateTextToQString(L"Блок");
    else if (filter == translateTextToQString(L" Все жгуты"))
        filter = translateTextToQString(L"Жгут");
    else
        sortByBCO = filter == translateTextToQString(L"БЦО");

    QTreeWidget* tree = ui->treeWidget;
    QList<QStringList> texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        texts.append({item->text(0), item->text(1), item->text(2), item->text(3)});
    }
    const ElementRowOrder order = OrderElementRows(texts, ElementFilterColumns(numFilter), filter, sortByBCO);

    // The rows themselves move, with their connector rows and all their data.
    const QList<QTreeWidgetItem*> items = tree->invisibleRootItem()->takeChildren();
    QList<QTreeWidgetItem*> ordered;
    for (int row : order.rows)
        ordered.append(items.at(row));
    tree->addTopLevelItems(ordered);
    // One selection of every run of selected rows: row by row, each call would weigh the whole
    // selection made so far.
    QItemSelection selection;
    for (int i = 0; i < ordered.size(); ++i) {
        if (!order.selected.at(i))
            continue;
        int last = i;
        while (last + 1 < ordered.size() && order.selected.at(last + 1))
            ++last;
        // By position: an item's own index is looked for along the rows once they have moved.
        selection.select(tree->model()->index(i, 0), tree->model()->index(last, 0));
        i = last;
    }
    if (!selection.isEmpty())
        tree->selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    tree->viewport()->update();
}

void DlgPosDesignationsAndContacts::filterCheckBoxClicked(bool checked, QComboBox* combo, int numFilter)
{
    combo->setEnabled(checked);
    if (checked)
        fillConnectTableWithFilter(numFilter, combo->currentText());
}

void DlgPosDesignationsAndContacts::on_checkBox_isFilterByNames_clicked()
{
    filterCheckBoxClicked(ui->checkBox_isFilterByNames->isChecked(), ui->comboBox_Names, 1);
}

void DlgPosDesignationsAndContacts::on_checkBox_isFilterByWisp_clicked()
{
    filterCheckBoxClicked(ui->checkBox_isFilterByWisp->isChecked(), ui->comboBox_Wisp, 2);
}

void DlgPosDesignationsAndContacts::on_checkBox_isFilterByDesignations_clicked()
{
    filterCheckBoxClicked(ui->checkBox_isFilterByDesignations->isChecked(), ui->comboBox_Designations, 3);
}

void DlgPosDesignationsAndContacts::on_comboBox_Names_currentTextChanged(const QString&)
{
    fillConnectTableWithFilter(1, ui->comboBox_Names->currentText());
}

void DlgPosDesignationsAndContacts::on_comboBox_Wisp_currentTextChanged(const QString&)
{
    fillConnectTableWithFilter(2, ui->comboBox_Wisp->currentText());
}

void DlgPosDesignationsAndContacts::on_comboBox_Designations_currentTextChanged(const QString&)
{
    fillConnectTableWithFilter(3, ui->comboBox_Designations->currentText());
}

void DlgPosDesignationsAndContacts::on_pushButton_SortByBCO_clicked() { fillConnectTableWithFilter(5, translateTextToQString(L"БЦО")); }

void DlgPosDesignationsAndContacts::funcSetTextBCO() { fillConnectTableWithFilter(4, ui->lineEdit_SearchBCO->text()); }

// ---------------------------------------------------------------- editing

void DlgPosDesignationsAndContacts::warn(const QString& text) { ShowSettingsWarning(this, text); }

void DlgPosDesignationsAndContacts::onDataChanged(const QModelIndex& index, const QString& oldValue,
                                                  const QString& newValue)
{
    if (!index.isValid())
        return;
    QTreeWidget* tree = ui->treeWidget;
    QTreeWidgetItem* item = tree->itemFromIndex(index);
    if (!item || item->parent())
        return;
    QStringList designations;
    for (int r = 0; r < tree->topLevelItemCount(); ++r)
        designations.append(tree->topLevelItem(r)->text(2));
    const DesignationEdit edit = CheckEditedDesignation(newValue, designations, tree->indexOfTopLevelItem(item));
    switch (edit.verdict) {
    case DesignationEdit::Empty:
        item->setText(index.column(), oldValue);
        warn(MsgWarningEmptyBCOInTree);
        return;
    case DesignationEdit::Refused:
        item->setText(index.column(), oldValue);
        warn(translateTextToQString(L"Недопустимые символы БЦО ") + newValue);
        return;
    case DesignationEdit::Taken:
        break;
    }
    for (const int r : edit.sameRows) {
        tree->topLevelItem(r)->setSelected(true);
        warn(MsgWarningBCOInTree);
    }
    item->setText(index.column(), newValue);
}

// ---------------------------------------------------------------- keyboard navigation

bool DlgPosDesignationsAndContacts::eventFilter(QObject* watched, QEvent* e)
{
    QTreeWidget* tree = ui->treeWidget;
    if (watched != tree || e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, e);
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key != Qt::Key_Down && key != Qt::Key_Up)
        return QDialog::eventFilter(watched, e);
    if (m_handlingNavigation)
        return true;
    QTreeWidgetItem* current = tree->currentItem();
    if (!current)
        return QDialog::eventFilter(watched, e);

    m_handlingNavigation = true;
    while (current->parent())
        current = current->parent();
    const int count = tree->topLevelItemCount();
    int i = tree->indexOfTopLevelItem(current);
    if (key == Qt::Key_Down)
        i = i < count - 1 ? i + 1 : i;
    else
        i = i > 0 ? i - 1 : 0;
    if (QTreeWidgetItem* next = tree->topLevelItem(i)) {
        tree->setFocus();
        tree->setCurrentItem(next);
        const QModelIndex index = tree->indexFromItem(next, 0);
        tree->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
        tree->scrollToItem(next, QAbstractItemView::PositionAtTop);
        next->setSelected(true);
        auto* delegate = qobject_cast<EditableColumnDelegate*>(tree->itemDelegate());
        if (delegate && !delegate->editableColumns().isEmpty()) {
            const QModelIndex cell = tree->indexFromItem(next, delegate->editableColumns().first());
            if (cell.isValid())
                tree->edit(cell);
        }
    }
    m_handlingNavigation = false;
    return true;
}

// ---------------------------------------------------------------- selection in the model and context menu

int DlgPosDesignationsAndContacts::partIndexOf(QTreeWidgetItem* item) const
{
    bool ok = false;
    const int index = item ? item->data(0, Qt::UserRole).toInt(&ok) : -1;
    return ok && index >= 0 && static_cast<std::size_t>(index) < listParts.size() ? index : -1;
}

std::vector<IPartPtr> DlgPosDesignationsAndContacts::partsOfRows() const
{
    std::vector<IPartPtr> parts;
    QTreeWidget* tree = ui->treeWidget;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (const int n = partIndexOf(tree->topLevelItem(i)); n >= 0 && listParts[static_cast<std::size_t>(n)].first)
            parts.push_back(listParts[static_cast<std::size_t>(n)].first);
    return parts;
}

void DlgPosDesignationsAndContacts::onItemClicked(QTreeWidgetItem* current, int column)
{
    if (!actInOwnDocument())
        return;
    (void)column;
    if (!current || !select)
        return;
    select->UnselectAll();
    int numSelect = partIndexOf(current);
    if (QTreeWidgetItem* parent = current->parent()) {
        numSelect = partIndexOf(parent);
        if (numSelect >= 0) {
            const auto& entry = listParts[static_cast<std::size_t>(numSelect)];
            const PartList connectors =
                entry.first ? FindParts(entry.first, entry.second, QString(), true) : PartList();
            bool ok = false;
            const int numSelectChild = current->data(0, Qt::UserRole).toInt(&ok);
            if (ok && numSelectChild >= 0 && static_cast<std::size_t>(numSelectChild) < connectors.size())
                select->Select({IQuorixAPIObjectPtr(connectors[static_cast<std::size_t>(numSelectChild)].first)});
        }
    }
    // A row without a block in the model leaves the selection empty.
    if (numSelect >= 0 && listParts[static_cast<std::size_t>(numSelect)].first)
        select->Select({IQuorixAPIObjectPtr(listParts[static_cast<std::size_t>(numSelect)].first)});
}

QMenu* DlgPosDesignationsAndContacts::buildTreeContextMenu(const QPoint& pos)
{
    QTreeWidgetItem* item = ui->treeWidget->itemAt(pos);
    if (!item)
        return nullptr;
    auto* menu = new QMenu(this);
    auto offer = [menu](QAction* source) {
        if (!source)
            return;
        auto* action = new QAction(source->text(), menu);
        action->setData(source->data());
        // An offered action is enabled even when its menu-bar twin is not, unless it has no work yet.
        action->setEnabled(!source->property("vivevPending").toBool());
        connect(action, &QAction::triggered, source, &QAction::triggered);
        menu->addAction(action);
    };
    const QList<QAction*> blockActions = ui->menuBlocksAndDevices->actions();
    if (item->parent()) {
        for (QAction* action : blockActions)
            if (action->objectName() == QLatin1String("action_Circuit"))
                offer(action);
    } else {
        for (QAction* action : blockActions) {
            if (action->isSeparator())
                menu->addSeparator();
            else
                offer(action);
        }
        menu->addSeparator();
        offer(ui->menuWisp->actions().value(1));
    }
    return menu;
}

void DlgPosDesignationsAndContacts::onTreeContextMenu(const QPoint& pos)
{
    QScopedPointer<QMenu> menu(buildTreeContextMenu(pos));
    if (!menu || menu->actions().isEmpty())
        return;
    menu->exec(ui->treeWidget->viewport()->mapToGlobal(pos));
}

// ---------------------------------------------------------------- command 300 and the combo boxes

void funcDlgPosDesignationsAndContacts()
{
    auto* dialog = new DlgPosDesignationsAndContacts();
    ShowModelessDialog(dialog);
}

void addElemToComboBox(QComboBox* comboBox, QString textElem)
{
    if (!comboBox)
        return;
    QStringList texts;
    for (int i = 0; i < comboBox->count(); ++i)
        texts.append(comboBox->itemText(i));
    if (texts.contains(textElem))
        return;
    const QString current = comboBox->currentText();
    texts.append(textElem);
    sortStringList(texts);
    comboBox->blockSignals(true);
    comboBox->clear();
    comboBox->addItems(texts);
    comboBox->setCurrentText(current);
    comboBox->blockSignals(false);
}

void delElemFromComboBox(QComboBox* comboBox, QString textElem)
{
    if (!comboBox)
        return;
    comboBox->blockSignals(true);
    for (int i = 0; i < comboBox->count(); ++i) {
        if (comboBox->itemText(i) == textElem) {
            comboBox->removeItem(i);
            break;
        }
    }
    comboBox->blockSignals(false);
}
