// The stored strings of a named document storage read by raw host calls, for baselines: every
// storage of that name in every collection, in order. No library code.
#pragma once

#include <qxapi/qxapi.h>

#include <QString>

#include <string>
#include <vector>

inline std::vector<QString> RawStorageRows(const qxapi::IQuorixDocument3DPtr& doc, const std::wstring& name)
{
    std::vector<QString> rows;
    const qxapi::IUserDataStoragesMngPtr manager = doc ? doc->GetStorageManager() : qxapi::IUserDataStoragesMngPtr();
    for (int i = 0; manager && i < manager->GetCount(); ++i) {
        const qxapi::IUserDataStoragesPtr collection = manager->GetItem(i);
        for (int j = 0; collection && j < collection->GetCount(); ++j) {
            const qxapi::IUserDataStoragePtr storage = collection->GetItem(j);
            if (!storage || storage->GetName() != name)
                continue;
            for (int k = 0; k < storage->GetCount(); ++k) {
                qxapi::StorageValue value;
                storage->GetValue(k, value);
                rows.push_back(QString::fromStdWString(value.GetString()));
            }
        }
    }
    return rows;
}
