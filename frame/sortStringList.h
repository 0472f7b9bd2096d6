// Natural order of names shown in lists: runs of digits by value, letter case ignored.
#pragma once

#include <QString>
#include <QStringList>

// True when a sorts strictly before b.
bool funcSortStringList(const QString& a, const QString& b);

// Sorts in place; names equal but for letter case keep no particular order.
void sortStringList(QStringList& list);

// Sorts indices into texts by the natural order of their texts; equal texts keep their order.
void sortIndicesByText(QList<int>& indices, const QStringList& texts);
