#include "routing/BuildCord.h"
#include "frame/PropertyPanels.h"

#include "connections/pinsearch.h"
#include "connections/records.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "journal/attributes.h"
#include "frame/globals.h"
#include "frame/partsearch.h"
#include "frame/pickedobjects.h"
#include "journal/storages.h"
#include "routing/cordlisting.h"
#include "routing/unroutedconnections.h"
#include "connections/usableroutes.h"

#include <QSet>

#include <algorithm>
#include <optional>

using namespace qxapi;

CBuildCord buildCord;

namespace {

void show(const IPropertyControlPtr& control, bool visible)
{
    if (control)
        control->SetVisible(visible);
}

void enable(const IPropertyControlPtr& control, bool enabled)
{
    if (control)
        control->SetEnabled(enabled);
}

void uncheck(const IPropertyCheckBoxPtr& box)
{
    if (box)
        box->SetChecked(false);
}

// A pin that stands for its connector's connection point (a record at the level of a block names
// no pin) is no pin: the route curves ending there are the harness's own, not contact segments.
bool IsListedPin(const std::vector<IModelObjectPtr>& pins, int k)
{
    const int connect = k == ppPinFrom ? ppConnectFrom : ppConnectTo;
    return int(pins.size()) > connect && pins[std::size_t(k)] && !SameObject(pins[std::size_t(k)], pins[std::size_t(connect)]);
}

} // namespace

CBuildCord::CBuildCord() : CProcessPanel(L"CBuildCord") {}

CBuildCord::~CBuildCord() = default;

IQuorixDocument3DPtr CBuildCord::BeginEditHarness(const IPartPtr& part)
{
    return BeginEditPart(part);
}

void CBuildCord::CreatePanel()
{
    if (!quorixApp)
        return;
    // A second command 940 replaces the open panel instead of leaving its handlers on the new one.
    if (IsOpen())
        OnStopProcess();
    if (!PrepareFreePanel(L"Создать модель жгута"))
        return;
    if (IDocumentFrameEventsPtr frame = FrameEvents())
        frame->AddDeactivateHandler(handlerOwner, [this] { DocumentDeactivate(); });

    pTabs = propertyMng->GetTabs();
    pTab = pTabs ? pTabs->AddTab(L"Создать модель жгута/кабеля") : IPropertyTabPtr();
    pControls = pTab ? pTab->GetControls() : IPropertyControlsPtr();
    AddControls();
    if (pTab)
        pTab->SetVisible(true);
    Subscribe();
    // The list and its count follow the stored table as soon as another command stores it, not at
    // the panel's next action only.
    FollowSavedStorages([this](const std::wstring& name) {
        if (!IsOpen() || name != ConnectionTableStorage())
            return;
        // A chosen row that is gone leaves none chosen: no row the user did not choose is built.
        int row = gridCord ? gridCord->GetCurrentRow() : 0;
        if (ReadStoredTable(&row) && gridCord)
            gridCord->SetCurrentRow(row);
    });
    // Harness names are shown as they are: the tab is translated before they are added.
    ShowFreePanel(pTab);

    int index = 0;
    partCords = GetCords(QString(), &index);
    phantomEdges = {};
    tableConnections = ParseConnectionRecords(GetStoragesData(doc, ConnectionTableStorage()));
    for (const auto& entry : partCords)
        if (cordList)
            cordList->AddItem(entry.second.toStdWString());

    if (cordList && cordList->GetCount() > 0 && !tableConnections.empty()) {
        cordList->SetListOption(1);
        cordList->SetCurrent(0);
        ReadCord(tableConnections);
    } else if (pControls) {
        for (int i = 0; i < pControls->GetCount(); ++i)
            enable(pControls->GetItem(i), false);
    }
}

