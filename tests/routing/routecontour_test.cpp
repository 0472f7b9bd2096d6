// The route contour and tube of a connection, and the overlap and contact tests of curves.
#include "connections/curvetests.h"
#include "routing/routecontour.h"

#include "support/libraryfixture.h"
#include "support/cabinetw1.h"
#include "support/refusals.h"

#include <limits>

using namespace qxhost;

namespace {

using Points = std::vector<std::array<double, 3>>;

class RouteContour : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        dictionary = world().application().GetLibraryManager()->GetCurrentLibrary()->GetDictionary();
        BuildCabinetWithHarnessW1(scene(), top, harness);
    }
    void TearDown() override
    {
        harness.reset();
        top.reset();
        LibraryTest::TearDown();
    }
    std::vector<qxapi::IModelObjectPtr> contours() { return harness->part()->GetModelContainer()->GetObjects(qxapi::qx3d_Contour3D); }
    std::vector<qxapi::IModelObjectPtr> pipes() { return harness->part()->GetModelContainer()->GetObjects(qxapi::qx3d_PipeElement); }
    static QJsonObject dataOf(const qxapi::IModelObjectPtr& o) { return dynamic_cast<ModelObj*>(o.get())->data("test")->extra; }
    // The part in edit is back to the top part and every edit was ended keeping the changes.
    void expectEditsClosed()
    {
        qxapi::IQuorixDocument3DPtr doc(&top->document());
        EXPECT_TRUE(qxapi::SameObject(doc->GetPartInEdit(), doc->GetTopPart()));
        const auto begins = world().calls("BeginEdit");
        const auto ends = world().calls("EndEdit");
        ASSERT_EQ(begins.size(), ends.size());
        for (const auto& e : ends)
            EXPECT_EQ(e.arguments.back(), L'1');
    }

    std::unique_ptr<PartBuilder> top;
    std::unique_ptr<PartBuilder> harness;
};

} // namespace

TEST_F(RouteContour, OneCurveSetsNoCutModeAndTwoSetTheFilletFirst)
{
    Ref<ModelObj> a = harness->spline(L"a", {{0, 0, 0}, {10, 0, 0}});
    Ref<ModelObj> b = harness->spline(L"b", {{10, 0, 0}, {10, 10, 0}});

    qxapi::IContour3DPtr one = CreatePath(harness->part(), {mo(a)}, 0.1f, "Трасса_X1:1_X2:1");
    ASSERT_TRUE(one);
    EXPECT_EQ(qxapi::IModelObjectPtr(one)->GetName(), L"Трасса_X1:1_X2:1");
    EXPECT_FALSE(dataOf(qxapi::IModelObjectPtr(one)).contains("cutMode"));
    EXPECT_FALSE(dataOf(qxapi::IModelObjectPtr(one)).contains("bendRadius"));
    EXPECT_EQ(dataOf(qxapi::IModelObjectPtr(one)).value("buildingType").toInt(), qxapi::qxCBTEdges);
    EXPECT_EQ(dataOf(qxapi::IModelObjectPtr(one)).value("contourType").toInt(), qxapi::qxCTSpace);

    qxapi::IContour3DPtr two = CreatePath(harness->part(), {mo(b), mo(a)}, 0.1f, "Трасса_2");
    ASSERT_TRUE(two);
    EXPECT_EQ(dataOf(qxapi::IModelObjectPtr(two)).value("cutMode").toInt(), qxapi::qxECMCircle);
    // The single-precision radius is widened exactly.
    EXPECT_EQ(two->GetBendRadius(), 0.10000000149011612);
    EXPECT_EQ(two->GetSegments().size(), 2u);
    EXPECT_TRUE(qxapi::SameObject(two->GetSegments()[0], mo(b)));
    EXPECT_EQ(qxapi::IModelObjectPtr(two)->GetFeature()->GetObjects({qxapi::qx3d_edge}).size(), 3u);
    EXPECT_EQ(contours().size(), 2u);
    expectEditsClosed();
}

