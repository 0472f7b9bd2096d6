#include "connections/pinsearch.h"
#include "connections/splineends.h"
#include "frame/pins.h"

#include "adress.h"

#include "support/libraryfixture.h"

#include <algorithm>
#include <array>
#include <cmath>

using namespace qxhost;

namespace {

using Point = std::array<double, 3>;

qxapi::IModelObjectPtr handle(const Ref<ModelObj>& o) { return qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(o.get())); }

// An assembly with block A1 (connector X1: Connect, pin_1, pin_2, cont_3) and block A2 (connector
// X2: Main port, pin_1, ;2;), each block and connector moved, and harness W1 moved as well, holding
// its own connector XP1 (pin_1, pin_2).
class PinSearch : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        top = std::make_unique<PartBuilder>(scene().assembly("a.qxa"));
        PartBuilder a1 = top->block(L"Блок 1", L"A1").origin(100, 0, 0);
        x1 = std::make_unique<PartBuilder>(a1.connector(L"X1", {L"pin_1", L"pin_2", L"cont_3"}).origin(0, 20, 0));
        x1->designate(L"A1", L"X1");
        PartBuilder a2 = top->block(L"Блок 2", L"A2").origin(300, 0, 0);
        x2 = std::make_unique<PartBuilder>(a2.connector(L"X2", {L"pin_1", L"конт;2;"}, 2.5, L"Main port").origin(0, -20, 0));
        x2->designate(L"A2", L"X2");
        harness = std::make_unique<PartBuilder>(top->harnessPart(L"Жгут", L"W1").origin(0, 0, 50));
        xp1 = std::make_unique<PartBuilder>(harness->connector(L"XP1", {L"pin_1", L"pin_2"}).origin(10, 10, 0));
        xp1->rows({{L"refdes_2", L"XP1", {}}});
    }
    void TearDown() override
    {
        top.reset();
        x1.reset();
        x2.reset();
        harness.reset();
        xp1.reset();
        LibraryTest::TearDown();
    }

    // A point of a connector's object in the harness part's coordinates.
    Point inHarness(const PartBuilder& part, const std::wstring& object)
    {
        double x = 0, y = 0, z = 0;
        qxapi::IVertexPtr(part.contact(object))->GetPoint(x, y, z);
        harness->part()->ConvertPoint(x, y, z, part.part());
        return {x, y, z};
    }

    static Point shifted(Point p, double dx, double dy = 0, double dz = 0) { return {p[0] + dx, p[1] + dy, p[2] + dz}; }

    std::vector<qxapi::IModelObjectPtr> pins(const QStringList& fields)
    {
        return GetConnectionPartsPins(harness->part(), adressOf(fields));
    }

    std::vector<std::wstring> lookups()
    {
        std::vector<std::wstring> out;
        for (const auto& c : world().calls("FindObjectByName"))
            out.push_back(c.arguments);
        return out;
    }

    std::unique_ptr<PartBuilder> top, x1, x2, harness, xp1;
};

bool same(const qxapi::IModelObjectPtr& a, const qxapi::IModelObjectPtr& b) { return a == b || qxapi::SameObject(a, b); }

} // namespace

// ---------------------------------------------------------------- pins of a connection's parts

TEST_F(PinSearch, EmptyAddressGivesAnEmptyVector)
{
    EXPECT_TRUE(GetConnectionPartsPins(harness->part(), {}).empty());
}

TEST_F(PinSearch, BothEndsInTheAssemblyWithPinsAndMainPoints)
{
    const auto found = pins({"A1", "X1", "2", "A2", "X2", "2"});
    ASSERT_EQ(found.size(), 6u);
    EXPECT_TRUE(same(found[ppPartFrom], qxapi::IModelObjectPtr(x1->part())));
    EXPECT_TRUE(same(found[ppPinFrom], x1->contact(L"pin_2")));
    EXPECT_TRUE(same(found[ppPartTo], qxapi::IModelObjectPtr(x2->part())));
    // Pin 2 of X2 is found through the name holding ";2;".
    EXPECT_TRUE(same(found[ppPinTo], x2->contact(L"конт;2;")));
    EXPECT_TRUE(same(found[ppConnectFrom], x1->contact(L"Connect")));
    EXPECT_TRUE(same(found[ppConnectTo], x2->contact(L"Main port")));
    EXPECT_EQ(found[ppPinFrom]->GetType(), qxapi::qx3d_vertex);
}

