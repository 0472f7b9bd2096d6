// Pins and the main connection point of a connector part, found by the names of its model objects:
// pin p is "pin_" + p, else "cont_" + p, else any name holding ";" + p + ";"; the main connection
// point is "Connect", else "Main port". The contact point is the first vertex of the feature that
// owns the named object.
#pragma once

#include <qxapi/qxapi.h>

#include <QString>

// The contact point of pin in part, or of its main connection point when pin is empty; null when
// the part is null, no object carries the name or its feature has no vertex.
qxapi::IModelObjectPtr GetContactPoint(qxapi::IPartPtr part, QString pin);
