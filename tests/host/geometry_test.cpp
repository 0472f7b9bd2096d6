// The stand-in's geometry: curves on known shapes, placements and point conversion, vertices bound to
// other objects and the objects built on them.
#include "host/curves.h"
#include "host/geometry.h"

#include "support/hostfixture.h"

#include <cmath>
#include <limits>
#include <numbers>

using namespace qxhost;
using geometry::Curve;
using geometry::Transform;
using geometry::Vec;

namespace {

constexpr double pi = std::numbers::pi;

std::vector<Vec> quarterCircle(double radius, int points)
{
    std::vector<Vec> out;
    for (int i = 0; i < points; ++i) {
        const double a = pi / 2 * i / (points - 1);
        out.emplace_back(radius * std::cos(a), radius * std::sin(a), 0);
    }
    return out;
}

Vec pointOf(const qxapi::IModelObjectPtr& vertex)
{
    double x = 0, y = 0, z = 0;
    qxapi::IVertexPtr(vertex)->GetPoint(x, y, z);
    return {x, y, z};
}

Vec paramPoint(const qxapi::ICurveVertexParamPtr& param)
{
    double x = 0, y = 0, z = 0, r = 0;
    param->GetPoint(x, y, z, r);
    return {x, y, z};
}

double lengthOf(ModelObj& curve) { return curve.GetMathCurve()->GetLength(qxapi::qxLUnMM); }

} // namespace

// ---------------------------------------------------------------- plain curves

TEST(Curves, StraightSplineIsTheSegmentBetweenItsPoints)
{
    const Curve c = Curve::spline({{0, 0, 0}, {3, 4, 0}});
    EXPECT_TRUE(c.straight());
    EXPECT_DOUBLE_EQ(c.length(), 5.0);
    EXPECT_DOUBLE_EQ(c.paramMax(), 5.0);
    EXPECT_TRUE(c.pointAt(2.5).isApprox(Vec(1.5, 2, 0)));
    // Through three collinear, evenly spaced points the spline stays the segment.
    EXPECT_NEAR(Curve::spline({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}).length(), 10.0, 1e-12);
}

TEST(Curves, QuarterCircleThroughNinePointsWithinFiveMicrometres)
{
    // Radius 100 mm through 9 points, the ends along the circle: the length and every point between
    // the vertices lie within 0.005 mm of the arc's.
    const double arc = 100 * pi / 2;
    const Curve c = Curve::spline(quarterCircle(100, 9), Vec(0, 1, 0), Vec(-1, 0, 0));
    EXPECT_NEAR(c.length(), arc, 0.005);
    for (const Vec& p : c.approximate(0.0))
        EXPECT_NEAR(std::hypot(p.x(), p.y()), 100.0, 0.005);
    // Free ends take the chord of their span, which costs the end spans their curvature: the length
    // is still within 0.05 mm.
    const Curve free = Curve::spline(quarterCircle(100, 9));
    EXPECT_NEAR(free.length(), arc, 0.05);
    EXPECT_GT(std::abs(free.length() - arc), std::abs(c.length() - arc));
}

TEST(Curves, ParameterIsTheCumulativeChord)
{
    const Curve c = Curve::spline({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}});
    EXPECT_DOUBLE_EQ(c.paramMin(), 0.0);
    EXPECT_DOUBLE_EQ(c.paramMax(), 15.0);
    EXPECT_TRUE(c.pointAt(10).isApprox(Vec(10, 0, 0)));
    EXPECT_TRUE(c.pointAt(-3).isApprox(Vec(0, 0, 0)));
    EXPECT_TRUE(c.pointAt(99).isApprox(Vec(10, 5, 0)));
    // The curve bends between its points, so it is longer than the chords.
    EXPECT_GT(c.length(), 15.0);
}

TEST(Curves, ProjectionFindsTheClosestPoint)
{
    const Curve c = Curve::spline(quarterCircle(100, 9));
    // A vertex projects onto itself exactly.
    const Vec vertex = quarterCircle(100, 9)[3];
    EXPECT_NEAR((c.pointAt(c.project(vertex)) - vertex).norm(), 0.0, 1e-12);
    // A point outside the circle lands on the curve close to the circle's radial point.
    const Vec outside(150 * std::cos(0.3), 150 * std::sin(0.3), 0);
    const Vec foot = c.pointAt(c.project(outside));
    EXPECT_NEAR((foot - Vec(100 * std::cos(0.3), 100 * std::sin(0.3), 0)).norm(), 0.0, 0.05);
    EXPECT_NEAR(c.tangentAt(c.project(outside)).dot(foot - outside), 0.0, 1e-5);
    // Beyond the ends the parameter stays in the range.
    EXPECT_DOUBLE_EQ(c.project({200, -50, 0}), 0.0);
    EXPECT_DOUBLE_EQ(c.project({-50, 200, 0}), c.paramMax());
}

TEST(Curves, ApproximationFollowsTheTolerance)
{
    EXPECT_EQ(Curve::polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}).approximate(0.1).size(), 3u);
    EXPECT_EQ(Curve::spline(quarterCircle(100, 3)).approximate(0.0).size(), 17u);
    const std::vector<Vec> fine = Curve::spline(quarterCircle(100, 3)).approximate(0.01);
    const std::vector<Vec> coarse = Curve::spline(quarterCircle(100, 3)).approximate(1.0);
    EXPECT_GT(fine.size(), coarse.size());
    EXPECT_TRUE(fine.front().isApprox(Vec(100, 0, 0)));
    EXPECT_TRUE(fine.back().isApprox(Vec(0, 100, 0), 1e-12));
}

