// Commands 906 and 907 through the loaded module: the copy acts on exactly the curves listed (the
// unnamed halves of a cut among them), deletes only what it copied, and tells what it could not copy
// and what the deletion took away; a cut that is refused says why and leaves the panel open.
#include "host/agent.h"
#include "host/panel.h"
#include "support/modulefixture.h"
#include "support/probestep.h"

#include <QWidget>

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
// over it, the four-vertex "Трасса 3", and an unnamed polyline made before an unnamed spline; W2
// holds a three-vertex spline of its own.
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
        route3 = mo(w1->spline(L"Трасса 3", {{0, 20, 0}, {10, 20, 0}, {20, 25, 0}, {30, 25, 0}}));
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
    agent() << Step::chooseItem(0, L"W1").on(cutPanel) << Step::pick(vertexOf(route3, 2)).on(cutPanel)
            << Step::pressControl(3).on(cutPanel);
    module.run(907);
    ASSERT_EQ(route3->GetName(), L"Deleted");
    // The two halves and the unnamed spline of the fixture.
    ASSERT_EQ(unnamed(*w1, qx3d_spline).size(), 3u);
    const std::size_t w2Before = objectsOf(*w2, qx3d_spline).size();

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
    // A vertex bound to a deleted object fails its next update: none does.
    for (qxhost::PartBuilder* part : {w1.get(), w2.get()})
        for (const IModelObjectPtr& spline : objectsOf(*part, qx3d_spline))
            EXPECT_TRUE(spline->Update()) << spline->GetName();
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

} // namespace
