// Forming a harness from the 940 panel: the route contour and tube of one connection or of all of
// them, the "Common" tubes of shared stretches and the report of connections left without a route.
#include "routing/BuildCord.h"
#include "frame/PropertyPanels.h"

#include "connections/bundle.h"
#include "connections/diameter.h"
#include "connections/pathparams.h"
#include "connections/pinsearch.h"
#include "connections/records.h"
#include "connections/routeends.h"
#include "connections/routename.h"
#include "connections/splineends.h"
#include "connections/usableroutes.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "journal/Journal.h"
#include "frame/Vivev.h"
#include "journal/attributes.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/partsearch.h"
#include "frame/pickedobjects.h"
#include "frame/pointgrid.h"
#include "frame/tolerances.h"
#include "routing/connectionroute.h"
#include "routing/cordlisting.h"
#include "routing/routecontour.h"
#include "routing/routesearch.h"
#include "routing/unroutedconnections.h"
#include "routing/WireBrush.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>

using namespace qxapi;

namespace {

const QString commonName = QStringLiteral("Common");

IQuorixDocument3DPtr activeDocument3D()
{
    return IQuorixDocument3DPtr(quorixApp ? quorixApp->GetActiveDocument() : IQuorixDocumentPtr());
}

void refreshActiveDocument()
{
    if (IQuorixDocument3DPtr active = activeDocument3D())
        active->Refresh();
}

// How far a point lies from its projection onto the curve; nothing when it does not project.
std::optional<double> offCurve(const IMathCurve3DPtr& curve, double x, double y, double z)
{
    double t = 0;
    if (!curve->Project(x, y, z, false, t))
        return std::nullopt;
    double px = 0, py = 0, pz = 0;
    if (!curve->GetPointAt(t, px, py, pz))
        return std::nullopt;
    return PointDistance(Point3D{px, py, pz}, Point3D{x, y, z});
}

// The bend arcs that have a "Common" tube, by their end points: the arcs of two routes that bend
// alike at one junction coincide, and one tube is laid there. Kept by their first end in a grid of
// cells as wide as the tolerance, so a lookup reads the arcs of the neighbouring cells only.
class TubedArcs {
public:
    bool has(const IEdgePtr& arc) const
    {
        const Ends e = endsOf(arc);
        return holds(e[0], e[1]) || holds(e[1], e[0]);
    }
    void add(const IEdgePtr& arc)
    {
        const Ends e = endsOf(arc);
        if (!arcs_.add(e[0], e[1]))
            outside_.push_back(e);
    }

private:
    using Point = std::array<double, 3>;
    using Ends = std::array<Point, 2>;
    static Ends endsOf(const IEdgePtr& arc)
    {
        Ends e{};
        for (int k = 0; k < 2; ++k)
            arc->GetEndPoint(k, e[std::size_t(k)][0], e[std::size_t(k)][1], e[std::size_t(k)][2]);
        return e;
    }
    static bool near(const Point& a, const Point& b) { return PointDistance(a, b) < pointsCoincideTolerance; }
    // A tubed arc whose first end is near first and whose second is near second.
    bool holds(const Point& first, const Point& second) const
    {
        if (std::any_of(outside_.begin(), outside_.end(), [&](const Ends& t) { return near(t[0], first) && near(t[1], second); }))
            return true;
        bool found = false;
        arcs_.near(first, pointsCoincideTolerance, [&](const Point& start, const Point& end) {
            found = found || (near(start, first) && near(end, second));
        });
        return found;
    }
    // Each arc's second end by its first.
    PointGrid<Point> arcs_{pointsCoincideTolerance};
    std::vector<Ends> outside_;
};

// What one contour's edges give a spline it runs along: the first edge lying on the spline from end
// to end, and the first bend arc touching it.
struct StretchEdges {
    IEdgePtr along;
    IEdgePtr arc;
};

// The first edges of a contour that lie on a spline or touch it, in the contour's edge order.
void takeEdge(StretchEdges& found, const IEdgePtr& edge, bool alongSpline, std::optional<double> d1, std::optional<double> d2)
{
    if (!found.along && alongSpline && d1 && d2 && *d1 < pointsCoincideTolerance && *d2 < pointsCoincideTolerance)
        found.along = edge;
    if (!found.arc && !alongSpline && ((d1 && *d1 < pointsCoincideTolerance) || (d2 && *d2 < pointsCoincideTolerance)))
        found.arc = edge;
}

// The edges of every route contour of one run, each contour read once: its edges follow its chain
// of splines, so each edge is compared only with the spline the edge before it lay on and the
// splines ending where that one ends (found through the run's spline-end index), not with every
// spline of the route.
class ContourStretches {
public:
    explicit ContourStretches(const SplineEndIndex& index) : index_(index)
    {
        for (std::size_t i = 0; i < index.splines().size(); ++i)
            position_.emplace(Identity(index.splines()[i].curve).get(), i);
    }

