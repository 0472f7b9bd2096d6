// Commands 906 and 907 through the loaded module: the copy acts on exactly the curves listed (the
// unnamed halves of a cut among them), deletes only what it copied, and tells what it could not copy
// and what the deletion took away; a cut that is refused says why and leaves the panel open.
#include "host/agent.h"
#include "host/panel.h"
#include "support/modulefixture.h"
#include "support/probestep.h"

#include <QWidget>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace qxapi;
using qxhost::Step;

namespace {

const std::wstring copyPanel = L"Копировать/преобразовать кривые";
const std::wstring cutPanel = L"Разделить траекторию";
const std::wstring rebuildMessage = L"Необходимо перестроить модель жгута";

// W1 at (100, 0, 0) and W2 at (0, 50, 5). W1 holds "Трасса 1" with two route contours and a tube
// over it, the four-vertex "Трасса 3" (as the sample harness has it), and an unnamed polyline made
// before an unnamed spline; W2 holds a three-vertex spline of its own.
class CurveTools : public ModuleHostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        top = std::make_unique<qxhost::PartBuilder>(scene().assembly("cabinet.qxa"));
        w1 = std::make_unique<qxhost::PartBuilder>(top->harnessPart(L"Жгут", L"W1"));
        w1->origin(100, 0, 0);
        w2 = std::make_unique<qxhost::PartBuilder>(top->harnessPart(L"Жгут", L"W2"));
        w2->origin(0, 50, 5);
        const auto route1 = w1->spline(L"Трасса 1", {{0, 0, 0}, {10, 0, 0}, {20, 5, 0}, {30, 5, 0}});
        route1Object = mo(route1);
        w1->tube(L"Трубка 1", w1->route(L"Трасса_1", {route1}, L"1"), 3);
        w1->route(L"Трасса_2", {route1}, L"2");
        route3 = mo(w1->spline(L"Трасса 3", {{150, 60, 40}, {200, 0, 40}, {260, 0, 30}, {300, 40, 20}}));
        unnamedPolyline = mo(w1->polyline(L"", {{0, 40, 0}, {10, 40, 0}, {10, 50, 0}}));
        unnamedSpline = mo(w1->spline(L"", {{0, 60, 0}, {10, 60, 0}, {20, 65, 0}}));
        foreign = mo(w2->spline(L"Чужая", {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}));
        probeWindow.setObjectName("probe");
        probeWindow.show();
        ASSERT_NO_FATAL_FAILURE(loadModule());
    }
    void TearDown() override
    {
        module.unload();
        route1Object = route3 = unnamedPolyline = unnamedSpline = foreign = {};
        w1.reset();
        w2.reset();
        top.reset();
        ModuleHostTest::TearDown();
    }

    qxhost::UserAgent& agent() { return world().agent(); }
    static std::vector<IModelObjectPtr> objectsOf(qxhost::PartBuilder& part, int kind)
    {
        return part.part()->GetModelContainer()->GetObjects(kind);
    }
    static std::vector<IModelObjectPtr> unnamed(qxhost::PartBuilder& part, int kind)
    {
        std::vector<IModelObjectPtr> out;
        for (const IModelObjectPtr& o : objectsOf(part, kind))
            if (o->GetName().empty())
                out.push_back(o);
        return out;
    }
    static IQuorixAPIObjectPtr vertexOf(const IModelObjectPtr& curve, int index)
    {
        return IQuorixAPIObjectPtr(ISpline3DPtr(curve)->GetVertexParam(index)->GetVertexObject());
    }
    static IQuorixAPIObjectPtr firstEdge(const IModelObjectPtr& curve)
    {
        return IQuorixAPIObjectPtr(curve->GetFeature()->GetObjects({qx3d_edge}).front());
    }
    // The vertices of a curve in the assembly's coordinates, and its length.
    std::vector<std::array<double, 3>> inAssembly(const IModelObjectPtr& curve) const
    {
        std::vector<std::array<double, 3>> points;
        const ISpline3DPtr s(curve);
        for (int k = 0; k < s->GetVertexCount(); ++k) {
            std::array<double, 3> p{};
            double r = 0;
            s->GetVertexParam(k)->GetPoint(p[0], p[1], p[2], r);
            top->part()->ConvertPoint(p[0], p[1], p[2], curve->GetPart());
            points.push_back(p);
        }
        return points;
    }
    static double lengthOf(const IModelObjectPtr& curve) { return curve->GetMathCurve()->GetLength(qxLUnMM); }
    static bool heldBy(const IModelObjectPtr& object, const IPartPtr& part)
    {
        for (IPartPtr p = object->GetPart(); p; p = p->GetParentPart())
            if (SameObject(p, part))
                return true;
        return false;
    }
    // Every object a vertex of the spline is bound to: associated objects and constraint objects.
    static std::vector<IModelObjectPtr> bindingsOf(const IModelObjectPtr& curve)
    {
        std::vector<IModelObjectPtr> out;
        const ISpline3DPtr s(curve);
        for (int k = 0; k < s->GetVertexCount(); ++k) {
            if (const IModelObjectPtr bound = s->GetVertexParam(k)->GetAssociatedObject())
                out.push_back(bound);
            if (const IModelObjectPtr constraint = s->GetConstraintObject(k))
                out.push_back(constraint);
        }
        return out;
    }
    // The one unnamed spline of W1 that starts at the point, in W1's coordinates.
    IModelObjectPtr unnamedStartingAt(const std::array<double, 3>& at) const
    {
        IModelObjectPtr found;
        for (const IModelObjectPtr& o : unnamed(*w1, qx3d_spline)) {
            double x = 0, y = 0, z = 0, r = 0;
            ISpline3DPtr(o)->GetVertexParam(0)->GetPoint(x, y, z, r);
            if (std::hypot(x - at[0], y - at[1], z - at[2]) < 1e-6) {
                EXPECT_FALSE(found) << "two splines start there";
                found = o;
            }
        }
        return found;
    }
    void cut(const IModelObjectPtr& spline, int vertex)
    {
        agent() << Step::chooseItem(0, L"W1").on(cutPanel) << Step::pick(vertexOf(spline, vertex)).on(cutPanel)
                << Step::pressControl(3).on(cutPanel);
        module.run(907);
        EXPECT_EQ(agent().pending(), 0u);
    }
    std::vector<std::wstring> messages() const
    {
        std::vector<std::wstring> texts;
        for (const auto& m : world_->messages)
            texts.push_back(m.text);
        return texts;
    }
    // W1 chosen as source and W2 as target, "Удалять в исходном" ticked: the steps between them pick.
    void copyWithDeletion(std::vector<Step> picks)
    {
        agent() << Step::chooseItem(1, L"W1").on(copyPanel) << Step::chooseItem(5, L"W2").on(copyPanel);
        for (Step& step : picks)
            agent() << std::move(step.on(copyPanel));
        agent() << Step::setCheck(6, true).on(copyPanel) << Step::pressControl(7).on(copyPanel)
                << Step::pressButton(pbEsc).on(copyPanel);
        module.run(906);
        EXPECT_EQ(agent().pending(), 0u);
        EXPECT_FALSE(agent().failed());
    }

    std::unique_ptr<qxhost::PartBuilder> top, w1, w2;
    IModelObjectPtr route1Object, route3, unnamedPolyline, unnamedSpline, foreign;
    QWidget probeWindow;
};

