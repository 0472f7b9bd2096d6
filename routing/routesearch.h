// The chain of route curves between two curves of a harness part: found end to end over the curves'
// end vertices (GetPath), or the chain of least total curve length over the same network
// (FindMinimumPath). The chain is left in the global vecPath, target first and start last.
#pragma once

#include "connections/pinsearch.h"
#include "frame/geometry.h"

#include <qxapi/qxapi.h>

#include <cstdint>
#include <functional>
#include <vector>

// The colour of the connection links drawn by the table of connections; never a route.
inline constexpr std::uint32_t connectionLinkColor = 0xFF00FFFF;

// A route curve takes part in searches unless its feature is excluded, it has the link colour or
// its name contains "Del".
bool IsRouteCurveEligible(const qxapi::IModelObjectPtr& curve);

// The eligible splines of part with an end vertex within epsilon of (x, y, z) on every axis, in the
// host's order, each once.
std::vector<qxapi::IModelObjectPtr> FindObjectsByPoint(qxapi::IPartPtr part, double x, double y, double z, double epsilon);

// Searches a chain from edge1 to edge2 depth first, from one end of edge1 only (its first vertex
// when another curve ends there). True with vecPath filled and the chain selected in the active
// document; false with vecPath empty and nothing selected.
bool GetPath(qxapi::IPartPtr part, qxapi::IModelObjectPtr edge1, qxapi::IModelObjectPtr edge2);

// One step of the walk: goes on from edge at its end vertex; the curve through which edge2 was
// reached, or an empty handle.
qxapi::IModelObjectPtr SearchTreeLines(qxapi::IPartPtr part, qxapi::IModelObjectPtr edge, qxapi::IModelObjectPtr edge2,
                                       qxapi::ICurveVertexParamPtr vertex, qxapi::IModelObjectPtr edge1, bool* addObject);

// The total length in millimetres of the curves of a chain; a curve without a curve adds nothing.
double ChainLength(const std::vector<qxapi::IModelObjectPtr>& chain);

// Replaces the chain that GetPath has just left in vecPath for the same arguments by the chain of
// least total curve length between the same two curves, over the curves the search may walk, and
// selects it. The given chain stays when none is shorter, and a total of 0.01 or less is never
// taken. No curve is renamed or updated.
void FindMinimumPath(qxapi::IPartPtr part, qxapi::IModelObjectPtr edge1, qxapi::IModelObjectPtr edge2);

// A point of the harness part where a route starts or ends: a pin, a connection point, a picked end.
using RoutePoint = Point3D;

// Which curves may start or end a chain; an empty filter takes every one.
using RouteCurveFilter = std::function<bool(const qxapi::IModelObjectPtr&)>;

// Searches a chain from the point from to the point to depth first, over every route curve ending
// at from: the chain leaves from and stops where a curve reaches to, so it never runs on past
// either point. At each junction the curves are tried by their length plus the straight distance
// from their far end to to, so the chain does not depend on the order the host lists curves in. True with vecPath filled (the curve at to first, the one at from last) and the chain
// selected; false with vecPath empty and nothing selected.
bool GetPathBetween(qxapi::IPartPtr part, RoutePoint from, RoutePoint to);

// The chain of least total curve length from the point from to the point to over the same network,
// the curve at to first; empty when the points do not connect. Only curves that fromCurves takes
// may leave from, only curves that toCurves takes may reach to.
std::vector<qxapi::IModelObjectPtr> ShortestChainBetween(const qxapi::IPartPtr& part, RoutePoint from, RoutePoint to,
                                                         const RouteCurveFilter& fromCurves = {},
                                                         const RouteCurveFilter& toCurves = {});

// Replaces the chain that GetPathBetween has just left in vecPath for the same points by the
// shortest one between them, and selects it; the given chain stays when none is shorter, and a
// total of 0.01 or less is never taken.
void FindMinimumPathBetween(qxapi::IPartPtr part, RoutePoint from, RoutePoint to);

// The chain of a connection's route between the points its end splines were found at: searched
// from the end point to the start point (GetPathBetween), then made the shortest when shortest is
// set. vecPath holds it from the start point's curve to the end point's; false when there is none.
bool SearchConnectionChain(const qxapi::IPartPtr& part, const ConnectionEnds& ends, bool shortest);
