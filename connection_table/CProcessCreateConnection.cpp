#include "connection_table/CProcessCreateConnection.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "journal/attributes.h"
#include "frame/globals.h"
#include "frame/pickedobjects.h"

#include <utility>

using namespace qxapi;

namespace {

const std::wstring createConnectionCaption = L"Создать связь";
enum { idCord = 1, idList = 1, idGrid = 4, idNotSet = -1 };

const wchar_t* const ends[] = {L"(1) Соединитель откуда", L"(2) В жгуте откуда", L"(3) В жгуте куда",
                               L"(4) Соединитель куда"};
const wchar_t* const columns[] = {L"Откуда", L"В жгуте от", L"В жгуте до", L"Куда"};

} // namespace

CProcessCreateConnection::CProcessCreateConnection(CreateConnectionHarness harness)
    : CProcessPanel(L"CProcessCreateConnection"), given(std::move(harness))
{
}

CProcessCreateConnection::~CProcessCreateConnection() = default;

void CProcessCreateConnection::CreatePanel()
{
    if (!PrepareProcess(createConnectionCaption, pnEscHelp))
        return;
    IPropertyTabPtr tab = PanelTabs()->AddTab(createConnectionCaption);
    if (!tab)
        return;
    IPropertyControlsPtr controls = tab->GetControls();

    cordBox = AddControl<IPropertyEdit>(controls, qxControlEditStr, L"БЦО жгута", idCord);
    nameBox = AddControl<IPropertyEdit>(controls, qxControlEditStr, L"Наименование", idNotSet);
    markBox = AddControl<IPropertyEdit>(controls, qxControlEditStr, L"Обозначение", idNotSet);
    // The harness, when given, is shown read-only.
    const bool harnessGiven = !given.nameCord.isEmpty();
    const std::pair<IPropertyEditPtr, QString> boxes[] = {
        {cordBox, given.refCord}, {nameBox, given.nameCord}, {markBox, given.markCord}};
    for (const auto& [box, text] : boxes) {
        if (!box)
            continue;
        if (harnessGiven)
            box->SetText(text.toStdWString());
        box->SetEditOption(harnessGiven ? 1 : 0);
    }
    if (harnessGiven && markBox)
        markBox->SetSecondOption(0);

    listBox = AddControl<IPropertyList>(controls, qxControlListStr, L"Указать", idList);
    if (listBox) {
        listBox->SetReadOnly(true);
        for (const wchar_t* item : ends)
            listBox->AddItem(item);
        listBox->SetListOption(0);
        listBox->SetCurrent(0);
    }

    gridAdress = AddControl<IPropertyParamGrid>(controls, qxControlParamGrid, L"", idGrid);
    if (gridAdress) {
        gridAdress->SetGridOption(2, 4);
        gridAdress->SetGridOptions(1, 1);
        gridAdress->SetColumnCount(4);
        gridAdress->SetRowCount(2);
        for (int c = 0; c < 4; ++c)
            gridAdress->SetCellText(0, c, columns[c]);
        gridAdress->Refresh();
        gridAdress->SetColumnOption(0, 10);
        gridAdress->Refresh();
    }

    lst = AddControl<IPropertyEditList>(controls, qxControlEditList, L"", idNotSet);
    if (lst)
        lst->SetText(L"1");

    picked.refFrom.clear();
    picked.refTo.clear();
    picked.cordFrom.clear();
    picked.cordTo.clear();
    tab->SetVisible(true);
    m_parent = doc.get();

    SubscribeCallbacks(this);

    RunProcess(tab);
}

bool CProcessCreateConnection::SelectObjects(const IQuorixAPIObjectPtr& object)
{
    if (!object)
        return false;
    const IPartPtr part = GetSelectedPart(IModelObjectPtr(object));
    const IQuorixAPIObjectPtr partObject(part);
    QString refdes1, refdes2;
    ReadRowAttribute(partObject, 0, QStringLiteral("refdes_2"), &refdes2);
    ReadRowAttribute(partObject, 0, QStringLiteral("refdes_1"), &refdes1);
    // An object outside every designated part is passed over.
    if (!part || (refdes1.isEmpty() && refdes2.isEmpty()))
        return true;
    QString address = refdes1;
    if (!refdes2.isEmpty())
        address += u'*' + refdes2;

    const QString current = listBox ? QString::fromStdWString(listBox->GetCurrentText()) : QString();
    QChar end;
    for (QChar digit : {u'1', u'2', u'3', u'4'})
        if (current.contains(digit)) {
            end = digit;
            break;
        }
    const auto moveTo = [this](int item) {
        if (listBox)
            listBox->SetCurrent(item);
    };
    if (end == u'1') {
        picked.refFrom = address;
        moveTo(1);
    } else if (end == u'2') {
        if (refdes1 != given.refCord) {
            if (quorixApp)
                quorixApp->MessageBox(translateTextToWString(L"Соединитель не в жгуте"), translateTextToWString(L"Внимание"),
                                      qxMessageWarning, qxButtonSetOk, 1);
            return true;
        }
        picked.cordFrom = address;
        moveTo(2);
    } else if (end == u'3') {
        // Outside the harness the end pick is ignored quietly, as the start warned already.
        if (refdes1 != given.refCord)
            return true;
        picked.cordTo = address;
        moveTo(3);
    } else if (end == u'4') {
        picked.refTo = address;
    } else {
        return true;
    }
    ShowAdresses();
    return true;
}

void CProcessCreateConnection::ShowAdresses()
{
    picked.strAdress = picked.refFrom + u'-' + picked.cordFrom + u'-' + picked.cordTo + u'-' + picked.refTo;
    if (!gridAdress)
        return;
    const QString cells[] = {picked.refFrom, picked.cordFrom, picked.cordTo, picked.refTo};
    for (int c = 0; c < 4; ++c)
        gridAdress->SetCellText(1, c, cells[c].toStdWString());
    gridAdress->Refresh();
}

bool CProcessCreateConnection::OnEndProcess()
{
    EndProcess();
    return true;
}

void CProcessCreateConnection::ChangeControlValue(const IPropertyControlPtr& control)
{
    if (control)
        control->GetId();
}

bool CProcessCreateConnection::ControlCommand(const IPropertyControlPtr& control, int)
{
    if (control)
        control->GetId();
    return false;
}
