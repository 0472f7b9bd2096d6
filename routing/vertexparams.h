// Carrying the bindings of spline vertices over to new splines made from the same points.
#pragma once

#include "journal/Written.h"

#include <qxapi/qxapi.h>

#include <array>

// The point of a vertex in its curve's part; the origin for no vertex.
std::array<double, 3> VertexPointOf(const qxapi::ICurveVertexParamPtr& vp);

// True for the objects a vertex can lie on: vertices and points. A curve, an edge or anything else
// as a whole is none.
bool IsPointObject(const qxapi::IModelObjectPtr& object);

// For every vertex of splineNew and every vertex of splineOld lying within 0.1 of it on each axis
// (the old point converted into splineNew's part first), the old vertex's transition type, its
// constraint object, reversal and kind when it has a constraint object, and its associated object
// when that is a point pass to the new vertex; a new vertex is never bound to nothing or to a whole
// curve, so one whose old vertex was bound to neither point keeps its own binding. Every matching
// pair applies, in index order; splineNew is then updated once: false when the host refused it.
Written SetParamsVertexes(qxapi::ISpline3DPtr splineNew, qxapi::ISpline3DPtr splineOld);

// After spline was split into splineNew1 and splineNew2: every vertex of spline that is bound to an
// object moves the nearest vertex of the halves (the first half on a tie) onto its point and radius,
// and that half then takes the bindings of spline's coinciding vertices. False when the host refused
// to update a half; the halves after it are not touched.
Written InsertAssociatedVertex(qxapi::ISpline3DPtr spline, qxapi::ISpline3DPtr splineNew1, qxapi::ISpline3DPtr splineNew2);
