#include "materials/DlgCompositionWisp.h"

#include "ui_DlgCompositionWisp.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "frame/MaterialNumbers.h"
#include "frame/MaterialTables.h"
#include "journal/Journal.h"
#include "frame/MaterialTube.h"
#include "frame/MultiSelectComboBox.h"
#include "frame/NoScrollComboBox.h"
#include "frame/PropertyPanels.h"
#include "frame/Vivev.h"
#include "journal/attributes.h"
#include "frame/globals.h"
#include "frame/partsearch.h"
#include "frame/pickedobjects.h"
#include "frame/warnings.h"
#include "materials/ProcessSelectMaterial.h"
#include "src/DoubleDelegate.h"
#include "src/LongTexts.h"

#include <QCloseEvent>
#include <QItemSelectionModel>
#include <QEvent>
#include <QHeaderView>
#include <QTableWidgetItem>
#include <QTreeWidgetItem>

#include <algorithm>

using namespace qxapi;

namespace {

QString partName(const IPartPtr& part) { return part ? QString::fromStdWString(part->GetName()) : QString(); }

} // namespace

DlgCompositionWisp::DlgCompositionWisp(QWidget* parent) : QDialog(parent), ui(new Ui::DlgCompositionWisp)
{
    titleTable = {translateTextToQString(L"Марка"),         translateTextToQString(L"Документ"), translateTextToQString(L"Значение/ед."),
                  translateTextToQString(L"Кол."),          translateTextToQString(L"Ед.изм."),  translateTextToQString(L"Масса ед.изм."),
                  translateTextToQString(L"Обозн."),        translateTextToQString(L"Наимен."),  translateTextToQString(L"Раздел СП")};
    titleTree = {translateTextToQString(L"Наименование"), translateTextToQString(L"Поз.обозн.")};
    listComboBox = {translateTextToQString(L"Детали"), translateTextToQString(L"Стандартные изделия"), translateTextToQString(L"Прочие изделия"), translateTextToQString(L"Материалы")};
    MsgWarningNoSelectElementTree = translateTextToQString(L"Выберите жгут или соединитель!");
    MsgWarningNoSelectRowTable = translateTextToQString(L"Выберите строку таблицы!");
    MsgWarningNoSelect = translateTextToQString(L"Ничего не выбрано");

    ui->setupUi(this);
    KeepWithinScreenWhenShown(this);
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setWindowTitle(translateTextToQString(L"Состав жгута"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    QTreeWidget* tree = ui->treeWidget;
    tree->clear();
    tree->setColumnCount(static_cast<int>(titleTree.size()));
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setHeaderLabels(titleTree);
    tree->setStyleSheet(QStringLiteral("QTreeWidget::item {    border-bottom: 1px solid #d0d0d0;    border-right: 1px "
                                       "solid #d0d0d0;}QTreeWidget::item:selected {    background-color: #a0a0a0;}"));

    QTableWidget* table = ui->tableWidget;
    table->setColumnCount(static_cast<int>(titleTable.size()));
    table->setShowGrid(true);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->setVisible(false);
    table->setHorizontalHeaderLabels(titleTable);
    table->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background-color:lightgrey }"));
    auto* delegate = new DoubleDelegate(table);
    for (int column : colNum)
        table->setItemDelegateForColumn(column, delegate);

    connect(tree, &QTreeWidget::itemClicked, this, &DlgCompositionWisp::onTreeItemClicked);
    connect(tree, &QTreeWidget::itemSelectionChanged, this, &DlgCompositionWisp::onSelectionChanged);
    ui->lineEdit_labelTable->setReadOnly(true);
    setWidgetTextsUI(this);
}

DlgCompositionWisp::~DlgCompositionWisp()
{
    // Gone otherwise than by OK or Cancel (the library unloaded): the tubes stay as they are.
    if (cancel_.open())
        cancel_.commit();
    ModelessDialogClosed(windowTitle());
    delete ui;
}

// ---------------------------------------------------------------- data

void DlgCompositionWisp::funcInitUI()
{
    selectedCord.clear();
    GetDataForTreeFromAPI();
    GetDataForTableFromAPI();
    fillTree();
    QTreeWidget* tree = ui->treeWidget;
    if (tree->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem* first = tree->topLevelItem(0);
    if (first->childCount() > 0)
        first->setExpanded(true);
    tree->setCurrentItem(first);
    emit tree->itemClicked(first, 0);
}

void DlgCompositionWisp::GetDataForTreeFromAPI()
{
    const IQuorixDocument3DPtr doc = ActiveDocument3D();
    listDataTree = ReadCompositionTree(doc ? doc->GetTopPart() : IPartPtr(), &contextCord);
}

void DlgCompositionWisp::GetDataForTableFromAPI() { mapDataTable = ReadCompositionMaterials(listDataTree); }

void DlgCompositionWisp::refillingMapElement()
{
    const CompositionKey key{pairNameWisp.second, pairNameConnector.second};
    if (key.first.isEmpty())
        return;
    const auto rows = mapDataTable.find(key);
    if (rows == mapDataTable.end())
        return;
    refillRows(&rows.value(), shownCells());
}

QList<QStringList> DlgCompositionWisp::shownCells() const
{
    const QTableWidget* table = ui->tableWidget;
    const int last = table->columnCount() - 1;
    QList<QStringList> cells;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < last; ++c) {
            const QTableWidgetItem* item = table->item(r, c);
            row.append(item ? item->text() : QString());
        }
        const auto* combo = qobject_cast<const QComboBox*>(table->cellWidget(r, last));
        row.append(combo ? combo->currentText() : QString());
        cells.append(row);
    }
    return cells;
}

