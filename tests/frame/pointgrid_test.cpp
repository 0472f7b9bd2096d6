// The grid over points: what it finds near a place against a look at every point, around cell
// borders, at 0 and below it, for the cell sizes and reaches its users take; points without a cell.
#include "frame/geometry.h"
#include "frame/pointgrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

TEST(PointGrid, FindsWhatAWalkOverEveryPointFindsAndKeepsNoPointWithoutACell)
{
    using Point = std::array<double, 3>;
    const struct {
        const char* what;
        double cell, reach;
    } cases[] = {
        {"spline ends: cells of eight tolerances", 8.0, 1.0},
        {"spline ends: a reach of half a cell", 8.0, 4.0},
        {"arcs and unfolding points: cells as wide as the reach", 0.1, 0.1},
        {"a reach wider than a cell", 0.1, 0.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Points on and beside the cell borders (cells are centred on multiples of their size) and
        // on multiples of a reach, on both sides of 0; a few go in singly, the rest as one batch.
        std::vector<double> coordinates;
        for (int k = -3; k <= 3; ++k)
            for (double at : {k * c.cell / 2, k * c.reach})
                for (double off : {0.0, 1e-9, -1e-9, c.reach / 3})
                    coordinates.push_back(at + off);
        std::vector<Point> points;
        for (std::size_t i = 0; i < coordinates.size(); i += 2)
            for (std::size_t j = 1; j < coordinates.size(); j += 3)
                points.push_back({coordinates[i], coordinates[j], coordinates[(i + j) % coordinates.size()]});
        PointGrid<std::size_t> grid(c.cell);
        std::vector<PointGrid<std::size_t>::Item> batch;
        for (std::size_t k = 0; k < points.size(); ++k) {
            if (k % 7 == 0)
                ASSERT_TRUE(grid.add(points[k], k));
            else
                batch.push_back({points[k], k});
        }
        // Points without a cell: not a number, infinite, too far out; they are never found.
        const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
        const std::size_t none = points.size();
        for (const Point& p : {Point{nan, 0, 0}, Point{0, inf, 0}, Point{0, 0, 1e300}}) {
            EXPECT_FALSE(grid.fits(p));
            EXPECT_FALSE(grid.add(p, none));
            batch.push_back({p, none});
        }
        grid.add(std::move(batch));

        for (const Point& p : points) {
            std::set<std::size_t> expected, found;
            for (std::size_t k = 0; k < points.size(); ++k)
                if (PointsMeet(p, points[k], c.reach))
                    expected.insert(k);
            std::vector<std::size_t> visits;
            ASSERT_TRUE(grid.near(p, c.reach, [&](const Point& q, std::size_t k) {
                visits.push_back(k);
                ASSERT_LT(k, points.size());
                EXPECT_EQ(q, points[k]);
                if (PointsMeet(p, q, c.reach))
                    found.insert(k);
            }));
            ASSERT_EQ(found, expected) << p[0] << " " << p[1] << " " << p[2];
            // Each kept point is visited at most once.
            std::sort(visits.begin(), visits.end());
            EXPECT_EQ(std::adjacent_find(visits.begin(), visits.end()), visits.end());
        }
        int visited = 0;
        EXPECT_FALSE(grid.near({nan, 0, 0}, c.reach, [&](const Point&, std::size_t) { ++visited; }));
        EXPECT_FALSE(grid.near({1e300, 0, 0}, c.reach, [&](const Point&, std::size_t) { ++visited; }));
        EXPECT_EQ(visited, 0);
    }
}