TEST_F(PinSearch, TheHarnessIsSearchedFirst)
{
    // The harness connector wins over the block connector of the same end.
    const auto found = pins({"A1", "X1", "1", "A2", "X2", "1", "W1", "XP1", "2", "", ""});
    EXPECT_TRUE(same(found[ppPartFrom], qxapi::IModelObjectPtr(xp1->part())));
    EXPECT_TRUE(same(found[ppPinFrom], xp1->contact(L"pin_2")));
    EXPECT_TRUE(same(found[ppPartTo], qxapi::IModelObjectPtr(x2->part())));

    // Both harness entries naming one connector: it is both ends, each with its own pin.
    const auto both = pins({"", "", "", "", "", "", "W1", "XP1", "1", "XP1", "2"});
    EXPECT_TRUE(same(both[ppPartFrom], both[ppPartTo]));
    EXPECT_TRUE(same(both[ppPinFrom], xp1->contact(L"pin_1")));
    EXPECT_TRUE(same(both[ppPinTo], xp1->contact(L"pin_2")));
}

TEST_F(PinSearch, TheLastHarnessPartOfADesignationIsUsed)
{
    PartBuilder later = harness->connector(L"XP1 bis", {L"pin_1"});
    later.rows({{L"refdes_2", L"XP1", {}}});
    const auto found = pins({"", "", "", "", "", "", "W1", "XP1", "1", "", ""});
    EXPECT_TRUE(same(found[ppPartFrom], qxapi::IModelObjectPtr(later.part())));
}

TEST_F(PinSearch, AnEmptyDesignationMatchesNoHarnessPartAndIsSearchedAsThePlaceholder)
{
    // A harness part without "refdes_2" and one with an empty value are never taken, also for an
    // empty entry 7; the assembly search then asks for "---", which only a part marked so carries.
    harness->connector(L"unmarked", {L"pin_1"});
    harness->connector(L"empty", {L"pin_1"}).rows({{L"refdes_2", L"", {}}});
    PartBuilder placeholder = top->connector(L"placeholder", {L"pin_7"});
    placeholder.designate(L"---");
    const auto found = pins({"", "", "7", "", "", "", "", "", "8", "", ""});
    EXPECT_TRUE(same(found[ppPartFrom], qxapi::IModelObjectPtr(placeholder.part())));
    // Found through entries 0 and 1, so the pin text is entry 2.
    EXPECT_TRUE(same(found[ppPinFrom], placeholder.contact(L"pin_7")));
    // The end, empty as well, finds the same part; its empty pin text names no pin, so the main point
    // stands in.
    EXPECT_TRUE(same(found[ppPartTo], qxapi::IModelObjectPtr(placeholder.part())));
    EXPECT_TRUE(same(found[ppPinTo], placeholder.contact(L"Connect")));
}

TEST_F(PinSearch, PinNamesAreTriedInOrderThenTheMainPoint)
{
    world().clearCalls();
    // X2 has no pin 3 under any name: the pin entry falls back to the main connection point.
    const auto found = pins({"A2", "X2", "3", "", "", "", "", "", "", "", ""});
    EXPECT_TRUE(same(found[ppPinFrom], x2->contact(L"Main port")));
    EXPECT_TRUE(same(found[ppPinFrom], found[ppConnectFrom]));
    EXPECT_EQ(lookups(), (std::vector<std::wstring>{L"0 1 1 pin_3", L"0 1 1 cont_3", L"0 0 1 ;3;", L"0 1 1 Connect",
                                                    L"0 1 1 Main port", L"0 1 1 Connect", L"0 1 1 Main port"}));
    // Start found, end nowhere: the end's three entries are null.
    EXPECT_TRUE(found[ppPartFrom]);
    EXPECT_FALSE(found[ppPartTo]);
    EXPECT_FALSE(found[ppPinTo]);
    EXPECT_FALSE(found[ppConnectTo]);
}

TEST_F(PinSearch, PinsOfAHarnessEndFoundInTheAssemblyByItsDesignationAsABlock)
{
    PartBuilder xs = top->connector(L"XS5", {L"pin_4"});
    xs.designate(L"XS5");
    const auto found = pins({"A9", "X9", "1", "", "", "", "W1", "XS5", "4", "", ""});
    EXPECT_TRUE(same(found[ppPartFrom], qxapi::IModelObjectPtr(xs.part())));
    EXPECT_TRUE(same(found[ppPinFrom], xs.contact(L"pin_4")));
}

