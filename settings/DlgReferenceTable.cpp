#include "settings/DlgReferenceTable.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "frame/globals.h"
#include "settings/ReferenceTableFiles.h"
#include "settings/TableDialogs.h"
#include "settings/TextTableFile.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

QString cellText(const QTableWidget* table, int row, int column)
{
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text() : QString();
}

QTableWidgetItem* newCell(const QString& text, bool editable)
{
    auto* item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

DlgReferenceTable::DlgReferenceTable(QWidget* parent) : QDialog(parent)
{
    MsgWarningNoFile = NoOpenFileMessage();
    MsgWarningFindEnd = translateTextToQString(L"Поиск окончен!");
    MsgWarningNoSelectRow = translateTextToQString(L"Выберите строку!");
    MsgWarningNoSaveFile = NoSaveFileMessage();
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

DlgReferenceTable::~DlgReferenceTable() = default;

void DlgReferenceTable::setTable(const char* file, const char* favourites, std::initializer_list<const wchar_t*> titles)
{
    fileName = QString::fromLatin1(file);
    fileNameSel = QString::fromLatin1(favourites);
    titleTable.clear();
    for (const wchar_t* title : titles)
        titleTable.append(translateTextToQString(title));
}

void DlgReferenceTable::bindWidgets(QTableWidget* tableWidget, QLineEdit* find, QPushButton* copy,
                                    const QList<QPushButton*>& editing, QAbstractItemView::SelectionMode selection)
{
    table = tableWidget;
    findEdit = find;
    copyButton = copy;
    editingButtons = editing;
    SetupSettingsTable(table, titleTable, selection);
    connectCellChanged(true);
}

void DlgReferenceTable::connectCellChanged(bool on)
{
    if (on)
        connect(table, &QTableWidget::cellChanged, this, &DlgReferenceTable::changeCellName, Qt::UniqueConnection);
    else
        disconnect(table, &QTableWidget::cellChanged, this, &DlgReferenceTable::changeCellName);
}

bool DlgReferenceTable::loadedCellEditable(int column) const { return column != 0; }

bool DlgReferenceTable::fillRows(bool flagEnableChange)
{
    globflagEnableChange = flagEnableChange;
    for (QPushButton* button : editingButtons)
        button->setVisible(globflagEnableChange);
    pathToFile = pathVuror3U + u'/' + (flagSel ? fileNameSel : fileName);
    copyButton->setEnabled(!flagSel || copyInFavourites);

    connectCellChanged(false);
    rowFind = 0;
    table->setRowCount(0);
    const int columns = static_cast<int>(titleTable.size());
    const TextFileLines file = ReadTextFileLines(pathToFile);
    fileMayBeRewritten = file.mayRewrite();
    // All rows at once: one insertion per row would cost a model update each.
    const QList<QStringList> rows = ReferenceRowsFromLines(file.lines, columns);
    table->setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < static_cast<int>(rows.size()); ++row)
        for (int column = 0; column < columns; ++column)
            table->setItem(row, column, newCell(rows[row][column], globflagEnableChange && loadedCellEditable(column)));
    table->horizontalHeader()->setStretchLastSection(true);
    table->resizeColumnsToContents();
    connectCellChanged(true);
    return file.opened;
}

void DlgReferenceTable::fillRowsTitled(bool flagEnableChange, const wchar_t* fullTitle, const wchar_t* favouritesTitle)
{
    fillRows(flagEnableChange);
    setWindowTitle(translateTextToQString(flagSel ? favouritesTitle : fullTitle));
}

void DlgReferenceTable::changeCellName(int row, int column)
{
    if (column != 1 && column != 2)
        return;
    const QString name = ReferenceRowName(cellText(table, row, 1), cellText(table, row, 2));
    if (QTableWidgetItem* item = table->item(row, 0))
        item->setText(name);
    else
        table->setItem(row, 0, newCell(name, false));
}

bool DlgReferenceTable::rowSelected()
{
    if (table->selectionModel()->hasSelection() && table->currentRow() >= 0)
        return true;
    ShowSettingsWarning(this, MsgWarningNoSelectRow);
    return false;
}

void DlgReferenceTable::on_pushButton_Find_clicked()
{
    const QString text = findEdit->text().toUpper();
    if (text.isEmpty())
        return;
    for (int row = rowFind;; ++row) {
        if (row >= table->rowCount()) {
            rowFind = 0;
            ShowSettingsWarning(this, MsgWarningFindEnd, captionMessage);
            return;
        }
        if (cellText(table, row, 1).toUpper().contains(text)) {
            table->selectRow(row);
            rowFind = row + 1;
            return;
        }
    }
}

void DlgReferenceTable::on_pushButton_Copy_clicked()
{
    if (!rowSelected())
        return;
    connectCellChanged(false);
    const int row = table->currentRow();
    table->insertRow(row + 1);
    for (int column = 0; column < table->columnCount(); ++column)
        table->setItem(row + 1, column, newCell(cellText(table, row, column), column != 0));
    table->clearSelection();
    table->selectRow(row + 1);
    table->setFocus();
    table->scrollToItem(table->item(row + 1, 0));
    connectCellChanged(true);
}

void DlgReferenceTable::on_pushButton_Del_clicked()
{
    if (!rowSelected())
        return;
    connectCellChanged(false);
    table->removeRow(table->currentRow());
    table->clearSelection();
    connectCellChanged(true);
}

bool DlgReferenceTable::rowFitsFormat(int row) const
{
    for (int column = 1; column < table->columnCount(); ++column)
        if (HasTableSeparator(cellText(table, row, column)))
            return false;
    return true;
}

bool DlgReferenceTable::rowsFitFormat(int only)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        if ((only < 0 || row == only) && !rowFitsFormat(row)) {
            table->selectRow(row);
            ShowSettingsWarning(this, TableSeparatorsMessage());
            return false;
        }
    }
    return true;
}

bool DlgReferenceTable::cellsFitFormat() { return rowsFitFormat(-1); }

bool DlgReferenceTable::writeTable()
{
    QList<QStringList> records;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList record;
        for (int column = 1; column < table->columnCount(); ++column)
            record.append(cellText(table, row, column));
        records.append(record);
    }
    // The dialogs never create a table file, and never overwrite one they could not read whole.
    if (!QFileInfo(pathToFile).isFile() || !fileMayBeRewritten || !SaveWholeFile(pathToFile, ReferenceTableContent(records))) {
        ShowSettingsWarning(this, MsgWarningNoSaveFile);
        return false;
    }
    return true;
}

void DlgReferenceTable::on_pushButton_Save_clicked()
{
    // A failed save keeps the dialog open with its edits.
    if (cellsFitFormat())
        writeTable();
}

void DlgReferenceTable::on_pushButton_Accept_clicked()
{
    if (!rowSelected())
        return;
    const int row = table->currentRow();
    if (saveOnAccept) {
        if (globflagEnableChange) {
            if (!cellsFitFormat())
                return;
            // The chosen row is handed back even when the table could not be saved.
            writeTable();
        } else {
            // A picker checks only what it hands back; a row the user cannot mend here keeps the
            // file from being rewritten rather than being written into it.
            if (!rowsFitFormat(row))
                return;
            bool allFit = true;
            for (int other = 0; other < table->rowCount() && allFit; ++other)
                allFit = rowFitsFormat(other);
            if (allFit)
                writeTable();
        }
    }
    sListData.clear();
    for (int column = 0; column < table->columnCount(); ++column)
        sListData.append(cellText(table, row, column));
    done(1);
}

void DlgReferenceTable::on_pushButton_Reject_clicked() { reject(); }
