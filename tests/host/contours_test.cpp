// Route contours, pipe elements and in-place editing of the stand-in, through the host interface.
#include "support/hostfixture.h"

#include "host/curves.h"
#include "host/geometry.h"

#include <QDir>

#include <cmath>
#include <limits>
#include <numbers>

using namespace qxhost;

namespace {

using Points = std::vector<std::array<double, 3>>;
using geometry::Vec;

qxapi::IQuorixAPIObjectPtr api(const Ref<ModelObj>& o) { return qxapi::IQuorixAPIObjectPtr(static_cast<qxapi::IQuorixAPIObject*>(o.get())); }

class StandinContours : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        top = std::make_unique<PartBuilder>(scene().assembly("cabinet.qxa"));
        harness = std::make_unique<PartBuilder>(top->child(L"Жгут"));
    }
    void TearDown() override
    {
        harness.reset();
        top.reset();
        HostTest::TearDown();
    }
    // A contour over the curves in that order, with the cut mode and radius set when mode is not 0.
    qxapi::IContour3DPtr contour(const std::vector<Ref<ModelObj>>& curves, int mode = 0, double radius = 0)
    {
        qxapi::IModelObjectPtr object = harness->part()->GetModelContainer()->CreateObject(qxapi::qx3d_Contour3D);
        qxapi::IContour3DPtr c(object);
        c->SetBuildingType(qxapi::qxCBTEdges);
        c->SetContourType(qxapi::qxCTSpace);
        for (const auto& curve : curves)
            c->AddSegment(mo(curve));
        if (mode != 0) {
            c->SetCutMode(mode);
            c->SetBendRadius(radius);
        }
        return c;
    }
    static bool update(const qxapi::IContour3DPtr& c) { return qxapi::IModelObjectPtr(c)->Update(); }
    static double length(const qxapi::IContour3DPtr& c)
    {
        qxapi::IMathCurve3DPtr curve = qxapi::IModelObjectPtr(c)->GetMathCurve();
        return curve ? curve->GetLength(qxapi::qxLUnMM) : -1;
    }

    std::unique_ptr<PartBuilder> top;
    std::unique_ptr<PartBuilder> harness;
};

} // namespace

TEST_F(StandinContours, ShuffledAndReversedSegmentsChainFromTheFirstListedEnd)
{
    Ref<ModelObj> a = harness->spline(L"a", {{0, 0, 0}, {10, 0, 0}});
    Ref<ModelObj> b = harness->spline(L"b", {{10, 0, 0}, {10, 10, 0}});
    // Reversed, and its end within the chaining tolerance of b's.
    Ref<ModelObj> c = harness->spline(L"c", {{10, 20, 0}, {10, 10.0005, 0}});
    qxapi::IContour3DPtr chain = contour({c, a, b});
    EXPECT_FALSE(qxapi::IModelObjectPtr(chain)->GetMathCurve()) << "no curve before the first rebuild";
    ASSERT_TRUE(update(chain));
    EXPECT_NEAR(length(chain), 29.9995, 1e-9);
    double x = 0, y = 0, z = 0;
    qxapi::IModelObjectPtr(chain)->GetMathCurve()->GetPointAt(0, x, y, z);
    EXPECT_EQ(Points({{x, y, z}}), Points({{10, 20, 0}}));
    EXPECT_EQ(chain->GetSegments().size(), 3u);
    EXPECT_TRUE(qxapi::SameObject(chain->GetSegments()[0], mo(c)));

    // The middle segment listed first: the chain starts at the end segment listed first (a).
    qxapi::IContour3DPtr fromA = contour({b, a, c});
    ASSERT_TRUE(update(fromA));
    qxapi::IModelObjectPtr(fromA)->GetMathCurve()->GetPointAt(0, x, y, z);
    EXPECT_EQ(Points({{x, y, z}}), Points({{0, 0, 0}}));
}

