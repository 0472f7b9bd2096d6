// Command 906: the process, its picks and harness lists, its buttons, and the copy and conversion
// of curves between harness parts placed differently.
#include "harness_tools/CopyCurves.h"

#include "journal/Journal.h"
#include "frame/Vivev.h"
#include "library/commands.h"
#include "support/probestep.h"
#include "support/twoharnesses.h"

#include "host/agent.h"
#include "host/curves.h"
#include "host/docruntime.h"
#include "host/panel.h"
#include "host/writegate.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

using namespace qxhost;
using namespace qxapi;

namespace {

const std::wstring copyCaption = L"Копировать/преобразовать кривые";
const std::wstring copyOwner = L"VivevCCopyCurves";
using CopyPoints = std::vector<std::array<double, 3>>;

// W1 at (100, 0, 0) and W2 at (0, 50, 5) in one assembly; W1 holds a five-vertex route spline with
// radii and a bound first vertex, a polyline of three segments and two splines marked deleted.
class CurveCopying : public TwoHarnessesTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        SetUpHarnesses("copy.qxa");
        route = mo(routeWithRadii(L"Трасса 1"));
        sketch = mo(w1->polyline(L"Эскиз", {{0, 20, 0}, {10, 20, 0}, {10, 30, 0}, {20.5, 30.25, 0}}));
        w1->spline(L"Deleted", {{0, 0, 10}, {5, 0, 10}});
        w1->spline(L"oldDEL", {{0, 0, 20}, {5, 0, 20}});
        other = mo(w2->spline(L"Чужая", {{0, 0, 0}, {5, 0, 0}}));
        probeWindow.setObjectName("probe");
        probeWindow.show();
    }
    void TearDown() override
    {
        route = sketch = other = {};
        TwoHarnessesTest::TearDown();
    }

    UserAgent& agent() { return world().agent(); }
    static IQuorixAPIObjectPtr firstEdge(const IModelObjectPtr& curve)
    {
        return IQuorixAPIObjectPtr(curve->GetFeature()->GetObjects({qx3d_edge}).front());
    }
    std::vector<IQuorixAPIObjectPtr> selected() { return top->document().GetSelectionManager()->GetSelectedObjects(); }
    // An ended run holds no document; the callbacks called here by hand run as in a run's document.
    static void backInRun(CCopyCurves& process)
    {
        ASSERT_TRUE(process.TakeActiveDocument());
    }
    // The panel's control of that id.
    IPropertyControlPtr control(int id) const { return panelControl(copyCaption, id); }
    IPropertyEditListPtr curveList() const { return IPropertyEditListPtr(control(CCopyCurves::idCurveList)); }
    std::vector<IModelObjectPtr> splinesOf(PartBuilder& part)
    {
        return part.part()->GetModelContainer()->GetObjects(qx3d_spline);
    }
    static std::vector<std::wstring> items(const IPropertyEditListPtr& list)
    {
        std::vector<std::wstring> all;
        for (int i = 0; i < list->GetCount(); ++i)
            all.push_back(list->GetItemText(i) + (list->IsItemChecked(i) ? L"+" : L""));
        return all;
    }
    // The vertices of a spline in assembly coordinates with their r.
    std::vector<std::array<double, 4>> inAssembly(const IModelObjectPtr& spline)
    {
        std::vector<std::array<double, 4>> points;
        const ISpline3DPtr s(spline);
        for (int k = 0; k < s->GetVertexCount(); ++k) {
            std::array<double, 4> p{};
            s->GetVertexParam(k)->GetPoint(p[0], p[1], p[2], p[3]);
            top->part()->ConvertPoint(p[0], p[1], p[2], spline->GetPart());
            points.push_back(p);
        }
        return points;
    }
    // Copies W1's route into W2 with the original removed, in one run of the process.
    void copyRouteIntoW2Removing()
    {
        agent() << Step::chooseItem(1, L"W1").on(copyCaption) << Step::chooseItem(5, L"W2").on(copyCaption)
                << Step::pick(firstEdge(route)).on(copyCaption) << Step::setCheck(6, true).on(copyCaption)
                << Step::pressControl(7).on(copyCaption);
        CCopyCurves process;
    }
    int editBalance()
    {
        int balance = 0;
        for (const CallRecord& c : world().calls())
            if (c.object == "Part" && c.method == "BeginEdit")
                ++balance;
            else if (c.object == "Part" && c.method == "EndEdit")
                --balance;
        return balance;
    }

    IModelObjectPtr route, sketch, other;
    QWidget probeWindow;
};

