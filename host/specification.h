// Stand-in specification documents (".qxs"): descriptions with their column layouts and rows. A row
// the library adds stays out of the document until it is committed.
#pragma once

#include "host/document.h"
#include "host/object.h"

#include <qxapi/qxapi.h>
#include <qxapi/specification.h>

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qxhost {

struct SpecColumnLayout {
    std::wstring name;
    int items = 1;
};
using SpecLayout = std::vector<SpecColumnLayout>;

struct SpecRowData {
    int firstOption = 1;
    int secondOption = 0;
    // One list of item texts per column of the description, in column order.
    std::vector<std::vector<std::wstring>> cells;
    bool committed = false;
    // Read from the file (a template's own row) rather than added in this session.
    bool fromFile = false;
};
using SpecRowPtr = std::shared_ptr<SpecRowData>;

struct SpecDescriptionData {
    std::wstring layout;
    bool flag = false;
    SpecLayout columns;
    std::vector<SpecRowPtr> rows;
};
using SpecDescriptionPtr = std::shared_ptr<SpecDescriptionData>;

struct SpecData {
    std::vector<SpecDescriptionPtr> descriptions;
    std::map<std::wstring, SpecLayout> layouts;
};

// The file's content; false with the cause when it is no specification of this host.
bool specificationFromJson(const QJsonObject& json, SpecData* spec, QString* error);
QJsonObject specificationToJson(const SpecData& spec);
// A cheap test of a file's bytes before they are parsed as a 3D document.
bool looksLikeSpecification(const QByteArray& bytes);
// The text of one cell: its items joined by " / ", trailing empty items left out.
std::wstring specCellText(const std::vector<std::wstring>& items);
// The committed rows as CSV (UTF-8): per description its column names as a header line, then one
// line per row. Fields with a separator, quote or line break are quoted; a field a spreadsheet would
// take for a formula gets a leading apostrophe.
QByteArray specificationCsv(const SpecData& spec);

class SpecificationDocument;

class SpecColumnItem : public Impl<qxapi::ISpecificationColumnItem> {
public:
    SpecColumnItem(SpecificationDocument& doc, SpecRowPtr row, int column, int item);
    void SetValue(const qxapi::PropertyValue& value) override;
    qxapi::PropertyValue GetValue() override;

private:
    Ref<SpecificationDocument> doc_;
    SpecRowPtr row_;
    int column_;
    int item_;
};

class SpecColumnItems : public Impl<qxapi::ISpecificationColumnItems> {
public:
    SpecColumnItems(SpecificationDocument& doc, SpecRowPtr row, int column);
    int GetCount() override;
    qxapi::ISpecificationColumnItemPtr GetItem(int index) override;

private:
    Ref<SpecificationDocument> doc_;
    SpecRowPtr row_;
    int column_;
};

class SpecColumn : public Impl<qxapi::ISpecificationColumn> {
public:
    SpecColumn(SpecificationDocument& doc, SpecRowPtr row, std::wstring name, int column);
    std::wstring GetName() override { return name_; }
    qxapi::ISpecificationColumnItemsPtr GetItems() override;

private:
    Ref<SpecificationDocument> doc_;
    SpecRowPtr row_;
    std::wstring name_;
    int column_;
};

class SpecColumns : public Impl<qxapi::ISpecificationColumns> {
public:
    SpecColumns(SpecificationDocument& doc, SpecDescriptionPtr description, SpecRowPtr row);
    int GetCount() override;
    qxapi::ISpecificationColumnPtr GetItem(int index) override;

private:
    Ref<SpecificationDocument> doc_;
    SpecDescriptionPtr description_;
    SpecRowPtr row_;
};

class SpecBaseObject : public Impl<qxapi::ISpecificationBaseObject> {
public:
    SpecBaseObject(SpecificationDocument& doc, SpecDescriptionPtr description, SpecRowPtr row);
    void SetFirstOption(int value) override;
    void SetSecondOption(int value) override;
    qxapi::ISpecificationColumnsPtr GetColumns() override;
    void Commit() override;

private:
    Ref<SpecificationDocument> doc_;
    SpecDescriptionPtr description_;
    SpecRowPtr row_;
};

class SpecBaseObjects : public Impl<qxapi::ISpecificationBaseObjects> {
public:
    SpecBaseObjects(SpecificationDocument& doc, SpecDescriptionPtr description);
    int GetCount() override;
    qxapi::ISpecificationBaseObjectPtr GetItem(int index) override;
    qxapi::ISpecificationBaseObjectPtr Add(int a, int b) override;

private:
    Ref<SpecificationDocument> doc_;
    SpecDescriptionPtr description_;
};

class SpecDescription : public Impl<qxapi::ISpecificationDescription> {
public:
    SpecDescription(SpecificationDocument& doc, SpecDescriptionPtr description);
    std::wstring GetLayoutLibraryName() override;
    void SetFlag(bool flag) override;
    qxapi::ISpecificationBaseObjectsPtr GetBaseObjects() override;

private:
    Ref<SpecificationDocument> doc_;
    SpecDescriptionPtr description_;
};

class SpecDescriptions : public Impl<qxapi::ISpecificationDescriptions> {
public:
    explicit SpecDescriptions(SpecificationDocument& doc);
    int GetCount() override;
    qxapi::ISpecificationDescriptionPtr GetItem(int index) override;
    qxapi::ISpecificationDescriptionPtr Add(const std::wstring& layoutLibraryName, int option, const std::wstring& text) override;

private:
    Ref<SpecificationDocument> doc_;
};

// A specification document answers IQuorixDocument and ISpecificationDocument: never a 3D document.
class SpecificationDocument : public Document, public qxapi::ISpecificationDocument {
public:
    SpecificationDocument(World& world, SpecData spec, std::wstring path, bool visible);
    std::string describe() const override;
    long AddRef() override { return Document::AddRef(); }
    long Release() override { return Document::Release(); }
    qxapi::IAPIObject* QueryInterface(const char* iid) override;
    bool Save() override;
    // Not offered for specifications: the library never renames one.
    bool SaveAs(const std::wstring& path) override;
    qxapi::ISpecificationDescriptionsPtr GetSpecificationDescriptions() override;

    SpecData& spec() { return spec_; }
    // Records the call and marks the document changed; false once the document is closed.
    bool use(const char* object, const char* method, const std::wstring& arguments = {});

private:
    bool write(const std::wstring& path);
    SpecData spec_;
};

} // namespace qxhost
