// The route preview of a grid row and the contact segments it makes at pins without a route curve.
#include "routing/BuildCord.h"
#include "journal/Journal.h"
#include "frame/PropertyPanels.h"

#include "connections/pinsearch.h"
#include "connections/records.h"
#include "journal/attributes.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/pickedobjects.h"
#include "frame/tolerances.h"
#include "routing/routesearch.h"
#include "routing/tangentdirection.h"

#include <array>

using namespace qxapi;

namespace {

// Route ends farther than this from a pin are never joined to it.
constexpr double farthestRouteEnd = 1000000.0;

using PointXyz = std::array<double, 3>;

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
        DropModelObjects(docCord, objects);
        part->EndEdit(false);
    } else {
        // The preview's stand-in ends stay in a harness the host does not open: told.
        ShowNotWritten(doc, part);
    }
}

void CBuildCord::SelectCell(const IPropertyControlPtr& control, int row, int col)
{
    (void)control;
    (void)col;
    if (row < 1 || row > int(rows.records.size()))
        return;
    if (select)
        select->UnselectAll();
    DeletePhantomEdges(phantomEdges);
    const QString cord = PanelListText(cordList);
    for (const auto& entry : partCords) {
        const IPartPtr& part = entry.first;
        if (!IsHarnessEntry(entry, cord))
            continue;
        const std::optional<RowConnection> connection = RowConnectionOf(rows, tableConnections, row);
        if (!connection)
            continue;
        const std::vector<QString>& adress = connection->adress;
        const std::vector<QString>& params = connection->params;

        IModelObjectPtr contourSelect;
        if (IModelContainerPtr modCord = part->GetModelContainer()) {
            for (const IModelObjectPtr& object : modCord->GetObjects(qx3d_Contour3D)) {
                if (!IContour3DPtr(object))
                    continue;
                QString strId;
                if (ReadRowAttribute(IQuorixAPIObjectPtr(object), 0, QStringLiteral("trassa_id"), &strId) &&
                    CarriesConnection(strId, params[prmId]))
                    contourSelect = object;
            }
        }

        std::vector<IModelObjectPtr> PartsPins = GetConnectionPartsPins(part, adress);
        PartsPins.resize(partsPinsCount);
        ConnectionEnds ends = GetConnectionEnds(part, PartsPins, false);
        std::pair<IModelObjectPtr, IModelObjectPtr>& edges = ends.edges;

        // A harness the host does not open gets no stand-in ends, told: the search goes on without them.
        if ((!edges.first || !edges.second) && IsPanelBoxChecked(butCreateBrush) && BrushMode() == 0) {
            if (BeginEditHarness(part)) {
                // A segment the host refuses is told as the preview shows without it, not when the
                // panel closes.
                Journal segments;
                if (!edges.first) {
                    edges.first = CreateContactForAdress(part, PartsPins, adress, true);
                    phantomEdges.first = edges.first;
                }
                if (!edges.second) {
                    edges.second = CreateContactForAdress(part, PartsPins, adress, false);
                    phantomEdges.second = edges.second;
                }
                part->EndEdit(false);
                segments.commit();
            } else {
                ShowNotWritten(doc, part);
            }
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
    if (int(PartsPins.size()) < partsPinsCount)
        PartsPins.resize(partsPinsCount);
    const IPartPtr block(PartsPins[std::size_t(from ? ppPartFrom : ppPartTo)]);
    const IVertexPtr vertexPin(PartsPins[std::size_t(from ? ppPinFrom : ppPinTo)]);
    const QString adressPin = ContactAddress(std::move(adress), from);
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

    // The ends of the route curves that can be joined, with their vertices.
    struct Candidate {
        IModelObjectPtr spline;
        std::array<ICurveVertexParamPtr, 2> vertices;
    };
    std::vector<Candidate> candidates;
    std::vector<CurveEnds> candidateEnds;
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
        CurveEnds ends{};
        double r = 0;
        first->GetPoint(ends[0][0], ends[0][1], ends[0][2], r);
        last->GetPoint(ends[1][0], ends[1][1], ends[1][2], r);
        candidates.push_back({object, {first, last}});
        candidateEnds.push_back(ends);
    }
    const std::optional<RouteEnd> nearest = NearestFreeRouteEnd(pin, candidateEnds, pinPoints, farthestRouteEnd);
    const IModelObjectPtr vertex =
        nearest ? candidates[nearest->curve].vertices[std::size_t(nearest->end)]->GetVertexObject() : IModelObjectPtr();
    if (!vertex)
        return {};
    const IModelObjectPtr nearestSpline = candidates[nearest->curve].spline;

    // Told for the harness's own file, where the route curves are.
    const IQuorixAPIObjectPtr inModel(nearestSpline);
    const IModelObjectPtr edge = MakeModelObject(ActiveDocument3D(), modCord, qx3d_spline, inModel);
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
    Written made = edge->Update();

    // The segment leaves the pin along an edge of the pin's own feature.
    const IFeaturePtr pinFeature = IModelObjectPtr(vertexPin) ? IModelObjectPtr(vertexPin)->GetFeature() : IFeaturePtr();
    const std::vector<IModelObjectPtr> objsEdge = pinFeature ? pinFeature->GetObjects({qx3d_edge}) : std::vector<IModelObjectPtr>();
    if (!objsEdge.empty())
        made &= SetShorterTangent(splineTemp, 0, objsEdge.front());

    if (IsPanelBoxChecked(enterSmoothly) && nearestSpline) {
        // A longer reversed shape is tried once more before the direction is settled.
        bool reversed = false;
        made &= SetShorterTangent(splineTemp, 1, nearestSpline, &reversed);
        if (!reversed)
            made &= SetShorterTangent(splineTemp, 1, nearestSpline);
    }
    made &= edge->Update();
    // A segment the host did not make whole is none: the row gets no route from it. A pin on the
    // route end itself gives a segment of no length, which the host builds no curve for.
    const bool onThePin = PointDistance(pin, candidateEnds[nearest->curve][std::size_t(nearest->end)]) < pointsCoincideTolerance;
    if (!made && !onThePin) {
        // The row gets no route from it, whether the host deletes it or keeps it (then named).
        Journal::noteRefused(IQuorixDocumentPtr(ActiveDocument3D()), inModel);
        DropModelObjects(ActiveDocument3D(), {IQuorixAPIObjectPtr(edge)});
        return {};
    }
    return edge;
}
