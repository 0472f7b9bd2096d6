// Document storages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qxapi/fwd.h"
#include "qxapi/values.h"

namespace qxapi {

// A named list of values kept in a document.
struct IUserDataStorage : IAPIObject {
    static constexpr char IID[37] = "12f7ed04-c613-9856-edcc-e98e4e6df0a4";
    virtual std::wstring GetName() = 0;
    virtual int GetCount() = 0;
    virtual std::wstring GetValue(int index, StorageValue& out) = 0;
    virtual void AppendValue(const std::wstring& reserved, const StorageValue& value, const std::wstring& key) = 0;
    virtual void RemoveValue(const std::wstring& key, int index) = 0;
    virtual void Clear(const std::wstring& key) = 0;
};
QXAPI_DECLARE_PTR(IUserDataStorage)

struct IUserDataStorages : IAPIObject {
    static constexpr char IID[37] = "63cd7b90-7109-2dbd-a711-61eedcd48660";
    virtual int GetCount() = 0;
    virtual IUserDataStoragePtr GetItem(int index) = 0;
    virtual IUserDataStoragePtr Add(const std::wstring& name) = 0;
    virtual void Remove(const std::wstring& reserved, int index) = 0;
};
QXAPI_DECLARE_PTR(IUserDataStorages)

struct IUserDataStoragesMng : IAPIObject {
    static constexpr char IID[37] = "e663be1c-6dd5-9678-7cc9-57c687934329";
    virtual int GetCount() = 0;
    virtual IUserDataStoragesPtr GetItem(int index) = 0;
    // An empty object gives the document's own collection, created when absent.
    virtual IUserDataStoragesPtr GetForObject(const IQuorixAPIObjectPtr& object) = 0;
};
QXAPI_DECLARE_PTR(IUserDataStoragesMng)

} // namespace qxapi
