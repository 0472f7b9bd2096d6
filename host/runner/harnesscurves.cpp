#include "host/runner/harnesscurves.h"

#include "host/curves.h"
#include "host/document.h"
#include "host/model.h"
#include "host/references.h"
#include "host/runner/components.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace qxhost {

namespace {

QString harnessCoordinate(double v)
{
    // No "-0.0" for a coordinate that rounds to zero.
    return QString::number(std::abs(v) < 0.05 ? 0.0 : v, 'f', 1);
}

QString harnessPointText(const geometry::Vec& p)
{
    return "(" + harnessCoordinate(p.x()) + ", " + harnessCoordinate(p.y()) + ", " + harnessCoordinate(p.z()) + ")";
}

bool isHarnessCurve(const HarnessCurve& c) { return c.kind == "spline" || c.kind == "polyline"; }

QString harnessCurveText(const HarnessCurve& c, const QString& from, const QString& to)
{
    return QStringLiteral("%1 of %2 vertices from %3 to %4%5")
        .arg(c.kind)
        .arg(c.vertices)
        .arg(from, to, c.hidden ? QStringLiteral(", hidden") : QString());
}

QString harnessCurveText(const HarnessCurve& c) { return harnessCurveText(c, c.from, c.to); }

// An end of an added spline: the name of the object its vertex is bound to before the point, and
// its tangency after it.
QString boundSplineEnd(const qxapi::ISpline3DPtr& spline, int vertex, int end, const QString& point)
{
    const qxapi::ICurveVertexParamPtr param = spline->GetVertexParam(vertex);
    QString text = point;
    if (const qxapi::IModelObjectPtr bound = param ? param->GetAssociatedObject() : qxapi::IModelObjectPtr()) {
        const qxapi::IFeaturePtr feature = bound->GetFeature();
        const QString name = feature ? QString::fromStdWString(feature->GetName()) : QString();
        text.prepend((name.isEmpty() ? QStringLiteral("a vertex") : name) + ' ');
    }
    if (spline->GetTransitionType(end) == qxapi::qxSTTConstraint)
        text += spline->GetConstraintReverse(end) ? QStringLiteral(", tangent reversed") : QStringLiteral(", tangent");
    return text;
}

QString addedCurveText(const HarnessCurve& c)
{
    if (c.kind != QLatin1String("spline") || !c.doc || c.vertices < 2)
        return harnessCurveText(c);
    const qxapi::ISpline3DPtr spline(
        qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(c.doc->object(c.path, c.id).get())));
    if (!spline)
        return harnessCurveText(c);
    return harnessCurveText(c, boundSplineEnd(spline, 0, 0, c.from), boundSplineEnd(spline, c.vertices - 1, 1, c.to));
}

} // namespace

