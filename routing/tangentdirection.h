// The direction trial of a constrained spline end: the end takes its tangent from an edge or a curve,
// and of the two directions the one that makes the spline shorter is kept.
#pragma once

#include "journal/Written.h"

#include <qxapi/qxapi.h>

// Gives vertex index of spline a tangency to constraint, rebuilds with the tangent as found and
// reversed, and keeps the shorter shape; a tie keeps the reversed one. *reversed (when given) tells
// whether the reversed direction was kept. False when the host did not take one of the rebuilds:
// the spline's shape is then not known to be either.
Written SetShorterTangent(const qxapi::ISpline3DPtr& spline, int index, const qxapi::IModelObjectPtr& constraint,
                          bool* reversed = nullptr);