    // The spline's place in the index; none for a spline the index does not hold.
    std::optional<std::size_t> positionOf(const IModelObjectPtr& spline) const
    {
        const auto it = position_.find(Identity(spline).get());
        return it == position_.end() ? std::nullopt : std::optional<std::size_t>(it->second);
    }

    // The contour's first edges on the spline at that place.
    StretchEdges on(const IModelObjectPtr& contour, std::size_t spline)
    {
        auto [it, fresh] = contours_.try_emplace(Identity(contour).get());
        if (fresh) {
            it->second.contour = contour;
            read(contour, it->second.firstOn);
        }
        const auto found = it->second.firstOn.find(spline);
        return found == it->second.firstOn.end() ? StretchEdges{} : found->second;
    }

private:
    struct Edge {
        IEdgePtr edge;
        std::array<double, 3> p[2]{};
        bool alongSpline = false;
    };
    using FirstOn = std::unordered_map<std::size_t, StretchEdges>;
    struct Contour {
        // Held, so that its identity is not taken by another object while the run lasts.
        IModelObjectPtr contour;
        FirstOn firstOn;
    };

    const IMathCurve3DPtr& curve(std::size_t spline)
    {
        auto [it, fresh] = curves_.try_emplace(spline);
        if (fresh)
            it->second = index_.splines()[spline].curve->GetMathCurve();
        return it->second;
    }

    // Compares the edge with a spline; true when the edge lies on it from end to end.
    bool compare(const Edge& e, std::size_t spline, FirstOn& firstOn)
    {
        const IMathCurve3DPtr& c = curve(spline);
        if (!c)
            return false;
        const std::optional<double> d1 = offCurve(c, e.p[0][0], e.p[0][1], e.p[0][2]);
        const std::optional<double> d2 = offCurve(c, e.p[1][0], e.p[1][1], e.p[1][2]);
        takeEdge(firstOn[spline], e.edge, e.alongSpline, d1, d2);
        return d1 && d2 && *d1 < pointsCoincideTolerance && *d2 < pointsCoincideTolerance;
    }

    void read(const IModelObjectPtr& contour, FirstOn& firstOn)
    {
        IContour3DPtr route(contour);
        IFeaturePtr feature = contour ? contour->GetFeature() : IFeaturePtr();
        if (!route || !feature)
            return;
        std::vector<std::size_t> segments;
        std::unordered_set<std::size_t> ofRoute;
        for (const IModelObjectPtr& segment : route->GetSegments())
            if (const std::optional<std::size_t> at = positionOf(segment); at && ofRoute.insert(*at).second)
                segments.push_back(*at);
        std::sort(segments.begin(), segments.end());
        std::optional<std::size_t> current;
        for (const IModelObjectPtr& edgeObject : feature->GetObjects({qx3d_edge})) {
            Edge e;
            e.edge = IEdgePtr(edgeObject);
            if (!e.edge)
                continue;
            e.edge->GetEndPoint(1, e.p[0][0], e.p[0][1], e.p[0][2]);
            e.edge->GetEndPoint(0, e.p[1][0], e.p[1][1], e.p[1][2]);
            e.alongSpline = e.edge->GetCurveType() == qxNurbs3D;
            // The spline the edge before lay on and its neighbours on the route; every spline of
            // the route for the first edge, and for an edge along none of those.
            std::vector<std::size_t> nearby;
            if (current) {
                nearby.push_back(*current);
                const SplineEndIndex::Spline& s = index_.splines()[*current];
                for (const auto& end : {s.first, s.last})
                    for (std::size_t i : index_.endingNear(end[0], end[1], end[2], curvesMeetTolerance))
                        if (i != *current && ofRoute.count(i) > 0 && std::find(nearby.begin(), nearby.end(), i) == nearby.end())
                            nearby.push_back(i);
            }
            std::optional<std::size_t> lies;
            for (std::size_t spline : current ? nearby : segments)
                if (compare(e, spline, firstOn) && !lies)
                    lies = spline;
            if (current && e.alongSpline && !lies)
                for (std::size_t spline : segments)
                    if (std::find(nearby.begin(), nearby.end(), spline) == nearby.end() && compare(e, spline, firstOn) && !lies)
                        lies = spline;
            if (e.alongSpline && lies)
                current = lies;
        }
    }

    const SplineEndIndex& index_;
    std::unordered_map<const void*, std::size_t> position_;
    std::unordered_map<const void*, Contour> contours_;
    std::unordered_map<std::size_t, IMathCurve3DPtr> curves_;
};

// What a route contour brings to the bundles of the stretches it runs along, read once per run.
class RouteBundles {
public:
    struct Route {
        // Held, so that its identity is not taken by another object while the run lasts.
        IQuorixAPIObjectPtr contour;
        bool sized = false;
        BundleRoute bundle;
    };

