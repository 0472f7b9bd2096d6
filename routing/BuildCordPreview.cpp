// The route preview of a grid row and the contact segments it makes at pins without a route curve.
#include "routing/BuildCord.h"
#include "frame/PropertyPanels.h"

#include "connections/pinsearch.h"
#include "connections/records.h"
#include "frame/attributes.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/tolerances.h"
#include "routing/routesearch.h"
#include "routing/tangentdirection.h"

#include <array>
#include <cmath>

using namespace qxapi;

namespace {

// Route ends farther than this from a pin are never joined to it.
constexpr double farthestRouteEnd = 1000000.0;

using PointXyz = std::array<double, 3>;

// A route end at a listed pin is taken by that pin.
bool touches(const PointXyz& a, const PointXyz& b) { return PointsMeet(a, b, pointsCoincideTolerance); }

} // namespace

void CBuildCord::DeletePhantomEdges(std::pair<IModelObjectPtr, IModelObjectPtr> edges)
{
    phantomEdges = {};
    if (!edges.first && !edges.second)
        return;
    const IModelObjectPtr& owner = edges.second ? edges.second : edges.first;
    const IPartPtr part = owner->GetPart();
    if (!part)
        return;
    if (IQuorixDocument3DPtr docCord = BeginEditHarness(part)) {
        std::vector<IQuorixAPIObjectPtr> objects;
        for (const IModelObjectPtr& edge : {edges.first, edges.second})
            if (edge)
                objects.emplace_back(edge);
        docCord->DeleteObjects(objects);
        part->EndEdit(false);
    }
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
    const QString cord = PanelListText(cordList);
    for (const auto& entry : partCords) {
        const IPartPtr& part = entry.first;
        if (!IsHarnessEntry(entry, cord))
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
        ConnectionEnds ends = GetConnectionEnds(part, PartsPins, false);
        std::pair<IModelObjectPtr, IModelObjectPtr>& edges = ends.edges;

        if ((!edges.first || !edges.second) && IsPanelBoxChecked(butCreateBrush) && BrushMode() == 0) {
            BeginEditHarness(part);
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

        SearchConnectionChain(part, ends, IsPanelBoxChecked(butSearchMinPath));

        if (!select)
            continue;
        // The search leaves only the chain selected; the preview shows its pins and route as well.
        select->UnselectAll();
        const auto selectOne = [this](const IModelObjectPtr& object) {
            if (object)
                select->Select({IQuorixAPIObjectPtr(object)});
        };
        for (const IModelObjectPtr& object : std::vector<IModelObjectPtr>(vecPath))
            selectOne(object);
        for (const IModelObjectPtr& pin : PartsPins)
            selectOne(pin);
        // A chain begins and ends with its own end curves, which need not be the ones found first.
        if (vecPath.empty()) {
            selectOne(edges.first);
            selectOne(edges.second);
        }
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

    PointXyz pin{};
    vertexPin->GetPoint(pin[0], pin[1], pin[2]);
    part->ConvertPoint(pin[0], pin[1], pin[2], block);

    const IModelContainerPtr modCord = part->GetModelContainer();
    if (!modCord)
        return {};

    // The pins of every listed connection in the harness's coordinates, taken once for all curves.
    std::vector<PointXyz> pinPoints;
    for (const IVertexPtr& listed : vertexesPin) {
        if (!listed)
            continue;
        PointXyz p{};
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
        PointXyz start{}, end{};
        double r = 0;
        first->GetPoint(start[0], start[1], start[2], r);
        last->GetPoint(end[0], end[1], end[2], r);
        bool isSplineContact = false;
        for (const PointXyz& p : pinPoints)
            if (touches(p, start) || touches(p, end))
                isSplineContact = true;
        if (isSplineContact)
            continue;
        const double l1 = PointDistance(pin, start);
        if (l1 < l) {
            l = l1;
            vertex = first->GetVertexObject();
            nearestSpline = object;
        }
        const double l2 = PointDistance(pin, end);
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

    if (IsPanelBoxChecked(enterSmoothly) && nearestSpline) {
        // A longer reversed shape is tried once more before the direction is settled.
        if (!SetShorterTangent(splineTemp, 1, nearestSpline))
            SetShorterTangent(splineTemp, 1, nearestSpline);
    }
    edge->Update();
    return edge;
}