TEST_F(StandinContours, SegmentsThatDoNotMakeOneChainFailAndLeaveNoCurve)
{
    Ref<ModelObj> a = harness->spline(L"a", {{0, 0, 0}, {10, 0, 0}});
    Ref<ModelObj> b = harness->spline(L"b", {{10, 0, 0}, {20, 0, 0}});
    Ref<ModelObj> branch = harness->spline(L"branch", {{10, 0, 0}, {10, 5, 0}});
    Ref<ModelObj> far = harness->spline(L"far", {{10.002, 0, 0}, {10, 9, 0}});
    Ref<ModelObj> zero = harness->spline(L"zero", {{20, 0, 0}, {20, 0, 0}});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Ref<ModelObj> notANumber = harness->spline(L"nan", {{20, 0, 0}, {nan, 0, 0}});
    const struct {
        const char* what;
        std::vector<Ref<ModelObj>> curves;
    } cases[] = {
        {"no segments", {}},
        {"a gap", {a, far}},
        {"a branch", {a, b, branch}},
        {"a repeated segment", {a, b, a}},
        {"a zero-length spline", {b, zero}},
        {"a point that is not a number", {b, notANumber}},
    };
    for (const auto& c : cases) {
        qxapi::IContour3DPtr chain = contour(c.curves);
        EXPECT_FALSE(update(chain)) << c.what;
        EXPECT_FALSE(qxapi::IModelObjectPtr(chain)->GetMathCurve()) << c.what;
        EXPECT_TRUE(qxapi::IModelObjectPtr(chain)->GetFeature()->GetObjects({qxapi::qx3d_edge}).empty()) << c.what;
    }
}

TEST_F(StandinContours, FilletsTrimTheirNeighboursAndListArcEdgesOrFailWhenTooLong)
{
    Ref<ModelObj> a = harness->spline(L"a", {{0, 0, 0}, {10, 0, 0}});
    Ref<ModelObj> b = harness->spline(L"b", {{10, 0, 0}, {10, 10, 0}});
    Ref<ModelObj> c = harness->spline(L"c", {{10, 10, 0}, {10, 20, 0}});

    qxapi::IContour3DPtr rounded = contour({a, b, c}, qxapi::qxECMCircle, 2.0);
    ASSERT_TRUE(update(rounded));
    // A quarter turn: both neighbours lose R·tan(45°) = 2; the straight joint gets no fillet.
    EXPECT_NEAR(length(rounded), 30 - 4 + std::numbers::pi, 1e-3);
    EXPECT_EQ(rounded->GetBendRadius(), 2.0);
    auto edges = qxapi::IModelObjectPtr(rounded)->GetFeature()->GetObjects({qxapi::qx3d_edge});
    ASSERT_EQ(edges.size(), 4u);
    std::vector<int> types;
    for (const auto& e : edges)
        types.push_back(qxapi::IEdgePtr(e)->GetCurveType());
    EXPECT_EQ(types, std::vector<int>({qxapi::qxNurbs3D, qxapi::qxArc3D, qxapi::qxNurbs3D, qxapi::qxNurbs3D}));
    double x = 0, y = 0, z = 0;
    qxapi::IEdgePtr(edges[1])->GetEndPoint(1, x, y, z);
    EXPECT_NEAR(x, 8, 1e-9);
    qxapi::IEdgePtr(edges[1])->GetEndPoint(0, x, y, z);
    EXPECT_NEAR(y, 2, 1e-9);
    EXPECT_NEAR(qxapi::IModelObjectPtr(edges[1])->GetMathCurve()->GetLength(qxapi::qxLUnMM), std::numbers::pi, 1e-3);

    // Trims of 6 at both ends of b exceed its 10: mode 2 fails, sharp joints succeed.
    qxapi::IContour3DPtr tight = contour({a, b, harness->spline(L"d", {{10, 10, 0}, {20, 10, 0}})}, qxapi::qxECMCircle, 6.0);
    EXPECT_FALSE(update(tight));
    tight->SetCutMode(qxapi::qxECMLineSeg);
    ASSERT_TRUE(update(tight));
    EXPECT_DOUBLE_EQ(length(tight), 30.0);
    EXPECT_EQ(qxapi::IModelObjectPtr(tight)->GetFeature()->GetObjects({qxapi::qx3d_edge}).size(), 3u);
}

