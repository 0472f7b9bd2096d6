// The route contour of a connection along a chain of route curves, and the tube body swept along
// it. Both open the harness part for editing and close it again on every path.
#pragma once

#include <qxapi/qxapi.h>

#include <QString>

#include <vector>

// A named contour over the curves in vector order; the joints are filleted with radius when there are
// two or more curves, and made sharp when that fails. Empty, and no contour left behind, when the
// curves make no contour.
qxapi::IContour3DPtr CreatePath(qxapi::IPartPtr part, std::vector<qxapi::IModelObjectPtr> vecpath, float radius, QString namePath);

// The contour deleted again, with what was built along it, inside an edit of part.
void DeletePath(const qxapi::IPartPtr& part, const qxapi::IContour3DPtr& path);

// A tube of radius r and the colour code along the contour, named from the contour's cable tables
// ("M1(2);M2(1);", else the translated "Провод"); its bodies get that name and a manual zero mass.
// A tube that makes no body is deleted again. Always true.
bool CreateTube(qxapi::IPartPtr part, qxapi::IContour3DPtr path, double r, long color);
