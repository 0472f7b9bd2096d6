#include "frame/MaterialTube.h"

#include "frame/MaterialNumbers.h"
#include "frame/MaterialTables.h"
#include "frame/attributes.h"
#include "frame/globals.h"
#include "frame/partsearch.h"

#include <QSet>

#include <algorithm>

using namespace qxapi;

bool NameMaterialTubeBodies(const IModelObjectPtr& pipe, const std::wstring& name)
{
    const IFeaturePtr feature(pipe);
    const std::vector<IBodyPtr> bodies = feature ? feature->GetBodies() : std::vector<IBodyPtr>();
    for (const IBodyPtr& body : bodies) {
        if (!body)
            continue;
        body->SetName(name);
        body->SetOption(false);
        if (const IMassInertiaParamPtr mass = body->GetMassInertiaParam()) {
            mass->SetMass(0.0);
            mass->SetSecondValue(0.0);
            mass->SetMassMode(qxManualMass);
        }
        body->Update();
    }
    return !bodies.empty();
}

int BuildMaterialTubes(const IPartPtr& part, const std::vector<ISpline3DPtr>& pathObject, const QString& name,
                       double rmin, double rmax, long color, int id)
{
    if (pathObject.empty() || !part)
        return 0;
    int laid = 0;
    const IQuorixDocument3DPtr edited = part->BeginEdit(NewOpenDocumentParam());
    const IModelContainerPtr container = part->GetModelContainer();
    const std::wstring wname = name.toStdWString();
    std::vector<IQuorixAPIObjectPtr> unusable;
    for (const ISpline3DPtr& curve : container ? pathObject : std::vector<ISpline3DPtr>()) {
        const IModelObjectPtr object = container->CreateObject(qx3d_PipeElement);
        const IPipeElementPtr pipe(object);
        if (!pipe)
            continue;
        pipe->SetDiameter(2 * rmax);
        pipe->SetInnerDiameter(2 * rmin);
        pipe->SetTrajectory({IModelObjectPtr(curve)});
        if (const IColorParamPtr colour = object->GetColorParam())
            colour->SetColor(static_cast<std::uint32_t>(color));
        object->SetName(wname);
        pipe->SetOperationResult(qxOperationNewBody);
        object->Update();
        if (!NameMaterialTubeBodies(object, wname)) {
            // A pipe without a body shows nothing and would only be found again by Del.
            unusable.push_back(ApiObject(object));
            continue;
        }
        const IQuorixAPIObjectPtr tube = ApiObject(object);
        const bool described = CreateAttribute(tube) && AddRowAttribute(tube, 0, QStringLiteral("name"), name, QString()) &&
                               AddRowAttribute(tube, 0, QStringLiteral("rmin"), MaterialSizeText(rmin), QString()) &&
                               AddRowAttribute(tube, 0, QStringLiteral("rmax"), MaterialSizeText(rmax), QString()) &&
                               AddRowAttribute(tube, 0, QStringLiteral("color"), QString::number(color), QString()) &&
                               AddRowAttribute(tube, 0, QStringLiteral("id"), QString::number(id), QString());
        // Nor would one whose rows the host refused: Del finds a tube by its material's id.
        if (!described) {
            unusable.push_back(tube);
            continue;
        }
        ++laid;
    }
    if (!unusable.empty())
        if (const IQuorixDocument3DPtr doc = ActiveDocument3D())
            doc->DeleteObjects(unusable);
    if (edited)
        part->EndEdit(true);
    return laid;
}

std::vector<IModelObjectPtr> MaterialTubes(const IPartPtr& part, const QString& id)
{
    std::vector<IModelObjectPtr> tubes;
    if (!part || id.isEmpty())
        return tubes;
    for (const auto& found : GetObjectsByAttributes(part, qx3d_PipeElement, QStringLiteral("id"), {id}))
        tubes.push_back(found.first);
    return tubes;
}

quint32 HighestMaterialTubeId(const IPartPtr& part)
{
    quint32 highest = 0;
    const IModelContainerPtr container = part ? part->GetModelContainer() : IModelContainerPtr();
    if (!container)
        return highest;
    for (const IModelObjectPtr& object : container->GetObjects(qx3d_PipeElement))
        highest = std::max(highest, HighestMaterialId(ApiObject(object), 0));
    return highest;
}

