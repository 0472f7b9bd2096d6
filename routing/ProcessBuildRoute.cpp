#include "routing/ProcessBuildRoute.h"

#include "connections/curvetests.h"
#include "connections/pinsearch.h"
#include "connections/records.h"
#include "journal/Journal.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/PropertyPanels.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/partsearch.h"
#include "frame/pickedobjects.h"
#include "frame/pins.h"
#include "frame/tolerances.h"
#include "routing/connectionroute.h"
#include "routing/tangentdirection.h"

#include <algorithm>

using namespace qxapi;

namespace {

const std::wstring drawRouteCaption = L"Построить траекторию";
const std::wstring noHarnessChosenItem = L"---------";
constexpr int endPinColour = 255;
constexpr double markerSize = 10.0;
constexpr double freePointWeight = 1.0;
// The building methods in the order of the method list.
const wchar_t* const methodNames[] = {L"По точкам", L"Вдоль оси X", L"Вдоль оси Y", L"Вдоль оси Z"};

bool isVertexObject(const IModelObjectPtr& object)
{
    const IQuorixAPIObjectPtr api(object);
    return api && api->GetAPIObjectType() == qxObjectVertex;
}

std::vector<IModelObjectPtr> featureObjects(const IModelObjectPtr& object, int type)
{
    const IFeaturePtr feature = object ? object->GetFeature() : IFeaturePtr();
    return feature ? feature->GetObjects({type}) : std::vector<IModelObjectPtr>();
}

// The point of a vertex object in the coordinates of part.
bool vertexPointIn(const IPartPtr& part, const IModelObjectPtr& object, double& x, double& y, double& z)
{
    const IVertexPtr vertex(object);
    if (!part || !vertex)
        return false;
    vertex->GetPoint(x, y, z);
    part->ConvertPoint(x, y, z, object->GetPart());
    return true;
}

std::wstring addressPair(const std::vector<QString>& adress, int from, int to)
{
    return (adress[std::size_t(from)] + QLatin1Char('-') + adress[std::size_t(to)]).toStdWString();
}

template <class T>
bool containsObject(const std::vector<T>& list, const T& object)
{
    return std::any_of(list.begin(), list.end(), [&](const T& o) { return SameObject(o, object); });
}

} // namespace

CProcessBuildRoute::CProcessBuildRoute() : CProcessPanel(L"CProcessBuildRoute") {}

CProcessBuildRoute::CProcessBuildRoute(const IPartPtr& harness, const ConnectionRecord& record, const QMap<int, int>& idCable)
    : CProcessPanel(L"CProcessBuildRoute"), partCord(harness), mapIdCable(idCable), connection(record), buildCable(true)
{
}

CProcessBuildRoute::~CProcessBuildRoute() = default;

void CProcessBuildRoute::CreatePanel()
{
    if (!PrepareProcess(drawRouteCaption, pnEnterEscHelp))
        return;

    ReadConnection();
    splines.clear();

    const IPropertyTabsPtr tabs = PanelTabs();
    const IPropertyTabPtr tab = tabs ? tabs->AddTab(drawRouteCaption) : IPropertyTabPtr();
    pControls = tab ? tab->GetControls() : IPropertyControlsPtr();
    AddControls(buildCable);
    if (tab)
        tab->SetVisible(true);

    m_parent = quorixApp ? quorixApp->GetActiveDocument().get() : nullptr;
    SubscribeCallbacks(this);
    SubscribeFrameCallbacks(this);
    drawMode = doc->GetDrawMode();

    if (buildCable) {
        if (!StartAtPin()) {
            OnEndProcess();
            if (tabs)
                tabs->RemoveTab(0);
            return;
        }
    } else {
        PartsPins.assign(4, IModelObjectPtr());
        partCord = doc->GetTopPart();
        startBuild = false;
    }

    // Addresses and harness names are shown as they are: the tab is translated before they are added.
    TranslatePropertyTab({}, process, processParam, tab);
    if (buildCable) {
        std::vector<QString> fields = adress;
        fields.resize(std::max<std::size_t>(fields.size(), adressCount));
        if (adressOutBox)
            adressOutBox->SetText(addressPair(fields, adrBeginField, adrEndField));
        if (adressInBox)
            adressInBox->SetText(addressPair(fields, adrCordBeginField, adrCordEndField));
    }
    if (cordList) {
        int position = 0;
        partCords = GetCords(QString(), &position);
        index = position;
        for (const auto& entry : partCords)
            cordList->AddItem(entry.second.toStdWString());
        cordList->SetListOption(1);
        cordList->SetCurrent(0);
        cordList->SetReadOnly(true);
    }
    process->SetParams(processParam);
    process->Run(1, 1);
    LetGo();
}

