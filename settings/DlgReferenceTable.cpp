#include "settings/DlgReferenceTable.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "frame/ReferenceTableFiles.h"
#include "frame/TextTableFile.h"
#include "frame/globals.h"
#include "settings/SettingsTableModel.h"
#include "settings/TableDialogs.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <utility>

DlgReferenceTable::DlgReferenceTable(ReferenceTableInput input, QWidget* parent)
    : QDialog(parent), given(std::move(input))
{
    MsgWarningFindEnd = translateTextToQString(L"Поиск окончен!");
    MsgWarningNoSelectRow = translateTextToQString(L"Выберите строку!");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

DlgReferenceTable::~DlgReferenceTable() = default;

void DlgReferenceTable::setUp(const Shape& tableShape, QTableView* tableWidget, QLineEdit* find, QPushButton* copy,
                              const QList<QPushButton*>& editing, QAbstractItemView::SelectionMode selection)
{
    shape = tableShape;
    titleTable.clear();
    for (const wchar_t* title : shape.titles)
        titleTable.append(translateTextToQString(title));
    table = tableWidget;
    findEdit = find;
    copyButton = copy;
    editingButtons = editing;
    rows = new SettingsTableModel(titleTable, this);
    table->setModel(rows);
    table->setItemDelegate(new SettingsTableDelegate(table));
    SetupSettingsTable(table, selection);
    connect(rows, &SettingsTableModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                if (!followCellChanges)
                    return;
                for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
                    for (int column = topLeft.column(); column <= bottomRight.column(); ++column)
                        changeCellName(row, column);
            });
}

void DlgReferenceTable::connectCellChanged(bool on) { followCellChanges = on; }

int DlgReferenceTable::currentRow() const { return table->currentIndex().row(); }

int DlgReferenceTable::rowCount() const { return rows->rowCount(); }

QString DlgReferenceTable::cellText(int row, int column) const { return rows->text(row, column); }

void DlgReferenceTable::setCellText(int row, int column, const QString& text) { rows->setText(row, column, text); }

void DlgReferenceTable::setRowShown(int row, bool shown) { table->setRowHidden(row, !shown); }

void DlgReferenceTable::fitColumns()
{
    table->horizontalHeader()->setStretchLastSection(true);
    table->resizeColumnsToContents();
}

ReferencePick DlgReferenceTable::outcome() const
{
    ReferencePick pick;
    pick.accepted = result() == QDialog::Accepted;
    pick.row = sListData;
    pick.favouritesFile = QString::fromLatin1(shape.favourites);
    pick.notSaved = notSaved;
    return pick;
}

bool DlgReferenceTable::loadedCellEditable(int column) const { return column != 0; }

bool DlgReferenceTable::fillRows()
{
    for (QPushButton* button : editingButtons)
        button->setVisible(given.editing);
    pathToFile = given.folder + u'/' + QString::fromLatin1(given.favourites ? shape.favourites : shape.file);
    copyButton->setEnabled(!given.favourites || shape.copyInFavourites);

    connectCellChanged(false);
    rowFind = 0;
    const int columns = static_cast<int>(titleTable.size());
    const TextFileLines file = ReadTextFileLines(pathToFile);
    fileMayBeRewritten = file.mayRewrite();
    // Garbled names would be offered for picking and could be written back.
    unreadable = !fileMayBeRewritten;
    if (unreadable)
        ShowSettingsWarning(this, UnreadableFileMessage(pathToFile));
    // All rows at once, as texts: an item per cell would cost seconds on large tables.
    rows->clearRows();
    if (!unreadable) {
        QList<TableRowText> read = ReferenceRowTextsFromLines(file.lines, columns);
        // A row whose numbers no cable, tip or material has would reach the model: it is not offered,
        // and the file that holds it is not rewritten without it.
        QStringList leftOut;
        read.removeIf([&](const TableRowText& row) {
            if (ReferenceRowNumbersFit(row, shape.numberColumns))
                return false;
            leftOut.append(row.cell(0).toString());
            return true;
        });
        if (!leftOut.isEmpty()) {
            fileMayBeRewritten = false;
            ShowSettingsWarning(this, UnreadableFileMessage(pathToFile) + u'\n' + leftOut.join(u'\n'));
        }
        rows->appendRows(read, EditableColumns(columns, [this](int column) {
                             return given.editing && loadedCellEditable(column);
                         }));
    }
    fitColumns();
    connectCellChanged(true);
    return file.exists;
}

