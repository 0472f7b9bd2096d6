#include "routing/BuildCord.h"

#include "connections/pinsearch.h"
#include "connections/records.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/attributes.h"
#include "frame/globals.h"
#include "frame/partsearch.h"
#include "frame/pickedobjects.h"
#include "frame/storages.h"
#include "routing/cordlisting.h"
#include "routing/routesearch.h"
#include "routing/tangentdirection.h"

#include <QSet>

#include <array>
#include <cmath>

using namespace qxapi;

CBuildCord buildCord;

namespace {

// Route ends farther than this from a pin are never joined to it.
constexpr double farthestRouteEnd = 1000000.0;
// A route end this close to a listed pin on every axis is taken by that pin.
constexpr double pinTouchTolerance = 0.1;

// Opens the part for editing in place; the document when it could be opened.
IQuorixDocument3DPtr beginEdit(const IPartPtr& part)
{
    IDocumentsPtr documents = quorixApp ? quorixApp->GetDocuments() : IDocumentsPtr();
    IOpenDocumentParamPtr param = documents ? documents->CreateOpenDocumentParam() : IOpenDocumentParamPtr();
    return part ? part->BeginEdit(param) : IQuorixDocument3DPtr();
}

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

bool checked(const IPropertyCheckBoxPtr& box) { return box && box->IsChecked(); }

void uncheck(const IPropertyCheckBoxPtr& box)
{
    if (box)
        box->SetChecked(false);
}

QString currentText(const IPropertyListPtr& list)
{
    return list ? QString::fromStdWString(list->GetCurrentText()) : QString();
}

using Point = std::array<double, 3>;

double distance(const Point& a, const Point& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

bool touches(const Point& a, const Point& b)
{
    return CoincidenceOfPoint3D(a[0], a[1], a[2], b[0], b[1], b[2], pinTouchTolerance);
}

} // namespace

CBuildCord::CBuildCord() : CProcessPanel(L"CBuildCord") {}

CBuildCord::~CBuildCord() = default;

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
    // Harness names are shown as they are: the tab is translated before they are added.
    ShowFreePanel(pTab);

    int index = 0;
    partCords = GetCords(QString(), &index);
    phantomEdges = {};
    tableConnections = GetStoragesData(doc, translateTextToWString(L"Таблица соединений"));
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
                                 [this](const IPropertyControlPtr& c, int row, int column) { SelectCell(c, row, column); });
}