void CProcessBuildRoute::AddControls(bool connectionMode)
{
    if (!pControls)
        return;
    if (connectionMode) {
        adressOutBox = AddControl<IPropertyEdit>(pControls, qxControlEditStr, L"Внешняя адресация", qxNoControlId);
        adressInBox = AddControl<IPropertyEdit>(pControls, qxControlEditStr, L"Адресация в жгуте", qxNoControlId);
        for (const IPropertyEditPtr& box : {adressOutBox, adressInBox})
            if (box)
                box->SetReadOnly(true);
    } else {
        cordList = AddControl<IPropertyList>(pControls, qxControlListStr, L"БЦО жгута", idCordList);
        nameBox = AddControl<IPropertyEdit>(pControls, qxControlEditStr, L"Наименование", qxNoControlId);
        markBox = AddControl<IPropertyEdit>(pControls, qxControlEditStr, L"Обозначение", qxNoControlId);
        for (const IPropertyControlPtr& c : {IPropertyControlPtr(cordList), IPropertyControlPtr(nameBox), IPropertyControlPtr(markBox)})
            if (c)
                c->SetReadOnly(true);
        if (cordList)
            cordList->AddItem(noHarnessChosenItem);
    }

    butSegment = AddControl<IPropertyCheckBox>(pControls, qxControlCheckBox, L"Построение сегментами", idSegments);
    butTangent = AddControl<IPropertyCheckBox>(pControls, qxControlCheckBox, L"Плавное вхождение", qxNoControlId);
    for (const IPropertyCheckBoxPtr& box : {butSegment, butTangent})
        if (box) {
            box->SetChecked(true);
            box->SetVisible(true);
        }
    listTypes = AddControl<IPropertyList>(pControls, qxControlListStr, L"Способ построения", idTypes);
    if (listTypes) {
        listTypes->AddItems(std::vector<std::wstring>(std::begin(methodNames), std::end(methodNames)));
        listTypes->SetCurrent(0);
        listTypes->SetReadOnly(true);
    }
    typeBuild = byPoints;
    buttonDirect1 = AddControl<IPropertyTextButton>(pControls, qxControlTextButton, L"Изменить направление в начале сплайна",
                                                   idDirectStart);
    buttonDirect2 = AddControl<IPropertyTextButton>(pControls, qxControlTextButton, L"Изменить направление в конце сплайна",
                                                   idDirectEnd);
    buttonDeleteVertex = AddControl<IPropertyTextButton>(pControls, qxControlTextButton, L"Удалить точку", idDeletePoint);
    for (const IPropertyControlPtr& c :
         {IPropertyControlPtr(buttonDirect1), IPropertyControlPtr(buttonDirect2), IPropertyControlPtr(buttonDeleteVertex)})
        if (c)
            c->SetVisible(true);
}

void CProcessBuildRoute::ReadConnection()
{
    adress = GetConnectionAdress(connection);
    params = GetConnectionParams(connection);
    PartsPins = GetConnectionPartsPins(partCord, adress);
    if (!adress.empty())
        adress.resize(std::max<std::size_t>(adress.size(), adressCount));
    if (!PartsPins.empty()) {
        PartsPins.resize(std::max<std::size_t>(PartsPins.size(), partsPinsCount));
        if (!PartsPins[ppPinFrom] && PartsPins[ppConnectFrom])
            PartsPins[ppPinFrom] = PartsPins[ppConnectFrom];
        if (!PartsPins[ppPinTo] && PartsPins[ppConnectTo])
            PartsPins[ppPinTo] = PartsPins[ppConnectTo];
    }
}