quint32 DlgCompositionWisp::GetMaxIDMaterialFromWisp() const { return GetMaxIDMaterial(mapDataTable, pairNameWisp.second); }

quint32 DlgCompositionWisp::highestMaterialIdInUse(const IPartPtr& harness) const
{
    quint32 highest = std::max(GetMaxIDMaterialFromWisp(), HighestMaterialTubeId(harness));
    for (const PartList& entry : listDataTree) {
        if (entry.empty() || entry.front().second != pairNameWisp.second)
            continue;
        for (const auto& part : entry)
            highest = std::max(highest, HighestMaterialId(ApiObject(part.first), 1));
    }
    return highest;
}

Written DlgCompositionWisp::SaveMaterialsToCord()
{
    refillingMapElement();
    QString harness;
    return WriteMaterialsOrTell(harness, [&] { return SaveCompositionMaterials(listDataTree, mapDataTable, &harness); });
}

// ---------------------------------------------------------------- tree and table

void DlgCompositionWisp::fillTree()
{
    QTreeWidget* tree = ui->treeWidget;
    tree->clear();
    for (const PartList& entry : listDataTree) {
        auto* harness = new QTreeWidgetItem({partName(entry.front().first), entry.front().second});
        for (std::size_t i = 1; i < entry.size(); ++i)
            new QTreeWidgetItem(harness, {partName(entry[i].first), entry[i].second});
        tree->addTopLevelItem(harness);
    }
}

void DlgCompositionWisp::fillTable(const QString& nameWisp, const QString& nameConnector)
{
    activeDocumentForDialog = ActiveDocument3D();
    QTableWidget* table = ui->tableWidget;
    table->setRowCount(0);
    const auto rows = mapDataTable.constFind({nameWisp, nameConnector});
    if (rows != mapDataTable.cend()) {
        table->setColumnCount(static_cast<int>(titleTable.size()));
        table->setRowCount(static_cast<int>(rows->size()));
        const int last = table->columnCount() - 1;
        for (int r = 0; r < rows->size(); ++r) {
            const QStringList& row = rows->at(r);
            for (int c = 0; c < last; ++c) {
                auto* item = new QTableWidgetItem(row.value(c));
                if (colNoChange.contains(c))
                    item->setFlags(item->flags() ^ Qt::ItemIsEditable);
                table->setItem(r, c, item);
            }
            auto* combo = new NoScrollComboBox();
            combo->addItems(listComboBox);
            const QString section = row.value(last);
            if (listComboBox.contains(section))
                combo->setCurrentText(section);
            table->setCellWidget(r, last, combo);
        }
    }
    QHeaderView* header = table->horizontalHeader();
    header->setStretchLastSection(false);
    table->resizeColumnsToContents();
    header->setStretchLastSection(true);
}

void DlgCompositionWisp::fillComboBox_ApplyTo(int mode, const QString& nameWisp)
{
    MultiSelectComboBox* combo = ui->comboBox_ApplyTo;
    combo->clearAll();
    if (mode == 0) {
        for (const PartList& entry : listDataTree)
            if (entry.front().second != nameWisp)
                combo->addCheckableItem(entry.front().second + QStringLiteral(" (") + partName(entry.front().first) + u')',
                                        false);
    } else if (mode == 1) {
        QTreeWidget* tree = ui->treeWidget;
        const QList<QTreeWidgetItem*> found = tree->findItems(nameWisp, Qt::MatchExactly, 1);
        QTreeWidgetItem* current = tree->currentItem();
        if (!found.isEmpty() && current)
            for (int i = 0; i < found.front()->childCount(); ++i) {
                QTreeWidgetItem* child = found.front()->child(i);
                if (child != current)
                    combo->addCheckableItem(child->text(1) + QStringLiteral(" (") + child->text(0) + u')', false);
            }
    }
    ui->pushButton_ApplyTo->setEnabled(combo->count() > 0);
}

