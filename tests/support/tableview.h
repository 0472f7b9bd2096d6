// The cells of a table view as the tests read and change them: texts through its model, as the
// view shows them and as its editor writes them.
#pragma once

#include <QAbstractItemModel>
#include <QTableView>

inline int RowCount(const QTableView* view) { return view->model()->rowCount(); }

inline QString CellText(const QTableView* view, int row, int column)
{
    return view->model()->index(row, column).data(Qt::DisplayRole).toString();
}

// Writes a cell as a finished edit does.
inline void SetCellText(QTableView* view, int row, int column, const QString& text)
{
    view->model()->setData(view->model()->index(row, column), text, Qt::EditRole);
}

inline bool CellEditable(const QTableView* view, int row, int column)
{
    return view->model()->flags(view->model()->index(row, column)) & Qt::ItemIsEditable;
}

inline QString HeaderText(const QTableView* view, int column)
{
    return view->model()->headerData(column, Qt::Horizontal).toString();
}

inline QWidget* CellWidget(const QTableView* view, int row, int column)
{
    return view->indexWidget(view->model()->index(row, column));
}