TEST_F(CurveTools, TheHalvesOfACutAreBothCopiedAndDeletedAndNothingIsLeftBoundToThem)
{
    cut(route3, 2);
    ASSERT_EQ(route3->GetName(), L"Deleted");
    // The two halves and the unnamed spline of the fixture.
    ASSERT_EQ(unnamed(*w1, qx3d_spline).size(), 3u);
    const std::size_t w2Before = objectsOf(*w2, qx3d_spline).size();
    std::vector<std::vector<std::array<double, 3>>> halves;
    std::vector<double> lengths;
    for (const std::array<double, 3>& start : {std::array<double, 3>{150, 60, 40}, std::array<double, 3>{260, 0, 30}}) {
        const IModelObjectPtr half = unnamedStartingAt(start);
        ASSERT_TRUE(half);
        halves.push_back(inAssembly(half));
        lengths.push_back(lengthOf(half));
    }

    copyWithDeletion({Step::pressControl(3)});

    // Every unnamed spline went, the unnamed polyline stayed, and "Deleted" is never listed.
    EXPECT_TRUE(unnamed(*w1, qx3d_spline).empty());
    EXPECT_EQ(unnamed(*w1, qx3d_polyline).size(), 1u);
    EXPECT_TRUE(w1->part()->FindObjectByName(L"Deleted", 0, true, false));
    // "Трасса 1" and the three unnamed splines came over, as unnamed copies in the order listed.
    const std::vector<IModelObjectPtr> copies = unnamed(*w2, qx3d_spline);
    ASSERT_EQ(objectsOf(*w2, qx3d_spline).size(), w2Before + 4);
    ASSERT_EQ(copies.size(), 4u);
    // After "Трасса 1" and the fixture's unnamed spline come the halves, three vertices and two.
    // The second half's copy starts on the first half's copy, tangent to it: the copies hold each
    // other, not the deleted halves.
    const ISpline3DPtr first(copies[2]), second(copies[3]);
    EXPECT_EQ(first->GetVertexCount(), 3);
    EXPECT_EQ(second->GetVertexCount(), 2);
    EXPECT_TRUE(SameObject(second->GetConstraintObject(0), copies[2]));
    const IModelObjectPtr start = second->GetVertexParam(0)->GetAssociatedObject();
    ASSERT_TRUE(start);
    EXPECT_TRUE(SameObject(IModelObjectPtr(start->GetFeature()), copies[2]));
    // Each copy keeps its half's shape, and is bound only to the copies: the second half's end,
    // bound to the hidden "Deleted" in W1, is free in W2.
    for (std::size_t k = 0; k < 2; ++k) {
        const std::vector<std::array<double, 3>> points = inAssembly(copies[2 + k]);
        ASSERT_EQ(points.size(), halves[k].size());
        for (std::size_t v = 0; v < points.size(); ++v)
            for (std::size_t c = 0; c < 3; ++c)
                EXPECT_NEAR(points[v][c], halves[k][v][c], 1e-6) << k << " " << v;
        EXPECT_NEAR(lengthOf(copies[2 + k]), lengths[k], 1e-6) << k;
        for (const IModelObjectPtr& bound : bindingsOf(copies[2 + k])) {
            const IModelObjectPtr curve = bound->GetType() == qx3d_spline ? bound : IModelObjectPtr(bound->GetFeature());
            EXPECT_TRUE(SameObject(curve, copies[2]) || SameObject(curve, copies[3])) << k;
        }
    }
    EXPECT_FALSE(second->GetVertexParam(1)->GetAssociatedObject());
    // A vertex bound to a deleted object fails its next update: none does.
    for (qxhost::PartBuilder* part : {w1.get(), w2.get()})
        for (const IModelObjectPtr& spline : objectsOf(*part, qx3d_spline))
            EXPECT_TRUE(spline->Update()) << spline->GetName();
}