    const Route& of(const IQuorixAPIObjectPtr& contour)
    {
        auto [it, fresh] = routes_.try_emplace(Identity(contour).get());
        if (fresh) {
            it->second.contour = contour;
            it->second.sized = ReadBundleRoute(contour, &it->second.bundle);
        }
        return it->second;
    }

private:
    std::unordered_map<const void*, Route> routes_;
};

} // namespace

QString CBuildCord::GridRowLine(int row) const
{
    return gridCord ? QString::fromStdWString(gridCord->GetCellText(row, 1)) + QStringLiteral(" - ") +
                          QString::fromStdWString(gridCord->GetCellText(row, 2))
                    : QString();
}

bool CBuildCord::IsCreatedPath(int first, int end, const QStringList& told)
{
    // A row whose numbers cannot be used is named for them alone: it has no gap to look for.
    QStringList lines, badNumbers, markConflicts;
    for (int r = first; gridCord && r < end; ++r) {
        if (gridCord->GetCellText(r, 0).empty())
            continue;
        if (const QStringList faults = RowFaults(rows, r); !faults.isEmpty())
            NoteFaultLines(GridRowLine(r), faults, &badNumbers, &markConflicts);
        else
            lines << GridRowLine(r);
    }
    if (!lines.isEmpty() || !badNumbers.isEmpty() || !markConflicts.isEmpty()) {
        ReportNumberFaults({{PanelListText(cordList), badNumbers}});
        ReportMarkConflicts({{PanelListText(cordList), markConflicts}});
    }
    if (!lines.isEmpty())
        TellUnrouted(lines, told);
    else if (!told.isEmpty())
        ShowNotStored(told.join(u'\n'));
    return lines.isEmpty() && badNumbers.isEmpty() && markConflicts.isEmpty();
}

void CBuildCord::TellUnrouted(const QStringList& lines, const QStringList& told)
{
    if (!told.isEmpty())
        ShowNotStored((told + QStringList{UnroutedRowsMessage(lines)}).join(u'\n'));
    else if (quorixApp)
        quorixApp->MessageBox(UnroutedRowsMessage(lines).toStdWString(), captionMessage.toStdWString(), qxMessageInformation,
                              qxButtonSetOk, 1);
}

Written CBuildCord::CreateCommonTube(IPartPtr part, IEdgePtr edge, double radius, long color)
{
    const IModelObjectPtr trajectory(edge);
    if (!part || !trajectory)
        return true;
    IModelContainerPtr container = part->GetModelContainer();
    IModelObjectPtr object = MakeModelObject(activeDocument3D(), container, qx3d_PipeElement, ApiObject(trajectory));
    IPipeElementPtr pipe(object);
    if (!pipe)
        return false;
    pipe->SetDiameter(2 * radius);
    pipe->SetTrajectory({trajectory});
    if (IColorParamPtr colour = object->GetColorParam())
        colour->SetColor(std::uint32_t(int(color)));
    object->SetName(commonName.toStdWString());
    pipe->SetOperationResult(1);
    bool whole = object->Update();
    IFeaturePtr feature = whole ? object->GetFeature() : IFeaturePtr();
    for (const IBodyPtr& body : feature ? feature->GetBodies() : std::vector<IBodyPtr>()) {
        if (!body)
            continue;
        body->SetName(commonName.toStdWString());
        body->SetOption(false);
        if (IMassInertiaParamPtr mass = body->GetMassInertiaParam()) {
            mass->SetMass(0.0);
            mass->SetSecondValue(0.0);
            mass->SetOption(1);
        }
        whole = body->Update() && whole;
    }
    // A tube the host did not build, or whose bodies kept their mass, is not left in the harness:
    // the journal of the laying takes it back.
    if (!whole)
        return false;
    commonsVector.push_back(object);
    return true;
}

void CBuildCord::DrawContactsByHand(const IPartPtr& part)
{
    CWireBrush brush({true, PanelListText(cordList)});
    brush.CreatePanel();
    // The brush ends its own edits of the harness; where that ended the harness's edit as well, it
    // is opened again for the rest of the build. Refused, it stays closed: each later step of the
    // build opens its own edit and reads the refusal before it writes.
    const IPartPtr inEdit = doc ? doc->GetPartInEdit() : IPartPtr();
    if (!SameObject(inEdit, part))
        (void)BeginEditHarness(part);
    SplineEndScope::SplinesChanged();
}

