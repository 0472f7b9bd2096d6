// The bare reads behind the library's attribute tables and stored lists, for baselines: an object's
// tables read cell by cell through raw host calls (a part keeps its tables on its origin point), and
// a document's stored list of strings read value by value. No library code.
#pragma once

#include "rawcables.h"

#include <qxapi/qxapi.h>

#include <QString>

#include <optional>
#include <string>
#include <vector>

// The tables of the library's type on object, a part's on its origin point.
inline std::vector<qxapi::IAttributePtr> RawTables(const qxapi::IQuorixDocument3DPtr& doc, const qxapi::IQuorixAPIObjectPtr& object)
{
    qxapi::IQuorixAPIObjectPtr owner = object;
    if (object && object->GetAPIObjectType() == qxapi::qxObjectPart)
        owner = qxapi::IQuorixAPIObjectPtr(qxapi::IPartPtr(object)->GetDefaultObject(qxapi::qx3d_pointCS));
    return owner ? doc->GetAttributes(0, 0, 0, 0, rawAttributeType, {owner}) : std::vector<qxapi::IAttributePtr>();
}

// Calls visit(table index, key, value) for every row of every table on object.
template <typename Visit>
void RawTableRows(const qxapi::IQuorixDocument3DPtr& doc, const qxapi::IQuorixAPIObjectPtr& object, Visit visit)
{
    int index = 0;
    for (const qxapi::IAttributePtr& table : RawTables(doc, object)) {
        const int keyColumn = table->GetColumnCount() - 3, valueColumn = table->GetColumnCount() - 2;
        for (int row = 0; row < table->GetRowCount(); ++row)
            visit(index, table->GetCell(row, keyColumn).GetProperty().GetString(),
                  table->GetCell(row, valueColumn).GetProperty().GetString());
        ++index;
    }
}

// The value under key in the first table on object (the last such row); none without that row.
inline std::optional<std::wstring> RawFindFirstTableValue(const qxapi::IQuorixDocument3DPtr& doc,
                                                          const qxapi::IQuorixAPIObjectPtr& object, const std::wstring& key)
{
    std::optional<std::wstring> value;
    const std::vector<qxapi::IAttributePtr> tables = RawTables(doc, object);
    if (tables.empty())
        return value;
    const qxapi::IAttributePtr& table = tables.front();
    const int keyColumn = table->GetColumnCount() - 3, valueColumn = table->GetColumnCount() - 2;
    for (int row = 0; row < table->GetRowCount(); ++row)
        if (table->GetCell(row, keyColumn).GetProperty().GetString() == key)
            value = table->GetCell(row, valueColumn).GetProperty().GetString();
    return value;
}

// The value under key in the first table on object (the last such row); empty when there is none.
inline QString RawFirstTableValue(const qxapi::IQuorixDocument3DPtr& doc, const qxapi::IQuorixAPIObjectPtr& object,
                                  const std::wstring& key)
{
    return QString::fromStdWString(RawFindFirstTableValue(doc, object, key).value_or(std::wstring()));
}

// Every value of the document's stored lists of that name, in order.
inline std::vector<QString> RawStoredList(const qxapi::IQuorixDocument3DPtr& doc, const std::wstring& name)
{
    std::vector<QString> out;
    const qxapi::IUserDataStoragesMngPtr manager = doc->GetStorageManager();
    for (int i = 0; i < manager->GetCount(); ++i) {
        const qxapi::IUserDataStoragesPtr collection = manager->GetItem(i);
        for (int j = 0; j < collection->GetCount(); ++j) {
            const qxapi::IUserDataStoragePtr storage = collection->GetItem(j);
            if (storage->GetName() != name)
                continue;
            for (int k = 0, n = storage->GetCount(); k < n; ++k) {
                qxapi::StorageValue value;
                storage->GetValue(k, value);
                out.push_back(QString::fromStdWString(value.GetString()));
            }
        }
    }
    return out;
}

// Calls visit(part, block designation, own designation) for every part below part whose feature is
// not excluded, the two read from its tables' "refdes_1" and "refdes_2" rows.
template <typename Visit>
void RawDesignations(const qxapi::IQuorixDocument3DPtr& doc, const qxapi::IPartPtr& part, Visit visit)
{
    const qxapi::IPartsPtr children = part->GetParts();
    for (int i = 0, n = children ? children->GetCount() : 0; i < n; ++i) {
        const qxapi::IPartPtr child = children->GetItem(i);
        const qxapi::IFeaturePtr feature = child->GetFeature();
        if (feature && feature->IsExcluded())
            continue;
        std::wstring block, own;
        RawTableRows(doc, qxapi::IQuorixAPIObjectPtr(child), [&](int, const std::wstring& key, const std::wstring& value) {
            if (key == L"refdes_1")
                block = value;
            else if (key == L"refdes_2")
                own = value;
        });
        visit(child, block, own);
        RawDesignations(doc, child, visit);
    }
}