bool CProcessBuildRoute::BeginAtStartPin()
{
    ReadConnection();
    return StartAtPin();
}

void CProcessBuildRoute::ClearAddresses()
{
    for (QString& field : adress)
        field.clear();
}

bool CProcessBuildRoute::StartAtPin()
{
    if (PartsPins.size() < 4 || !PartsPins[ppPartFrom] || !PartsPins[ppPinFrom] || !PartsPins[ppPartTo] || !PartsPins[ppPinTo])
        return false;
    const IPartPtr top = doc->GetTopPart();
    if (!vertexPointIn(top, PartsPins[ppPinFrom], xdocPrev, ydocPrev, zdocPrev) ||
        !vertexPointIn(top, PartsPins[ppPinTo], xdocEnd, ydocEnd, zdocEnd))
        return false;
    if (select)
        select->Select({IQuorixAPIObjectPtr(PartsPins[ppPartFrom]), IQuorixAPIObjectPtr(PartsPins[ppPinFrom])});
    // Along an axis the first piece leaves from the pin.
    xdoc = xdocPrev;
    ydoc = ydocPrev;
    zdoc = zdocPrev;
    object1 = PartsPins[ppPinFrom];
    selectedObjects.push_back(object1);
    pointObjects.push_back(object1);
    if (choose) {
        choose->Choose({IQuorixAPIObjectPtr(PartsPins[ppPartTo]), IQuorixAPIObjectPtr(PartsPins[ppPinTo])});
        choose->SetGroupColor(qxChMAllColors, endPinColour);
    }
    flStop = false;
    constraintReverse1 = true;
    startBuild = true;
    constraintReverse2 = true;
    splines.clear();
    CollectSnapPoints();
    return true;
}

void CProcessBuildRoute::CollectSnapPoints()
{
    const IModelContainerPtr container = partCord ? partCord->GetModelContainer() : IModelContainerPtr();
    const IPartPtr top = doc ? doc->GetTopPart() : IPartPtr();
    if (!container || !top)
        return;
    for (const IModelObjectPtr& object : container->GetObjects(qx3d_spline)) {
        const ISpline3DPtr spline(object);
        const int count = spline ? spline->GetVertexCount() : 0;
        for (int k : {0, count - 1}) {
            const ICurveVertexParamPtr vertex = count > 0 ? spline->GetVertexParam(k) : ICurveVertexParamPtr();
            if (!vertex)
                continue;
            double x = 0, y = 0, z = 0, r = 0;
            vertex->GetPoint(x, y, z, r);
            top->ConvertPoint(x, y, z, partCord);
            snapPoints.push_back({x, y, z});
        }
    }
}

bool CProcessBuildRoute::OnEndProcess()
{
    Unsubscribe();
    // However the process ends without a route built, what it drew goes, so no stray spline is
    // left at the start pin to be taken for a route curve.
    if (!returnEnter)
        DiscardDrawing();
    DropUnfinishedSpline();
    ClearPicked();
    if (doc) {
        // Only the edit a harness choice opened ends here; in connection mode the harness panel opened
        // the edit and ends it by the outcome.
        if (docCord && partCord)
            partCord->EndEdit(true);
        docCord = {};
        doc->SetDrawMode(drawMode);
    }
    selectedObjects.clear();
    pointObjects.clear();
    return true;
}

bool CProcessBuildRoute::OnStopProcess()
{
    OnEndProcess();
    return true;
}

void CProcessBuildRoute::CursorInCord(double& x, double& y, double& z) const
{
    x = xdoc;
    y = ydoc;
    z = zdoc;
    if (partCord && doc)
        partCord->ConvertPoint(x, y, z, doc->GetTopPart());
}

void CProcessBuildRoute::BindVertex(const ICurveVertexParamPtr& vertex, const IModelObjectPtr& object)
{
    if (!vertex || !object)
        return;
    if (isVertexObject(object)) {
        vertex->SetAssociatedObject(object);
        return;
    }
    const std::vector<IModelObjectPtr> vertices = featureObjects(object, qx3d_vertex);
    if (!vertices.empty() && vertices.back())
        vertex->SetAssociatedObject(vertices.back());
}