TEST_F(CurveTools, ACutHalfCutAgainStartsWhereItStarted)
{
    cut(route3, 1);
    const IModelObjectPtr first = unnamedStartingAt({150, 60, 40});
    const IModelObjectPtr second = unnamedStartingAt({200, 0, 40});
    ASSERT_TRUE(first && second);
    cut(second, 1);

    // The half's first piece keeps its start on the first half's end, tangent to it: the chain holds
    // and the piece is its chord and a little bend long, not the 125 mm of a start moved to the
    // first half's own start.
    const IModelObjectPtr piece = unnamedStartingAt({200, 0, 40});
    ASSERT_TRUE(piece);
    const ISpline3DPtr spline(piece);
    ASSERT_EQ(spline->GetVertexCount(), 2);
    const double chord = std::hypot(60.0, 10.0);
    EXPECT_GT(lengthOf(piece), chord);
    EXPECT_LT(lengthOf(piece), chord + 5);
    EXPECT_TRUE(SameObject(spline->GetConstraintObject(0), first));
    const IModelObjectPtr start = spline->GetVertexParam(0)->GetAssociatedObject();
    ASSERT_TRUE(start);
    EXPECT_EQ(start->GetType(), qx3d_vertex);
    EXPECT_TRUE(SameObject(IModelObjectPtr(start->GetFeature()), first));
    // The last piece runs on from it to the old end.
    const IModelObjectPtr last = unnamedStartingAt({260, 0, 30});
    ASSERT_TRUE(last);
    const std::vector<std::array<double, 3>> points = inAssembly(last);
    EXPECT_NEAR(points.back()[0], 400, 1e-9);
    EXPECT_NEAR(points.back()[1], 40, 1e-9);
    for (const IModelObjectPtr& curve : objectsOf(*w1, qx3d_spline))
        EXPECT_TRUE(curve->Update()) << curve->GetName();
}