void DlgCompositionWisp::onTreeItemClicked(QTreeWidgetItem* item, int)
{
    if (!actInOwnDocument())
        return;
    if (item == lastClickedItem)
        return;
    lastClickedItem = item;
    if (isSelectionTreeItem)
        refillingMapElement();
    ui->groupBox_table->setTitle(QString());
    const QList<QTreeWidgetItem*> selected = ui->treeWidget->selectedItems();
    QTreeWidgetItem* shown = selected.isEmpty() ? item : selected.front();
    if (QTreeWidgetItem* parent = shown->parent()) {
        pairNameConnector = {shown->text(0), shown->text(1)};
        pairNameWisp = {parent->text(0), parent->text(1)};
        ui->lineEdit_labelTable->setText(translateTextToQString(L"Материалы к") + u' ' + pairNameConnector.first + QStringLiteral(" (") +
                                         pairNameConnector.second + QStringLiteral(") ") + translateTextToQString(L"жгута") +
                                         QStringLiteral(" \"") + pairNameWisp.first + QStringLiteral(" (") +
                                         pairNameWisp.second + QStringLiteral(")\""));
        fillTable(pairNameWisp.second, pairNameConnector.second);
        fillComboBox_ApplyTo(1, pairNameWisp.second);
    } else {
        pairNameConnector = {};
        pairNameWisp = {shown->text(0), shown->text(1)};
        ui->lineEdit_labelTable->setText(translateTextToQString(L"Материалы к") + u' ' + pairNameWisp.first + QStringLiteral(" (") +
                                         pairNameWisp.second + u')');
        fillTable(pairNameWisp.second, QString());
        fillComboBox_ApplyTo(0, pairNameWisp.second);
    }
    isSelectionTreeItem = true;
}

void DlgCompositionWisp::onSelectionChanged()
{
    if (!ui->treeWidget->selectedItems().isEmpty())
        return;
    if (isSelectionTreeItem)
        refillingMapElement();
    ui->groupBox_table->setTitle(QString());
    ui->tableWidget->clear();
    ui->tableWidget->setRowCount(0);
    ui->tableWidget->setHorizontalHeaderLabels(titleTable);
    isSelectionTreeItem = false;
    lastClickedItem = nullptr;
}

// ---------------------------------------------------------------- window

bool DlgCompositionWisp::event(QEvent* e)
{
    if (m_activateEvent && e->type() == QEvent::WindowDeactivate)
        raise();
    return QDialog::event(e);
}

void DlgCompositionWisp::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::ActivationChange && flgAddMaterial)
        showMinimized();
    QDialog::changeEvent(e);
}

