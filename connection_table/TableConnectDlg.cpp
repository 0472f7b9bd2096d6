#include "connection_table/TableConnectDlg.h"

#include "ui_TableConnectDlg.h"

#include "connection_table/ConnectionEditing.h"
#include "connection_table/ConnectionRows.h"
#include "connection_table/ConnectionTable.h"
#include "connection_table/ShownConnection.h"
#include "connection_table/TableConnectRules.h"
#include "connections/routeupkeep.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "journal/Journal.h"
#include "frame/Vivev.h"
#include "frame/funcReadColoursFile.h"
#include "frame/globals.h"
#include "frame/partsearch.h"
#include "frame/pickedobjects.h"
#include "journal/storages.h"
#include "frame/warnings.h"
#include "src/DialogCallables.h"
#include "src/LongTexts.h"
#include "src/NumTipsTableConnectDelegate.h"
#include "src/TextSizeMemo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>
#include <QTreeWidgetItem>

using namespace qxapi;

namespace {

// Fitting the columns after a fill or a filter measures the same texts again and again; a stored
// text of any length is measured and painted cut.
using TreeCellDelegate = TextSizeMemo<CutLongTexts<NumTipsTableConnectDelegate>>;

const QString coloursFile = QStringLiteral("vuror3U_colours.loa");

} // namespace

