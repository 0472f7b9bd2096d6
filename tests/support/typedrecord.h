// Records travel typed inside the library; the tests write them as the table stores them.
#pragma once

#include "connections/records.h"

#include <QString>
#include <QStringList>

#include <vector>

inline ConnectionRecord Typed(const QString& stored) { return ParseConnectionRecord(stored); }
inline QString Stored(const ConnectionRecord& record) { return FormatConnectionRecord(record); }
inline std::vector<ConnectionRecord> Typed(const std::vector<QString>& stored)
{
    return ParseConnectionRecords(stored);
}
inline std::vector<QString> Stored(const std::vector<ConnectionRecord>& records)
{
    return FormatConnectionRecords(records);
}

// A stored record with one value set: field k of the first entry of its field `field` (7 the cable
// list, 11 the lugs, the start's first), or with k below 0 the field itself.
inline QString WithStoredField(const QString& record, int field, int k, const QString& value)
{
    QStringList fields = record.split(u'#');
    if (k < 0) {
        fields[field] = value;
        return fields.join(u'#');
    }
    QStringList entries = fields[field].split(u'&');
    QStringList entry = entries[0].split(u'$');
    entry[k] = value;
    entries[0] = entry.join(u'$');
    fields[field] = entries.join(u'&');
    return fields.join(u'#');
}