void DlgCompositionWisp::closeEvent(QCloseEvent* e)
{
    if (flgAddMaterial) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void DlgCompositionWisp::closeDialog()
{
    reject();
    ModelessDialogClosed(windowTitle());
}

void DlgCompositionWisp::on_pushButton_Ok_clicked()
{
    if (!actInOwnDocument())
        return;
    // Not saved: the dialog stays open with what the user edited, the tube changes still its own.
    if (!SaveMaterialsToCord())
        return;
    // What was saved keeps its tubes.
    cancel_.commit();
    closeDialog();
}

void DlgCompositionWisp::reject()
{
    // A document closed meanwhile took the tubes with it; else they are taken back there.
    if (cancel_.open()) {
        if (held_.bringForward())
            cancel_.fail();
        else
            cancel_.tellOnly();
    }
    QDialog::reject();
}

void DlgCompositionWisp::on_pushButton_Cancel_clicked()
{
    if (!actInOwnDocument())
        return;
    if (flgAddMaterial) {
        showMinimized();
        return;
    }
    closeDialog();
}

// ---------------------------------------------------------------- editing

IPartPtr DlgCompositionWisp::shownHarnessPart() const
{
    int index = -1;
    const PartList cords = GetCords(pairNameWisp.second, &index);
    // Without a match the search hands back the top part with no name: that is no harness.
    if (pairNameWisp.second.isEmpty() || cords.empty() || cords.front().second.isEmpty())
        return {};
    return cords.front().first;
}

void DlgCompositionWisp::on_pushButton_Add_clicked()
{
    if (!actInOwnDocument())
        return;
    if (ui->treeWidget->selectedItems().isEmpty()) {
        ShowSettingsWarning(this, MsgWarningNoSelectElementTree);
        return;
    }
    flgAddMaterial = true;
    selectedMaterials.clear();
    if (const IPartPtr harness = shownHarnessPart()) {
        CProcessSelectMaterial process({harness, static_cast<int>(highestMaterialIdInUse(harness))});
        m_activateEvent = false;
        ShowWindow(window(), false);
        {
            // The tubes the pick lays are this opening's, for its Cancel.
            Journal adding(cancel_);
            process.CreatePanel();
            adding.commit();
        }
        selectedMaterials = process.Result().materials;
        ShowWindow(window(), true);
        m_activateEvent = true;
        appendPickedMaterials();
    }
    flgAddMaterial = false;
}

void DlgCompositionWisp::appendPickedMaterials()
{
    QTableWidget* table = ui->tableWidget;
    const int last = table->columnCount() - 1;
    const CompositionKey key{pairNameWisp.second, pairNameConnector.second};
    const QString section = translateTextToQString(L"Материалы");
    for (const MaterialPick& picked : selectedMaterials) {
        const int r = table->rowCount();
        table->setRowCount(r + 1);
        const QStringList row = CompositionRowFromPick(picked, section);
        for (int c = 0; c < last; ++c) {
            auto* item = new QTableWidgetItem(row[c]);
            if (colNoChange.contains(c))
                item->setFlags(item->flags() ^ Qt::ItemIsEditable);
            if (colNum.contains(c) && !IsMaterialNumber(item->text()))
                item->setText(QStringLiteral("0"));
            table->setItem(r, c, item);
        }
        auto* combo = new NoScrollComboBox();
        combo->addItems(listComboBox);
        if (listComboBox.contains(row[last]))
            combo->setCurrentText(row[last]);
        table->setCellWidget(r, last, combo);
        if (key.first.isEmpty())
            break;
        mapDataTable[key].append(row);
    }
    QHeaderView* header = table->horizontalHeader();
    header->setStretchLastSection(false);
    table->resizeColumnsToContents();
    header->setStretchLastSection(true);
}

void DlgCompositionWisp::on_pushButton_Del_clicked()
{
    if (!actInOwnDocument())
        return;
    QTableWidget* table = ui->tableWidget;
    const QModelIndexList selected = table->selectionModel() ? table->selectionModel()->selectedIndexes() : QModelIndexList();
    if (selected.isEmpty()) {
        ShowSettingsWarning(this, MsgWarningNoSelectRowTable);
        return;
    }
    const int row = selected.front().row();
    const CompositionKey key{pairNameWisp.second, pairNameConnector.second};
    if (key.first.isEmpty())
        return;
    table->removeRow(row);
    QString id;
    const auto rows = mapDataTable.find(key);
    if (rows != mapDataTable.end() && rows->size() > row) {
        id = rows->at(row).value(compositionIdEntry);
        rows->removeAt(row);
    }
    const IPartPtr harness = shownHarnessPart();
    if (!harness)
        return;
    // A tube an Add of this opening laid goes for good; Cancel lays any other again. Tubes the host
    // keeps stay where they are, named.
    Journal deleting(cancel_);
    if (!DeleteMaterialTubes(harness, {id})) {
        deleting.fail();
        return;
    }
    deleting.commit();
}

void DlgCompositionWisp::on_pushButton_ApplyTo_clicked()
{
    MultiSelectComboBox* combo = ui->comboBox_ApplyTo;
    if (combo->count() == 0)
        return;
    combo->clearFocus();
    const QStringList checked = combo->selectedItems();
    if (checked.isEmpty()) {
        ShowSettingsWarning(this, MsgWarningNoSelect);
        return;
    }
    const QList<QTreeWidgetItem*> clicked = ui->treeWidget->selectedItems();
    if (clicked.isEmpty())
        return;
    const QTreeWidgetItem* item = clicked.front();
    const QList<QStringList> cells = shownCells();
    for (const QString& text : checked) {
        const qsizetype bracket = text.indexOf(u'(');
        if (bracket < 0)
            break;
        const QString target = text.left(bracket).trimmed();
        CompositionKey targetKey, sourceKey;
        if (const QTreeWidgetItem* parent = item->parent()) {
            targetKey = {parent->text(1), target};
            sourceKey = {parent->text(1), item->text(1)};
        } else {
            targetKey = {target, QString()};
            sourceKey = {item->text(1), QString()};
        }
        if (targetKey.first.isEmpty())
            break;
        CompositionRows rows = mapDataTable.value(sourceKey);
        refillRows(&rows, cells);
        mapDataTable.insert(targetKey, rows);
    }
}

void funcDlgCompositionWisp()
{
    auto* dialog = new DlgCompositionWisp();
    dialog->funcInitUI();
    ShowModelessDialog(dialog);
}
