// Part properties: the properties a document or a property-library file defines, and their values
// on parts.
#pragma once

#include <string>

#include "qxapi/fwd.h"
#include "qxapi/values.h"

namespace qxapi {

// One property definition.
struct IProperty : IAPIObject {
    static constexpr char IID[37] = "728efcd9-6fc6-4441-9963-28453d3c7cba";
    virtual std::wstring GetName() = 0;
    // Commits the property after a value or its user data was written.
    virtual void Update() = 0;
    virtual void SetState(bool state) = 0;
};
QXAPI_DECLARE_PTR(IProperty)

// The properties known to a document or defined by a property-library file, in the host's order.
struct IPropertyMng : IAPIObject {
    static constexpr char IID[37] = "00b7b98f-4d0c-4e7d-a2aa-8d969e40737e";
    virtual int GetCount() = 0;
    virtual IPropertyPtr GetItem(int index) = 0;
};
QXAPI_DECLARE_PTR(IPropertyMng)

// The property values of a part (a view of IPart). Values belong to the part's model, so every
// occurrence of one model shows the same values.
struct IPropertyKeeper : IAPIObject {
    static constexpr char IID[37] = "00a86c7b-1708-46f0-8511-b31f1eaffac2";
    // false (and an empty value) when the part has no value of the property.
    virtual bool GetValue(const IPropertyPtr& property, PropertyValue& out, bool flag, bool& fromSource) = 0;
    virtual bool SetValue(const IPropertyPtr& property, const PropertyValue& value, bool flag) = 0;
    // The keyed user data of the property on this part.
    virtual IUserDataStoragePtr GetUserData(const IPropertyPtr& property, bool flag, bool& fromSource) = 0;
};
QXAPI_DECLARE_PTR(IPropertyKeeper)

} // namespace qxapi
