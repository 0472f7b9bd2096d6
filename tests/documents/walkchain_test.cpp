// The walk of a route contour from the ends of its segments, as plain values: where it starts and
// the chain of segments it passes.
#include "documents/UnfoldingNodes.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A straight two-vertex segment of its own curve (the key) from a to b along X.
WalkSegment walkSegment(CurveKey curve, double a, double b, int last = 1)
{
    WalkSegment s;
    s.usable = true;
    s.curve = curve;
    s.start = {a, 0, 0};
    s.end = {b, 0, 0};
    s.last = last;
    return s;
}

WalkSegment linkLine(double a, double b)
{
    WalkSegment s = walkSegment(0, a, b);
    s.usable = false;
    return s;
}

} // namespace

TEST(WalkChain, TheChainFollowsTheEndsInListOrder)
{
    const struct {
        const char* what;
        std::vector<WalkSegment> segments;
        WalkPair start;
        Walk walk;
    } cases[] = {
        {"one segment", {walkSegment(1, 0, 10)}, {0, 0}, {{0, 0}, {0, 1}}},
        {"one segment from its last vertex", {walkSegment(1, 0, 10, 4)}, {0, 4}, {{0, 4}, {0, 0}}},
        // Listed out of order and drawn either way along the route.
        {"three segments", {walkSegment(1, 20, 10), walkSegment(2, 0, 10), walkSegment(3, 20, 30)}, {1, 0}, {{1, 0}, {0, 1}, {2, 0}, {2, 1}}},
        // Ends within the tolerance of coinciding points meet; farther ones do not.
        {"a small gap is bridged", {walkSegment(1, 0, 10), walkSegment(2, 10.05, 20)}, {0, 0}, {{0, 0}, {1, 0}, {1, 1}}},
        {"a gap ends the walk", {walkSegment(1, 0, 10), walkSegment(2, 10.5, 20)}, {0, 0}, {{0, 0}, {0, 1}}},
        // A link line is never entered.
        {"a link line", {walkSegment(1, 0, 10), linkLine(10, 20), walkSegment(3, 10, 30)}, {0, 0}, {{0, 0}, {2, 0}, {2, 1}}},
        // At a junction the first segment in list order is taken.
        {"a junction", {walkSegment(1, 0, 10), walkSegment(2, 10, 20), walkSegment(3, 10, 30)}, {0, 0}, {{0, 0}, {1, 0}, {1, 1}}},
        // The same curve listed twice is not entered again from itself.
        {"a curve listed twice", {walkSegment(1, 0, 10), walkSegment(1, 0, 10), walkSegment(2, 10, 20)}, {0, 0}, {{0, 0}, {2, 0}, {2, 1}}},
        // A loop is walked at most once per segment of the list.
        {"a closed loop", {walkSegment(1, 0, 10), walkSegment(2, 10, 0)}, {0, 0}, {{0, 0}, {1, 0}, {1, 1}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChainWalk(c.segments, c.start), c.walk) << c.what;
}

TEST(WalkChain, AWalkStartsAtTheFirstEndThatPasses)
{
    const std::vector<WalkSegment> route{linkLine(-10, 0), walkSegment(1, 10, 20), walkSegment(2, 0, 10)};
    const struct {
        const char* what;
        std::function<bool(const std::array<double, 3>&, std::size_t)> test;
        bool found;
        WalkPair start;
    } cases[] = {
        {"the first vertex before the last", [](const std::array<double, 3>& p, std::size_t) { return p[0] >= 0; }, true, {1, 0}},
        {"the last vertex", [](const std::array<double, 3>& p, std::size_t) { return p[0] == 20; }, true, {1, 1}},
        {"the segment decides", [](const std::array<double, 3>&, std::size_t i) { return i == 2; }, true, {2, 0}},
        // An unusable segment never starts a walk.
        {"only the link line's end", [](const std::array<double, 3>& p, std::size_t) { return p[0] == -10; }, false, {7, 7}},
    };
    for (const auto& c : cases) {
        WalkPair start(7, 7);
        EXPECT_EQ(FirstWalkEnd(route, c.test, &start), c.found) << c.what;
        EXPECT_EQ(start, c.start) << c.what;
    }

    const struct {
        const char* what;
        std::vector<WalkSegment> segments;
        bool found;
        WalkPair start;
    } lone[] = {
        {"the route's free end", {walkSegment(1, 10, 20), walkSegment(2, 0, 10)}, true, {0, 1}},
        {"the first segment's own start", {walkSegment(1, 0, 10), walkSegment(2, 10, 20)}, true, {0, 0}},
        // Within a curve's reach of another end counts as meeting it.
        {"ends within reach of each other", {walkSegment(1, 10, 20), walkSegment(2, 0, 10.5)}, true, {0, 1}},
        {"a closed loop has none", {walkSegment(1, 0, 10), walkSegment(2, 10, 0)}, false, {7, 7}},
        {"no usable segment", {linkLine(0, 10)}, false, {7, 7}},
    };
    for (const auto& c : lone) {
        WalkPair start(7, 7);
        EXPECT_EQ(LoneWalkEnd(c.segments, &start), c.found) << c.what;
        EXPECT_EQ(start, c.start) << c.what;
    }
}