TEST_F(CurveTools, AHalfPickedAtTheJointOffersNothingAndTheHiddenSplineIsNeverCutAgain)
{
    cut(route3, 1);
    IModelObjectPtr first = unnamedStartingAt({150, 60, 40});
    const IModelObjectPtr second = unnamedStartingAt({200, 0, 40});
    ASSERT_TRUE(first && second);
    // Named as the unfolding names them.
    first->SetName(L"#1");
    second->SetName(L"#2");
    ASSERT_TRUE(route3->IsHidden());
    const std::size_t splinesBefore = objectsOf(*w1, qx3d_spline).size();

    // "#1" picked at its end: the joint, where only the hidden old spline has an inner vertex.
    bool enabled = true;
    std::wstring spline = L"?", vertex = L"?";
    agent() << Step::chooseItem(0, L"W1").on(cutPanel) << Step::pick(vertexOf(first, 1)).on(cutPanel)
            << probe([&] {
                   qxhost::PanelBase* panel = world().findPanel(cutPanel);
                   if (!panel)
                       return;
                   enabled = panel->control(3)->IsEnabled();
                   spline = IPropertyEditPtr(panel->control(1))->GetText();
                   vertex = IPropertyEditPtr(panel->control(2))->GetText();
               })
            << Step::pressButton(pbEsc).on(cutPanel);
    module.run(907);
    EXPECT_EQ(agent().pending(), 0u);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(spline, L"");
    EXPECT_EQ(vertex, L"");
    EXPECT_EQ(objectsOf(*w1, qx3d_spline).size(), splinesBefore);
    EXPECT_EQ(route3->GetName(), L"Deleted");
    EXPECT_EQ(first->GetName(), L"#1");
    // No two shown splines run through the same vertices.
    std::vector<std::vector<std::array<double, 3>>> shown;
    for (const IModelObjectPtr& curve : objectsOf(*w1, qx3d_spline))
        if (!curve->IsHidden())
            shown.push_back(inAssembly(curve));
    for (std::size_t a = 0; a < shown.size(); ++a)
        for (std::size_t b = a + 1; b < shown.size(); ++b)
            EXPECT_NE(shown[a], shown[b]) << a << " " << b;
}

