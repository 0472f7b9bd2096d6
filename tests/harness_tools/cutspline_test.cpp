// Command 907: the panel, the harness choice and its editing, the picks of a spline and its vertex,
// and the split by vertices and along the curve, with what becomes of the old spline and its routes.
#include "harness_tools/CutSpline.h"

#include "frame/MaterialTube.h"
#include "frame/Vivev.h"
#include "library/commands.h"
#include "support/probestep.h"
#include "support/twoharnesses.h"

#include "host/agent.h"
#include "host/curves.h"
#include "host/panel.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace qxhost;
using namespace qxapi;

namespace {

const std::wstring cutCaption = L"Разделить траекторию";
const std::wstring cutOwner = L"VivevCCutSpline";

// W1 at (100, 0, 0) with the five-vertex route "Трасса" (radii on its inner vertices, its first
// vertex bound to "anchor", two route contours with their tubes over it), a spline "Соседняя"
// through its vertex 3, and a two-vertex spline; W2 at (0, 50, 5) with a spline of its own; the top
// part with a spline of its own. The document's draw mode is 3.
class CutSpline : public TwoHarnessesTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        SetUpHarnesses("cut.qxa");
        routeRef = routeWithRadii(L"Трасса");
        route = mo(routeRef);
        neighbour = mo(w1->spline(L"Соседняя", {{30, 5, -10}, {30, 5, 0}, {30, 5, 10}}));
        shortOne = mo(w1->spline(L"Короткая", {{0, 40, 0}, {10, 40, 0}}));
        for (const wchar_t* name : {L"Контур 1", L"Контур 2"})
            w1->tube(std::wstring(L"Трубка ") + name, w1->route(name, {routeRef}, name), 3);
        foreign = mo(w2->spline(L"Чужая", {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}));
        own = mo(top->spline(L"Своя", {{0, 0, 50}, {10, 0, 50}, {20, 0, 50}}));
        top->document().SetDrawMode(3);
        probeWindow.setObjectName("probe");
        probeWindow.show();
    }
    void TearDown() override
    {
        routeRef = {};
        route = neighbour = shortOne = foreign = own = {};
        TwoHarnessesTest::TearDown();
    }

    UserAgent& agent() { return world().agent(); }
    PanelBase* panel() { return world().findPanel(cutCaption); }
    std::wstring editText(int id) { return IPropertyEditPtr(panel()->control(id))->GetText(); }
    bool cutEnabled() { return panel()->control(CCutSpline::idCutSpline)->IsEnabled(); }
    static IQuorixAPIObjectPtr vertexOf(const IModelObjectPtr& curve, int index)
    {
        return IQuorixAPIObjectPtr(ISpline3DPtr(curve)->GetVertexParam(index)->GetVertexObject());
    }
    std::vector<IQuorixAPIObjectPtr> selected() { return top->document().GetSelectionManager()->GetSelectedObjects(); }
    std::vector<IModelObjectPtr> splinesOf(PartBuilder& part) { return part.part()->GetModelContainer()->GetObjects(qx3d_spline); }
    // Every object of the part as name and type, and a spline's visibility, in container order (the
    // process hides the contours of the harness it shows).
    std::vector<std::wstring> modelOf(PartBuilder& part)
    {
        std::vector<std::wstring> objects;
        for (const IModelObjectPtr& o : part.part()->GetModelContainer()->GetObjects(qx3d_unknown))
            objects.push_back(o->GetName() + L"|" + std::to_wstring(o->GetType()) +
                              (o->GetType() == qx3d_spline && o->IsHidden() ? L"|hidden" : L""));
        return objects;
    }
    std::vector<std::wstring> editCalls()
    {
        std::vector<std::wstring> calls;
        for (const CallRecord& c : world().calls())
            if (c.object == "Part" && (c.method == "BeginEdit" || c.method == "EndEdit"))
                calls.push_back(std::wstring(c.method.begin(), c.method.end()) + L" " + c.arguments);
        return calls;
    }
    static std::array<double, 4> pointOf(const IModelObjectPtr& spline, int index)
    {
        std::array<double, 4> p{};
        ISpline3DPtr(spline)->GetVertexParam(index)->GetPoint(p[0], p[1], p[2], p[3]);
        return p;
    }
    // Cuts "Трасса" at its vertex m through the panel; the two new splines, none when not cut.
    std::vector<IModelObjectPtr> cutRouteAt(int m)
    {
        const std::size_t before = splinesOf(*w1).size();
        pickRouteVertex(m);
        agent() << Step::pressControl(CCutSpline::idCutSpline).on(cutCaption) << Step::answer(qxAnswerOk);
        {
            CCutSpline process;
        }
        const std::vector<IModelObjectPtr> splines = splinesOf(*w1);
        return splines.size() == before + 2 ? std::vector<IModelObjectPtr>(splines.begin() + long(before), splines.end())
                                            : std::vector<IModelObjectPtr>();
    }
    // The steps that choose W1 and match vertex m of "Трасса".
    void pickRouteVertex(int m, bool exact = false)
    {
        agent() << Step::chooseItem(CCutSpline::idCordList, L"W1").on(cutCaption)
                << Step::setCheck(CCutSpline::idAccurate, exact).on(cutCaption)
                << Step::pick(vertexOf(route, m)).on(cutCaption);
    }

    Ref<ModelObj> routeRef;
    IModelObjectPtr route, neighbour, shortOne, foreign, own;
    QWidget probeWindow;
};

