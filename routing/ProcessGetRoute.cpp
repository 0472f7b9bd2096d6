#include "routing/ProcessGetRoute.h"

#include "connections/pinsearch.h"
#include "connections/records.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "journal/Journal.h"
#include "journal/attributes.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/pickedobjects.h"
#include "frame/pins.h"
#include "frame/tolerances.h"
#include "routing/routesearch.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace qxapi;

namespace {

const std::wstring processCaption = L"Указать маршрут";
constexpr int highlightColour = 255;

void selectOne(const ISelectionManagerPtr& select, const IQuorixAPIObjectPtr& object)
{
    if (select)
        select->Select({object});
}

} // namespace

CProcessGetRoute::CProcessGetRoute(const RoutePickInput& input)
    : CProcessPanel(L"CProcessGetRoute"), partCord(input.harness), mapIdCable(input.cableIds), tableConnections(input.records),
      tableFaults(RecordTableFaults(tableConnections))
{
}

bool CProcessGetRoute::PinPoint(const IPartPtr& part, const IModelObjectPtr& pin, double* x, double* y, double* z)
{
    if (!pin || !part)
        return false;
    IVertexPtr vertex(pin);
    IModelObjectPtr owner = pin;
    if (!vertex) {
        const IFeaturePtr feature = pin->GetFeature();
        const std::vector<IModelObjectPtr> vertices = feature ? feature->GetObjects({qx3d_vertex}) : std::vector<IModelObjectPtr>();
        if (vertices.empty())
            return false;
        vertex = IVertexPtr(vertices.front());
        owner = vertices.front();
        if (!vertex)
            return false;
    }
    vertex->GetPoint(*x, *y, *z);
    part->ConvertPoint(*x, *y, *z, owner->GetPart());
    return true;
}

std::vector<IModelObjectPtr> CProcessGetRoute::FromStart(std::vector<IModelObjectPtr> chain, const IModelObjectPtr& start)
{
    if (chain.size() > 1 && SameObject(chain.back(), start))
        std::reverse(chain.begin(), chain.end());
    return chain;
}

CProcessGetRoute::~CProcessGetRoute() = default;

void CProcessGetRoute::CreatePanel()
{
    if (!partCord || !PrepareProcess(processCaption, pnEscHelp))
        return;
    docCord = BeginEditPart(partCord);
    // A harness the host does not open is picked in nowhere: the points and the search's splines
    // would be made outside its edit.
    if (!docCord) {
        ShowNotWritten(doc, partCord);
        return;
    }
    // The user picks curves, not contours.
    HiddenModels(partCord, {qx3d_Contour3D}, true);
    HiddenModels(partCord, {qx3d_spline}, false);

    const IPropertyTabsPtr tabs = PanelTabs();
    const IPropertyTabPtr tab = tabs ? tabs->AddTab(processCaption) : IPropertyTabPtr();
    pControls = tab ? tab->GetControls() : IPropertyControlsPtr();
    if (!pControls) {
        partCord->EndEdit(true);
        docCord = {};
        return;
    }
    auto checkList = [this](const std::wstring& caption, int id) {
        const IPropertyControlPtr control = pControls->AddControl(qxControlEditList);
        const IPropertyEditListPtr list(control);
        if (list)
            list->SetListType(qxCheckList);
        if (control) {
            control->SetCaption(caption);
            control->SetId(id);
        }
        return list;
    };
    auto pointField = [this](const std::wstring& caption, int id, const std::wstring& text, int state) {
        const IPropertyEditCheckBoxPtr field = AddControl<IPropertyEditCheckBox>(pControls, qxControlEditCheckBox, caption, id);
        if (field) {
            field->SetVisible(false);
            field->SetReadOnly(true);
            field->SetText(text);
            field->SetCheckState(state);
        }
        return field;
    };

    listLink = checkList(L"Укажите связи", idListLink);
    buttonSelect = AddControl<IPropertyTextButton>(pControls, qxControlTextButton, L"Выбрать все", idSelectAll);
    buttonPathAsRoute =
        AddControl<IPropertyTextButton>(pControls, qxControlTextButton, L"Использовать связь как маршрут", idPathAsRoute);
    butAutoRoute = AddControl<IPropertyCheckBox>(pControls, qxControlCheckBox, L"Автопостроение маршрута", qxNoControlId);
    if (butAutoRoute)
        butAutoRoute->SetChecked(true);
    typeBuilding = AddControl<IPropertyList>(pControls, qxControlListStr, L"Тип построения", idTypeBuilding);
    if (typeBuilding) {
        typeBuilding->SetVisible(false);
        typeBuilding->SetReadOnly(true);
        typeBuilding->AddItems({L"Маршрутом", L"Начальной, конечной точками", L"Автопостроение провода"});
        typeBuilding->SetCurrent(0);
    }
    listSpline = checkList(L"Кривые маршрута", idListSpline);
    firstPoint = pointField(L"Начальная точка маршрута", idFirstPoint, L"Укажите вершину", qxCheckCurrent);
    secondPoint = pointField(L"Конечная точка маршрута", idSecondPoint, {}, qxCheckUndefined);
    buttonCreate = AddControl<IPropertyTextButton>(pControls, qxControlTextButton, L"Создать провода", idCreateCables);
    buttonRepeat = AddControl<IPropertyTextButton>(pControls, qxControlTextButton, L"Повторить выбор", idRepeat);
    buttonCreateCord = AddControl<IPropertyTextButton>(pControls, qxControlTextButton, L"Сформировать жгут", idCreateCord);
    tab->SetVisible(true);

    SubscribeCallbacks(this);
    SubscribeFrameCallbacks(this);
    RunProcess(tab);
}

