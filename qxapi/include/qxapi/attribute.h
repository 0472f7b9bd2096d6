// Attribute tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qxapi/fwd.h"
#include "qxapi/values.h"

namespace qxapi {

// An attribute table on a model object: rows of text cells.
struct IAttribute : IAPIObject {
    static constexpr char IID[37] = "ad3286c6-e97a-8bb6-18ab-3cd6c0839860";
    virtual int GetRowCount() = 0;
    virtual int GetColumnCount() = 0;
    virtual AttributeValue GetCell(int row, int column) = 0;
    virtual bool SetCell(const std::wstring& reserved, int row, int column, const AttributeValue& value) = 0;
    virtual bool AddRow(const std::wstring& reserved, int position) = 0;
    virtual bool Delete(const std::wstring& reserved, const std::vector<IQuorixAPIObjectPtr>& objects) = 0;
    // Removes the row at position; the later rows move up by one. False, and no change, when
    // refused or out of range.
    virtual bool DeleteRow(const std::wstring& reserved, int position) = 0;
};
QXAPI_DECLARE_PTR(IAttribute)

} // namespace qxapi
