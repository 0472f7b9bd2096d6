#include "harness_tools/SetPlacementComponents.h"

#include "connections/SetPartsConnect.h"
#include "journal/Journal.h"
#include "frame/partsearch.h"
#include "frame/pickedobjects.h"

using namespace qxapi;

namespace {

const std::wstring processCaption = L"Позиционировать ответную часть";
const std::wstring chooseCaption = L"Выбрать";
const std::wstring directCaption = L"Направляющая точка";

} // namespace

std::wstring PlacementPartText(const IPartPtr& part)
{
    if (!part)
        return {};
    QString designation = ReadPartMark(part, "refdes_1");
    const QString connector = ReadPartMark(part, "refdes_2");
    if (!connector.isEmpty())
        designation += QLatin1Char('*') + connector;
    const std::wstring name = part->GetName();
    return designation.isEmpty() ? name : designation.toStdWString() + L" " + name;
}

CSetPlacementComponent::CSetPlacementComponent() : CProcessPanel(L"CSetPlacementComponent")
{
    if (!PrepareProcess(processCaption, pnEscHelp))
        return;
    IPropertyTabsPtr tabs = PanelTabs();
    IPropertyTabPtr tab = tabs ? tabs->AddTab(processCaption) : IPropertyTabPtr();
    if (!tab)
        return;
    IPropertyControlsPtr controls = tab->GetControls();
    auto edit = [&](const std::wstring& caption, int second) {
        IPropertyEditCheckBoxPtr e = AddControl<IPropertyEditCheckBox>(controls, qxControlEditCheckBox, caption, -1);
        if (e) {
            e->SetVisible(true);
            e->SetReadOnly(true);
            e->SetEditOptions(1, second);
        }
        return e;
    };
    auto directList = [&](int id) {
        IPropertyListPtr list = AddControl<IPropertyList>(controls, qxControlListStr, directCaption, id);
        if (list) {
            list->SetReadOnly(true);
            list->SetVisible(false);
        }
        return list;
    };
    partName1 = edit(L"Соединитель в блоке", 1);
    butSelect1 = AddControl<IPropertyTextButton>(controls, qxControlTextButton, chooseCaption, idSelect1);
    directList1 = directList(idDirectList1);
    partName2 = edit(L"Соединитель в жгуте/кабеле", 3);
    if (partName2)
        partName2->SetEnabled(true);
    butSelect2 = AddControl<IPropertyTextButton>(controls, qxControlTextButton, chooseCaption, idSelect2);
    directList2 = directList(idDirectList2);
    checkDir = AddControl<IPropertyCheckBox>(controls, qxControlCheckBox, L"Изменить направление", idCheckDir);
    if (checkDir)
        checkDir->SetChecked(false);
    butSet = AddControl<IPropertyTextButton>(controls, qxControlTextButton, L"Установить", idSet);
    tab->SetVisible(true);

    SubscribeCallbacks(this);
    RunProcess(tab);
}

CSetPlacementComponent::~CSetPlacementComponent() = default;

bool CSetPlacementComponent::OnEndProcess()
{
    EndProcess();
    return true;
}

bool CSetPlacementComponent::SelectObjects(const IQuorixAPIObjectPtr& object)
{
    if (!object)
        return false;
    const IPartPtr candidate = object->GetAPIObjectType() == qxObjectPart ? IPartPtr(object)
                                                                           : GetSelectedPart(IModelObjectPtr(object));
    if (!candidate)
        return true;
    selectPart = candidate;
    if (choose) {
        choose->UnchooseAll();
        choose->Choose({IQuorixAPIObjectPtr(selectPart)});
    }
    return true;
}

bool CSetPlacementComponent::ButtonClick(const IPropertyControlPtr&, int button_id)
{
    switch (button_id) {
    case idSelect1:
    case idSelect2: {
        // The edit shows the very part that "Установить" will take.
        const IPropertyEditCheckBoxPtr& edit = button_id == idSelect1 ? partName1 : partName2;
        if (edit)
            edit->SetText(PlacementPartText(selectPart));
        (button_id == idSelect1 ? part1 : part2) = selectPart;
        break;
    }
    case idSet: {
        // The mates go into the file of the harness that holds the second connector, where they
        // would place the connectors of every harness occurrence that shows it.
        const IPartPtr harness = part2 ? part2->GetParentPart() : IPartPtr();
        const QString name = harness ? ReadPartMark(harness, "cord_name") : QString();
        if (!name.isEmpty() && RefuseSharedHarnessFile(name))
            break;
        // A pair that cannot be mated stays as it was, as the picks show; a refused write is told,
        // naming the harness file the mates' points go into and what the host kept of them.
        Journal journal;
        MatingSession session;
        (void)session.Mate(part1, part2, checkDir && checkDir->IsChecked());
        if (!session.Finish())
            journal.fail(session.RefusedMessage());
        else
            journal.commit();
        break;
    }
    default:
        break;
    }
    return false;
}

void SetPlacementComponent() { CSetPlacementComponent process; }