TableConnectDlg::TableConnectDlg(QWidget* parent) : QDialog(parent), ui(new Ui::TableConnectDlg)
{
    titleTable = {translateTextToQString(L"Жгут"),
                  translateTextToQString(L"В блоке, откуда"),
                  translateTextToQString(L"В блоке, куда"),
                  translateTextToQString(L"В жгуте, откуда"),
                  translateTextToQString(L"В жгуте, куда"),
                  translateTextToQString(L"Провода, кабели"),
                  translateTextToQString(L"Цвет"),
                  translateTextToQString(L"Цепь"),
                  translateTextToQString(L"Наконечник (нач.адр)"),
                  translateTextToQString(L"Кол."),
                  translateTextToQString(L"Наконечник (кон.адр)"),
                  translateTextToQString(L"Кол.")};
    listSpecTip = {translateTextToQString(L"Стандартные изделия"), translateTextToQString(L"Детали"), translateTextToQString(L"Прочие изделия"), translateTextToQString(L"Материалы")};
    pathColoursFile = settingsDir + QLatin1Char('/') + coloursFile;
    MsgWarningNoSelectRows = translateTextToQString(L"Выберите соединение!");
    MsgWarningSelectOneRows = translateTextToQString(L"Выберите одно соединение!");
    MsgWarningTipNull = translateTextToQString(L"Не выбран наконечник!");
    MsgWarningSelectDiffType = translateTextToQString(L"Выбраны разные типы соединений!");
    MsgWarningFormCordAgain = RoutesDroppedText();
    MsgWarningFormCordAfterDelete = translateTextToQString(L"Трассы удаленных соединений удалены. Сформируйте жгут заново:");
    MsgWarningFormCordAfterMove = translateTextToQString(L"Трассы перемещенных соединений удалены. Сформируйте жгут заново:");

    ui->setupUi(this);
    KeepWithinScreenWhenShown(this);
    setWindowTitle(translateTextToQString(L"Таблица соединений"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    pathColoursFile = settingsDir + QLatin1Char('/') + coloursFile;
    ui->radioButton_Tip_StartAdr->setChecked(true);
    ui->radioButton_Tip_FromTxt->setChecked(true);

    QTreeWidget* tree = ui->treeWidget;
    tree->setStyleSheet(QStringLiteral("QTreeWidget::item {    border-bottom: 1px solid #d0d0d0;    border-right: 1px "
                                       "solid #d0d0d0;}QTreeWidget::item:selected {    background-color: #a0a0a0;}"));
    tree->clear();
    tree->setHeaderHidden(false);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setColumnCount(static_cast<int>(titleTable.size()));
    tree->setHeaderLabels(titleTable);

    const QList<QComboBox*> combos = {ui->comboBox_Connect_MoveWisp, ui->comboBox_Filter_ByBlocks,
                                      ui->comboBox_Filter_ByCable,   ui->comboBox_Filter_ByCircuits,
                                      ui->comboBox_Filter_ByWisp,    ui->comboBox_Tip_SpecSection};
    for (QComboBox* combo : combos)
        combo->blockSignals(true);
    fillInitConnectTable({});
    connect(tree, &QTreeWidget::itemExpanded, this, &TableConnectDlg::onItemExpanded);
    connect(tree, &QTreeWidget::itemCollapsed, this, &TableConnectDlg::onItemCollapsed);
    connect(tree, &QTreeWidget::itemSelectionChanged, this, &TableConnectDlg::onSelectionChanged);
    fillFilter();
    for (QComboBox* combo : {ui->comboBox_Filter_ByBlocks, ui->comboBox_Filter_ByWisp, ui->comboBox_Filter_ByCircuits,
                             ui->comboBox_Filter_ByCable})
        combo->setEnabled(false);
    ui->comboBox_Tip_SpecSection->addItems(listSpecTip);
    ui->comboBox_Tip_SpecSection->setCurrentIndex(0);
    for (QComboBox* combo : combos)
        combo->blockSignals(false);
    connect(ui->lineEdit_Filter_Search_Block, &QLineEdit::textEdited, this, &TableConnectDlg::funcSetTextBlocks);
    connect(ui->lineEdit_Filter_Search_Wisp, &QLineEdit::textEdited, this, &TableConnectDlg::funcSetTextWisp);
    setWidgetTextsUI(this);
}

TableConnectDlg::~TableConnectDlg()
{
    // Gone otherwise than by OK or Cancel (the library unloaded): what was stored stays.
    if (cancel_.open())
        cancel_.commit();
    ModelessDialogClosed(windowTitle());
    delete ui;
}

void TableConnectDlg::setRecords(std::vector<ConnectionRecord> records) { tableConnections = std::move(records); }

Written TableConnectDlg::storeRecords(std::vector<ConnectionRecord> records)
{
    tableConnections = std::move(records);
    return storeAccepted();
}

QStringList TableConnectDlg::KeptInHarnesses(const QStringList& contactsWritten, const QStringList& routesChanged)
{
    QStringList kept;
    for (const QString& document : contactsWritten)
        kept.append(KeptMessage(document, translateTextToQString(L"контакты")));
    const IQuorixDocumentPtr active(ActiveDocument3D());
    for (const QString& harness : routesChanged) {
        int index = -1;
        const PartList found = GetCords(harness, &index);
        if (!found.empty() && found.front().first)
            if (const QString line = KeptMessage(ModelDocumentName(active, found.front().first), translateTextToQString(L"трассы соединений"));
                !kept.contains(line))
                kept.append(line);
    }
    return kept;
}

Written TableConnectDlg::storeAccepted(const QStringList& kept)
{
    // Cancel takes the write back. A list the host does not store is told and leaves the stored one
    // as it was.
    flagAddConnection = true;
    Journal storing(cancel_);
    if (SaveStoragesData(IQuorixDocument3DPtr(), ConnectionTableStorage(), FormatConnectionRecords(tableConnections))) {
        storing.commit();
        return true;
    }
    storing.fail((QStringList{StoragesNotSavedMessage(IQuorixDocument3DPtr(), StoredList::Connections)} + kept).join(u'\n'));
    return false;
}

Written TableConnectDlg::storeAndShow(const QStringList& expanded, const QStringList& kept)
{
    // Refused, the working list keeps the user's edits, this one and the unsaved ones before it, for
    // OK to store: the tree shows it rather than what the storage still holds.
    if (storeAccepted(kept)) {
        fillInitConnectTable(expanded);
        return true;
    }
    showRecords(expanded);
    return false;
}

TableConnectDlg::DataChange::DataChange(TableConnectDlg* dialog) : dialog_(dialog) { dialog_->shown_.reset(); }

TableConnectDlg::DataChange::~DataChange() { dialog_->shown_.reset(); }

bool TableConnectDlg::event(QEvent* e)
{
    if (m_activateEvent && e->type() == QEvent::WindowDeactivate)
        raise();
    return QDialog::event(e);
}

// ---------------------------------------------------------------- OK and Cancel

void TableConnectDlg::on_pushButton_Ok_clicked()
{
    if (!actInOwnDocument())
        return;
    // A storage that holds the working list already is not written again. Not stored: the dialog
    // stays open with the user's edits.
    const std::vector<QString> working = FormatConnectionRecords(tableConnections);
    const bool stands = HasStoragesData(IQuorixDocument3DPtr(), ConnectionTableStorage()) &&
                        GetStoragesData(IQuorixDocument3DPtr(), ConnectionTableStorage()) == working;
    if (!stands && !SaveStoragesData(IQuorixDocument3DPtr(), ConnectionTableStorage(), working)) {
        ShowStoragesNotSaved(IQuorixDocument3DPtr(), StoredList::Connections);
        return;
    }
    cancel_.commit();
    if (quorixApp)
        quorixApp->SetInterfaceEnabled(true);
    accept();
    ModelessDialogClosed(windowTitle());
}

void TableConnectDlg::on_pushButton_Cancel_clicked()
{
    if (!actInOwnDocument())
        return;
    // What this opening's Adds and Changes stored goes back, and what the host does not let back is
    // named.
    cancel_.fail();
    if (quorixApp)
        quorixApp->SetInterfaceEnabled(true);
    reject();
    ModelessDialogClosed(windowTitle());
}

// ---------------------------------------------------------------- the tree

void TableConnectDlg::funcCreateTopLevelItem(QTreeWidgetItem* item, QString text)
{
    item->setData(0, Qt::DisplayRole, text);
    item->setFlags(item->flags() & ~Qt::ItemIsSelectable);
}

void TableConnectDlg::expandTreeWidgetItems(QTreeWidget* tree, const QStringList& names)
{
    (void)tree;
    scheduleExpandTreeItems(this, ui->treeWidget, names);
}

void TableConnectDlg::resizeColumns()
{
    QTreeWidget* tree = ui->treeWidget;
    for (int c = 0; c < tree->columnCount(); ++c)
        tree->resizeColumnToContents(c);
}

void TableConnectDlg::onItemExpanded(QTreeWidgetItem*) { resizeColumns(); }

void TableConnectDlg::onItemCollapsed(QTreeWidgetItem*) { resizeColumns(); }

bool TableConnectDlg::reassemblyTableConnections()
{
    if (!ReassembleTableConnections(tableConnections))
        return false;
    // Not stored: the list reassembled here is shown, and OK stores it.
    if (!SaveStoragesData(IQuorixDocument3DPtr(), ConnectionTableStorage(),
                          FormatConnectionRecords(tableConnections))) {
        ShowStoragesNotSaved(IQuorixDocument3DPtr(), StoredList::Connections);
        return false;
    }
    return true;
}

void TableConnectDlg::fillInitConnectTable(QStringList wispExpand)
{
    activeDocumentForDialog = ActiveDocument3D();
    tableConnections = ParseConnectionRecords(GetStoragesData(ActiveDocument3D(), ConnectionTableStorage()));
    if (reassemblyTableConnections())
        tableConnections = ParseConnectionRecords(GetStoragesData(ActiveDocument3D(), ConnectionTableStorage()));
    showRecords(wispExpand);
}

void TableConnectDlg::showRecords(const QStringList& wispExpand)
{
    const DataChange reloading(this);
    const QList<QComboBox*> combos = {ui->comboBox_Connect_MoveWisp, ui->comboBox_Filter_ByBlocks,
                                      ui->comboBox_Filter_ByCable,   ui->comboBox_Filter_ByCircuits,
                                      ui->comboBox_Filter_ByWisp,    ui->comboBox_Tip_SpecSection};
    for (QComboBox* combo : combos)
        combo->blockSignals(true);

    QTreeWidget* tree = ui->treeWidget;
    tree->clear();
    mapDataTable.clear();
    const QStringList colourRows = readRowsColoursFile(pathColoursFile);

    TableContents contents = TableContentsOf(tableConnections, colourRows);
    mapDataTable = std::move(contents.cachedRows);
    QList<QTreeWidgetItem*> tops;
    tops.reserve(contents.harnesses.size());
    for (const QString& harness : std::as_const(contents.harnesses)) {
        auto* top = new QTreeWidgetItem();
        funcCreateTopLevelItem(top, harness);
        for (const QStringList& cached : std::as_const(mapDataTable[harness])) {
            auto* item = new QTreeWidgetItem();
            for (int c = 0; c < cachedShownCount; ++c)
                item->setText(c, cached.at(c));
            item->setData(0, Qt::UserRole, ShownConnectionType(cached.at(cachedType)));
            item->setData(1, Qt::UserRole, cached.at(cachedId));
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
            top->addChild(item);
        }
        tops.append(top);
    }
    tree->addTopLevelItems(tops);
    if (!wispExpand.isEmpty())
        expandTreeWidgetItems(tree, wispExpand);

    ui->comboBox_Filter_ByCable->clear();
    AddStoredTextItems(ui->comboBox_Filter_ByCable, contents.cables);
    ui->comboBox_Filter_ByCircuits->clear();
    AddStoredTextItems(ui->comboBox_Filter_ByCircuits, contents.chains);

    // One delegate for every fill: it keeps its measured cell sizes and its one connection.
    if (!dynamic_cast<TreeCellDelegate*>(tree->itemDelegate())) {
        auto* delegate = new TreeCellDelegate(listChangeCol, this);
        tree->setItemDelegate(delegate);
        connect(delegate, &NumTipsTableConnectDelegate::dataChanged, this, &TableConnectDlg::onDataChanged);
    }
    tree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);

    for (QComboBox* combo : combos)
        combo->blockSignals(false);
}

// ---------------------------------------------------------------- lookups and the lug-count edit

QList<int> TableConnectDlg::matchingCachedRows(QTreeWidgetItem* item, int column, const QString& replaced) const
{
    QList<int> found;
    if (!item)
        return found;
    const int n = item->columnCount();
    QStringList texts;
    for (int c = 0; c < n; ++c)
        texts.append(c == column ? replaced : item->text(c));
    const QList<QStringList> rows = mapDataTable.value(item->text(0));
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList& row = rows.at(r);
        if (row.size() < n)
            continue;
        bool same = true;
        for (int c = 0; c < n && same; ++c)
            same = row.at(c) == texts.at(c);
        if (same)
            found.append(r);
    }
    return found;
}