TEST_F(RouteContour, FilletsThatDoNotFitGiveSharpJointsAndChainsThatFailTwiceLeaveNoContour)
{
    Ref<ModelObj> a = harness->spline(L"a", {{0, 0, 0}, {10, 0, 0}});
    Ref<ModelObj> shortStep = harness->spline(L"b", {{10, 0, 0}, {10, 1, 0}});
    Ref<ModelObj> c = harness->spline(L"c", {{10, 1, 0}, {20, 1, 0}});
    qxapi::IContour3DPtr sharp = CreatePath(harness->part(), {mo(a), mo(shortStep), mo(c)}, 5.0f, "Трасса_1");
    ASSERT_TRUE(sharp);
    EXPECT_EQ(dataOf(qxapi::IModelObjectPtr(sharp)).value("cutMode").toInt(), qxapi::qxECMLineSeg);
    EXPECT_EQ(sharp->GetBendRadius(), 5.0);
    EXPECT_DOUBLE_EQ(qxapi::IModelObjectPtr(sharp)->GetMathCurve()->GetLength(qxapi::qxLUnMM), 21.0);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    Ref<ModelObj> far = harness->spline(L"far", {{50, 0, 0}, {60, 0, 0}});
    Ref<ModelObj> notANumber = harness->spline(L"nan", {{10, 0, 0}, {nan, 0, 0}});
    const struct {
        const char* what;
        std::vector<qxapi::IModelObjectPtr> chain;
    } failing[] = {
        {"a gap", {mo(a), mo(far)}},
        {"no curve", {}},
        {"a point that is not a number", {mo(a), mo(notANumber)}},
        {"a curve twice", {mo(a), mo(a)}},
    };
    for (const auto& f : failing) {
        EXPECT_FALSE(CreatePath(harness->part(), f.chain, 1.0f, "Трасса_2")) << f.what;
        EXPECT_EQ(contours().size(), 1u) << f.what << ": the failed contour is deleted";
    }
    EXPECT_FALSE(CreatePath({}, {mo(a)}, 1.0f, "Трасса_3"));
    expectEditsClosed();
}

// A rebuild the host refuses, each in turn, is not taken for fillets that do not fit: the contour
// keeps the joints its geometry allows, or none is left.
TEST_F(RouteContour, ARefusedRebuildIsNotTakenForFilletsThatDoNotFit)
{
    Ref<ModelObj> a = harness->spline(L"a", {{0, 0, 0}, {10, 0, 0}});
    Ref<ModelObj> b = harness->spline(L"b", {{10, 0, 0}, {10, 10, 0}});
    Ref<ModelObj> shortStep = harness->spline(L"s", {{10, 0, 0}, {10, 1, 0}});
    Ref<ModelObj> after = harness->spline(L"c", {{10, 1, 0}, {20, 1, 0}});
    const struct {
        const char* what;
        std::vector<qxapi::IModelObjectPtr> chain;
        int cutMode;
    } cases[] = {
        {"fillets that fit", {mo(a), mo(b)}, qxapi::qxECMCircle},
        {"fillets longer than a leg", {mo(a), mo(shortStep), mo(after)}, qxapi::qxECMLineSeg},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EveryRefusal(Refusing::One, Write::UpdateContour, [&](RefusalPoint& point) {
            const std::size_t before = contours().size();
            point.arm(world());
            const qxapi::IContour3DPtr path = CreatePath(harness->part(), c.chain, 5.0f, "Трасса_1");
            const bool refused = point.disarm(world());
            if (path) {
                EXPECT_EQ(dataOf(qxapi::IModelObjectPtr(path)).value("cutMode").toInt(), c.cutMode);
                EXPECT_EQ(contours().size(), before + 1);
            } else {
                EXPECT_EQ(contours().size(), before);
            }
            if (!refused) {
                EXPECT_TRUE(path);
            }
        });
    }
}

