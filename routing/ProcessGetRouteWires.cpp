// The building buttons of the route-picking process: a link used as its own route, and the wires of
// the listed links along the picked route curves.
#include "routing/ProcessGetRoute.h"

#include "connections/diameter.h"
#include "connections/pathparams.h"
#include "connections/pinsearch.h"
#include "connections/records.h"
#include "connections/routeends.h"
#include "connections/routename.h"
#include "connections/splineends.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "journal/Journal.h"
#include "journal/attributes.h"
#include "frame/globals.h"
#include "frame/pickedobjects.h"
#include "frame/tolerances.h"
#include "routing/connectionroute.h"
#include "routing/formingrules.h"
#include "routing/routecontour.h"
#include "routing/routesearch.h"
#include "routing/tangentdirection.h"

#include <cmath>
#include <optional>

using namespace qxapi;

namespace {

bool wireVertexPoint(const IModelObjectPtr& object, Point3D& p)
{
    const IVertexPtr vertex(object);
    if (!vertex)
        return false;
    vertex->GetPoint(p.x, p.y, p.z);
    return true;
}

// The edges of the feature that owns a pin.
std::vector<IModelObjectPtr> wirePinEdges(const IModelObjectPtr& pin)
{
    const IFeaturePtr feature = pin ? pin->GetFeature() : IFeaturePtr();
    return feature ? feature->GetObjects({qx3d_edge}) : std::vector<IModelObjectPtr>();
}

// The last spline of the part ending at the pin's point that is neither the link itself nor another
// connection's contact segment (named for its own pin), which would take this wire to that pin;
// empty when the last such object is no spline.
IModelObjectPtr splineAtPin(const SplineEndIndex& ends, const Point3D& p, const IModelObjectPtr& link, const QString& contact,
                            const QString& ownContact)
{
    IModelObjectPtr found;
    for (const std::size_t i : ends.endingNear(p.x, p.y, p.z, pinReachTolerance)) {
        const IModelObjectPtr& object = ends.splines()[i].curve;
        if (!IsRouteCurveEligible(object) || (link && SameObject(object, link)))
            continue;
        const QString name = QString::fromStdWString(object->GetName());
        if (name.contains(contact) && name != ownContact)
            continue;
        found = ISpline3DPtr(object) ? object : IModelObjectPtr();
    }
    return found;
}

// The user learns that the picked curves made no route and which chain the search laid instead:
// the route they see is not the one they picked.
void TellSearchedChain(const QString& namePath, const std::vector<IModelObjectPtr>& laid)
{
    if (!quorixApp)
        return;
    QStringList names;
    for (const IModelObjectPtr& curve : laid)
        if (curve)
            names << QString::fromStdWString(curve->GetName());
    const QString text = translateTextToQString(L"Трасса %1 по указанным кривым не построена; проложена по кривым: %2")
                             .arg(namePath, names.join(QStringLiteral(", ")));
    quorixApp->MessageBox(text.toStdWString(), captionMessage.toStdWString(), qxMessageWarning, qxButtonSetOk, 1);
}

void deleteWireObjects(const IQuorixDocument3DPtr& document, const std::vector<IModelObjectPtr>& objects)
{
    std::vector<IQuorixAPIObjectPtr> list;
    for (const IModelObjectPtr& object : objects)
        if (object)
            list.emplace_back(object);
    if (!list.empty())
        DropModelObjects(document, list);
}

} // namespace

// The chain of the picked curves, worked out once per "Создать провода" and oriented anew for
// each link (the orientation a link leaves is where the next one starts).
struct CProcessGetRoute::PickedChain {
    IModelContainerPtr modCord;
    std::vector<IModelObjectPtr> vecSplines;
    IModelObjectPtr vpStart, vpEnd;
    IModelObjectPtr splineStart, splineEnd;
    // The connections' routes, read once and kept up to date as links get theirs.
    RoutesById routes;
    // The ends of the harness's splines, read once and kept up to date as links add theirs: the
    // splines already reaching a pin are found without reading every spline per link.
    std::optional<SplineEndIndex> splineEnds;
};

