#include "frame/sortStringList.h"

#include <QCollator>
#include <QCollatorSortKey>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Built once, with the locale in force at the first comparison.
const QCollator& naturalCollator()
{
    static const QCollator collator = [] {
        QCollator c;
        c.setNumericMode(true);
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

} // namespace

bool funcSortStringList(const QString& a, const QString& b) { return naturalCollator().compare(a, b) < 0; }

void sortStringList(QStringList& list)
{
    if (list.size() < 2)
        return;
    // A name's collation key is made once, where a sort would collate it some log n times over.
    std::vector<std::pair<QCollatorSortKey, qsizetype>> keys;
    keys.reserve(std::size_t(list.size()));
    for (qsizetype i = 0; i < list.size(); ++i)
        keys.emplace_back(naturalCollator().sortKey(list[i]), i);
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    QStringList sorted;
    sorted.reserve(list.size());
    for (const auto& key : keys)
        sorted.append(std::move(list[key.second]));
    list = std::move(sorted);
}

void sortIndicesByText(QList<int>& indices, const QStringList& texts)
{
    if (indices.size() < 2)
        return;
    std::vector<std::pair<QCollatorSortKey, int>> keys;
    keys.reserve(std::size_t(indices.size()));
    for (int index : std::as_const(indices))
        keys.emplace_back(naturalCollator().sortKey(texts.at(index)), index);
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    for (qsizetype i = 0; i < indices.size(); ++i)
        indices[i] = keys[std::size_t(i)].second;
}
