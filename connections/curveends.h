// The end points of route curves as forming, and every reader that asks whether a route still ends
// where its connection does, compare them: plain values.
#pragma once

#include "frame/geometry.h"
#include "frame/tolerances.h"

#include <algorithm>
#include <array>
#include <vector>

using FormingPoint = std::array<double, 3>;
// The two end points of a curve.
using CurveEnds = std::array<FormingPoint, 2>;

// True when some curve of the chain has an end at the point.
inline bool ChainReaches(const std::vector<CurveEnds>& chain, const FormingPoint& point)
{
    return std::any_of(chain.begin(), chain.end(), [&point](const CurveEnds& ends) {
        return PointsMeet(ends[0], point, pointsCoincideTolerance) || PointsMeet(ends[1], point, pointsCoincideTolerance);
    });
}
