// Points of the model as the library reads them from the host: millimetres, double precision, in
// the coordinates of the part they were read or converted into.
#pragma once

#include <array>
#include <cmath>

struct Point3D {
    double x = 0, y = 0, z = 0;
    // Exact: a coordinate that is not a number equals nothing.
    bool operator==(const Point3D&) const = default;
};

inline Point3D ToPoint3D(const std::array<double, 3>& p) { return {p[0], p[1], p[2]}; }

// The straight distance between two points.
inline double PointDistance(const Point3D& a, const Point3D& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
inline double PointDistance(const std::array<double, 3>& a, const std::array<double, 3>& b)
{
    return PointDistance(ToPoint3D(a), ToPoint3D(b));
}

// Two points coincide when they differ by less than tolerance on each axis: a box, not a distance, so
// the test costs three comparisons; each is strict, and a coordinate that is not a number meets nothing.
inline bool CoincidenceOfPoint3D(double x1, double y1, double z1, double x2, double y2, double z2, double tolerance)
{
    return std::abs(x1 - x2) < tolerance && std::abs(y1 - y2) < tolerance && std::abs(z1 - z2) < tolerance;
}

// Ends meet within tolerance: CoincidenceOfPoint3D of two points.
inline bool PointsMeet(const Point3D& a, const Point3D& b, double tolerance)
{
    return CoincidenceOfPoint3D(a.x, a.y, a.z, b.x, b.y, b.z, tolerance);
}
inline bool PointsMeet(const std::array<double, 3>& a, const std::array<double, 3>& b, double tolerance)
{
    return CoincidenceOfPoint3D(a[0], a[1], a[2], b[0], b[1], b[2], tolerance);
}