TEST(Curves, SpansOfEachKindKeepTheirShapeJoinedReversedMovedAndCut)
{
    // A segment, a quarter circle of radius 5 turning left off it, and a cubic on from there.
    const Curve line = Curve::polyline({{0, 0, 0}, {10, 0, 0}});
    const Curve arc = Curve::arc({10, 5, 0}, {0, -5, 0}, {5, 0, 0}, pi / 2);
    const Curve cubic = Curve::hermite({15, 5, 0}, {20, 15, 0}, {0, 10, 0}, {10, 0, 0});
    const Curve c = Curve::join({line, arc, cubic});
    ASSERT_EQ(c.spanCount(), 3);
    EXPECT_EQ(arc.start(), Vec(10, 0, 0));
    EXPECT_TRUE(arc.end().isApprox(Vec(15, 5, 0), 1e-15));
    EXPECT_DOUBLE_EQ(arc.length(), 5 * pi / 2);
    EXPECT_TRUE(arc.tangentAt(0).isApprox(Vec(1, 0, 0)));
    EXPECT_TRUE(arc.tangentAt(arc.paramMax()).isApprox(Vec(0, 1, 0)));
    for (const Vec& p : arc.approximate(0.0))
        EXPECT_NEAR((p - Vec(10, 5, 0)).norm(), 5.0, 1e-12);
    EXPECT_DOUBLE_EQ(c.paramMax(), line.paramMax() + arc.paramMax() + cubic.paramMax());
    EXPECT_DOUBLE_EQ(c.length(), line.length() + arc.length() + cubic.length());

    const Curve back = c.reversed();
    Transform move = Transform::Identity();
    move.rotate(Eigen::AngleAxisd(0.7, Vec(1, 2, 3).normalized()));
    move.translation() = Vec(-4, 9, 2);
    const Curve moved = c.transformed(move);
    EXPECT_NEAR(back.length(), c.length(), 1e-12);
    EXPECT_NEAR(moved.length(), c.length(), 1e-12);
    for (int k = 0; k <= 20; ++k) {
        const double t = c.paramMax() * k / 20;
        EXPECT_TRUE(back.pointAt(back.paramMax() - t).isApprox(c.pointAt(t), 1e-12)) << t;
        EXPECT_TRUE(moved.pointAt(t).isApprox(move * c.pointAt(t), 1e-12)) << t;
    }
    // Cut in three across the kinds, the pieces meet and add up to the whole.
    const double t0 = 12, t1 = c.paramMax() - 3;
    const Curve head = c.piece(0, t0), middle = c.piece(t0, t1), tail = c.piece(t1, c.paramMax());
    EXPECT_TRUE(head.end().isApprox(middle.start(), 1e-12));
    EXPECT_TRUE(middle.end().isApprox(tail.start(), 1e-12));
    EXPECT_TRUE(middle.start().isApprox(c.pointAt(t0), 1e-12));
    EXPECT_NEAR(head.length() + middle.length() + tail.length(), c.length(), 1e-9);
}

// ---------------------------------------------------------------- placements

class Placements : public HostTest {};

TEST_F(Placements, PointThroughThreeNestedPlacementsAndBack)
{
    PartBuilder top = scene().assembly("a.qxa");
    // A: moved by (10, 0, 0) and turned 90° about Z; B in A: moved by (0, 5, 0) and turned 90° about
    // X; C in B: moved by (1, 2, 3).
    PartBuilder a = top.child(L"A").origin(10, 0, 0).axes({0, 1, 0}, {-1, 0, 0}, {0, 0, 1});
    PartBuilder b = a.child(L"B").origin(0, 5, 0).axes({1, 0, 0}, {0, 0, 1}, {0, -1, 0});
    PartBuilder c = b.child(L"C").origin(1, 2, 3);

    double x = 1, y = 1, z = 1;
    top.part()->ConvertPoint(x, y, z, c.part());
    // In B: (2, 3, 4); in A: (2, 5 - 4, 3) = (2, 1, 3); in the top part: (10 - 1, 2, 3).
    EXPECT_NEAR(x, 9, 1e-12);
    EXPECT_NEAR(y, 2, 1e-12);
    EXPECT_NEAR(z, 3, 1e-12);

    c.part()->ConvertPoint(x, y, z, top.part());
    EXPECT_NEAR(x, 1, 1e-12);
    EXPECT_NEAR(y, 1, 1e-12);
    EXPECT_NEAR(z, 1, 1e-12);

    // Between two branches of the tree.
    PartBuilder d = top.child(L"D").origin(0, 0, 100);
    x = y = z = 1;
    d.part()->ConvertPoint(x, y, z, c.part());
    EXPECT_NEAR(x, 9, 1e-12);
    EXPECT_NEAR(y, 2, 1e-12);
    EXPECT_NEAR(z, -97, 1e-12);
}

