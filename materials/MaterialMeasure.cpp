#include "materials/MaterialMeasure.h"

#include "connections/curvetests.h"
#include "frame/MaterialNumbers.h"
#include "frame/MaterialTube.h"
#include "journal/attributes.h"
#include "frame/tolerances.h"

#include <cmath>
#include <numbers>

using namespace qxapi;

namespace {

IEdgePtr measureFirstEdge(const IModelObjectPtr& segment)
{
    const IFeaturePtr feature = segment ? segment->GetFeature() : IFeaturePtr();
    const std::vector<IModelObjectPtr> edges = feature ? feature->GetObjects({qx3d_edge}) : std::vector<IModelObjectPtr>();
    return edges.empty() ? IEdgePtr() : IEdgePtr(edges.front());
}

const QString modelMeasurePrefix = QStringLiteral("model:");

bool isMeasuredSegment(const IQuorixAPIObjectPtr& object)
{
    return object && object->GetAPIObjectType() == qxObjectSpline3D;
}

} // namespace

double SegmentBundleDiameter(const IModelObjectPtr& segment, double kd)
{
    return MaterialNumber(MeasuredText(SharedBundle(SegmentBundleRoutes(segment), kd).diameter));
}

double LateralArea(double diameter, double length) { return std::numbers::pi * diameter * length / 1000000.0; }

std::vector<BundleRoute> SegmentBundleRoutes(const IModelObjectPtr& segment)
{
    std::vector<BundleRoute> routes;
    if (!segment)
        return routes;
    for (const IModelObjectPtr& related : segment->GetRelatedObjects(qxRelDependents)) {
        const IQuorixAPIObjectPtr contour = ApiObject(related);
        BundleRoute route;
        if (contour && contour->GetAPIObjectType() == qxObjectContour3D && ReadBundleRoute(contour, &route))
            routes.push_back(std::move(route));
    }
    return routes;
}

double SegmentLength(const IModelObjectPtr& segment)
{
    const IModelObjectPtr edge(measureFirstEdge(segment));
    const IMathCurve3DPtr curve = edge ? edge->GetMathCurve() : IMathCurve3DPtr();
    return curve ? curve->GetLength(1) : 0.0;
}

IModelObjectPtr SplineAtPoint(const IPartPtr& part, double x, double y, double z)
{
    const IModelContainerPtr container = part ? part->GetModelContainer() : IModelContainerPtr();
    IModelObjectPtr found;
    for (const IModelObjectPtr& spline : container ? container->GetObjects(qx3d_spline) : std::vector<IModelObjectPtr>()) {
        const IMathCurve3DPtr curve = spline ? spline->GetMathCurve() : IMathCurve3DPtr();
        if (curve && curve->GetDistanceToPoint(x, y, z) < pickOnCurveTolerance)
            found = spline;
    }
    return found;
}

SegmentsMeasure MeasureSegments(const std::vector<IQuorixAPIObjectPtr>& selection, const QString& typedDiameter, double kd,
                                const KeepDiameterInForce& keep)
{
    SegmentsMeasure m;
    m.diameter = MaterialNumber(typedDiameter);
    // The diameter edit is written after every measured segment, so only the first can find it empty.
    bool diameterShown = !typedDiameter.isEmpty();
    for (std::size_t j = 0; j < selection.size(); ++j) {
        if (!isMeasuredSegment(selection[j]))
            continue;
        const IModelObjectPtr segment(selection[j]);
        int ends = 0;
        if (j > 0 && isMeasuredSegment(selection[j - 1]) &&
            !IsConnectEdges(measureFirstEdge(segment), measureFirstEdge(IModelObjectPtr(selection[j - 1])),
                            curvesMeetTolerance, &ends)) {
            m.detached.push_back(selection[j]);
            continue;
        }
        const double d = SegmentBundleDiameter(segment, kd);
        if (!diameterShown)
            m.diameter = d;
        else if (d > m.diameter && !(keep && keep(d, m.diameter)))
            m.diameter = d;
        const double length = SegmentLength(segment);
        m.length += length;
        m.area += LateralArea(m.diameter, length);
        diameterShown = true;
        m.edges.emplace_back(segment);
    }
    return m;
}

QString ModelMeasureMark(const QString& metres) { return modelMeasurePrefix + metres; }

QString MeasureMaterialAgain(const IPartPtr& harness, const MaterialRecord& material)
{
    const QString& body = material.body;
    if (!body.startsWith(modelMeasurePrefix))
        return {};
    const QString measured = body.mid(modelMeasurePrefix.size());
    // A quantity that no longer reads as the one measured was typed: it stays as typed.
    const QString& value = material.value;
    if (!IsMaterialNumber(measured) || !IsMaterialNumber(value) ||
        MeasuredText(MaterialNumber(value)) != MeasuredText(MaterialNumber(measured)))
        return {};
    const std::vector<IModelObjectPtr> tubes = MaterialTubes(harness, material.id.trimmed());
    double length = 0;
    for (const IModelObjectPtr& pipe : tubes)
        if (const std::optional<MaterialTubeLaying> tube = ReadMaterialTube(pipe))
            for (const ISpline3DPtr& curve : tube->path)
                length += SegmentLength(IModelObjectPtr(curve));
    return tubes.empty() ? QString() : MeasuredText(length / 1000.0);
}