void DeleteMaterialTubes(const IPartPtr& part, const std::vector<QString>& ids)
{
    const IQuorixDocument3DPtr doc = ActiveDocument3D();
    if (!doc)
        return;
    std::vector<IModelObjectPtr> tubes;
    for (const QString& id : ids)
        for (const IModelObjectPtr& tube : MaterialTubes(part, id))
            tubes.push_back(tube);
    if (tubes.empty())
        return;
    const IQuorixDocument3DPtr edited = part->BeginEdit(NewOpenDocumentParam());
    for (const IModelObjectPtr& tube : tubes)
        doc->DeleteObjects({ApiObject(tube)});
    if (edited)
        part->EndEdit(true);
}

std::optional<MaterialTubeLaying> ReadMaterialTube(const IModelObjectPtr& pipe)
{
    QStringList rows;
    if (ReadRowsAttribute(ApiObject(pipe), 0, {"name", "rmin", "rmax", "color", "id"}, &rows) <= 0)
        return std::nullopt;
    bool numbered = false;
    MaterialTubeLaying tube;
    tube.id = rows[4].trimmed().toInt(&numbered);
    if (!numbered)
        return std::nullopt;
    tube.name = rows[0];
    tube.rmin = MaterialNumber(rows[1]);
    tube.rmax = MaterialNumber(rows[2]);
    bool coloured = false;
    tube.color = rows[3].trimmed().toLong(&coloured);
    if (!coloured)
        tube.color = 0;
    const IPipeElementPtr element(pipe);
    for (const IModelObjectPtr& curve : element ? element->GetTrajectory() : std::vector<IModelObjectPtr>())
        if (const ISpline3DPtr spline{curve})
            tube.path.push_back(spline);
    return tube;
}

int LayMaterialTube(const IPartPtr& part, const MaterialTubeLaying& tube)
{
    return BuildMaterialTubes(part, tube.path, tube.name, tube.rmin, tube.rmax, tube.color, tube.id);
}

std::vector<IModelObjectPtr> StoredMaterialTubes(const IPartPtr& harness)
{
    std::vector<IModelObjectPtr> tubes;
    const IModelContainerPtr container = harness ? harness->GetModelContainer() : IModelContainerPtr();
    if (!container)
        return tubes;
    const QSet<QString> stored = StoredMaterialIds(harness);
    for (const IModelObjectPtr& pipe : container->GetObjects(qx3d_PipeElement)) {
        QString id;
        if (ReadRowAttribute(ApiObject(pipe), 0, QStringLiteral("id"), &id) && stored.contains(id.trimmed()))
            tubes.push_back(pipe);
    }
    return tubes;
}

int RelayMaterialTubes(const IQuorixDocument3DPtr& doc, const IPartPtr& part, const IModelObjectPtr& from,
                       const std::vector<ISpline3DPtr>& to)
{
    const IModelContainerPtr container = part ? part->GetModelContainer() : IModelContainerPtr();
    if (!doc || !container || !from)
        return 0;
    int relaid = 0;
    std::vector<IQuorixAPIObjectPtr> replaced;
    for (const IModelObjectPtr& pipe : container->GetObjects(qx3d_PipeElement)) {
        std::optional<MaterialTubeLaying> tube = ReadMaterialTube(pipe);
        const auto along = [&from](const ISpline3DPtr& curve) { return SameObject(curve, from); };
        if (!tube || std::none_of(tube->path.begin(), tube->path.end(), along))
            continue;
        std::vector<ISpline3DPtr> path;
        for (const ISpline3DPtr& curve : tube->path) {
            if (!along(curve))
                path.push_back(curve);
            else
                path.insert(path.end(), to.begin(), to.end());
        }
        tube->path = std::move(path);
        if (LayMaterialTube(part, *tube) == 0)
            continue;
        replaced.push_back(ApiObject(pipe));
        ++relaid;
    }
    if (!replaced.empty())
        doc->DeleteObjects(replaced);
    return relaid;
}