int DlgReferenceTable::exec()
{
    if (!unreadable)
        return QDialog::exec();
    setResult(QDialog::Rejected);
    return QDialog::Rejected;
}

void DlgReferenceTable::fillRowsTitled(const wchar_t* fullTitle, const wchar_t* favouritesTitle)
{
    fillRows();
    setWindowTitle(translateTextToQString(given.favourites ? favouritesTitle : fullTitle));
}

void DlgReferenceTable::changeCellName(int row, int column)
{
    if (column != 1 && column != 2)
        return;
    rows->setText(row, 0, ReferenceRowName(cellText(row, 1), cellText(row, 2)));
}

bool DlgReferenceTable::rowSelected()
{
    if (table->selectionModel()->hasSelection() && currentRow() >= 0)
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
        if (row >= rows->rowCount()) {
            rowFind = 0;
            ShowSettingsWarning(this, MsgWarningFindEnd, captionMessage);
            return;
        }
        if (cellText(row, 1).toUpper().contains(text)) {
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
    const int row = currentRow();
    QStringList copy;
    for (int column = 0; column < rows->columnCount(); ++column)
        copy.append(cellText(row, column));
    // A copy is edited whole but for its name.
    rows->insertTextRow(row + 1, copy, EditableColumns(rows->columnCount(), [](int column) { return column != 0; }));
    table->clearSelection();
    table->selectRow(row + 1);
    table->setFocus();
    table->scrollTo(rows->index(row + 1, 0));
    connectCellChanged(true);
}

void DlgReferenceTable::on_pushButton_Del_clicked()
{
    if (!rowSelected())
        return;
    connectCellChanged(false);
    rows->removeRows(currentRow(), 1);
    table->clearSelection();
    connectCellChanged(true);
}

bool DlgReferenceTable::rowFitsFormat(int row) const
{
    for (int column = 1; column < rows->columnCount(); ++column) {
        const QString text = cellText(row, column);
        if (HasTableSeparator(text) || (given.editing && column == shape.markColumn && text.contains(u';')))
            return false;
    }
    return true;
}

bool DlgReferenceTable::rowsFitFormat(int only)
{
    for (int row = 0; row < rows->rowCount(); ++row) {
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
    for (int row = 0; row < rows->rowCount(); ++row) {
        QStringList record;
        for (int column = 1; column < rows->columnCount(); ++column)
            record.append(cellText(row, column));
        records.append(record);
    }
    // The dialogs never create a table file, and never overwrite one they could not read whole.
    return QFileInfo(pathToFile).isFile() && fileMayBeRewritten && SaveWholeFile(pathToFile, ReferenceTableContent(records));
}

void DlgReferenceTable::warnNotSaved() { ShowSettingsWarning(this, UnsavedFileMessage(pathToFile)); }

void DlgReferenceTable::on_pushButton_Save_clicked()
{
    // A failed save keeps the dialog open with its edits.
    if (cellsFitFormat() && !writeTable())
        warnNotSaved();
}

void DlgReferenceTable::on_pushButton_Accept_clicked()
{
    if (!rowSelected())
        return;
    const int row = currentRow();
    if (shape.saveOnAccept) {
        if (given.editing) {
            if (!cellsFitFormat())
                return;
            // The chosen row is handed back even when the table could not be saved.
            if (!writeTable())
                warnNotSaved();
        } else {
            // A picker checks only what it hands back; a row the user cannot mend here keeps the
            // file from being rewritten rather than being written into it.
            if (!rowsFitFormat(row))
                return;
            bool allFit = fileMayBeRewritten;
            for (int other = 0; other < rows->rowCount() && allFit; ++other)
                allFit = rowFitsFormat(other);
            // The picker's caller tells a table not saved together with the favourites it writes.
            if (allFit && !writeTable())
                notSaved.append(pathToFile);
        }
    }
    sListData.clear();
    for (int column = 0; column < rows->columnCount(); ++column)
        sListData.append(cellText(row, column));
    done(1);
}

void DlgReferenceTable::on_pushButton_Reject_clicked() { reject(); }
