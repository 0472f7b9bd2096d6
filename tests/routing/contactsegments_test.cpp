// Contact segments: a spline from a connector pin to the nearest route end that no listed pin
// takes, named after the end's address, leaving the pin along the pin's edge.
#include "harnesspanelfixture.h"

#include "routing/tangentdirection.h"

#include "connections/records.h"
#include "support/typedrecord.h"

using namespace qxhost;

namespace {

class ContactSegments : public HarnessPanelFixture {
protected:
    // A harness of its own per case, without curves.
    PartBuilder freshHarness()
    {
        const std::wstring k = std::to_wstring(++harnesses);
        return top->harnessPart(L"Жгут " + k, L"WX" + k);
    }
    std::vector<qxapi::IModelObjectPtr> pinsOfTwos() const
    {
        return {qxapi::IModelObjectPtr(x1->part()), pin(*x1, 2), qxapi::IModelObjectPtr(x2->part()), pin(*x2, 2), {}, {}};
    }
    static std::vector<QString> adress(const QString& begin, const QString& end, const QString& cordBegin, const QString& cordEnd)
    {
        std::vector<QString> a(adressCount);
        a[adrBeginField] = begin;
        a[adrEndField] = end;
        a[adrCordBeginField] = cordBegin;
        a[adrCordEndField] = cordEnd;
        return a;
    }
    static Point vertexPoint(const qxapi::IModelObjectPtr& spline, int index)
    {
        Point p{};
        double r = 0;
        qxapi::ISpline3DPtr(spline)->GetVertexParam(index)->GetPoint(p[0], p[1], p[2], r);
        return p;
    }
    int harnesses = 0;
};

} // namespace