IContour3DPtr CBuildCord::BuildRowRoute(const IPartPtr& part, int row, const std::vector<IModelObjectPtr>* keptChain)
{
    const std::optional<RowConnection> connection = part ? RowConnectionOf(rows, tableConnections, row) : std::nullopt;
    // A jumper on one connector has no route to build; a record whose numbers cannot be used gets
    // none, so nothing is sized from them.
    if (!connection || IsJumper(connection->adress) || !RowFaults(rows, row).isEmpty())
        return {};
    const std::vector<QString>& adress = connection->adress;
    const std::vector<QString>& params = connection->params;

    std::vector<IModelObjectPtr> PartsPins = GetConnectionPartsPins(part, adress);
    PartsPins.resize(partsPinsCount);
    // The row's contact segments and route: kept together, or taken back together.
    Journal laid;
    ConnectionEnds ends = GetConnectionEnds(part, PartsPins, false);
    std::pair<IModelObjectPtr, IModelObjectPtr>& edges = ends.edges;
    // Contact segments this build makes; they go again when no route comes of them.
    std::vector<IModelObjectPtr> contacts;
    if ((!edges.first || !edges.second) && IsPanelBoxChecked(butCreateBrush)) {
        if (BrushMode() == 1) {
            // Contacts drawn by hand: the brush panel on this harness, then the curves at the
            // connection points are taken as well.
            DrawContactsByHand(part);
            ends = GetConnectionEnds(part, PartsPins, true);
        } else {
            if (!edges.first && (edges.first = CreateContactForAdress(part, PartsPins, adress, true)))
                contacts.push_back(edges.first);
            if (!edges.second && (edges.second = CreateContactForAdress(part, PartsPins, adress, false)))
                contacts.push_back(edges.second);
            if (!contacts.empty())
                SplineEndScope::SplinesChanged();
        }
    }
    if ((!edges.first || !edges.second) && !IsPanelBoxChecked(butCreateBrush))
        ends = GetConnectionEnds(part, PartsPins, true);
    vecPath.clear();

    IContour3DPtr path;
    if (edges.first && edges.second) {
        if (!keptChain)
            SearchConnectionChain(part, ends, IsPanelBoxChecked(butSearchMinPath));
        else if (ends.hasPoints && ChainReachesEnds(ChainEnds(*keptChain), ends.from, ends.to))
            vecPath = *keptChain;
        // A kept chain that no longer reaches both ends gives no route: the row is searched once
        // the user forms it again, marked.
        bool flRealDiametr = true;
        path = CreateConnectionRoute(part, vecPath, params, adress, mapIdCable, &flRealDiametr);
        if (path && flRealDiametr && gridCord) {
            gridCord->SetCellText(row, 0, std::wstring());
            gridCord->Refresh();
        }
    }
    if (path) {
        laid.commit();
    } else {
        laid.giveUp("a write refused: taken back whole, the caller tells it");
        if (!contacts.empty())
            SplineEndScope::SplinesChanged();
    }
    return path;
}

void CBuildCord::CreateSelectPath()
{
    const int row = gridCord ? gridCord->GetCurrentRow() : 0;
    if (row < 1 || row > int(rows.records.size()))
        return;
    const QString cord = PanelListText(cordList);
    const ConnectionRecord* record = RowRecord(rows, tableConnections, row);
    const QString id = record ? record->id : QString();

    // A harness not opened is told on its own: its row keeps the route it had.
    bool refusedEdit = false;
    QStringList told;
    for (const auto& entry : partCords) {
        const IPartPtr& part = entry.first;
        if (!IsHarnessEntry(entry, cord))
            continue;
        const IQuorixDocument3DPtr docCord = BeginEditHarness(part);
        // A harness the host does not open for editing keeps its route: no second one is laid.
        if (!docCord) {
            ShowNotWritten(doc, part);
            refusedEdit = true;
            continue;
        }
        IModelContainerPtr modCord = part->GetModelContainer();
        const std::vector<IModelObjectPtr> contours = modCord ? modCord->GetObjects(qx3d_Contour3D) : std::vector<IModelObjectPtr>();
        part->SetUpdateEnabled(false);
        // Only the contour that really carries this connection's id goes, never a user contour; the
        // row is without a route until one is laid.
        std::vector<IQuorixAPIObjectPtr> earlier;
        const std::wstring mark = gridCord ? gridCord->GetCellText(row, 0) : std::wstring();
        if (!id.isEmpty()) {
            for (const IModelObjectPtr& contour : contours) {
                QString strId;
                if (ReadRowAttribute(IQuorixAPIObjectPtr(contour), 0, QStringLiteral("trassa_id"), &strId) &&
                    CarriesConnection(strId, id))
                    earlier.emplace_back(contour);
            }
            if (gridCord)
                gridCord->SetCellText(row, 0, L"#");
        }
        // The new route is laid whole before the earlier one goes; a write the host refuses takes
        // it back, and the earlier one stays.
        Journal journal;
        IContour3DPtr path = BuildRowRoute(part, row);
        if (!journal.refused() && !earlier.empty())
            (void)DeleteModelObjects(activeDocument3D(), earlier); // a refusal is noted, and takes the new route back
        const bool refused = journal.refused();
        if (refused) {
            journal.fail();
            path = {};
            refusedEdit = true;
            if (gridCord)
                gridCord->SetCellText(row, 0, mark);
        } else {
            journal.commit();
        }
        if (path && select) {
            select->UnselectAll();
            select->Select({IQuorixAPIObjectPtr(path)});
        }
        // The row's earlier contour took the tubes of the stretches it shared along.
        told << CloseFormedRoutes(part, !refused);
    }
    ShowFormedRoutes();
    if (!refusedEdit)
        IsCreatedPath(row, row + 1, told);
    else if (!told.isEmpty())
        ShowNotStored(told.join(u'\n'));
}

