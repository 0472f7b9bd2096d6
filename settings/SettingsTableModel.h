// The rows of a settings table (colours, reference tables) held as texts, shown by a table view.
// Tables of tens of thousands of rows open at once: a row read from a file is kept as that one
// text, not as an item per cell.
#pragma once

#include "frame/TextTableFile.h"
#include "src/LongTexts.h"
#include "src/TextSizeMemo.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QStringList>
#include <QStyledItemDelegate>

class SettingsTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    SettingsTableModel(const QStringList& titles, QObject* parent);

    // Replaces every row by none.
    void clearRows();
    // Appends rows as read (cells past the columns unused) that may edit the given columns (a bit
    // per column); colours, when given, are the rows' colours in order.
    void appendRows(QList<TableRowText> read, quint64 editableColumns, const QList<QColor>& colours = {});
    // Inserts a row of texts (padded or cut to the columns) before row.
    void insertTextRow(int row, QStringList texts, quint64 editableColumns);

    QString text(int row, int column) const;
    void setText(int row, int column, const QString& text);

    // The colours of a table whose colourColumn shows each row's colour as its background; the
    // colour is also its Qt::UserRole value.
    void setColourColumn(int column);
    QColor rowColour(int row) const;
    void setRowColour(int row, const QColor& colour);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

private:
    struct Row {
        TableRowText read;
        // The row's texts once one of them was changed or when it was not read; read holds them
        // while this is empty.
        QStringList texts;
        quint64 editable = 0;
        QColor colour;
    };
    bool holds(const QModelIndex& index) const;

    QStringList titles;
    QList<Row> rows;
    int colourColumn = -1;
};

// The cells of a settings table differ only in their texts: sizing columns to a large table
// repeats no text layout.
using SettingsTableDelegate = TextSizeMemo<CutLongTexts<QStyledItemDelegate>>;

// The editable-column bits of the columns for which editable(column) holds.
template <class F>
quint64 EditableColumns(int columns, F&& editable)
{
    quint64 bits = 0;
    for (int column = 0; column < columns && column < 64; ++column)
        if (editable(column))
            bits |= quint64(1) << column;
    return bits;
}
