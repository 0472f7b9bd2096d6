#include "host/geometry.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace qxhost::geometry {

Transform toTransform(const Placement& placement)
{
    Transform t = Transform::Identity();
    Eigen::Matrix3d axes;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            axes(j, i) = placement.axes[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    t.linear() = axes;
    t.translation() = Vec(placement.origin[0], placement.origin[1], placement.origin[2]);
    return t;
}

// ---------------------------------------------------------------- spans

Span Span::cubic(const Vec& p0, const Vec& p1, const Vec& m0, const Vec& m1)
{
    Span s;
    s.v_ = {p0, p1, m0, m1};
    const Vec d = p1 - p0;
    s.chord_ = d.norm();
    const double tol = 1e-12 * std::max(1.0, s.chord_);
    if ((m0 - d).norm() <= tol && (m1 - d).norm() <= tol)
        s.kind_ = Kind::straight;
    return s;
}

Span Span::arc(const Vec& centre, const Vec& from, const Vec& side, double angle)
{
    Span s;
    s.kind_ = Kind::arc;
    s.v_ = {centre, from, side, Vec(angle, 0, 0)};
    s.chord_ = (s.p1() - s.p0()).norm();
    return s;
}

Vec Span::point(double u) const
{
    if (isArc())
        return centre() + std::cos(angle() * u) * from() + std::sin(angle() * u) * side();
    const double u2 = u * u, u3 = u2 * u;
    return (2 * u3 - 3 * u2 + 1) * p0() + (u3 - 2 * u2 + u) * m0() + (-2 * u3 + 3 * u2) * p1() + (u3 - u2) * m1();
}

Vec Span::derivative(double u) const
{
    if (isArc())
        return angle() * (std::cos(angle() * u) * side() - std::sin(angle() * u) * from());
    const double u2 = u * u;
    return (6 * u2 - 6 * u) * p0() + (3 * u2 - 4 * u + 1) * m0() + (-6 * u2 + 6 * u) * p1() + (3 * u2 - 2 * u) * m1();
}

Vec Span::second(double u) const
{
    if (isArc())
        return -angle() * angle() * (std::cos(angle() * u) * from() + std::sin(angle() * u) * side());
    return (12 * u - 6) * p0() + (6 * u - 4) * m0() + (-12 * u + 6) * p1() + (6 * u - 2) * m1();
}

double Span::length() const
{
    if (straight())
        return chord_;
    if (isArc())
        return from().norm() * angle();
    // Adaptive Simpson on the speed |dP/du|, to a relative 1e-9 of the chord.
    auto speed = [this](double u) { return derivative(u).norm(); };
    std::function<double(double, double, double, double, double, double, double, int)> simpson =
        [&](double a, double b, double fa, double fm, double fb, double whole, double eps, int depth) {
            const double m = (a + b) / 2, lm = (a + m) / 2, rm = (m + b) / 2;
            const double flm = speed(lm), frm = speed(rm);
            const double left = (m - a) / 6 * (fa + 4 * flm + fm);
            const double right = (b - m) / 6 * (fm + 4 * frm + fb);
            const double delta = left + right - whole;
            // A non-finite speed never settles: it is the answer at once, not 2^depth halvings.
            if (depth <= 0 || std::abs(delta) <= 15 * eps || !std::isfinite(delta))
                return left + right + delta / 15;
            return simpson(a, m, fa, flm, fm, left, eps / 2, depth - 1) + simpson(m, b, fm, frm, fb, right, eps / 2, depth - 1);
        };
    const double fa = speed(0), fm = speed(0.5), fb = speed(1);
    const double eps = 1e-9 * std::max(chord_, 1e-12);
    // Two halves at the start, so that a symmetric loop is not mistaken for a flat one.
    const double whole0 = 0.5 / 6 * (fa + 4 * speed(0.25) + fm);
    const double whole1 = 0.5 / 6 * (fm + 4 * speed(0.75) + fb);
    return simpson(0, 0.5, fa, speed(0.25), fm, whole0, eps / 2, 40) + simpson(0.5, 1, fm, speed(0.75), fb, whole1, eps / 2, 40);
}

namespace {

// The span between its own parameters a < b, taken over [0, 1] again.
Span subSpan(const Span& span, double a, double b)
{
    if (span.isArc()) {
        const double c = std::cos(span.angle() * a), s = std::sin(span.angle() * a);
        return Span::arc(span.centre(), c * span.from() + s * span.side(), c * span.side() - s * span.from(), span.angle() * (b - a));
    }
    return Span::cubic(span.point(a), span.point(b), (b - a) * span.derivative(a), (b - a) * span.derivative(b));
}

} // namespace

// ---------------------------------------------------------------- curves

void Curve::push(const Span& span)
{
    starts_.push_back(paramMax());
    spans_.push_back(span);
}

Curve Curve::spline(const std::vector<Vec>& points, const std::optional<Vec>& startDirection,
                    const std::optional<Vec>& endDirection)
{
    Curve c;
    const std::size_t n = points.size();
    if (n < 2)
        return c;
    std::vector<Vec> m(n);
    for (std::size_t i = 1; i + 1 < n; ++i)
        m[i] = (points[i + 1] - points[i - 1]) / 2;
    const Vec first = points[1] - points[0];
    const Vec last = points[n - 1] - points[n - 2];
    m[0] = startDirection ? Vec(*startDirection * first.norm()) : first;
    m[n - 1] = endDirection ? Vec(*endDirection * last.norm()) : last;
    c.reserve(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i)
        c.push(Span::cubic(points[i], points[i + 1], m[i], m[i + 1]));
    return c;
}

Curve Curve::polyline(const std::vector<Vec>& points)
{
    Curve c;
    if (points.size() < 2)
        return c;
    c.reserve(points.size() - 1);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Vec d = points[i + 1] - points[i];
        c.push(Span::cubic(points[i], points[i + 1], d, d));
    }
    return c;
}