QStringList TableConnectDlg::shownTexts(const QTreeWidgetItem* item, int column, const QString& replaced)
{
    QStringList texts;
    texts.reserve(cachedShownCount);
    for (int c = 0; c < cachedShownCount; ++c)
        texts.append(c == column ? replaced : item->text(c));
    return texts;
}

QString TableConnectDlg::searchInMapID(QTreeWidgetItem* item)
{
    const QList<int> found = matchingCachedRows(item);
    if (found.isEmpty())
        return QString();
    return mapDataTable.value(item->text(0)).at(found.last()).value(colID);
}

QString TableConnectDlg::searchInMapTypeConnect(QTreeWidgetItem* item)
{
    const QList<int> found = matchingCachedRows(item);
    if (found.isEmpty())
        return QString();
    return ShownConnectionType(mapDataTable.value(item->text(0)).at(found.last()).value(colTypeConnect));
}

int TableConnectDlg::searchRowInTableConnections(QString ID)
{
    // An empty id names no record, however many records were stored without one.
    return ID.isEmpty() ? -1 : FindConnectionRecord(tableConnections, ID);
}

void TableConnectDlg::onDataChanged(const QModelIndex& index, const QString& oldValue, const QString& newValue)
{
    if (!index.isValid())
        return;
    const DataChange editing(this);
    QTreeWidget* tree = ui->treeWidget;
    QTreeWidgetItem* edited = tree->itemFromIndex(index);
    if (!edited || !edited->parent())
        return;
    const int column = index.column();
    const int lugColumn = LugColumnOfCount(column);
    if (lugColumn < 0)
        return;
    // A count is never kept for an end without a lug.
    if (edited->text(lugColumn).isEmpty()) {
        edited->setText(column, QString());
        ShowSettingsWarning(this, MsgWarningTipNull);
        return;
    }
    edited->setText(column, newValue);
    tree->setCurrentItem(edited);

    ConnectionLookups lookups(mapDataTable, tableConnections);
    for (QTreeWidgetItem* item : tree->selectedItems()) {
        if (!item->parent())
            continue;
        const int found = lookups.shownRow(item->text(0), shownTexts(item, column, oldValue));
        if (found < 0)
            continue;
        // Changed, the cached row is no longer found under the old count.
        QStringList& cached = mapDataTable[item->text(0)][found];
        cached[column] = newValue;
        // An empty id names no record.
        const int row = lookups.record(cached.value(colID));
        if (row < 0)
            continue;
        ConnectionRecord& record = tableConnections[static_cast<std::size_t>(row)];
        record = SetLugCountInRecord(std::move(record), column == changeColNumBeginTip ? 0 : 1, newValue);
    }
}

// ---------------------------------------------------------------- command 200

void funcTableConnectDlg()
{
    auto* dialog = new TableConnectDlg();
    ShowModelessDialog(dialog);
}