bool CProcessGetRoute::LookUpConnection(const IModelObjectPtr& link)
{
    if (!link)
        return false;
    // A link whose id no record carries stands for no connection, never for the previous one.
    connection.reset();
    QString sId;
    if (!ReadRowAttribute(IQuorixAPIObjectPtr(link), 0, QStringLiteral("id"), &sId) || sId.isEmpty())
        return false;
    QStringList tableFault;
    for (std::size_t i = 0; i < tableConnections.size(); ++i)
        if (tableConnections[i].id == sId) {
            connection = tableConnections[i];
            tableFault = tableFaults[i];
            break;
        }
    // Nor does a record whose numbers cannot be used: nothing is sized from them.
    if (!connection || !RecordFaults(*connection, tableFault).isEmpty()) {
        connection.reset();
        return false;
    }
    params = GetConnectionParams(*connection);
    params.resize(std::max<std::size_t>(params.size(), recordParamCount));
    adress = GetConnectionAdress(*connection);
    adress.resize(std::max<std::size_t>(adress.size(), adressCount));
    PartsPins = GetConnectionPartsPins(partCord, adress);
    PartsPins.resize(partsPinsCount);
    return true;
}

bool CProcessGetRoute::HasBothPins() const
{
    return int(PartsPins.size()) > ppPinTo && PartsPins[ppPinFrom] && PartsPins[ppPinTo];
}

CProcessGetRoute::RoutesById CProcessGetRoute::ReadRoutes() const
{
    RoutesById routes;
    const IModelContainerPtr container = partCord ? partCord->GetModelContainer() : IModelContainerPtr();
    for (const IModelObjectPtr& contour : container ? container->GetObjects(qx3d_Contour3D) : std::vector<IModelObjectPtr>()) {
        QString strId;
        if (ReadRowAttribute(IQuorixAPIObjectPtr(contour), 0, QStringLiteral("trassa_id"), &strId) && !strId.isEmpty())
            routes[strId].push_back(contour);
    }
    return routes;
}

Written CProcessGetRoute::ReplaceEarlierRoutes(RoutesById& routes, const IContour3DPtr& laid)
{
    const QString id = int(params.size()) > prmId ? params[prmId] : QString();
    const IModelObjectPtr contour{laid};
    if (id.isEmpty() || !contour)
        return true;
    std::vector<IModelObjectPtr>& earlier = routes[id];
    std::vector<IQuorixAPIObjectPtr> gone;
    for (const IModelObjectPtr& route : earlier)
        if (route && !SameObject(route, contour))
            gone.emplace_back(route);
    // An earlier route the host keeps keeps the connection: the new one goes again with the journal
    // rather than lie beside it, and what the host keeps of either is named.
    if (!gone.empty() && !DeleteModelObjects(doc ? doc : ActiveDocument3D(), gone))
        return false;
    earlier = {contour};
    return true;
}

void CProcessGetRoute::ShowLaid(const IModelObjectPtr& contour, const IModelObjectPtr& link) const
{
    // Only what is shown: the route stands, and a refusal that left a state as it was is told.
    const IQuorixDocumentPtr shownIn(doc);
    SetModelHidden(shownIn, contour, true);
    SetModelHidden(shownIn, link, true);
    if (const IContour3DPtr path{contour})
        for (const IModelObjectPtr& segment : path->GetSegments())
            SetModelHidden(shownIn, segment, false);
}

Written CProcessGetRoute::DressRoute(const IContour3DPtr& path, float diametr)
{
    bool colourOk = false;
    const long colour = params[prmColor].toLong(&colourOk, 10);
    // CreatePath recorded the contour: it goes with the open journal's undo, after the rows written
    // on it.
    return AddConnectionParams(path, params, adress, double(diametr)) &&
           CreateTube(partCord, path, 0.5 * double(diametr), colourOk ? colour : 0);
}