TEST_F(CurveTools, ACopiedContactToAnotherHarnessKeepsItsShapeAndLeansOnNothingThere)
{
    // XS2 of W1 at (300, 40, 20) with pin_1 3 mm off on two axes; the contact runs from the pin to
    // the end of "Трасса 3", tangent to it there.
    qxhost::PartBuilder xs2 = w1->child(L"Разъем");
    xs2.designate(L"XS2").origin(300, 40, 20);
    const IModelObjectPtr pin = mo(xs2.point(L"pin_1", {-3, -3, 0}));
    const IModelObjectPtr end = ISpline3DPtr(route3)->GetVertexParam(3)->GetVertexObject();
    const IModelObjectPtr contact = mo(w1->splineBetween(L"Контакт_XS2:1", pin, end));
    const ISpline3DPtr c(contact);
    c->SetTransitionType(1, qxSTTConstraint);
    c->SetConstraintKind(1, qxNByPBPCTangent);
    c->SetConstraintObject(1, route3);
    c->SetConstraintReverse(1, true);
    ASSERT_TRUE(contact->Update());
    ASSERT_GT(lengthOf(contact), std::sqrt(18.0) + 1e-3);
    const std::vector<std::array<double, 3>> before = inAssembly(contact);

    agent() << Step::chooseItem(1, L"W1").on(copyPanel) << Step::chooseItem(5, L"W2").on(copyPanel)
            << Step::pick(firstEdge(contact)).on(copyPanel) << Step::pressControl(7).on(copyPanel)
            << Step::pressButton(pbEsc).on(copyPanel);
    module.run(906);
    EXPECT_EQ(agent().pending(), 0u);

    const std::vector<IModelObjectPtr> copies = unnamed(*w2, qx3d_spline);
    ASSERT_EQ(copies.size(), 1u);
    // Its ends where the contact's are, free: the straight 4.24 mm between them.
    const std::vector<std::array<double, 3>> after = inAssembly(copies[0]);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t v = 0; v < after.size(); ++v)
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(after[v][k], before[v][k], 1e-9);
    EXPECT_NEAR(lengthOf(copies[0]), std::sqrt(18.0), 1e-6);
    for (const IModelObjectPtr& bound : bindingsOf(copies[0]))
        EXPECT_FALSE(heldBy(bound, w1->part())) << bound->GetName();
    EXPECT_EQ(ISpline3DPtr(copies[0])->GetTransitionType(1), qxSTTFree);
    EXPECT_TRUE(messages().empty());
}

TEST_F(CurveTools, AnUnnamedPolylineBesideAListedUnnamedSplineStays)
{
    const std::size_t w2Before = objectsOf(*w2, qx3d_spline).size();
    copyWithDeletion({Step::pick(firstEdge(unnamedSpline))});

    EXPECT_EQ(unnamed(*w1, qx3d_polyline).size(), 1u);
    EXPECT_TRUE(unnamed(*w1, qx3d_spline).empty());
    // One spline came over, not the polyline's three segments.
    ASSERT_EQ(objectsOf(*w2, qx3d_spline).size(), w2Before + 1);
    EXPECT_EQ(ISpline3DPtr(unnamed(*w2, qx3d_spline).front())->GetVertexCount(), 3);
    EXPECT_TRUE(messages().empty());
}

TEST_F(CurveTools, ACurveThatCannotBeApproximatedStaysAndIsNamed)
{
    // Two coinciding vertices: the polyline's edges approximate to nothing.
    const IModelObjectPtr broken = mo(w1->polyline(L"Сломанная", {{0, 80, 0}, {10, 80, 0}, {10, 80, 0}}));
    copyWithDeletion({Step::pick(firstEdge(broken)), Step::pick(firstEdge(route3))});

    EXPECT_TRUE(w1->part()->FindObjectByName(L"Сломанная", 0, true, false));
    EXPECT_FALSE(w1->part()->FindObjectByName(L"Трасса 3", 0, true, false));
    EXPECT_EQ(messages(), std::vector<std::wstring>{L"Не скопированы кривые:\nСломанная"});
}

TEST_F(CurveTools, DeletingACopiedRouteCurveAsksOnceForTheHarnessToBeRebuilt)
{
    copyWithDeletion({Step::pick(firstEdge(route1Object))});

    EXPECT_FALSE(w1->part()->FindObjectByName(L"Трасса 1", 0, true, false));
    EXPECT_TRUE(objectsOf(*w1, qx3d_Contour3D).empty());
    EXPECT_TRUE(objectsOf(*w1, qx3d_PipeElement).empty());
    EXPECT_TRUE(w2->part()->GetModelContainer()->GetObjects(qx3d_spline).size() == 2u);
    EXPECT_EQ(messages(), std::vector<std::wstring>{rebuildMessage});
}

