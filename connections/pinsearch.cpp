#include "connections/pinsearch.h"

#include "connections/records.h"
#include "connections/splineends.h"
#include "frame/partsearch.h"
#include "frame/pins.h"
#include "frame/tolerances.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

using namespace qxapi;

namespace {

// Placeholder of a missing first designation in the assembly search: only parts marked with it match.
const QString missingDesignation = QStringLiteral("---");

struct End {
    IPartPtr part;
    QString pin;
};

// While a PartsPinsSearchScope lives: the assembly's parts by designation pair, and per harness part
// its own connectors by designation (the last part carrying one), each mark read once.
using ConnectorsByMark = std::map<QString, IPartPtr>;
PartsPinsMemo* partMemo = nullptr;

ConnectorsByMark readHarnessConnectors(const IPartPtr& partCord)
{
    ConnectorsByMark byMark;
    IPartsPtr parts = partCord ? partCord->GetParts() : IPartsPtr();
    for (int i = 0; parts && i < parts->GetCount(); ++i) {
        IPartPtr part = parts->GetItem(i);
        if (!part)
            continue;
        const QString refdes = ReadPartMark(part, "refdes_2");
        if (!refdes.isEmpty())
            byMark[refdes] = part;
    }
    return byMark;
}

const ConnectorsByMark& harnessConnectors(const IPartPtr& partCord, ConnectorsByMark& unscoped)
{
    if (!partMemo) {
        unscoped = readHarnessConnectors(partCord);
        return unscoped;
    }
    for (const auto& [part, byMark] : partMemo->harnessConnectors)
        if (SameOrBothEmpty(part, partCord))
            return byMark;
    partMemo->harnessConnectors.emplace_back(partCord, readHarnessConnectors(partCord));
    return partMemo->harnessConnectors.back().second;
}

void searchAssembly(End& end, const QString& refdes1, const QString& refdes2, const QString& pin)
{
    if (end.part)
        return;
    const QString block = refdes1.isEmpty() ? missingDesignation : refdes1;
    IPartPtr part;
    if (partMemo) {
        if (!partMemo->partsRead) {
            partMemo->parts = FirstPartsByDesignationPair({});
            partMemo->partsRead = true;
        }
        const auto remembered = partMemo->parts.find({block, refdes2});
        if (remembered != partMemo->parts.end())
            part = remembered->second;
    } else {
        const PartList found = FindParts({}, block, refdes2, false);
        if (!found.empty())
            part = found.front().first;
    }
    if (!part)
        return;
    end.part = part;
    end.pin = pin;
}

bool pointOf(const IVertexPtr& vertex, Point3D& p)
{
    if (!vertex)
        return false;
    vertex->GetPoint(p.x, p.y, p.z);
    return true;
}

bool coincide(const Point3D& a, const Point3D& b) { return PointsMeet(a, b, pointsCoincideTolerance); }

// A point of a connector's vertex in the harness part's coordinates. The vertex reports it in the
// coordinates of the part it belongs to, which the connector part stands for.
Point3D inHarness(const IPartPtr& partCord, const IVertexPtr& vertex, const IPartPtr& connector)
{
    Point3D p;
    pointOf(vertex, p);
    IPartPtr from = connector;
    if (!from)
        if (IModelObjectPtr object{vertex})
            from = object->GetPart();
    if (from)
        partCord->ConvertPoint(p.x, p.y, p.z, from);
    return p;
}

bool isRouteSpline(const IModelObjectPtr& object)
{
    IFeaturePtr feature = object->GetFeature();
    if (!feature || feature->IsExcluded())
        return false;
    IColorParamPtr color = object->GetColorParam();
    if (!color || color->GetColor() == connectionLineColor)
        return false;
    return !QString::fromStdWString(object->GetName()).contains(QLatin1String("Del"));
}

bool splineEnds(const IModelObjectPtr& object, Point3D& first, Point3D& last)
{
    std::array<double, 3> a, b;
    if (!SplineEndIndex::readEnds(object, a, b))
        return false;
    first = {a[0], a[1], a[2]};
    last = {b[0], b[1], b[2]};
    return true;
}

} // namespace

