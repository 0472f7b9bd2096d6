// The route contour of a connection along a chain of route curves, and the tube body swept along
// it. Both open the harness part for editing and close it again on every path.
#pragma once

#include "journal/Written.h"

#include <qxapi/qxapi.h>

#include <QString>

#include <functional>
#include <vector>

// How an object was left by RebuildWithChange.
enum class Rebuilt { withChange, without, unbuilt };

// Rebuilds the object with a change its geometry may not allow (fillets, a wider bend), which the
// caller has applied; when that fails, it is rebuilt with the change taken back, and then with the change
// once more: a host that refused one rebuild is not taken for geometry that does not allow the change.
// The change stays when a rebuild with it succeeded; it is taken back when two failed while the
// object builds without it; unbuilt when it builds neither way (the change taken back).
Rebuilt RebuildWithChange(const qxapi::IModelObjectPtr& object, const std::function<void()>& apply,
                          const std::function<void()>& takeBack);

// A named contour over the curves in vector order; the joints are filleted with radius when there are
// two or more curves, and made sharp when the fillets do not fit. Empty, and no contour left behind,
// when the curves make no contour or the host does not build it. The contour made is recorded in the
// open journal; a contour the host did not make, or did not build over curves that join end to end,
// is noted there as refused for the harness's file.
qxapi::IContour3DPtr CreatePath(qxapi::IPartPtr part, std::vector<qxapi::IModelObjectPtr> vecpath, float radius, QString namePath);

// The contour deleted again, with what was built along it, inside an edit of part.
void DeletePath(const qxapi::IPartPtr& part, const qxapi::IContour3DPtr& path);

// A tube of radius r and the colour code along the contour, named from the contour's cable tables
// ("M1(2);M2(1);", else the translated "Провод"); its bodies get that name and a manual zero mass.
// False when the tube could not be made whole (the host made no tube, did not build it, it has no
// body, or a body's mass settings were not taken): the tube is then deleted again, so no route is
// left with a tube short of its bodies. True without part or contour, with nothing made. The tube
// made is recorded in the open journal; one of a real size the host did not make whole is noted
// there as refused for the harness's file.
Written CreateTube(qxapi::IPartPtr part, qxapi::IContour3DPtr path, double r, long color);