TEST_F(Placements, OriginIsReadAndSetThroughThePlacement)
{
    PartBuilder top = scene().assembly("a.qxa");
    PartBuilder x1 = top.child(L"X1").origin(1, 2, 3);
    qxapi::IPlacement3DPtr placement = x1.part()->GetPlacement();
    double x = 0, y = 0, z = 0;
    placement->GetOrigin(x, y, z);
    EXPECT_EQ(Vec(x, y, z), Vec(1, 2, 3));
    placement->SetOrigin(4, 5, 6);
    x = y = z = 0;
    top.part()->ConvertPoint(x, y, z, x1.part());
    EXPECT_EQ(Vec(x, y, z), Vec(4, 5, 6));
    // The top part's own origin moves everything alike, so conversions between parts keep.
    top.part()->GetPlacement()->SetOrigin(100, 0, 0);
    x = y = z = 0;
    top.part()->ConvertPoint(x, y, z, x1.part());
    EXPECT_EQ(Vec(x, y, z), Vec(4, 5, 6));
}

// ---------------------------------------------------------------- curve objects

class CurveObjects : public HostTest {};

TEST_F(CurveObjects, SplineOfTheSceneHasItsLengthInMillimetresAndMetres)
{
    Ref<ModelObj> s = scene().assembly("a.qxa").spline(L"s", {{0, 0, 0}, {0, 300, 400}});
    qxapi::IMathCurve3DPtr curve = s->GetMathCurve();
    ASSERT_TRUE(curve);
    EXPECT_DOUBLE_EQ(curve->GetLength(qxapi::qxLUnMM), 500.0);
    EXPECT_DOUBLE_EQ(curve->GetLength(qxapi::qxLUnM), 0.5);
    double x = 0, y = 0, z = 0, t = -1;
    EXPECT_TRUE(curve->GetPointAt(250, x, y, z));
    EXPECT_EQ(Vec(x, y, z), Vec(0, 150, 200));
    EXPECT_TRUE(curve->Project(10, 150, 200, false, t));
    EXPECT_DOUBLE_EQ(t, 250.0);
    EXPECT_DOUBLE_EQ(curve->GetDistanceToPoint(10, 150, 200), 10.0);
    EXPECT_FALSE(curve->IsPointOnCurve(10, 150, 200, t, 0));
    EXPECT_TRUE(curve->IsPointOnCurve(0, 150, 200, t, 0));
    EXPECT_EQ(curve->Approximate(0.1).size(), 6u);
    EXPECT_EQ(curve->GetCurveType(), qxapi::qxNurbs3D);
}

TEST_F(CurveObjects, CurveHandleReportsTheNewShapeAfterTheNextUpdate)
{
    Ref<ModelObj> s = scene().assembly("a.qxa").spline(L"s", {{0, 0, 0}, {10, 0, 0}});
    qxapi::IMathCurve3DPtr curve = s->GetMathCurve();
    EXPECT_DOUBLE_EQ(curve->GetLength(qxapi::qxLUnMM), 10.0);
    qxapi::ISpline3DPtr spline(qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(s.get())));
    ASSERT_TRUE(spline);
    spline->GetVertexParam(1)->SetPoint(20, 0, 0, 0);
    EXPECT_DOUBLE_EQ(curve->GetLength(qxapi::qxLUnMM), 10.0);
    EXPECT_TRUE(s->Update());
    EXPECT_DOUBLE_EQ(curve->GetLength(qxapi::qxLUnMM), 20.0);
}

TEST_F(CurveObjects, UpdateRefusesWhatMakesNoCurveAndKeepsThePreviousShape)
{
    PartBuilder top = scene().assembly("a.qxa");
    Ref<ModelObj> s = top.spline(L"s", {{0, 0, 0}, {10, 0, 0}});
    EXPECT_DOUBLE_EQ(lengthOf(*s), 10.0);

    // Two consecutive points in one place.
    s->InsertVertex(2)->SetPoint(10, 0, 0, 0);
    EXPECT_FALSE(s->Update());
    EXPECT_DOUBLE_EQ(lengthOf(*s), 10.0);
    // Fewer than two vertices.
    s->DeleteVertex(2);
    s->DeleteVertex(1);
    EXPECT_FALSE(s->Update());
    EXPECT_DOUBLE_EQ(lengthOf(*s), 10.0);
    s->InsertVertex(1)->SetPoint(0, 7, 0, 0);
    EXPECT_TRUE(s->Update());
    EXPECT_DOUBLE_EQ(lengthOf(*s), 7.0);
    // The test hook fails one update only.
    failNextUpdate(world(), qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(s.get())));
    EXPECT_FALSE(s->Update());
    EXPECT_TRUE(s->Update());
}

TEST_F(CurveObjects, VertexParamAtTheCountAppendsAndBeyondIsEmpty)
{
    Ref<ModelObj> s = scene().assembly("a.qxa").object(qxapi::qx3d_spline, L"new");
    EXPECT_EQ(s->GetVertexCount(), 0);
    s->GetVertexParam(0)->SetPoint(1, 0, 0, 0.5);
    s->GetVertexParam(1)->SetPoint(1, 2, 0, 0);
    EXPECT_EQ(s->GetVertexCount(), 2);
    EXPECT_FALSE(s->GetVertexParam(3));
    double x, y, z, r;
    s->GetVertexParam(0)->GetPoint(x, y, z, r);
    EXPECT_DOUBLE_EQ(r, 0.5);
    EXPECT_TRUE(s->Update());
    EXPECT_DOUBLE_EQ(lengthOf(*s), 2.0);
}

