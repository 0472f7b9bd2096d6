#include "components/SelectComponentsForList.h"

#include "connections/records.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/globals.h"
#include "frame/partsearch.h"

using namespace qxapi;

namespace {

void inform(const std::wstring& text, int type)
{
    if (quorixApp)
        quorixApp->MessageBox(text, captionMessage.toStdWString(), type, qxButtonSetOk, 1);
}
} // namespace

SelectComponentsForList::SelectComponentsForList() : CProcessPanel(L"SelectComponentsForList") {}

SelectComponentsForList::~SelectComponentsForList() = default;

void SelectComponentsForList::CreatePanel()
{
    if (!PrepareFreePanel(L"Указать компоненты"))
        return;
    if (IDocumentFrameEventsPtr frame = FrameEvents())
        frame->AddDeactivateHandler(handlerOwner, [this] { DocumentDeactivate(); });

    pTabs = propertyMng->GetTabs();
    pTab = pTabs->AddTab(propertyMng->GetCaption());
    pControls = pTab->GetControls();

    listParts = AddControl<IPropertyList>(pControls, qxControlListStr, L"Выбран компонент", candidatesId);
    if (listParts) {
        listParts->SetListOption(0);
        listParts->SetReadOnly(true);
    }
    butAdd = AddControl<IPropertyTextButton>(pControls, qxControlTextButton, L"Добавить в список", addId);
    if (butAdd)
        butAdd->SetVisible(true);
    componentList = AddControl<IPropertyGrid>(pControls, qxControlGrid, {}, gridId);
    if (componentList) {
        componentList->SetColumnCount(3);
        componentList->SetRowCount(1);
        componentList->SetGridOption(0, 0);
        componentList->SetGridOption(1, 2);
        componentList->SetCellText(0, 0, L"Наим.");
        componentList->SetCellText(0, 1, L"Обозн.");
        componentList->SetCellText(0, 2, L"Поз. обозн.");
        componentList->SetColumnOption(0, 10);
        componentList->Refresh();
    }
    buttonDelete = AddControl<IPropertyTextButton>(pControls, qxControlTextButton, L"Исключить из списка", deleteId);
    if (buttonDelete)
        buttonDelete->SetVisible(true);
    butReturn = AddControl<IPropertyTextButton>(pControls, qxControlTextButton, L"Добавить в Перечень", returnId);
    if (butReturn)
        butReturn->SetVisible(true);
    pTab->SetVisible(true);

    if (IPropertiesManagerEventsPtr events = PanelEvents()) {
        events->AddNotifyHandler(handlerOwner, [] {});
        events->AddButtonClickHandler(handlerOwner, [this](int code) { return ButtonClick(code); });
        events->AddValueChangedHandler(handlerOwner, [this](const IPropertyControlPtr& c) { ChangeControlValue(c); });
        events->AddControlCommandHandler(handlerOwner,
                                         [this](const IPropertyControlPtr& c, int code) { ControlCommand(c, code); });
        events->AddCheckItemHandler(handlerOwner,
                                    [this](const IPropertyControlPtr& c, int k, bool on) { CheckItemControl(c, k, on); });
        events->AddSelectCellHandler(handlerOwner,
                                     [this](const IPropertyControlPtr& c, int row, int column) { SelectCell(c, row, column); });
    }
    if (ISelectionManagerEventsPtr events = SelectionEvents())
        events->AddSelectionChangedHandler(handlerOwner,
                                           [this](const std::vector<IQuorixAPIObjectPtr>& objects) { ObjectSlection(objects); });

    parts.clear();
    ShowFreePanel(pTab);
}

bool SelectComponentsForList::OnStopProcess()
{
    CloseFreePanel();
    return true;
}

bool SelectComponentsForList::ButtonClick(int code)
{
    if (code == pbEsc) {
        parts.clear();
        OnStopProcess();
    }
    return true;
}

bool SelectComponentsForList::ControlCommand(const IPropertyControlPtr& control, int)
{
    if (!control)
        return true;
    switch (control->GetId()) {
    case deleteId:
        DeleteFromList();
        break;
    case returnId:
        // A refused designation keeps the panel open, so that it can be typed again.
        if (ReadDesignations())
            OnStopProcess();
        break;
    case addId:
        AddToList();
        break;
    default:
        break;
    }
    return true;
}

void SelectComponentsForList::SelectCell(const IPropertyControlPtr&, int row, int)
{
    if (select)
        select->UnselectAll();
    if (row >= 1 && row <= int(parts.size()) && select)
        select->Select({IQuorixAPIObjectPtr(parts[std::size_t(row - 1)].first)});
}

