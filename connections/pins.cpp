#include "connections/pins.h"

#include <vector>

namespace {

struct Lookup {
    QString name;
    bool wholeName;
};

} // namespace

qxapi::IModelObjectPtr GetContactPoint(qxapi::IPartPtr part, QString pin)
{
    if (!part)
        return {};
    // A named pin never falls back to the main connection point.
    const std::vector<Lookup> lookups = pin.isEmpty()
        ? std::vector<Lookup>{{"Connect", false}, {"Main port", false}}
        : std::vector<Lookup>{{"pin_" + pin, true}, {"cont_" + pin, true}, {';' + pin + ';', false}};
    qxapi::IModelObjectPtr found;
    for (const Lookup& lookup : lookups) {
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