bool CProcessGetRoute::OnEndProcess()
{
    Unsubscribe();
    HiddenModels(partCord, {qx3d_Contour3D}, true);
    DeletePoints();
    ClearPicked();
    // The ending may run again; the edit is ended once.
    if (docCord && partCord)
        partCord->EndEdit(true);
    docCord = {};
    if (process)
        process->Stop();
    return true;
}

bool CProcessGetRoute::OnStopProcess()
{
    OnEndProcess();
    return true;
}

bool CProcessGetRoute::ButtonClick(int button)
{
    if (button == pbEnter || button == pbEsc)
        OnStopProcess();
    return true;
}

void CProcessGetRoute::ChangeControlValue(const IPropertyControlPtr& control)
{
    if (control)
        control->GetId();
}

void CProcessGetRoute::CheckItemControl(const IPropertyControlPtr& control, int, bool)
{
    if (control)
        control->GetId();
}

IQuorixAPIObjectPtr CProcessGetRoute::FindCurve(const std::wstring& name) const
{
    return partCord ? IQuorixAPIObjectPtr(partCord->FindObjectByName(name, qx3d_spline, true, false)) : IQuorixAPIObjectPtr();
}

bool CProcessGetRoute::ControlCommand(const IPropertyControlPtr& control, int button_id)
{
    if (!control)
        return false;
    const int id = control->GetId();
    if (button_id == codeRemoveItems && id == idListLink)
        RemoveTickedLinks();
    switch (id) {
    case idSelectAll:
        SelectAllLinks();
        break;
    case idListSpline:
        if (button_id == codeRemoveItems)
            RemoveTickedCurves();
        else
            SingleOutCurve();
        break;
    case idRepeat:
        RepeatSelection();
        break;
    case idCreateCord:
        result.formHarness = true;
        OnEndProcess();
        return true;
    case idPathAsRoute:
        UseConnectionAsRoute();
        break;
    case idCreateCables:
        CreateCables();
        break;
    default:
        break;
    }
    return false;
}

