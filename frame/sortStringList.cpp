#include "frame/sortStringList.h"

#include <QCollator>

#include <algorithm>

bool funcSortStringList(const QString& a, const QString& b)
{
    // Built once, with the locale in force at the first comparison.
    static QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator.compare(a, b) < 0;
}

void sortStringList(QStringList& list) { std::sort(list.begin(), list.end(), funcSortStringList); }
