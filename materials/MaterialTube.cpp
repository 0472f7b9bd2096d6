#include "materials/MaterialTube.h"

#include "frame/attributes.h"
#include "frame/globals.h"
#include "frame/partsearch.h"
#include "materials/MaterialNumbers.h"
#include "materials/MaterialTables.h"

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

void BuildMaterialTubes(const IPartPtr& part, const std::vector<ISpline3DPtr>& pathObject, const QString& name,
                        double rmin, double rmax, long color, int id)
{
    if (pathObject.empty() || !part)
        return;
    const IQuorixDocument3DPtr edited = part->BeginEdit(NewOpenDocumentParam());
    const IModelContainerPtr container = part->GetModelContainer();
    const std::wstring wname = name.toStdWString();
    std::vector<IQuorixAPIObjectPtr> bodiless;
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
            bodiless.push_back(ApiObject(object));
            continue;
        }
        const IQuorixAPIObjectPtr tube = ApiObject(object);
        CreateAttribute(tube);
        AddRowAttribute(tube, 0, QStringLiteral("name"), name, QString());
        AddRowAttribute(tube, 0, QStringLiteral("rmin"), MaterialSizeText(rmin), QString());
        AddRowAttribute(tube, 0, QStringLiteral("rmax"), MaterialSizeText(rmax), QString());
        AddRowAttribute(tube, 0, QStringLiteral("color"), QString::number(color), QString());
        AddRowAttribute(tube, 0, QStringLiteral("id"), QString::number(id), QString());
    }
    if (!bodiless.empty())
        if (const IQuorixDocument3DPtr doc = ActiveDocument3D())
            doc->DeleteObjects(bodiless);
    if (edited)
        part->EndEdit(true);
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