void CBuildCord::AddControls()
{
    cordList = AddControl<IPropertyList>(pControls, qxControlListStr, L"БЦО жгута", idCordList);
    nameBox = AddControl<IPropertyEdit>(pControls, qxControlEditStr, L"Наименование", -1);
    markBox = AddControl<IPropertyEdit>(pControls, qxControlEditStr, L"Обозначение", -1);
    for (const IPropertyControlPtr& control :
         {IPropertyControlPtr(nameBox), IPropertyControlPtr(markBox), IPropertyControlPtr(cordList)})
        if (control)
            control->SetReadOnly(true);

    gridCord = AddControl<IPropertyGrid>(pControls, qxControlGrid, {}, idGridCord);
    if (gridCord) {
        gridCord->SetColumnCount(cordGridColumns);
        gridCord->SetGridOptions(1, 1);
        gridCord->SetRowCount(1);
        const wchar_t* titles[cordGridColumns] = {L" ", L"Нач. адрес", L"Кон. адрес", L"Провод", L"Внешняя адресация"};
        for (int c = 0; c < cordGridColumns; ++c)
            gridCord->SetCellText(0, c, titles[c]);
        gridCord->SetColumnOption(0, 10);
        gridCord->Refresh();
    }

    buttonCord = AddControl<IPropertyTextButton>(pControls, qxControlTextButton, L"Сформировать трассы/жгут", idButtonCord);
    buttonBuildRoute = AddControl<IPropertyTextButton>(pControls, qxControlTextButton, L"Построить трассу", idBuildRoute);
    buttonGetRoute = AddControl<IPropertyTextButton>(pControls, qxControlTextButton, L"Указать маршрут", idGetRoute);
    for (const IPropertyControlPtr& c :
         {IPropertyControlPtr(buttonCord), IPropertyControlPtr(buttonBuildRoute), IPropertyControlPtr(buttonGetRoute)})
        show(c, true);

    butCreateSelectPath = AddControl<IPropertyTextButton>(pControls, qxControlTextButton, L"Сформировать выбранную трассу",
                                                          idCreateSelectPath);
    show(butCreateSelectPath, false);
    butCreateBrush = AddControl<IPropertyCheckBox>(pControls, qxControlCheckBox, L"Строить контакты", idCreateBrush);
    uncheck(butCreateBrush);
    show(butCreateBrush, false);
    listBrush = AddControl<IPropertyList>(pControls, qxControlListStr, {}, idListBrush);
    if (listBrush) {
        listBrush->AddItem(L"Автоматически");
        listBrush->AddItem(L"Вручную");
        listBrush->SetReadOnly(true);
        listBrush->SetListOption(0);
        listBrush->SetCurrent(0);
    }
    show(listBrush, false);
    enterSmoothly = AddControl<IPropertyCheckBox>(pControls, qxControlCheckBox, L"Плавно входить в маршрут", idEnterSmoothly);
    uncheck(enterSmoothly);
    show(enterSmoothly, false);
    butCreateAllPath = AddControl<IPropertyTextButton>(pControls, qxControlTextButton, L"Сформировать все трассы", idCreateAllPath);
    show(butCreateAllPath, false);
    butSearchMinPath = AddControl<IPropertyCheckBox>(pControls, qxControlCheckBox, L"Искать кратчайший маршрут", idSearchMinPath);
    uncheck(butSearchMinPath);
    show(butSearchMinPath, false);
    butCreateCord = AddControl<IPropertyTextButton>(pControls, qxControlTextButton, L"Сформировать жгут", idCreateCord);
    show(butCreateCord, false);
    butReturn = AddControl<IPropertyTextButton>(pControls, qxControlTextButton, L"Вернуться", idReturn);
    show(butReturn, false);

    uncheck(butCreateBrush);
    enable(listBrush, false);
    enable(enterSmoothly, false);
}