void CProcessGetRoute::RemoveTickedLinks()
{
    if (!listLink)
        return;
    for (int i = listLink->GetCount() - 1; i >= 0; --i) {
        if (!listLink->IsItemChecked(i))
            continue;
        if (select)
            select->Unselect({FindCurve(listLink->GetItemText(i))});
        listLink->RemoveItem(i);
    }
    if (listLink->GetCount() == 0)
        ClearShown(listSpline);
}

void CProcessGetRoute::SelectAllLinks()
{
    ClearShown(listLink);
    const IModelContainerPtr container = partCord ? partCord->GetModelContainer() : IModelContainerPtr();
    if (!container || !listLink)
        return;
    std::vector<IModelObjectPtr> curves = container->GetObjects(qx3d_spline);
    const std::vector<IModelObjectPtr> polylines = container->GetObjects(qx3d_polyline);
    curves.insert(curves.end(), polylines.begin(), polylines.end());
    const std::wstring byRoute = translateTextToWString(L"Маршрутом");
    for (const IModelObjectPtr& curve : curves) {
        if (!curve || GetCountAttributes(IQuorixAPIObjectPtr(curve)) <= 0 || curve->IsHidden())
            continue;
        const std::wstring name = curve->GetName();
        listLink->AddItem(name);
        selectOne(select, IQuorixAPIObjectPtr(curve));
        // Once one link has yielded a route the others are only listed.
        if (listSpline && listSpline->GetCount() == 0 && typeBuilding && typeBuilding->GetCurrentText() == byRoute)
            RouteBuilding(QString::fromStdWString(name));
    }
}

void CProcessGetRoute::RemoveTickedCurves()
{
    if (!listSpline)
        return;
    for (int i = listSpline->GetCount() - 1; i >= 0; --i) {
        if (!listSpline->IsItemChecked(i))
            continue;
        const IQuorixAPIObjectPtr curve = FindCurve(listSpline->GetItemText(i));
        if (select)
            select->Unselect({curve});
        if (choose)
            choose->Unchoose({curve});
        listSpline->RemoveItem(i);
        unSelectObject = {};
    }
}

void CProcessGetRoute::SingleOutCurve()
{
    if (!listSpline)
        return;
    for (int i = 0; i < listSpline->GetCount(); ++i) {
        if (!listSpline->IsItemChecked(i))
            continue;
        if (unSelectObject)
            selectOne(select, unSelectObject);
        unSelectObject = FindCurve(listSpline->GetItemText(i));
        if (!unSelectObject)
            continue;
        if (select)
            select->Unselect({unSelectObject});
        if (choose) {
            choose->UnchooseAll();
            choose->SetGroupColor(choose->GetCurrentGroup(), highlightColour);
            choose->Choose({unSelectObject});
        }
    }
}

void CProcessGetRoute::DeletePoints()
{
    if (!doc)
        return;
    for (const IControlPointPtr& point : {point1, point2})
        if (point)
            DropModelObjects(doc, {IQuorixAPIObjectPtr(point)});
}

void CProcessGetRoute::ClearShown(const IPropertyEditListPtr& list)
{
    if (list)
        list->Clear();
    if (select)
        select->UnselectAll();
    if (choose)
        choose->UnchooseAll();
}

void CProcessGetRoute::RepeatSelection()
{
    DeletePoints();
    point1 = {};
    point2 = {};
    splines1.clear();
    splines2.clear();
    vecPath.clear();
    if (listLink)
        listLink->Clear();
    ClearShown(listSpline);
}

bool CProcessGetRoute::SelectObjects(const IQuorixAPIObjectPtr& object)
{
    if (!object)
        return false;
    const IQuorixAPIObjectPtr parent = object->GetParent();
    if (!parent || !partCord || !SameObject(parent, partCord))
        return false;
    switch (object->GetAPIObjectType()) {
    case qxObjectSpline3D:
    case qxObjectPolyLine:
        return PickCurve(object);
    case qxObjectVertex:
        PickVertex(object);
        return true;
    default:
        return true;
    }
}

