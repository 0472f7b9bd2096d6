#include "host/properties.h"

#include "host/application.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace qxhost {

void setDefaultPropertyTables(World& world)
{
    world.documentProperties = {L"Материал",   L"Наименование",  L"Обозначение",
                                L"Раздел спецификации", L"Количество", L"Длина",
                                L"Плотность",  L"Примечание",    L"Масса",
                                L"Позиционное обозначение", L"ID PartLib", L"GUID",
                                L"MaksId",     L"ParentId",      L"Вид изделия"};
    world.propertyLibraries = {
        {L"ecad.lpt", {L"Позиционное обозначение", L"ID PartLib", L"GUID", L"MaksId", L"ParentId", L"Вид изделия"}},
        {L"PDM_data.lpt", {L"Наименование", L"Обозначение", L"Масса", L"Материал"}},
    };
}

QString propertyLibraryFolder()
{
    const QString appDir = QDir::cleanPath(QCoreApplication::applicationDirPath());
    return QDir::cleanPath(QFileInfo(appDir).path() + "/Sys");
}

std::string Property::describe() const { return "property " + qs(name_).toStdString(); }

void Property::Update() { world_.record("Property", "Update", name_); }

void Property::SetState(bool state) { world_.record("Property", "SetState", name_ + (state ? L" 1" : L" 0")); }

PropertyMng::PropertyMng(World& world, const std::vector<std::wstring>& names, const std::wstring& source)
{
    for (const auto& name : names)
        items_.push_back(make<Property>(world, name, source));
}

qxapi::IPropertyPtr PropertyMng::GetItem(int index)
{
    if (index < 0 || index >= GetCount())
        return {};
    return qxapi::IPropertyPtr(items_[static_cast<std::size_t>(index)].get());
}

qxapi::IPropertyMngPtr Application::GetPropertyMng(const std::wstring& libraryPath)
{
    world_.record("Application", "GetPropertyMng", libraryPath);
    const QString asked = QDir::cleanPath(qs(libraryPath));
    const QString sys = propertyLibraryFolder();
    static const std::vector<std::wstring> none;
    const std::vector<std::wstring>* names = &none;
    for (const auto& [key, table] : world_.propertyLibraries) {
        const QString k = qs(key);
        const bool match = k.contains('/') ? QDir::cleanPath(k) == asked : QDir(sys).filePath(k) == asked;
        if (match && !libraryPath.empty()) {
            names = &table;
            break;
        }
    }
    return qxapi::IPropertyMngPtr(make<PropertyMng>(world_, *names, libraryPath).get());
}

qxapi::IPropertyMngPtr Document::GetPropertyMng()
{
    if (!alive("GetPropertyMng"))
        return {};
    return qxapi::IPropertyMngPtr(make<PropertyMng>(world_, world_.documentProperties).get());
}

// ---------------------------------------------------------------- values on parts

namespace {

// The property's name, or nothing (and a diagnostic) for a handle this host did not give out.
std::optional<std::wstring> propertyName(World& world, const qxapi::IPropertyPtr& property, const char* method)
{
    auto* p = dynamic_cast<Property*>(property.get());
    if (!p) {
        world.diagnostic(std::string(method) + (property ? " with a property of another host" : " without a property"));
        return std::nullopt;
    }
    return p->GetName();
}

} // namespace

bool PartOcc::GetValue(const qxapi::IPropertyPtr& property, qxapi::PropertyValue& out, bool, bool& fromSource)
{
    out = qxapi::PropertyValue();
    fromSource = false;
    Definition* def = definition("IPropertyKeeper::GetValue");
    if (!def)
        return false;
    const std::optional<std::wstring> name = propertyName(doc_->world(), property, "IPropertyKeeper::GetValue");
    if (!name)
        return false;
    auto it = def->properties.find(*name);
    if (it == def->properties.end() || !it->second.set)
        return false;
    out.SetString(it->second.value);
    return true;
}

bool PartOcc::SetValue(const qxapi::IPropertyPtr& property, const qxapi::PropertyValue& value, bool)
{
    Definition* def = definition("IPropertyKeeper::SetValue");
    if (!def)
        return false;
    const std::optional<std::wstring> name = propertyName(doc_->world(), property, "IPropertyKeeper::SetValue");
    if (!name)
        return false;
    doc_->world().record("PropertyKeeper", "SetValue", *name + L"=" + value.GetString());
    if (!doc_->world().writes().pass(Write::SetProperty))
        return false;
    PropertyData& p = def->properties[*name];
    p.value = value.GetString();
    p.set = true;
    def->dirty = true;
    doc_->markChanged();
    return true;
}

qxapi::IUserDataStoragePtr PartOcc::GetUserData(const qxapi::IPropertyPtr& property, bool, bool& fromSource)
{
    fromSource = false;
    if (!definition("IPropertyKeeper::GetUserData"))
        return {};
    const std::optional<std::wstring> name = propertyName(doc_->world(), property, "IPropertyKeeper::GetUserData");
    if (!name)
        return {};
    return qxapi::IUserDataStoragePtr(make<PropertyUserData>(*this, *name).get());
}

// ---------------------------------------------------------------- user data

PropertyData* PropertyUserData::data(const char* method)
{
    Definition* def = part_->definition(method);
    return def ? &def->properties[property_] : nullptr;
}

int PropertyUserData::GetCount()
{
    PropertyData* d = data("IUserDataStorage::GetCount");
    return d ? static_cast<int>(d->userData.size()) : 0;
}

std::wstring PropertyUserData::GetValue(int index, qxapi::StorageValue& out)
{
    PropertyData* d = data("IUserDataStorage::GetValue");
    if (!d || index < 0 || index >= static_cast<int>(d->userData.size()))
        return {};
    out.SetString(d->userData[static_cast<std::size_t>(index)].second);
    return out.GetString();
}

void PropertyUserData::AppendValue(const std::wstring&, const qxapi::StorageValue& value, const std::wstring& key)
{
    PropertyData* d = data("IUserDataStorage::AppendValue");
    if (!d)
        return;
    d->userData.emplace_back(key, value.GetString());
    part_->definition("IUserDataStorage::AppendValue")->dirty = true;
    part_->document().markChanged();
}

void PropertyUserData::RemoveValue(const std::wstring& key, int index)
{
    PropertyData* d = data("IUserDataStorage::RemoveValue");
    if (!d)
        return;
    part_->document().world().record("PropertyUserData", "RemoveValue", property_ + L" " + key + L" " + std::to_wstring(index));
    int seen = 0;
    for (auto it = d->userData.begin(); it != d->userData.end(); ++it)
        if (it->first == key && seen++ == index) {
            d->userData.erase(it);
            part_->definition("IUserDataStorage::RemoveValue")->dirty = true;
            part_->document().markChanged();
            return;
        }
}

void PropertyUserData::Clear(const std::wstring& key)
{
    PropertyData* d = data("IUserDataStorage::Clear");
    if (!d)
        return;
    part_->document().world().record("PropertyUserData", "Clear", property_ + L" " + key);
    const auto before = d->userData.size();
    std::erase_if(d->userData, [&key](const auto& entry) { return entry.first == key; });
    if (d->userData.size() != before) {
        part_->definition("IUserDataStorage::Clear")->dirty = true;
        part_->document().markChanged();
    }
}

} // namespace qxhost