IModelObjectPtr CProcessBuildRoute::PointOfPick(const IQuorixAPIObjectPtr& object)
{
    const IModelObjectPtr picked(object);
    if (!picked)
        return {};
    // Only a component has a main connection point of its own: a harness or the top part would
    // lend the point of whichever connector they hold first.
    const IPartPtr part = GetSelectedPart(picked);
    const IQuorixDocument3DPtr active = ActiveDocument3D();
    const bool component = part && ReadPartMark(part, "cord_name").isEmpty() &&
                           !(active && SameObject(part, active->GetTopPart()));
    if (const IModelObjectPtr point = component ? GetContactPoint(part, QString()) : IModelObjectPtr())
        return point;
    return isVertexObject(picked) ? picked : IModelObjectPtr();
}

bool CProcessBuildRoute::SelectObjects(const IQuorixAPIObjectPtr& object)
{
    if (flStop)
        return false;
    returnEnter = false;
    const IModelObjectPtr picked(object);

    if (!startBuild) {
        const IModelContainerPtr container = partCord ? partCord->GetModelContainer() : IModelContainerPtr();
        if (!container)
            return false;
        // Its refusal is told here, for the harness's own file.
        splineCreate = ISpline3DPtr(MakeModelObject(doc, container, qx3d_spline, {{}, true}));
        if (!splineCreate) {
            ShowNotWritten(doc, partCord);
            return false;
        }
        if (cordList)
            cordList->SetEnabled(false);
        createdSplines.push_back(splineCreate);
        const ICurveVertexParamPtr start = splineCreate->InsertVertex(0);
        startBuild = true;
        object1 = PointOfPick(object);
        if (object1) {
            selectedObjects.push_back(picked);
            BindVertex(start, object1);
            const std::vector<IModelObjectPtr> edges = featureObjects(object1, qx3d_edge);
            if (IsPanelBoxChecked(butTangent) && !edges.empty()) {
                splineCreate->SetTransitionType(0, qxSTTConstraint);
                splineCreate->SetConstraintKind(0, qxNByPBPCTangent);
                splineCreate->SetConstraintObject(0, edges.front());
                splineCreate->SetConstraintReverse(0, constraintReverse1);
            }
        } else if (start) {
            double x = 0, y = 0, z = 0;
            CursorInCord(x, y, z);
            start->SetPoint(x, y, z, freePointWeight);
            object1 = start->GetVertexObject();
            selectedObjects.push_back(object1);
        }
        pointObjects.push_back(object1);
        xdocPrev = xdoc;
        ydocPrev = ydoc;
        zdocPrev = zdoc;
        return false;
    }

    const std::size_t placedBefore = selectedObjects.size();
    object2 = {};
    if (picked) {
        const IPartPtr part = GetSelectedPart(picked);
        switch (RoleOfPick(buildCable, part && SameObject(part, PartsPins[ppPartFrom]), part && SameObject(part, PartsPins[ppPartTo]))) {
        case PickRole::Refused:
            return false;
        case PickRole::EndPin:
            object2 = PartsPins[ppPinTo];
            flStop = true;
            break;
        case PickRole::Point:
            object2 = PointOfPick(object);
            break;
        }
        selectedObjects.push_back(picked);
    }
    // A pick on nothing, or on what gives no point, places a free point at the cursor.
    const bool freePoint = !object2;
    if (!CreateSpline()) {
        // The point is not placed: nothing of this pick stays.
        selectedObjects.resize(placedBefore);
        flStop = false;
        object2 = {};
        return false;
    }
    pointObjects.push_back(object1);
    if (buildCable && !splines.empty())
        ReplaceDuplicate(freePoint);
    return true;
}

