#include "documents/VertexFillets.h"

#include "frame/ReferenceTableFiles.h"
#include "frame/StoredNumbers.h"
#include "journal/attributes.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/tolerances.h"

#include <qxapi/qxapi.h>

#include <QString>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace qxapi;

namespace {

struct FilletVertex {
    ICurveVertexParamPtr param;
    double x = 0, y = 0, z = 0, r = 0;
};

bool readFilletVertex(const IPolyLinePtr& line, int index, FilletVertex* out)
{
    out->param = line->GetVertexParam(index);
    if (!out->param)
        return false;
    out->param->GetPoint(out->x, out->y, out->z, out->r);
    return true;
}

double filletDistance(const FilletVertex& a, const FilletVertex& b)
{
    return PointDistance(Point3D{a.x, a.y, a.z}, Point3D{b.x, b.y, b.z});
}

// Writes the radius and keeps the point: a vertex that follows a branch is bound again to what it
// follows (a free point would cut it loose from the branch), a free one gets its point back.
void writeFilletRadius(const FilletVertex& v, double r)
{
    if (const IModelObjectPtr bound = v.param->GetAssociatedObject())
        v.param->SetAssociatedObject(bound, r);
    else
        v.param->SetPoint(v.x, v.y, v.z, r);
    v.param->Commit();
}

} // namespace

bool FilletBend(double l1, double l2, double l3) { return l1 + l2 - bendSlack > l3; }

Written SetRadiusNodes(bool zeroRadius)
{
    const IQuorixDocument3DPtr doc = ActiveDocument3D();
    const IPartPtr top = doc ? doc->GetTopPart() : IPartPtr();
    const IModelContainerPtr container = top ? top->GetModelContainer() : IModelContainerPtr();
    if (!container)
        return true;
    Written whole = true;
    for (const IModelObjectPtr& object : container->GetObjects(qx3d_polyline)) {
        const IPolyLinePtr line(object);
        if (!line)
            continue;
        QString stored;
        ReadRowAttribute(IQuorixAPIObjectPtr(object), 0, QStringLiteral("radius"), &stored);
        // A radius no reader may bend by (below 0, endless, beyond any bend) bends nothing, as text
        // that is no number does.
        const double radius = ReferenceNumberFits(stored, ReferenceNumberColumn{}) ? StoredNumberValue(stored, StoredNumberKind::Double) : 0.0;
        // Every vertex is read once: a written radius leaves the points as they were.
        std::vector<FilletVertex> vertices(std::size_t(std::max(line->GetVertexCount(), 0)));
        std::vector<bool> readVertex(vertices.size());
        for (std::size_t j = 0; j < vertices.size(); ++j)
            readVertex[j] = readFilletVertex(line, int(j), &vertices[j]);
        for (std::size_t j = 1; j + 1 < vertices.size(); ++j) {
            if (!readVertex[j - 1] || !readVertex[j] || !readVertex[j + 1])
                continue;
            const FilletVertex& v1 = vertices[j - 1];
            const FilletVertex& v2 = vertices[j];
            const FilletVertex& v3 = vertices[j + 1];
            if (zeroRadius) {
                if (v2.r > filletRadiusThreshold)
                    writeFilletRadius(v2, 0.0);
            } else if (FilletBend(filletDistance(v2, v1), filletDistance(v2, v3), filletDistance(v3, v1))) {
                writeFilletRadius(v2, radius);
            }
        }
        for (const bool first : {true, false}) {
            const int count = line->GetVertexCount();
            if (count < 1)
                break;
            const ICurveVertexParamPtr end = line->GetVertexParam(first ? 0 : count - 1);
            const IModelObjectPtr bound = end ? end->GetAssociatedObject() : IModelObjectPtr();
            // A free end has nothing to be bound to again.
            if (!bound)
                continue;
            end->SetAssociatedObject(bound, 0.0);
            end->Commit();
        }
        // A line of one point builds nothing: its false is no refusal.
        whole &= object->Update() || line->GetVertexCount() < 2;
    }
    return whole;
}