TEST_F(CurveCopying, ThePanelListsTheHarnessesAndEndsCleanly)
{
    std::vector<std::pair<int, std::wstring>> shown;
    std::vector<std::wstring> sources;
    agent() << probe([&] {
        PanelBase* panel = world().findPanel(copyCaption);
        ASSERT_NE(panel, nullptr);
        for (const IPropertyControlPtr& c : panel->controls())
            shown.emplace_back(c->GetId(), c->GetCaption());
        const IPropertyListPtr list(panel->control(1));
        for (int i = 0; i < list->GetCount(); ++i)
            sources.push_back(list->GetItemText(i));
    }) << Step::pick(firstEdge(route)).on(copyCaption);
    CCopyCurves process;
    const std::vector<std::pair<int, std::wstring>> expected = {
        {1, L"Копировать из жгута"}, {2, L"Список кривых"},      {3, L"Выбрать все сплайны"},
        {4, L"Скрыть/показать кривые"}, {5, L"Копировать в жгут"}, {6, L"Удалять в исходном"},
        {7, L"Копировать кривые"}};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(sources, (std::vector<std::wstring>{L"-------", L"W1", L"W2"}));
    // The source is the top part until a harness is chosen: W1's curve is refused.
    EXPECT_EQ(curveList()->GetCount(), 0);
    EXPECT_TRUE(SameObject(process.SourceHarness(), top->part()));
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(world().liveHandlers(copyOwner), 0);
    EXPECT_FALSE(agent().failed());
}

TEST_F(CurveCopying, EveryEndingLeavesNoHighlightSelectionOrHandler)
{
    for (Step ending : {Step::hostEnd(), Step::pressButton(pbEsc), Step::pressButton(pbEnter), Step::hostStop()}) {
        std::size_t picked = 0;
        agent() << Step::chooseItem(1, L"W1").on(copyCaption) << Step::pick(firstEdge(sketch)).on(copyCaption)
                << probe([&] { picked = selected().size(); }) << std::move(ending.on(copyCaption));
        CCopyCurves process;
        EXPECT_EQ(picked, 3u);
        EXPECT_TRUE(selected().empty());
        for (const auto& [group, objects] : top->document().runtime().highlight)
            EXPECT_TRUE(objects.empty()) << group;
        EXPECT_EQ(world().liveHandlers(copyOwner), 0);
        EXPECT_FALSE(agent().failed());
    }
}

TEST_F(CurveCopying, PicksListTickAndRefuse)
{
    agent() << Step::chooseItem(1, L"W1").on(copyCaption);
    CCopyCurves process;
    ASSERT_TRUE(SameObject(process.SourceHarness(), w1->part()));
    EXPECT_FALSE(process.Document()) << "the ended run let go of its document";
    backInRun(process);
    const std::vector<IModelObjectPtr> sketchEdges = sketch->GetFeature()->GetObjects({qx3d_edge});
    ASSERT_EQ(sketchEdges.size(), 3u);

    // A new curve: all its edges selected, its name appended.
    EXPECT_TRUE(process.SelectObjects(firstEdge(route)));
    EXPECT_TRUE(process.SelectObjects(IQuorixAPIObjectPtr(sketchEdges[1])));
    EXPECT_EQ(items(curveList()), (std::vector<std::wstring>{L"Трасса 1", L"Эскиз"}));
    EXPECT_EQ(selected().size(), 1u + sketchEdges.size());

    // An edge of a listed curve ticks that item alone and selects nothing more.
    top->document().GetSelectionManager()->UnselectAll();
    EXPECT_TRUE(process.SelectObjects(firstEdge(route)));
    EXPECT_EQ(items(curveList()), (std::vector<std::wstring>{L"Трасса 1+", L"Эскиз"}));
    EXPECT_TRUE(selected().empty());

    // Another part's curve, an object without edges and no object at all change nothing.
    EXPECT_FALSE(process.SelectObjects(firstEdge(other)));
    EXPECT_FALSE(process.SelectObjects(IQuorixAPIObjectPtr(anchor)));
    EXPECT_FALSE(process.SelectObjects({}));
    EXPECT_EQ(items(curveList()), (std::vector<std::wstring>{L"Трасса 1+", L"Эскиз"}));
    EXPECT_TRUE(selected().empty());

    // Code 0 of the list selects the ticked curve; another code does nothing.
    process.ControlCommand(control(CCopyCurves::idCurveList), 1);
    EXPECT_TRUE(selected().empty());
    process.ControlCommand(control(CCopyCurves::idCurveList), 0);
    ASSERT_EQ(selected().size(), 1u);
    EXPECT_TRUE(SameObject(selected()[0], IQuorixAPIObjectPtr(route)));
}