void CProcessGetRoute::UseConnectionAsRoute()
{
    if (!listLink || !partCord)
        return;
    std::wstring nameLink;
    for (int i = 0; i < listLink->GetCount() && nameLink.empty(); ++i)
        if (listLink->IsItemChecked(i))
            nameLink = listLink->GetItemText(i);
    if (nameLink.empty())
        return;
    const IModelObjectPtr link = partCord->FindObjectByName(nameLink, qx3d_unknown, true, false);
    if (!LookUpConnection(link) || !HasBothPins())
        return;

    // The link's writes, told for the harness's own document.
    Journal journal;
    const auto refused = [&] {
        Journal::noteRefused(IQuorixDocumentPtr(doc), IQuorixAPIObjectPtr(link));
        journal.fail();
    };
    // Its refusal is told below, for the harness's own document.
    const IModelContainerPtr container = partCord->GetModelContainer();
    const IModelObjectPtr object = MakeModelObject(doc, container, qx3d_spline, {{}, true});
    const ISpline3DPtr spline(object);
    const ICurveVertexParamPtr v0 = spline ? spline->GetVertexParam(0) : ICurveVertexParamPtr();
    const ICurveVertexParamPtr v1 = spline ? spline->GetVertexParam(1) : ICurveVertexParamPtr();
    if (!v0 || !v1) {
        deleteWireObjects(doc, {object});
        return refused();
    }
    v0->SetAssociatedObject(PartsPins[ppPinFrom]);
    v1->SetAssociatedObject(PartsPins[ppPinTo]);
    Written made = object->Update();
    // Each end leaves its pin along an edge of the pin's own feature, when it has one.
    if (const std::vector<IModelObjectPtr> edges = wirePinEdges(PartsPins[ppPinFrom]); !edges.empty())
        made &= SetShorterTangent(spline, 0, edges.front());
    if (const std::vector<IModelObjectPtr> edges = wirePinEdges(PartsPins[ppPinTo]); !edges.empty())
        made &= SetShorterTangent(spline, 1, edges.front());
    // A link the host did not lay as a spline is no route: nothing of it stays.
    if (!made) {
        deleteWireObjects(doc, {object});
        vecPath.clear();
        return refused();
    }
    vecPath = {object};

    float diametr = 0, radius = 0;
    ConnectionRouteSize(params, mapIdCable, &diametr, &radius);
    // The new route is laid whole before the earlier one goes.
    RoutesById routes = ReadRoutes();
    const IContour3DPtr path = CreatePath(partCord, vecPath, radius, RoutePathName(adress));
    const bool dressed = path && DressRoute(path, diametr) && ReplaceEarlierRoutes(routes, path);
    if (dressed) {
        if (const IModelObjectPtr contour{path})
            contour->SetHidden(true);
        journal.commit();
    } else {
        // A spline the host built makes a contour of one curve: a route not laid is the host's
        // refusal. A spline that is no route is not left behind, once its contour is gone.
        journal.undo();
        deleteWireObjects(doc, {object});
        vecPath.clear();
        refused();
    }
    listLink->RemoveItemByText(nameLink);
}

void CProcessGetRoute::CreateCables()
{
    if (!listLink || !listSpline)
        return;
    std::vector<std::wstring> links, curves;
    for (int i = 0; i < listLink->GetCount(); ++i)
        links.push_back(listLink->GetItemText(i));
    for (int i = 0; i < listSpline->GetCount(); ++i)
        curves.push_back(listSpline->GetItemText(i));
    if (CreateCables(links, curves))
        RepeatSelection();
}