TEST_F(CurveObjects, VertexObjectsKeepTheirIdentityWhenVerticesAreInserted)
{
    Ref<ModelObj> s = scene().assembly("a.qxa").spline(L"s", {{0, 0, 0}, {10, 0, 0}});
    qxapi::IModelObjectPtr last = s->GetVertexParam(1)->GetVertexObject();
    s->InsertVertex(0)->SetPoint(-5, 0, 0, 0);
    EXPECT_TRUE(qxapi::SameObject(s->GetVertexParam(2)->GetVertexObject(), last));
    EXPECT_EQ(pointOf(last), Vec(10, 0, 0));
    // The feature lists the end vertices, first then last, as those same objects.
    const auto ends = s->GetObjects({qxapi::qx3d_vertex});
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(pointOf(ends[0]), Vec(-5, 0, 0));
    EXPECT_TRUE(qxapi::SameObject(ends[1], last));
    EXPECT_EQ(qxapi::IQuorixAPIObjectPtr(last)->GetAPIObjectType(), qxapi::qxObjectVertex);
    EXPECT_TRUE(qxapi::SameObject(qxapi::IModelObjectPtr(qxapi::IFeaturePtr(last->GetFeature())),
                                  qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(s.get()))));
}

TEST_F(CurveObjects, PolylineHasStraightSpansAndOneEdgePerSpan)
{
    Ref<ModelObj> p = scene().assembly("a.qxa").polyline(L"p", {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}});
    EXPECT_DOUBLE_EQ(lengthOf(*p), 7.0);
    EXPECT_EQ(p->GetObjects({qxapi::qx3d_vertex}).size(), 3u);
    const auto edges = p->GetObjects({qxapi::qx3d_edge});
    ASSERT_EQ(edges.size(), 2u);
    qxapi::IEdgePtr second(edges[1]);
    double x, y, z;
    second->GetEndPoint(1, x, y, z);
    EXPECT_EQ(Vec(x, y, z), Vec(3, 0, 0));
    second->GetEndPoint(0, x, y, z);
    EXPECT_EQ(Vec(x, y, z), Vec(3, 4, 0));
    EXPECT_EQ(second->GetCurveType(), qxapi::qxLineSeg3D);
    EXPECT_DOUBLE_EQ(edges[1]->GetMathCurve()->GetLength(qxapi::qxLUnMM), 4.0);
    EXPECT_TRUE(qxapi::SameObject(p->GetObjects({qxapi::qx3d_edge})[1], edges[1]));
}

TEST_F(CurveObjects, TangentFromAnEdgeGivesTwoLengthsTheShorterPointingOn)
{
    PartBuilder top = scene().assembly("a.qxa");
    Ref<ModelObj> lead = top.spline(L"lead", {{-10, 0, 0}, {0, 0, 0}});
    Ref<ModelObj> s = top.spline(L"s", {{0, 0, 0}, {10, 0, 0}, {20, 5, 0}});
    const qxapi::IModelObjectPtr edge = lead->GetObjects({qxapi::qx3d_edge}).front();
    s->SetTransitionType(0, qxapi::qxSTTConstraint);
    s->SetConstraintKind(0, qxapi::qxNByPBPCTangent);
    s->SetConstraintObject(0, edge);
    EXPECT_TRUE(qxapi::SameObject(s->GetConstraintObject(0), edge));

    qxapi::IMathCurve3DPtr curve = s->GetMathCurve();
    s->SetConstraintReverse(0, false);
    ASSERT_TRUE(s->Update());
    const double onward = curve->GetLength(qxapi::qxLUnMM);
    s->SetConstraintReverse(0, true);
    ASSERT_TRUE(s->Update());
    const double back = curve->GetLength(qxapi::qxLUnMM);
    EXPECT_LT(onward, back);
    EXPECT_TRUE(s->GetConstraintReverse(0));

    // A constraint without an object makes no curve.
    s->SetConstraintObject(0, {});
    EXPECT_FALSE(s->Update());
}

