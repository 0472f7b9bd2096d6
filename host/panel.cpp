#include "host/panel.h"

#include "host/agent.h"
#include "host/application.h"
#include "host/docruntime.h"
#include "host/document.h"
#include "host/process.h"
#include "host/world.h"

#include <QString>

namespace qxhost {

std::string ControlState::describeControl() const
{
    return "control kind " + std::to_string(kind) + " id " + std::to_string(id) + " \"" + qs(caption).toStdString() + "\"";
}

ControlState* controlState(const qxapi::IPropertyControlPtr& control) { return dynamic_cast<ControlState*>(control.get()); }

// ---------------------------------------------------------------- lists

void ListControl::AddItem(const std::wstring& text)
{
    items.push_back(text);
    if (current < 0)
        current = 0;
}

void ListControl::AddItems(const std::vector<std::wstring>& texts)
{
    items.insert(items.end(), texts.begin(), texts.end());
    if (current < 0 && !items.empty())
        current = 0;
}

void ListControl::Clear()
{
    items.clear();
    current = -1;
}

std::wstring ListControl::GetItemText(int index)
{
    if (index < 0 || index >= GetCount())
        return {};
    return items[static_cast<std::size_t>(index)];
}

void ListControl::SetCurrent(int index) { current = index >= 0 && index < GetCount() ? index : -1; }

int ListControl::IndexOf(const std::wstring& text)
{
    for (int i = 0; i < GetCount(); ++i)
        if (items[static_cast<std::size_t>(i)] == text)
            return i;
    return -1;
}

void SpinEditControl::SetValue(double v) { value = ranged ? std::clamp(v, min, max) : v; }

void SpinEditControl::SetRange(double lo, double hi)
{
    if (lo > hi)
        return;
    min = lo;
    max = hi;
    ranged = true;
    value = std::clamp(value, min, max);
}

void EditListControl::AddItems(const std::vector<std::wstring>& texts)
{
    for (const auto& t : texts)
        AddItem(t);
}

void EditListControl::RemoveItem(int index)
{
    if (inside(index))
        items.erase(items.begin() + index);
}

void EditListControl::RemoveItemByText(const std::wstring& value)
{
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].text == value) {
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

void EditListControl::SetItemText(int index, const std::wstring& value)
{
    if (inside(index))
        items[static_cast<std::size_t>(index)].text = value;
}

void EditListControl::SetItemChecked(int index, bool checked)
{
    if (inside(index))
        items[static_cast<std::size_t>(index)].checked = checked;
}

void EditListControl::SetItemSelected(int index, bool selected)
{
    if (inside(index))
        items[static_cast<std::size_t>(index)].selected = selected;
}

// ---------------------------------------------------------------- collections

qxapi::IPropertyControlPtr makeControl(int kind)
{
    qxapi::IPropertyControlPtr c;
    auto take = [&](auto* p) { c = qxapi::IPropertyControlPtr(static_cast<qxapi::IPropertyControl*>(p)); };
    switch (kind) {
    case qxapi::qxControlEditStr:
        take(new EditControl);
        break;
    case qxapi::qxControlListStr:
        take(new ListControl);
        break;
    case qxapi::qxControlCheckBox:
        take(new CheckBoxControl);
        break;
    case qxapi::qxControlGrid:
        take(new GridControl);
        break;
    case qxapi::qxControlTextButton:
        take(new ButtonControl);
        break;
    case qxapi::qxControlSpinEdit:
        take(new SpinEditControl);
        break;
    case qxapi::qxControlColor:
        take(new ColorControl);
        break;
    case qxapi::qxControlEditList:
        take(new EditListControl);
        break;
    case qxapi::qxControlEditCheckBox:
        take(new EditCheckBoxControl);
        break;
    case qxapi::qxControlParamGrid:
        take(new ParamGridControl);
        break;
    default:
        take(new PlainControl(kind));
        break;
    }
    return c;
}

qxapi::IPropertyControlPtr PropertyControls::AddControl(int kind)
{
    items.push_back(makeControl(kind));
    return items.back();
}

qxapi::IPropertyControlPtr PropertyControls::GetItem(int index)
{
    if (index < 0 || index >= GetCount())
        return {};
    return items[static_cast<std::size_t>(index)];
}

PropertyTab::PropertyTab(std::wstring title) : caption(std::move(title)), controls(make<PropertyControls>()) {}

qxapi::IPropertyTabPtr PropertyTabs::AddTab(const std::wstring& caption)
{
    items.push_back(make<PropertyTab>(caption));
    return qxapi::IPropertyTabPtr(items.back().get());
}

void PropertyTabs::RemoveTab(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    items.erase(items.begin() + index);
    ++removed;
}

qxapi::IPropertyTabPtr PropertyTabs::GetItem(int index)
{
    if (index < 0 || index >= GetCount())
        return {};
    return qxapi::IPropertyTabPtr(items[static_cast<std::size_t>(index)].get());
}

// ---------------------------------------------------------------- panels

PanelBase::PanelBase(World& world, std::string what)
    : tabs(make<PropertyTabs>()), events(make<PanelEvents>(world, std::move(what))), serial(++world.registry()->serials),
      registry_(world.registry())
{
    registry_->panels.push_back(this);
}

PanelBase::~PanelBase()
{
    auto& all = registry_->panels;
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    events->kill();
}

World* PanelBase::world() const { return registry_->world; }

std::vector<qxapi::IPropertyControlPtr> PanelBase::controls() const
{
    std::vector<qxapi::IPropertyControlPtr> out;
    for (const auto& tab : tabs->items)
        for (const auto& c : tab->controls->items)
            out.push_back(c);
    return out;
}

qxapi::IPropertyControlPtr PanelBase::control(int id) const
{
    for (const auto& c : controls())
        if (controlState(c)->id == id)
            return c;
    return {};
}

qxapi::IPropertyControlPtr PanelBase::control(const std::wstring& text) const
{
    for (const auto& c : controls())
        if (controlState(c)->caption == text)
            return c;
    return {};
}

std::string PanelBase::describePanel() const
{
    return std::string(freeStanding() ? "panel" : "process parameters") + " \"" + qs(caption).toStdString() + "\"";
}

ProcessParam::ProcessParam(World& world) : PanelBase(world, "process parameters") {}

void ProcessParam::SetToolBar(int value)
{
    toolBar = value;
    if (World* w = world())
        w->record("ProcessParam", "SetToolBar", std::to_wstring(value));
}

void ProcessParam::SetOption(int value)
{
    option = value;
    if (World* w = world())
        w->record("ProcessParam", "SetOption", std::to_wstring(value));
}

void ProcessParam::SetHint(const std::wstring& value)
{
    hint = value;
    if (World* w = world())
        w->record("ProcessParam", "SetHint", value);
}

void ProcessParam::Prepare()
{
    ++prepares;
    if (World* w = world())
        w->record("ProcessParam", "Prepare");
}

bool ProcessParam::open() const { return runningProcess && runningProcess->running(); }

PropertyManager::PropertyManager(World& world, int managerFlag) : PanelBase(world, "panel"), flag(managerFlag) {}

PropertyManager::~PropertyManager() = default;

void PropertyManager::SetLayout(int value)
{
    layout = value;
    if (World* w = world())
        w->record("PropertyManager", "SetLayout", std::to_wstring(value));
}

void PropertyManager::SetToolBar(int value)
{
    toolBar = value;
    if (World* w = world())
        w->record("PropertyManager", "SetToolBar", std::to_wstring(value));
}

qxapi::IPropertyTabsPtr PropertyManager::GetTabs()
{
    if (closed) {
        if (World* w = world())
            w->diagnostic("IPropertyManager::GetTabs on a closed panel");
        return {};
    }
    return qxapi::IPropertyTabsPtr(tabs.get());
}

qxapi::IPropertiesManagerEventsPtr PropertyManager::GetEvents()
{
    // A closed panel still hands out its (dead) events, so that handlers can be removed.
    return qxapi::IPropertiesManagerEventsPtr(events.get());
}

void PropertyManager::Show()
{
    World* w = world();
    if (closed || !w) {
        if (w)
            w->diagnostic("IPropertyManager::Show on a closed panel");
        return;
    }
    w->record("PropertyManager", "Show", caption);
    shown = true;
    ++shows;
    document_ = Ref<Document>(w->app().active());
    updateMute();
}

void PropertyManager::SetEnabled(bool value)
{
    enabled = value;
    if (World* w = world())
        w->record("PropertyManager", "SetEnabled", value ? L"1" : L"0");
    updateMute();
}

void PropertyManager::Hide()
{
    shown = false;
    ++hides;
    if (World* w = world())
        w->record("PropertyManager", "Hide", caption);
    updateMute();
}

void PropertyManager::Close()
{
    if (World* w = world())
        w->record("PropertyManager", "Close", caption);
    shown = false;
    closed = true;
    events->kill();
    document_.reset();
    if (World* w = world())
        w->agent().wake();
}

void PropertyManager::updateMute()
{
    events->setMuted(!open());
    // The user sees the panel come and go as a window.
    if (World* w = world())
        w->agent().wake();
}

void PropertyManager::hostClose()
{
    Ref<Document> doc = document_;
    shown = false;
    updateMute();
    if (doc && !doc->closed())
        doc->runtime().frame->events->fireDeactivate();
}

} // namespace qxhost