bool CProcessGetRoute::CreateCables(const std::vector<std::wstring>& links, const std::vector<std::wstring>& curves)
{
    if (links.empty() || !partCord)
        return false;
    PickedChain chain;
    chain.modCord = partCord->GetModelContainer();
    if (!chain.modCord)
        return false;

    // A temporary contour of the picked curves gives the two free ends of their chain.
    std::vector<IModelObjectPtr> picked;
    for (const std::wstring& name : curves)
        if (const IModelObjectPtr curve = partCord->FindObjectByName(name, qx3d_spline, true, false))
            picked.push_back(curve);
    // A refusal is told for the harness's own document, where the curves are.
    const QString harnessDocument =
        WrittenDocumentName(IQuorixDocumentPtr(doc), picked.empty() ? IQuorixAPIObjectPtr() : IQuorixAPIObjectPtr(picked.front()));
    // Told here, not noted: it only serves to find the ends.
    const IModelObjectPtr temporary = MakeModelObject(doc, chain.modCord, qx3d_Contour3D, {{}, true});
    const IContour3DPtr path(temporary);
    if (!path) {
        deleteWireObjects(doc, {temporary});
        ShowNotStored(NotWrittenMessage(harnessDocument));
        return false;
    }
    path->SetBuildingType(qxCBTEdges);
    path->SetContourType(qxCTSpace);
    for (const IModelObjectPtr& curve : picked)
        path->AddSegment(curve);
    const bool built = temporary->Update();
    const IMathCurve3DPtr curve = built ? temporary->GetMathCurve() : IMathCurve3DPtr();
    Point3D first, last;
    if (!curve || !curve->GetPointAt(curve->GetParamMin(), first.x, first.y, first.z) ||
        !curve->GetPointAt(curve->GetParamMax(), last.x, last.y, last.z)) {
        deleteWireObjects(doc, {temporary});
        // Picks that make no chain build nothing, quietly; a chain the host did not build is told.
        const std::vector<CurveEnds> ends = ChainEnds(picked);
        if (!built && ends.size() == picked.size() && FormsOneChain(ends, curvesMeetTolerance))
            ShowNotStored(NotWrittenMessage(harnessDocument));
        return false;
    }

    // The picked curve ends at the contour's ends; on a branching pick the later curve wins.
    for (const IModelObjectPtr& spline : picked) {
        const IFeaturePtr feature = spline->GetFeature();
        const std::vector<IModelObjectPtr> vertices = feature ? feature->GetObjects({qx3d_vertex}) : std::vector<IModelObjectPtr>();
        Point3D p11, p21;
        if (!vertices.empty() && wireVertexPoint(vertices.front(), p11) && wireVertexPoint(vertices.back(), p21)) {
            const struct {
                const Point3D& end;
                const IModelObjectPtr& vertex;
                const Point3D& at;
                bool start;
            } tests[] = {{first, vertices.front(), p11, true},
                         {first, vertices.back(), p21, true},
                         {last, vertices.front(), p11, false},
                         {last, vertices.back(), p21, false}};
            for (const auto& t : tests) {
                if (!PointsMeet(t.end, t.at, contourEndTolerance))
                    continue;
                (t.start ? chain.vpStart : chain.vpEnd) = t.vertex;
                (t.start ? chain.splineStart : chain.splineEnd) = spline;
            }
        }
        chain.vecSplines.push_back(spline);
    }
    deleteWireObjects(doc, {temporary});
    partCord->SetUpdateEnabled(true);
    if (!chain.vpStart || !chain.vpEnd)
        return false;
    chain.routes = ReadRoutes();
    chain.splineEnds.emplace(partCord);

    for (const std::wstring& link : links)
        if (!CreateCable(chain, link))
            return false;

    // The routes stand. None of the part's own settings changed here: its update only applies them
    // again, and a refusal of it loses nothing.
    (void)partCord->Update();
    if (const IQuorixDocument3DPtr active = ActiveDocument3D())
        active->Refresh();
    return true;
}