TEST_F(CurveObjects, ACurveGoingOnFromAnEndLeavesTheJointSmoothly)
{
    // a bends up and comes down into its last vertex at (20, 0); b goes on from there to (40, -5),
    // or comes from (-20, -5) into a's first vertex. The constraint is a's end vertex or a itself:
    // b leaves a's last point (reversed) the way a arrives, and meets a's first point (not
    // reversed) the way a leaves it.
    PartBuilder top = scene().assembly("a.qxa");
    Ref<ModelObj> a = top.spline(L"a", {{0, -10, 0}, {10, 5, 0}, {20, 0, 0}});
    const std::shared_ptr<const Curve> along = a->curve();
    ASSERT_TRUE(along);
    const qxapi::IModelObjectPtr whole(static_cast<qxapi::IModelObject*>(a.get()));
    const std::vector<qxapi::IModelObjectPtr> ends = a->GetObjects({qxapi::qx3d_vertex});
    ASSERT_EQ(ends.size(), 2u);
    const struct {
        const char* what;
        qxapi::IModelObjectPtr object;
        bool goesOn;
    } cases[] = {
        {"last vertex", ends[1], true},
        {"whole curve at its end", whole, true},
        {"first vertex", ends[0], false},
        {"whole curve at its start", whole, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<ModelObj> b = c.goesOn ? top.spline(L"b", {{20, 0, 0}, {40, -5, 0}}) : top.spline(L"b", {{-20, -5, 0}, {0, -10, 0}});
        const int end = c.goesOn ? 0 : 1;
        b->SetTransitionType(end, qxapi::qxSTTConstraint);
        b->SetConstraintKind(end, qxapi::qxNByPBPCTangent);
        b->SetConstraintObject(end, c.object);
        b->SetConstraintReverse(end, c.goesOn);
        ASSERT_TRUE(b->Update());
        const std::shared_ptr<const Curve> smooth = b->curve();
        const Vec there = c.goesOn ? smooth->tangentAt(smooth->paramMin()) : smooth->tangentAt(smooth->paramMax());
        const Vec joint = c.goesOn ? along->tangentAt(along->paramMax()) : along->tangentAt(along->paramMin());
        EXPECT_NEAR((there - joint).norm(), 0.0, 1e-9) << there.transpose() << " against " << joint.transpose();
        // The other sense turns back at the joint and makes the longer curve.
        const double length = smooth->length();
        b->SetConstraintReverse(end, !c.goesOn);
        ASSERT_TRUE(b->Update());
        EXPECT_GT(b->curve()->length(), length);
    }
}

TEST_F(CurveObjects, ANonFinitePlacementFailsTheUpdateAtOnce)
{
    PartBuilder top = scene().assembly("a.qxa");
    PartBuilder block = top.block(L"Блок", L"A1");
    PartBuilder x1 = block.connector(L"X1", {L"pin_1"});
    PartBuilder harness = top.harnessPart(L"Жгут", L"W1");
    Ref<ModelObj> start = harness.point(L"start", {0, 0, 0});
    Ref<ModelObj> route =
        harness.splineBetween(L"Трасса", qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(start.get())), x1.contact(L"pin_1"));
    ASSERT_TRUE(route->Update());
    const double before = lengthOf(*route);
    for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        x1.part()->GetPlacement()->SetOrigin(bad, 0, 0);
        EXPECT_FALSE(route->Update()) << bad;
        EXPECT_DOUBLE_EQ(lengthOf(*route), before) << bad;
    }
    // A curve whose shape cannot be measured is no answer either: the span's length ends.
    const geometry::Curve nan = geometry::Curve::hermite(Vec(0, 0, 0), Vec(1, 0, 0), Vec(std::nan(""), 0, 0), Vec(1, 1, 0));
    EXPECT_FALSE(std::isfinite(nan.length()));
}

// ---------------------------------------------------------------- bindings

class Bindings : public HostTest {};

TEST_F(Bindings, SplineBoundToAPinFollowsItsConnectorWhenMoved)
{
    PartBuilder top = scene().assembly("a.qxa");
    PartBuilder block = top.block(L"Блок", L"A1").origin(100, 0, 0);
    PartBuilder x1 = block.connector(L"X1", {L"pin_1", L"pin_2"}).origin(0, 50, 0);
    PartBuilder harness = top.harnessPart(L"Жгут", L"W1").origin(0, 0, 10);
    Ref<ModelObj> start = harness.point(L"start", {0, 0, 0});
    Ref<ModelObj> route = harness.splineBetween(L"Трасса", qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(start.get())),
                                                x1.contact(L"pin_2"));
    // pin_2 sits at (5, 0, 0) in X1: (105, 50, 0) in the top part, (105, 50, -10) in the harness.
    EXPECT_TRUE(paramPoint(route->GetVertexParam(1)).isApprox(Vec(105, 50, -10)));
    const double before = lengthOf(*route);
    EXPECT_NEAR(before, Vec(105, 50, -10).norm(), 1e-9);

    x1.part()->GetPlacement()->SetOrigin(0, 150, 0);
    // The vertex reads live; the curve takes the new place when it is rebuilt.
    EXPECT_TRUE(paramPoint(route->GetVertexParam(1)).isApprox(Vec(105, 150, -10)));
    x1.part()->ApplyPlacement(true);
    EXPECT_NEAR(lengthOf(*route), Vec(105, 150, -10).norm(), 1e-9);
    EXPECT_GT(lengthOf(*route), before);

    // The pin's vertex knows the curve built on it.
    const auto dependants = x1.contact(L"pin_2")->GetRelatedObjects(qxapi::qxRelDependents);
    ASSERT_EQ(dependants.size(), 1u);
    EXPECT_TRUE(qxapi::SameObject(dependants[0], qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(route.get()))));
    EXPECT_TRUE(qxapi::SameObject(route->GetVertexParam(1)->GetAssociatedObject(), x1.contact(L"pin_2")));
}

