// Forming a harness from the 940 panel: the route contour and tube of one connection or of all of
// them, the "Common" tubes of shared stretches and the report of connections left without a route.
#include "routing/BuildCord.h"
#include "frame/PropertyPanels.h"

#include "connections/diameter.h"
#include "connections/pathparams.h"
#include "connections/pinsearch.h"
#include "connections/records.h"
#include "connections/splineends.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/Vivev.h"
#include "frame/attributes.h"
#include "frame/globals.h"
#include "frame/partsearch.h"
#include "frame/pickedobjects.h"
#include "routing/connectionroute.h"
#include "routing/routecontour.h"
#include "routing/routename.h"
#include "routing/routesearch.h"
#include "routing/WireBrush.h"

#include <array>
#include <cmath>
#include <map>
#include <optional>

using namespace qxapi;

namespace {

// A point this close to its projection lies on the spline.
constexpr double onSplineTolerance = 0.1;
const QString commonName = QStringLiteral("Common");

QString configEntry(int index) { return index < dataConfig.size() ? dataConfig[index] : QString(); }

IQuorixDocument3DPtr activeDocument3D()
{
    return IQuorixDocument3DPtr(quorixApp ? quorixApp->GetActiveDocument() : IQuorixDocumentPtr());
}

void refreshActiveDocument()
{
    if (IQuorixDocument3DPtr active = activeDocument3D())
        active->Refresh();
}

void deleteObject(const IQuorixDocument3DPtr& document, const IModelObjectPtr& object)
{
    if (document && object)
        document->DeleteObjects({IQuorixAPIObjectPtr(object)});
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
    return std::sqrt((px - x) * (px - x) + (py - y) * (py - y) + (pz - z) * (pz - z));
}

// The bend arcs that have a "Common" tube, by their end points: the arcs of two routes that bend
// alike at one junction coincide, and one tube is laid there.
class TubedArcs {
public:
    bool has(const IEdgePtr& arc) const
    {
        const Ends e = endsOf(arc);
        for (const Ends& t : arcs_)
            if ((near(t[0], e[0]) && near(t[1], e[1])) || (near(t[0], e[1]) && near(t[1], e[0])))
                return true;
        return false;
    }
    void add(const IEdgePtr& arc) { arcs_.push_back(endsOf(arc)); }

private:
    using Ends = std::array<std::array<double, 3>, 2>;
    static Ends endsOf(const IEdgePtr& arc)
    {
        Ends e{};
        for (int k = 0; k < 2; ++k)
            arc->GetEndPoint(k, e[std::size_t(k)][0], e[std::size_t(k)][1], e[std::size_t(k)][2]);
        return e;
    }
    static bool near(const std::array<double, 3>& a, const std::array<double, 3>& b)
    {
        return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]) < onSplineTolerance;
    }
    std::vector<Ends> arcs_;
};

} // namespace

bool CBuildCord::IsHarnessEntry(const std::pair<IPartPtr, QString>& entry, const QString& cord)
{
    return entry.first && !entry.second.isEmpty() && entry.second == cord;
}

bool CBuildCord::IsCreatedPath(int first, int end)
{
    QStringList lines;
    for (int r = first; gridCord && r < end; ++r)
        if (!gridCord->GetCellText(r, 0).empty())
            lines << QString::fromStdWString(gridCord->GetCellText(r, 1)) + QStringLiteral(" - ") +
                         QString::fromStdWString(gridCord->GetCellText(r, 2));
    if (lines.isEmpty())
        return true;
    QString text = QString::fromStdWString(translateTextToWString(L"Не созданы трассы"));
    for (const QString& line : lines)
        text += QLatin1Char('\n') + line;
    text += QLatin1Char('\n') +
            QString::fromStdWString(translateTextToWString(L"Проверьте разрывы или наложения траекторий в точках сопряжений"));
    if (quorixApp)
        quorixApp->MessageBox(text.toStdWString(), captionMessage.toStdWString(), qxMessageInformation, qxButtonSetOk, 1);
    return false;
}

