#include "frame/pins.h"

namespace {

// The first vertex of the feature that owns the object.
qxapi::IModelObjectPtr contactVertexOf(const qxapi::IModelObjectPtr& object)
{
    const qxapi::IFeaturePtr feature = object ? object->GetFeature() : qxapi::IFeaturePtr();
    if (!feature)
        return {};
    const std::vector<qxapi::IModelObjectPtr> vertices = feature->GetObjects({qx3d_vertex});
    return vertices.empty() ? qxapi::IModelObjectPtr() : vertices.front();
}

} // namespace

qxapi::IModelObjectPtr FindContactVertex(const qxapi::IPartPtr& part, const std::vector<PinLookup>& lookups)
{
    if (!part)
        return {};
    for (const PinLookup& lookup : lookups)
        if (qxapi::IModelObjectPtr found = part->FindObjectByName(lookup.name.toStdWString(), qx3d_unknown, lookup.wholeName, true))
            return contactVertexOf(found);
    return {};
}

bool IsBrushPinName(const QString& name)
{
    return name.contains(QLatin1String("pin"), Qt::CaseInsensitive) ||
           name.contains(QLatin1String("contact"), Qt::CaseInsensitive);
}

bool IsPinName(const QString& name)
{
    if (IsBrushPinName(name) || name.startsWith(QLatin1String("cont_")))
        return true;
    const qsizetype open = name.indexOf(u';');
    return open >= 0 && name.indexOf(u';', open + 2) > open + 1;
}

std::vector<qxapi::IModelObjectPtr> PinVertices(const qxapi::IPartPtr& part)
{
    std::vector<qxapi::IModelObjectPtr> vertices;
    const qxapi::IModelContainerPtr container = part ? part->GetModelContainer() : qxapi::IModelContainerPtr();
    if (!container)
        return vertices;
    for (const qxapi::IModelObjectPtr& object : container->GetObjects(qx3d_unknown))
        if (object && IsPinName(QString::fromStdWString(object->GetName())))
            if (qxapi::IModelObjectPtr vertex = contactVertexOf(object))
                vertices.push_back(std::move(vertex));
    return vertices;
}

qxapi::IModelObjectPtr GetContactPoint(qxapi::IPartPtr part, QString pin)
{
    // A named pin never falls back to the main connection point.
    return FindContactVertex(part, pin.isEmpty()
                                       ? std::vector<PinLookup>{{"Connect", false}, {"Main port", false}}
                                       : std::vector<PinLookup>{{"pin_" + pin, true}, {"cont_" + pin, true}, {';' + pin + ';', false}});
}
