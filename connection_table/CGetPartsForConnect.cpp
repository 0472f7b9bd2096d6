#include "connection_table/CGetPartsForConnect.h"
#include "connections/records.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "journal/attributes.h"
#include "frame/globals.h"

using namespace qxapi;

namespace {

const std::wstring choosePartsCaption = L"Выбор компонентов";
const std::wstring noBlock = L"Указанный компонент не имеет БЦО или входит в жгут";
const std::wstring noCord = L"Указанный компонент не имеет БЦО или не принадлежит жгуту/кабелю";

std::wstring nameOf(const IPartPtr& part) { return part ? part->GetName() : std::wstring(); }

void setText(const IPropertyEditPtr& edit, const std::wstring& text)
{
    if (edit)
        edit->SetText(text);
}

void setChecked(const IPropertyCheckBoxPtr& box, bool checked)
{
    if (box)
        box->SetChecked(checked);
}

bool isChecked(const IPropertyCheckBoxPtr& box) { return box && box->IsChecked(); }

// "A1*X2 name" for a component with its connector, "A1 name" for the component alone, empty when
// the owner (block or harness) was not found.
std::wstring addressOf(const FoundPart& owner, const FoundPart& part)
{
    if (owner.first && part.first)
        return (owner.second + "*" + part.second).toStdWString() + L" " + nameOf(part.first);
    if (owner.first)
        return owner.second.toStdWString() + L" " + nameOf(owner.first);
    return {};
}

} // namespace

CGetPartsForConnect::CGetPartsForConnect() : CProcessPanel(L"CGetPartsForConnect")
{
    if (!PrepareProcess(choosePartsCaption, pnEnterEscHelp))
        return;

    if (const IPartPtr top = doc->GetTopPart())
        contextCord = ReadRowAttribute(ApiObject(top), 0, QStringLiteral("cord_name"), &refCord);

    IPropertyTabsPtr tabs = PanelTabs();
    IPropertyTabPtr tab = tabs ? tabs->AddTab(choosePartsCaption) : IPropertyTabPtr();
    if (!tab)
        return;
    IPropertyControlsPtr controls = tab->GetControls();
    auto edit = [&](int id) {
        IPropertyEditPtr e = AddControl<IPropertyEdit>(controls, qxControlEditStr, {}, id);
        if (e)
            e->SetEditOption(true);
        return e;
    };
    checkPartFrom = AddControl<IPropertyCheckBox>(controls, qxControlCheckBox, L"Внешний компонент ОТКУДА",
                                                  idCheckPartFrom);
    setChecked(checkPartFrom, true);
    namePartFrom = edit(idNamePartFrom);
    checkCordFrom = AddControl<IPropertyCheckBox>(controls, qxControlCheckBox,
                                                  L"Ответный компонент в жгуте/кабеле ОТКУДА", idCheckCordFrom);
    setChecked(checkCordFrom, false);
    nameCordFrom = edit(idNameCordFrom);
    checkPartTo = AddControl<IPropertyCheckBox>(controls, qxControlCheckBox, L"Внешний компонент КУДА", idCheckPartTo);
    setChecked(checkPartTo, false);
    namePartTo = edit(idNamePartTo);
    checkCordTo = AddControl<IPropertyCheckBox>(controls, qxControlCheckBox, L"Ответный компонент в жгуте/кабеле КУДА",
                                                idCheckCordTo);
    setChecked(checkCordTo, false);
    nameCordTo = edit(idNameCordTo);

    if (contextCord) {
        // Inside a harness document only its own connectors can be picked.
        for (const IPropertyControlPtr& c : {IPropertyControlPtr(checkPartFrom), IPropertyControlPtr(namePartFrom),
                                             IPropertyControlPtr(checkPartTo), IPropertyControlPtr(namePartTo)})
            if (c)
                c->SetVisible(false);
        setChecked(checkPartFrom, false);
        setChecked(checkCordFrom, true);
    }

    selectedComponents.assign(slotCount, FoundPart(IPartPtr(), nothingChosen));

    tab->SetVisible(true);
    m_parent = quorixApp ? quorixApp->GetActiveDocument().get() : nullptr;

    SubscribeCallbacks(this);
    RunProcess(tab);
}

CGetPartsForConnect::~CGetPartsForConnect() = default;

bool CGetPartsForConnect::OnEndProcess()
{
    EndProcess();
    return true;
}

bool CGetPartsForConnect::ButtonClick(int button)
{
    if (button == pbEsc)
        selectedComponents.clear();
    OnEndProcess();
    return true;
}

void CGetPartsForConnect::ControlCommand(const IPropertyControlPtr& control, int)
{
    if (control)
        control->GetId();
}