TEST_F(CurveTools, ACopyMadeWholeBesideARefusedOneIsNamedAsKeptWhenThePanelCloses)
{
    // Two copies in one process, W1's "Трасса 3" into W2, then its unnamed spline into the
    // assembly; the host refuses to open the target of one of them.
    struct Case {
        int refusedEdit;
        std::vector<std::wstring> told;
    };
    // Both harnesses are edited in the assembly's own file.
    const std::wstring w2Kept = L"Сохранены изменения в документе cabinet.qxa: скопированные кривые Трасса 3.";
    const std::wstring topKept = L"Сохранены изменения в документе cabinet.qxa: скопированные кривые (без имени).";
    const std::vector<Case> cases{
        {1, {L"Не скопированы кривые:\nТрасса 3", topKept}},
        {2, {L"Не скопированы кривые:\n(без имени)", w2Kept}},
    };
    for (const Case& c : cases) {
        world_->messages.clear();
        world().writes().refuseNth(c.refusedEdit, qxhost::Write::BeginEdit);
        agent() << Step::chooseItem(1, L"W1").on(copyPanel) << Step::chooseItem(5, L"W2").on(copyPanel)
                << Step::pick(firstEdge(route3)).on(copyPanel) << Step::pressControl(7).on(copyPanel)
                << Step::chooseItem(5, L"-------").on(copyPanel) << Step::pick(firstEdge(unnamedSpline)).on(copyPanel)
                << Step::pressControl(7).on(copyPanel) << Step::pressButton(pbEsc).on(copyPanel);
        module.run(906);
        world().writes().disarm();
        EXPECT_EQ(agent().pending(), 0u);
        EXPECT_EQ(messages(), c.told) << c.refusedEdit;
    }
}

TEST_F(CurveTools, ARefusedCutSaysWhyAndThePanelStaysOpen)
{
    bool open = false, enabled = true;
    std::wstring spline = L"?";
    // A vertex pick matches in any part; W2's spline is not W1's to cut.
    agent() << Step::chooseItem(0, L"W1").on(cutPanel) << Step::pick(vertexOf(foreign, 1)).on(cutPanel)
            << Step::pressControl(3).on(cutPanel) << probe([&] {
                   qxhost::PanelBase* panel = world().findPanel(cutPanel);
                   open = panel != nullptr;
                   if (!panel)
                       return;
                   enabled = panel->control(3)->IsEnabled();
                   spline = IPropertyEditPtr(panel->control(1))->GetText();
               })
            << Step::pressButton(pbEsc).on(cutPanel);
    module.run(907);
    EXPECT_TRUE(open);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(spline, L"");
    EXPECT_EQ(messages(), std::vector<std::wstring>{L"Сплайн не принадлежит выбранному жгуту"});
    EXPECT_EQ(foreign->GetName(), L"Чужая");
    EXPECT_EQ(objectsOf(*w2, qx3d_spline).size(), 1u);
    EXPECT_EQ(agent().pending(), 0u);
}

TEST_F(CurveTools, AHarnessTheHostDoesNotOpenForEditingIsToldWhenChosen)
{
    const std::size_t splines = objectsOf(*w1, qx3d_spline).size();
    world().writes().refuseEvery(qxhost::Write::BeginEdit);
    agent() << Step::chooseItem(0, L"W1").on(cutPanel) << Step::pick(vertexOf(route3, 1)).on(cutPanel)
            << Step::pressButton(pbEsc).on(cutPanel);
    module.run(907);
    world().writes().disarm();
    const std::vector<std::wstring> told = messages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told.front().rfind(L"Не удалось записать изменения в документ ", 0), 0u) << QString::fromStdWString(told.front()).toStdString();
    EXPECT_EQ(objectsOf(*w1, qx3d_spline).size(), splines);
    EXPECT_FALSE(route3->IsHidden());
    EXPECT_EQ(agent().pending(), 0u);
}

} // namespace