TEST_F(ContactSegments, RouteEndsTakenByAListedPinAreSkipped)
{
    // The pin is X1's pin 2 at (5, 0, 0); X2's pin 1 lies at (102.5, 0, 0).
    const struct {
        const char* what;
        Point nearStart, nearEnd;
        bool listPin;
        bool excluded;
        Point joined;
    } cases[] = {
        {"0.09 on every axis touches", {5, 10, 0}, {102.59, 0.09, 0.09}, true, false, {5, 30, 0}},
        {"exactly 0.1 on one axis does not", {5, 10, 0}, {102.5, 0.1, 0}, true, false, {5, 10, 0}},
        {"a touching start drops the whole curve", {102.5, 0, 0.05}, {5, 10, 0}, true, false, {5, 30, 0}},
        {"without listed pins nothing touches", {5, 10, 0}, {102.59, 0.09, 0.09}, false, false, {5, 10, 0}},
        {"an excluded curve is no candidate", {5, 10, 0}, {60, 10, 0}, false, true, {5, 30, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PartBuilder h = freshHarness();
        const Ref<ModelObj> nearCurve = h.spline(L"Near", {c.nearStart, c.nearEnd});
        h.spline(L"Far", {{5, 30, 0}, {5, 40, 0}});
        if (c.excluded)
            mo(nearCurve)->GetFeature()->SetExcluded(true);
        buildCord.ListPins(c.listPin ? QVector<qxapi::IVertexPtr>{qxapi::IVertexPtr(pin(*x2, 1))} : QVector<qxapi::IVertexPtr>());
        const qxapi::IModelObjectPtr segment =
            buildCord.CreateContactForAdress(h.part(), pinsOfTwos(), adress("A1*X1:2", "A2*X2:2", "", ""), true);
        ASSERT_TRUE(segment);
        EXPECT_EQ(vertexPoint(segment, 0), (Point{5, 0, 0}));
        EXPECT_EQ(vertexPoint(segment, 1), c.joined);
    }
}

TEST_F(ContactSegments, TiesGoToTheFirstCurveAndItsStart)
{
    const struct {
        const char* what;
        std::vector<std::vector<Point>> curves;
        Point joined;
    } cases[] = {
        {"two curves at the same distance", {{{5, 10, 0}, {5, 50, 0}}, {{15, 0, 0}, {50, 0, 0}}}, {5, 10, 0}},
        {"both ends of one curve", {{{15, 0, 0}, {5, 10, 0}}}, {15, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PartBuilder h = freshHarness();
        int k = 0;
        for (const auto& points : c.curves)
            h.spline(L"T" + std::to_wstring(++k), points);
        buildCord.ListPins({});
        const qxapi::IModelObjectPtr segment =
            buildCord.CreateContactForAdress(h.part(), pinsOfTwos(), adress("A1*X1:2", "A2*X2:2", "", ""), true);
        ASSERT_TRUE(segment);
        EXPECT_EQ(vertexPoint(segment, 1), c.joined);
    }
}

TEST_F(ContactSegments, EachEndUsesItsOwnPinAndAddress)
{
    const struct {
        bool from;
        std::vector<QString> adress;
        std::wstring name;
        Point pinPoint;
    } cases[] = {
        {true, adress("A1*X1:2", "A2*X2:2", "XP1:1", "XP2:2"), L"Контакт_XP1:1", {5, 0, 0}},
        {true, adress("A1*X1:2", "A2*X2:2", "", "XP2:2"), L"Контакт_A1*X1:2", {5, 0, 0}},
        {false, adress("A1*X1:2", "A2*X2:2", "XP1:1", "XP2:2"), L"Контакт_XP2:2", {105, 0, 0}},
        {false, adress("A1*X1:2", "A2*X2:2", "XP1:1", ""), L"Контакт_A2*X2:2", {105, 0, 0}},
        {true, adress("", "", "", ""), L"Контакт_", {5, 0, 0}},
        {false, adress("", "", "", ""), L"Контакт_", {105, 0, 0}},
    };
    PartBuilder h = freshHarness();
    h.spline(L"Route", {{50, 30, 0}, {60, 30, 0}});
    buildCord.ListPins({});
    for (const auto& c : cases) {
        SCOPED_TRACE(qs(c.name).toStdString());
        const qxapi::IModelObjectPtr segment = buildCord.CreateContactForAdress(h.part(), pinsOfTwos(), c.adress, c.from);
        ASSERT_TRUE(segment);
        EXPECT_EQ(segment->GetName(), c.name);
        EXPECT_EQ(vertexPoint(segment, 0), c.pinPoint);
        EXPECT_TRUE(qxapi::SameObject(qxapi::ISpline3DPtr(segment)->GetVertexParam(0)->GetAssociatedObject(),
                                      c.from ? pin(*x1, 2) : pin(*x2, 2)));
    }
    // Every call makes a new segment, also under a name already there.
    EXPECT_EQ(h.part()->GetModelContainer()->GetObjects(qxapi::qx3d_spline).size(), 1u + std::size(cases));
}

TEST_F(ContactSegments, NoPinOrNoFreeRouteEndMakesNothing)
{
    PartBuilder h = freshHarness();
    auto pins = pinsOfTwos();
    pins[1] = {};
    buildCord.ListPins({});
    // No route curve at all.
    EXPECT_FALSE(buildCord.CreateContactForAdress(h.part(), pinsOfTwos(), adress("a", "b", "", ""), true));
    h.spline(L"Route", {{50, 30, 0}, {60, 30, 0}});
    EXPECT_FALSE(buildCord.CreateContactForAdress(h.part(), pins, adress("a", "b", "", ""), true));
    EXPECT_FALSE(buildCord.CreateContactForAdress(h.part(), {}, adress("a", "b", "", ""), false));
    EXPECT_EQ(h.part()->GetModelContainer()->GetObjects(qxapi::qx3d_spline).size(), 1u);
}

TEST_F(ContactSegments, TheDirectionTrialKeepsTheShorterShapeAndTheReversedOneOnATie)
{
    const struct {
        const char* what;
        std::vector<Point> constraint;
        bool reversed;
    } cases[] = {
        {"the tangent as found runs along the segment", {{-5, 0, 0}, {5, 0, 0}}, false},
        {"the reversed tangent runs along the segment", {{5, 0, 0}, {-5, 0, 0}}, true},
        {"a square tangent gives equal lengths", {{0, 0, 0}, {0, 5, 0}}, true},
        // At a curve's last point the tangent points back into it: going on from there is reversed.
        {"the segment goes on from the end of a curve", {{-5, 0, 0}, {0, 0, 0}}, true},
        {"the segment starts where a curve starts", {{0, 0, 0}, {-5, 0, 0}}, true},
    };
    PartBuilder h = freshHarness();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Ref<ModelObj> segment = h.spline(L"S", {{0, 0, 0}, {10, 0, 0}});
        const Ref<ModelObj> constraint = h.spline(L"C", c.constraint);
        const qxapi::ISpline3DPtr spline(mo(segment));
        bool reversed = !c.reversed;
        EXPECT_TRUE(SetShorterTangent(spline, 0, mo(constraint), &reversed));
        EXPECT_EQ(reversed, c.reversed);
        EXPECT_EQ(spline->GetConstraintReverse(0), c.reversed);
        EXPECT_EQ(spline->GetTransitionType(0), qxapi::qxSTTConstraint);
        const double kept = mo(segment)->GetMathCurve()->GetLength(qxapi::qxLUnMM);
        spline->SetConstraintReverse(0, !c.reversed);
        mo(segment)->Update();
        EXPECT_LE(kept, mo(segment)->GetMathCurve()->GetLength(qxapi::qxLUnMM) + 1e-9);
    }
}

TEST_F(ContactSegments, SmoothEntryJoinsTheRouteTangentially)
{
    storeTwoConnections();
    buildCord.CreatePanel();
    box(idEnterSmoothly)->SetChecked(true);
    const auto adr = GetConnectionAdress(Typed(record("A1*X1:2", "A2*X2:2", "2")));
    const qxapi::IModelObjectPtr segment = buildCord.CreateContactForAdress(harness->part(), pinsOfTwos(), adr, true);
    ASSERT_TRUE(segment);
    const qxapi::ISpline3DPtr spline(segment);
    EXPECT_EQ(spline->GetTransitionType(1), qxapi::qxSTTConstraint);
    EXPECT_TRUE(qxapi::SameObject(spline->GetConstraintObject(1), mo(r2)));
    // The pin's own edge gives the tangent at the pin.
    EXPECT_EQ(spline->GetTransitionType(0), qxapi::qxSTTConstraint);
}