void CBuildCord::CreateCommonTube(IPartPtr part, IEdgePtr edge, double radius, long color)
{
    const IModelObjectPtr trajectory(edge);
    if (!part || !trajectory)
        return;
    IModelContainerPtr container = part->GetModelContainer();
    IModelObjectPtr object = container ? container->CreateObject(qx3d_PipeElement) : IModelObjectPtr();
    IPipeElementPtr pipe(object);
    if (!pipe)
        return;
    pipe->SetDiameter(2 * radius);
    pipe->SetTrajectory({trajectory});
    if (IColorParamPtr colour = object->GetColorParam())
        colour->SetColor(std::uint32_t(int(color)));
    object->SetName(commonName.toStdWString());
    pipe->SetOperationResult(1);
    if (!object->Update())
        return;
    commonsVector.push_back(object);
    IFeaturePtr feature = object->GetFeature();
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
        body->Update();
    }
}

void CBuildCord::DrawContactsByHand(const IPartPtr& part)
{
    CWireBrush brush;
    brush.isCreateSelectPath = true;
    brush.selectRefDesCord = PanelListText(cordList);
    brush.CreatePanel();
    // The brush ends its own edits of the harness; where that ended the harness's edit as well, it
    // is opened again for the rest of the build.
    const IPartPtr inEdit = doc ? doc->GetPartInEdit() : IPartPtr();
    if (!SameObject(inEdit, part))
        BeginEditHarness(part);
    SplineEndScope::SplinesChanged();
}

IContour3DPtr CBuildCord::BuildRowRoute(const IPartPtr& part, int row)
{
    if (!part || row < 1 || row > int(numConnections.size()))
        return {};
    const int record = numConnections[std::size_t(row - 1)];
    if (record < 0 || record >= int(tableConnections.size()))
        return {};
    const std::vector<QString> adress = GetConnectionAdress(tableConnections[std::size_t(record)]);
    const std::vector<QString> params = GetConnectionParams(tableConnections[std::size_t(record)]);
    if (int(adress.size()) < adressCount || int(params.size()) < recordParamCount)
        return {};

    std::vector<IModelObjectPtr> PartsPins = GetConnectionPartsPins(part, adress);
    PartsPins.resize(partsPinsCount);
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
        SearchConnectionChain(part, ends, IsPanelBoxChecked(butSearchMinPath));
        bool flRealDiametr = true;
        path = CreateConnectionRoute(part, vecPath, params, adress, mapIdCable, &flRealDiametr);
        if (path && flRealDiametr && gridCord) {
            gridCord->SetCellText(row, 0, std::wstring());
            gridCord->Refresh();
        }
    }
    if (!path && !contacts.empty())
        if (IQuorixDocument3DPtr document = activeDocument3D())
            for (const IModelObjectPtr& contact : contacts) {
                deleteObject(document, contact);
                SplineEndScope::SplinesChanged();
            }
    return path;
}

void CBuildCord::CreateSelectPath()
{
    const int row = gridCord ? gridCord->GetCurrentRow() : 0;
    if (row < 1 || row > int(numConnections.size()))
        return;
    const QString cord = PanelListText(cordList);
    const int record = numConnections[std::size_t(row - 1)];
    const std::vector<QString> params = record >= 0 && record < int(tableConnections.size())
                                            ? GetConnectionParams(tableConnections[std::size_t(record)])
                                            : std::vector<QString>();
    const QString id = int(params.size()) > prmId ? params[prmId] : QString();

    for (const auto& entry : partCords) {
        const IPartPtr& part = entry.first;
        if (!IsHarnessEntry(entry, cord))
            continue;
        const IQuorixDocument3DPtr docCord = BeginEditHarness(part);
        IModelContainerPtr modCord = part->GetModelContainer();
        const std::vector<IModelObjectPtr> contours = modCord ? modCord->GetObjects(qx3d_Contour3D) : std::vector<IModelObjectPtr>();
        part->SetUpdateEnabled(false);
        // Only the contour that really carries this connection's id goes, never a user contour.
        if (docCord && !id.isEmpty())
            for (const IModelObjectPtr& contour : contours) {
                QString strId;
                if (ReadRowAttribute(IQuorixAPIObjectPtr(contour), 0, QStringLiteral("trassa_id"), &strId) && strId == id)
                    deleteObject(activeDocument3D(), contour);
            }
        if (IContour3DPtr path = BuildRowRoute(part, row); path && select) {
            select->UnselectAll();
            select->Select({IQuorixAPIObjectPtr(path)});
        }
        part->SetUpdateEnabled(true);
        if (docCord) {
            HiddenModels(part, {qx3d_spline}, false);
            HiddenModels(part, {qx3d_Contour3D}, true);
            part->EndEdit(true);
        }
        // The row's earlier contour took the tubes of the stretches it shared along.
        LayCommonStretchesAgain(part);
    }
    if (doc)
        doc->SetUpdateEnabled(true);
    refreshActiveDocument();
    if (gridCord)
        gridCord->Refresh();
    IsCreatedPath(row, row + 1);
}