TEST_F(CurveCopying, HarnessListsChooseTheirPart)
{
    // A second harness named W1 comes later among the top part's children.
    top->harnessPart(L"Жгут", L"W1");
    std::vector<std::wstring> afterTarget;
    agent() << Step::chooseItem(1, L"W1").on(copyCaption) << Step::pick(firstEdge(route)).on(copyCaption)
            << Step::chooseItem(5, L"W2").on(copyCaption)
            << probe([&] { afterTarget = items(IPropertyEditListPtr(world().findPanel(copyCaption)->control(2))); })
            << Step::chooseItem(5, 0).on(copyCaption) << Step::chooseItem(1, 0).on(copyCaption);
    CCopyCurves process;
    EXPECT_EQ(afterTarget, std::vector<std::wstring>{L"Трасса 1"});
    EXPECT_EQ(curveList()->GetCount(), 0);
    EXPECT_TRUE(SameObject(process.SourceHarness(), top->part()));
    EXPECT_TRUE(SameObject(process.TargetHarness(), top->part()));
    EXPECT_TRUE(selected().empty());

    agent() << Step::chooseItem(1, 3).on(copyCaption);
    CCopyCurves again;
    EXPECT_TRUE(SameObject(again.SourceHarness(), w1->part()));
}

TEST_F(CurveCopying, SelectAllSkipsDeletedAndListedAndTogglesVisibility)
{
    agent() << Step::chooseItem(1, L"W1").on(copyCaption);
    CCopyCurves process;
    backInRun(process);
    const IPropertyControlPtr selectAll = control(CCopyCurves::idSelectAllSplines);
    process.SelectObjects(firstEdge(route));
    process.ControlCommand(selectAll, 0);
    // "Deleted" and "oldDEL" are skipped, "Трасса 1" is listed already: nothing new is selected.
    EXPECT_EQ(items(curveList()), std::vector<std::wstring>{L"Трасса 1"});
    EXPECT_TRUE(selected().empty());

    const IModelObjectPtr spare = mo(w1->spline(L"Запас", {{0, 0, 30}, {5, 0, 30}}));
    process.ControlCommand(selectAll, 0);
    EXPECT_EQ(items(curveList()), (std::vector<std::wstring>{L"Трасса 1", L"Запас"}));
    ASSERT_EQ(selected().size(), 1u);
    process.ControlCommand(selectAll, 0);
    EXPECT_TRUE(selected().empty());

    // One hidden and one shown curve swap.
    spare->SetHidden(true);
    spare->Update();
    process.ControlCommand(control(CCopyCurves::idHiddenCurves), 0);
    EXPECT_TRUE(route->IsHidden());
    EXPECT_FALSE(spare->IsHidden());
    ASSERT_EQ(selected().size(), 1u);
    EXPECT_TRUE(SameObject(selected()[0], IQuorixAPIObjectPtr(spare)));
}

TEST_F(CurveCopying, ASplineKeepsItsPointsAndRadiiAcrossPlacementsAndItsBindingsInItsOwnHarness)
{
    const auto before = inAssembly(route);
    // Into W2, then into W1 itself.
    agent() << Step::chooseItem(1, L"W1").on(copyCaption) << Step::chooseItem(5, L"W2").on(copyCaption)
            << Step::pick(firstEdge(route)).on(copyCaption) << Step::pressControl(7).on(copyCaption)
            << Step::chooseItem(5, L"W1").on(copyCaption) << Step::pick(firstEdge(route)).on(copyCaption)
            << Step::pressControl(7).on(copyCaption);
    CCopyCurves process;
    const std::vector<IModelObjectPtr> copies = splinesOf(*w2);
    ASSERT_EQ(copies.size(), 2u);
    const std::vector<IModelObjectPtr> own = splinesOf(*w1);
    for (const IModelObjectPtr& copy : {copies[1], own.back()}) {
        const auto after = inAssembly(copy);
        ASSERT_EQ(after.size(), 5u);
        for (std::size_t k = 0; k < after.size(); ++k)
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(after[k][static_cast<std::size_t>(c)], before[k][static_cast<std::size_t>(c)], 1e-9) << k;
    }
    // W1's anchor binds the copy in W1; the one in W2 leans on nothing of W1 and stays where it is.
    EXPECT_FALSE(ISpline3DPtr(copies[1])->GetVertexParam(0)->GetAssociatedObject());
    EXPECT_TRUE(SameObject(ISpline3DPtr(own.back())->GetVertexParam(0)->GetAssociatedObject(), anchor));
    EXPECT_EQ(curveList()->GetCount(), 0);
    EXPECT_FALSE(route->IsHidden());
    EXPECT_EQ(editBalance(), 0);
}

