#include "documents/VertexFillets.h"

#include "frame/attributes.h"
#include "frame/globals.h"

#include <qxapi/qxapi.h>

#include <QString>

#include <cmath>
#include <vector>

using namespace qxapi;

namespace {

constexpr double filletThreshold = 0.01;
constexpr double bendTolerance = -0.1;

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
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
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

bool FilletBend(double l1, double l2, double l3) { return l1 + l2 + bendTolerance > l3; }

void SetRadiusNodes(bool zeroRadius)
{
    const IQuorixDocument3DPtr doc = ActiveDocument3D();
    const IPartPtr top = doc ? doc->GetTopPart() : IPartPtr();
    const IModelContainerPtr container = top ? top->GetModelContainer() : IModelContainerPtr();
    if (!container)
        return;
    for (const IModelObjectPtr& object : container->GetObjects(qx3d_polyline)) {
        const IPolyLinePtr line(object);
        if (!line)
            continue;
        QString stored;
        ReadRowAttribute(IQuorixAPIObjectPtr(object), 0, QStringLiteral("radius"), &stored);
        bool readable = false;
        double radius = stored.toDouble(&readable);
        if (!readable || !std::isfinite(radius))
            radius = 0.0;
        for (int j = 1; j < line->GetVertexCount() - 1; ++j) {
            FilletVertex v1, v2, v3;
            if (!readFilletVertex(line, j - 1, &v1) || !readFilletVertex(line, j, &v2) || !readFilletVertex(line, j + 1, &v3))
                continue;
            if (zeroRadius) {
                if (v2.r > filletThreshold)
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
        object->Update();
    }
}