TEST_F(CutSpline, ThePanelStartsEmptyAndAnEndWithoutChoiceRestoresTheModeAndEndsNoEdit)
{
    std::vector<std::pair<int, std::wstring>> shown;
    std::vector<std::wstring> items;
    std::size_t callsBeforeToggle = 0, callsAfterToggle = 0;
    agent() << probe([&] {
        for (const IPropertyControlPtr& c : panel()->controls())
            shown.emplace_back(c->IsEnabled() ? c->GetId() : -c->GetId() - 100, c->GetCaption());
        const IPropertyListPtr list(panel()->control(CCutSpline::idCordList));
        for (int i = 0; i < list->GetCount(); ++i)
            items.push_back(list->GetItemText(i));
        EXPECT_EQ(editText(CCutSpline::idSelectSpline), L"");
        EXPECT_EQ(editText(CCutSpline::idSelectVertex), L"");
        EXPECT_FALSE(IPropertyCheckBoxPtr(panel()->control(CCutSpline::idAccurate))->IsChecked());
        EXPECT_EQ(top->document().GetDrawMode(), 3);
        callsBeforeToggle = world().calls().size();
    }) << Step::setCheck(CCutSpline::idAccurate, true).on(cutCaption)
            << probe([&] { callsAfterToggle = world().calls().size(); }) << Step::pressButton(pbEsc).on(cutCaption);
    {
        CCutSpline process;
        EXPECT_TRUE(SameObject(process.Harness(), top->part()));
    }
    ASSERT_EQ(shown.size(), 7u);
    EXPECT_EQ(shown[0], (std::pair<int, std::wstring>{0, L"БЦО жгута"}));
    EXPECT_EQ(shown[1].second, L"Наименование");
    EXPECT_EQ(shown[2].second, L"Обозначение");
    EXPECT_EQ(shown[3], (std::pair<int, std::wstring>{1, L"Укажите сплайн"}));
    EXPECT_EQ(shown[4], (std::pair<int, std::wstring>{2, L"Укажите вершину сплайна"}));
    EXPECT_EQ(shown[5], (std::pair<int, std::wstring>{4, L"Точная форма"}));
    // The button is disabled.
    EXPECT_EQ(shown[6], (std::pair<int, std::wstring>{-103, L"Разделить"}));
    EXPECT_EQ(items, (std::vector<std::wstring>{L"---------", L"W1", L"W2"}));
    // Ticking "Точная форма" asks the host for nothing beyond the tick itself.
    EXPECT_LE(callsAfterToggle - callsBeforeToggle, 1u);
    EXPECT_EQ(top->document().GetDrawMode(), 3);
    EXPECT_TRUE(editCalls().empty());
    EXPECT_EQ(world().liveHandlers(cutOwner), 0);
    EXPECT_TRUE(selected().empty());
}

TEST_F(CutSpline, WithoutHarnessesTheListHoldsThePlaceholderAndOneEmptyItem)
{
    scene().assembly("bare.qxa");
    std::vector<std::wstring> items;
    agent() << probe([&] {
        const IPropertyListPtr list(panel()->control(CCutSpline::idCordList));
        for (int i = 0; i < list->GetCount(); ++i)
            items.push_back(list->GetItemText(i));
    });
    CCutSpline process;
    EXPECT_EQ(items, (std::vector<std::wstring>{L"---------", L""}));
}

