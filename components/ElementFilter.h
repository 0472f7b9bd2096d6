// Ordering of the designations dialog's rows by a filter, a search or the sort by designation. A
// filter hides nothing: it moves the matching rows to the top, in their present order, and selects
// them; the sort orders the rows that carry a designation naturally and selects nothing.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct ElementRowOrder {
    // Present row numbers in their new order; every row exactly once.
    QList<int> rows;
    // Whether each row of the new order ends selected.
    QList<bool> selected;
};

// Sorts row numbers by the designation each stands for (designations indexed by row number) in
// natural order; rows of equal designations keep their order.
void SortRowsByDesignation(QList<int>& rows, const QStringList& designations);

// The columns a filter mode examines: 1 names {0}, 2 harnesses {0, 1}, 3 markings {1}, others {2}.
QList<int> ElementFilterColumns(int numFilter);

// rows: the four column texts of each top-level row, in present order. columns: as above. With
// sortByBCO the rows with a designation come first in natural order. Rows whose four texts are all
// equal are identified with each other and end next to each other where the first of them falls.
ElementRowOrder OrderElementRows(const QList<QStringList>& rows, const QList<int>& columns, const QString& filter,
                                 bool sortByBCO);