void CBuildCord::Subscribe()
{
    IPropertiesManagerEventsPtr events = PanelEvents();
    if (!events)
        return;
    events->AddNotifyHandler(handlerOwner, [] {});
    events->AddButtonClickHandler(handlerOwner, [this](int id) { return ButtonClick(id); });
    events->AddValueChangedHandler(handlerOwner, [this](const IPropertyControlPtr& c) { ChangeControlValue(c); });
    events->AddControlCommandHandler(handlerOwner, [this](const IPropertyControlPtr& c, int code) { ControlCommand(c, code); });
    events->AddCheckItemHandler(handlerOwner,
                                [this](const IPropertyControlPtr& c, int k, bool on) { CheckItemControl(c, k, on); });
    events->AddSelectCellHandler(handlerOwner,
                                 [this](const IPropertyControlPtr& c, int row, int column) { ShowCell(c, row, column); });
}

bool CBuildCord::OnStopProcess()
{
    FollowSavedStorages({});
    DeletePhantomEdges(phantomEdges);
    CloseFreePanel();
    if (doc)
        select = doc->GetSelectionManager();
    vertexesPin.clear();
    return true;
}

void CBuildCord::Release()
{
    if (IsOpen())
        OnStopProcess();
    FollowSavedStorages({});
    phantomEdges = {};
    vertexesPin.clear();
    partCords.clear();
    tableConnections.clear();
    rows = {};
    commonsVector.clear();
    mapIdCable.clear();
    pTabs = {};
    pTab = {};
    pControls = {};
    cordList = {};
    nameBox = {};
    markBox = {};
    gridCord = {};
    buttonCord = {};
    buttonBuildRoute = {};
    buttonGetRoute = {};
    butCreateSelectPath = {};
    butCreateBrush = {};
    listBrush = {};
    enterSmoothly = {};
    butCreateAllPath = {};
    butSearchMinPath = {};
    butCreateCord = {};
    butReturn = {};
    propertyMng = {};
    choose = {};
    select = {};
    doc = {};
}

void CBuildCord::ChangeControlValue(const IPropertyControlPtr& control)
{
    DeletePhantomEdges(phantomEdges);
    if (!control)
        return;
    // Smooth entry only for brushes of the first kind, which also get their preview.
    auto followBrushMode = [this] {
        if (BrushMode() == 0) {
            enable(enterSmoothly, true);
            PreviewCurrentRow();
        } else {
            uncheck(enterSmoothly);
            enable(enterSmoothly, false);
        }
    };
    switch (control->GetId()) {
    case idCordList:
        TakeStoredTable();
        ReadCord(tableConnections);
        break;
    case idSearchMinPath:
        PreviewCurrentRow();
        break;
    case idCreateBrush:
        if (IsPanelBoxChecked(butCreateBrush)) {
            enable(listBrush, true);
            followBrushMode();
        } else {
            enable(listBrush, false);
            enable(enterSmoothly, false);
        }
        break;
    case idListBrush:
        followBrushMode();
        break;
    case idEnterSmoothly:
        if (IsPanelBoxChecked(butCreateBrush))
            PreviewCurrentRow();
        break;
    default:
        break;
    }
}

