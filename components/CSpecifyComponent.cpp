#include "components/CSpecifyComponent.h"

#include "journal/attributes.h"

#include <utility>

using namespace qxapi;

namespace {
const std::wstring specifyCaption = L"Выбрать компонент";
} // namespace

CSpecifyComponent::CSpecifyComponent(SpecifyComponentInput input)
    : CProcessPanel(L"CSpecifyComponent"), refdes_1(std::move(input.refdes_1)),
      flContactsAndChains(input.flContactsAndChains), selectedObject(std::move(input.selectedObject))
{
    PrepareProcess(specifyCaption, pnEnterEscHelp);
}

CSpecifyComponent::~CSpecifyComponent() = default;

void CSpecifyComponent::CreatePanel()
{
    if (!process3D || !processParam || !doc)
        return;
    IPropertyTabPtr tab = PanelTabs()->AddTab(specifyCaption);
    IPropertyControlsPtr controls = tab->GetControls();

    listParts = AddControl<IPropertyList>(controls, qxControlListStr, L"Выбран компонент", listPartsId);
    if (listParts) {
        listParts->SetListOption(0);
        listParts->SetReadOnly(true);
    }
    refdes = AddControl<IPropertyEdit>(controls, qxControlEditStr, L"БЦО компонента", refdesId);
    if (refdes) {
        refdes->SetReadOnly(false);
        if (!refdes_1.isEmpty()) {
            refdes->SetText(refdes_1.toStdWString());
            refdes->SetReadOnly(true);
        } else {
            refdes->SetVisible(false);
        }
        if (flContactsAndChains)
            refdes->SetReadOnly(true);
    }
    tab->SetVisible(true);

    SubscribeCallbacks(this);

    if (selectedObject) {
        SelectObjects(selectedObject);
        selectedObject = {};
    }
    RunProcess(tab);
}

bool CSpecifyComponent::SelectObjects(const IQuorixAPIObjectPtr& object)
{
    if (select)
        select->UnselectAll();
    if (choose)
        choose->UnchooseAll();
    if (listParts)
        listParts->Clear();
    parts.clear();
    if (!object)
        return false;

    const IPartPtr owner(object->GetParent());
    const IPartPtr top = doc ? doc->GetTopPart() : IPartPtr();
    for (IPartPtr current = owner; current && !SameObject(current, top); current = current->GetParentPart()) {
        if (listParts)
            listParts->AddItem(current->GetName());
        parts.push_back(current);
    }
    if (!parts.empty()) {
        if (listParts)
            listParts->SetCurrent(int(parts.size()) - 1);
        if (select)
            select->Select({IQuorixAPIObjectPtr(parts.back())});
        partSelect = parts.back();
    }
    if (flContactsAndChains && top) {
        if (select)
            select->UnselectAll();
        if (listParts)
            listParts->AddItem(top->GetName());
        parts.push_back(top);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (!SameObject(parts[i], owner))
                continue;
            if (listParts)
                listParts->SetCurrent(int(i));
            if (select)
                select->Select({IQuorixAPIObjectPtr(parts[i])});
            partSelect = parts[i];
            ChangeControlValue(IPropertyControlPtr(listParts));
        }
    }
    return true;
}

void CSpecifyComponent::ChangeControlValue(const IPropertyControlPtr& control)
{
    if (!control || control->GetId() != listPartsId || !listParts)
        return;
    if (select)
        select->UnselectAll();
    const std::wstring current = listParts->GetCurrentText();
    for (const IPartPtr& part : parts) {
        if (!part || part->GetName() != current)
            continue;
        partSelect = part;
        if (select)
            select->Select({IQuorixAPIObjectPtr(part)});
        QString refdes1, refdes2;
        ReadRowAttribute(IQuorixAPIObjectPtr(part), 0, "refdes_1", &refdes1);
        ReadRowAttribute(IQuorixAPIObjectPtr(part), 0, "refdes_2", &refdes2);
        QString shown = refdes1;
        if (!refdes2.isEmpty())
            shown += "*" + refdes2;
        if (refdes)
            refdes->SetText(shown.toStdWString());
        break;
    }
}

bool CSpecifyComponent::ButtonClick(int code)
{
    if (code == pbEnter) {
        OnEndProcess();
    } else if (code == pbEsc) {
        partSelect = {};
        OnEndProcess();
    }
    return true;
}

bool CSpecifyComponent::OnEndProcess()
{
    EndProcess();
    return true;
}

bool CSpecifyComponent::ControlCommand(const IPropertyControlPtr& control, int)
{
    if (control)
        control->GetId();
    return false;
}
