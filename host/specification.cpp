#include "host/specification.h"

#include "host/application.h"
#include "host/files.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include <algorithm>

namespace qxhost {

namespace {

// Bounds that keep a corrupt file from asking for unbounded memory.
constexpr int maxItemsPerCell = 64;

std::wstring w(const QJsonValue& v) { return v.toString().toStdWString(); }

bool readLayout(const QJsonValue& value, SpecLayout* layout, QString* error)
{
    if (!value.isArray()) {
        *error = "a column layout is not an array";
        return false;
    }
    for (const QJsonValue& c : value.toArray()) {
        const QJsonObject column = c.toObject();
        if (!c.isObject() || !column.value("name").isString()) {
            *error = "a column without a name";
            return false;
        }
        const int items = column.value("items").toInt(1);
        if (items < 1 || items > maxItemsPerCell) {
            *error = QStringLiteral("a column with %1 items").arg(items);
            return false;
        }
        layout->push_back({w(column.value("name")), items});
    }
    return true;
}

QJsonArray layoutToJson(const SpecLayout& layout)
{
    QJsonArray out;
    for (const SpecColumnLayout& c : layout)
        out.append(QJsonObject{{"name", QString::fromStdWString(c.name)}, {"items", c.items}});
    return out;
}

// A new row with every column's items empty.
SpecRowPtr emptyRow(const SpecLayout& columns)
{
    auto row = std::make_shared<SpecRowData>();
    for (const SpecColumnLayout& c : columns)
        row->cells.emplace_back(static_cast<std::size_t>(c.items));
    return row;
}

// The layouts the host is configured with, by layout-library name.
const std::map<std::wstring, SpecLayout>& configuredLayouts()
{
    static const std::map<std::wstring, SpecLayout> layouts{
        {L"eCAD_gr.lyt",
         {{L"Жгут", 1}, {L"Откуда", 1}, {L"Куда", 1}, {L"Длина, м", 1}, {L"Маркировка", 1}, {L"Тип", 1}, {L"Данные", 1},
          {L"Примечание", 1}}}};
    return layouts;
}

} // namespace

bool looksLikeSpecification(const QByteArray& bytes) { return bytes.contains("\"specification\""); }

std::wstring specCellText(const std::vector<std::wstring>& items)
{
    std::size_t used = items.size();
    while (used > 0 && items[used - 1].empty())
        --used;
    std::wstring text;
    for (std::size_t i = 0; i < used; ++i)
        text += (i ? L" / " : L"") + items[i];
    return text;
}

namespace {

QString csvField(const std::wstring& text)
{
    QString field = QString::fromStdWString(text);
    if (!field.isEmpty() && QStringLiteral("=+-@\t\r").contains(field.front()))
        field.prepend(u'\'');
    if (field.contains(u',') || field.contains(u'"') || field.contains(u'\n') || field.contains(u'\r') || field.contains(u';'))
        field = u'"' + field.replace(u'"', QStringLiteral("\"\"")) + u'"';
    return field;
}

} // namespace

QByteArray specificationCsv(const SpecData& spec)
{
    QString out;
    for (const SpecDescriptionPtr& d : spec.descriptions) {
        QStringList header;
        for (const SpecColumnLayout& c : d->columns)
            header << csvField(c.name);
        out += header.join(u',') + u'\n';
        for (const SpecRowPtr& row : d->rows) {
            if (!row->committed)
                continue;
            QStringList fields;
            for (std::size_t c = 0; c < d->columns.size() && c < row->cells.size(); ++c)
                fields << csvField(specCellText(row->cells[c]));
            out += fields.join(u',') + u'\n';
        }
    }
    return out.toUtf8();
}

bool specificationFromJson(const QJsonObject& json, SpecData* spec, QString* error)
{
    if (json.value("qxhost").toInt() != 1 || json.value("kind").toString() != "specification") {
        *error = "not a specification of this host";
        return false;
    }
    const QJsonObject layouts = json.value("layouts").toObject();
    for (auto it = layouts.begin(); it != layouts.end(); ++it) {
        SpecLayout layout;
        if (!readLayout(it.value(), &layout, error))
            return false;
        spec->layouts[it.key().toStdWString()] = std::move(layout);
    }
    if (!json.value("descriptions").isArray() && json.contains("descriptions")) {
        *error = "the descriptions are not an array";
        return false;
    }
    for (const QJsonValue& d : json.value("descriptions").toArray()) {
        if (!d.isObject()) {
            *error = "a description is not an object";
            return false;
        }
        const QJsonObject object = d.toObject();
        auto description = std::make_shared<SpecDescriptionData>();
        description->layout = w(object.value("layout"));
        description->flag = object.value("flag").toBool();
        if (!readLayout(object.value("columns"), &description->columns, error))
            return false;
        for (const QJsonValue& r : object.value("rows").toArray()) {
            const QJsonObject rowJson = r.toObject();
            SpecRowPtr row = emptyRow(description->columns);
            const QJsonArray options = rowJson.value("options").toArray();
            row->firstOption = options.size() > 0 ? options.at(0).toInt() : 1;
            row->secondOption = options.size() > 1 ? options.at(1).toInt() : 0;
            const QJsonObject cells = rowJson.value("cells").toObject();
            for (std::size_t c = 0; c < description->columns.size(); ++c) {
                const QJsonArray items = cells.value(QString::fromStdWString(description->columns[c].name)).toArray();
                auto& target = row->cells[c];
                for (qsizetype i = 0; i < items.size() && i < static_cast<qsizetype>(target.size()); ++i)
                    target[static_cast<std::size_t>(i)] = w(items.at(i));
            }
            row->committed = true;
            row->fromFile = true;
            description->rows.push_back(std::move(row));
        }
        spec->descriptions.push_back(std::move(description));
    }
    return true;
}

QJsonObject specificationToJson(const SpecData& spec)
{
    QJsonArray descriptions;
    for (const SpecDescriptionPtr& d : spec.descriptions) {
        QJsonArray rows;
        for (const SpecRowPtr& row : d->rows) {
            if (!row->committed)
                continue;
            QJsonObject cells;
            for (std::size_t c = 0; c < d->columns.size() && c < row->cells.size(); ++c) {
                QJsonArray items;
                for (const std::wstring& item : row->cells[c])
                    items.append(QString::fromStdWString(item));
                cells.insert(QString::fromStdWString(d->columns[c].name), items);
            }
            rows.append(QJsonObject{{"options", QJsonArray{row->firstOption, row->secondOption}}, {"cells", cells}});
        }
        descriptions.append(QJsonObject{{"layout", QString::fromStdWString(d->layout)},
                                        {"flag", d->flag},
                                        {"columns", layoutToJson(d->columns)},
                                        {"rows", rows}});
    }
    QJsonObject layouts;
    for (const auto& [name, layout] : spec.layouts)
        layouts.insert(QString::fromStdWString(name), layoutToJson(layout));
    return QJsonObject{{"qxhost", 1}, {"kind", "specification"}, {"descriptions", descriptions}, {"layouts", layouts}};
}

// ---------------------------------------------------------------- handles

SpecColumnItem::SpecColumnItem(SpecificationDocument& doc, SpecRowPtr row, int column, int item)
    : doc_(&doc), row_(std::move(row)), column_(column), item_(item)
{
}

void SpecColumnItem::SetValue(const qxapi::PropertyValue& value)
{
    if (!doc_->use("SpecificationColumnItem", "SetValue", value.GetString()))
        return;
    row_->cells[static_cast<std::size_t>(column_)][static_cast<std::size_t>(item_)] = value.GetString();
}

qxapi::PropertyValue SpecColumnItem::GetValue()
{
    if (!doc_->alive("SpecificationColumnItem::GetValue"))
        return {};
    return qxapi::PropertyValue(row_->cells[static_cast<std::size_t>(column_)][static_cast<std::size_t>(item_)]);
}

SpecColumnItems::SpecColumnItems(SpecificationDocument& doc, SpecRowPtr row, int column)
    : doc_(&doc), row_(std::move(row)), column_(column)
{
}

int SpecColumnItems::GetCount() { return static_cast<int>(row_->cells[static_cast<std::size_t>(column_)].size()); }

qxapi::ISpecificationColumnItemPtr SpecColumnItems::GetItem(int index)
{
    if (!doc_->alive("SpecificationColumnItems::GetItem") || index < 0 || index >= GetCount())
        return {};
    return qxapi::ISpecificationColumnItemPtr(make<SpecColumnItem>(*doc_, row_, column_, index).get());
}

SpecColumn::SpecColumn(SpecificationDocument& doc, SpecRowPtr row, std::wstring name, int column)
    : doc_(&doc), row_(std::move(row)), name_(std::move(name)), column_(column)
{
}

qxapi::ISpecificationColumnItemsPtr SpecColumn::GetItems()
{
    if (!doc_->alive("SpecificationColumn::GetItems"))
        return {};
    return qxapi::ISpecificationColumnItemsPtr(make<SpecColumnItems>(*doc_, row_, column_).get());
}

SpecColumns::SpecColumns(SpecificationDocument& doc, SpecDescriptionPtr description, SpecRowPtr row)
    : doc_(&doc), description_(std::move(description)), row_(std::move(row))
{
}

int SpecColumns::GetCount() { return static_cast<int>(row_->cells.size()); }

qxapi::ISpecificationColumnPtr SpecColumns::GetItem(int index)
{
    if (!doc_->alive("SpecificationColumns::GetItem") || index < 0 || index >= GetCount() ||
        index >= static_cast<int>(description_->columns.size()))
        return {};
    return qxapi::ISpecificationColumnPtr(
        make<SpecColumn>(*doc_, row_, description_->columns[static_cast<std::size_t>(index)].name, index).get());
}

SpecBaseObject::SpecBaseObject(SpecificationDocument& doc, SpecDescriptionPtr description, SpecRowPtr row)
    : doc_(&doc), description_(std::move(description)), row_(std::move(row))
{
}

void SpecBaseObject::SetFirstOption(int value)
{
    if (doc_->use("SpecificationBaseObject", "SetFirstOption", std::to_wstring(value)))
        row_->firstOption = value;
}

void SpecBaseObject::SetSecondOption(int value)
{
    if (doc_->use("SpecificationBaseObject", "SetSecondOption", std::to_wstring(value)))
        row_->secondOption = value;
}

qxapi::ISpecificationColumnsPtr SpecBaseObject::GetColumns()
{
    if (!doc_->alive("SpecificationBaseObject::GetColumns"))
        return {};
    return qxapi::ISpecificationColumnsPtr(make<SpecColumns>(*doc_, description_, row_).get());
}

void SpecBaseObject::Commit()
{
    if (!doc_->use("SpecificationBaseObject", "Commit") || row_->committed)
        return;
    row_->committed = true;
    description_->rows.push_back(row_);
}

SpecBaseObjects::SpecBaseObjects(SpecificationDocument& doc, SpecDescriptionPtr description)
    : doc_(&doc), description_(std::move(description))
{
}

int SpecBaseObjects::GetCount() { return static_cast<int>(description_->rows.size()); }

qxapi::ISpecificationBaseObjectPtr SpecBaseObjects::GetItem(int index)
{
    if (!doc_->alive("SpecificationBaseObjects::GetItem") || index < 0 || index >= GetCount())
        return {};
    return qxapi::ISpecificationBaseObjectPtr(
        make<SpecBaseObject>(*doc_, description_, description_->rows[static_cast<std::size_t>(index)]).get());
}

qxapi::ISpecificationBaseObjectPtr SpecBaseObjects::Add(int a, int b)
{
    if (!doc_->use("SpecificationBaseObjects", "Add", std::to_wstring(a) + L" " + std::to_wstring(b)))
        return {};
    return qxapi::ISpecificationBaseObjectPtr(make<SpecBaseObject>(*doc_, description_, emptyRow(description_->columns)).get());
}

SpecDescription::SpecDescription(SpecificationDocument& doc, SpecDescriptionPtr description)
    : doc_(&doc), description_(std::move(description))
{
}

std::wstring SpecDescription::GetLayoutLibraryName()
{
    return doc_->alive("SpecificationDescription::GetLayoutLibraryName") ? description_->layout : std::wstring();
}

void SpecDescription::SetFlag(bool flag)
{
    if (doc_->use("SpecificationDescription", "SetFlag", flag ? L"1" : L"0"))
        description_->flag = flag;
}

qxapi::ISpecificationBaseObjectsPtr SpecDescription::GetBaseObjects()
{
    if (!doc_->alive("SpecificationDescription::GetBaseObjects"))
        return {};
    return qxapi::ISpecificationBaseObjectsPtr(make<SpecBaseObjects>(*doc_, description_).get());
}

SpecDescriptions::SpecDescriptions(SpecificationDocument& doc) : doc_(&doc) {}

int SpecDescriptions::GetCount() { return static_cast<int>(doc_->spec().descriptions.size()); }

qxapi::ISpecificationDescriptionPtr SpecDescriptions::GetItem(int index)
{
    if (!doc_->alive("SpecificationDescriptions::GetItem") || index < 0 || index >= GetCount())
        return {};
    return qxapi::ISpecificationDescriptionPtr(
        make<SpecDescription>(*doc_, doc_->spec().descriptions[static_cast<std::size_t>(index)]).get());
}

qxapi::ISpecificationDescriptionPtr SpecDescriptions::Add(const std::wstring& layoutLibraryName, int option,
                                                          const std::wstring& text)
{
    if (!doc_->use("SpecificationDescriptions", "Add", layoutLibraryName + L" " + std::to_wstring(option) + L" " + text))
        return {};
    auto description = std::make_shared<SpecDescriptionData>();
    description->layout = layoutLibraryName;
    // The file's own layouts first, then the layouts the host is configured with.
    const auto& own = doc_->spec().layouts;
    if (auto it = own.find(layoutLibraryName); it != own.end())
        description->columns = it->second;
    else if (auto known = configuredLayouts().find(layoutLibraryName); known != configuredLayouts().end())
        description->columns = known->second;
    doc_->spec().descriptions.push_back(description);
    return qxapi::ISpecificationDescriptionPtr(make<SpecDescription>(*doc_, description).get());
}

// ---------------------------------------------------------------- the document

SpecificationDocument::SpecificationDocument(World& world, SpecData spec, std::wstring path, bool visible)
    : Document(world, std::make_shared<Definition>(), std::move(path), visible), spec_(std::move(spec))
{
}

std::string SpecificationDocument::describe() const { return "specification " + qs(path()).toStdString(); }

qxapi::IAPIObject* SpecificationDocument::QueryInterface(const char* iid)
{
    if (qxapi::SameIID(iid, qxapi::IQuorixDocument3D::IID))
        return nullptr;
    if (qxapi::SameIID(iid, qxapi::ISpecificationDocument::IID)) {
        AddRef();
        return static_cast<qxapi::IAPIObject*>(static_cast<qxapi::ISpecificationDocument*>(this));
    }
    return Document::QueryInterface(iid);
}

bool SpecificationDocument::use(const char* object, const char* method, const std::wstring& arguments)
{
    if (!alive(method))
        return false;
    world().record(object, method, arguments);
    markChanged();
    return true;
}

bool SpecificationDocument::write(const std::wstring& target)
{
    QString error;
    if (writeWholeFile(qs(target), QJsonDocument(specificationToJson(spec_)).toJson(QJsonDocument::Indented), &error))
        return true;
    world().diagnostic("cannot write " + qs(target).toStdString() + ": " + error.toStdString());
    return false;
}

bool SpecificationDocument::Save()
{
    if (!alive("Save"))
        return false;
    world().record("Document", "Save", path());
    if (path().empty() || !world().writes().pass(Write::Save))
        return false;
    if (write(path())) {
        markSaved();
        return true;
    }
    world().record("Document", "SaveFailed", path());
    return false;
}

bool SpecificationDocument::SaveAs(const std::wstring& target)
{
    if (alive("SaveAs"))
        world().record("Document", "SaveAs", target);
    return false;
}

qxapi::ISpecificationDescriptionsPtr SpecificationDocument::GetSpecificationDescriptions()
{
    if (!alive("GetSpecificationDescriptions"))
        return {};
    return qxapi::ISpecificationDescriptionsPtr(make<SpecDescriptions>(*this).get());
}

} // namespace qxhost