TEST_F(CurveCopying, InPlaceConversionReplacesThePolylineByJoinedSplines)
{
    const std::vector<IModelObjectPtr> before = splinesOf(*w1);
    std::size_t selectedAfterCopy = 0;
    agent() << Step::chooseItem(1, L"W1").on(copyCaption) << Step::chooseItem(5, L"W1").on(copyCaption)
            << Step::pick(firstEdge(sketch)).on(copyCaption) << Step::setCheck(6, true).on(copyCaption)
            << Step::pressControl(7).on(copyCaption) << probe([&] { selectedAfterCopy = selected().size(); });
    CCopyCurves process;
    EXPECT_FALSE(w1->part()->FindObjectByName(L"Эскиз", 0, true, false));
    const std::vector<IModelObjectPtr> after = splinesOf(*w1);
    ASSERT_EQ(after.size(), before.size() + 3);
    const CopyPoints corners = {{0, 20, 0}, {10, 20, 0}, {10, 30, 0}, {20.5, 30.25, 0}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const ISpline3DPtr s(after[before.size() + static_cast<std::size_t>(k)]);
        const int last = s->GetVertexCount() - 1;
        ASSERT_GE(last, 1);
        for (int v = 0; v <= last; ++v) {
            double x = 0, y = 0, z = 0, r = 1;
            s->GetVertexParam(v)->GetPoint(x, y, z, r);
            EXPECT_EQ(r, 0.0);
        }
        double x = 0, y = 0, z = 0, r = 0;
        s->GetVertexParam(last)->GetPoint(x, y, z, r);
        const auto& end = corners[static_cast<std::size_t>(k) + 1];
        EXPECT_NEAR(x, end[0], 1e-5);
        EXPECT_NEAR(y, end[1], 1e-5);
        // The later spline starts on the earlier one's end.
        if (k > 0) {
            const ISpline3DPtr earlier(after[before.size() + static_cast<std::size_t>(k) - 1]);
            const IModelObjectPtr bound = s->GetVertexParam(0)->GetAssociatedObject();
            EXPECT_TRUE(SameObject(bound, earlier->GetVertexParam(earlier->GetVertexCount() - 1)->GetVertexObject()));
        }
    }
    // Every new spline is selected until the process ends.
    EXPECT_EQ(selectedAfterCopy, 3u);
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(editBalance(), 0);
}

TEST_F(CurveCopying, AnEdgeWithoutApproximationMakesNoSplineAndBreaksNoJoin)
{
    // Two coinciding vertices: the polyline's curve cannot be built, so its edges approximate to
    // no numbers at all.
    const IModelObjectPtr broken = mo(w1->polyline(L"Сломанная", {{0, 50, 0}, {10, 50, 0}, {10, 50, 0}}));
    ASSERT_EQ(broken->GetFeature()->GetObjects({qx3d_edge}).size(), 2u);
    ASSERT_LT(IModelObjectPtr(broken->GetFeature()->GetObjects({qx3d_edge}).front())->GetMathCurve()->Approximate(0.1).size(), 3u);
    const std::size_t before = splinesOf(*w2).size();
    agent() << Step::chooseItem(1, L"W1").on(copyCaption) << Step::chooseItem(5, L"W2").on(copyCaption)
            << Step::pick(firstEdge(broken)).on(copyCaption) << Step::pick(firstEdge(sketch)).on(copyCaption)
            << Step::pressControl(7).on(copyCaption);
    CCopyCurves process;
    const std::vector<IModelObjectPtr> after = splinesOf(*w2);
    ASSERT_EQ(after.size(), before + 3);
    for (std::size_t k = before + 1; k < after.size(); ++k) {
        const ISpline3DPtr earlier(after[k - 1]), later(after[k]);
        EXPECT_TRUE(SameObject(later->GetVertexParam(0)->GetAssociatedObject(),
                               earlier->GetVertexParam(earlier->GetVertexCount() - 1)->GetVertexObject()))
            << k;
    }
    EXPECT_EQ(editBalance(), 0);
}