// Moving a part rebuilds the curves bound across its border, also those that reach it through a
// binding within their own part: each end of every curve is where its vertex now reads.
TEST_F(Bindings, ApplyingAPlacementRebuildsTheCurvesBoundIntoAndOutOfThePart)
{
    for (const bool movingTheConnector : {true, false}) {
        PartBuilder top = scene().assembly(movingTheConnector ? "x1.qxa" : "w1.qxa");
        PartBuilder x1 = top.connector(L"X1", {L"pin_1", L"pin_2"}).origin(0, 50, 0);
        PartBuilder harness = top.harnessPart(L"Жгут", L"W1").origin(0, 0, 10);
        Ref<ModelObj> start = harness.point(L"start", {0, 0, 0});
        Ref<ModelObj> route = harness.splineBetween(L"Трасса", qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(start.get())),
                                                    x1.contact(L"pin_2"));
        Ref<ModelObj> chained = harness.spline(L"chained", {{0, 0, 0}, {0, 0, -50}});
        chained->GetVertexParam(0)->SetAssociatedObject(route->GetVertexParam(1)->GetVertexObject());
        Ref<ModelObj> outer = top.spline(L"outer", {{0, 0, 0}, {1, 0, 0}});
        outer->GetVertexParam(1)->SetAssociatedObject(x1.contact(L"pin_1"));
        const std::vector<Ref<ModelObj>> curves{route, chained, outer};
        for (const Ref<ModelObj>& c : curves)
            ASSERT_TRUE(c->Update());

        PartBuilder& moved = movingTheConnector ? x1 : harness;
        moved.part()->GetPlacement()->SetOrigin(20, 70, 40);
        moved.part()->ApplyPlacement(true);
        for (std::size_t i = 0; i < curves.size(); ++i) {
            const Ref<ModelObj>& c = curves[i];
            const qxapi::IMathCurve3DPtr built = c->GetMathCurve();
            for (const int end : {0, 1}) {
                Vec at;
                ASSERT_TRUE(built->GetPointAt(end == 0 ? built->GetParamMin() : built->GetParamMax(), at.x(), at.y(), at.z()));
                EXPECT_TRUE(at.isApprox(paramPoint(c->GetVertexParam(end)), 1e-9))
                    << "curve " << i << " end " << end << (movingTheConnector ? " moving X1" : " moving W1");
            }
        }
    }
}

// Placements look for the curves that follow the moved part among the parts whose curves may leave
// them, kept from one placement to the next: the part tree edited in between (a child appended with
// its own bound curve, one appended from a file and bound to, a curve of an earlier part bound anew,
// a child removed with its curve), each later placement still rebuilds every curve that follows.
TEST_F(Bindings, APlacementAfterThePartTreeWasEditedRebuildsEveryFollowingCurve)
{
    const QString blockFile = scene().file("X2.qxp", L"X2", [](PartBuilder& p) { p.pin(L"pin_1", {1, 0, 0}); });
    PartBuilder top = scene().assembly("a.qxa");
    PartBuilder x1 = top.connector(L"X1", {L"pin_1", L"pin_2"}).origin(0, 50, 0);
    PartBuilder harness = top.harnessPart(L"Жгут", L"W1").origin(0, 0, 10);
    const auto api = [](const Ref<ModelObj>& o) { return qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(o.get())); };
    Ref<ModelObj> start = harness.point(L"start", {0, 0, 0});
    std::vector<Ref<ModelObj>> following{harness.splineBetween(L"Трасса", api(start), x1.contact(L"pin_2"))};
    // Moves the part and checks that every curve that follows X1 ends where its vertices read.
    const auto place = [&following](const qxapi::IPartPtr& part, double y, const char* after) {
        part->GetPlacement()->SetOrigin(0, y, 0);
        part->ApplyPlacement(true);
        for (std::size_t i = 0; i < following.size(); ++i) {
            const qxapi::IMathCurve3DPtr built = following[i]->GetMathCurve();
            ASSERT_TRUE(built) << after << ", curve " << i;
            for (const int end : {0, 1}) {
                Vec at;
                ASSERT_TRUE(built->GetPointAt(end == 0 ? built->GetParamMin() : built->GetParamMax(), at.x(), at.y(), at.z()));
                EXPECT_TRUE(at.isApprox(paramPoint(following[i]->GetVertexParam(end)), 1e-9))
                    << after << ", curve " << i << " end " << end;
            }
        }
    };
    for (const Ref<ModelObj>& c : following)
        ASSERT_TRUE(c->Update());
    place(x1.part(), 60, "the first placement");

    PartBuilder leg = top.child(L"Отвод");
    Ref<ModelObj> legStart = leg.point(L"start", {0, 0, 0});
    following.push_back(leg.splineBetween(L"leg", api(legStart), x1.contact(L"pin_1")));
    ASSERT_TRUE(following.back()->Update());
    place(x1.part(), 70, "a child appended with a curve bound out of it");

    const qxapi::IPartPtr x2 = top.part()->GetParts()->AddFromFile(blockFile.toStdWString(), false, true);
    ASSERT_TRUE(x2);
    const qxapi::IModelObjectPtr x2pin = PartBuilder(top.document(), {3}).contact(L"pin_1");
    ASSERT_TRUE(x2pin);
    Ref<ModelObj> late = harness.spline(L"late", {{0, 0, 0}, {1, 0, 0}});
    late->GetVertexParam(1)->SetAssociatedObject(x2pin);
    ASSERT_TRUE(late->Update());
    following = {following[0], following[1], late};
    place(x2, 80, "a child appended from a file and bound to");
    following = {following[0], following[1]};
    place(x1.part(), 90, "the child from the file placed");

    Ref<ModelObj> rebound = harness.spline(L"rebound", {{0, 0, 0}, {1, 0, 0}});
    ASSERT_TRUE(rebound->Update());
    place(x1.part(), 100, "a free curve made");
    rebound->GetVertexParam(0)->SetAssociatedObject(x1.contact(L"pin_1"));
    following.push_back(rebound);
    place(x1.part(), 110, "a curve of an earlier part bound anew");

    qxapi::IQuorixDocument3DPtr(&top.document())->DeleteObjects({qxapi::IQuorixAPIObjectPtr(leg.part())});
    following = {following[0], following[2]};
    place(x1.part(), 120, "a child removed with its curve");
}

