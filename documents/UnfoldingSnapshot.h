// What the unfolding decides about the harness it copies, over plain values read from the host:
// which material tubes each route's snapshot lists on which of its segments, and the names that
// make the harness's spline names pairwise distinct.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

// A curve by its host identity; 0 stands for a curve without one and matches nothing.
using CurveKey = std::uintptr_t;

// A material tube listed with a route: the tube's position among the tubes read and the
// segment's position in the route's segment list.
struct TubeOnSegment {
    std::size_t tube = 0;
    int segment = 0;
};

// Per route (in the host's order) the tubes on its segments. Each tube is listed with the first
// route that has one of its curves as a segment, once per such segment, in the order of the tube's
// curves; the tubes of one route come in the order they were read, and a tube listed with a route
// is listed with no later one.
std::vector<std::vector<TubeOnSegment>> RouteMaterialTubes(const std::vector<std::vector<CurveKey>>& tubeCurves,
                                                           const std::vector<std::vector<CurveKey>>& routeSegments);

// What the renaming reads of a spline of the harness. linkLine need only be read for a spline
// without a name, hasTables only for one whose name another spline bears too.
struct SplineNaming {
    QString name;
    bool present = true;
    bool linkLine = false;
    bool hasTables = false;
};

struct SplineRename {
    std::size_t spline = 0;
    QString name;
};

// The renames, in the order to make them, that give the splines pairwise distinct names: a present
// spline without a name that is no connection link line takes "#k", k counting up from the highest
// "#k" in use; of each group of equal names (none holding "Del") the first spline without tables
// keeps it, or the first when all have tables, and every other takes the lowest free "name#k".
std::vector<SplineRename> UniqueSplineNames(const std::vector<SplineNaming>& splines);