// ---------------------------------------------------------------- connection edges

TEST_F(PinSearch, OneSplineFromPinToPinIsBothSides)
{
    Ref<ModelObj> route = harness->splineBetween(L"Трасса", x1->contact(L"pin_1"), x2->contact(L"pin_1"), {{200, 0, 0}});
    const auto found = pins({"A1", "X1", "1", "A2", "X2", "1"});
    const auto edges = GetConnectionEdges(harness->part(), found, false);
    EXPECT_TRUE(same(edges.first, handle(route)));
    EXPECT_TRUE(same(edges.second, handle(route)));
}

TEST_F(PinSearch, SplineEndsMeetAPinWithinATenthOnEveryAxis)
{
    const Point pin = inHarness(*x1, L"pin_1");
    const Point far = inHarness(*x2, L"pin_1");
    struct Case {
        Point end;
        bool meets;
    };
    const Case cases[] = {
        {shifted(pin, 0.09, 0.09, 0.09), true},
        {shifted(pin, -0.09, 0.09, -0.09), true},
        // A tenth and a hair more: the sums are not exact in binary.
        {shifted(pin, 0.1000001), false},
        {shifted(pin, 0, -0.1000001), false},
        {shifted(pin, 0, 0, 0.1000001), false},
    };
    const auto found = pins({"A1", "X1", "1", "A2", "X2", "1"});
    for (const Case& c : cases) {
        Ref<ModelObj> s = harness->spline(L"s", {far, c.end});
        const auto edges = GetConnectionEdges(harness->part(), found, false);
        EXPECT_EQ(same(edges.first, handle(s)), c.meets) << c.end[0] << " " << c.end[1] << " " << c.end[2];
        qxapi::IFeaturePtr(handle(s))->SetExcluded(true);
    }
}

TEST_F(PinSearch, OnlyTheEndsOfASplineCountAndOnlyRouteSplines)
{
    const Point pin = inHarness(*x1, L"pin_1");
    // Passes through the pin without ending there.
    harness->spline(L"through", {shifted(pin, -10), pin, shifted(pin, 10)});
    // Lines of the table of connections, discarded and excluded curves are no routes.
    harness->spline(L"link", {pin, shifted(pin, 5)}, connectionLineColor);
    harness->spline(L"xDel", {pin, shifted(pin, 5)});
    Ref<ModelObj> excluded = harness->spline(L"excluded", {pin, shifted(pin, 5)});
    qxapi::IFeaturePtr(handle(excluded))->SetExcluded(true);
    const auto found = pins({"A1", "X1", "1", "A2", "X2", "1"});
    EXPECT_FALSE(GetConnectionEdges(harness->part(), found, true).first);

    // "Del" is matched with its case.
    Ref<ModelObj> lower = harness->spline(L"model", {shifted(pin, 5), pin});
    EXPECT_TRUE(same(GetConnectionEdges(harness->part(), found, false).first, handle(lower)));
}

TEST_F(PinSearch, LaterSplinesReplaceEarlierOnesUntilBothSidesAreFound)
{
    const Point start = inHarness(*x1, L"pin_1");
    const Point finish = inHarness(*x2, L"pin_1");
    harness->spline(L"A", {start, shifted(start, 5)});
    Ref<ModelObj> b = harness->spline(L"B", {shifted(start, 0, 5), start});
    Ref<ModelObj> c = harness->spline(L"C", {finish, shifted(finish, 5)});
    harness->spline(L"D", {start, shifted(start, 0, 0, 5)});
    const auto edges = GetConnectionEdges(harness->part(), pins({"A1", "X1", "1", "A2", "X2", "1"}), false);
    EXPECT_TRUE(same(edges.first, handle(b)));
    EXPECT_TRUE(same(edges.second, handle(c)));
}

