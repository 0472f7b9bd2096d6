#include "components/ElementFilter.h"

#include "frame/sortStringList.h"

#include <QHash>

#include <algorithm>

void SortRowsByDesignation(QList<int>& rows, const QStringList& designations) { sortIndicesByText(rows, designations); }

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
    const qsizetype count = rows.size();
    // Rows of equal keys form a group, chained in row order from the group's first row. A key is the
    // four texts joined at '#'; texts without the separator are equal keys exactly when the four are
    // equal, and never equal a key of texts with it.
    QHash<QStringList, int> groupOfTexts;
    QHash<QString, int> groupOfKey;
    groupOfTexts.reserve(count);
    QList<int> head, next(count, -1), last;
    QList<int> groupOf(count);
    QList<int> first, second;
    QStringList designations;
    if (sortByBCO)
        designations.resize(count);
    for (int i = 0; i < count; ++i) {
        QStringList texts = rows.at(i).mid(0, 4);
        while (texts.size() < 4)
            texts.append(QString());
        const bool plain =
            std::none_of(texts.cbegin(), texts.cend(), [](const QString& t) { return t.contains(QLatin1Char('#')); });
        QString key;
        if (!plain)
            key = texts.join(QLatin1Char('#'));
        // A text holding the separator reads back as other fields, as the rows are identified by the key.
        const QStringList parts = plain ? texts : key.split(QLatin1Char('#'), Qt::KeepEmptyParts);
        if (matches(parts, columns, filterUpper) || (sortByBCO && !parts.value(2).isEmpty()))
            first.append(i);
        else
            second.append(i);
        if (sortByBCO)
            designations[i] = rows.at(i).value(2);

        int group = plain ? groupOfTexts.value(texts, -1) : groupOfKey.value(key, -1);
        if (group < 0) {
            group = int(head.size());
            if (plain)
                groupOfTexts.insert(texts, group);
            else
                groupOfKey.insert(key, group);
            head.append(i);
            last.append(i);
        } else {
            next[last[group]] = i;
            last[group] = i;
        }
        groupOf[i] = group;
    }

    if (sortByBCO)
        SortRowsByDesignation(first, designations);

    QList<bool> placed(count, false);
    ElementRowOrder order;
    order.rows.reserve(count);
    order.selected.reserve(count);
    auto place = [&](const QList<int>& rowsInOrder, bool select) {
        for (int i : rowsInOrder) {
            if (placed.at(i))
                continue;
            for (int same = head.at(groupOf.at(i)); same >= 0; same = next.at(same)) {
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