void SelectComponentsForList::ObjectSlection(const std::vector<IQuorixAPIObjectPtr>& objects)
{
    if (objects.empty() || m_stop == 1)
        return;
    const IQuorixAPIObjectPtr& last = objects.back();
    if (last && last->GetAPIObjectType() == qxObjectPart) {
        // Parts picked in the model tree go straight into the grid; designated or listed ones are
        // skipped without a word.
        for (const IQuorixAPIObjectPtr& object : objects) {
            if (!object || object->GetAPIObjectType() != qxObjectPart)
                continue;
            const IPartPtr part(object);
            if (!part || !ReadPartMark(part, "refdes_1").isEmpty() || Listed(part))
                continue;
            AppendRow(part, {});
        }
        return;
    }
    if (select)
        select->UnselectAll();
    ClearCandidates();
    const IPartPtr top = doc ? doc->GetTopPart() : IPartPtr();
    for (IPartPtr current(last ? last->GetParent() : IQuorixAPIObjectPtr()); current && !SameObject(current, top);
         current = current->GetParentPart()) {
        if (listParts)
            listParts->AddItem(current->GetName());
        partsSelect.push_back(current);
    }
    if (listParts && listParts->GetCount() > 0)
        listParts->SetCurrent(listParts->GetCount() - 1);
}

void SelectComponentsForList::AddToList()
{
    if (select)
        select->UnselectAll();
    const std::wstring current = listParts ? listParts->GetCurrentText() : std::wstring();
    IPartPtr chosen;
    for (const IPartPtr& part : partsSelect)
        if (part && part->GetName() == current) {
            chosen = part;
            break;
        }
    if (chosen) {
        const QString refdes1 = ReadPartMark(chosen, "refdes_1");
        if (!refdes1.isEmpty())
            inform(translateTextToWString(L"Компонент уже выбран или имеет назначенное БЦО"), qxMessageInformation);
        else if (!Listed(chosen))
            AppendRow(chosen, {});
    }
    ClearCandidates();
}

void SelectComponentsForList::DeleteFromList()
{
    ReadDesignations();
    if (!componentList)
        return;
    const int r = componentList->GetCurrentRow();
    if (r < 1 || r > int(parts.size()))
        return;
    if (select)
        select->UnselectAll();
    parts.erase(parts.begin() + (r - 1));
    componentList->SetRowCount(int(parts.size()) + 1);
    for (std::size_t i = 0; i < parts.size(); ++i)
        WriteRow(int(i) + 1, parts[i].first, parts[i].second);
    componentList->Refresh();
    componentList->SetCurrentRow(1);
    if (!parts.empty() && select)
        select->Select({IQuorixAPIObjectPtr(parts.front().first)});
}

bool SelectComponentsForList::ReadDesignations()
{
    if (!componentList)
        return true;
    bool accepted = true;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const int row = int(i) + 1;
        const QString typed = QString::fromStdWString(componentList->GetCellText(row, 2));
        // A separator would break the element-list row and the marking rows.
        if (!CheckDesignation(typed)) {
            componentList->SetCellText(row, 2, parts[i].second.toStdWString());
            inform(translateTextToWString(L"Недопустимые символы БЦО ") + typed.toStdWString(), qxMessageWarning);
            accepted = false;
            continue;
        }
        parts[i].second = typed;
    }
    if (!accepted)
        componentList->Refresh();
    return accepted;
}

void SelectComponentsForList::AppendRow(const IPartPtr& part, const QString& designation)
{
    if (!componentList)
        return;
    const int r = componentList->GetRowCount();
    componentList->SetRowCount(r + 1);
    WriteRow(r, part, designation);
    componentList->SetCurrentRow(r);
    componentList->Refresh();
    parts.emplace_back(part, designation);
}

void SelectComponentsForList::WriteRow(int row, const IPartPtr& part, const QString& designation)
{
    componentList->SetCellText(row, 0, part ? part->GetName() : std::wstring());
    componentList->SetCellText(row, 1, part ? part->GetMarking() : std::wstring());
    componentList->SetCellText(row, 2, designation.toStdWString());
}

bool SelectComponentsForList::Listed(const IPartPtr& part) const
{
    for (const auto& entry : parts)
        if (SameObject(entry.first, part))
            return true;
    return false;
}

void SelectComponentsForList::ClearCandidates()
{
    if (listParts)
        listParts->Clear();
    partsSelect.clear();
}
