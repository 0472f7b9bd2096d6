// The end points of a harness part's splines, read from the host once, with a grid over them: the
// splines that end near a point are found without asking the host for every spline of the part.
#pragma once

#include "frame/ScopedMemo.h"
#include "frame/pointgrid.h"

#include <qxapi/qxapi.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class SplineEndIndex {
public:
    struct Spline {
        qxapi::IModelObjectPtr curve;
        std::array<double, 3> first{}, last{};
    };

    // The splines of the part that have a first and a last vertex, in the host's order.
    explicit SplineEndIndex(const qxapi::IPartPtr& part);
    // The given splines with the ends already read, positions as given.
    explicit SplineEndIndex(std::vector<Spline> splines);

    // Adds a spline made after the index was read, so the last of the part in the host's order;
    // false when it has no first and last vertex.
    bool Append(const qxapi::IModelObjectPtr& curve);

    // The first and last vertex of a spline, read from the host; false when the object is no spline
    // or has no vertex.
    static bool readEnds(const qxapi::IModelObjectPtr& object, std::array<double, 3>& first,
                         std::array<double, 3>& last);

    const qxapi::IPartPtr& part() const { return part_; }
    const std::vector<Spline>& splines() const { return splines_; }
    // Positions in splines(), ascending and each once, of the splines with an end closer than
    // tolerance (at most 1) to the point on every axis.
    std::vector<std::size_t> endingNear(double x, double y, double z, double tolerance) const;

private:
    // Indexes the splines from position from on.
    void index(std::size_t from);

    qxapi::IPartPtr part_;
    std::vector<Spline> splines_;
    // Both ends of every spline, by its position in splines_.
    PointGrid<std::uint32_t> ends_;
    // Splines with an end the grid cannot hold (not a number, or too far out): looked at always.
    std::vector<std::size_t> outside_;
};

// The indexes a scope reads, kept by their holder between scopes (a dialog whose model does not change
// meanwhile); the holder clears them when splines are added, deleted or moved.
class SplineEndIndexes {
public:
    SplineEndIndexes();
    ~SplineEndIndexes();
    SplineEndIndexes(const SplineEndIndexes&) = delete;
    SplineEndIndexes& operator=(const SplineEndIndexes&) = delete;
    void clear() { indexes_.clear(); }

private:
    friend class SplineEndScope;
    std::vector<std::unique_ptr<SplineEndIndex>> indexes_;
};

// While one lives, the searches over a harness part's splines (the end curves of a connection, the
// chain between them) share one index per part, read when first needed, instead of reading every
// spline per search. Names, colours and exclusion are still read at each search; a pass that adds
// or deletes a spline calls SplinesChanged. Scopes may nest.
class SplineEndScope {
public:
    SplineEndScope();
    // Reads and fills kept instead of indexes of its own, unless a scope is open already.
    explicit SplineEndScope(SplineEndIndexes& kept);
    ~SplineEndScope();
    SplineEndScope(const SplineEndScope&) = delete;
    SplineEndScope& operator=(const SplineEndScope&) = delete;

    // The index of the part while a scope lives, else null.
    static const SplineEndIndex* indexFor(const qxapi::IPartPtr& part);
    // Splines were added or deleted: the indexes are read again when next needed.
    static void SplinesChanged();

private:
    ScopedMemo<SplineEndIndexes> memo_;
};
