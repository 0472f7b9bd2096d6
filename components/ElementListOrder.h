// The element list as the designations dialog loads it, ordered by designation.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The stored rows as the designations dialog lists them: each non-empty row's fields for the tree
// (empty rows hold no element), in the order of their designations (locale collation, numbers by
// value, case ignored).
QList<QStringList> StoredElementRowsInOrder(const QStringList& stored);
