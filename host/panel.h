// Property panels of the stand-in: controls with their full state, tabs, process parameters and
// free-standing panels. Setters called by the library never fire events; the scripted user does.
#pragma once

#include "host/events.h"
#include "host/object.h"

#include <qxapi/qxapi.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace qxhost {

class Document;
class World;

// What every control kind keeps.
class ControlState {
public:
    explicit ControlState(int controlKind) : kind(controlKind) {}
    virtual ~ControlState() = default;
    virtual qxapi::IPropertyControl* control() = 0;
    qxapi::IPropertyControlPtr handle() { return qxapi::IPropertyControlPtr(control()); }
    std::string describeControl() const;

    int kind;
    int id = qxapi::qxNoControlId;
    std::wstring caption;
    bool visible = true;
    bool enabled = true;
    bool readOnly = false;
};

ControlState* controlState(const qxapi::IPropertyControlPtr& control);

template <class I>
class ControlImpl : public Impl<I>, public ControlState {
public:
    explicit ControlImpl(int controlKind) : ControlState(controlKind) {}
    qxapi::IPropertyControl* control() override { return static_cast<qxapi::IPropertyControl*>(this); }
    std::string describe() const override { return describeControl(); }

    int GetType() override { return kind; }
    int GetId() override { return id; }
    void SetId(int value) override { id = value; }
    std::wstring GetCaption() override { return caption; }
    void SetCaption(const std::wstring& value) override { caption = value; }
    bool IsVisible() override { return visible; }
    void SetVisible(bool value) override { visible = value; }
    bool IsEnabled() override { return enabled; }
    void SetEnabled(bool value) override { enabled = value; }
    bool IsReadOnly() override { return readOnly; }
    void SetReadOnly(bool value) override { readOnly = value; }

protected:
    qxapi::IAPIObject* queryBase(const char* iid) override
    {
        if (qxapi::SameIID(iid, qxapi::IPropertyControl::IID))
            return static_cast<qxapi::IPropertyControl*>(this);
        if constexpr (std::is_base_of_v<qxapi::IPropertyGrid, I>)
            if (qxapi::SameIID(iid, qxapi::IPropertyGrid::IID))
                return static_cast<qxapi::IPropertyGrid*>(this);
        return nullptr;
    }
};

// Kinds with nothing beyond the common state (text buttons and kinds this host does not model).
class PlainControl : public ControlImpl<qxapi::IPropertyControl> {
public:
    using ControlImpl::ControlImpl;
};

class ButtonControl : public ControlImpl<qxapi::IPropertyTextButton> {
public:
    ButtonControl() : ControlImpl(qxapi::qxControlTextButton) {}
};

class EditControl : public ControlImpl<qxapi::IPropertyEdit> {
public:
    EditControl() : ControlImpl(qxapi::qxControlEditStr) {}
    std::wstring GetText() override { return text; }
    void SetText(const std::wstring& value) override { text = value; }
    void SetEditOption(int option) override { editOption = option; }
    void SetSecondOption(int option) override { secondOption = option; }

    std::wstring text;
    int editOption = 0;
    int secondOption = 0;
};

class ListControl : public ControlImpl<qxapi::IPropertyList> {
public:
    ListControl() : ControlImpl(qxapi::qxControlListStr) {}
    void AddItem(const std::wstring& text) override;
    void AddItems(const std::vector<std::wstring>& texts) override;
    void Clear() override;
    int GetCount() override { return static_cast<int>(items.size()); }
    std::wstring GetItemText(int index) override;
    int GetCurrent() override { return current; }
    void SetCurrent(int index) override;
    std::wstring GetCurrentText() override { return GetItemText(current); }
    int IndexOf(const std::wstring& text) override;
    void SetListOption(int option) override { listOption = option; }

    std::vector<std::wstring> items;
    int current = -1;
    int listOption = 0;
};

class CheckBoxControl : public ControlImpl<qxapi::IPropertyCheckBox> {
public:
    CheckBoxControl() : ControlImpl(qxapi::qxControlCheckBox) {}
    bool IsChecked() override { return checked; }
    void SetChecked(bool value) override { checked = value; }

    bool checked = false;
};

