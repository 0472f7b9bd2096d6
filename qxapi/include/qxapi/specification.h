// Specification documents: descriptions (tables), their rows (base objects), columns and items.
#pragma once

#include <string>

#include "qxapi/document.h"
#include "qxapi/fwd.h"
#include "qxapi/values.h"

namespace qxapi {

// One line of a cell.
struct ISpecificationColumnItem : IAPIObject {
    static constexpr char IID[37] = "5e7a4477-7a75-4030-b86c-acee086378f9";
    virtual void SetValue(const PropertyValue& value) = 0;
    virtual PropertyValue GetValue() = 0;
};
QXAPI_DECLARE_PTR(ISpecificationColumnItem)

struct ISpecificationColumnItems : IAPIObject {
    static constexpr char IID[37] = "a1fd0083-e8af-4179-b10b-db60e6cc3ba1";
    virtual int GetCount() = 0;
    virtual ISpecificationColumnItemPtr GetItem(int index) = 0;
};
QXAPI_DECLARE_PTR(ISpecificationColumnItems)

// One cell of a row: the column's name and its items.
struct ISpecificationColumn : IAPIObject {
    static constexpr char IID[37] = "44c3a0da-5076-4429-90fd-5b21026b60d1";
    virtual std::wstring GetName() = 0;
    virtual ISpecificationColumnItemsPtr GetItems() = 0;
};
QXAPI_DECLARE_PTR(ISpecificationColumn)

// The cells of a row, in the layout's column order.
struct ISpecificationColumns : IAPIObject {
    static constexpr char IID[37] = "85bedd2b-2492-4839-b631-3fa91735cd1c";
    virtual int GetCount() = 0;
    virtual ISpecificationColumnPtr GetItem(int index) = 0;
};
QXAPI_DECLARE_PTR(ISpecificationColumns)

// A row; it becomes part of the document only once committed.
struct ISpecificationBaseObject : IAPIObject {
    static constexpr char IID[37] = "0d292076-0ff6-4506-8abe-7021871a28fd";
    virtual void SetFirstOption(int value) = 0;
    virtual void SetSecondOption(int value) = 0;
    virtual ISpecificationColumnsPtr GetColumns() = 0;
    virtual void Commit() = 0;
};
QXAPI_DECLARE_PTR(ISpecificationBaseObject)

// The committed rows of a description; Add makes a new uncommitted one with the description's columns.
struct ISpecificationBaseObjects : IAPIObject {
    static constexpr char IID[37] = "4753a352-116e-49d6-ad42-33d241ffc2fe";
    virtual int GetCount() = 0;
    virtual ISpecificationBaseObjectPtr GetItem(int index) = 0;
    virtual ISpecificationBaseObjectPtr Add(int a, int b) = 0;
};
QXAPI_DECLARE_PTR(ISpecificationBaseObjects)

// A table of the document, laid out by a layout of a layout library.
struct ISpecificationDescription : IAPIObject {
    static constexpr char IID[37] = "00073624-08d3-4351-87d5-17c9fc3deab0";
    virtual std::wstring GetLayoutLibraryName() = 0;
    virtual void SetFlag(bool flag) = 0;
    virtual ISpecificationBaseObjectsPtr GetBaseObjects() = 0;
};
QXAPI_DECLARE_PTR(ISpecificationDescription)

struct ISpecificationDescriptions : IAPIObject {
    static constexpr char IID[37] = "5f3ecfb3-01d0-4c4b-b018-2224b30e3ac7";
    virtual int GetCount() = 0;
    virtual ISpecificationDescriptionPtr GetItem(int index) = 0;
    virtual ISpecificationDescriptionPtr Add(const std::wstring& layoutLibraryName, int option, const std::wstring& text) = 0;
};
QXAPI_DECLARE_PTR(ISpecificationDescriptions)

// What a specification document answers besides IQuorixDocument; a 3D document answers none, so
// taking a 3D document as this interface gives an empty handle.
struct ISpecificationDocument : IAPIObject {
    static constexpr char IID[37] = "9c1e5b2a-6f3d-4e8b-a7c4-2d5f81b0e936";
    virtual ISpecificationDescriptionsPtr GetSpecificationDescriptions() = 0;
};
QXAPI_DECLARE_PTR(ISpecificationDocument)

// The tables of a document: empty for a document that is no specification.
inline ISpecificationDescriptionsPtr GetSpecificationDescriptions(const IQuorixDocumentPtr& document)
{
    const ISpecificationDocumentPtr specification(document);
    return specification ? specification->GetSpecificationDescriptions() : ISpecificationDescriptionsPtr();
}

} // namespace qxapi