TEST_F(StandinContours, AFilletIsACircularArcOfTheBendRadiusAtAnyTurn)
{
    // Two straight legs of 50 turning by the angle in a tilted plane; the fillet's length is R·φ and
    // every point of it lies R from the centre, R off the first leg's trimmed end.
    const double radius = 4;
    const Vec corner(50, 10, -5);
    const Vec u = Vec(1, 2, 2).normalized();
    const Vec v = Vec(2, 1, -2).normalized();
    for (const double degrees : {30.0, 90.0, 127.0, 170.0}) {
        SCOPED_TRACE(degrees);
        const double turn = degrees * std::numbers::pi / 180;
        const Vec start = corner - 50 * u;
        const Vec end = corner + 50 * (std::cos(turn) * u + std::sin(turn) * v);
        const std::wstring name = std::to_wstring(static_cast<int>(degrees));
        Ref<ModelObj> a = harness->spline(L"a" + name, {{start.x(), start.y(), start.z()}, {corner.x(), corner.y(), corner.z()}});
        Ref<ModelObj> b = harness->spline(L"b" + name, {{corner.x(), corner.y(), corner.z()}, {end.x(), end.y(), end.z()}});
        qxapi::IContour3DPtr rounded = contour({a, b}, qxapi::qxECMCircle, radius);
        ASSERT_TRUE(update(rounded));
        const double trim = radius * std::tan(turn / 2);
        EXPECT_NEAR(length(rounded), 100 - 2 * trim + radius * turn, 0.01);
        const auto edges = qxapi::IModelObjectPtr(rounded)->GetFeature()->GetObjects({qxapi::qx3d_edge});
        ASSERT_EQ(edges.size(), 3u);
        const qxapi::IMathCurve3DPtr arc = qxapi::IModelObjectPtr(edges[1])->GetMathCurve();
        EXPECT_EQ(arc->GetCurveType(), qxapi::qxArc3D);
        EXPECT_NEAR(arc->GetLength(qxapi::qxLUnMM), radius * turn, 0.01);
        const Vec centre = corner - trim * u + radius * v;
        double off = 0;
        for (int k = 0; k <= 16; ++k) {
            double x = 0, y = 0, z = 0;
            arc->GetPointAt(arc->GetParamMin() + k * (arc->GetParamMax() - arc->GetParamMin()) / 16, x, y, z);
            off = std::max(off, std::abs((Vec(x, y, z) - centre).norm() - radius));
        }
        EXPECT_LT(off, 0.01);
    }
    // Beside a curved neighbour the fillet is the same arc whichever way the chain runs.
    Ref<ModelObj> straight = harness->spline(L"straight", {{300, 40, 20}, {150, 60, 40}});
    Ref<ModelObj> curved = harness->spline(L"curved", {{150, 60, 40}, {200, 150, 40}, {300, 180, 10}});
    qxapi::IContour3DPtr forward = contour({straight, curved}, qxapi::qxECMCircle, 29.42);
    qxapi::IContour3DPtr backward = contour({curved, straight}, qxapi::qxECMCircle, 29.42);
    ASSERT_TRUE(update(forward));
    ASSERT_TRUE(update(backward));
    EXPECT_NEAR(length(forward), length(backward), 1e-9);
}