bool CBuildCord::ControlCommand(const IPropertyControlPtr& control, int button_id)
{
    (void)button_id;
    if (ComponentEditedInPlace())
        return false;
    const int id = control ? control->GetId() : -1;
    DeletePhantomEdges(phantomEdges);
    // A harness file shown by two harnesses holds the routes of both: building one would delete or
    // double the other's.
    if ((id == idCreateSelectPath || id == idCreateAllPath || id == idCreateCord || id == idBuildRoute || id == idGetRoute) &&
        RefuseSharedHarnessFile(PanelListText(cordList)))
        return false;
    switch (id) {
    case idButtonCord:
        SetForming(true);
        break;
    case idReturn:
        SetForming(false);
        break;
    // What lists or builds works on the stored table as it is now: the table of connections may
    // have been edited while the panel was open. A chosen row whose connection is gone is not built.
    case idCreateSelectPath:
        if (CurrentStoredRow() >= 1)
            CreateSelectPath();
        break;
    case idCreateAllPath:
        ReadStoredTable();
        CreateAllPath();
        break;
    case idCreateCord: {
        ReadStoredTable();
        // Rows still without a route are built first, all of them afresh, and so are the routes
        // when one of them no longer ends where its connection does: that build drops such a route
        // as "Сформировать все трассы" does. It has told of the rows it could not lay and laid a
        // formed harness's shared stretches again: neither is done twice for one press.
        bool marked = false;
        for (int r = 1; gridCord && r < gridCord->GetRowCount() && !marked; ++r)
            marked = !gridCord->GetCellText(r, 0).empty();
        if (marked || KeptRouteLeftItsEnds()) {
            const bool formedBefore = IsFormed(ChosenHarnessPart());
            if (!CreateAllPath() || formedBefore)
                break;
        }
        CreateCommonAreas();
        break;
    }
    case idGetRoute:
        ReadStoredTable();
        GetRoute();
        break;
    case idBuildRoute:
        if (CurrentStoredRow() >= 1)
            CreateSelectRout();
        break;
    default:
        break;
    }
    return false;
}

bool CBuildCord::ButtonClick(int id)
{
    if (id == pbEsc)
        OnStopProcess();
    return true;
}

void CBuildCord::CheckItemControl(const IPropertyControlPtr& control, int index, bool checked)
{
    (void)control;
    (void)index;
    (void)checked;
    DeletePhantomEdges(phantomEdges);
}

void CBuildCord::SetForming(bool forming)
{
    for (const IPropertyControlPtr& c :
         {IPropertyControlPtr(butCreateSelectPath), IPropertyControlPtr(butCreateAllPath), IPropertyControlPtr(butSearchMinPath),
          IPropertyControlPtr(butCreateCord), IPropertyControlPtr(butReturn)})
        show(c, forming);
    show(buttonCord, !forming);
    for (const IPropertyControlPtr& c :
         {IPropertyControlPtr(butCreateBrush), IPropertyControlPtr(listBrush), IPropertyControlPtr(enterSmoothly)})
        show(c, forming);
    uncheck(butCreateBrush);
    if (listBrush)
        listBrush->SetCurrent(0);
    show(buttonBuildRoute, !forming);
    show(buttonGetRoute, !forming);
}

int CBuildCord::BrushMode() const
{
    return listBrush ? listBrush->IndexOf(listBrush->GetCurrentText()) : -1;
}

void CBuildCord::PreviewCurrentRow()
{
    if (gridCord)
        ShowCell(IPropertyControlPtr(gridCord), gridCord->GetCurrentRow(), gridCord->GetCurrentColumn());
}

void CBuildCord::ShowCell(const IPropertyControlPtr& control, int row, int col)
{
    if (ReadStoredTable(&row)) {
        if (row < 1) {
            if (select)
                select->UnselectAll();
            DeletePhantomEdges(phantomEdges);
            return;
        }
        if (gridCord)
            gridCord->SetCurrentRow(row);
    }
    SelectCell(control, row, col);
}

bool CBuildCord::TakeStoredTable()
{
    if (!doc)
        return false;
    std::vector<ConnectionRecord> stored = ParseConnectionRecords(GetStoragesData(doc, ConnectionTableStorage()));
    if (stored == tableConnections)
        return false;
    tableConnections = std::move(stored);
    return true;
}

bool CBuildCord::ReadStoredTable(int* row)
{
    const ConnectionRecord* listed = row ? RowRecord(rows, tableConnections, *row) : nullptr;
    // Held by value: taking the stored table lets go of the records listed before.
    const std::optional<ConnectionRecord> chosen = listed && !listed->isEmpty() ? std::optional(*listed) : std::nullopt;
    if (!TakeStoredTable())
        return false;
    ListCord(tableConnections);
    if (row)
        *row = chosen ? RowOfConnection(rows, tableConnections, *chosen) : 0;
    return true;
}