IPartPtr CBuildCord::ChosenHarnessPart() const
{
    const int chosen = ChosenHarnessEntry(partCords, PanelListText(cordList));
    return chosen < 0 ? IPartPtr() : partCords[std::size_t(chosen)].first;
}

bool CBuildCord::KeptRouteLeftItsEnds()
{
    const IPartPtr part = ChosenHarnessPart();
    const IModelContainerPtr modCord = part ? part->GetModelContainer() : IModelContainerPtr();
    if (!modCord || !gridCord)
        return false;
    UsableRoutes usable(part, tableConnections);
    for (const IModelObjectPtr& contour : modCord->GetObjects(qx3d_Contour3D)) {
        const UsableRoutes::Verdict verdict = usable.ask(contour);
        if (verdict.fault == UsableRoutes::Fault::none)
            continue;
        // A marked row is formed again anyway.
        for (const int row : RowsOfRouteId(rows, tableConnections, verdict.id))
            if (gridCord->GetCellText(row, 0).empty())
                return true;
    }
    return false;
}

bool CBuildCord::CreateAllPath()
{
    // The part the rows are built in is the last of that name; only it loses its contours.
    const IPartPtr part = ChosenHarnessPart();
    if (!part)
        return false;
    const IQuorixDocument3DPtr docCord = BeginEditHarness(part);
    // A harness the host does not open for editing keeps its routes: none is laid beside them.
    if (!docCord) {
        ShowNotWritten(doc, part);
        return false;
    }
    if (doc)
        doc->SetUpdateEnabled(false);
    part->SetUpdateEnabled(false);
    IModelContainerPtr modCord = part->GetModelContainer();
    std::vector<IModelObjectPtr> contours = modCord ? modCord->GetObjects(qx3d_Contour3D) : std::vector<IModelObjectPtr>();
    // The curves each routed connection's contour ran on, by its id: its route is laid along them
    // again, so a route the user picked or drew is not replaced by a searched one. A route its record
    // cannot use keeps no curves: its row gets no route and is named; one whose own numbers alone
    // cannot be used keeps them, and is laid again with its record's.
    std::unordered_map<int, std::vector<IModelObjectPtr>> chains;
    // The ids of routes whose own numbers alone cannot be used: their rows are marked as without
    // route, yet they keep their curves.
    QSet<int> ownNumbersOnly;
    {
        UsableRoutes usable(part, tableConnections);
        for (const IModelObjectPtr& contour : contours) {
            const IContour3DPtr route(contour);
            const UsableRoutes::Verdict verdict = usable.ask(contour);
            if (!route || verdict.id.isEmpty())
                continue;
            const int id = ConnectionIdValue(verdict.id);
            const bool keeps = verdict.fault == UsableRoutes::Fault::none || verdict.fault == UsableRoutes::Fault::badRouteNumbers;
            if (chains.try_emplace(id, keeps ? route->GetSegments() : std::vector<IModelObjectPtr>()).second &&
                verdict.fault == UsableRoutes::Fault::badRouteNumbers)
                ownNumbersOnly.insert(id);
        }
    }
    // Per grid row: it had a route before this build.
    std::vector<std::wstring> marks(gridCord ? std::size_t(std::max(gridCord->GetRowCount(), 0)) : 0);
    for (int row = 1; row < int(marks.size()); ++row)
        marks[std::size_t(row)] = gridCord->GetCellText(row, 0);
    std::vector<bool> routed = RowsRoutedBefore(rows, tableConnections, marks);
    for (int row = 1; row < int(routed.size()) && row <= int(rows.ids.size()); ++row)
        if (ownNumbersOnly.contains(rows.ids[std::size_t(row - 1)]))
            routed[std::size_t(row)] = true;
    // Every row is without a route, jumpers aside, until its route is laid again.
    for (int row = 1; row < int(marks.size()); ++row)
        if (!IsJumperRow(rows, tableConnections, row))
            gridCord->SetCellText(row, 0, L"#");

    // The new routes are laid whole before the earlier contours go; a write the host refuses takes
    // back every route of this build, and the earlier ones stay.
    Journal journal;
    {
        // Designations and route curves are read once for all rows.
        const PartsPinsSearchScope samePartsForEveryRow;
        const SplineEndScope sameSplinesForEveryRow;
        for (int row = 1; gridCord && row < gridCord->GetRowCount() && !journal.refused(); ++row) {
            const std::optional<int> kept = KeptChainId(rows, routed, row);
            const auto chain = kept ? chains.find(*kept) : chains.end();
            BuildRowRoute(part, row, chain == chains.end() ? nullptr : &chain->second);
        }
    }
    if (!journal.refused() && !contours.empty()) {
        std::vector<IQuorixAPIObjectPtr> earlier;
        for (auto it = contours.rbegin(); it != contours.rend(); ++it)
            earlier.emplace_back(*it);
        (void)DeleteModelObjects(docCord, earlier); // a refusal is noted, and takes the new routes back
    }
    contours.clear();
    const bool refused = journal.refused();
    if (refused) {
        journal.fail();
        for (int row = 1; row < int(marks.size()); ++row)
            gridCord->SetCellText(row, 0, marks[std::size_t(row)]);
    } else {
        journal.commit();
    }

    // The deleted contours took the tubes of a harness formed before; after a refusal nothing
    // changed.
    const QStringList told = CloseFormedRoutes(part, !refused);
    ShowFormedRoutes();
    // The rows the host kept from their routes were told with the file it refused.
    const bool everyRow = !refused && IsCreatedPath(1, gridCord ? gridCord->GetRowCount() : 0, told);
    if (refused && !told.isEmpty())
        ShowNotStored(told.join(u'\n'));
    if (select)
        select->UnselectAll();
    return everyRow;
}

