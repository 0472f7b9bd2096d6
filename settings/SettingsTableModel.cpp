#include "settings/SettingsTableModel.h"

#include <algorithm>
#include <utility>

SettingsTableModel::SettingsTableModel(const QStringList& titles_, QObject* parent)
    : QAbstractTableModel(parent), titles(titles_)
{
}

void SettingsTableModel::clearRows()
{
    beginResetModel();
    rows.clear();
    endResetModel();
}

void SettingsTableModel::appendRows(QList<TableRowText> read, quint64 editableColumns, const QList<QColor>& colours)
{
    if (read.isEmpty())
        return;
    const int first = static_cast<int>(rows.size());
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(read.size()) - 1);
    rows.reserve(first + read.size());
    for (qsizetype i = 0; i < read.size(); ++i)
        rows.append(Row{std::move(read[i]), {}, editableColumns, colours.value(i)});
    endInsertRows();
}

void SettingsTableModel::insertTextRow(int row, QStringList texts, quint64 editableColumns)
{
    row = std::clamp(row, 0, static_cast<int>(rows.size()));
    texts.resize(titles.size());
    beginInsertRows(QModelIndex(), row, row);
    rows.insert(row, Row{{}, std::move(texts), editableColumns, {}});
    endInsertRows();
}

QString SettingsTableModel::text(int row, int column) const
{
    if (row < 0 || row >= rows.size() || column < 0 || column >= titles.size())
        return {};
    const Row& held = rows[row];
    return held.texts.isEmpty() ? held.read.cell(column).toString() : held.texts.value(column);
}

void SettingsTableModel::setText(int row, int column, const QString& text) { setData(index(row, column), text); }

void SettingsTableModel::setColourColumn(int column) { colourColumn = column; }

QColor SettingsTableModel::rowColour(int row) const
{
    return row >= 0 && row < rows.size() ? rows[row].colour : QColor();
}

void SettingsTableModel::setRowColour(int row, const QColor& colour)
{
    if (row < 0 || row >= rows.size())
        return;
    rows[row].colour = colour;
    if (colourColumn >= 0) {
        const QModelIndex cell = index(row, colourColumn);
        emit dataChanged(cell, cell, {Qt::BackgroundRole, Qt::UserRole});
    }
}

bool SettingsTableModel::holds(const QModelIndex& index) const
{
    return index.isValid() && !index.parent().isValid() && index.row() < rows.size() && index.column() < titles.size();
}

int SettingsTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
}

int SettingsTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(titles.size());
}

QVariant SettingsTableModel::data(const QModelIndex& index, int role) const
{
    if (!holds(index))
        return {};
    const Row& row = rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text(index.row(), index.column());
    case Qt::BackgroundRole:
        if (index.column() == colourColumn && row.colour.isValid())
            return row.colour;
        return {};
    case Qt::UserRole:
        if (index.column() == colourColumn && row.colour.isValid())
            return row.colour;
        return {};
    default:
        return {};
    }
}

bool SettingsTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!holds(index) || (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    Row& row = rows[index.row()];
    const QString changed = value.toString();
    // The same text again is no change.
    if (text(index.row(), index.column()) == changed)
        return true;
    if (row.texts.isEmpty()) {
        for (int column = 0; column < titles.size(); ++column)
            row.texts.append(row.read.cell(column).toString());
        row.read = {};
    }
    row.texts[index.column()] = changed;
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags SettingsTableModel::flags(const QModelIndex& index) const
{
    if (!holds(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int column = index.column();
    if (column < 64 && (rows[index.row()].editable >> column) & 1)
        result |= Qt::ItemIsEditable;
    return result;
}

QVariant SettingsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return titles.value(section);
    return section + 1;
}

bool SettingsTableModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row + count > rows.size())
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    rows.remove(row, count);
    endRemoveRows();
    return true;
}