TEST_F(CutSpline, HarnessChoicesKeepOneEditOpenAndTheUsersModeComesBack)
{
    int modeAfterChoice = -1;
    std::wstring name, marking;
    std::vector<std::wstring> editsAfterSecond;
    agent() << Step::chooseItem(CCutSpline::idCordList, L"W1").on(cutCaption) << probe([&] {
        modeAfterChoice = top->document().GetDrawMode();
        // The user changes the mode between the two choices; the original one still comes back.
        top->document().SetDrawMode(5);
    }) << Step::chooseItem(CCutSpline::idCordList, L"W2").on(cutCaption)
            << probe([&] {
                   editsAfterSecond = editCalls();
                   name = IPropertyEditPtr(panel()->controls()[1])->GetText();
                   marking = IPropertyEditPtr(panel()->controls()[2])->GetText();
               })
            << Step::pressButton(pbEsc).on(cutCaption);
    CCutSpline process;
    EXPECT_EQ(modeAfterChoice, 0);
    EXPECT_EQ(top->document().GetDrawMode(), 3);
    ASSERT_EQ(editsAfterSecond.size(), 3u);
    EXPECT_EQ(editsAfterSecond[0].substr(0, 9), L"BeginEdit");
    EXPECT_EQ(editsAfterSecond[1].substr(0, 7), L"EndEdit");
    EXPECT_EQ(editsAfterSecond[2].substr(0, 9), L"BeginEdit");
    const std::vector<std::wstring> edits = editCalls();
    ASSERT_EQ(edits.size(), 4u);
    EXPECT_EQ(edits[3].substr(0, 7), L"EndEdit");
    EXPECT_TRUE(SameObject(process.Harness(), w2->part()));
    EXPECT_EQ(name, w2->part()->GetName());
    EXPECT_EQ(marking, w2->part()->GetMarking());
    EXPECT_EQ(world().liveHandlers(cutOwner), 0);
}