// Cells are kept per (row, column) inside the row and column counts.
template <class I>
class GridImpl : public ControlImpl<I> {
public:
    explicit GridImpl(int controlKind) : ControlImpl<I>(controlKind) {}
    void SetColumnCount(int count) override
    {
        columns = std::max(0, count);
        for (auto& r : cells)
            r.resize(static_cast<std::size_t>(columns));
    }
    int GetColumnCount() override { return columns; }
    void SetRowCount(int count) override
    {
        cells.resize(static_cast<std::size_t>(std::max(0, count)), std::vector<std::wstring>(static_cast<std::size_t>(columns)));
        if (currentRow >= GetRowCount())
            currentRow = -1;
    }
    int GetRowCount() override { return static_cast<int>(cells.size()); }
    std::wstring GetCellText(int row, int column) override { return inside(row, column) ? cell(row, column) : std::wstring(); }
    void SetCellText(int row, int column, const std::wstring& text) override
    {
        if (inside(row, column))
            cell(row, column) = text;
    }
    int GetCurrentRow() override { return currentRow; }
    void SetCurrentRow(int row) override { currentRow = row >= 0 && row < GetRowCount() ? row : -1; }
    int GetCurrentColumn() override { return currentColumn; }
    void SetGridOptions(int first, int second) override { gridOptions = {first, second}; }
    void SetGridOption(int slot, int value) override { gridOption[slot] = value; }
    void SetColumnOption(int column, int value) override { columnOption[column] = value; }
    void Refresh() override { ++refreshes; }

    bool inside(int row, int column) const { return row >= 0 && column >= 0 && row < static_cast<int>(cells.size()) && column < columns; }
    std::wstring& cell(int row, int column) { return cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]; }

    int columns = 0;
    std::vector<std::vector<std::wstring>> cells;
    int currentRow = -1;
    int currentColumn = -1;
    std::pair<int, int> gridOptions{0, 0};
    std::map<int, int> gridOption;
    std::map<int, int> columnOption;
    int refreshes = 0;
};

class GridControl : public GridImpl<qxapi::IPropertyGrid> {
public:
    GridControl() : GridImpl(qxapi::qxControlGrid) {}
};

class ParamGridControl : public GridImpl<qxapi::IPropertyParamGrid> {
public:
    ParamGridControl() : GridImpl(qxapi::qxControlParamGrid) {}
};

class SpinEditControl : public ControlImpl<qxapi::IPropertySpinEdit> {
public:
    SpinEditControl() : ControlImpl(qxapi::qxControlSpinEdit) {}
    double GetValue() override { return value; }
    void SetValue(double v) override;
    void SetRange(double lo, double hi) override;

    double value = 0;
    double min = 0;
    double max = 0;
    bool ranged = false;
};

class ColorControl : public ControlImpl<qxapi::IPropertyColor> {
public:
    ColorControl() : ControlImpl(qxapi::qxControlColor) {}
    std::uint32_t GetColor() override { return color; }
    void SetColor(std::uint32_t value) override { color = value; }
    void SetColorOption(int option) override { colorOption = option; }

    std::uint32_t color = 0;
    int colorOption = 0;
};

class EditListControl : public ControlImpl<qxapi::IPropertyEditList> {
public:
    EditListControl() : ControlImpl(qxapi::qxControlEditList) {}
    void SetListType(int type) override { listType = type; }
    void SetSecondOption(bool option) override { secondOption = option; }
    void AddItem(const std::wstring& item) override { items.push_back({item, false, false}); }
    void AddItems(const std::vector<std::wstring>& texts) override;
    void RemoveItem(int index) override;
    void RemoveItemByText(const std::wstring& text) override;
    void Clear() override { items.clear(); }
    int GetCount() override { return static_cast<int>(items.size()); }
    std::wstring GetItemText(int index) override { return inside(index) ? items[static_cast<std::size_t>(index)].text : std::wstring(); }
    void SetItemText(int index, const std::wstring& text) override;
    bool IsItemChecked(int index) override { return inside(index) && items[static_cast<std::size_t>(index)].checked; }
    void SetItemChecked(int index, bool checked) override;
    void SetItemSelected(int index, bool selected) override;
    void SetText(const std::wstring& value) override { text = value; }

    struct Item {
        std::wstring text;
        bool checked;
        bool selected;
    };
    bool inside(int index) const { return index >= 0 && index < static_cast<int>(items.size()); }
    std::vector<Item> items;
    int listType = qxapi::qxPlainList;
    bool secondOption = false;
    std::wstring text;
};

class EditCheckBoxControl : public ControlImpl<qxapi::IPropertyEditCheckBox> {
public:
    EditCheckBoxControl() : ControlImpl(qxapi::qxControlEditCheckBox) {}
    std::wstring GetText() override { return text; }
    void SetText(const std::wstring& value) override { text = value; }
    void SetCheckState(int state) override { checkState = state; }
    void SetEditOptions(int first, int second) override { editOptions = {first, second}; }

    std::wstring text;
    int checkState = qxapi::qxCheckUndefined;
    std::pair<int, int> editOptions{0, 0};
};