TEST_F(CurveCopying, JoinTiesOnlyExactlyEqualEnds)
{
    const std::vector<ISpline3DPtr> splines = {ISpline3DPtr(mo(w2->spline(L"a", {{0, 0, 0}, {10, 0, 0}}))),
                                               ISpline3DPtr(mo(w2->spline(L"b", {{10, 0, 0}, {20, 0, 0}}))),
                                               ISpline3DPtr(mo(w2->spline(L"c", {{20 + 1e-9, 0, 0}, {30, 0, 0}})))};
    // Only the spline tied is rebuilt; the tie is stored as committed, so a rebuild the host
    // refuses loses nothing and is no refusal to tell.
    const std::uint64_t updates = world().writes().count(Write::UpdateObject);
    world().writes().refuseEvery(Write::UpdateObject);
    Journal journal;
    JoinCopiedSplines(splines, top->document().GetSelectionManager());
    world().writes().disarm();
    EXPECT_EQ(world().writes().count(Write::UpdateObject) - updates, 1u);
    EXPECT_FALSE(journal.refused());
    journal.commit();
    EXPECT_TRUE(SameObject(splines[1]->GetVertexParam(0)->GetAssociatedObject(),
                           splines[0]->GetVertexParam(1)->GetVertexObject()));
    EXPECT_FALSE(splines[0]->GetVertexParam(1)->GetAssociatedObject());
    EXPECT_FALSE(splines[2]->GetVertexParam(0)->GetAssociatedObject());
    EXPECT_FALSE(splines[1]->GetVertexParam(1)->GetAssociatedObject());
    EXPECT_EQ(selected().size(), 3u);
}

TEST_F(CurveCopying, BadInputLeavesTheModelAsItWas)
{
    // An empty list makes nothing and still rebuilds the target.
    agent() << Step::chooseItem(1, L"W1").on(copyCaption) << Step::chooseItem(5, L"W2").on(copyCaption)
            << Step::pressControl(7).on(copyCaption);
    {
        CCopyCurves process;
    }
    EXPECT_EQ(splinesOf(*w2).size(), 1u);
    EXPECT_EQ(editBalance(), 0);

    // A curve deleted between pick and copy is passed over; the next one is copied.
    agent() << Step::chooseItem(1, L"W1").on(copyCaption) << Step::chooseItem(5, L"W2").on(copyCaption)
            << Step::pick(firstEdge(sketch)).on(copyCaption) << Step::pick(firstEdge(route)).on(copyCaption)
            << probe([&] { top->document().DeleteObjects({IQuorixAPIObjectPtr(sketch)}); })
            << Step::pressControl(7).on(copyCaption);
    {
        CCopyCurves process;
    }
    EXPECT_EQ(splinesOf(*w2).size(), 2u);
    EXPECT_EQ(editBalance(), 0);

    // A target that cannot be edited copies nothing and deletes nothing.
    failBeginEdit(world(), w2->part());
    copyRouteIntoW2Removing();
    EXPECT_EQ(splinesOf(*w2).size(), 2u);
    EXPECT_TRUE(w1->part()->FindObjectByName(L"Трасса 1", 0, true, false));
    EXPECT_FALSE(agent().failed());
}

// A source the host does not open for its curves' removal deletes nothing outside an edit: the
// copies stand, every curve stays beside its copy, and the message names it as not deleted.
TEST_F(CurveCopying, ASourceThatCannotBeEditedKeepsItsCurvesAndSaysSo)
{
    failBeginEdit(world(), w1->part());
    copyRouteIntoW2Removing();
    EXPECT_EQ(splinesOf(*w2).size(), 2u);
    EXPECT_TRUE(w1->part()->FindObjectByName(L"Трасса 1", 0, true, false));
    ASSERT_EQ(world().messages.size(), 1u);
    const QString told = QString::fromStdWString(world().messages[0].text);
    EXPECT_TRUE(told.startsWith("Не удалось удалить объекты документа") && told.contains("Трасса 1")) << told.toStdString();
}

TEST_F(CurveCopying, Command906RunsTheProcess)
{
    InstallLibraryHooks();
    agent() << Step::chooseItem(1, L"W1").on(copyCaption) << Step::chooseItem(5, L"W2").on(copyCaption)
            << Step::pick(firstEdge(route)).on(copyCaption) << Step::pressControl(7).on(copyCaption);
    RunCommand(906, qxRunCommandDefault);
    EXPECT_EQ(splinesOf(*w2).size(), 2u);
    EXPECT_EQ(world().liveHandlers(copyOwner), 0);
    ReleaseLibrary();
    SetLibraryHooks({});
}

} // namespace