TEST_F(PinSearch, MainConnectionPointsStandInForMissingPinsAndUnmetSides)
{
    const Point connect = inHarness(*x1, L"Connect");
    const Point pinTo = inHarness(*x2, L"pin_1");
    Ref<ModelObj> atConnect = harness->spline(L"to connector", {shifted(connect, 0, 0, 30), connect});
    Ref<ModelObj> atPin = harness->spline(L"to pin", {pinTo, shifted(pinTo, 0, 0, 30)});
    std::vector<qxapi::IModelObjectPtr> found = pins({"A1", "X1", "1", "A2", "X2", "1"});

    // The pin has a spline of its own nowhere: only isConnect takes the one at the main point.
    EXPECT_FALSE(GetConnectionEdges(harness->part(), found, false).first);
    EXPECT_TRUE(same(GetConnectionEdges(harness->part(), found, true).first, handle(atConnect)));
    EXPECT_TRUE(same(GetConnectionEdges(harness->part(), found, false).second, handle(atPin)));

    // No pin vertex: the main point takes its place for either flag.
    found[ppPinFrom] = {};
    for (bool isConnect : {false, true})
        EXPECT_TRUE(same(GetConnectionEdges(harness->part(), found, isConnect).first, handle(atConnect))) << isConnect;

    // Neither pin nor main point on one side: nothing on both sides.
    found[ppConnectFrom] = {};
    const auto none = GetConnectionEdges(harness->part(), found, true);
    EXPECT_FALSE(none.first);
    EXPECT_FALSE(none.second);
}

TEST_F(PinSearch, TooShortAPinsVectorGivesNoEdges)
{
    harness->splineBetween(L"Трасса", x1->contact(L"pin_1"), x2->contact(L"pin_1"));
    const auto edges = GetConnectionEdges(harness->part(), {}, true);
    EXPECT_FALSE(edges.first);
    EXPECT_FALSE(edges.second);
}

TEST_F(PinSearch, RouteFollowsAMovedConnectorAndIsStillFound)
{
    Ref<ModelObj> route = harness->splineBetween(L"Трасса", x1->contact(L"pin_2"), xp1->contact(L"pin_1"));
    const double before = route->GetMathCurve()->GetLength(qxapi::qxLUnMM);
    x1->part()->GetPlacement()->SetOrigin(0, 60, 25);
    x1->part()->ApplyPlacement(true);
    EXPECT_GT(route->GetMathCurve()->GetLength(qxapi::qxLUnMM), before);
    const auto edges = GetConnectionEdges(harness->part(), pins({"A1", "X1", "2", "", "", "", "W1", "", "", "XP1", "1"}), false);
    EXPECT_TRUE(same(edges.first, handle(route)));
    EXPECT_TRUE(same(edges.second, handle(route)));
}

TEST(Coincidence, StrictPerAxisAndNotANumberMeetsNothing)
{
    EXPECT_TRUE(CoincidenceOfPoint3D(0, 0, 0, 0.099, -0.099, 0.099, 0.1));
    EXPECT_FALSE(CoincidenceOfPoint3D(0, 0, 0, 0.1, 0, 0, 0.1));
    EXPECT_FALSE(CoincidenceOfPoint3D(0, 0, 0, 0, 0, -0.1, 0.1));
    EXPECT_FALSE(CoincidenceOfPoint3D(std::nan(""), 0, 0, 0, 0, 0, 0.1));
}

TEST_F(PinSearch, ASearchScopeFindsTheSamePartsAndPins)
{
    const QStringList addresses[] = {{"A1", "X1", "2", "A2", "X2", "2"},
                                     {"A1", "X1", "1", "A2", "X2", "1", "W1", "XP1", "2", "", ""},
                                     {"A9", "X9", "1", "A1", "", "1"},
                                     {"", "", "", "A2", "X2", "2"},
                                     {"A1", "X1", "2", "A2", "X2", "2"}};
    std::vector<std::vector<qxapi::IModelObjectPtr>> plain;
    for (const QStringList& a : addresses)
        plain.push_back(pins(a));
    const PartsPinsSearchScope scope;
    for (int pass = 0; pass < 2; ++pass) {
        const PartsPinsSearchScope nested;
        for (std::size_t i = 0; i < std::size(addresses); ++i) {
            SCOPED_TRACE(i);
            const auto found = pins(addresses[i]);
            ASSERT_EQ(found.size(), plain[i].size());
            for (std::size_t k = 0; k < found.size(); ++k)
                EXPECT_TRUE(same(found[k], plain[i][k]));
        }
    }
}

