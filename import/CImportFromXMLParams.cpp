#include "import/CImportFromXMLParams.h"

#include "frame/globals.h"

using namespace qxapi;

namespace {

const wchar_t* const tabCaption = L"Импорт";

} // namespace

CImportFromXMLParams::CImportFromXMLParams(int source) : CProcessPanel(L"CImportFromXMLParams"), dataType(source) {}

CImportFromXMLParams::~CImportFromXMLParams()
{
    listImport = {};
    listDest = {};
    buttonImport = {};
    butPlacement = {};
    pControls = {};
    pTab = {};
}

void CImportFromXMLParams::CreatePanel()
{
    if (!PrepareProcess(tabCaption, pnEscHelp))
        return;
    const IPropertyTabsPtr tabs = PanelTabs();
    pTab = tabs ? tabs->AddTab(tabCaption) : IPropertyTabPtr();
    pControls = pTab ? pTab->GetControls() : IPropertyControlsPtr();
    if (!pControls)
        return;

    listImport = AddControl<IPropertyEditList>(pControls, qxControlEditList, L"Импортировать", importListId);
    if (listImport) {
        listImport->SetListType(qxCheckList);
        listImport->AddItems({L"Перечень элементов", L"Таблица соединений", L"Материалы"});
        for (int i = 0; i < 3; ++i)
            listImport->SetItemChecked(i, true);
    }
    butPlacement = AddControl<IPropertyCheckBox>(pControls, qxControlCheckBox, L"Позиционировать", placementId);
    if (butPlacement) {
        butPlacement->SetChecked(isChecked);
        butPlacement->SetEnabled(true);
    }
    listDest = AddControl<IPropertyList>(pControls, qxControlListStr, L"", sourceListId);
    if (listDest) {
        listDest->AddItem(L"Из XML файла");
        if (dataType == 1)
            listDest->AddItem(L"Из проекта СМ");
        listDest->SetCurrent(0);
    }
    buttonImport = AddControl<IPropertyTextButton>(pControls, qxControlTextButton, tabCaption, importButtonId);
    pTab->SetVisible(true);

    if (IDocumentFrameEventsPtr frame = FrameEvents())
        frame->AddDeactivateHandler(handlerOwner, [this] { DocumentDeactivate(); });
    if (IPropertiesManagerEventsPtr panel = PanelEvents())
        panel->AddNotifyHandler(handlerOwner, [] {});
    SubscribeCallbacks(this);
    RunProcess(pTab);
}

void CImportFromXMLParams::FollowImportList()
{
    if (!listImport || !butPlacement)
        return;
    const bool both = listImport->IsItemChecked(0) && listImport->IsItemChecked(1);
    butPlacement->SetEnabled(both);
    butPlacement->SetChecked(both && isChecked);
}

bool CImportFromXMLParams::ControlCommand(const IPropertyControlPtr& control, int)
{
    if (!control)
        return false;
    switch (control->GetId()) {
    case importListId:
        FollowImportList();
        break;
    case placementId:
        if (butPlacement)
            isChecked = butPlacement->IsChecked();
        break;
    case importButtonId:
        choices.importPe = listImport && listImport->IsItemChecked(0);
        choices.importTable = listImport && listImport->IsItemChecked(1);
        choices.importMaterial = listImport && listImport->IsItemChecked(2);
        choices.isPlacement = butPlacement && butPlacement->IsEnabled() && butPlacement->IsChecked();
        // The source by its position: the shown text is translated.
        choices.isProjectSM = dataType == 1 && listDest && listDest->GetCurrent() == 1;
        OnStopProcess();
        break;
    default:
        break;
    }
    return false;
}

bool CImportFromXMLParams::ButtonClick(int) { return true; }

bool CImportFromXMLParams::OnStopProcess()
{
    EndProcess();
    return true;
}

bool CImportFromXMLParams::OnEndProcess()
{
    Unsubscribe();
    return true;
}

void CImportFromXMLParams::DocumentDeactivate() { OnStopProcess(); }

void CImportFromXMLParams::ChangeControlValue(const IPropertyControlPtr& control)
{
    // The check box and the check list tell their changes as value changes too.
    if (control && (control->GetId() == placementId || control->GetId() == importListId))
        ControlCommand(control, control->GetId());
}

void CImportFromXMLParams::CheckItemControl(const IPropertyControlPtr& control, int, bool)
{
    if (control && control->GetId() == importListId)
        FollowImportList();
}