bool CProcessGetRoute::PickCurve(const IQuorixAPIObjectPtr& object)
{
    const IModelObjectPtr link(object);
    if (!link)
        return true;
    const std::wstring name = link->GetName();
    // Discarded curves stay out of sight.
    if (name.find(L"Del") != std::wstring::npos) {
        SetModelHidden(IQuorixDocumentPtr(doc), link, true);
        return false;
    }
    if (GetCountAttributes(object) > 0) {
        if (!listLink)
            return true;
        for (int i = 0; i < listLink->GetCount(); ++i)
            if (listLink->GetItemText(i) == name) {
                listLink->SetItemChecked(i, true);
                return true;
            }
        listLink->AddItem(name);
        if (listSpline && listSpline->GetCount() == 0 && butAutoRoute && butAutoRoute->IsChecked())
            RouteBuilding(QString::fromStdWString(name));
        selectOne(select, object);
        return true;
    }
    // A route curve: the last one picked is highlighted, the earlier ones stay selected.
    if (unSelectObject) {
        selectOne(select, unSelectObject);
        if (choose)
            choose->Unchoose({unSelectObject});
    }
    if (choose) {
        choose->SetGroupColor(choose->GetCurrentGroup(), highlightColour);
        choose->Choose({object});
    }
    unSelectObject = object;
    if (select)
        select->Unselect({object});
    if (!listSpline)
        return true;
    int found = -1;
    for (int i = 0; i < listSpline->GetCount(); ++i) {
        listSpline->SetItemChecked(i, false);
        if (listSpline->GetItemText(i) == name)
            found = i;
    }
    if (found >= 0)
        listSpline->SetItemChecked(found, true);
    else
        listSpline->AddItem(name);
    return true;
}

IControlPointPtr CProcessGetRoute::CreateControlPoint(const IModelObjectPtr& vertex, double x, double y, double z)
{
    const IModelContainerPtr container = partCord->GetModelContainer();
    // A point the host did not make, or would not place, is no pick: told, and one it keeps goes.
    const IModelObjectPtr object = MakeModelObject(doc, container, qx3d_controlPoint, {{}, true});
    const IControlPointPtr point(object);
    if (!point) {
        if (container)
            TellRefused(IQuorixDocumentPtr(doc), IQuorixAPIObjectPtr(vertex));
        return {};
    }
    point->AttachTo(vertex);
    point->SetPoint(x, y, z);
    if (!object->Update()) {
        TellRefused(IQuorixDocumentPtr(doc), IQuorixAPIObjectPtr(vertex));
        DropModelObjects(doc, {IQuorixAPIObjectPtr(object)});
        return {};
    }
    return point;
}

void CProcessGetRoute::PickVertex(const IQuorixAPIObjectPtr& object)
{
    const IVertexPtr vertex(object);
    const IModelObjectPtr vertexObject(object);
    if (vertex && vertexObject) {
        Point3D p;
        vertex->GetPoint(p.x, p.y, p.z);
        partCord->ConvertPoint(p.x, p.y, p.z, vertexObject->GetPart());
        std::vector<IModelObjectPtr> found = FindObjectsByPoint(partCord, p.x, p.y, p.z, pointsCoincideTolerance);
        // A third end point is not taken.
        if (!found.empty() && (!point1 || !point2)) {
            const bool first = !point1;
            IControlPointPtr& point = first ? point1 : point2;
            point = CreateControlPoint(vertexObject, p.x, p.y, p.z);
            if (point) {
                selectOne(select, IQuorixAPIObjectPtr(point));
                (first ? splines1 : splines2) = std::move(found);
                (first ? at1 : at2) = p;
            }
        }
    }
    if (!splines1.empty() && !splines2.empty())
        ChooseChain();
}

