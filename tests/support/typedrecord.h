// Records travel typed inside the library; the tests write them as the table stores them.
#pragma once

#include "connections/records.h"

#include <QString>

#include <vector>

inline ConnectionRecord Typed(const QString& stored) { return ParseConnectionRecord(stored); }
inline QString Stored(const ConnectionRecord& record) { return FormatConnectionRecord(record); }
inline std::vector<ConnectionRecord> Typed(const std::vector<QString>& stored) { return ParseConnectionRecords(stored); }
inline std::vector<QString> Stored(const std::vector<ConnectionRecord>& records)
{
    std::vector<QString> stored;
    stored.reserve(records.size());
    for (const ConnectionRecord& record : records)
        stored.push_back(FormatConnectionRecord(record));
    return stored;
}