void snapshotHarnessCurves(Document& doc, const QString& fileName, HarnessCurvesSnapshot& into)
{
    const DefinitionPtr def = doc.definition();
    if (!def || doc.closed())
        return;
    QMap<QString, std::vector<HarnessCurve>>& harnesses = into.documents[fileName];
    for (const auto& [key, tables] : def->occurrenceTables) {
        const std::vector<int> path = pathFromKey(QString::fromStdWString(key));
        if (path.size() != 1 || tables.empty() || !tables.front() || tables.front()->deleted)
            continue;
        const QString cord = rowValue(tables.front(), L"cord_name");
        const Definition* harness = doc.definitionAt(path);
        if (cord.isEmpty() || !harness || harnesses.contains(cord))
            continue;
        const geometry::Transform toTop = occurrenceTransform(doc, path);
        std::vector<HarnessCurve>& curves = harnesses[cord];
        for (const ObjectData& o : harness->objects) {
            // Route contours and their tubes are told by name only, as they come and go.
            if (o.kind == qxapi::qx3d_Contour3D || o.kind == qxapi::qx3d_PipeElement) {
                HarnessCurve built;
                built.id = o.id;
                built.name = QString::fromStdWString(o.name);
                built.kind = o.kind == qxapi::qx3d_Contour3D ? QStringLiteral("route contour") : QStringLiteral("tube");
                curves.push_back(built);
                continue;
            }
            if (o.kind != qxapi::qx3d_spline && o.kind != qxapi::qx3d_polyline)
                continue;
            // Hand-written scenes give free points as "points"; bound vertices keep the point they
            // were last built at.
            // Points written into the data stand for the vertices, as they would on the next use.
            const QJsonArray vertices = o.extra.contains("vertices")       ? o.extra.value("vertices").toArray()
                                        : o.extra.value("points").isArray() ? o.extra.value("points").toArray()
                                                                            : storedVertices(o);
            const auto pointOf = [&vertices](qsizetype i) {
                const QJsonValue v = vertices.at(i);
                return v.isArray() ? storedPoint(QJsonObject{{"point", v}}) : storedPoint(v.toObject());
            };
            HarnessCurve c;
            c.id = o.id;
            // A curve made without a name is told as such.
            c.name = o.name.empty() ? QStringLiteral("(unnamed)") : QString::fromStdWString(o.name);
            c.kind = o.kind == qxapi::qx3d_spline ? QStringLiteral("spline") : QStringLiteral("polyline");
            c.vertices = static_cast<int>(vertices.size());
            c.hidden = o.hidden;
            c.doc = &doc;
            c.path = path;
            if (!vertices.isEmpty()) {
                c.from = harnessPointText(toTop * pointOf(0));
                c.to = harnessPointText(toTop * pointOf(vertices.size() - 1));
            }
            curves.push_back(c);
        }
    }
}

QStringList describeHarnessCurveChanges(const HarnessCurvesSnapshot& before, const HarnessCurvesSnapshot& after)
{
    QStringList lines;
    for (auto doc = after.documents.cbegin(); doc != after.documents.cend(); ++doc) {
        if (!before.documents.contains(doc.key()))
            continue;
        const QMap<QString, std::vector<HarnessCurve>> earlier = before.documents.value(doc.key());
        QStringList harnesses = doc.value().keys();
        for (const QString& h : earlier.keys())
            if (!harnesses.contains(h))
                harnesses << h;
        for (const QString& harness : harnesses) {
            const std::vector<HarnessCurve> was = earlier.value(harness);
            const std::vector<HarnessCurve> now = doc.value().value(harness);
            // The curves by id: a harness of thousands of curves is told in one pass over each list.
            const auto byId = [](const std::vector<HarnessCurve>& curves) {
                QHash<int, const HarnessCurve*> ids;
                ids.reserve(qsizetype(curves.size()));
                for (const HarnessCurve& c : curves)
                    ids.insert(c.id, &c);
                return ids;
            };
            const QHash<int, const HarnessCurve*> wasById = byId(was), nowById = byId(now);
            for (const HarnessCurve& c : now) {
                const HarnessCurve* old = wasById.value(c.id);
                if (!isHarnessCurve(c)) {
                    if (!old)
                        lines << QStringLiteral("%1 added to %2: %3").arg(c.kind, harness, c.name);
                    continue;
                }
                if (!old)
                    lines << QStringLiteral("curve added to %1: %2, %3").arg(harness, c.name, addedCurveText(c));
                else if (!(*old == c))
                    lines << QStringLiteral("curve changed in %1: %2, %3")
                                 .arg(harness, old->name == c.name ? c.name : old->name + " (now " + c.name + ")",
                                      harnessCurveText(c));
            }
            for (const HarnessCurve& c : was)
                if (!nowById.contains(c.id))
                    lines << (isHarnessCurve(c) ? QStringLiteral("curve removed from %1: %2, %3").arg(harness, c.name, harnessCurveText(c))
                                                : QStringLiteral("%1 removed from %2: %3").arg(c.kind, harness, c.name));
        }
    }
    return lines;
}

} // namespace qxhost
