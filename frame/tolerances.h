// The tolerances of the model's geometry, in millimetres, each named once with why its value. Where
// two places answer one question they read one constant, so they cannot disagree.
#pragma once

// Route curves meet end to end when their ends lie this close on every axis: the route search walks
// over such junctions, the scan of a harness takes an end no other curve meets as free, and the
// material measure takes consecutive segments as one stretch. Ends a user places by hand on a route
// drawing come this close; no route curve is this short.
inline constexpr double curvesMeetTolerance = 1.0;

// Two points read from the model are one point when this close on every axis: a curve end on a pin,
// a picked vertex at a curve end, the end a curve is entered by, a connector point laid out again.
// Far above the host's rounding of stored coordinates, far below any length a harness is drawn at.
inline constexpr double pointsCoincideTolerance = 0.1;

// A spline ending this close to a pin, on every axis, reaches it and gets no connecting spline: the
// curves at a pin are looked up as the curves at a junction.
inline constexpr double pinReachTolerance = curvesMeetTolerance;

// A curve end lies at an end of a contour built over that curve: the contour takes the curve's own
// points, so they agree to the host's rounding.
inline constexpr double contourEndTolerance = 0.001;

// A point picked on a segment lies on it when its distance to the curve is below this: the pick
// lands on the drawn curve itself.
inline constexpr double pickOnCurveTolerance = 0.01;

// A chain of route curves this long or shorter is no chain: a path that goes nowhere.
inline constexpr double shortestChainLength = 0.01;

// A length that differs from the one wanted by no more than this is left as it is: rebuilding a
// branch for less moves nothing the drawing shows.
inline constexpr double lengthKeptTolerance = 0.01;

// A vertex radius above this is a rounding of the vertex; below, a sharp corner.
inline constexpr double filletRadiusThreshold = 0.01;

// A vertex bends the path when going through it is longer than the straight way by more than this;
// less is a vertex on a straight run.
inline constexpr double bendSlack = 0.1;

// The accuracy asked of the host when it turns a curve into points to copy: the copied curve lies
// within a point's tolerance of the original.
inline constexpr double curveApproximation = pointsCoincideTolerance;

// Samples of a curve closer than this to a cut, in curve parameter, are left out of the halves: just
// over a point's tolerance, so no sample lands on the cut point itself.
inline constexpr double cutSampleWindow = 0.11;

// Below this the cables give no usable bundle diameter, and the fallback is drawn instead.
inline constexpr double smallestBundleDiameter = 0.001;
inline constexpr float fallbackBundleDiameter = 3.0f;