QStringList CBuildCord::CloseFormedRoutes(const IPartPtr& part, bool layAgain)
{
    const NotSavedFiles gathered;
    part->SetUpdateEnabled(true);
    HiddenModels(part, {qx3d_spline}, false);
    HiddenModels(part, {qx3d_Contour3D}, true);
    part->EndEdit(true);
    if (layAgain)
        LayCommonStretchesAgain(part);
    QStringList told;
    if (!gathered.files().isEmpty())
        told << NotSavedMessage(gathered.files());
    return told << gathered.notStored();
}

void CBuildCord::ShowFormedRoutes()
{
    if (doc)
        doc->SetUpdateEnabled(true);
    refreshActiveDocument();
    if (gridCord)
        gridCord->Refresh();
}

void CBuildCord::CreateCommonAreas()
{
    const IPartPtr part = ChosenHarnessPart();
    if (!part)
        return;
    if (!IsCreatedPath(1, gridCord ? gridCord->GetRowCount() : 0))
        return;
    LayCommonStretches(part);
}

bool CBuildCord::IsFormed(const IPartPtr& part)
{
    IModelContainerPtr modCord = part ? part->GetModelContainer() : IModelContainerPtr();
    IMacroObjects3DPtr macros = modCord ? modCord->GetMacroObjects() : IMacroObjects3DPtr();
    return macros && macros->FindByName(commonName.toStdWString());
}

void CBuildCord::LayCommonStretchesAgain(const IPartPtr& part)
{
    if (IsFormed(part))
        LayCommonStretches(part);
}

