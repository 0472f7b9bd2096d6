#include "host/runner/harnesssplines.h"

#include "host/document.h"
#include "host/model.h"
#include "host/part.h"
#include "host/runner/components.h"

namespace qxhost {

namespace {

// A connection link line of the table of connections, told with the components.
bool isLinkLine(const ObjectData& o)
{
    return !o.tables.empty() && o.tables.front() && !o.tables.front()->deleted &&
           rowValue(o.tables.front(), L"connect line") == QLatin1String("1");
}

// "Connect (0.0, 60.0, 20.0)" for a bound end, "free (x, y, z)" for another; then the tangency.
QString describeSplineEnd(const qxapi::ISpline3DPtr& spline, int vertex, int end, const qxapi::IPartPtr& top,
                          const qxapi::IPartPtr& harness)
{
    const qxapi::ICurveVertexParamPtr param = spline->GetVertexParam(vertex);
    if (!param)
        return QStringLiteral("?");
    double x = 0, y = 0, z = 0, r = 0;
    param->GetPoint(x, y, z, r);
    if (top && harness)
        top->ConvertPoint(x, y, z, harness);
    const qxapi::IModelObjectPtr bound = param->GetAssociatedObject();
    const qxapi::IFeaturePtr feature = bound ? bound->GetFeature() : qxapi::IFeaturePtr();
    QString text = bound ? (feature ? QString::fromStdWString(feature->GetName()) : QStringLiteral("a vertex")) : QStringLiteral("free");
    text += QStringLiteral(" (%1, %2, %3)").arg(x, 0, 'f', 1).arg(y, 0, 'f', 1).arg(z, 0, 'f', 1);
    if (spline->GetTransitionType(end) == qxapi::qxSTTConstraint)
        text += spline->GetConstraintReverse(end) ? QStringLiteral(", tangent reversed") : QStringLiteral(", tangent");
    return text;
}

QString describeAddedSpline(const HarnessSplinesSnapshot::Spline& s)
{
    Document& doc = *s.doc;
    const qxapi::ISpline3DPtr spline(qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(doc.object(s.path, s.id).get())));
    const int count = spline ? spline->GetVertexCount() : 0;
    QString text = QStringLiteral("spline added to %1: ").arg(s.cord);
    if (!s.name.isEmpty())
        text += s.name + QStringLiteral(", ");
    if (count < 2)
        return text + QString::number(count) + QStringLiteral(" vertices");
    const qxapi::IPartPtr top = doc.GetTopPart();
    const qxapi::IPartPtr harness(static_cast<qxapi::IPart*>(doc.part(s.path).get()));
    return text + QStringLiteral("from ") + describeSplineEnd(spline, 0, 0, top, harness) + QStringLiteral(" to ") +
           describeSplineEnd(spline, count - 1, 1, top, harness);
}

} // namespace

void snapshotHarnessSplines(Document& doc, const QString& file, HarnessSplinesSnapshot& into)
{
    forEachTopHarness(doc, [&](const std::wstring& key, const std::vector<int>& path, const QString& cord, const Definition& harness) {
        const QString harnessKey = file + '#' + QString::fromStdWString(key);
        into.harnesses.insert(harnessKey);
        for (const ObjectData& o : harness.objects)
            if (o.kind == qxapi::qx3d_spline && !isLinkLine(o))
                into.splines.insert(harnessKey + '#' + QString::number(o.id),
                                    {&doc, path, o.id, cord, QString::fromStdWString(o.name)});
    });
}

QStringList describeAddedHarnessSplines(const HarnessSplinesSnapshot& before, const HarnessSplinesSnapshot& after)
{
    QStringList out;
    for (auto it = after.splines.cbegin(); it != after.splines.cend(); ++it)
        if (!before.splines.contains(it.key()) && before.harnesses.contains(it.key().section('#', 0, -2)))
            out << describeAddedSpline(it.value());
    return out;
}

} // namespace qxhost