void CBuildCord::CreateAllPath()
{
    if (doc)
        doc->SetUpdateEnabled(false);
    const QString cord = PanelListText(cordList);
    // The part the rows are built in is the last of that name; only it loses its contours.
    IPartPtr part;
    for (const auto& entry : partCords)
        if (IsHarnessEntry(entry, cord))
            part = entry.first;
    if (!part) {
        if (doc)
            doc->SetUpdateEnabled(true);
        return;
    }
    const IQuorixDocument3DPtr docCord = BeginEditHarness(part);
    part->SetUpdateEnabled(false);
    IModelContainerPtr modCord = part->GetModelContainer();
    std::vector<IModelObjectPtr> contours = modCord ? modCord->GetObjects(qx3d_Contour3D) : std::vector<IModelObjectPtr>();
    if (docCord)
        for (auto it = contours.rbegin(); it != contours.rend(); ++it)
            deleteObject(docCord, *it);

    {
        // Designations and route curves are read once for all rows.
        const PartsPinsSearchScope samePartsForEveryRow;
        const SplineEndScope sameSplinesForEveryRow;
        for (int row = 1; gridCord && row < gridCord->GetRowCount(); ++row)
            BuildRowRoute(part, row);
    }

    part->SetUpdateEnabled(true);
    HiddenModels(part, {qx3d_spline}, false);
    HiddenModels(part, {qx3d_Contour3D}, true);
    if (docCord)
        part->EndEdit(true);
    // The deleted contours took the tubes of a harness formed before.
    LayCommonStretchesAgain(part);
    if (doc)
        doc->SetUpdateEnabled(true);
    refreshActiveDocument();
    if (gridCord)
        gridCord->Refresh();
    IsCreatedPath(1, gridCord ? gridCord->GetRowCount() : 0);
    if (select)
        select->UnselectAll();
}

