// The chain of route curves between two curves of a harness part: found end to end over the curves'
// end vertices (GetPath), or the chain of least total curve length over the same network
// (FindMinimumPath). The chain is left in the global vecPath, target first and start last.
#pragma once

#include <qxapi/qxapi.h>

#include <cstdint>
#include <vector>

// Tolerances of the walk: where curves meet, and at which end a curve is entered.
inline constexpr double routeJunctionTolerance = 1.0;
inline constexpr double routeEntryTolerance = 0.1;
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