TEST_F(StandinContours, PipeAlongABuiltContourMakesOneBodyWithItsFaceOtherwiseNone)
{
    Ref<ModelObj> a = harness->spline(L"a", {{0, 0, 0}, {10, 0, 0}});
    Ref<ModelObj> route = harness->route(L"Трасса", {a}, L"7");
    qxapi::IModelObjectPtr object = harness->part()->GetModelContainer()->CreateObject(qxapi::qx3d_PipeElement);
    qxapi::IPipeElementPtr pipe(object);
    ASSERT_TRUE(pipe);
    EXPECT_FALSE(qxapi::IPipeElementPtr(mo(route)));

    // Without a diameter there is no body.
    pipe->SetTrajectory({mo(route)});
    EXPECT_FALSE(object->Update());
    EXPECT_TRUE(object->GetFeature()->GetBodies().empty());
    pipe->SetDiameter(3.0);
    pipe->SetInnerDiameter(3.0);
    EXPECT_FALSE(object->Update()) << "the inner diameter must stay below the outer one";
    pipe->SetInnerDiameter(0);
    pipe->SetOperationResult(qxapi::qxOperationNewBody);
    ASSERT_TRUE(object->Update());

    auto bodies = object->GetFeature()->GetBodies();
    ASSERT_EQ(bodies.size(), 1u);
    auto faces = object->GetFeature()->GetObjects({qxapi::qx3d_face});
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(qxapi::IQuorixAPIObjectPtr(faces[0])->GetAPIObjectType(), qxapi::qxObjectFace);
    EXPECT_TRUE(qxapi::SameObject(faces[0]->GetFeature(), object));
    bodies[0]->SetName(L"M1(2);");
    bodies[0]->SetOption(false);
    qxapi::IMassInertiaParamPtr mass = bodies[0]->GetMassInertiaParam();
    ASSERT_TRUE(mass);
    mass->SetMass(0.0);
    mass->SetSecondValue(0.0);
    mass->SetMassMode(qxapi::qxManualMass);
    EXPECT_TRUE(bodies[0]->Update());
    EXPECT_EQ(object->GetFeature()->GetBodies()[0]->GetName(), L"M1(2);");
    ASSERT_EQ(world().calls("SetMassMode").size(), 1u);
    EXPECT_EQ(world().calls("SetMassMode")[0].arguments, L"1");
    EXPECT_EQ(pipe->GetTrajectory().size(), 1u);
    EXPECT_EQ(route->GetRelatedObjects(qxapi::qxRelDependents).size(), 1u);
}

TEST_F(StandinContours, DeletingARouteCurveDeletesItsContourAndTubeEachRecorded)
{
    Ref<ModelObj> a = harness->spline(L"a", {{0, 0, 0}, {10, 0, 0}});
    Ref<ModelObj> b = harness->spline(L"b", {{10, 0, 0}, {10, 10, 0}});
    Ref<ModelObj> other = harness->spline(L"other", {{50, 0, 0}, {60, 0, 0}});
    Ref<ModelObj> route = harness->route(L"Трасса", {a, b}, L"1", 1.0);
    Ref<ModelObj> tube = harness->tube(L"tube", route, 2.0);
    Ref<ModelObj> kept = harness->route(L"Kept", {other}, L"2");
    Ref<ModelObj> keptTube = harness->tube(L"kept tube", kept, 2.0);

    qxapi::IQuorixDocument3DPtr doc(&top->document());
    doc->DeleteObjects({api(b)});

    auto container = harness->part()->GetModelContainer();
    EXPECT_TRUE(container->GetObjects(qxapi::qx3d_PipeElement).size() == 1u);
    ASSERT_EQ(container->GetObjects(qxapi::qx3d_Contour3D).size(), 1u);
    EXPECT_EQ(container->GetObjects(qxapi::qx3d_Contour3D)[0]->GetName(), L"Kept");
    EXPECT_EQ(container->GetObjects(qxapi::qx3d_spline).size(), 2u);
    EXPECT_EQ(world().calls("Deleted").size(), 3u);
    EXPECT_EQ(world().calls("Cascaded").size(), 2u);

    // Deleting a contour takes its tube only.
    doc->DeleteObjects({api(kept)});
    EXPECT_TRUE(container->GetObjects(qxapi::qx3d_PipeElement).empty());
    EXPECT_EQ(container->GetObjects(qxapi::qx3d_spline).size(), 2u);
    EXPECT_EQ(world().calls("Cascaded").size(), 3u);
}

