// The route of one connection along a chain of route curves: the contour named from the addresses,
// the connection's attribute set on it and the tube swept along it, sized from the wires it carries.
#pragma once

#include <qxapi/qxapi.h>

#include <QMap>
#include <QString>

#include <vector>

// The bundle diameter and bend radius of a connection (GetConnectionDiametr with the settings'
// factors kd and kr); a connection whose wires give no usable diameter gets 3.0 for both. False
// when the fallback was taken.
bool ConnectionRouteSize(const std::vector<QString>& params, const QMap<int, int>& mapIdCable, float* diametr, float* radius);

// The contour over the curves in order, its attributes and its tube in the colour of parameter 1
// (0 when that is no number). A connection whose wires give no usable bundle diameter gets a route
// of diameter and bend radius 3.0; *realDiameter (when given) tells which of the two was built.
// Empty, with nothing made, when the curves make no contour, or when the host refuses a row of it
// or does not make its tube whole: *refused (when given) tells that the contour went again for that.
// The route laid is recorded in the open journal, and each write the host refused noted there.
qxapi::IContour3DPtr CreateConnectionRoute(const qxapi::IPartPtr& part, const std::vector<qxapi::IModelObjectPtr>& curves,
                                           std::vector<QString> params, std::vector<QString> adress,
                                           const QMap<int, int>& mapIdCable, bool* realDiameter = nullptr,
                                           bool* refused = nullptr);