TEST_F(CutSpline, PicksOfSplinesAndVertices)
{
    // Vertex objects off "Трасса"'s vertex 3 (30, 5, 0): by exactly 0.1 on one axis, by 0.0999 on all.
    const IModelObjectPtr off = mo(w1->spline(L"off", {{30.1, 5, 0}, {30, 5, 7}}));
    const IModelObjectPtr near = mo(w1->spline(L"near", {{30.0999, 5.0999, 0.0999}, {30, 5, 8}}));
    // A second harness named W1 is never the one chosen.
    PartBuilder twin = top->harnessPart(L"Жгут", L"W1");
    twin.spline(L"Двойник", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    struct Expected {
        std::wstring spline, vertex;
        bool enabled;
        int index;
    };
    struct Pick {
        const char* what;
        Step step;
        Expected expected;
    };
    const std::vector<Pick> picks = {
        {"a spline of the top part before any choice", Step::pick(own), {L"Своя", L"", false, 0}},
        {"a spline of an unchosen harness", Step::pick(route), {L"Своя", L"", false, 0}},
        {"W1 chosen", Step::chooseItem(CCutSpline::idCordList, L"W1"), {L"Своя", L"", false, 0}},
        {"a spline of W1", Step::pick(route), {L"Трасса", L"", false, 0}},
        {"the first inner vertex", Step::pick(vertexOf(route, 1)), {L"Трасса", L"Вершина:2", true, 1}},
        {"a spline after a match", Step::pick(shortOne), {L"Короткая", L"", false, 1}},
        {"an end vertex", Step::pick(vertexOf(route, 4)), {L"Короткая", L"", false, 1}},
        {"exactly 0.1 off on one axis", Step::pick(vertexOf(off, 0)), {L"Короткая", L"", false, 1}},
        // "Соседняя" passes through vertex 3 of "Трасса" as its own vertex 1 and comes later.
        {"0.0999 off on every axis", Step::pick(vertexOf(near, 0)), {L"Соседняя", L"Вершина:2", true, 1}},
        {"a spline of another harness", Step::pick(foreign), {L"Соседняя", L"Вершина:2", true, 1}},
        {"the placeholder", Step::chooseItem(CCutSpline::idCordList, L"---------"), {L"Соседняя", L"Вершина:2", true, 1}},
    };
    std::vector<std::size_t> selectedAtNear;
    CCutSpline* running = nullptr;
    for (const Pick& p : picks) {
        agent() << Step(p.step).on(cutCaption) << probe([&, what = p.what, expected = p.expected] {
            SCOPED_TRACE(what);
            EXPECT_EQ(editText(CCutSpline::idSelectSpline), expected.spline);
            EXPECT_EQ(editText(CCutSpline::idSelectVertex), expected.vertex);
            EXPECT_EQ(cutEnabled(), expected.enabled);
            if (std::string(what) == "0.0999 off on every axis")
                selectedAtNear.push_back(selected().size());
        });
    }
    agent() << probe([&] {
        // The placeholder gives the top part with its splines shown and its contours hidden.
        EXPECT_FALSE(own->IsHidden());
    }) << Step::pressButton(pbEsc).on(cutCaption);
    CCutSpline process;
    (void)running;
    // Both splines through the vertex and the vertex are selected at the match.
    ASSERT_EQ(selectedAtNear.size(), 1u);
    EXPECT_EQ(selectedAtNear[0], 3u);
    EXPECT_TRUE(SameObject(process.PickedSpline(), ISpline3DPtr(neighbour)));
    EXPECT_EQ(process.PickedVertex(), 1);
    EXPECT_TRUE(SameObject(process.Harness(), top->part()));
    EXPECT_TRUE(selected().empty());
}

TEST_F(CutSpline, ByVerticesTheHalvesMeetAtThePickedVertex)
{
    const std::vector<std::array<double, 4>> old = {pointOf(route, 0), pointOf(route, 1), pointOf(route, 2),
                                                   pointOf(route, 3), pointOf(route, 4)};
    const std::vector<IModelObjectPtr> halves = cutRouteAt(2);
    ASSERT_EQ(halves.size(), 2u);
    const ISpline3DPtr first(halves[0]), second(halves[1]);
    ASSERT_EQ(first->GetVertexCount(), 3);
    ASSERT_EQ(second->GetVertexCount(), 3);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(pointOf(IModelObjectPtr(first), k), old[static_cast<std::size_t>(k)]);
        EXPECT_EQ(pointOf(IModelObjectPtr(second), k), old[static_cast<std::size_t>(k) + 2]);
    }
    // The first half keeps the binding of the old first vertex; the second starts on the first's
    // end, tangent to it.
    EXPECT_TRUE(SameObject(first->GetVertexParam(0)->GetAssociatedObject(), anchor));
    EXPECT_TRUE(SameObject(second->GetVertexParam(0)->GetAssociatedObject(), first->GetVertexParam(2)->GetVertexObject()));
    EXPECT_EQ(second->GetTransitionType(0), qxSTTConstraint);
    EXPECT_EQ(second->GetConstraintKind(0), qxNByPBPCTangent);
    EXPECT_TRUE(second->GetConstraintReverse(0));
    EXPECT_TRUE(SameObject(second->GetConstraintObject(0), IModelObjectPtr(first)));
    // So the halves meet with one tangent: the second leaves the joint the way the first arrives.
    {
        const IMathCurve3DPtr a = IModelObjectPtr(first)->GetMathCurve(), b = IModelObjectPtr(second)->GetMathCurve();
        ASSERT_TRUE(a && b);
        const double h = 1e-4;
        std::array<double, 3> a0{}, a1{}, b0{}, b1{};
        a->GetPointAt(a->GetParamMax() - h, a0[0], a0[1], a0[2]);
        a->GetPointAt(a->GetParamMax(), a1[0], a1[1], a1[2]);
        b->GetPointAt(b->GetParamMin(), b0[0], b0[1], b0[2]);
        b->GetPointAt(b->GetParamMin() + h, b1[0], b1[1], b1[2]);
        double cosine = 0, na = 0, nb = 0;
        for (int k = 0; k < 3; ++k) {
            const double da = a1[static_cast<std::size_t>(k)] - a0[static_cast<std::size_t>(k)];
            const double db = b1[static_cast<std::size_t>(k)] - b0[static_cast<std::size_t>(k)];
            cosine += da * db;
            na += da * da;
            nb += db * db;
        }
        EXPECT_NEAR(cosine / std::sqrt(na * nb), 1.0, 1e-5);
    }
    // The old spline stays, renamed and hidden, also when the harness splines are shown again;
    // both its routes went, each by its own request, with their tubes, and one message told so.
    EXPECT_EQ(route->GetName(), L"Deleted");
    EXPECT_TRUE(route->IsHidden());
    EXPECT_TRUE(w1->part()->GetModelContainer()->GetObjects(qx3d_Contour3D).empty());
    EXPECT_TRUE(w1->part()->GetModelContainer()->GetObjects(qx3d_PipeElement).empty());
    EXPECT_EQ(world().calls("DeleteObjects").size(), 2u);
    ASSERT_EQ(world().messages.size(), 1u);
    EXPECT_EQ(world().messages[0].text, L"Необходимо перестроить модель жгута");
    EXPECT_EQ(world().messages[0].type, qxMessageInformation);
    const std::vector<CallRecord> moved = world().calls("MoveFeatures");
    ASSERT_EQ(moved.size(), 1u);
    // The two new unnamed splines, told by the objects they are, next to the old one.
    EXPECT_EQ(QString::fromStdWString(moved[0].arguments).count("object "), 2);
    EXPECT_TRUE(QString::fromStdWString(moved[0].arguments).endsWith(" -> Трасса"));
    agent() << Step::chooseItem(CCutSpline::idCordList, L"W1").on(cutCaption) << Step::pressButton(pbEsc).on(cutCaption);
    {
        CCutSpline again;
    }
    EXPECT_TRUE(route->IsHidden());
    EXPECT_EQ(top->document().GetDrawMode(), 3);
    EXPECT_EQ(world().liveHandlers(cutOwner), 0);
}