TEST_F(StandinContours, DependantsFollowEveryEditInTheDocumentsOrder)
{
    Ref<ModelObj> a = harness->spline(L"a", {{0, 0, 0}, {10, 0, 0}});
    Ref<ModelObj> b = harness->spline(L"b", {{10, 0, 0}, {10, 10, 0}});
    Ref<ModelObj> first = harness->route(L"first", {a, b}, L"1");
    Ref<ModelObj> second = harness->route(L"second", {b}, L"2");
    auto names = [](const Ref<ModelObj>& o) {
        std::vector<std::wstring> out;
        for (const auto& d : mo(o)->GetRelatedObjects(qxapi::qxRelDependents))
            out.push_back(d->GetName());
        return out;
    };
    using Names = std::vector<std::wstring>;
    EXPECT_EQ(names(b), (Names{L"first", L"second"}));

    // A contour made now lists b by its own edits; one edited later keeps its place.
    qxapi::IContour3DPtr late = contour({b});
    qxapi::IModelObjectPtr(late)->SetName(L"late");
    first->SetName(L"first again");
    EXPECT_EQ(names(b), (Names{L"first again", L"second", L"late"}));
    EXPECT_EQ(names(a), (Names{L"first again"}));

    // Pipes come after contours; a contour that drops b leaves its list.
    Ref<ModelObj> tube = harness->tube(L"tube", first, 2.0);
    EXPECT_EQ(names(first), (Names{L"tube"}));
    qxapi::IPipeElementPtr(mo(tube))->SetTrajectory({mo(second)});
    EXPECT_TRUE(names(first).empty());
    EXPECT_EQ(names(second), (Names{L"tube"}));

    qxapi::IQuorixDocument3DPtr(&top->document())->DeleteObjects({api(second)});
    EXPECT_EQ(names(b), (Names{L"first again", L"late"}));

    // What the edits left equals what a whole reading of the document gives.
    const Names kept = names(b);
    world().noteEdit();
    EXPECT_EQ(names(b), kept);
}

TEST_F(StandinContours, AContourEditedAfterObjectsBeforeItWereDeletedKeepsItsPlace)
{
    Ref<ModelObj> x = harness->spline(L"x", {{0, 0, 5}, {1, 0, 5}});
    Ref<ModelObj> y = harness->spline(L"y", {{0, 0, 6}, {1, 0, 6}});
    Ref<ModelObj> b = harness->spline(L"b", {{10, 0, 0}, {10, 10, 0}});
    Ref<ModelObj> first = harness->route(L"first", {b}, L"1");
    Ref<ModelObj> second = harness->route(L"second", {b}, L"2");
    auto names = [&b] {
        std::vector<std::wstring> out;
        for (const auto& d : mo(b)->GetRelatedObjects(qxapi::qxRelDependents))
            out.push_back(d->GetName());
        return out;
    };
    using Names = std::vector<std::wstring>;
    EXPECT_EQ(names(), (Names{L"first", L"second"}));
    qxapi::IQuorixDocument3DPtr(&top->document())->DeleteObjects({api(x), api(y)});
    second->SetName(L"second again");
    EXPECT_EQ(names(), (Names{L"first", L"second again"}));
    world().noteEdit();
    EXPECT_EQ(names(), (Names{L"first", L"second again"}));
}