TEST_F(PinSearch, AnIndexOfSplineEndsFindsTheSameEdgesAsAScanOfEverySpline)
{
    const Point start = inHarness(*x1, L"pin_1");
    const Point finish = inHarness(*x2, L"pin_1");
    const Point connect = inHarness(*x1, L"Connect");
    // Several splines at each point, ends a tenth off, one not a number and one excluded later.
    harness->spline(L"A", {start, shifted(start, 5)});
    harness->spline(L"B", {shifted(start, 0, 5), shifted(start, 0.09, -0.09)});
    harness->spline(L"nan", {{std::nan(""), 0, 0}, start});
    harness->spline(L"off", {shifted(start, 0.1000001), shifted(start, 9)});
    harness->spline(L"at connector", {shifted(connect, 0, 0, 30), connect});
    Ref<ModelObj> late = harness->spline(L"late", {shifted(finish, 0, 0, -0.05), shifted(finish, 5)});
    harness->spline(L"C", {finish, shifted(finish, 0, 5)});
    harness->spline(L"D", {start, shifted(start, 0, 0, 5)});
    harness->spline(L"far", {{1e300, 0, 0}, {-1e300, 0, 0}});
    std::vector<qxapi::IModelObjectPtr> noPin = pins({"A1", "X1", "1", "A2", "X2", "1"});
    noPin[ppPinFrom] = {};
    const std::vector<qxapi::IModelObjectPtr> pinSets[] = {pins({"A1", "X1", "1", "A2", "X2", "1"}),
                                                           pins({"A1", "X1", "2", "A2", "X2", "1"}), noPin};
    auto all = [&] {
        std::vector<qxapi::IModelObjectPtr> out;
        for (const auto& set : pinSets)
            for (bool isConnect : {false, true}) {
                const auto edges = GetConnectionEdges(harness->part(), set, isConnect);
                out.push_back(edges.first);
                out.push_back(edges.second);
            }
        return out;
    };
    auto compare = [&](const char* when) {
        const std::vector<qxapi::IModelObjectPtr> plain = all();
        const SplineEndScope scope;
        const std::vector<qxapi::IModelObjectPtr> indexed = all();
        EXPECT_EQ(indexed.size(), plain.size());
        for (std::size_t i = 0; i < std::min(plain.size(), indexed.size()); ++i)
            EXPECT_TRUE(same(indexed[i], plain[i]) || (!indexed[i] && !plain[i])) << when << " " << i;
        return plain;
    };
    const auto before = compare("as built");
    EXPECT_TRUE(std::any_of(before.begin(), before.end(), [](const auto& e) { return bool(e); }));
    qxapi::IFeaturePtr(handle(late))->SetExcluded(true);
    compare("with a spline excluded");
}

// The index finds exactly the splines a scan over every end finds, for ends on both sides of cell
// borders (also negative ones and far out), at both tolerances the searches use.
TEST(SplineEndIndexTest, FindsWhatAScanOfEveryEndFinds)
{
    const double coordinates[] = {-12.0, -8.05, -4.05, -4.0, -3.999, -2.0, -1.999, -1.0, -0.95, -0.05, 0.0, 0.05, 0.95,
                                  1.0, 1.05, 1.95, 2.0, 2.9, 3.95, 4.0, 4.999, 12.0, 1e16};
    std::vector<SplineEndIndex::Spline> splines;
    for (double x : coordinates)
        for (double y : {0.0, 1.98, -2.02})
            splines.push_back({{}, {x, y, 0.5}, {x + 7, y, -0.5}});
    splines.push_back({{}, {std::nan(""), 0, 0}, {0.1, 0.9, 0.5}});
    const SplineEndIndex index(splines);
    for (double tolerance : {0.1, 1.0})
        for (double x : coordinates)
            for (double dx : {-0.97, -0.5, 0.0, 0.04, 0.99})
                for (double y : {0.0, 1.0, -1.03}) {
                    const Point p{x + dx, y, 0.5};
                    std::vector<std::size_t> scanned;
                    for (std::size_t i = 0; i < splines.size(); ++i)
                        if (CoincidenceOfPoint3D(p[0], p[1], p[2], splines[i].first[0], splines[i].first[1], splines[i].first[2], tolerance) ||
                            CoincidenceOfPoint3D(p[0], p[1], p[2], splines[i].last[0], splines[i].last[1], splines[i].last[2], tolerance))
                            scanned.push_back(i);
                    EXPECT_EQ(index.endingNear(p[0], p[1], p[2], tolerance), scanned) << p[0] << " " << p[1] << " " << tolerance;
                }
}