Curve Curve::span(int i) const
{
    return spans(i, 1);
}

Curve Curve::spans(int first, int count) const
{
    Curve c;
    if (first < 0 || count < 0 || first + count > spanCount())
        return c;
    c.reserve(static_cast<std::size_t>(count));
    for (int i = first; i < first + count; ++i)
        c.push(spans_[static_cast<std::size_t>(i)]);
    return c;
}

Curve Curve::hermite(const Vec& p0, const Vec& p1, const Vec& m0, const Vec& m1)
{
    Curve c;
    c.push(Span::cubic(p0, p1, m0, m1));
    return c;
}

Curve Curve::arc(const Vec& centre, const Vec& from, const Vec& side, double angle)
{
    Curve c;
    c.push(Span::arc(centre, from, side, angle));
    return c;
}

Curve Curve::join(const std::vector<Curve>& parts)
{
    Curve c;
    std::size_t count = 0;
    for (const Curve& part : parts)
        count += part.spans_.size();
    c.reserve(count);
    for (const Curve& part : parts)
        for (const Span& span : part.spans_)
            c.push(span);
    return c;
}

Curve Curve::reversed() const
{
    Curve c;
    c.reserve(spans_.size());
    for (auto it = spans_.rbegin(); it != spans_.rend(); ++it) {
        if (it->isArc()) {
            // The same circle from the far end back: its radius there, and the way back along it.
            const double cs = std::cos(it->angle()), sn = std::sin(it->angle());
            c.push(Span::arc(it->centre(), cs * it->from() + sn * it->side(), sn * it->from() - cs * it->side(), it->angle()));
        } else {
            c.push(Span::cubic(it->p1(), it->p0(), -it->m1(), -it->m0()));
        }
    }
    return c;
}

Curve Curve::transformed(const Transform& t) const
{
    Curve c;
    c.reserve(spans_.size());
    for (const Span& span : spans_)
        c.push(span.isArc() ? Span::arc(t * span.centre(), t.linear() * span.from(), t.linear() * span.side(), span.angle())
                            : Span::cubic(t * span.p0(), t * span.p1(), t.linear() * span.m0(), t.linear() * span.m1()));
    return c;
}

Curve Curve::piece(double t0, double t1) const
{
    Curve c;
    if (empty() || !(t1 > t0))
        return c;
    const auto [i0, u0] = locate(t0);
    const auto [i1, u1] = locate(t1);
    c.reserve(static_cast<std::size_t>(i1 - i0 + 1));
    for (int i = i0; i <= i1; ++i) {
        const Span& span = spans_[static_cast<std::size_t>(i)];
        const double a = i == i0 ? u0 : 0.0;
        const double b = i == i1 ? u1 : 1.0;
        if (!(b > a))
            continue;
        c.push(subSpan(span, a, b));
    }
    return c;
}

double Curve::paramAtLength(double s) const
{
    if (empty() || s <= 0)
        return paramMin();
    if (s >= length())
        return paramMax();
    double lo = paramMin(), hi = paramMax();
    for (int i = 0; i < 80 && hi - lo > 1e-12 * std::max(1.0, paramMax()); ++i) {
        const double mid = (lo + hi) / 2;
        if (piece(paramMin(), mid).length() < s)
            lo = mid;
        else
            hi = mid;
    }
    return (lo + hi) / 2;
}

bool Curve::straight() const
{
    return std::all_of(spans_.begin(), spans_.end(), [](const Span& s) { return s.straight(); });
}