TEST_F(StandinContours, BeginEditMakesTheHarnessThePartInEditAndEndEditKeepsWhatWasMade)
{
    qxapi::IQuorixDocument3DPtr doc(&top->document());
    qxapi::IOpenDocumentParamPtr param = world().application().GetDocuments()->CreateOpenDocumentParam();
    ASSERT_TRUE(param);
    EXPECT_TRUE(param->GetInPlace());

    // Switches around a batch are recorded in order, per part.
    doc->SetUpdateEnabled(false);
    harness->part()->SetUpdateEnabled(false);
    harness->part()->SetUpdateEnabled(true);
    doc->SetUpdateEnabled(true);
    const auto switches = world().calls("SetUpdateEnabled");
    ASSERT_EQ(switches.size(), 4u);
    EXPECT_EQ(switches[0].object + switches[1].object, "DocumentPart");
    EXPECT_EQ(switches[1].arguments, L"0# 0");
    EXPECT_EQ(switches[3].arguments, L"1");

    qxapi::IQuorixDocument3DPtr edited = harness->part()->BeginEdit(param);
    ASSERT_TRUE(edited);
    EXPECT_TRUE(qxapi::SameObject(edited, doc));
    EXPECT_TRUE(qxapi::SameObject(doc->GetPartInEdit(), harness->part()));
    harness->part()->GetModelContainer()->CreateObject(qxapi::qx3d_spline)->SetName(L"made");
    harness->part()->EndEdit(false);
    EXPECT_TRUE(qxapi::SameObject(doc->GetPartInEdit(), doc->GetTopPart()));
    EXPECT_TRUE(harness->part()->FindObjectByName(L"made", 0, true, false));
    // Ending an edit that is not open changes nothing; every flag is recorded.
    harness->part()->EndEdit(true);
    EXPECT_TRUE(qxapi::SameObject(doc->GetPartInEdit(), doc->GetTopPart()));
    // The top part is always being edited.
    EXPECT_TRUE(qxapi::SameObject(doc->GetTopPart()->BeginEdit(param), doc));
    doc->GetTopPart()->EndEdit(true);
    const auto ends = world().calls("EndEdit");
    ASSERT_EQ(ends.size(), 3u);
    EXPECT_EQ(ends[0].arguments, L"0# 0");
    EXPECT_EQ(ends[1].arguments, L"0# 1");
}

TEST_F(StandinContours, ContoursAndPipesReadBackAfterSaveAndReopen)
{
    Ref<ModelObj> a = harness->spline(L"a", {{0, 0, 0}, {10, 0, 0}});
    Ref<ModelObj> b = harness->spline(L"b", {{10, 0, 0}, {10, 10, 0}});
    Ref<ModelObj> route = harness->route(L"Трасса", {a, b}, L"5", 2.0);
    Ref<ModelObj> tube = harness->tube(L"tube", route, 4.0, 255);
    tube->GetBodies()[0]->SetName(L"M1(2);");
    const double built = route->GetMathCurve()->GetLength(qxapi::qxLUnMM);

    qxapi::IQuorixDocument3DPtr doc(&top->document());
    const std::wstring path = doc->GetFilePath();
    ASSERT_TRUE(doc->Save());
    ASSERT_TRUE(doc->Close(qxapi::qxCloseDiscard));
    qxapi::IQuorixDocument3DPtr again(world().application().GetDocuments()->Open(path, true, false));
    ASSERT_TRUE(again);
    qxapi::IModelContainerPtr container = again->GetTopPart()->GetParts()->GetItem(0)->GetModelContainer();
    ASSERT_EQ(container->GetObjects(qxapi::qx3d_Contour3D).size(), 1u);
    qxapi::IContour3DPtr contour(container->GetObjects(qxapi::qx3d_Contour3D)[0]);
    EXPECT_EQ(contour->GetSegments().size(), 2u);
    EXPECT_EQ(contour->GetBendRadius(), 2.0);
    EXPECT_DOUBLE_EQ(qxapi::IModelObjectPtr(contour)->GetMathCurve()->GetLength(qxapi::qxLUnMM), built);
    ASSERT_EQ(container->GetObjects(qxapi::qx3d_PipeElement).size(), 1u);
    qxapi::IModelObjectPtr pipe = container->GetObjects(qxapi::qx3d_PipeElement)[0];
    EXPECT_EQ(qxapi::IPipeElementPtr(pipe)->GetDiameter(), 4.0);
    EXPECT_EQ(pipe->GetColorParam()->GetColor(), 255u);
    ASSERT_EQ(pipe->GetFeature()->GetBodies().size(), 1u);
    EXPECT_EQ(pipe->GetFeature()->GetBodies()[0]->GetName(), L"M1(2);");
    EXPECT_TRUE(qxapi::SameObject(qxapi::IPipeElementPtr(pipe)->GetTrajectory().at(0), contour));
}