void CGetPartsForConnect::ChangeControlValue(const IPropertyControlPtr& control)
{
    if (!control)
        return;
    const int id = control->GetId();
    const IPropertyCheckBoxPtr boxes[] = {checkPartFrom, checkCordFrom, checkPartTo, checkCordTo};
    const int ids[] = {idCheckPartFrom, idCheckCordFrom, idCheckPartTo, idCheckCordTo};
    int k = 0;
    while (k < 4 && ids[k] != id)
        ++k;
    if (k == 4 || !isChecked(boxes[k]))
        return;
    for (int other = 0; other < 4; ++other)
        if (other != k)
            setChecked(boxes[other], false);
    // In a harness document both harness-side boxes stay checked: the start takes the pick first.
    if (contextCord && (id == idCheckCordFrom || id == idCheckCordTo))
        setChecked(checkCordTo, true);
}

bool CGetPartsForConnect::insideModel(const IQuorixAPIObjectPtr& object) const
{
    const IPartPtr top = doc ? doc->GetTopPart() : IPartPtr();
    if (!top)
        return false;
    for (IPartPtr current(object->GetParent()); current; current = current->GetParentPart())
        if (SameObject(current, top))
            return true;
    return false;
}

void CGetPartsForConnect::selectFound(const FoundPart& block, const FoundPart& cord, const FoundPart& part)
{
    if (select)
        select->Select({ApiObject(block.first), ApiObject(cord.first), ApiObject(part.first)});
}

CGetPartsForConnect::Outcome CGetPartsForConnect::pickExternal(bool from, const FoundPart& block,
                                                                const FoundPart& cord, const FoundPart& part)
{
    FoundPart& blockSlot = selectedComponents[from ? slotBlockFrom : slotBlockTo];
    FoundPart& partSlot = selectedComponents[from ? slotPartFrom : slotPartTo];
    const IPropertyEditPtr& edit = from ? namePartFrom : namePartTo;

    if (select)
        select->Unselect({ApiObject(blockSlot.first), ApiObject(partSlot.first)});
    blockSlot = {};
    partSlot = {};
    const std::wstring shown = addressOf(block, part);
    if (shown.empty()) {
        setText(edit, noBlock);
        blockSlot.second = nothingChosen;
        partSlot.second = nothingChosen;
        return Outcome::NotFound;
    }
    setText(edit, shown);
    setChecked(from ? checkCordFrom : checkCordTo, true);
    setChecked(from ? checkPartFrom : checkPartTo, false);
    blockSlot = block;
    partSlot = part;
    selectFound(block, cord, part);
    return Outcome::Accepted;
}

CGetPartsForConnect::Outcome CGetPartsForConnect::pickHarnessSide(bool from, const FoundPart& block,
                                                                   const FoundPart& cord, const FoundPart& part)
{
    FoundPart& slot = selectedComponents[from ? slotCordPartFrom : slotCordPartTo];
    FoundPart& cordSlot = selectedComponents[slotCord];
    const IPropertyEditPtr& edit = from ? nameCordFrom : nameCordTo;

    // Both harness-side connectors of a connection belong to one harness.
    if (cordSlot.second != nothingChosen && cordSlot.second != cord.second) {
        slot.second = nothingChosen;
        if (quorixApp)
            quorixApp->MessageBox(translateTextToWString(L"Соединитель в составе другого жгута"),
                                  captionMessage.toStdWString(), qxMessageError, qxButtonSetOk, 1);
        return Outcome::Refused;
    }
    if (select)
        select->Unselect({ApiObject(slot.first)});
    slot = {};
    const std::wstring shown = addressOf(cord, part);
    if (shown.empty()) {
        slot.second = nothingChosen;
        setText(edit, noCord);
        return Outcome::NotFound;
    }
    slot = part;
    if (!cordSlot.first)
        cordSlot = cord;
    setText(edit, shown);
    if (from) {
        setChecked(checkPartTo, true);
        setChecked(checkCordFrom, false);
        if (contextCord) {
            setChecked(checkPartTo, false);
            setChecked(checkCordTo, true);
        }
    }
    selectFound(block, cord, part);
    return Outcome::Accepted;
}

bool CGetPartsForConnect::SelectObjects(const IQuorixAPIObjectPtr& object)
{
    if (!object)
        return false;
    // An object of another document (or of none) has no place in this connection.
    if (!insideModel(object))
        return false;
    if (selectedComponents.size() != slotCount)
        return false;

    FoundPart block, cord, part;
    GetBlockCordAndPart(object, block, cord, part);
    if (contextCord) {
        cord = {doc ? doc->GetTopPart() : IPartPtr(), refCord};
        part = block;
    }

    if (isChecked(checkPartFrom) && pickExternal(true, block, cord, part) != Outcome::NotFound)
        return true;
    if (isChecked(checkPartTo) && pickExternal(false, block, cord, part) != Outcome::NotFound)
        return true;
    if (isChecked(checkCordFrom) && pickHarnessSide(true, block, cord, part) != Outcome::NotFound)
        return true;
    if (isChecked(checkCordTo))
        pickHarnessSide(false, block, cord, part);
    return true;
}