HarnessPins::HarnessPins(const IPartPtr& partCord) : pins_(2 * pinReachTolerance)
{
    IPartsPtr parts = partCord ? partCord->GetParts() : IPartsPtr();
    std::vector<Point3D> pins, mains;
    for (int i = 0; parts && i < parts->GetCount(); ++i) {
        const IPartPtr connector = parts->GetItem(i);
        if (!connector || ReadPartMark(connector, "refdes_2").isEmpty())
            continue;
        if (const IVertexPtr main{GetContactPoint(connector, QString())})
            mains.push_back(inHarness(partCord, main, connector));
        for (const IModelObjectPtr& vertex : PinVertices(connector))
            pins.push_back(inHarness(partCord, IVertexPtr(vertex), connector));
    }
    for (const Point3D& pin : pins) {
        const bool atMain =
            std::any_of(mains.begin(), mains.end(), [&pin](const Point3D& main) { return PointsMeet(pin, main, pinReachTolerance); });
        if (!atMain && pins_.add({pin.x, pin.y, pin.z}, 0))
            ++count_;
    }
}

bool HarnessPins::near(const Point3D& p, double tolerance) const
{
    bool found = false;
    if (count_ > 0)
        pins_.near({p.x, p.y, p.z}, tolerance, [&](const PointGrid<char>::Point& pin, char) {
            found = found || PointsMeet({pin[0], pin[1], pin[2]}, p, tolerance);
        });
    return found;
}

std::shared_ptr<const HarnessPins> HarnessPinsOf(const IPartPtr& partCord)
{
    if (!partMemo)
        return std::make_shared<const HarnessPins>(partCord);
    for (const auto& [part, pins] : partMemo->harnessPins)
        if (SameOrBothEmpty(part, partCord))
            return pins;
    partMemo->harnessPins.emplace_back(partCord, std::make_shared<const HarnessPins>(partCord));
    return partMemo->harnessPins.back().second;
}

PartsPinsSearchScope::PartsPinsSearchScope() : memo_(partMemo) {}

PartsPinsSearchScope::PartsPinsSearchScope(PartsPinsMemo& kept) : memo_(partMemo, kept) {}

PartsPinsSearchScope::~PartsPinsSearchScope() = default;

std::vector<IModelObjectPtr> GetConnectionPartsPins(IPartPtr partCord, std::vector<QString> adress)
{
    if (adress.empty())
        return {};
    if (adress.size() < static_cast<std::size_t>(adressCount))
        adress.resize(adressCount);

    End from, to;
    // The harness's own connectors first; the last part carrying the designation wins.
    ConnectorsByMark unscoped;
    const ConnectorsByMark& connectors = harnessConnectors(partCord, unscoped);
    if (auto it = connectors.find(adress[adrCordBeginPart]); it != connectors.end())
        from = {it->second, adress[adrCordBeginPin]};
    if (auto it = connectors.find(adress[adrCordEndPart]); it != connectors.end())
        to = {it->second, adress[adrCordEndPin]};
    searchAssembly(from, adress[adrBeginBlock], adress[adrBeginPart], adress[adrBeginPin]);
    searchAssembly(to, adress[adrEndBlock], adress[adrEndPart], adress[adrEndPin]);
    searchAssembly(from, adress[adrCordBeginPart], QString(), adress[adrCordBeginPin]);
    searchAssembly(to, adress[adrCordEndPart], QString(), adress[adrCordEndPin]);

    std::vector<IModelObjectPtr> result(partsPinsCount);
    auto fill = [&result](const End& end, int partIndex, int pinIndex, int connectIndex) {
        if (!end.part)
            return;
        result[static_cast<std::size_t>(partIndex)] = IModelObjectPtr(end.part);
        // A pin that none of its names finds falls back to the main connection point.
        result[static_cast<std::size_t>(pinIndex)] =
            FindContactVertex(end.part, {{"pin_" + end.pin, true},
                                         {"cont_" + end.pin, true},
                                         {';' + end.pin + ';', false},
                                         {"Connect", true},
                                         {"Main port", true}});
        result[static_cast<std::size_t>(connectIndex)] = FindContactVertex(end.part, {{"Connect", true}, {"Main port", true}});
    };
    fill(from, ppPartFrom, ppPinFrom, ppConnectFrom);
    fill(to, ppPartTo, ppPinTo, ppConnectTo);
    return result;
}

std::pair<IModelObjectPtr, IModelObjectPtr> GetConnectionEdges(IPartPtr partCord, std::vector<IModelObjectPtr> PartsPins,
                                                               bool isConnect)
{
    return GetConnectionEnds(std::move(partCord), std::move(PartsPins), isConnect).edges;
}

