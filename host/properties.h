// Part properties: the property tables of documents and property-library files, and the values and
// keyed user data that parts' models keep.
#pragma once

#include "host/document.h"
#include "host/object.h"
#include "host/part.h"

#include <qxapi/qxapi.h>

#include <QString>

namespace qxhost {

// The property names documents list by default, and the default tables of "ecad.lpt" and
// "PDM_data.lpt" in the host's "Sys" folder.
void setDefaultPropertyTables(World& world);
// The folder property-library files are looked up in: "Sys" beside the host program's folder.
QString propertyLibraryFolder();

class Property : public Impl<qxapi::IProperty> {
public:
    Property(World& world, std::wstring name, std::wstring source = {})
        : world_(world), name_(std::move(name)), source_(std::move(source)) {}
    // The manager that gave the property out: "" for a document, else the library path asked for.
    const std::wstring& source() const { return source_; }
    std::string describe() const override;
    std::wstring GetName() override { return name_; }
    void Update() override;
    void SetState(bool state) override;

private:
    World& world_;
    std::wstring name_;
    std::wstring source_;
};

class PropertyMng : public Impl<qxapi::IPropertyMng> {
public:
    PropertyMng(World& world, const std::vector<std::wstring>& names, const std::wstring& source = {});
    int GetCount() override { return static_cast<int>(items_.size()); }
    qxapi::IPropertyPtr GetItem(int index) override;

private:
    std::vector<Ref<Property>> items_;
};

// The user data of one property on a part's model: values in order, each under a key.
class PropertyUserData : public Impl<qxapi::IUserDataStorage> {
public:
    PropertyUserData(PartOcc& part, std::wstring property) : part_(&part), property_(std::move(property)) {}
    std::wstring GetName() override { return property_; }
    int GetCount() override;
    std::wstring GetValue(int index, qxapi::StorageValue& out) override;
    void AppendValue(const std::wstring& reserved, const qxapi::StorageValue& value, const std::wstring& key) override;
    // Removes the index-th value of that key.
    void RemoveValue(const std::wstring& key, int index) override;
    // Removes every value of that key.
    void Clear(const std::wstring& key) override;

private:
    PropertyData* data(const char* method);
    Ref<PartOcc> part_;
    std::wstring property_;
};

} // namespace qxhost
