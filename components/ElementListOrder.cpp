#include "components/ElementListOrder.h"

#include "components/ElementRows.h"
#include "frame/sortStringList.h"

QList<QStringList> StoredElementRowsInOrder(const QStringList& stored)
{
    QList<QStringList> rows;
    for (const QString& row : stored)
        if (!row.isEmpty())
            rows.append(ElementRowForTree(row));
    QStringList designations;
    for (const QStringList& fields : rows)
        designations.append(fields.at(ElementDesignation));
    sortStringList(designations);
    QList<QStringList> ordered;
    QList<bool> taken(rows.size(), false);
    for (const QString& designation : designations) {
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (!taken.at(i) && rows.at(i).at(ElementDesignation) == designation) {
                taken[i] = true;
                ordered.append(rows.at(i));
                break;
            }
        }
    }
    return ordered;
}