void CBuildCord::CreateCommonAreas()
{
    const QString cord = PanelListText(cordList);
    IPartPtr part;
    for (const auto& entry : partCords)
        if (IsHarnessEntry(entry, cord))
            part = entry.first;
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

void CBuildCord::LayCommonStretches(const IPartPtr& part)
{
    const IQuorixDocument3DPtr docCord = BeginEditHarness(part);
    IModelContainerPtr modCord = part->GetModelContainer();
    if (!docCord || !modCord) {
        if (docCord)
            part->EndEdit(false);
        return;
    }
    IMacroObjects3DPtr macros = modCord->GetMacroObjects();
    const IQuorixDocument3DPtr docMain = activeDocument3D();

    // What the previous run left: its macro and every tube named with "Common".
    const IMacroObject3DPtr oldMacro = macros ? macros->FindByName(commonName.toStdWString()) : IMacroObject3DPtr();
    const std::vector<IModelObjectPtr> tubes = modCord->GetObjects(qx3d_PipeElement);
    if (oldMacro)
        deleteObject(docMain ? docMain : docCord, IModelObjectPtr(oldMacro));
    IModelObjectPtr macroObject = modCord->CreateObject(qx3d_MacroObject);
    if (macroObject)
        macroObject->SetName(commonName.toStdWString());
    for (const IModelObjectPtr& tube : tubes)
        if (tube && QString::fromStdWString(tube->GetName()).contains(commonName))
            deleteObject(docCord, tube);
    commonsVector.clear();

    if (doc)
        doc->SetUpdateEnabled(false);
    part->SetUpdateEnabled(false);

    const float kd = configEntry(7).toFloat();
    bool colourOk = false;
    long color = configEntry(1).toLong(&colourOk, 10);
    if (!colourOk)
        color = 0;
    std::map<QString, double> bendingRadius;
    TubedArcs tubedArcs;
    for (const IModelObjectPtr& spline : modCord->GetObjects(qx3d_spline)) {
        IMathCurve3DPtr curve = spline ? spline->GetMathCurve() : IMathCurve3DPtr();
        if (!curve)
            continue;
        const std::vector<IModelObjectPtr> related = spline->GetRelatedObjects(qxRelDependents);
        double diametrCommon = 0;
        int countCommon = 0;
        IEdgePtr edgeCommon;
        IEdgePtr edgeCommonArc;
        for (const IModelObjectPtr& object : related) {
            IQuorixAPIObjectPtr api(object);
            QString diam;
            if (!api || api->GetAPIObjectType() != qxObjectContour3D || !ReadRowAttribute(api, 0, QStringLiteral("diam"), &diam))
                continue;
            diametrCommon += diam.toDouble();
            IFeaturePtr feature = object->GetFeature();
            for (const IModelObjectPtr& edgeObject : feature ? feature->GetObjects({qx3d_edge}) : std::vector<IModelObjectPtr>()) {
                IEdgePtr edge(edgeObject);
                if (!edge)
                    continue;
                double p[2][3] = {};
                edge->GetEndPoint(1, p[0][0], p[0][1], p[0][2]);
                edge->GetEndPoint(0, p[1][0], p[1][1], p[1][2]);
                const std::optional<double> d1 = offCurve(curve, p[0][0], p[0][1], p[0][2]);
                const std::optional<double> d2 = offCurve(curve, p[1][0], p[1][1], p[1][2]);
                const bool alongSpline = edge->GetCurveType() == qxNurbs3D;
                if (!edgeCommon && alongSpline && d1 && d2 && *d1 < onSplineTolerance && *d2 < onSplineTolerance)
                    edgeCommon = edge;
                if (!edgeCommonArc && !alongSpline &&
                    ((d1 && *d1 < onSplineTolerance) || (d2 && *d2 < onSplineTolerance)))
                    edgeCommonArc = edge;
            }
            ++countCommon;
        }
        if (countCommon < 2 || !edgeCommon)
            continue;
        const double dc = (double(kd) * std::sqrt(double(countCommon))) * diametrCommon / double(countCommon);
        if (!std::isfinite(dc))
            continue;
        CreateCommonTube(part, edgeCommon, 0.5 * dc, color);
        if (edgeCommonArc && !tubedArcs.has(edgeCommonArc)) {
            const std::size_t made = commonsVector.size();
            CreateCommonTube(part, edgeCommonArc, 0.5 * dc, color);
            if (commonsVector.size() > made)
                tubedArcs.add(edgeCommonArc);
        }
        for (const IModelObjectPtr& object : related) {
            IQuorixAPIObjectPtr api(object);
            QString id;
            if (!api || api->GetAPIObjectType() != qxObjectContour3D ||
                !ReadRowAttribute(api, 0, QStringLiteral("trassa_id"), &id))
                continue;
            auto [it, inserted] = bendingRadius.emplace(id, dc);
            if (!inserted && dc > it->second)
                it->second = dc;
        }
    }
    part->SetUpdateEnabled(true);

    const double kr = configEntry(8).toDouble();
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
        const double r = dmax * kr;
        const double earlier = contour ? contour->GetBendRadius() : 0.0;
        if (contour && std::isfinite(r) && r > earlier) {
            contour->SetBendRadius(r);
            // A bend too wide for a short leg fails the rebuild: the route keeps the radius it had.
            if (!found->second->Update()) {
                contour->SetBendRadius(earlier);
                found->second->Update();
            }
        }
    }

    part->SetUpdateEnabled(true);
    part->SetSecondUpdateEnabled(true);
    if (IMacroObject3DPtr macro(macroObject); macro && !commonsVector.empty()) {
        macro->AddObjects(commonsVector);
        macroObject->Update();
    }
    part->EndEdit(true);
    if (doc)
        doc->SetUpdateEnabled(true);
    refreshActiveDocument();
    if (const auto& harnessFormed = libraryHooks().harnessFormed)
        harnessFormed(part);
    refreshActiveDocument();
}