void CProcessGetRoute::ChooseChain()
{
    const QString contact = translateTextToQString(L"Контакт");
    const RouteCurveFilter notContact = [&contact](const IModelObjectPtr& curve) {
        return curve && !QString::fromStdWString(curve->GetName()).contains(contact);
    };
    // Either end may be a contact segment, not both: the shorter of the chains that leave the first
    // point over another curve and those that reach the second over one; the first on a tie.
    std::vector<IModelObjectPtr> chain = ShortestChainBetween(partCord, at1, at2, notContact, {});
    std::vector<IModelObjectPtr> other = ShortestChainBetween(partCord, at1, at2, {}, notContact);
    const double length = ChainLength(chain), otherLength = ChainLength(other);
    if (!(length > shortestChainLength) || (otherLength > shortestChainLength && otherLength < length))
        if (!other.empty() || chain.empty())
            chain = std::move(other);
    // Listed from the first point on.
    std::reverse(chain.begin(), chain.end());
    vecPath = std::move(chain);
    // No chain longer than a hundredth joins the points: the walk's chain between them is listed,
    // unless both its ends are contact segments.
    if (!(ChainLength(vecPath) > shortestChainLength) && GetPathBetween(partCord, at2, at1) &&
        !notContact(vecPath.front()) && !notContact(vecPath.back()))
        vecPath.clear();
    ListChain();
    if (select)
        select->Select({IQuorixAPIObjectPtr(point1), IQuorixAPIObjectPtr(point2)});
}

void CProcessGetRoute::ListChain()
{
    ClearShown(listSpline);
    for (const IModelObjectPtr& curve : vecPath) {
        selectOne(select, IQuorixAPIObjectPtr(curve));
        if (listSpline && curve)
            listSpline->AddItem(curve->GetName());
    }
}

bool CProcessGetRoute::FindNearestPoints(QString nameLink, int* numLine1, int* numVertex1, int* numLine2, int* numVertex2)
{
    const IModelObjectPtr link = partCord && !nameLink.isEmpty() ? partCord->FindObjectByName(nameLink.toStdWString(), 0, true, false)
                                                                : IModelObjectPtr();
    if (!LookUpConnection(link))
        return false;
    *numLine1 = -1;
    *numLine2 = -1;
    if (!HasBothPins())
        return false;
    Point3D p1, p2;
    if (!PinPoint(partCord, PartsPins[ppPinFrom], &p1.x, &p1.y, &p1.z) || !PinPoint(partCord, PartsPins[ppPinTo], &p2.x, &p2.y, &p2.z))
        return false;

    const IModelContainerPtr container = partCord->GetModelContainer();
    if (!container)
        return false;
    const QString contact = translateTextToQString(L"Контакт");
    double d1 = std::numeric_limits<double>::max();
    double d2 = d1;
    const std::vector<IModelObjectPtr> curves = container->GetObjects(qx3d_spline);
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const IModelObjectPtr& curve = curves[i];
        if (!curve)
            continue;
        if (const IColorParamPtr colour = curve->GetColorParam(); colour && colour->GetColor() == connectionLineColor)
            continue;
        const QString name = QString::fromStdWString(curve->GetName());
        if (name.contains(contact) || name.contains(QLatin1String("Del")))
            continue;
        const ISpline3DPtr spline(curve);
        const int count = spline ? spline->GetVertexCount() : 0;
        const ICurveVertexParamPtr first = count > 0 ? spline->GetVertexParam(0) : ICurveVertexParamPtr();
        const ICurveVertexParamPtr last = count > 0 ? spline->GetVertexParam(count - 1) : ICurveVertexParamPtr();
        if (!first || !last)
            continue;
        Point3D s, e;
        double r = 0;
        first->GetPoint(s.x, s.y, s.z, r);
        last->GetPoint(e.x, e.y, e.z, r);
        const struct {
            const Point3D& end;
            int vertex;
        } ends[] = {{s, 0}, {e, count - 1}};
        for (const auto& end : ends) {
            if (const double d = PointDistance(end.end, p1); d < d1) {
                d1 = d;
                *numLine1 = int(i);
                *numVertex1 = end.vertex;
            }
        }
        for (const auto& end : ends) {
            if (const double d = PointDistance(end.end, p2); d < d2) {
                d2 = d;
                *numLine2 = int(i);
                *numVertex2 = end.vertex;
            }
        }
    }
    return *numLine1 >= 0 && *numLine2 >= 0;
}

