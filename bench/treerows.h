// Selecting rows of a tree of harness rows and their connection rows in one selection change, as a
// person's Shift+click or Ctrl+A does: selected row by row, every change would run the dialog's
// selection handler again, and a fixture of a thousand rows would cost many times the job it sets up.
#pragma once

#include <QAbstractItemModel>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QTreeWidget>
#include <QTreeWidgetItem>

// Selects the connection rows for which keep(item) holds, each harness row too when withHarnessRows,
// all in one change that replaces the selection. Runs of kept rows under one harness row make one
// range each.
template <typename Keep>
void selectConnectionRows(QTreeWidget* tree, Keep keep, bool withHarnessRows = false)
{
    QItemSelection rows;
    QAbstractItemModel* model = tree->model();
    for (int h = 0; h < tree->topLevelItemCount(); ++h) {
        const QModelIndex parent = model->index(h, 0);
        if (withHarnessRows)
            rows.select(parent, parent);
        const QTreeWidgetItem* harness = tree->topLevelItem(h);
        for (int c = 0, first = -1; c <= harness->childCount(); ++c) {
            const bool kept = c < harness->childCount() && keep(harness->child(c));
            if (kept && first < 0)
                first = c;
            else if (!kept && first >= 0) {
                rows.select(model->index(first, 0, parent), model->index(c - 1, 0, parent));
                first = -1;
            }
        }
    }
    tree->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Every row selected: the harness rows and all their connection rows.
inline void selectAllRows(QTreeWidget* tree)
{
    selectConnectionRows(tree, [](const QTreeWidgetItem*) { return true; }, true);
}