TEST_F(CutSpline, TheMaterialTubesOfTheCutSplineGoOverToBothHalves)
{
    // A sleeve along "Трасса" and a tape along its neighbour, as materials 7 and 8; a pipe along
    // "Трасса" that is no material's.
    int sleeveLaid = 0;
    int tapeLaid = 0;
    ASSERT_TRUE(BuildMaterialTubes(w1->part(), {ISpline3DPtr(route)}, "Трубка ТУТ 10/5", 2.5, 5, 255, 7, &sleeveLaid));
    ASSERT_TRUE(BuildMaterialTubes(w1->part(), {ISpline3DPtr(neighbour)}, "Лента", 1, 2, 0, 8, &tapeLaid));
    ASSERT_EQ(sleeveLaid, 1);
    ASSERT_EQ(tapeLaid, 1);
    const Ref<ModelObj> ownPipe = w1->object(qx3d_PipeElement, L"Своя");
    ownPipe->SetDiameter(2);
    ownPipe->SetTrajectory({route});
    ownPipe->SetOperationResult(qxOperationNewBody);
    ASSERT_TRUE(ownPipe->Update());
    const std::vector<IModelObjectPtr> halves = cutRouteAt(2);
    ASSERT_EQ(halves.size(), 2u);
    const std::vector<IModelObjectPtr> sleeves = MaterialTubes(w1->part(), "7");
    ASSERT_EQ(sleeves.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const std::optional<MaterialTubeLaying> sleeve = ReadMaterialTube(sleeves[k]);
        ASSERT_TRUE(sleeve);
        ASSERT_EQ(sleeve->path.size(), 1u);
        EXPECT_TRUE(SameObject(sleeve->path.front(), halves[k]));
        EXPECT_EQ(sleeves[k]->GetName(), L"Трубка ТУТ 10/5");
        EXPECT_EQ((std::array<double, 2>{sleeve->rmin, sleeve->rmax}), (std::array<double, 2>{2.5, 5}));
        EXPECT_EQ(sleeve->color, 255);
        // Drawn: the pipe made its body.
        EXPECT_FALSE(IFeaturePtr(sleeves[k])->GetBodies().empty());
    }
    // The tape and the pipe of no material are left as they were.
    const std::vector<IModelObjectPtr> tapes = MaterialTubes(w1->part(), "8");
    ASSERT_EQ(tapes.size(), 1u);
    EXPECT_TRUE(SameObject(IPipeElementPtr(tapes.front())->GetTrajectory().front(), neighbour));
    EXPECT_TRUE(SameObject(IPipeElementPtr(w1->part()->FindObjectByName(L"Своя", qx3d_PipeElement, true, false))->GetTrajectory().front(), route));
    // The edit the process opened is the one the tubes were laid in.
    EXPECT_TRUE(SameObject(top->document().GetPartInEdit(), top->document().GetTopPart()));
}

