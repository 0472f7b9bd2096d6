#include "documents/CCreateSpcObjectsForCords.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "frame/globals.h"
#include "frame/partsearch.h"
#include "journal/Journal.h"
#include "materials/LocalParts.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace qxapi;

namespace {
const wchar_t* const spcPanelCaption = L"Создание/обновление объектов СП жгута/кабеля после выполнения команд приложения";
const wchar_t* const spcTabCaption = L"Создать/обновить объекты СП жгута/кабеля";
} // namespace

CCreateSpcObjectsForCords::CCreateSpcObjectsForCords() : CProcessPanel(L"CCreateSpcObjectsForCords") {}

// A run the host ended without any of the panel's ways out still leaves no handler behind.
CCreateSpcObjectsForCords::~CCreateSpcObjectsForCords() { Unsubscribe(); }

void CCreateSpcObjectsForCords::CreatePanel()
{
    if (!quorixApp)
        return;
    int index = 0;
    cords = GetCords(QString(), &index);
    cords.erase(std::remove_if(cords.begin(), cords.end(), [](const auto& cord) { return cord.second.isEmpty(); }),
                cords.end());
    if (cords.empty() || !flRunCommandLibrary)
        return;
    if (!PrepareProcess(spcPanelCaption, pnEscHelp))
        return;
    if (const IDocumentFrameEventsPtr frame = FrameEvents())
        frame->AddDeactivateHandler(handlerOwner, [this] { DocumentDeactivate(); });
    const IPropertyTabsPtr tabs = PanelTabs();
    pTab = tabs ? tabs->AddTab(spcTabCaption) : IPropertyTabPtr();
    pControls = pTab ? pTab->GetControls() : IPropertyControlsPtr();
    if (!pControls) {
        OnStopProcess();
        return;
    }
    listCords = AddControl<IPropertyEditList>(pControls, qxControlEditList, L"Жгуты", cordListId);
    if (listCords) {
        listCords->SetListType(qxCheckList);
        listCords->SetSecondOption(false);
        for (const auto& cord : cords) {
            listCords->AddItem(cord.second.toStdWString());
            listCords->SetItemChecked(listCords->GetCount() - 1, true);
        }
    }
    buttonCreate = AddControl<IPropertyTextButton>(pControls, qxControlTextButton, spcTabCaption, createButtonId);
    if (buttonCreate)
        buttonCreate->SetVisible(true);
    pTab->SetVisible(true);
    // The process is named after what its button does; the panel's heading keeps the long caption.
    if (process && buttonCreate)
        process->SetCaption(buttonCreate->GetCaption());
    if (const IPropertiesManagerEventsPtr panel = PanelEvents()) {
        panel->AddNotifyHandler(handlerOwner, [] {});
        panel->AddButtonClickHandler(handlerOwner, [this](int code) { return ButtonClick(code); });
        panel->AddValueChangedHandler(handlerOwner, [this](const IPropertyControlPtr& c) { ChangeControlValue(c); });
        panel->AddControlCommandHandler(handlerOwner, [this](const IPropertyControlPtr& c, int code) { ControlCommand(c, code); });
        panel->AddCheckItemHandler(handlerOwner, [this](const IPropertyControlPtr& c, int k, bool on) { CheckItemControl(c, k, on); });
    }
    // The host ending the process by itself (the user leaving it some other way) is taken as Esc:
    // otherwise the handlers would outlive this object.
    if (const IProcess3DEventsPtr events = ProcessEvents())
        events->AddStopHandler(handlerOwner, [this] { return OnStopProcess(); });
    RunProcess(pTab);
}

bool CCreateSpcObjectsForCords::OnStopProcess()
{
    EndProcess();
    return true;
}

bool CCreateSpcObjectsForCords::ButtonClick(int code)
{
    if (code == pbEsc)
        OnStopProcess();
    return true;
}

void CCreateSpcObjectsForCords::ControlCommand(const IPropertyControlPtr& control, int)
{
    if (!control || control->GetId() != createButtonId)
        return;
    // A harness file shown by two harnesses would get the same parts twice.
    for (std::size_t i = 0; i < cords.size(); ++i)
        if (listCords && listCords->IsItemChecked(int(i)) && RefuseSharedHarnessFile(cords[i].second)) {
            OnStopProcess();
            return;
        }
    // The specification objects hold the wires of the routes: the user learns which connections
    // they lack.
    std::vector<std::pair<QString, LeftOutRows>> left;
    // Each harness's bill is whole or taken back on its own: where one is refused, the message that
    // tells it names the bills laid in the others' files too.
    Journal run;
    std::vector<IPartPtr> laid;
    bool anyRefused = false;
    for (std::size_t i = 0; i < cords.size(); ++i)
        if (listCords && listCords->IsItemChecked(int(i))) {
            bool refused = false;
            QString unwritten;
            left.emplace_back(cords[i].second, CreateLocalDetailsForMaterials(cords[i].first, nullptr, &refused, &unwritten));
            if (refused || !unwritten.isEmpty())
                anyRefused = true;
            else
                laid.push_back(cords[i].first);
        }
    if (anyRefused)
        for (const IPartPtr& harness : laid)
            NoteBillKept(harness);
    run.commit();
    if (doc)
        doc->Rebuild();
    OnStopProcess();
    ReportLeftOutRows(left);
}