TEST_F(StandinContours, DocumentRebuildFollowsAMovedCurveAndPipesMayRunAlongAnEdge)
{
    Ref<ModelObj> a = harness->spline(L"a", {{0, 0, 0}, {10, 0, 0}});
    Ref<ModelObj> b = harness->spline(L"b", {{10, 0, 0}, {10, 10, 0}});
    Ref<ModelObj> route = harness->route(L"Трасса", {a, b}, L"1");
    EXPECT_DOUBLE_EQ(route->GetMathCurve()->GetLength(qxapi::qxLUnMM), 20.0);
    a->GetVertexParam(0)->SetPoint(-10, 0, 0, 0);
    qxapi::IQuorixDocument3DPtr(&top->document())->Rebuild();
    EXPECT_DOUBLE_EQ(route->GetMathCurve()->GetLength(qxapi::qxLUnMM), 30.0);

    // A pipe along one edge of a curve.
    qxapi::IModelObjectPtr edge = mo(b)->GetFeature()->GetObjects({qxapi::qx3d_edge}).at(0);
    qxapi::IModelObjectPtr object = harness->part()->GetModelContainer()->CreateObject(qxapi::qx3d_PipeElement);
    qxapi::IPipeElementPtr(object)->SetDiameter(1.0);
    qxapi::IPipeElementPtr(object)->SetTrajectory({edge});
    ASSERT_TRUE(object->Update());
    EXPECT_TRUE(qxapi::SameObject(qxapi::IPipeElementPtr(object)->GetTrajectory().at(0), edge));
    EXPECT_EQ(object->GetFeature()->GetBodies().size(), 1u);
}

TEST_F(StandinContours, SegmentsAndTrajectoriesHoldThroughEveryOccurrenceOfTheirFile)
{
    // A harness file's route and tube, made once in the assembly that holds it and once in the file
    // itself: each reads the same curves through the assembly and through the file opened alone.
    const QString file = scene().file("W5.qxa", L"Жгут", [](PartBuilder& own) {
        auto curve = own.spline(L"Своя", {{0, 0, 0}, {10, 0, 0}});
        own.tube(L"Своя трубка", own.route(L"Своя трасса", {curve}, L"1"), 2);
    });
    PartBuilder held = top->insert(file);
    auto curve = held.spline(L"Сборочная", {{0, 5, 0}, {10, 5, 0}});
    held.tube(L"Сборочная трубка", held.route(L"Сборочная трасса", {curve}, L"2"), 2);
    top->document().Save();

    auto names = [](const qxapi::IPartPtr& part) {
        std::vector<std::wstring> out;
        for (const auto& c : part->GetModelContainer()->GetObjects(qxapi::qx3d_Contour3D))
            for (const auto& s : qxapi::IContour3DPtr(c)->GetSegments())
                out.push_back(s ? s->GetName() : L"-");
        for (const auto& p : part->GetModelContainer()->GetObjects(qxapi::qx3d_PipeElement))
            for (const auto& t : qxapi::IPipeElementPtr(p)->GetTrajectory())
                out.push_back(qxapi::IModelObjectPtr(t) ? qxapi::IModelObjectPtr(t)->GetName() : L"-");
        return out;
    };
    const std::vector<std::wstring> expected{L"Своя", L"Сборочная", L"Своя трасса", L"Сборочная трасса"};
    EXPECT_EQ(names(held.part()), expected);
    Ref<Document> alone = world().openDocument(file.toStdWString());
    EXPECT_EQ(names(alone->GetTopPart()), expected);
    // The curve's dependants are found through either occurrence.
    EXPECT_EQ(alone->GetTopPart()->GetModelContainer()->GetObjects(qxapi::qx3d_spline)[1]->GetRelatedObjects(qxapi::qxRelDependents).size(), 1u);
}