TEST_F(CutSpline, ByVerticesAGapBelowTheWindowStillCutsAtThePickedVertex)
{
    const IModelObjectPtr close = mo(w1->spline(L"Частая", {{0, 20, 0}, {0.05, 20, 0}, {10, 20, 0}, {20, 20, 0}, {30, 20, 0}}));
    const std::size_t before = splinesOf(*w1).size();
    agent() << Step::chooseItem(CCutSpline::idCordList, L"W1").on(cutCaption) << Step::pick(vertexOf(close, 2)).on(cutCaption)
            << Step::pressControl(CCutSpline::idCutSpline).on(cutCaption);
    CCutSpline process;
    const std::vector<IModelObjectPtr> splines = splinesOf(*w1);
    ASSERT_EQ(splines.size(), before + 2);
    EXPECT_EQ(ISpline3DPtr(splines[before])->GetVertexCount(), 3);
    EXPECT_EQ(ISpline3DPtr(splines[before + 1])->GetVertexCount(), 3);
    // No route was built on it: no message.
    EXPECT_TRUE(world().messages.empty());
    EXPECT_EQ(close->GetName(), L"Deleted");
}

TEST_F(CutSpline, AlongTheCurveTheHalvesSplitTheSamplesAtThePickedVertex)
{
    const std::size_t before = splinesOf(*w1).size();
    const std::array<double, 4> picked = pointOf(route, 2);
    pickRouteVertex(2, true);
    agent() << Step::pressControl(CCutSpline::idCutSpline).on(cutCaption) << Step::answer(qxAnswerOk);
    CCutSpline process;
    const std::vector<IModelObjectPtr> splines = splinesOf(*w1);
    ASSERT_EQ(splines.size(), before + 2);
    const ISpline3DPtr first(splines[before]), second(splines[before + 1]);
    const int n1 = first->GetVertexCount(), n2 = second->GetVertexCount();
    EXPECT_GT(n1, 3);
    EXPECT_GT(n2, 3);
    // The cut lies exactly on the picked vertex.
    const std::array<double, 4> end1 = pointOf(IModelObjectPtr(first), n1 - 1);
    const std::array<double, 4> start2 = pointOf(IModelObjectPtr(second), 0);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(end1[static_cast<std::size_t>(c)], picked[static_cast<std::size_t>(c)]);
        EXPECT_EQ(start2[static_cast<std::size_t>(c)], picked[static_cast<std::size_t>(c)]);
    }
    // Radii are 0 on the samples; the old inner radii do not come back (only bound vertices carry
    // theirs, and the bound first vertex had none).
    for (const ISpline3DPtr& half : {first, second})
        for (int k = 0; k < half->GetVertexCount(); ++k)
            EXPECT_EQ(pointOf(IModelObjectPtr(half), k)[3], 0.0) << k;
    EXPECT_TRUE(SameObject(first->GetVertexParam(0)->GetAssociatedObject(), anchor));
    // No sample lies within the window of the cut.
    const IMathCurve3DPtr curve = route->GetMathCurve();
    double tm = 0;
    ASSERT_TRUE(curve->Project(picked[0], picked[1], picked[2], false, tm));
    for (int k = 0; k + 1 < n1; ++k) {
        const std::array<double, 4> p = pointOf(IModelObjectPtr(first), k);
        double t = 0;
        curve->Project(p[0], p[1], p[2], false, t);
        EXPECT_LE(t, tm - 0.11) << k;
    }
}