// Placing each part as it is appended, the way the unfolding lays its branches, looks through what
// changed since the last placement rather than the whole part tree: twice the parts, twice the look.
TEST_F(Bindings, PlacingEachAppendedPartCostsTheSameWhateverThePartsBefore)
{
    const QString branchFile = scene().file("branch.qxp", L"Ветвь", [](PartBuilder& p) { p.polyline(L"line", {{0, 0, 0}, {10, 0, 0}}); });
    std::vector<std::uint64_t> visits;
    for (const int parts : {100, 200}) {
        PartBuilder top = scene().assembly(QString("a%1.qxa").arg(parts));
        PartBuilder x1 = top.connector(L"X1", {L"pin_1"});
        Ref<ModelObj> start = top.point(L"start", {0, 0, 0});
        Ref<ModelObj> route = top.splineBetween(L"Трасса", qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(start.get())),
                                                x1.contact(L"pin_1"));
        ASSERT_TRUE(route->Update());
        const qxapi::IPartsPtr children = top.part()->GetParts();
        const qxapi::IMateConstraints3DPtr mates = qxapi::IQuorixDocument3DPtr(&top.document())->GetMateConstraints();
        for (int k = 0; k < parts; ++k) {
            const qxapi::IPartPtr part = children->AddFromFile(branchFile.toStdWString(), false, false);
            part->GetPlacement()->SetOrigin(10.0 * k, 0, 0);
            part->SetName(L"Ветвь " + std::to_wstring(k));
            part->ApplyPlacement(false);
            const qxapi::IMateConstraint3DPtr mate = mates->AddMate(qxapi::mc_Parallel);
            mate->SetFirstObject(top.part()->GetDefaultObject(qxapi::qx3d_planeXOY));
            mate->SetSecondObject(part->GetDefaultObject(qxapi::qx3d_planeXOY));
        }
        visits.push_back(top.document().placementVisits);
        // The look is no shortcut: the route still follows its connector.
        x1.part()->GetPlacement()->SetOrigin(0, 30, 0);
        x1.part()->ApplyPlacement(true);
        EXPECT_NEAR(lengthOf(*route), Vec(2.5, 30, 0).norm(), 1e-9) << parts;
    }
    EXPECT_LE(visits[1], 2 * visits[0] + 4) << visits[0] << " then " << visits[1];
}

TEST_F(Bindings, VertexBoundToAnotherSplinesVertexFollowsItThroughAChain)
{
    PartBuilder top = scene().assembly("a.qxa");
    Ref<ModelObj> a = top.spline(L"a", {{0, 0, 0}, {10, 0, 0}});
    Ref<ModelObj> b = top.spline(L"b", {{0, 0, 0}, {10, 10, 0}});
    Ref<ModelObj> c = top.spline(L"c", {{0, 0, 0}, {-10, 0, 0}});
    b->GetVertexParam(0)->SetAssociatedObject(a->GetVertexParam(1)->GetVertexObject());
    c->GetVertexParam(0)->SetAssociatedObject(b->GetVertexParam(0)->GetVertexObject(), 2.5);
    a->GetVertexParam(1)->SetPoint(10, 0, 7, 0);
    EXPECT_TRUE(paramPoint(c->GetVertexParam(0)).isApprox(Vec(10, 0, 7)));
    double x, y, z, r;
    c->GetVertexParam(0)->GetPoint(x, y, z, r);
    EXPECT_DOUBLE_EQ(r, 2.5);
    // Setting a free point ends the binding.
    c->GetVertexParam(0)->SetPoint(1, 1, 1, 0);
    EXPECT_FALSE(c->GetVertexParam(0)->GetAssociatedObject());
    a->GetVertexParam(1)->SetPoint(0, 0, 9, 0);
    EXPECT_EQ(paramPoint(c->GetVertexParam(0)), Vec(1, 1, 1));
}

TEST_F(Bindings, VertexBoundToARemovedObjectKeepsItsPlaceAndFailsTheUpdate)
{
    PartBuilder top = scene().assembly("a.qxa");
    Ref<ModelObj> p = top.point(L"p", {5, 5, 0});
    Ref<ModelObj> s = top.spline(L"s", {{0, 0, 0}, {1, 0, 0}});
    s->GetVertexParam(1)->SetAssociatedObject(qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(p.get())));
    EXPECT_TRUE(s->Update());
    auto& objects = top.document().definition()->objects;
    objects.erase(objects.begin());
    EXPECT_EQ(paramPoint(s->GetVertexParam(1)), Vec(5, 5, 0));
    EXPECT_FALSE(s->Update());
    EXPECT_NEAR(lengthOf(*s), Vec(5, 5, 0).norm(), 1e-12);
}

