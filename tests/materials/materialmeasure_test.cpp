// Measuring a material on the model: the bundle diameter of a segment from its route contours, the
// length and lateral area of a chain of segments, the chain test, and the diameter in force.
#include "materialselectionfixture.h"

#include "frame/MaterialNumbers.h"
#include "materials/MaterialMeasure.h"
#include "routing/routesearch.h"

using namespace qxapi;

namespace {

using MaterialMeasureTest = MaterialHarnessTest;

struct AskedDiameter {
    double d, inForce;
};

} // namespace

TEST(MaterialMeasureFormulas, AreaAgainstWorkedNumbers)
{
    EXPECT_EQ(MeasuredText(LateralArea(7.071, 2500)), "0.056");
    EXPECT_EQ(MeasuredText(2500 / 1000.0), "2.500");
}

TEST_F(MaterialMeasureTest, OneSegmentUnderTwoContours)
{
    const auto a = segment(L"A", {0, 0, 0}, {2500, 0, 0});
    const auto b = segment(L"B", {2500, 0, 0}, {2500, 100, 0});
    contour(L"Маршрут 1", {a}, L"4");
    contour(L"Маршрут 2", {a, b}, L"6");
    contour(L"Маршрут 3", {a}, {}); // no "diam": does not count
    const std::vector<BundleRoute> routes = SegmentBundleRoutes(mo(a));
    ASSERT_EQ(routes.size(), 2u);
    EXPECT_EQ(routes[0].diam, 4.0);
    EXPECT_EQ(routes[1].diam, 6.0);
    // Rounded to three decimals before it is used further.
    EXPECT_EQ(SegmentBundleDiameter(mo(a), 1.0), 7.071);
    EXPECT_EQ(SegmentLength(mo(a)), 2500.0);

    const SegmentsMeasure m = MeasureSegments({api(a)}, {}, 1.0, {});
    EXPECT_EQ(MeasuredText(m.length / 1000), "2.500");
    EXPECT_EQ(MeasuredText(m.area), "0.056");
    EXPECT_EQ(MeasuredText(m.diameter), "7.071");
    ASSERT_EQ(m.edges.size(), 1u);
    EXPECT_TRUE(SameObject(m.edges.front(), mo(a)));

    // A segment with no contour has diameter 0; a pick that is no segment is passed over.
    const auto lone = segment(L"L", {0, 500, 0}, {10, 500, 0});
    const SegmentsMeasure bare = MeasureSegments({ApiObject(harness->part()), api(lone)}, {}, 1.0, {});
    EXPECT_EQ(MeasuredText(bare.diameter), "0.000");
    EXPECT_EQ(bare.edges.size(), 1u);
}

TEST_F(MaterialMeasureTest, TheCoresOfOneCableAreOneMemberOfTheSegmentsBundle)
{
    // Two wires and a two-core cable (id 3): block to block one route carries the cable, contact by
    // contact each core has a route at half of it. Both measure as forming sizes the stretch.
    auto route = [this](const qxhost::Ref<qxhost::ModelObj>& on, const std::wstring& name, const std::wstring& diam,
                        const std::wstring& cable) {
        qxhost::PartBuilder::rows(*contour(name, {on}, diam), {{L"ID_Cable", cable, {}}}, 1);
    };
    const auto a = segment(L"A", {0, 0, 0}, {1000, 0, 0});
    route(a, L"Провод 1", L"2.3", L"5");
    route(a, L"Провод 2", L"2.3", L"6");
    route(a, L"Кабель", L"5.2", L"3");
    EXPECT_EQ(MeasuredText(SegmentBundleDiameter(mo(a), 1.3)), "7.355");

    const auto b = segment(L"B", {0, 100, 0}, {1000, 100, 0});
    route(b, L"Провод 1", L"2.3", L"5");
    route(b, L"Провод 2", L"2.3", L"6");
    route(b, L"Жила 1", L"2.6", L"3");
    route(b, L"Жила 2", L"2.6", L"3");
    EXPECT_EQ(MeasuredText(MeasureSegments({api(b)}, {}, 1.3, {}).diameter), "7.355");
}