qxapi::IPropertyControlPtr makeControl(int kind);

class PropertyControls : public Impl<qxapi::IPropertyControls> {
public:
    qxapi::IPropertyControlPtr AddControl(int kind) override;
    int GetCount() override { return static_cast<int>(items.size()); }
    qxapi::IPropertyControlPtr GetItem(int index) override;

    std::vector<qxapi::IPropertyControlPtr> items;
};

class PropertyTab : public Impl<qxapi::IPropertyTab> {
public:
    explicit PropertyTab(std::wstring title);
    std::wstring GetCaption() override { return caption; }
    void SetCaption(const std::wstring& value) override { caption = value; }
    qxapi::IPropertyControlsPtr GetControls() override { return qxapi::IPropertyControlsPtr(controls.get()); }
    void SetVisible(bool value) override { visible = value; }

    std::wstring caption;
    bool visible = true;
    Ref<PropertyControls> controls;
};

class PropertyTabs : public Impl<qxapi::IPropertyTabs> {
public:
    qxapi::IPropertyTabPtr AddTab(const std::wstring& caption) override;
    void RemoveTab(int index) override;
    int GetCount() override { return static_cast<int>(items.size()); }
    qxapi::IPropertyTabPtr GetItem(int index) override;

    std::vector<Ref<PropertyTab>> items;
    int removed = 0;
};

// The part shared by process parameters and free-standing panels: caption, tabs and events.
class PanelBase {
public:
    PanelBase(World& world, std::string what);
    virtual ~PanelBase();
    PanelBase(const PanelBase&) = delete;
    PanelBase& operator=(const PanelBase&) = delete;

    // The first control with the id (or caption) over all tabs; empty when none.
    qxapi::IPropertyControlPtr control(int id) const;
    qxapi::IPropertyControlPtr control(const std::wstring& caption) const;
    std::vector<qxapi::IPropertyControlPtr> controls() const;
    // True for a free-standing panel; false for process parameters.
    virtual bool freeStanding() const = 0;
    // The user can act on it: a process's panel while it runs, a free one while shown and enabled.
    virtual bool open() const = 0;
    std::string describePanel() const;

    std::wstring caption;
    int toolBar = 0;
    Ref<PropertyTabs> tabs;
    Ref<PanelEvents> events;
    // Which panel of the world it is, by the order they were made.
    const std::uint64_t serial;

protected:
    World* world() const;

private:
    RegistryPtr registry_;
};

class Process;

class ProcessParam : public Impl<qxapi::IProcessParam>, public PanelBase {
public:
    explicit ProcessParam(World& world);
    std::string describe() const override { return describePanel(); }
    void SetToolBar(int value) override;
    void SetOption(int value) override;
    std::wstring GetCaption() override { return caption; }
    void SetCaption(const std::wstring& value) override { caption = value; }
    qxapi::IPropertyTabsPtr GetTabs() override { return qxapi::IPropertyTabsPtr(tabs.get()); }
    qxapi::IPropertiesManagerEventsPtr GetEvents() override { return qxapi::IPropertiesManagerEventsPtr(events.get()); }
    void SetHint(const std::wstring& value) override;
    void Prepare() override;

    bool freeStanding() const override { return false; }
    bool open() const override;

    int option = 0;
    std::wstring hint;
    int prepares = 0;
    // The process running with these parameters (set while it runs).
    Process* runningProcess = nullptr;
};

class PropertyManager : public Impl<qxapi::IPropertyManager>, public PanelBase {
public:
    PropertyManager(World& world, int managerFlag);
    ~PropertyManager() override;
    std::string describe() const override { return describePanel(); }
    std::wstring GetCaption() override { return caption; }
    void SetCaption(const std::wstring& value) override { caption = value; }
    void SetLayout(int value) override;
    void SetToolBar(int value) override;
    qxapi::IPropertyTabsPtr GetTabs() override;
    qxapi::IPropertiesManagerEventsPtr GetEvents() override;
    void Show() override;
    void SetEnabled(bool value) override;
    void Hide() override;
    void Close() override;

    bool freeStanding() const override { return true; }
    bool open() const override { return shown && enabled && !closed; }
    // The document whose frame the panel works in (the active one when shown); may be null.
    Document* document() const { return document_.get(); }
    // Ends the panel from the host side: its document's frame is deactivated.
    void hostClose();

    int flag;
    int layout = 0;
    bool shown = false;
    bool enabled = true;
    bool closed = false;
    int shows = 0;
    int hides = 0;

private:
    void updateMute();
    Ref<Document> document_;
};

} // namespace qxhost