TEST_F(RouteContour, TubeIsNamedFromTheCableTablesSizedAndGivenAManualZeroMass)
{
    world().setDictionaryMode(DictionaryMode::Map);
    world().setDictionaryMap({{L"Провод", L"Wire"}});
    Ref<ModelObj> a = harness->spline(L"a", {{0, 0, 0}, {10, 0, 0}});
    const struct {
        const char* what;
        std::vector<std::vector<Row>> cables;
        std::wstring name;
    } cases[] = {
        {"two cables", {{{L"cable_name", L"M1", {}}, {L"n_cable", L"2", {}}}, {{L"n_cable", L"1", {}}, {L"cable_name", L"M2", {}}}},
         L"M1(2);M2(1);"},
        {"no mark", {{{L"n_cable", L"2", {}}}}, L"(2);"},
        {"no wire count", {{{L"cable_name", L"M1", {}}}}, L"M1();"},
        {"no cable table", {}, L"Wire"},
    };
    int k = 0;
    for (const auto& c : cases) {
        qxapi::IContour3DPtr contour = CreatePath(harness->part(), {mo(a)}, 1.0f, QString("Трасса_%1").arg(++k));
        ASSERT_TRUE(contour) << c.what;
        auto* object = dynamic_cast<ModelObj*>(contour.get());
        PartBuilder::rows(*object, {{L"trassa_id", std::to_wstring(k), {}}}, 0);
        for (std::size_t i = 0; i < c.cables.size(); ++i)
            PartBuilder::rows(*object, c.cables[i], static_cast<int>(i) + 1);
        EXPECT_TRUE(CreateTube(harness->part(), contour, 1.5, 0x00FF00));
        qxapi::IModelObjectPtr tube = pipes().back();
        EXPECT_EQ(tube->GetName(), c.name) << c.what;
        EXPECT_EQ(qxapi::IPipeElementPtr(tube)->GetDiameter(), 3.0);
        EXPECT_EQ(tube->GetColorParam()->GetColor(), 0x00FF00u);
        EXPECT_TRUE(qxapi::SameObject(qxapi::IPipeElementPtr(tube)->GetTrajectory().at(0), contour));
        const QJsonObject body = dataOf(tube).value("bodies").toArray().at(0).toObject();
        EXPECT_EQ(body.value("name").toString().toStdWString(), c.name);
        EXPECT_EQ(body.value("option").toBool(true), false);
        EXPECT_EQ(body.value("mass").toDouble(-1), 0.0);
        EXPECT_EQ(body.value("secondValue").toDouble(-1), 0.0);
        EXPECT_EQ(body.value("massMode").toInt(), qxapi::qxManualMass);
        EXPECT_EQ(dataOf(tube).value("operationResult").toInt(), qxapi::qxOperationNewBody);
    }
    expectEditsClosed();
}

TEST_F(RouteContour, ATubeWithoutABodyIsDeletedAndSaysSo)
{
    Ref<ModelObj> a = harness->spline(L"a", {{0, 0, 0}, {10, 0, 0}});
    qxapi::IContour3DPtr contour = CreatePath(harness->part(), {mo(a)}, 1.0f, "Трасса_1");
    ASSERT_TRUE(contour);
    // A diameter of 0 makes no body.
    EXPECT_FALSE(CreateTube(harness->part(), contour, 0.0, 0));
    EXPECT_TRUE(pipes().empty());
    EXPECT_EQ(contours().size(), 1u);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(CreateTube(harness->part(), contour, nan, 0));
    // Nothing to lay a tube along: nothing made, nothing failed.
    EXPECT_TRUE(CreateTube(harness->part(), {}, 1.0, 0));
    EXPECT_TRUE(pipes().empty());
    EXPECT_EQ(world().calls("Cascaded").size(), 0u);
    expectEditsClosed();
}

TEST_F(RouteContour, DeletingARouteCurveTakesTheContourAndTubeBuiltOnIt)
{
    Ref<ModelObj> a = harness->spline(L"a", {{0, 0, 0}, {10, 0, 0}});
    Ref<ModelObj> b = harness->spline(L"b", {{10, 0, 0}, {10, 10, 0}});
    qxapi::IContour3DPtr contour = CreatePath(harness->part(), {mo(a), mo(b)}, 2.0f, "Трасса_1");
    ASSERT_TRUE(contour);
    ASSERT_TRUE(CreateTube(harness->part(), contour, 1.0, 0));
    ASSERT_EQ(pipes().size(), 1u);
    ActiveDocument3D()->DeleteObjects({qxapi::IQuorixAPIObjectPtr(mo(a))});
    EXPECT_TRUE(contours().empty());
    EXPECT_TRUE(pipes().empty());
    EXPECT_EQ(world().calls("Cascaded").size(), 2u);
}