ConnectionEnds GetConnectionEnds(IPartPtr partCord, std::vector<IModelObjectPtr> PartsPins, bool isConnect)
{
    ConnectionEnds result;
    std::pair<IModelObjectPtr, IModelObjectPtr>& edges = result.edges;
    std::pair<IModelObjectPtr, IModelObjectPtr> edgesConnect;
    // A vector too short to hold both ends names no pins.
    if (!partCord || PartsPins.size() < partsPinsCount)
        return result;
    IVertexPtr vertexFrom(PartsPins[ppPinFrom]);
    IVertexPtr vertexTo(PartsPins[ppPinTo]);
    const IVertexPtr vertexConnectFrom(PartsPins[ppConnectFrom]);
    const IVertexPtr vertexConnectTo(PartsPins[ppConnectTo]);
    if (!vertexFrom)
        vertexFrom = vertexConnectFrom;
    if (!vertexTo)
        vertexTo = vertexConnectTo;
    if (!vertexFrom || !vertexTo)
        return result;

    const IPartPtr partFrom(PartsPins[ppPartFrom]);
    const IPartPtr partTo(PartsPins[ppPartTo]);
    const Point3D start = inHarness(partCord, vertexFrom, partFrom);
    const Point3D finish = inHarness(partCord, vertexTo, partTo);
    const Point3D connectFrom = vertexConnectFrom ? inHarness(partCord, vertexConnectFrom, partFrom) : Point3D();
    const Point3D connectTo = vertexConnectTo ? inHarness(partCord, vertexConnectTo, partTo) : Point3D();

    // Within a SplineEndScope only the splines ending near one of the points are looked at, in the
    // host's order: the others change nothing below.
    std::vector<IModelObjectPtr> splines;
    std::vector<std::pair<Point3D, Point3D>> ends;
    if (const SplineEndIndex* index = SplineEndScope::indexFor(partCord)) {
        std::vector<Point3D> points{start, finish};
        if (vertexConnectFrom)
            points.push_back(connectFrom);
        if (vertexConnectTo)
            points.push_back(connectTo);
        std::vector<std::size_t> near;
        for (const Point3D& p : points)
            for (std::size_t i : index->endingNear(p.x, p.y, p.z, pointsCoincideTolerance))
                near.push_back(i);
        std::sort(near.begin(), near.end());
        near.erase(std::unique(near.begin(), near.end()), near.end());
        for (std::size_t i : near) {
            const SplineEndIndex::Spline& s = index->splines()[i];
            splines.push_back(s.curve);
            ends.push_back({{s.first[0], s.first[1], s.first[2]}, {s.last[0], s.last[1], s.last[2]}});
        }
    } else {
        IModelContainerPtr container = partCord->GetModelContainer();
        if (!container)
            return result;
        splines = container->GetObjects(qx3d_spline);
    }
    for (std::size_t k = 0; k < splines.size(); ++k) {
        const IModelObjectPtr& object = splines[k];
        Point3D first, last;
        if (k < ends.size())
            std::tie(first, last) = ends[k];
        if (!object || !isRouteSpline(object) || (k >= ends.size() && !splineEnds(object, first, last)))
            continue;
        // The main connection points are looked at for every spline the pins are, the last one
        // included, so where a pin stands in for its connection point both give the same spline.
        if (vertexConnectFrom && (coincide(connectFrom, first) || coincide(connectFrom, last)))
            edgesConnect.first = object;
        if (vertexConnectTo && (coincide(connectTo, first) || coincide(connectTo, last)))
            edgesConnect.second = object;
        if (coincide(start, first) || coincide(start, last))
            edges.first = object;
        if (coincide(finish, first) || coincide(finish, last))
            edges.second = object;
        if (edges.first && edges.second)
            break;
    }
    const auto asArray = [](const Point3D& p) { return std::array<double, 3>{p.x, p.y, p.z}; };
    result.hasPoints = true;
    result.from = asArray(start);
    result.to = asArray(finish);
    if (isConnect) {
        if (!edges.first && edgesConnect.first) {
            edges.first = edgesConnect.first;
            result.from = asArray(connectFrom);
        }
        if (!edges.second && edgesConnect.second) {
            edges.second = edgesConnect.second;
            result.to = asArray(connectTo);
        }
    }
    return result;
}
