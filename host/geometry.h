// The plain geometry of the stand-in: rigid placements, and the curves that splines, polylines and
// their edges stand for. No host objects here, only points and numbers.
#pragma once

#include "host/model.h"

#include <Eigen/Geometry>

#include <array>
#include <optional>
#include <vector>

namespace qxhost::geometry {

using Vec = Eigen::Vector3d;
using Transform = Eigen::Isometry3d;

// A child's placement in its parent: p_parent = origin + x·X + y·Y + z·Z.
Transform toTransform(const Placement& placement);

// One span of a curve over u in [0, 1]: a cubic Hermite segment from p0 to p1 with end derivatives
// m0 and m1 (straight when both are its chord), or a circular arc centre + cos(angle·u)·from +
// sin(angle·u)·side, from and side at right angles and as long as the radius. A span keeps only
// what its kind needs: an arc's ends are worked out from the circle when asked.
class Span {
public:
    static Span cubic(const Vec& p0, const Vec& p1, const Vec& m0, const Vec& m1);
    static Span arc(const Vec& centre, const Vec& from, const Vec& side, double angle);

    bool isArc() const { return kind_ == Kind::arc; }
    bool straight() const { return kind_ == Kind::straight; }
    // The chord |p1 - p0|: the span's share of the curve parameter.
    double chord() const { return chord_; }
    Vec p0() const { return isArc() ? point(0) : v_[0]; }
    Vec p1() const { return isArc() ? point(1) : v_[1]; }
    // A cubic's end derivatives.
    const Vec& m0() const { return v_[2]; }
    const Vec& m1() const { return v_[3]; }
    // An arc's circle.
    const Vec& centre() const { return v_[0]; }
    const Vec& from() const { return v_[1]; }
    const Vec& side() const { return v_[2]; }
    double angle() const { return v_[3].x(); }

    Vec point(double u) const;
    Vec derivative(double u) const;
    Vec second(double u) const;
    double length() const;

private:
    enum class Kind : unsigned char { cubic, straight, arc };
    Span() = default;
    // A cubic's p0, p1, m0, m1; an arc's centre, from, side and, first in the last, its angle.
    std::array<Vec, 4> v_;
    double chord_ = 0;
    Kind kind_ = Kind::cubic;
};

// A curve through points. Its parameter is the cumulative chord length in model units: 0 at the
// first point, each point at the sum of the chords before it.
class Curve {
public:
    Curve() = default;
    // A spline: Catmull-Rom inside; an end takes the chord direction of its span, or the given unit
    // direction scaled by that chord. Needs two or more points, consecutive ones apart.
    static Curve spline(const std::vector<Vec>& points, const std::optional<Vec>& startDirection = {},
                        const std::optional<Vec>& endDirection = {});
    // Straight spans.
    static Curve polyline(const std::vector<Vec>& points);
    // The single span i as a curve of its own.
    Curve span(int i) const;
    // The count spans from first on as a curve of its own (its parameter from 0).
    Curve spans(int first, int count) const;
    // One cubic span from p0 to p1 with end derivatives m0 and m1.
    static Curve hermite(const Vec& p0, const Vec& p1, const Vec& m0, const Vec& m1);
    // A circular arc of the given angle (radians, > 0) about centre, from centre + from onwards
    // along side (from and side at right angles and of equal length, the radius).
    static Curve arc(const Vec& centre, const Vec& from, const Vec& side, double angle);
    // The curves one after the other (each starting where the one before ends).
    static Curve join(const std::vector<Curve>& parts);
    // The same points run from end to start.
    Curve reversed() const;
    // The curve moved rigidly.
    Curve transformed(const Transform& t) const;
    // The part between parameters t0 < t1 (clamped to the range).
    Curve piece(double t0, double t1) const;
    // The parameter at which the arc length from the start reaches s (clamped to the range).
    double paramAtLength(double s) const;

    bool empty() const { return spans_.empty(); }
    int spanCount() const { return static_cast<int>(spans_.size()); }
    bool straight() const;
    double paramMin() const { return 0; }
    double paramMax() const;
    Vec start() const { return spans_.front().p0(); }
    Vec end() const { return spans_.back().p1(); }

    Vec pointAt(double t) const;
    // The unit tangent at t (zero where the curve has none).
    Vec tangentAt(double t) const;
    double length() const;
    // The parameter of the closest point, within the range.
    double project(const Vec& p) const;
    double distanceTo(const Vec& p) const { return (pointAt(project(p)) - p).norm(); }
    // Points from start to end: straight spans give their ends; curved spans are cut until no piece
    // strays more than tolerance from its chord; tolerance <= 0 gives 8 pieces per span.
    std::vector<Vec> approximate(double tolerance) const;

private:
    void reserve(std::size_t spans)
    {
        spans_.reserve(spans);
        starts_.reserve(spans);
    }
    // Adds a span after the last, its parameter starting where the curve ends.
    void push(const Span& span);
    // The span holding t and t's local u in it.
    std::pair<int, double> locate(double t) const;

    std::vector<Span> spans_;
    std::vector<double> starts_;
};

} // namespace qxhost::geometry
