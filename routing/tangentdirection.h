// The direction trial of a constrained spline end: the end takes its tangent from an edge or a curve,
// and of the two directions the one that makes the spline shorter is kept.
#pragma once

#include <qxapi/qxapi.h>

// Gives vertex index of spline a tangency to constraint, rebuilds with the tangent as found and
// reversed, and keeps the shorter shape; a tie keeps the reversed one. True when the reversed
// direction was kept.
bool SetShorterTangent(const qxapi::ISpline3DPtr& spline, int index, const qxapi::IModelObjectPtr& constraint);