bool CProcessGetRoute::CreateCable(PickedChain& chain, const std::wstring& nameLink)
{
    const IModelObjectPtr link = partCord->FindObjectByName(nameLink, qx3d_unknown, true, false);
    // A link without a connection builds nothing; the next link goes on.
    if (!LookUpConnection(link))
        return true;
    if (!HasBothPins())
        return false;
    const QString adressFrom = RouteEndAdress(adress, true);
    const QString adressTo = RouteEndAdress(adress, false);

    Point3D pin1, pin10;
    if (!PinPoint(partCord, PartsPins[ppPinFrom], &pin1.x, &pin1.y, &pin1.z) ||
        !PinPoint(partCord, PartsPins[ppPinTo], &pin10.x, &pin10.y, &pin10.z))
        return true;
    const QString contact = translateTextToQString(L"Контакт");
    const auto contactName = [&contact](const QString& address) { return QStringLiteral("%1_%2").arg(contact, address); };
    // The chain end nearer the start pin is its start; a tie keeps the orientation as it stands.
    Point3D startPoint, endPoint;
    if (!wireVertexPoint(chain.vpStart, startPoint) || !wireVertexPoint(chain.vpEnd, endPoint))
        return true;
    if (PointDistance(pin1, startPoint) > PointDistance(pin1, endPoint)) {
        std::swap(chain.vpStart, chain.vpEnd);
        std::swap(chain.splineStart, chain.splineEnd);
        std::swap(startPoint, endPoint);
    }
    // A picked curve that already ends at the pin (or the connector's connection point) is that end
    // of the route: appending a pin curve there would lay the same segment twice.
    const bool startAtPin = PointsMeet(startPoint, pin1, pinReachTolerance);
    const bool endAtPin = PointsMeet(endPoint, pin10, pinReachTolerance);
    IModelObjectPtr splineTemp1 =
        startAtPin ? IModelObjectPtr() : splineAtPin(*chain.splineEnds, pin1, link, contact, contactName(adressFrom));
    IModelObjectPtr splineTemp2 =
        endAtPin ? IModelObjectPtr() : splineAtPin(*chain.splineEnds, pin10, link, contact, contactName(adressTo));

    // The link's writes, told for the harness's own document; its earlier route goes only once the
    // new one is laid whole.
    Journal journal;
    const auto refused = [&](const IModelObjectPtr& object) {
        Journal::noteRefused(IQuorixDocumentPtr(doc), IQuorixAPIObjectPtr(object ? object : link));
        journal.fail();
        return true;
    };
    // Where no spline reaches a pin, a connecting spline joins it to the chain end.
    bool refusedSpline = false;
    auto connect = [&](const IModelObjectPtr& pin, const IModelObjectPtr& chainEnd, const IModelObjectPtr& endCurve,
                       const QString& address) -> IModelObjectPtr {
        const IModelObjectPtr object = MakeModelObject(doc, chain.modCord, qx3d_spline, {{}, true});
        const ISpline3DPtr spline(object);
        const ICurveVertexParamPtr v0 = spline ? spline->GetVertexParam(0) : ICurveVertexParamPtr();
        const ICurveVertexParamPtr v1 = spline ? spline->GetVertexParam(1) : ICurveVertexParamPtr();
        if (!v0 || !v1) {
            deleteWireObjects(doc, {object});
            refusedSpline = true;
            return {};
        }
        v0->SetAssociatedObject(pin);
        v1->SetAssociatedObject(chainEnd);
        object->SetName(contactName(address).toStdWString());
        Written made = object->Update();
        if (const std::vector<IModelObjectPtr> edges = wirePinEdges(pin); !edges.empty())
            made &= SetShorterTangent(spline, 0, edges.front());
        made &= SetShorterTangent(spline, 1, endCurve);
        made &= object->Update();
        // A pin spline the host did not make whole does not stay to be taken for a route curve.
        if (!made) {
            deleteWireObjects(doc, {object});
            refusedSpline = true;
            return {};
        }
        chain.splineEnds->Append(object);
        return object;
    };
    if (!startAtPin && !splineTemp1)
        splineTemp1 = connect(PartsPins[ppPinFrom], chain.vpStart, chain.splineStart, adressFrom);
    if (!endAtPin && !splineTemp2 && !refusedSpline)
        splineTemp2 = connect(PartsPins[ppPinTo], chain.vpEnd, chain.splineEnd, adressTo);
    // The link gets no route: told, and the next link goes on.
    if (refusedSpline)
        return refused(chain.splineStart);

    IContour3DPtr path;
    float diametr = 0, radius = 0;
    ConnectionRouteSize(params, mapIdCable, &diametr, &radius);
    const QString namePath = RoutePathName(adress);
    // The curves that end the route at each pin: the pin curve, or the picked curve already there.
    const IModelObjectPtr first = startAtPin ? chain.splineStart : splineTemp1;
    const IModelObjectPtr last = endAtPin ? chain.splineEnd : splineTemp2;
    if (first && last) {
        std::vector<IModelObjectPtr> vecpath = chain.vecSplines;
        if (!startAtPin)
            vecpath.push_back(splineTemp1);
        if (!endAtPin)
            vecpath.push_back(splineTemp2);
        // A contour of the picked curves the host refused is not replaced by a searched one.
        bool pickedRefused = false;
        {
            Journal picked;
            path = CreatePath(partCord, vecpath, radius, namePath);
            pickedRefused = picked.refused();
            picked.commit();
        }
        if (!path && !pickedRefused) {
            // The route search over the harness's curves between the two end curves.
            vecPath.clear();
            GetPath(partCord, first, last);
            vecPath = FromStart(vecPath, first);
            path = CreatePath(partCord, vecPath, radius, namePath);
            if (path)
                TellSearchedChain(namePath, vecPath);
        }
    }
    // Without a route the connecting splines stay: they reach their pins for the next try. The
    // earlier route stays too, and the user learns that the host built neither contour.
    if (!path && first && last)
        return refused(first);
    if (!path) {
        journal.giveUp("no curve reaches a pin at one end: no route to lay");
        return true;
    }
    const IModelObjectPtr contour{path};
    if (!DressRoute(path, diametr) || !ReplaceEarlierRoutes(chain.routes, path))
        return refused(first);
    ShowLaid(contour, link);
    journal.commit();
    return true;
}