namespace {

// A route's bend radius that a shared stretch through it widens: the first contour carrying the
// route's id, its radius and the wider one.
struct BendWidening {
    IModelObjectPtr contour;
    double earlier = 0;
    double widened = 0;
};

// The bends to widen: each route through a shared stretch to the widest bundle its id carries (kr
// bundle diameters), where it is narrower now.
std::vector<BendWidening> BendsToWiden(const IPartPtr& part, const std::map<QString, double>& bendingRadius, double kr)
{
    std::vector<BendWidening> out;
    // The first contour carrying each id, from one pass over the contours.
    QStringList ids;
    for (const auto& entry : bendingRadius)
        ids << entry.first;
    std::map<QString, IModelObjectPtr> firstContour;
    for (const auto& [object, id] : GetObjectsByAttributes(part, qx3d_Contour3D, QStringLiteral("trassa_id"), ids))
        firstContour.emplace(id, object);
    for (const auto& [id, dmax] : bendingRadius) {
        if (id.isEmpty())
            continue;
        const auto found = firstContour.find(id);
        IContour3DPtr contour = found == firstContour.end() ? IContour3DPtr() : IContour3DPtr(found->second);
        const double earlier = contour ? contour->GetBendRadius() : 0.0;
        if (const std::optional<double> r = contour ? WidenedBendRadius(dmax, kr, earlier) : std::nullopt)
            out.push_back({found->second, earlier, *r});
    }
    return out;
}

// The bends widened; false when a bend the rebuild took did not come out whole.
Written WidenSharedBends(const std::vector<BendWidening>& widenings)
{
    Written whole = true;
    for (const BendWidening& w : widenings) {
        IContour3DPtr contour(w.contour);
        const auto widen = [&] { contour->SetBendRadius(w.widened); };
        widen();
        // A bend too wide for a short leg fails the rebuild: the route keeps the radius it had.
        whole &= RebuildWithChange(w.contour, widen, [&] { contour->SetBendRadius(w.earlier); }) != Rebuilt::unbuilt;
    }
    return whole;
}

// A "Common" tube a shared stretch takes: along edge, of diameter 2·radius.
struct SharedTube {
    IEdgePtr edge;
    double radius = 0;
};

// Whether the tubes standing in the harness, with the macro holding them, are those the stretches
// take, in their order, named, coloured and built as a laying makes them.
bool StretchesStand(const std::vector<SharedTube>& taken, const std::vector<IQuorixAPIObjectPtr>& standing,
                    const IMacroObject3DPtr& macro, long color)
{
    if (!macro || standing.size() != taken.size() || macro->GetCount() != int(standing.size()))
        return false;
    for (std::size_t i = 0; i < taken.size(); ++i) {
        const IModelObjectPtr tube(standing[i]);
        const IPipeElementPtr pipe(tube);
        if (!pipe || !qxapi::SameObject(macro->GetItem(int(i)), tube) || QString::fromStdWString(tube->GetName()) != commonName)
            return false;
        const std::vector<IModelObjectPtr> trajectory = pipe->GetTrajectory();
        if (trajectory.size() != 1 || !qxapi::SameObject(trajectory.front(), taken[i].edge) ||
            std::abs(pipe->GetDiameter() - 2 * taken[i].radius) > lengthKeptTolerance)
            return false;
        const IColorParamPtr colour = tube->GetColorParam();
        const IFeaturePtr feature = tube->GetFeature();
        if (!colour || colour->GetColor() != std::uint32_t(int(color)) || !feature || feature->GetBodies().empty())
            return false;
    }
    return true;
}

// The "Common" tubes of the stretches that several sized routes share, in the order they are laid,
// and per route id the widest bundle through its stretches in *bendingRadius.
std::vector<SharedTube> SharedStretchTubes(const IPartPtr& part, const IModelContainerPtr& modCord, float kd,
                                           std::map<QString, double>* bendingRadius)
{
    std::vector<SharedTube> tubes;
    TubedArcs tubedArcs;
    RouteBundles bundles;
    // Route curves and contour edges are read once for all splines.
    std::optional<SplineEndScope> sameSplinesForEverySpline;
    sameSplinesForEverySpline.emplace();
    std::optional<ContourStretches> stretches;
    if (const SplineEndIndex* splineEnds = SplineEndScope::indexFor(part))
        stretches.emplace(*splineEnds);
    for (const IModelObjectPtr& spline : modCord->GetObjects(qx3d_spline)) {
        IMathCurve3DPtr curve = spline ? spline->GetMathCurve() : IMathCurve3DPtr();
        if (!curve)
            continue;
        const std::vector<IModelObjectPtr> related = spline->GetRelatedObjects(qxRelDependents);
        const std::optional<std::size_t> position = stretches ? stretches->positionOf(spline) : std::nullopt;
        std::vector<BundleRoute> sharing;
        StretchEdges common;
        for (const IModelObjectPtr& object : related) {
            IQuorixAPIObjectPtr api(object);
            if (!api || api->GetAPIObjectType() != qxObjectContour3D)
                continue;
            const RouteBundles::Route& route = bundles.of(api);
            if (!route.sized)
                continue;
            sharing.push_back(route.bundle);
            StretchEdges found;
            if (position) {
                found = stretches->on(object, *position);
            } else {
                // A spline the index does not hold: this contour's edges compared with it directly.
                IFeaturePtr feature = object->GetFeature();
                for (const IModelObjectPtr& edgeObject : feature ? feature->GetObjects({qx3d_edge}) : std::vector<IModelObjectPtr>()) {
                    IEdgePtr edge(edgeObject);
                    if (!edge)
                        continue;
                    double p[2][3] = {};
                    edge->GetEndPoint(1, p[0][0], p[0][1], p[0][2]);
                    edge->GetEndPoint(0, p[1][0], p[1][1], p[1][2]);
                    takeEdge(found, edge, edge->GetCurveType() == qxNurbs3D, offCurve(curve, p[0][0], p[0][1], p[0][2]),
                             offCurve(curve, p[1][0], p[1][1], p[1][2]));
                }
            }
            if (!common.along)
                common.along = found.along;
            if (!common.arc)
                common.arc = found.arc;
        }
        const IEdgePtr& edgeCommon = common.along;
        const IEdgePtr& edgeCommonArc = common.arc;
        const BundleSize bundle = SharedBundle(sharing, kd);
        // A bundle that measures no finite number gets no tube and widens no bend.
        if (bundle.members < 2 || !bundle.finite || !edgeCommon)
            continue;
        const double dc = bundle.diameter;
        tubes.push_back({edgeCommon, 0.5 * dc});
        if (edgeCommonArc && !tubedArcs.has(edgeCommonArc)) {
            tubes.push_back({edgeCommonArc, 0.5 * dc});
            tubedArcs.add(edgeCommonArc);
        }
        for (const IModelObjectPtr& object : related) {
            IQuorixAPIObjectPtr api(object);
            QString id;
            if (!api || api->GetAPIObjectType() != qxObjectContour3D ||
                !ReadRowAttribute(api, 0, QStringLiteral("trassa_id"), &id))
                continue;
            TakeWidestBundle(bendingRadius, id, dc);
        }
    }
    return tubes;
}

} // namespace