bool CProcessBuildRoute::CreateSpline()
{
    if (!object1 || !object1->GetFeature())
        return false;
    const std::vector<IModelObjectPtr> startEdges = featureObjects(object1, qx3d_edge);
    const IModelContainerPtr container = partCord ? partCord->GetModelContainer() : IModelContainerPtr();
    if (!container)
        return false;
    const bool tangent = IsPanelBoxChecked(butTangent);
    if (!splineCreate) {
        // Its refusal is told here, for the harness's own file.
        splineCreate = ISpline3DPtr(MakeModelObject(doc, container, qx3d_spline, {{}, true}));
        if (!splineCreate) {
            ShowNotWritten(doc, partCord);
            return false;
        }
        createdSplines.push_back(splineCreate);
        BindVertex(splineCreate->InsertVertex(0), object1);
        if (tangent && !startEdges.empty()) {
            splineCreate->SetTransitionType(0, qxSTTConstraint);
            splineCreate->SetConstraintKind(0, qxNByPBPCTangent);
            splineCreate->SetConstraintObject(0, startEdges.front());
            splineCreate->SetConstraintReverse(0, constraintReverse1);
        }
    }
    const ISpline3DPtr spline = splineCreate;
    const int position = NextVertexPosition(IsPanelBoxChecked(butSegment), spline->GetVertexCount());
    const ICurveVertexParamPtr vertex = spline->InsertVertex(position);
    if (!vertex)
        return false;
    IModelObjectPtr endEdge;
    IModelObjectPtr freeVertex;
    if (!object2) {
        double x = 0, y = 0, z = 0;
        CursorInCord(x, y, z);
        vertex->SetPoint(x, y, z, freePointWeight);
        freeVertex = vertex->GetVertexObject();
    } else {
        BindVertex(vertex, object2);
        const std::vector<IModelObjectPtr> edges = featureObjects(object2, qx3d_edge);
        if (tangent && !edges.empty()) {
            endEdge = edges.front();
            spline->SetTransitionType(position, qxSTTConstraint);
            spline->SetConstraintKind(position, qxNByPBPCTangent);
            spline->SetConstraintObject(position, endEdge);
            spline->SetConstraintReverse(position, constraintReverse2);
        }
    }
    const IModelObjectPtr splineObject(spline);
    if (!splineObject || !splineObject->Update()) {
        spline->DeleteVertex(position);
        // A point on the one before makes no spline; any other point the host did not take is told.
        if (!PointOnPrevious())
            ShowNotWritten(doc, partCord);
        return false;
    }
    if (freeVertex) {
        object2 = freeVertex;
        selectedObjects.push_back(object2);
    }
    // Of the two directions at each constrained end the shorter curve stays, the start first; an end
    // the host did not turn is told, the point placed.
    Written turned = true;
    if (spline->GetVertexCount() == 2)
        if (const IModelObjectPtr startEdge = spline->GetConstraintObject(0))
            turned &= SetShorterTangent(spline, 0, startEdge, &constraintReverse1);
    if (endEdge)
        turned &= SetShorterTangent(spline, position, endEdge, &constraintReverse2);
    if (!turned)
        ShowNotWritten(doc, partCord);

    object1 = object2;
    xdocPrev = xdoc;
    ydocPrev = ydoc;
    zdocPrev = zdoc;
    if (splines.empty() || !SameObject(splines.back(), spline))
        splines.push_back(spline);
    if (IsPanelBoxChecked(butSegment))
        splineCreate = {};
    return true;
}

bool CProcessBuildRoute::PointOnPrevious() const
{
    const IPartPtr top = doc ? doc->GetTopPart() : IPartPtr();
    Point3D previous, next = {xdoc, ydoc, zdoc};
    if (!vertexPointIn(top, object1, previous.x, previous.y, previous.z) ||
        (object2 && !vertexPointIn(top, object2, next.x, next.y, next.z)))
        return false;
    return PointDistance(previous, next) < pointsCoincideTolerance;
}

