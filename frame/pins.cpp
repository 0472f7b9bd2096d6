#include "frame/pins.h"

qxapi::IModelObjectPtr FindContactVertex(const qxapi::IPartPtr& part, const std::vector<PinLookup>& lookups)
{
    if (!part)
        return {};
    qxapi::IModelObjectPtr found;
    for (const PinLookup& lookup : lookups) {
        found = part->FindObjectByName(lookup.name.toStdWString(), qx3d_unknown, lookup.wholeName, true);
        if (found)
            break;
    }
    if (!found)
        return {};
    qxapi::IFeaturePtr feature = found->GetFeature();
    if (!feature)
        return {};
    const std::vector<qxapi::IModelObjectPtr> vertices = feature->GetObjects({qx3d_vertex});
    return vertices.empty() ? qxapi::IModelObjectPtr() : vertices.front();
}

qxapi::IModelObjectPtr GetContactPoint(qxapi::IPartPtr part, QString pin)
{
    // A named pin never falls back to the main connection point.
    return FindContactVertex(part, pin.isEmpty()
                                       ? std::vector<PinLookup>{{"Connect", false}, {"Main port", false}}
                                       : std::vector<PinLookup>{{"pin_" + pin, true}, {"cont_" + pin, true}, {';' + pin + ';', false}});
}