void CBuildCord::LayCommonStretches(const IPartPtr& part)
{
    const IQuorixDocument3DPtr docCord = BeginEditHarness(part);
    IModelContainerPtr modCord = docCord ? part->GetModelContainer() : IModelContainerPtr();
    if (!docCord || !modCord) {
        // The stretches laid before stay as they were.
        if (docCord)
            part->EndEdit(false);
        else
            ShowNotWritten(doc, part);
        return;
    }
    IMacroObjects3DPtr macros = modCord->GetMacroObjects();
    const IQuorixDocument3DPtr docMain = activeDocument3D();

    // What the previous run left: its macro and every tube named with "Common". They go last, once
    // the new ones stand; a laying the host refused is taken back whole and leaves them.
    const IMacroObject3DPtr oldMacro = macros ? macros->FindByName(commonName.toStdWString()) : IMacroObject3DPtr();
    std::vector<IQuorixAPIObjectPtr> oldTubes;
    for (const IModelObjectPtr& tube : modCord->GetObjects(qx3d_PipeElement))
        if (tube && QString::fromStdWString(tube->GetName()).contains(commonName))
            oldTubes.emplace_back(tube);
    const FormingParams forming = ReadFormingParams(dataConfig);
    std::map<QString, double> bendingRadius;
    const std::vector<SharedTube> taken = SharedStretchTubes(part, modCord, forming.kd, &bendingRadius);
    const std::vector<BendWidening> widenings = BendsToWiden(part, bendingRadius, forming.kr);
    // The routes are laid: the bill of materials follows them.
    const auto billFollows = [&part] {
        refreshActiveDocument();
        if (const auto& harnessFormed = libraryHooks().harnessFormed)
            harnessFormed(part);
        refreshActiveDocument();
    };
    // Stretches that stand as this pass lays them are not laid again: there is nothing to write, and
    // a refused write would call the harness not written while it holds all the pass means.
    if (widenings.empty() && StretchesStand(taken, oldTubes, oldMacro, forming.color)) {
        commonsVector.clear();
        for (const IQuorixAPIObjectPtr& tube : oldTubes)
            commonsVector.emplace_back(tube);
        part->EndEdit(true);
        billFollows();
        return;
    }

    Journal laying;
    const QString notWritten = NotWrittenMessage(ModelDocumentName(IQuorixDocumentPtr(doc), part));
    IModelObjectPtr macroObject = MakeModelObject(docCord, modCord, qx3d_MacroObject, ApiObject(part));
    if (!macroObject) {
        laying.fail(notWritten);
        part->EndEdit(true);
        return;
    }
    macroObject->SetName(commonName.toStdWString());
    commonsVector.clear();

    if (doc)
        doc->SetUpdateEnabled(false);
    part->SetUpdateEnabled(false);
    // Every "Common" tube made whole.
    Written tubes = true;
    for (const SharedTube& tube : taken)
        tubes &= CreateCommonTube(part, tube.edge, tube.radius, forming.color);
    part->SetUpdateEnabled(true);

    const Written bends = WidenSharedBends(widenings);

    part->SetUpdateEnabled(true);
    part->SetSecondUpdateEnabled(true);
    if (IMacroObject3DPtr macro(macroObject); macro && !commonsVector.empty()) {
        macro->AddObjects(commonsVector);
        // The members are stored as they are added: a refused rebuild loses only those not there.
        if (!macroObject->Update() && macro->GetCount() < int(commonsVector.size()))
            tubes = false;
    }
    if (tubes) {
        // What the host keeps of the earlier stretches is named with what was laid.
        if (oldMacro)
            (void)DeleteModelObjects(docMain ? docMain : docCord, {IQuorixAPIObjectPtr(oldMacro)});
        if (!oldTubes.empty())
            (void)DeleteModelObjects(docCord, oldTubes);
        // A bend the rebuild did not take keeps the radius it had, told.
        laying.commit(bends ? QString() : notWritten);
    } else {
        commonsVector.clear();
        laying.fail(notWritten);
    }
    part->EndEdit(true);
    if (doc)
        doc->SetUpdateEnabled(true);
    billFollows();
}