void CProcessBuildRoute::ReplaceDuplicate(bool freePoint)
{
    const ISpline3DPtr drawn = splines.back();
    const IModelContainerPtr container = partCord ? partCord->GetModelContainer() : IModelContainerPtr();
    if (!drawn || !container)
        return;
    // The drawn spline's ends are read once, not once per spline of the harness.
    const std::optional<SplineEnds> drawnEnds = ReadSplineEnds(drawn);
    if (!drawnEnds)
        return;
    for (const IModelObjectPtr& object : container->GetObjects(qx3d_spline)) {
        const ISpline3DPtr existing(object);
        bool direct = true;
        if (!existing || SameObject(existing, drawn) || !IsOverlapSplines(*drawnEnds, existing, &direct))
            continue;
        const int count = existing->GetVertexCount();
        const ICurveVertexParamPtr end = existing->GetVertexParam(direct ? count - 1 : 0);
        const IModelObjectPtr endObject = end ? end->GetVertexObject() : IModelObjectPtr();
        if (!endObject)
            continue;
        splines.back() = existing;
        reusedSplines.emplace_back(existing, direct);
        // A free end of the drawn spline dies with it: the point is the existing spline's end now.
        if (freePoint && !selectedObjects.empty())
            selectedObjects.back() = endObject;
        object2 = endObject;
        object1 = endObject;
        pointObjects.back() = endObject;
        if (SameObject(splineCreate, drawn))
            splineCreate = {};
        DeleteSpline(drawn);
        return;
    }
}

bool CProcessBuildRoute::IsCreated(const ISpline3DPtr& spline) const { return containsObject(createdSplines, spline); }

void CProcessBuildRoute::DeleteSpline(const ISpline3DPtr& spline)
{
    if (!spline || !IsCreated(spline))
        return;
    createdSplines.erase(std::remove_if(createdSplines.begin(), createdSplines.end(),
                                        [&](const ISpline3DPtr& s) { return SameObject(s, spline); }),
                         createdSplines.end());
    // A spline the host keeps stays in the model, no longer the drawing's, and is named.
    DropModelObjects(doc, {IQuorixAPIObjectPtr(spline)});
}

void CProcessBuildRoute::DropUnfinishedSpline()
{
    if (splineCreate && !containsObject(splines, splineCreate))
        DeleteSpline(splineCreate);
    if (splineCreate && !containsObject(splines, splineCreate))
        splineCreate = {};
}

void CProcessBuildRoute::DeletePoint()
{
    if (splines.empty())
        return;
    // A spline started but never given its second point goes with the point it started from.
    DropUnfinishedSpline();
    const ISpline3DPtr last = splines.back();
    const int count = last ? last->GetVertexCount() : 0;
    const auto reused = std::find_if(reusedSplines.begin(), reusedSplines.end(),
                                     [&](const auto& entry) { return SameObject(entry.first, last); });
    const bool own = reused == reusedSplines.end();
    const PointTakenBack back = TakePointBack(own, !own && reused->second, count);
    if (const ICurveVertexParamPtr vertex = back.previousVertex >= 0 ? last->GetVertexParam(back.previousVertex) : ICurveVertexParamPtr()) {
        double x = 0, y = 0, z = 0, r = 0;
        vertex->GetPoint(x, y, z, r);
        if (doc)
            if (const IPartPtr top = doc->GetTopPart())
                top->ConvertPoint(x, y, z, partCord);
        xdocPrev = x;
        ydocPrev = y;
        zdocPrev = z;
    }
    if (selectedObjects.size() >= 2)
        selectedObjects.pop_back();
    // One entry per placed point: a pick that placed a free point left two picked objects.
    if (pointObjects.size() >= 2) {
        pointObjects.pop_back();
        object1 = pointObjects.back();
    }
    object2 = {};
    if (back.shortens) {
        last->DeleteVertex(count - 1);
        // The point is gone; a spline the host did not rebuild without it is told.
        if (const IModelObjectPtr object = IModelObjectPtr(last); object && !object->Update())
            ShowNotWritten(doc, partCord);
        splineCreate = last;
    } else {
        splines.pop_back();
        // A reused spline is never deleted, not even one this drawing made: an earlier piece
        // still runs on it.
        if (own)
            DeleteSpline(last);
        else
            reusedSplines.erase(reused);
        splineCreate = {};
    }
    if (doc)
        if (const IDocumentFramePtr frame = doc->GetDocumentFrame())
            frame->Redraw();
    flStop = false;
    if (splines.empty() && !buildCable) {
        startBuild = false;
        object1 = {};
        selectedObjects.clear();
        pointObjects.clear();
        if (cordList)
            cordList->SetEnabled(true);
    }
}