TEST_F(MaterialMeasureTest, ASegmentApartFromThePreviousEntryIsDetached)
{
    // B lies apart from A; C meets B but not A. The chain test compares C with B, detached or not.
    const auto a = segment(L"A", {0, 0, 0}, {1000, 0, 0});
    const auto b = segment(L"B", {5000, 0, 0}, {6000, 0, 0});
    const auto c = segment(L"C", {6000, 0, 0}, {6000, 500, 0});
    const SegmentsMeasure m = MeasureSegments({api(a), api(b), api(c)}, {}, 1.0, {});
    ASSERT_EQ(m.edges.size(), 2u);
    EXPECT_TRUE(SameObject(m.edges[0], mo(a)));
    EXPECT_TRUE(SameObject(m.edges[1], mo(c)));
    ASSERT_EQ(m.detached.size(), 1u);
    EXPECT_TRUE(SameObject(m.detached.front(), mo(b)));
    EXPECT_EQ(m.length, 1500.0);
}

TEST_F(MaterialMeasureTest, SegmentsTheRouteSearchWalksOverMeasureAsOneStretch)
{
    // A junction drawn by hand: B begins or ends a little off A's end. Where the route search goes on
    // from A to B, the measure takes B after A; where it does not, the measure detaches B.
    struct Case {
        double gap; // along x, mm
        bool drawnAway; // B drawn from the junction, else towards it
        bool joined;
    };
    const Case cases[] = {{0.0005, true, true}, {0.5, true, true},   {0.5, false, true}, {0.999, true, true},
                          {1.0, true, false},   {1.0, false, false}, {3.0, true, false}};
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(testing::Message() << c.gap << (c.drawnAway ? " drawn away" : " drawn towards"));
        const double y = 1000.0 * double(k);
        const std::wstring n = std::to_wstring(k);
        const auto a = segment(L"A" + n, {0, y, 0}, {1000, y, 0});
        const std::array<double, 3> near{1000 + c.gap, y, 0}, far{1000 + c.gap, y + 500, 0};
        const auto b = c.drawnAway ? segment(L"B" + n, near, far) : segment(L"B" + n, far, near);
        const std::vector<IModelObjectPtr> chain =
            ShortestChainBetween(harness->part(), RoutePoint{0, y, 0}, RoutePoint{1000 + c.gap, y + 500, 0});
        EXPECT_EQ(chain.size(), c.joined ? 2u : 0u);
        const SegmentsMeasure m = MeasureSegments({api(a), api(b)}, {}, 1.0, {});
        EXPECT_EQ(m.edges.size(), c.joined ? 2u : 1u);
        EXPECT_EQ(m.detached.size(), c.joined ? 0u : 1u);
    }
}

TEST_F(MaterialMeasureTest, ALargerDiameterIsPutToKeepTheOneInForce)
{
    const auto a = segment(L"A", {0, 0, 0}, {1000, 0, 0});
    const auto b = segment(L"B", {1000, 0, 0}, {3000, 0, 0});
    contour(L"Маршрут 1", {a}, L"5");
    contour(L"Маршрут 2", {b}, L"7");
    for (bool keepIt : {true, false}) {
        std::vector<AskedDiameter> asked;
        const SegmentsMeasure m = MeasureSegments({api(a), api(b)}, {}, 1.0, [&](double d, double inForce) {
            asked.push_back({d, inForce});
            return keepIt;
        });
        ASSERT_EQ(asked.size(), 1u) << keepIt;
        EXPECT_EQ(asked.front().d, 7.0);
        EXPECT_EQ(asked.front().inForce, 5.0);
        const double second = keepIt ? 5.0 : 7.0;
        EXPECT_EQ(m.diameter, second);
        EXPECT_DOUBLE_EQ(m.area, LateralArea(5.0, 1000) + LateralArea(second, 2000)) << keepIt;
    }
    // A typed diameter is in force from the first segment; a smaller segment asks nothing, and a
    // typed text that is no number counts as 0.
    std::vector<AskedDiameter> asked;
    auto note = [&](double d, double inForce) {
        asked.push_back({d, inForce});
        return true;
    };
    EXPECT_EQ(MeasureSegments({api(a), api(b)}, "9", 1.0, note).diameter, 9.0);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(MeasureSegments({api(a)}, "abc", 1.0, note).diameter, 0.0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front().inForce, 0.0);
}

TEST_F(MaterialMeasureTest, AVertexStandsForTheLastSegmentThroughIt)
{
    const auto a = segment(L"A", {0, 0, 0}, {1000, 0, 0});
    const auto b = segment(L"B", {1000, 0, 0}, {1000, 800, 0});
    EXPECT_TRUE(SameObject(SplineAtPoint(harness->part(), 1000, 0, 0), mo(b)));
    EXPECT_TRUE(SameObject(SplineAtPoint(harness->part(), 500, 0.005, 0), mo(a)));
    EXPECT_FALSE(SplineAtPoint(harness->part(), 500, 0.02, 0));
    EXPECT_FALSE(SplineAtPoint({}, 0, 0, 0));
}