int CBuildCord::CurrentStoredRow()
{
    int row = gridCord ? gridCord->GetCurrentRow() : 0;
    if (ReadStoredTable(&row) && row >= 1 && gridCord)
        gridCord->SetCurrentRow(row);
    return row;
}

bool CBuildCord::ComponentEditedInPlace()
{
    if (!doc || SameOrBothEmpty(doc->GetPartInEdit(), doc->GetTopPart()))
        return false;
    if (quorixApp)
        quorixApp->MessageBox(L"Редактируется компонент на месте. Завершите редактирование", captionMessage.toStdWString(),
                              qxMessageInformation, qxButtonSetOk, 1);
    return true;
}

void CBuildCord::ReadCord(std::vector<ConnectionRecord> connections)
{
    tableConnections = std::move(connections);
    if (ListCord(tableConnections))
        SelectCell(IPropertyControlPtr(gridCord), 1, 0);
}

bool CBuildCord::ListCord(const std::vector<ConnectionRecord>& connections)
{
    const QString cord = PanelListText(cordList);
    // The first entry of the name shows the harness's name and designation.
    IPartPtr part;
    const auto first =
        std::find_if(partCords.begin(), partCords.end(), [&cord](const auto& entry) { return entry.second == cord; });
    if (first != partCords.end() && IsHarnessEntry(*first, cord))
        part = first->first;
    if (part) {
        if (nameBox)
            nameBox->SetText(part->GetName());
        if (markBox)
            markBox->SetText(part->GetMarking());
    }

    rows = {};
    mapIdCable.clear();
    const CordListing listing = ListCordConnections(connections, cord);

    // The ids of the routes their records can use, each route asked once: a route dragged off its
    // connector or of numbers its readers cannot use leaves its row without route, as the wire
    // table, the bill of materials and the unfolding count it. Designations are read once for the
    // routes and the rows' pins below.
    const PartsPinsSearchScope samePartsForEveryRow;
    const QSet<int> routed = UsableRouteIds(part, connections);

    if (gridCord) {
        // A harness without records goes back to the header row: no row may stand for a record
        // that is not listed.
        gridCord->SetRowCount(int(listing.rows.size()) + 1);
        int r = 1;
        for (const CordRow& row : listing.rows) {
            const bool hasRoute = !row.idText.isEmpty() && routed.contains(row.id);
            for (int c = 0; c < cordGridColumns; ++c)
                gridCord->SetCellText(r, c, c == cordGridRouteMark && hasRoute ? std::wstring() : row.cells[std::size_t(c)].toStdWString());
            ++r;
        }
    }
    for (const CordRow& row : listing.rows) {
        rows.ids.push_back(row.id);
        rows.records.push_back(row.record);
        rows.faults.push_back(row.numberFaults);
    }
    mapIdCable = listing.mapIdCable;
    if (gridCord) {
        gridCord->SetCurrentRow(1);
        gridCord->Refresh();
    }

    if (!part)
        return false;
    // The harness's curves are shown for picking, the harness opened only when one is not shown; a
    // harness the host does not open for it keeps them as they were, told.
    if (HiddenModelsChange(part, {qx3d_spline}, false)) {
        if (BeginEditHarness(part)) {
            HiddenModels(part, {qx3d_spline}, false);
            part->EndEdit(true);
        } else {
            ShowNotWritten(ActiveDocument3D(), part);
        }
    }

    if (listing.rows.empty())
        return false;
    vertexesPin.clear();
    for (int record : rows.records) {
        if (record < 0 || record >= int(connections.size()))
            continue;
        const std::vector<IModelObjectPtr> pins = GetConnectionPartsPins(part, GetConnectionAdress(connections[std::size_t(record)]));
        for (int k : {int(ppPinFrom), int(ppPinTo)})
            if (IsListedPin(pins, k))
                vertexesPin.append(IVertexPtr(pins[std::size_t(k)]));
    }
    return true;
}
