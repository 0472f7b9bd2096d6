// Pins and the main connection point of a connector part, found by the names of its model objects:
// pin p is "pin_" + p, else "cont_" + p, else any name holding ";" + p + ";"; the main connection
// point is "Connect", else "Main port". The contact point is the first vertex of the feature that
// owns the named object.
#pragma once

#include <qxapi/qxapi.h>

#include <QString>

#include <cstdint>
#include <vector>

// Colour of the straight connection lines that the table of connections draws between pins; such
// curves are never routes.
inline constexpr std::uint32_t connectionLineColor = 0xFF00FFFF;

// One name to look up in a part and its sub-parts: the whole name, or any name holding it.
struct PinLookup {
    QString name;
    bool wholeName;
};

// The first vertex of the object found under the first of the names that finds one; null when none
// does or the object found has no vertex (the later names are then not tried).
qxapi::IModelObjectPtr FindContactVertex(const qxapi::IPartPtr& part, const std::vector<PinLookup>& lookups);

// The name holds "pin" or "contact" anywhere, in any letter case: a pin the wire brush fans out to.
bool IsBrushPinName(const QString& name);

// A point a wire may end at: a pin the brush fans out to, or one a record's pin is looked up by
// ("cont_" and the pin, or a name holding the pin between two ';').
bool IsPinName(const QString& name);

// The contact points of the objects of the part's own model whose names are pins (IsPinName), each
// the first vertex of the feature that owns the object, in the host's order.
std::vector<qxapi::IModelObjectPtr> PinVertices(const qxapi::IPartPtr& part);

// The contact point of pin in part, or of its main connection point when pin is empty; null when
// the part is null, no object carries the name or its feature has no vertex.
qxapi::IModelObjectPtr GetContactPoint(qxapi::IPartPtr part, QString pin);
