// Property panels: free-standing panels, process parameters, tabs and controls. Setters called by
// the library never fire panel events; only the user's actions do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qxapi/fwd.h"

namespace qxapi {

// Every control kind answers this; AddControl also gives the interface of the kind.
struct IPropertyControl : IAPIObject {
    static constexpr char IID[37] = "6b36e807-d8d8-461a-be2e-f0c65041983c";
    // A ControlTypeEnum value.
    virtual int GetType() = 0;
    // qxNoControlId until set.
    virtual int GetId() = 0;
    virtual void SetId(int id) = 0;
    virtual std::wstring GetCaption() = 0;
    virtual void SetCaption(const std::wstring& caption) = 0;
    virtual bool IsVisible() = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual bool IsEnabled() = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsReadOnly() = 0;
    virtual void SetReadOnly(bool readOnly) = 0;
};
QXAPI_DECLARE_PTR(IPropertyControl)

// qxControlEditStr
struct IPropertyEdit : IPropertyControl {
    static constexpr char IID[37] = "24677b74-65c1-4988-a633-131642181a07";
    virtual std::wstring GetText() = 0;
    virtual void SetText(const std::wstring& text) = 0;
    virtual void SetEditOption(int option) = 0;
    virtual void SetSecondOption(int option) = 0;
};
QXAPI_DECLARE_PTR(IPropertyEdit)

// qxControlListStr. SetCurrent outside the items leaves no current item (-1, ""); AddItem(s) make
// the first item current when none is and keep the current index otherwise.
struct IPropertyList : IPropertyControl {
    static constexpr char IID[37] = "634c0d17-9833-4969-a7b3-f0cab9c86436";
    virtual void AddItem(const std::wstring& text) = 0;
    virtual void AddItems(const std::vector<std::wstring>& texts) = 0;
    virtual void Clear() = 0;
    virtual int GetCount() = 0;
    virtual std::wstring GetItemText(int index) = 0;
    virtual int GetCurrent() = 0;
    virtual void SetCurrent(int index) = 0;
    virtual std::wstring GetCurrentText() = 0;
    // The first item with the text; -1 when none.
    virtual int IndexOf(const std::wstring& text) = 0;
    virtual void SetListOption(int option) = 0;
};
QXAPI_DECLARE_PTR(IPropertyList)

// qxControlCheckBox
struct IPropertyCheckBox : IPropertyControl {
    static constexpr char IID[37] = "6bcc4f90-dec4-4a20-abe6-b86e573b24ab";
    virtual bool IsChecked() = 0;
    virtual void SetChecked(bool checked) = 0;
};
QXAPI_DECLARE_PTR(IPropertyCheckBox)

// qxControlGrid
struct IPropertyGrid : IPropertyControl {
    static constexpr char IID[37] = "fcef1c72-eaa3-44ff-a82f-111f182d2992";
    virtual void SetColumnCount(int count) = 0;
    virtual int GetColumnCount() = 0;
    virtual void SetRowCount(int count) = 0;
    virtual int GetRowCount() = 0;
    virtual std::wstring GetCellText(int row, int column) = 0;
    virtual void SetCellText(int row, int column, const std::wstring& text) = 0;
    virtual int GetCurrentRow() = 0;
    virtual void SetCurrentRow(int row) = 0;
    virtual int GetCurrentColumn() = 0;
    virtual void SetGridOptions(int first, int second) = 0;
    virtual void SetGridOption(int slot, int value) = 0;
    virtual void SetColumnOption(int column, int value) = 0;
    // Shows what was written into the cells.
    virtual void Refresh() = 0;
};
QXAPI_DECLARE_PTR(IPropertyGrid)

// qxControlParamGrid: the grid's methods.
struct IPropertyParamGrid : IPropertyGrid {
    static constexpr char IID[37] = "ae6d0c51-be6f-4db5-af04-0e4f61659d94";
};
QXAPI_DECLARE_PTR(IPropertyParamGrid)

// qxControlTextButton: a press fires the control command with the button's id.
struct IPropertyTextButton : IPropertyControl {
    static constexpr char IID[37] = "68641109-d753-4273-be66-fa8c72a273d0";
};
QXAPI_DECLARE_PTR(IPropertyTextButton)

// qxControlSpinEdit
struct IPropertySpinEdit : IPropertyControl {
    static constexpr char IID[37] = "5333469f-6670-44b3-94d8-101319198d20";
    virtual double GetValue() = 0;
    virtual void SetValue(double value) = 0;
    virtual void SetRange(double min, double max) = 0;
};
QXAPI_DECLARE_PTR(IPropertySpinEdit)

// qxControlColor
struct IPropertyColor : IPropertyControl {
    static constexpr char IID[37] = "1cafc733-2106-4e85-9413-e3e77f3d615c";
    virtual std::uint32_t GetColor() = 0;
    virtual void SetColor(std::uint32_t color) = 0;
    virtual void SetColorOption(int option) = 0;
};
QXAPI_DECLARE_PTR(IPropertyColor)

// qxControlEditList
struct IPropertyEditList : IPropertyControl {
    static constexpr char IID[37] = "c16bfbd6-63c1-4281-85e3-5aa8cd2e3841";
    // A qxEditListTypeEnum value.
    virtual void SetListType(int type) = 0;
    virtual void SetSecondOption(bool option) = 0;
    virtual void AddItem(const std::wstring& text) = 0;
    virtual void AddItems(const std::vector<std::wstring>& texts) = 0;
    virtual void RemoveItem(int index) = 0;
    virtual void RemoveItemByText(const std::wstring& text) = 0;
    virtual void Clear() = 0;
    virtual int GetCount() = 0;
    virtual std::wstring GetItemText(int index) = 0;
    virtual void SetItemText(int index, const std::wstring& text) = 0;
    virtual bool IsItemChecked(int index) = 0;
    virtual void SetItemChecked(int index, bool checked) = 0;
    virtual void SetItemSelected(int index, bool selected) = 0;
    virtual void SetText(const std::wstring& text) = 0;
};
QXAPI_DECLARE_PTR(IPropertyEditList)

// qxControlEditCheckBox
struct IPropertyEditCheckBox : IPropertyControl {
    static constexpr char IID[37] = "33c252d7-a5ea-4890-be5e-670f68fa9e97";
    virtual std::wstring GetText() = 0;
    virtual void SetText(const std::wstring& text) = 0;
    // A qxEditCheckStateEnum value.
    virtual void SetCheckState(int state) = 0;
    virtual void SetEditOptions(int first, int second) = 0;
};
QXAPI_DECLARE_PTR(IPropertyEditCheckBox)

// The controls of a tab, in order.
struct IPropertyControls : IAPIObject {
    static constexpr char IID[37] = "fc35ef4b-3a0c-4b11-81e0-1eb97decca97";
    // A new control of a ControlTypeEnum kind, appended.
    virtual IPropertyControlPtr AddControl(int kind) = 0;
    virtual int GetCount() = 0;
    virtual IPropertyControlPtr GetItem(int index) = 0;
};
QXAPI_DECLARE_PTR(IPropertyControls)

struct IPropertyTab : IAPIObject {
    static constexpr char IID[37] = "7e6997f5-72f4-449c-902a-0be6cbb52983";
    virtual std::wstring GetCaption() = 0;
    virtual void SetCaption(const std::wstring& caption) = 0;
    virtual IPropertyControlsPtr GetControls() = 0;
    virtual void SetVisible(bool visible) = 0;
};
QXAPI_DECLARE_PTR(IPropertyTab)

struct IPropertyTabs : IAPIObject {
    static constexpr char IID[37] = "d4ae5858-bb0a-4ba3-864c-5465a3bc4936";
    virtual IPropertyTabPtr AddTab(const std::wstring& caption) = 0;
    virtual void RemoveTab(int index) = 0;
    virtual int GetCount() = 0;
    virtual IPropertyTabPtr GetItem(int index) = 0;
};
QXAPI_DECLARE_PTR(IPropertyTabs)

// A free-standing panel of the application: shown modelessly, closed by the library.
struct IPropertyManager : IAPIObject {
    static constexpr char IID[37] = "7a560630-7770-44a8-a39f-163c05e8c7c7";
    virtual std::wstring GetCaption() = 0;
    virtual void SetCaption(const std::wstring& caption) = 0;
    // A PropertyManagerLayout value.
    virtual void SetLayout(int layout) = 0;
    // A SpecPropertyToolBarEnum value.
    virtual void SetToolBar(int toolBar) = 0;
    virtual IPropertyTabsPtr GetTabs() = 0;
    virtual IPropertiesManagerEventsPtr GetEvents() = 0;
    // Shows the panel and returns at once.
    virtual void Show() = 0;
    // While false the panel is hidden and fires no events.
    virtual void SetEnabled(bool enabled) = 0;
    virtual void Hide() = 0;
    // After Close the panel is gone and fires nothing.
    virtual void Close() = 0;
};
QXAPI_DECLARE_PTR(IPropertyManager)

// The panel of a process.
struct IProcessParam : IAPIObject {
    static constexpr char IID[37] = "5b46836f-067b-480a-a890-2bf42ebd1163";
    // A SpecPropertyToolBarEnum value.
    virtual void SetToolBar(int toolBar) = 0;
    virtual void SetOption(int option) = 0;
    virtual std::wstring GetCaption() = 0;
    virtual void SetCaption(const std::wstring& caption) = 0;
    virtual IPropertyTabsPtr GetTabs() = 0;
    virtual IPropertiesManagerEventsPtr GetEvents() = 0;
    virtual void SetHint(const std::wstring& hint) = 0;
    virtual void Prepare() = 0;
};
QXAPI_DECLARE_PTR(IProcessParam)

} // namespace qxapi