void CProcessBuildRoute::DiscardDrawing()
{
    // In one deletion, so that splines the host keeps are named once.
    std::vector<IQuorixAPIObjectPtr> drawn(createdSplines.begin(), createdSplines.end());
    createdSplines.clear();
    if (!drawn.empty())
        DropModelObjects(doc, drawn);
    splines.clear();
    splineCreate = {};
    selectedObjects.clear();
}

bool CProcessBuildRoute::ButtonClick(int button)
{
    const EnterAnswer enter = AnswerToEnter(buildCable, flStop);
    if (button == pbEnter && enter == EnterAnswer::ShortOfEndPin) {
        // A route that stops short of the end pin is no route: the drawing goes on, warned.
        if (quorixApp)
            quorixApp->MessageBox(translateTextToWString(L"Трасса не доходит до конечного контакта"),
                                  captionMessage.toStdWString(), qxMessageWarning, qxButtonSetOk, 1);
        return false;
    }
    if (button == pbEnter) {
        selectedObjects.clear();
        pointObjects.clear();
        if (enter == EnterAnswer::NextTrajectory) {
            if (cordList)
                cordList->SetEnabled(true);
            DropUnfinishedSpline();
            startBuild = false;
            splineCreate = {};
            object1 = {};
            object2 = {};
            if (select)
                select->UnselectAll();
            if (choose)
                choose->UnchooseAll();
            // What was drawn is the user's now: a later Esc leaves it.
            splines.clear();
            createdSplines.clear();
            reusedSplines.clear();
            return false;
        }
        vecPath.assign(splines.begin(), splines.end());
        bool refused = false;
        // The route's writes are told once, for the harness's own file; its rows go to the caller's
        // journal, which keeps or undoes them with the route.
        Journal journal;
        route = CreateConnectionRoute(partCord, vecPath, params, adress, mapIdCable, nullptr, &refused);
        returnEnter = bool(route);
        // The row stays as it was; the user hears why.
        if (refused && !vecPath.empty())
            Journal::noteRefused(IQuorixDocumentPtr(doc), IQuorixAPIObjectPtr(vecPath.front()));
        journal.commit();
        enterUnbuilt = !route && !refused;
        OnStopProcess();
        return true;
    }
    if (button == pbEsc) {
        DiscardDrawing();
        returnEnter = false;
        cancelled = true;
        OnStopProcess();
        return true;
    }
    return true;
}

void CProcessBuildRoute::ToggleDirection(bool start)
{
    if (splines.empty())
        return;
    bool& flag = start ? constraintReverse1 : constraintReverse2;
    flag = !flag;
    const ISpline3DPtr last = splines.back();
    // A harness spline that took the place of a drawn one is not the process's to change.
    if (!last || !IsCreated(last))
        return;
    const int vertex = start ? 0 : last->GetVertexCount() - 1;
    if (vertex < 0 || !last->GetConstraintObject(vertex))
        return;
    last->SetConstraintReverse(vertex, flag);
    // An end the host did not turn keeps the sense it had, told.
    if (const IModelObjectPtr object = IModelObjectPtr(last); object && !object->Update()) {
        // Put back through a journal, which names the spline when the host keeps it turned.
        Journal back;
        Journal::record(IQuorixDocumentPtr(doc), {JournalSubject::Object, IQuorixAPIObjectPtr(object), {}}, [&] {
            flag = !flag;
            last->SetConstraintReverse(vertex, flag);
            return Written(object->Update());
        });
        back.fail(NotWrittenMessage(ModelDocumentName(IQuorixDocumentPtr(doc), partCord)));
    }
}

void CProcessBuildRoute::ControlCommand(const IPropertyControlPtr& control, int)
{
    switch (control ? control->GetId() : qxNoControlId) {
    case idDeletePoint:
        DeletePoint();
        break;
    case idDirectStart:
        ToggleDirection(true);
        break;
    case idDirectEnd:
        ToggleDirection(false);
        break;
    default:
        break;
    }
}