TEST_F(CutSpline, CutsThatCannotBeMadeLeaveTheModelAsItWas)
{
    // A spline whose curve cannot be built has no samples: two of its vertices coincide.
    const IModelObjectPtr broken = mo(w1->spline(L"Сломанная", {{0, 60, 0}, {10, 60, 0}, {10, 60, 0}, {20, 60, 0}}));
    const std::vector<std::wstring> model = modelOf(*w1);
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::wstring reason;
    };
    const std::vector<Case> cases = {
        {"the old spline's update fails",
         [&] {
             pickRouteVertex(2);
             agent() << probe([&] { failNextUpdate(world(), route); });
         },
         L"Сплайн не удалось разделить\nНе удалось записать изменения в документ cut.qxa."},
        // The undo gives the old spline its name and look back, and its update is refused too: the
        // spline is as it was, and is not named as left changed.
        {"every update of the old spline refused",
         [&] {
             pickRouteVertex(2);
             agent() << probe([&] { world().writes().refuseEvery(Write::UpdateObject, Identity(route).get()); });
         },
         L"Сплайн не удалось разделить\nНе удалось записать изменения в документ cut.qxa."},
        {"too few samples along the curve",
         [&] {
             agent() << Step::chooseItem(CCutSpline::idCordList, L"W1").on(cutCaption)
                     << Step::setCheck(CCutSpline::idAccurate, true).on(cutCaption)
                     << Step::pick(vertexOf(broken, 1)).on(cutCaption);
         },
         L"Сплайн не удалось разделить"},
        {"a vertex of another part's spline",
         [&] {
             agent() << Step::chooseItem(CCutSpline::idCordList, L"W1").on(cutCaption)
                     << Step::pick(vertexOf(foreign, 1)).on(cutCaption);
         },
         L"Сплайн не принадлежит выбранному жгуту"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        const std::size_t shown = world().messages.size();
        bool stillOpen = false;
        // The refusal is told, and the process goes on with nothing picked.
        agent() << probe([&] { EXPECT_TRUE(cutEnabled()); }) << Step::pressControl(CCutSpline::idCutSpline).on(cutCaption)
                << probe([&] {
                       world().writes().disarm();
                       stillOpen = panel() != nullptr;
                       ASSERT_TRUE(stillOpen);
                       EXPECT_FALSE(cutEnabled());
                       EXPECT_EQ(editText(CCutSpline::idSelectSpline), L"");
                       EXPECT_EQ(editText(CCutSpline::idSelectVertex), L"");
                       EXPECT_TRUE(selected().empty());
                   })
                << Step::pressButton(pbEsc).on(cutCaption);
        {
            CCutSpline process;
            EXPECT_FALSE(process.PickedSpline());
            EXPECT_EQ(process.PickedVertex(), 0);
        }
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(modelOf(*w1), model);
        EXPECT_EQ(splinesOf(*w2).size(), 1u);
        ASSERT_EQ(world().messages.size(), shown + 1);
        EXPECT_EQ(world().messages.back().text, c.reason);
        EXPECT_EQ(world().liveHandlers(cutOwner), 0);
        EXPECT_FALSE(agent().failed());
    }
    // A spline of two vertices has no inner vertex to cut at.
    EXPECT_EQ(CutSplineAt(IQuorixDocument3DPtr(&top->document()), w1->part(), ISpline3DPtr(shortOne), 1, false),
              CutOutcome::TooFewVertices);
    EXPECT_EQ(modelOf(*w1), model);
    // A hidden spline (one an earlier cut left under its halves) is never cut again.
    route->SetHidden(true);
    const std::vector<std::wstring> hidden = modelOf(*w1);
    EXPECT_EQ(CutSplineAt(IQuorixDocument3DPtr(&top->document()), w1->part(), ISpline3DPtr(route), 2, false),
              CutOutcome::NotMade);
    EXPECT_EQ(modelOf(*w1), hidden);
}

TEST(CutSplineSamples, AreCutWhereTheirParameterLeavesTheWindow)
{
    // Parameters 0, 1, ..., 9: the cut at 4.5 with a window of 1 keeps 0..3 and 6..8.
    const auto param = [](std::size_t j) { return static_cast<double>(j); };
    const struct {
        double t, window;
        std::size_t firstEnd, secondBegin;
    } cases[] = {
        {4.5, 1.0, 4, 6},
        // Exactly the window away is outside it.
        {4.0, 1.0, 4, 5},
        // Near the start the first sample stays; near the end the last one is the end vertex's.
        {0.2, 1.0, 1, 2},
        {8.9, 1.0, 8, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        const SampleCut cut = CutSamplesAt(10, c.t, c.window, param);
        EXPECT_EQ(cut.firstEnd, c.firstEnd);
        EXPECT_EQ(cut.secondBegin, c.secondBegin);
    }
}

TEST_F(CutSpline, Command907RunsTheProcess)
{
    InstallLibraryHooks();
    agent() << Step::pressButton(pbEsc).on(cutCaption);
    RunCommand(907, qxRunCommandDefault);
    EXPECT_EQ(world().liveHandlers(cutOwner), 0);
    EXPECT_FALSE(agent().failed());
    ReleaseLibrary();
    SetLibraryHooks({});
}

} // namespace
