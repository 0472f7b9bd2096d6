#include "components/ElementFilter.h"

#include "frame/sortStringList.h"

#include <QHash>

#include <algorithm>

void SortRowsByDesignation(QList<int>& rows, const QStringList& designations)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [&designations](int a, int b) { return funcSortStringList(designations.at(a), designations.at(b)); });
}

QList<int> ElementFilterColumns(int numFilter)
{
    switch (numFilter) {
    case 1:
        return {0};
    case 2:
        return {0, 1};
    case 3:
        return {1};
    default:
        return {2};
    }
}

namespace {

bool matches(const QStringList& parts, const QList<int>& columns, const QString& filterUpper)
{
    if (columns.size() == 2)
        return (parts.value(0) + QLatin1Char(' ') + parts.value(1)).toUpper().contains(filterUpper);
    return !filterUpper.isEmpty() && parts.value(columns.value(0)).toUpper().contains(filterUpper);
}

} // namespace

ElementRowOrder OrderElementRows(const QList<QStringList>& rows, const QList<int>& columns, const QString& filter,
                                 bool sortByBCO)
{
    const QString filterUpper = filter.toUpper();
    QStringList keys;
    QList<int> first;
    QList<int> second;
    for (int i = 0; i < rows.size(); ++i) {
        QStringList texts = rows.at(i).mid(0, 4);
        while (texts.size() < 4)
            texts.append(QString());
        keys.append(texts.join(QLatin1Char('#')));
        // The key is read back field by field, as the rows are identified by it.
        const QStringList parts = keys.last().split(QLatin1Char('#'), Qt::KeepEmptyParts);
        if (matches(parts, columns, filterUpper) || (sortByBCO && !parts.value(2).isEmpty()))
            first.append(i);
        else
            second.append(i);
    }

    if (sortByBCO) {
        QStringList designations;
        for (const QStringList& row : rows)
            designations.append(row.value(2));
        SortRowsByDesignation(first, designations);
    }

    QHash<QString, QList<int>> sameKey;
    for (int i = 0; i < keys.size(); ++i)
        sameKey[keys.at(i)].append(i);
    QList<bool> placed(rows.size(), false);
    ElementRowOrder order;
    auto place = [&](const QList<int>& group, bool select) {
        for (int i : group) {
            if (placed.at(i))
                continue;
            for (int same : sameKey.value(keys.at(i))) {
                if (placed.at(same))
                    continue;
                placed[same] = true;
                order.rows.append(same);
                order.selected.append(select && !sortByBCO);
            }
        }
    };
    place(first, true);
    place(second, false);
    return order;
}
