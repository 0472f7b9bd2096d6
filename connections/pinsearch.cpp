#include "connections/pinsearch.h"

#include "connections/pins.h"
#include "connections/records.h"
#include "frame/partsearch.h"

#include <cmath>
#include <map>
#include <utility>

using namespace qxapi;

namespace {

// Route ends and pins closer than this on every axis meet.
constexpr double pinTolerance = 0.1;

// Placeholder of a missing first designation in the assembly search: only parts marked with it match.
const QString missingDesignation = QStringLiteral("---");

struct End {
    IPartPtr part;
    QString pin;
};

// The assembly's parts by designation pair while a PartsPinsSearchScope lives.
using PartMemo = std::map<std::pair<QString, QString>, IPartPtr>;
PartMemo* partMemo = nullptr;

void searchAssembly(End& end, const QString& refdes1, const QString& refdes2, const QString& pin)
{
    if (end.part)
        return;
    const QString block = refdes1.isEmpty() ? missingDesignation : refdes1;
    IPartPtr part;
    const auto remembered = partMemo ? partMemo->find({block, refdes2}) : PartMemo::iterator();
    if (partMemo && remembered != partMemo->end()) {
        part = remembered->second;
    } else {
        const PartList found = FindParts({}, block, refdes2, false);
        if (!found.empty())
            part = found.front().first;
        if (partMemo)
            partMemo->emplace(std::make_pair(block, refdes2), part);
    }
    if (!part)
        return;
    end.part = part;
    end.pin = pin;
}

struct Point {
    double x = 0, y = 0, z = 0;
};

bool pointOf(const IVertexPtr& vertex, Point& p)
{
    if (!vertex)
        return false;
    vertex->GetPoint(p.x, p.y, p.z);
    return true;
}

bool coincide(const Point& a, const Point& b)
{
    return CoincidenceOfPoint3D(a.x, a.y, a.z, b.x, b.y, b.z, pinTolerance);
}

// A point of a connector's vertex in the harness part's coordinates. The vertex reports it in the
// coordinates of the part it belongs to, which the connector part stands for.
Point inHarness(const IPartPtr& partCord, const IVertexPtr& vertex, const IPartPtr& connector)
{
    Point p;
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

bool splineEnds(const IModelObjectPtr& object, Point& first, Point& last)
{
    ISpline3DPtr spline(object);
    const int count = spline ? spline->GetVertexCount() : 0;
    if (count < 1)
        return false;
    ICurveVertexParamPtr a = spline->GetVertexParam(0);
    ICurveVertexParamPtr b = spline->GetVertexParam(count - 1);
    if (!a || !b)
        return false;
    double r = 0;
    a->GetPoint(first.x, first.y, first.z, r);
    b->GetPoint(last.x, last.y, last.z, r);
    return true;
}

} // namespace

PartsPinsSearchScope::PartsPinsSearchScope()
{
    if (!partMemo) {
        partMemo = new PartMemo;
        owner_ = true;
    }
}

PartsPinsSearchScope::~PartsPinsSearchScope()
{
    if (owner_) {
        delete partMemo;
        partMemo = nullptr;
    }
}

bool CoincidenceOfPoint3D(double x1, double y1, double z1, double x2, double y2, double z2, double tolerance)
{
    // Comparisons with NaN are false, so a point that is not a number meets nothing.
    return std::abs(x1 - x2) < tolerance && std::abs(y1 - y2) < tolerance && std::abs(z1 - z2) < tolerance;
}

std::vector<IModelObjectPtr> GetConnectionPartsPins(IPartPtr partCord, std::vector<QString> adress)
{
    if (adress.empty())
        return {};
    if (adress.size() < static_cast<std::size_t>(adressCount))
        adress.resize(adressCount);

    End from, to;
    // The harness's own connectors first; the last part carrying the designation wins.
    IPartsPtr parts = partCord ? partCord->GetParts() : IPartsPtr();
    for (int i = 0; parts && i < parts->GetCount(); ++i) {
        IPartPtr part = parts->GetItem(i);
        if (!part)
            continue;
        const QString refdes = ReadPartMark(part, "refdes_2");
        if (refdes.isEmpty())
            continue;
        if (refdes == adress[adrCordBeginPart])
            from = {part, adress[adrCordBeginPin]};
        if (refdes == adress[adrCordEndPart])
            to = {part, adress[adrCordEndPin]};
    }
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
    std::pair<IModelObjectPtr, IModelObjectPtr> edges, edgesConnect;
    // A vector too short to hold both ends names no pins.
    if (!partCord || PartsPins.size() < partsPinsCount)
        return edges;
    IVertexPtr vertexFrom(PartsPins[ppPinFrom]);
    IVertexPtr vertexTo(PartsPins[ppPinTo]);
    const IVertexPtr vertexConnectFrom(PartsPins[ppConnectFrom]);
    const IVertexPtr vertexConnectTo(PartsPins[ppConnectTo]);
    if (!vertexFrom)
        vertexFrom = vertexConnectFrom;
    if (!vertexTo)
        vertexTo = vertexConnectTo;
    if (!vertexFrom || !vertexTo)
        return edges;

    const IPartPtr partFrom(PartsPins[ppPartFrom]);
    const IPartPtr partTo(PartsPins[ppPartTo]);
    const Point start = inHarness(partCord, vertexFrom, partFrom);
    const Point finish = inHarness(partCord, vertexTo, partTo);
    const Point connectFrom = vertexConnectFrom ? inHarness(partCord, vertexConnectFrom, partFrom) : Point();
    const Point connectTo = vertexConnectTo ? inHarness(partCord, vertexConnectTo, partTo) : Point();

    IModelContainerPtr container = partCord->GetModelContainer();
    if (!container)
        return edges;
    for (const IModelObjectPtr& object : container->GetObjects(qx3d_spline)) {
        Point first, last;
        if (!object || !isRouteSpline(object) || !splineEnds(object, first, last))
            continue;
        if (coincide(start, first) || coincide(start, last))
            edges.first = object;
        if (coincide(finish, first) || coincide(finish, last))
            edges.second = object;
        if (edges.first && edges.second)
            break;
        if (vertexConnectFrom && (coincide(connectFrom, first) || coincide(connectFrom, last)))
            edgesConnect.first = object;
        if (vertexConnectTo && (coincide(connectTo, first) || coincide(connectTo, last)))
            edgesConnect.second = object;
    }
    if (isConnect) {
        if (!edges.first)
            edges.first = edgesConnect.first;
        if (!edges.second)
            edges.second = edgesConnect.second;
    }
    return edges;
}