double Curve::paramMax() const
{
    return spans_.empty() ? 0 : starts_.back() + spans_.back().chord();
}

std::pair<int, double> Curve::locate(double t) const
{
    t = std::clamp(t, paramMin(), paramMax());
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), t);
    int i = static_cast<int>(it - starts_.begin()) - 1;
    i = std::clamp(i, 0, spanCount() - 1);
    const Span& s = spans_[static_cast<std::size_t>(i)];
    const double u = s.chord() > 0 ? (t - starts_[static_cast<std::size_t>(i)]) / s.chord() : 0;
    return {i, std::clamp(u, 0.0, 1.0)};
}

Vec Curve::pointAt(double t) const
{
    if (empty())
        return Vec::Zero();
    const auto [i, u] = locate(t);
    return spans_[static_cast<std::size_t>(i)].point(u);
}

Vec Curve::tangentAt(double t) const
{
    if (empty())
        return Vec::Zero();
    const auto [i, u] = locate(t);
    const Vec d = spans_[static_cast<std::size_t>(i)].derivative(u);
    const double n = d.norm();
    return n > 0 ? Vec(d / n) : Vec::Zero();
}

double Curve::length() const
{
    double sum = 0;
    for (const Span& s : spans_)
        sum += s.length();
    return sum;
}

double Curve::project(const Vec& p) const
{
    if (empty())
        return 0;
    // Coarse samples over every span (its ends included), then Newton on (C(t) - p)·C'(t) = 0 from
    // the best sample; a step that does not bring the point closer is not taken.
    constexpr int samples = 32;
    double bestT = 0;
    double best = (start() - p).squaredNorm();
    for (int i = 0; i < spanCount(); ++i) {
        const Span& s = spans_[static_cast<std::size_t>(i)];
        for (int k = 1; k <= samples; ++k) {
            const double u = static_cast<double>(k) / samples;
            const double d = (s.point(u) - p).squaredNorm();
            if (d < best) {
                best = d;
                bestT = starts_[static_cast<std::size_t>(i)] + u * s.chord();
            }
        }
    }
    double t = bestT;
    for (int iter = 0; iter < 30 && best > 0; ++iter) {
        const auto [i, u] = locate(t);
        const Span& s = spans_[static_cast<std::size_t>(i)];
        if (s.chord() <= 0)
            break;
        const Vec c = s.point(u) - p;
        const Vec d1 = s.derivative(u) / s.chord();
        const Vec d2 = s.second(u) / (s.chord() * s.chord());
        const double g = c.dot(d1);
        const double dg = d1.squaredNorm() + c.dot(d2);
        if (dg <= 0)
            break;
        const double next = std::clamp(t - g / dg, paramMin(), paramMax());
        const double d = (pointAt(next) - p).squaredNorm();
        if (d >= best) {
            if (std::abs(next - t) < 1e-15)
                break;
            // Overshot: try half the step once before giving up.
            const double half = (t + next) / 2;
            const double dh = (pointAt(half) - p).squaredNorm();
            if (dh >= best)
                break;
            t = half;
            best = dh;
            continue;
        }
        const bool settled = std::abs(next - t) < 1e-13 * std::max(1.0, paramMax());
        t = next;
        best = d;
        if (settled)
            break;
    }
    return t;
}

std::vector<Vec> Curve::approximate(double tolerance) const
{
    std::vector<Vec> out;
    if (empty())
        return out;
    out.push_back(start());
    for (const Span& s : spans_) {
        if (tolerance <= 0) {
            for (int k = 1; k <= 8; ++k)
                out.push_back(s.point(k / 8.0));
            continue;
        }
        if (s.straight()) {
            out.push_back(s.p1());
            continue;
        }
        // Halve a piece while a point inside it strays further than tolerance from its chord.
        std::function<void(double, double, int)> cut = [&](double a, double b, int depth) {
            const Vec pa = s.point(a), pb = s.point(b);
            const Vec chord = pb - pa;
            const double len2 = chord.squaredNorm();
            double deviation = 0;
            for (double f : {0.25, 0.5, 0.75}) {
                const Vec q = s.point(a + f * (b - a)) - pa;
                const double along = len2 > 0 ? std::clamp(q.dot(chord) / len2, 0.0, 1.0) : 0.0;
                deviation = std::max(deviation, (q - along * chord).norm());
            }
            if (deviation <= tolerance || depth >= 24) {
                out.push_back(pb);
                return;
            }
            cut(a, (a + b) / 2, depth + 1);
            cut((a + b) / 2, b, depth + 1);
        };
        cut(0, 1, 0);
    }
    return out;
}

} // namespace qxhost::geometry
