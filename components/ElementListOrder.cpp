#include "components/ElementListOrder.h"

#include "components/ElementRows.h"
#include "components/ElementFilter.h"

QList<QStringList> StoredElementRowsInOrder(const QStringList& stored)
{
    QList<QStringList> rows;
    for (const QString& row : stored)
        if (!row.isEmpty())
            rows.append(ElementRowForTree(row));
    QStringList designations;
    QList<int> order;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        designations.append(rows.at(i).at(ElementDesignation));
        order.append(static_cast<int>(i));
    }
    SortRowsByDesignation(order, designations);
    QList<QStringList> ordered;
    ordered.reserve(rows.size());
    for (int i : order)
        ordered.append(rows.at(i));
    return ordered;
}