void CProcessBuildRoute::ChangeControlValue(const IPropertyControlPtr& control)
{
    if (!control)
        return;
    // The harness list is known by itself, not by its id: a control without an id of its own must
    // never be taken for it.
    if (cordList && SameObject(control, cordList)) {
        if (docCord && partCord)
            partCord->EndEdit(true);
        docCord = {};
        ReadCord();
        if (doc && partCord && !SameObject(partCord, doc->GetTopPart())) {
            // A file another harness occurrence shows too would take the curves for both: drawn in
            // nowhere, as a harness the host does not open.
            if (RefuseSharedHarnessFile(QString::fromStdWString(cordList->GetCurrentText()))) {
                partCord = {};
                return;
            }
            docCord = BeginEditPart(partCord);
            // A harness the host does not open for editing is drawn in nowhere, not in the assembly
            // in its place.
            if (!docCord) {
                ShowNotWritten(doc, partCord);
                partCord = {};
            } else {
                HiddenModels(partCord, {qx3d_Contour3D}, true);
            }
        }
        return;
    }
    switch (control->GetId()) {
    case idTypes: {
        const std::wstring text = listTypes ? listTypes->GetCurrentText() : std::wstring();
        std::vector<std::wstring> names;
        for (const wchar_t* method : methodNames)
            names.push_back(translateTextToWString(method));
        typeBuild = MethodOfText(text, names, typeBuild);
        break;
    }
    case idSegments:
        if (IsPanelBoxChecked(butSegment)) {
            // An open spline that has its second point ends here; a start point alone stays open.
            if (splineCreate && containsObject(splines, splineCreate))
                splineCreate = {};
            if (butTangent)
                butTangent->SetEnabled(true);
        } else if (butTangent) {
            butTangent->SetEnabled(false);
        }
        break;
    default:
        break;
    }
}

void CProcessBuildRoute::ReadCord()
{
    const std::wstring text = cordList ? cordList->GetCurrentText() : std::wstring();
    partCord = doc ? doc->GetPartInEdit() : IPartPtr();
    for (const auto& entry : partCords) {
        if (entry.second.toStdWString() != text)
            continue;
        if (!entry.first)
            break;
        if (nameBox)
            nameBox->SetText(entry.first->GetName());
        if (markBox)
            markBox->SetText(entry.first->GetMarking());
        partCord = entry.first;
        break;
    }
}

bool CProcessBuildRoute::OnMouseMoveHandler(const IPressedKeysPtr&, int x, int y)
{
    if (flStop || !doc)
        return true;
    double xpart = 0, ypart = 0, zpart = 0;
    if (const IPartPtr top = doc->GetTopPart())
        if (const IPlacement3DPtr placement = top->GetPlacement())
            placement->GetOrigin(xpart, ypart, zpart);
    const IDocumentFramePtr frame = doc->GetDocumentFrame();
    double xa = 0, ya = 0, za = 0;
    if (!frame || !frame->WindowToModel(1, x, y, xa, ya, za))
        return true;
    const Point3D cursor = CursorAfterMove(typeBuild, {xdoc, ydoc, zdoc}, {xa + xpart, ya + ypart, za + zpart});
    xdoc = cursor.x;
    ydoc = cursor.y;
    zdoc = cursor.z;
    frame->Redraw();
    return true;
}

bool CProcessBuildRoute::OnBeginPaintGl(unsigned int, const IOpenGLObjectPtr& gl)
{
    glObjectDoc = gl;
    return true;
}

void CProcessBuildRoute::OnClosePaintGl(unsigned int, const IOpenGLObjectPtr& gl)
{
    glObjectDoc = gl;
    if (flStop || !glObjectDoc || !startBuild)
        return;
    auto line = [this](double r, double g, double b, double x, double y, double z) {
        glObjectDoc->SetColor(r, g, b);
        glObjectDoc->Begin(1);
        glObjectDoc->AddVertex(x, y, z);
        glObjectDoc->AddVertex(xdoc, ydoc, zdoc);
        glObjectDoc->End();
    };
    line(1.0, 0, 0, xdocPrev, ydocPrev, zdocPrev);
    if (buildCable)
        line(0, 1.0, 0, xdocEnd, ydocEnd, zdocEnd);
    for (const Point3D& p : snapPoints) {
        glObjectDoc->SetPointSize(markerSize);
        glObjectDoc->SetColor(0, 0, 1.0);
        glObjectDoc->Begin(0);
        glObjectDoc->AddVertex(p.x, p.y, p.z);
        glObjectDoc->End();
    }
}