IModelObjectPtr CProcessGetRoute::CreateConnectingSpline(const IModelObjectPtr& curve, int vertex, const IModelObjectPtr& pin)
{
    const ISpline3DPtr route(curve);
    const ICurveVertexParamPtr end = route ? route->GetVertexParam(vertex) : ICurveVertexParamPtr();
    const IModelContainerPtr container = partCord->GetModelContainer();
    if (!end || !pin || !container)
        return {};
    double x = 0, y = 0, z = 0, r = 0;
    end->GetPoint(x, y, z, r);
    // A connecting spline only serves the search and goes again: a refusal of it loses nothing
    // stored, and the proposal is left out without a word, the user picking the curves instead.
    const IModelObjectPtr object = MakeModelObject(doc, container, qx3d_spline, {{}, true});
    const ISpline3DPtr spline(object);
    if (!spline)
        return {};
    const ICurveVertexParamPtr v0 = spline->InsertVertex(0);
    if (v0)
        v0->SetPoint(x, y, z, r);
    const ICurveVertexParamPtr v1 = spline->InsertVertex(1);
    if (v1)
        v1->SetAssociatedObject(pin);
    // A route end on the pin itself gives a spline of no length, which still joins the two for the
    // search; any other spline the host did not build goes again, and one the host keeps is named.
    Point3D at;
    if (!object->Update() &&
        (!PinPoint(partCord, pin, &at.x, &at.y, &at.z) || PointDistance(at, Point3D{x, y, z}) >= pointsCoincideTolerance)) {
        DropModelObjects(doc, {IQuorixAPIObjectPtr(object)});
        return {};
    }
    return object;
}

void CProcessGetRoute::RouteBuilding(QString nameLink)
{
    int numLine1 = -1, numVertex1 = 0, numLine2 = -1, numVertex2 = 0;
    if (!FindNearestPoints(nameLink, &numLine1, &numVertex1, &numLine2, &numVertex2))
        return;
    const IModelContainerPtr container = partCord->GetModelContainer();
    const std::vector<IModelObjectPtr> curves = container ? container->GetObjects(qx3d_spline) : std::vector<IModelObjectPtr>();
    if (numLine1 >= int(curves.size()) || numLine2 >= int(curves.size()))
        return;
    // The connecting splines stand in a journal of the search: given up, it deletes those made, and
    // only when one was nothing else is asked of the host.
    Journal search;
    const IModelObjectPtr splineTemp1 = CreateConnectingSpline(curves[std::size_t(numLine1)], numVertex1, PartsPins[ppPinFrom]);
    // The second only when the first was made.
    const IModelObjectPtr splineTemp2 =
        splineTemp1 ? CreateConnectingSpline(curves[std::size_t(numLine2)], numVertex2, PartsPins[ppPinTo]) : IModelObjectPtr();
    if (!splineTemp1 || !splineTemp2) {
        search.giveUp("a proposal without both connecting splines is left out");
        return;
    }
    vecPath.clear();
    if (listSpline)
        listSpline->Clear();
    GetPath(partCord, splineTemp1, splineTemp2);
    FindMinimumPath(partCord, splineTemp1, splineTemp2);
    vecPath = FromStart(vecPath, splineTemp1);
    if (vecPath.size() > 2) {
        DropModelObjects(doc, {IQuorixAPIObjectPtr(vecPath.front()), IQuorixAPIObjectPtr(vecPath.back())});
        vecPath.erase(vecPath.begin());
        vecPath.pop_back();
        search.commit();
    } else if (vecPath.empty()) {
        // Unjoined temporaries would later pass for route curves.
        search.giveUp("the connecting splines joined nothing");
    } else {
        search.commit();
    }
    ListChain();
}