TEST_F(Bindings, BindingWithinAPartHoldsInTheComponentsOwnDocument)
{
    const QString harnessFile = scene().file("W1.qxa", L"Жгут", [](PartBuilder& h) {
        Ref<ModelObj> a = h.spline(L"a", {{0, 0, 0}, {10, 0, 0}});
        Ref<ModelObj> b = h.spline(L"b", {{0, 0, 0}, {10, 10, 0}});
        b->GetVertexParam(0)->SetAssociatedObject(a->GetVertexParam(1)->GetVertexObject());
        b->Update();
    });
    PartBuilder top = scene().assembly("a.qxa");
    PartBuilder w1 = top.insert(harnessFile).origin(0, 0, 50);
    const auto splines = w1.part()->GetModelContainer()->GetObjects(qxapi::qx3d_spline);
    ASSERT_EQ(splines.size(), 2u);
    EXPECT_TRUE(paramPoint(qxapi::ISpline3DPtr(splines[1])->GetVertexParam(0)).isApprox(Vec(10, 0, 0)));
    EXPECT_NEAR(splines[1]->GetMathCurve()->GetLength(qxapi::qxLUnMM), 10.0, 1e-12);
}

TEST_F(Bindings, ObjectsOfAnotherDocumentAreNotBound)
{
    PartBuilder first = scene().assembly("a.qxa");
    Ref<ModelObj> p = first.point(L"p", {5, 5, 0});
    PartBuilder second = scene().assembly("b.qxa");
    Ref<ModelObj> s = second.spline(L"s", {{0, 0, 0}, {1, 0, 0}});
    world().expectDiagnostics();
    s->GetVertexParam(1)->SetAssociatedObject(qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(p.get())));
    EXPECT_FALSE(s->GetVertexParam(1)->GetAssociatedObject());
    EXPECT_EQ(paramPoint(s->GetVertexParam(1)), Vec(1, 0, 0));
}

TEST_F(CurveObjects, PointObjectsAndShortPointListsOfHandWrittenScenes)
{
    PartBuilder x1 = scene().assembly("a.qxa").child(L"X1");
    Ref<ModelObj> pin = x1.object(qxapi::qx3d_point3D, L"pin_1");
    pin->data("test")->extra = QJsonObject{{"point", QJsonArray{-2.5, 0, 0}}};
    // A point object's feature lists its point as its one vertex.
    const auto vertices = pin->GetObjects({qxapi::qx3d_vertex});
    ASSERT_EQ(vertices.size(), 1u);
    EXPECT_EQ(pointOf(vertices[0]), Vec(-2.5, 0, 0));
    EXPECT_EQ(pointOf(x1.contact(L"pin_1")), Vec(-2.5, 0, 0));

    Ref<ModelObj> route = x1.object(qxapi::qx3d_spline, L"route");
    route->data("test")->extra = QJsonObject{{"points", QJsonArray{QJsonArray{0, 0, 0}, QJsonArray{0, 3, 4}}}};
    EXPECT_EQ(route->GetVertexCount(), 2);
    EXPECT_DOUBLE_EQ(lengthOf(*route), 5.0);
}

TEST_F(Bindings, ObjectsBuiltOnACurveContoursFirstThenBoundCurves)
{
    PartBuilder top = scene().assembly("a.qxa");
    Ref<ModelObj> route = top.spline(L"route", {{0, 0, 0}, {10, 0, 0}});
    Ref<ModelObj> branch = top.spline(L"branch", {{0, 0, 0}, {0, 10, 0}});
    branch->GetVertexParam(0)->SetAssociatedObject(route->GetVertexParam(0)->GetVertexObject());
    Ref<ModelObj> contour = top.object(qxapi::qx3d_Contour3D, L"contour");
    qxapi::IContour3DPtr(qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(contour.get())))
        ->AddSegment(qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(route.get())));

    const auto onRoute = route->GetRelatedObjects(qxapi::qxRelDependents);
    ASSERT_EQ(onRoute.size(), 1u);
    EXPECT_TRUE(qxapi::SameObject(onRoute[0], qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(contour.get()))));
    const auto onVertex = route->GetVertexParam(0)->GetVertexObject()->GetRelatedObjects(qxapi::qxRelDependents);
    ASSERT_EQ(onVertex.size(), 1u);
    EXPECT_TRUE(qxapi::SameObject(onVertex[0], qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(branch.get()))));
    EXPECT_TRUE(route->GetRelatedObjects(0).empty());
}

TEST_F(Bindings, BindingIntoAnotherPartSurvivesSavingAndOpeningAgain)
{
    PartBuilder top = scene().assembly("a.qxa");
    PartBuilder x1 = top.connector(L"X1", {L"pin_1"}).origin(0, 30, 0);
    PartBuilder harness = top.harnessPart(L"Жгут", L"W1").origin(0, 0, 10);
    harness.splineBetween(L"route", x1.contact(L"Connect"), x1.contact(L"pin_1"), {{0, 0, 0}});
    const std::wstring path = top.document().path();
    ASSERT_TRUE(top.document().Close(qxapi::qxCloseSave));

    Ref<Document> again = world().openDocument(path, true);
    qxapi::IPartPtr cord = qxapi::IPartsPtr(again->GetTopPart()->GetParts())->GetItem(1);
    qxapi::ISpline3DPtr route(cord->GetModelContainer()->GetObjects(qxapi::qx3d_spline).front());
    EXPECT_TRUE(paramPoint(route->GetVertexParam(2)).isApprox(Vec(2.5, 30, -10)));
    qxapi::IPartPtr connector = qxapi::IPartsPtr(again->GetTopPart()->GetParts())->GetItem(0);
    connector->GetPlacement()->SetOrigin(0, 40, 0);
    EXPECT_TRUE(paramPoint(route->GetVertexParam(2)).isApprox(Vec(2.5, 40, -10)));
}