bool CBuildCord::OnStopProcess()
{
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
    phantomEdges = {};
    vertexesPin.clear();
    partCords.clear();
    tableConnections.clear();
    idConnections.clear();
    numConnections.clear();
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
    switch (control->GetId()) {
    case idCordList:
        ReadCord(tableConnections);
        break;
    case idSearchMinPath:
        PreviewCurrentRow();
        break;
    case idCreateBrush:
        if (checked(butCreateBrush)) {
            enable(listBrush, true);
            if (BrushMode() == 0) {
                enable(enterSmoothly, true);
                PreviewCurrentRow();
            } else {
                uncheck(enterSmoothly);
                enable(enterSmoothly, false);
            }
        } else {
            enable(listBrush, false);
            enable(enterSmoothly, false);
        }
        break;
    case idListBrush:
        if (BrushMode() == 0) {
            enable(enterSmoothly, true);
            PreviewCurrentRow();
        } else {
            uncheck(enterSmoothly);
            enable(enterSmoothly, false);
        }
        break;
    case idEnterSmoothly:
        if (checked(butCreateBrush))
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
    switch (id) {
    case idButtonCord:
        SetForming(true);
        break;
    case idReturn:
        SetForming(false);
        break;
    default:
        // Building routes, picking them and forming the harness are not part of the panel yet.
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

void CBuildCord::CheckItemControl(const IPropertyControlPtr& control, int index, bool select)
{
    (void)control;
    (void)index;
    (void)select;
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
        SelectCell(IPropertyControlPtr(gridCord), gridCord->GetCurrentRow(), gridCord->GetCurrentColumn());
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

void CBuildCord::DeletePhantomEdges(std::pair<IModelObjectPtr, IModelObjectPtr> edges)
{
    phantomEdges = {};
    if (!edges.first && !edges.second)
        return;
    const IModelObjectPtr& owner = edges.second ? edges.second : edges.first;
    const IPartPtr part = owner->GetPart();
    if (!part)
        return;
    if (IQuorixDocument3DPtr docCord = beginEdit(part)) {
        std::vector<IQuorixAPIObjectPtr> objects;
        for (const IModelObjectPtr& edge : {edges.first, edges.second})
            if (edge)
                objects.emplace_back(edge);
        docCord->DeleteObjects(objects);
        part->EndEdit(false);
    }
}

void CBuildCord::ReadCord(std::vector<QString> connections)
{
    const QString cord = currentText(cordList);
    IPartPtr part;
    for (const auto& entry : partCords) {
        if (entry.second == cord) {
            part = entry.first;
            break;
        }
    }
    std::vector<IModelObjectPtr> contours;
    if (part) {
        if (nameBox)
            nameBox->SetText(part->GetName());
        if (markBox)
            markBox->SetText(part->GetMarking());
        if (IModelContainerPtr container = part->GetModelContainer())
            contours = container->GetObjects(qx3d_Contour3D);
    }

    idConnections.clear();
    numConnections.clear();
    mapIdCable.clear();
    const CordListing listing = ListCordConnections(connections, cord);

    // The ids that built routes carry, read once per contour: a route is found only through a row
    // it really has and an id that is not empty.
    QSet<int> routed;
    for (const IModelObjectPtr& contour : contours) {
        QString strId;
        if (ReadRowAttribute(IQuorixAPIObjectPtr(contour), 0, QStringLiteral("trassa_id"), &strId) && !strId.isEmpty())
            routed.insert(ConnectionIdValue(strId));
    }

    if (gridCord) {
        // A harness without records goes back to the header row: no row may stand for a record
        // that is not listed.
        gridCord->SetRowCount(int(listing.rows.size()) + 1);
        int r = 1;
        for (const CordRow& row : listing.rows) {
            const bool hasRoute = !row.idText.isEmpty() && routed.contains(row.id);
            for (int c = 0; c < cordGridColumns; ++c)
                gridCord->SetCellText(r, c, c == 0 && hasRoute ? std::wstring() : row.cells[std::size_t(c)].toStdWString());
            ++r;
        }
    }
    for (const CordRow& row : listing.rows) {
        idConnections.push_back(row.id);
        numConnections.push_back(row.record);
    }
    mapIdCable = listing.mapIdCable;
    if (gridCord) {
        gridCord->SetCurrentRow(1);
        gridCord->Refresh();
    }

    if (!part)
        return;
    beginEdit(part);
    HiddenModels(part, {qx3d_spline}, false);
    part->EndEdit(true);

    if (listing.rows.empty())
        return;
    vertexesPin.clear();
    const PartsPinsSearchScope samePartsForEveryRow;
    for (int record : numConnections) {
        if (record < 0 || record >= int(connections.size()))
            continue;
        const std::vector<IModelObjectPtr> pins = GetConnectionPartsPins(part, GetConnectionAdress(connections[std::size_t(record)]));
        for (int k : {int(ppPinFrom), int(ppPinTo)})
            if (int(pins.size()) > k && pins[std::size_t(k)])
                vertexesPin.append(IVertexPtr(pins[std::size_t(k)]));
    }
    SelectCell(IPropertyControlPtr(gridCord), 1, 0);
}

void CBuildCord::SelectCell(const IPropertyControlPtr& control, int row, int col)
{
    (void)control;
    (void)col;
    if (row < 1 || row > int(numConnections.size()))
        return;
    if (select)
        select->UnselectAll();
    DeletePhantomEdges(phantomEdges);
    const QString cord = currentText(cordList);
    for (const auto& entry : partCords) {
        const IPartPtr& part = entry.first;
        if (entry.second != cord || !part)
            continue;
        const int record = numConnections[std::size_t(row - 1)];
        if (record < 0 || record >= int(tableConnections.size()))
            continue;
        const std::vector<QString> adress = GetConnectionAdress(tableConnections[std::size_t(record)]);
        const std::vector<QString> params = GetConnectionParams(tableConnections[std::size_t(record)]);
        if (int(adress.size()) < adressCount || int(params.size()) < recordParamCount)
            continue;

        IModelObjectPtr contourSelect;
        if (IModelContainerPtr modCord = part->GetModelContainer()) {
            for (const IModelObjectPtr& object : modCord->GetObjects(qx3d_Contour3D)) {
                if (!IContour3DPtr(object))
                    continue;
                QString strId;
                if (ReadRowAttribute(IQuorixAPIObjectPtr(object), 0, QStringLiteral("trassa_id"), &strId) &&
                    !params[prmId].isEmpty() && strId == params[prmId])
                    contourSelect = object;
            }
        }

        std::vector<IModelObjectPtr> PartsPins = GetConnectionPartsPins(part, adress);
        PartsPins.resize(partsPinsCount);
        std::pair<IModelObjectPtr, IModelObjectPtr> edges = GetConnectionEdges(part, PartsPins, false);

        if ((!edges.first || !edges.second) && checked(butCreateBrush) && BrushMode() == 0) {
            beginEdit(part);
            if (!edges.first) {
                edges.first = CreateContactForAdress(part, PartsPins, adress, true);
                phantomEdges.first = edges.first;
            }
            if (!edges.second) {
                edges.second = CreateContactForAdress(part, PartsPins, adress, false);
                phantomEdges.second = edges.second;
            }
            part->EndEdit(false);
        }

        vecPath.clear();
        if (edges.first && edges.second) {
            GetPath(part, edges.second, edges.first);
            if (checked(butSearchMinPath))
                FindMinimumPath(part, edges.second, edges.first);
        }

        if (!select)
            continue;
        // The shortest-chain trials leave their own selection behind; the preview shows only its own.
        select->UnselectAll();
        const auto selectOne = [this](const IModelObjectPtr& object) {
            if (object)
                select->Select({IQuorixAPIObjectPtr(object)});
        };
        for (const IModelObjectPtr& object : std::vector<IModelObjectPtr>(vecPath))
            selectOne(object);
        for (const IModelObjectPtr& pin : PartsPins)
            selectOne(pin);
        selectOne(edges.first);
        selectOne(edges.second);
        selectOne(contourSelect);
    }
}

IModelObjectPtr CBuildCord::CreateContactForAdress(IPartPtr part, std::vector<IModelObjectPtr> PartsPins,
                                                   std::vector<QString> adress, bool from)
{
    if (int(adress.size()) < adressCount)
        adress.resize(adressCount);
    if (int(PartsPins.size()) < partsPinsCount)
        PartsPins.resize(partsPinsCount);
    QString adressFrom = adress[adrCordBeginField];
    QString adressTo = adress[adrCordEndField];
    if (adressFrom.isEmpty())
        adressFrom = adress[adrBeginField];
    if (adressTo.isEmpty())
        adressTo = adress[adrEndField];

    const IPartPtr block(PartsPins[std::size_t(from ? ppPartFrom : ppPartTo)]);
    const IVertexPtr vertexPin(PartsPins[std::size_t(from ? ppPinFrom : ppPinTo)]);
    const QString adressPin = from ? adressFrom : adressTo;
    if (!part || !vertexPin || !block)
        return {};

    Point pin{};
    vertexPin->GetPoint(pin[0], pin[1], pin[2]);
    part->ConvertPoint(pin[0], pin[1], pin[2], block);

    const IModelContainerPtr modCord = part->GetModelContainer();
    if (!modCord)
        return {};

    // The pins of every listed connection in the harness's coordinates, taken once for all curves.
    std::vector<Point> pinPoints;
    for (const IVertexPtr& listed : vertexesPin) {
        if (!listed)
            continue;
        Point p{};
        listed->GetPoint(p[0], p[1], p[2]);
        const IModelObjectPtr object(listed);
        if (const IPartPtr owner = object ? object->GetPart() : IPartPtr())
            part->ConvertPoint(p[0], p[1], p[2], owner);
        pinPoints.push_back(p);
    }

    double l = farthestRouteEnd;
    IModelObjectPtr vertex;
    IModelObjectPtr nearestSpline;
    for (const IModelObjectPtr& object : modCord->GetObjects(qx3d_spline)) {
        const IFeaturePtr feature = object ? object->GetFeature() : IFeaturePtr();
        if (feature && feature->IsExcluded())
            continue;
        const ISpline3DPtr spline(object);
        const int count = spline ? spline->GetVertexCount() : 0;
        if (count < 1)
            continue;
        const ICurveVertexParamPtr first = spline->GetVertexParam(0);
        const ICurveVertexParamPtr last = spline->GetVertexParam(count - 1);
        if (!first || !last)
            continue;
        Point start{}, end{};
        double r = 0;
        first->GetPoint(start[0], start[1], start[2], r);
        last->GetPoint(end[0], end[1], end[2], r);
        bool isSplineContact = false;
        for (const Point& p : pinPoints)
            if (touches(p, start) || touches(p, end))
                isSplineContact = true;
        if (isSplineContact)
            continue;
        const double l1 = distance(pin, start);
        if (l1 < l) {
            l = l1;
            vertex = first->GetVertexObject();
            nearestSpline = object;
        }
        const double l2 = distance(pin, end);
        if (l2 < l) {
            l = l2;
            vertex = last->GetVertexObject();
            nearestSpline = object;
        }
    }
    if (!vertex)
        return {};

    const IModelObjectPtr edge = modCord->CreateObject(qx3d_spline);
    const ISpline3DPtr splineTemp(edge);
    if (!splineTemp)
        return {};
    const ICurveVertexParamPtr v0 = splineTemp->InsertVertex(0);
    const ICurveVertexParamPtr v1 = splineTemp->InsertVertex(1);
    if (v0)
        v0->SetAssociatedObject(IModelObjectPtr(vertexPin));
    if (v1)
        v1->SetAssociatedObject(vertex);
    const QString strName = QStringLiteral("%1_%2").arg(QStringLiteral("Контакт"), adressPin);
    edge->SetName(strName.toStdWString());
    edge->Update();

    // The segment leaves the pin along an edge of the pin's own feature.
    const IFeaturePtr pinFeature = IModelObjectPtr(vertexPin) ? IModelObjectPtr(vertexPin)->GetFeature() : IFeaturePtr();
    const std::vector<IModelObjectPtr> objsEdge = pinFeature ? pinFeature->GetObjects({qx3d_edge}) : std::vector<IModelObjectPtr>();
    if (!objsEdge.empty())
        SetShorterTangent(splineTemp, 0, objsEdge.front());

    if (checked(enterSmoothly) && nearestSpline) {
        // A longer reversed shape is tried once more before the direction is settled.
        if (!SetShorterTangent(splineTemp, 1, nearestSpline))
            SetShorterTangent(splineTemp, 1, nearestSpline);
    }
    edge->Update();
    return edge;
}