// ---------------------------------------------------------------- overlap and contact tests

class RouteSearchPredicates : public RouteContour {};

TEST_F(RouteSearchPredicates, OverlapAndContactOfCurves)
{
    auto spline = [&](const wchar_t* name, const Points& points) { return qxapi::ISpline3DPtr(mo(harness->spline(name, points))); };
    auto edgeOf = [](const qxapi::ISpline3DPtr& s) {
        return qxapi::IEdgePtr(qxapi::IModelObjectPtr(s)->GetFeature()->GetObjects({qxapi::qx3d_edge}).at(0));
    };
    const qxapi::ISpline3DPtr s1 = spline(L"s1", {{0, 0, 0}, {10, 0, 0}});
    const qxapi::ISpline3DPtr same = spline(L"same", {{0, 0, 0}, {10, 0, 0}});
    const qxapi::ISpline3DPtr crosswise = spline(L"cross", {{10, 0, 0}, {0, 0, 0}});
    const qxapi::ISpline3DPtr moreVertices = spline(L"more", {{0, 0, 0}, {5, 1, 0}, {10, 0, 0}});
    const qxapi::ISpline3DPtr almost = spline(L"almost", {{0, 0, 0}, {10, 1e-12, 0}});
    const qxapi::ISpline3DPtr after = spline(L"after", {{10.5, 0, 0}, {20, 0, 0}});
    const qxapi::ISpline3DPtr before = spline(L"before", {{-5, 0, 0}, {0.0005, 0, 0}});
    // A second handle of s1's object.
    const qxapi::ISpline3DPtr s1Again(harness->part()->FindObjectByName(L"s1", 0, true, false));

    const struct {
        const char* what;
        qxapi::ISpline3DPtr a, b;
        bool splines, edges, direct;
    } overlaps[] = {
        {"one object through two handles", s1, s1Again, false, false, false},
        {"both empty", {}, {}, false, false, false},
        {"same ends, same way", s1, same, true, true, true},
        {"same ends crosswise", s1, crosswise, true, true, false},
        {"different vertex counts", s1, moreVertices, false, true, true},
        {"ends a trillionth apart", s1, almost, false, false, false},
    };
    for (const auto& o : overlaps) {
        bool direct = !o.direct;
        EXPECT_EQ(IsOverlapSplines(o.a, o.b, &direct), o.splines) << o.what;
        EXPECT_EQ(direct, o.splines ? o.direct : !o.direct) << o.what << ": written only on true";
        direct = !o.direct;
        const qxapi::IEdgePtr ea = o.a ? edgeOf(o.a) : qxapi::IEdgePtr(), eb = o.b ? edgeOf(o.b) : qxapi::IEdgePtr();
        EXPECT_EQ(IsOverlapEdges(ea, eb, &direct), o.edges) << o.what;
        EXPECT_EQ(direct, o.edges ? o.direct : !o.direct) << o.what;
    }

    const struct {
        const char* what;
        qxapi::IEdgePtr a, b;
        double epsilon;
        bool connected;
        int type; // 99: left untouched
    } contacts[] = {
        {"start at start, end at end: the first pair wins", edgeOf(s1), edgeOf(same), 0.001, true, 1},
        {"end at end", edgeOf(after), edgeOf(spline(L"e2", {{30, 0, 0}, {20, 0, 0}})), 0.001, true, 2},
        {"start of the first at the end of the second", edgeOf(s1), edgeOf(before), 0.001, true, 3},
        {"end of the first at the start of the second", edgeOf(s1), edgeOf(after), 0.6, true, 4},
        {"a difference of exactly epsilon", edgeOf(s1), edgeOf(after), 0.5, false, 99},
        {"one object twice", edgeOf(s1), edgeOf(s1Again), 1.0, false, 99},
        {"one edge empty", edgeOf(s1), {}, 0.001, true, 99},
        {"both empty", {}, {}, 0.001, false, 99},
    };
    for (const auto& c : contacts) {
        int type = 99;
        EXPECT_EQ(IsConnectEdges(c.a, c.b, c.epsilon, &type), c.connected) << c.what;
        EXPECT_EQ(type, c.type) << c.what;
    }
}
