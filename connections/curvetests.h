// Whether two picked curves lie on the same ends, and whether two edges meet end to end. Out-values
// are written only when the answer is true.
#pragma once

#include <qxapi/qxapi.h>

#include <array>
#include <optional>

// Two different splines with exactly the same end points and the same vertex count; *overlapDirect
// tells whether they run the same way.
bool IsOverlapSplines(qxapi::ISpline3DPtr spline1, qxapi::ISpline3DPtr spline2, bool* overlapDirect);

// A spline's vertex count and end points, read once to be compared with many splines.
struct SplineEnds {
    qxapi::ISpline3DPtr spline;
    int count = 0;
    std::array<double, 3> first{}, last{};
};
// None when the spline is empty or lacks a first or last vertex.
std::optional<SplineEnds> ReadSplineEnds(const qxapi::ISpline3DPtr& spline);
// IsOverlapSplines with the first spline's ends already read.
bool IsOverlapSplines(const SplineEnds& ends1, qxapi::ISpline3DPtr spline2, bool* overlapDirect);

// Two different edges with exactly the same end points; *overlapDirect tells whether they run the
// same way.
bool IsOverlapEdges(qxapi::IEdgePtr edge1, qxapi::IEdgePtr edge2, bool* overlapDirect);

// Two different edges with ends within epsilon on every axis; *type names the ends that meet:
// 1 start-start, 2 end-end, 3 start of edge1 at the end of edge2, 4 end of edge1 at the start of
// edge2. True without *type when either edge is empty.
bool IsConnectEdges(qxapi::IEdgePtr edge1, qxapi::IEdgePtr edge2, double epsilon, int* type);
