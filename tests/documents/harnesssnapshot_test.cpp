// What the unfolding decides about the harness it copies, from plain readings: the material tubes
// each route lists and the renames that make the spline names distinct.
#include "documents/UnfoldingSnapshot.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using Listed = std::vector<std::vector<std::pair<std::size_t, int>>>;

Listed listedPairs(const std::vector<std::vector<TubeOnSegment>>& listed)
{
    Listed out;
    for (const auto& route : listed) {
        out.emplace_back();
        for (const TubeOnSegment& on : route)
            out.back().emplace_back(on.tube, on.segment);
    }
    return out;
}

std::vector<std::pair<std::size_t, QString>> renamesOf(const std::vector<SplineNaming>& splines)
{
    std::vector<std::pair<std::size_t, QString>> out;
    for (const SplineRename& r : UniqueSplineNames(splines))
        out.emplace_back(r.spline, r.name);
    return out;
}

} // namespace

TEST(HarnessSnapshot, EachTubeIsListedWithTheFirstRouteOverOneOfItsCurves)
{
    const struct {
        const char* what;
        std::vector<std::vector<CurveKey>> tubes;
        std::vector<std::vector<CurveKey>> routes;
        Listed listed;
    } cases[] = {
        {"no tubes", {}, {{1, 2}, {3}}, {{}, {}}},
        {"no routes", {{1}}, {}, {}},
        {"a tube on the second segment", {{2}}, {{1, 2}}, {{{0, 1}}}},
        // Listed once per segment of the route it runs on, in the order of its own curves.
        {"a tube over two segments", {{3, 1}}, {{1, 2, 3}}, {{{0, 2}, {0, 0}}}},
        {"a route passing a curve twice", {{1}}, {{1, 2, 1}}, {{{0, 0}, {0, 2}}}},
        // A later route over the same curve lists it no more, nor over another of its curves.
        {"two routes over one curve", {{1, 2}}, {{1}, {1, 2}}, {{{0, 0}}, {}}},
        // The tubes of a route in the order read, whichever segment comes first.
        {"two tubes", {{2}, {1}}, {{1, 2}}, {{{0, 1}, {1, 0}}}},
        {"two tubes on one curve", {{1}, {1}}, {{1}}, {{{0, 0}, {1, 0}}}},
        {"a tube on no route", {{9}}, {{1}, {2}}, {{}, {}}},
        // A curve without an identity matches nothing, on either side.
        {"curves without identity", {{0}, {0, 2}}, {{0}, {0, 2}}, {{}, {{1, 1}}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listedPairs(RouteMaterialTubes(c.tubes, c.routes)), c.listed) << c.what;
}

TEST(HarnessSnapshot, TheRenamesMakeTheSplineNamesDistinct)
{
    using R = std::vector<std::pair<std::size_t, QString>>;
    const SplineNaming link{QString(), true, true, false};
    const SplineNaming absent{QString(), false, false, false};
    const struct {
        const char* what;
        std::vector<SplineNaming> splines;
        R renames;
    } cases[] = {
        {"distinct names stay", {{"A"}, {"B"}}, {}},
        {"the second of two takes #1", {{"A"}, {"A"}}, {{1, "A#1"}}},
        // The first without tables keeps the name; the others take the lowest free numbers.
        {"a spline with tables is no base", {{"A", true, false, true}, {"A"}, {"A"}}, {{0, "A#1"}, {2, "A#2"}}},
        {"all with tables: the first keeps it", {{"A", true, false, true}, {"A", true, false, true}}, {{1, "A#1"}}},
        {"a number in use is passed over", {{"A"}, {"A"}, {"A#1"}}, {{1, "A#2"}}},
        {"Del names are never touched", {{"Del"}, {"Del"}, {"A Del"}, {"A Del"}}, {}},
        // Unnamed route splines count up from the highest "#k" in use.
        {"unnamed splines", {{""}, {"#4"}, {""}, {"#x"}}, {{0, "#5"}, {2, "#6"}}},
        {"link lines and absent splines keep no name of their own", {link, {""}}, {{1, "#1"}}},
        // Two unnamed link lines are a group of one name like any other.
        {"two link lines", {link, link}, {{1, "#1"}}},
        {"an absent spline is not named", {absent, {"A"}}, {}},
        {"renames come in order, unnamed first", {{"B"}, {"B"}, {""}}, {{2, "#1"}, {1, "B#1"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(renamesOf(c.splines), c.renames) << c.what;
}
