// Command 501's process over a small unfolding: the trunk "Ствол" (0..200 on x) and the legs
// "Отвод 1" (200..350) and "Отвод 2" (200..300), one part each, joined at x = 200 by a coincidence
// mate and a parallel (Отвод 1) or angle (Отвод 2) mate; a route polyline with a fillet in the top.
#include "documents/TurnBranches.h"

#include "support/libraryfixture.h"
#include "support/samplerun.h"
#include "support/unfoldingpicture.h"

#include "host/agent.h"
#include "host/document.h"
#include "host/runner/unfolding.h"
#include "support/probequeue.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <numbers>

using namespace qxapi;
using qxhost::ModelObj;
using qxhost::PartBuilder;
using qxhost::Ref;
using qxhost::Step;

namespace {

constexpr const wchar_t* turnOwner = L"VivevCTurnBranches";

class BranchTurning : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        PartBuilder top = scene().assembly("U.qxa", L"Развертка");
        unfolding = &top.document();
        trunk = branch(top, L"Ствол", 0, 200);
        leg1 = branch(top, L"Отвод 1", 200, 150);
        leg2 = branch(top, L"Отвод 2", 200, 100);
        mate(mc_Coincidence, vertexObject(trunk, 1), vertexObject(leg1, 0));
        mate(mc_Parallel, IModelObjectPtr(line(trunk)), IModelObjectPtr(line(leg1)));
        mate(mc_Coincidence, vertexObject(trunk, 1), vertexObject(leg2, 0));
        mate(mc_Angle, IModelObjectPtr(line(trunk)), IModelObjectPtr(line(leg2)));
        trunk->SetFixed(true);
        route = top.polyline(L"Трасса", {{0, 0, 0}, {200, 0, 0}, {200, 0, 100}});
        PartBuilder::rows(*route, {{L"radius", L"7", {}}});
        const ICurveVertexParamPtr bend = IPolyLinePtr(mo(route))->GetVertexParam(1);
        bend->SetPoint(200, 0, 0, 7);
        bend->Commit();
        IQuorixDocumentPtr(unfolding.get())->Activate();
    }
    void TearDown() override
    {
        turn.reset();
        trunk = leg1 = leg2 = {};
        route.reset();
        unfolding.reset();
        LibraryTest::TearDown();
    }

    IPartPtr branch(PartBuilder& top, const std::wstring& name, double x, double length)
    {
        PartBuilder part = top.child(name).origin(x, 0, 0);
        part.polyline(name, {{0, 0, 0}, {length, 0, 0}});
        return part.part();
    }
    IQuorixDocument3DPtr doc() const { return IQuorixDocument3DPtr(static_cast<IQuorixDocument3D*>(unfolding.get())); }
    static IPolyLinePtr line(const IPartPtr& part) { return BranchPolyline(part); }
    static IModelObjectPtr vertexObject(const IPartPtr& part, int k) { return line(part)->GetVertexParam(k)->GetVertexObject(); }
    static IQuorixAPIObjectPtr edgeOf(const IModelObjectPtr& curve)
    {
        return IQuorixAPIObjectPtr(curve->GetFeature()->GetObjects({qx3d_edge}).at(0));
    }
    static IQuorixAPIObjectPtr edgeOf(const IPartPtr& part) { return edgeOf(IModelObjectPtr(line(part))); }
    // An edge of a polyline of the top part (no branch) between two points.
    IQuorixAPIObjectPtr edgeAt(std::array<double, 3> a, std::array<double, 3> b)
    {
        PartBuilder top(*unfolding, {});
        return edgeOf(IModelObjectPtr(mo(top.polyline(L"Проба", {a, b}))));
    }
    IMateConstraint3DPtr mate(int type, const IModelObjectPtr& a, const IModelObjectPtr& b)
    {
        IMateConstraint3DPtr m = doc()->GetMateConstraints()->AddMate(type);
        m->SetFirstObject(a);
        m->SetSecondObject(b);
        return m;
    }
    std::array<double, 3> vertexInTop(const IPartPtr& part, int k) const
    {
        double x = 0, y = 0, z = 0, r = 0;
        line(part)->GetVertexParam(k)->GetPoint(x, y, z, r);
        doc()->GetTopPart()->ConvertPoint(x, y, z, part);
        return {x, y, z};
    }
    double filletOfRoute() const
    {
        double x = 0, y = 0, z = 0, r = 0;
        IPolyLinePtr(mo(route))->GetVertexParam(1)->GetPoint(x, y, z, r);
        return r;
    }
    std::vector<IControlPointPtr> markers() const
    {
        std::vector<IControlPointPtr> out;
        for (const IModelObjectPtr& o : doc()->GetTopPart()->GetModelContainer()->GetObjects(qx3d_controlPoint))
            out.emplace_back(o);
        return out;
    }
    std::array<double, 3> markerAt() const
    {
        const auto all = markers();
        std::array<double, 3> p{NAN, NAN, NAN};
        if (all.size() == 1)
            all.front()->GetPoint(p[0], p[1], p[2]);
        return p;
    }
    std::vector<IQuorixAPIObjectPtr> selected() const { return doc()->GetSelectionManager()->GetSelectedObjects(); }
    std::vector<double> turns()
    {
        std::vector<double> out;
        for (const qxhost::CallRecord& c : world().calls("Rotate"))
            out.push_back(QString::fromStdWString(c.arguments).toDouble());
        return out;
    }

    // A step that runs the check where it stands in the script.
    Step probe(std::function<void()> check)
    {
        return QueueProbe(probes, std::move(check), Step::mouseMove(0, 0));
    }
    // The panel's control of that caption.
    IPropertyControlPtr control(const std::wstring& caption) const
    {
        return panelControl(L"Повернуть ветви развертки", caption);
    }
    IPropertyEditPtr edit(const std::wstring& caption) const { return IPropertyEditPtr(control(caption)); }
    Step typeAngle(const std::wstring& text)
    {
        return probe([this, text] { edit(L"Угол поворота")->SetText(text); });
    }
    // Runs command 501's process with the steps, then Esc unless it ended before.
    void run(std::vector<Step> steps, bool esc = true)
    {
        turn = std::make_unique<CTurnBranches>();
        const auto frame = doc()->GetDocumentFrame()->GetEvents();
        frame->AddMouseMoveHandler(L"probe", ProbeRunner(probes));
        for (Step& s : steps)
            world().agent() << std::move(s);
        if (esc)
            world().agent() << Step::pressButton(pbEsc);
        turn->CreatePanel();
        frame->RemoveHandlers(L"probe");
        ExpectProbesReached(probes);
        EXPECT_FALSE(world().agent().failed());
    }
    static void expectNear(const std::array<double, 3>& a, const std::array<double, 3>& b)
    {
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(a[i], b[i], 1e-6) << i;
    }

    Ref<qxhost::Document> unfolding;
    IPartPtr trunk, leg1, leg2;
    Ref<ModelObj> route;
    std::unique_ptr<CTurnBranches> turn;
    ProbeQueue probes;
};

} // namespace

TEST_F(BranchTurning, ThePanelTakesTheFilletsOutAndEveryEndGivesThemBack)
{
    run({probe([&] {
             EXPECT_EQ(edit(L"Сегмент")->GetText(), L"");
             EXPECT_TRUE(edit(L"Сегмент")->IsReadOnly());
             EXPECT_EQ(IPropertyListPtr(control(L"Вершина"))->GetCurrentText(), L"1");
             EXPECT_TRUE(IPropertyListPtr(control(L"Вершина"))->IsReadOnly());
             EXPECT_EQ(edit(L"Угол поворота")->GetText(), L"5");
             EXPECT_FALSE(edit(L"Угол поворота")->IsReadOnly());
             EXPECT_EQ(control(L"Повернуть")->GetCaption(), L"Повернуть");
             EXPECT_EQ(control(L"Повернуть")->GetId(), 1);
             EXPECT_EQ(IPropertyListPtr(control(L"Вершина"))->GetId(), 2);
             EXPECT_EQ(filletOfRoute(), 0);
             EXPECT_EQ(world().liveHandlers(turnOwner), 9);
             // Another special button is answered and changes nothing.
             EXPECT_TRUE(turn->ButtonClick(5));
             EXPECT_EQ(world().liveHandlers(turnOwner), 9);
         }),
         Step::pick(edgeOf(leg1)), probe([&] { EXPECT_EQ(markers().size(), 1u); })});
    EXPECT_EQ(filletOfRoute(), 7);
    EXPECT_EQ(world().liveHandlers(turnOwner), 0);
    EXPECT_TRUE(markers().empty());
    EXPECT_TRUE(selected().empty());

    // A frame deactivation ends it the same way; closing without a pick only restores the fillets.
    world().clearCalls();
    run({Step::deactivateFrame()}, false);
    EXPECT_EQ(filletOfRoute(), 7);
    EXPECT_EQ(world().liveHandlers(turnOwner), 0);
    EXPECT_TRUE(world().calls("DeleteObjects").empty());
    // The host ending the process alone leaves nothing behind either.
    run({Step::hostStop()}, false);
    EXPECT_EQ(filletOfRoute(), 7);
    EXPECT_EQ(world().liveHandlers(turnOwner), 0);
}

// The fillets are stored as each vertex is committed: a host that rebuilds no polyline leaves them
// taken out while the panel is open and given back once it ends, and loses nothing to tell.
TEST_F(BranchTurning, FilletsTheHostDoesNotRebuildAreStillTakenOutAndGivenBack)
{
    world().writes().refuseEvery(qxhost::Write::UpdateObject);
    run({probe([&] { EXPECT_EQ(filletOfRoute(), 0); }), Step::pick(edgeOf(leg1))});
    world().writes().disarm();
    EXPECT_EQ(filletOfRoute(), 7);
    EXPECT_TRUE(world().messages.empty());
}

TEST_F(BranchTurning, NoApplicationChangesNothing)
{
    quorixApp = nullptr;
    CTurnBranches t;
    t.CreatePanel();
    EXPECT_EQ(filletOfRoute(), 7);
    EXPECT_FALSE(t.HasProcess());
}

TEST_F(BranchTurning, PicksFindTheBranchByItsEnds)
{
    struct Case {
        const char* what;
        std::function<std::vector<Step>()> steps;
        // The branch chosen at the end (none: no pick succeeded), the marker's place, the selection size.
        IPartPtr* chosen;
        std::array<double, 3> marker;
        std::size_t selection;
    };
    const std::array<double, 3> none{NAN, NAN, NAN};
    const std::vector<Case> cases{
        {"a vertex", [&] { return std::vector<Step>{Step::pick(IQuorixAPIObjectPtr(vertexObject(leg1, 0)))}; }, nullptr, none, 1},
        {"a part", [&] { return std::vector<Step>{Step::pick(IQuorixAPIObjectPtr(leg1))}; }, nullptr, none, 1},
        {"an edge in reverse", [&] { return std::vector<Step>{Step::pick(edgeAt({350, 0, 0}, {200, 0, 0}))}; }, &leg1, {200, 0, 0}, 3},
        {"0.1 off", [&] { return std::vector<Step>{Step::pick(edgeAt({200, 0.1, 0}, {350, 0, 0}))}; }, nullptr, none, 0},
        {"less off in all", [&] { return std::vector<Step>{Step::pick(edgeAt({200.09, -0.09, 0.09}, {349.91, 0.09, 0}))}; }, &leg1, {200, 0, 0}, 3},
        {"after 2 the second end",
         [&] { return std::vector<Step>{Step::pick(edgeOf(leg1)), Step::chooseItem(2, L"2"), Step::pick(edgeOf(leg2))}; }, &leg2, {300, 0, 0}, 3},
        {"a failed pick keeps the branch",
         [&] { return std::vector<Step>{Step::pick(edgeOf(leg2)), Step::pick(edgeAt({0, 0, 0}, {1, 0, 0}))}; }, &leg2, {200, 0, 0}, 3},
        {"two picks one marker", [&] { return std::vector<Step>{Step::pick(edgeOf(leg1)), Step::pick(edgeOf(trunk))}; }, &trunk, {0, 0, 0}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc()->GetSelectionManager()->Select({IQuorixAPIObjectPtr(leg2)});
        std::vector<Step> steps = c.steps();
        steps.push_back(probe([&] {
            EXPECT_EQ(edit(L"Сегмент")->GetText(), c.chosen ? (*c.chosen)->GetName() : L"");
            EXPECT_EQ(selected().size(), c.selection);
            if (c.chosen) {
                expectNear(markerAt(), c.marker);
                EXPECT_EQ(selected().front()->GetAPIObjectType(), qxObjectPart);
            } else {
                EXPECT_TRUE(markers().empty());
            }
        }));
        run(std::move(steps));
        EXPECT_EQ(bool(turn->Branch()), c.chosen != nullptr);
        if (c.chosen) {
            EXPECT_TRUE(SameObject(turn->Branch(), *c.chosen));
        }
    }
}

TEST_F(BranchTurning, OfBranchesLyingOnOneAnotherThePickedOneIsTaken)
{
    PartBuilder top(*unfolding, {});
    const IPartPtr twin = branch(top, L"Двойник", 200, 150);
    // The edge of a branch: that branch, though a later one lies on it.
    run({Step::pick(edgeOf(leg1))});
    EXPECT_TRUE(SameObject(turn->Branch(), leg1));
    // An edge of no branch over both: the later.
    run({Step::pick(edgeAt({200, 0, 0}, {350, 0, 0}))});
    EXPECT_TRUE(SameObject(turn->Branch(), twin));
}

TEST_F(BranchTurning, TheVertexListMovesTheOneMarker)
{
    run({Step::chooseItem(2, L"2"), probe([&] { EXPECT_TRUE(markers().empty()); }), Step::chooseItem(2, L"1"),
         Step::pick(edgeOf(leg1)), Step::chooseItem(2, L"2"), probe([&] {
             expectNear(markerAt(), {350, 0, 0});
             // Selected without clearing: the branch of the pick is still there, the new marker with it.
             ASSERT_GE(selected().size(), 2u);
             EXPECT_TRUE(SameObject(selected().front(), IQuorixAPIObjectPtr(leg1)));
             EXPECT_TRUE(SameObject(selected().back(), IQuorixAPIObjectPtr(turn->Marker())));
         }),
         Step::chooseItem(2, L"1"), probe([&] { expectNear(markerAt(), {200, 0, 0}); })});
}

TEST_F(BranchTurning, TheAngleTextIsDegreesInTheCLocale)
{
    struct Case {
        std::wstring text;
        double radians;
    };
    const Case cases[] = {{L"5", 0.08726646259971647}, {L"90", 1.5707963267948966}, {L"-90", -1.5707963267948966},
                          {L" 30 ", std::numbers::pi / 6}, {L"12,5", 0}, {L"мусор", 0}, {L"", 0},
                          // A whole turn more is the same turn; a huge angle stays finite on its way to
                          // radians; infinity and NaN are no angle.
                          {L"450", std::numbers::pi / 2}, {L"-370", -std::numbers::pi / 18},
                          {L"1e308", std::fmod(1e308, 360.0) * std::numbers::pi / 180.0},
                          {L"-1e308", -std::fmod(1e308, 360.0) * std::numbers::pi / 180.0}, {L"inf", 0}, {L"nan", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromStdWString(c.text).toStdString());
        EXPECT_DOUBLE_EQ(TurnAngleRadians(c.text), c.radians);
    }
    // The panel's own text: the first press turns by 5°.
    run({Step::pressControl(1), Step::pick(edgeOf(leg2)), Step::pressControl(1), typeAngle(L"45"), Step::pressControl(1),
         Step::pressControl(1)});
    const std::vector<double> done = turns();
    ASSERT_EQ(done.size(), 3u);
    EXPECT_DOUBLE_EQ(done[0], 0.08726646259971647);
    // Two presses of 45 and the 5 before: the far end stands at 95° about +Z from +x, in the
    // unfolding's plane.
    const double a = 95 * std::numbers::pi / 180;
    expectNear(vertexInTop(leg2, 1), {200 + 100 * std::cos(a), 100 * std::sin(a), 0});
    expectNear(vertexInTop(leg2, 0), {200, 0, 0});
}

TEST_F(BranchTurning, TheTurnFixesOnlyTheNeighbourAndSwitchesOffTheOtherMatesOfThePair)
{
    const IMateConstraints3DPtr mates = doc()->GetMateConstraints();
    struct Case {
        const char* what;
        IPartPtr* part;
        const wchar_t* vertex;
        IPartPtr* fixed;
        std::vector<bool> excluded;
    };
    const std::vector<Case> cases{
        {"a leg at the junction", &leg2, L"1", &trunk, {false, false, false, true}},
        {"three branches: the last coincidence", &trunk, L"2", &leg2, {false, false, false, true}},
        {"a free end", &trunk, L"1", nullptr, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int k = 0; k < mates->GetCount(); ++k)
            IFeaturePtr(mates->GetItem(k))->SetExcluded(false);
        leg1->SetFixed(true);
        world().noteEdit();
        world().clearCalls();
        run({Step::pick(edgeOf(*c.part)), Step::chooseItem(2, c.vertex), typeAngle(L"90"), Step::pressControl(1)});
        for (const IPartPtr& p : {trunk, leg1, leg2})
            EXPECT_EQ(p->IsFixed(), c.fixed && SameObject(p, *c.fixed)) << p->GetName();
        for (int k = 0; k < mates->GetCount(); ++k)
            EXPECT_EQ(IFeaturePtr(mates->GetItem(k))->IsExcluded(), c.excluded[std::size_t(k)]) << k;
        EXPECT_EQ(turns(), std::vector<double>{std::numbers::pi / 2});
    }
    // The trunk turned about its junction end, then about its free end, which stayed where it was,
    // both times in the unfolding's plane.
    expectNear(vertexInTop(trunk, 0), {200, -200, 0});
    expectNear(vertexInTop(trunk, 1), {0, -200, 0});
}

// A mate the host does not switch off would hold the branch: nothing turns, the mates stay as they
// were, and the refusal is told for the unfolding.
TEST_F(BranchTurning, AMateTheHostKeepsOnTurnsNothing)
{
    const IMateConstraints3DPtr mates = doc()->GetMateConstraints();
    const std::array<double, 3> end = vertexInTop(leg2, 1);
    world().clearCalls();
    world().writes().refuseEvery(qxhost::Write::UpdateMate);
    run({Step::pick(edgeOf(leg2)), Step::chooseItem(2, L"1"), typeAngle(L"90"), Step::pressControl(1)});
    world().writes().disarm();
    EXPECT_TRUE(turns().empty());
    for (int k = 0; k < mates->GetCount(); ++k)
        EXPECT_FALSE(IFeaturePtr(mates->GetItem(k))->IsExcluded()) << k;
    expectNear(vertexInTop(leg2, 1), end);
    ASSERT_EQ(world().messages.size(), 1u);
    EXPECT_EQ(world().messages[0].text, L"Не удалось записать изменения в документ U.qxa.");
}

TEST_F(BranchTurning, ThePictureAfterATurnDrawsTheTurnedLegWhereItsPlacementPutsIt)
{
    // The angle mate of 0 lays Отвод 2 along Отвод 1 until the turn switches it off: then nothing
    // holds Отвод 2's angle but its placement, turned 30° about the junction.
    run({Step::pick(edgeOf(leg2)), Step::chooseItem(2, L"1"), typeAngle(L"30"), Step::pressControl(1)});
    const std::vector<PictureBranch> branches = pictureBranches(qxhost::unfoldingSvg(*unfolding));
    ASSERT_EQ(branches.size(), 3u);
    EXPECT_EQ(overlappingBranches(branches), QStringList());
    std::map<QString, const PictureBranch*> byName;
    for (const PictureBranch& b : branches)
        byName[b.name] = &b;
    ASSERT_EQ(byName.size(), 3u);
    // The picture writes six significant digits.
    EXPECT_NEAR(angleBetween(*byName["Ствол"], *byName["Отвод 1"]), 0, 1e-3);
    EXPECT_NEAR(angleBetween(*byName["Отвод 1"], *byName["Отвод 2"]), 30, 1e-3);
    // Both legs leave the junction, where the trunk ends.
    for (const char* leg : {"Отвод 1", "Отвод 2"}) {
        EXPECT_NEAR(byName[leg]->from[0], byName["Ствол"]->to[0], 1e-3) << leg;
        EXPECT_NEAR(byName[leg]->from[1], byName["Ствол"]->to[1], 1e-3) << leg;
    }
}

TEST_F(BranchTurning, ADocumentWithoutBranchesOffersNothing)
{
    const Ref<qxhost::Document> plain = &scene().assembly("plain.qxa").document();
    IQuorixDocumentPtr(plain.get())->Activate();
    PartBuilder top(*plain, {});
    const IQuorixAPIObjectPtr edge = edgeOf(IModelObjectPtr(mo(top.polyline(L"Линия", {{0, 0, 0}, {10, 0, 0}}))));
    turn = std::make_unique<CTurnBranches>();
    world().agent() << Step::pick(edge) << Step::pressControl(1) << Step::pressButton(pbEsc);
    turn->CreatePanel();
    EXPECT_FALSE(world().agent().failed());
    EXPECT_FALSE(turn->Branch());
    EXPECT_TRUE(turns().empty());
}

namespace {

// Command 501 through the loaded module after command 500 built the sample's unfolding: the script
// names the branch's edge and the angle edit the way a user finds them.
class BranchTurningSession : public ::testing::Test {
protected:
    SessionRun run(const QString& pick, const QString& angle = QStringLiteral("30"))
    {
        const QString caption = QStringLiteral("Создать/обновить развертку жгута/кабеля");
        const QString script = QStringLiteral(R"({"qxscript": 1, "steps": [{"open": "loom.qxa"},
            {"command": 500, "user": [{"chooseItem": 1, "text": "W9", "on": "%1"}, {"pressControl": 2, "on": "%1"},
                                      {"openFile": "Развертка_W9.qxa"}]},
            {"command": 501, "user": [{"pick": %2}, {"typeText": "Угол поворота", "text": "%4", "on": "%3"},
                                      {"pressControl": 1, "on": "%3"}, {"pressButton": "esc", "on": "%3"}]}]})")
                                   .arg(caption, pick, QStringLiteral("Повернуть ветви развертки"), angle);
        QFile f(dir.filePath("script.json"));
        f.open(QIODevice::WriteOnly);
        f.write(script.toUtf8());
        f.close();
        return runSession(sampleOptions(dir.filePath("out"), f.fileName()));
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(BranchTurningSession, AScriptPicksAnEdgeOfABranchAndTypesTheAngleByCaption)
{
    const SessionRun good = run(R"({"document": "Развертка_W9.qxa", "part": [7], "object": "Отвод 2", "edge": 0})");
    ASSERT_EQ(good.status, 0) << good.err.toStdString() << good.out.toStdString();
    const SessionRun bad = run(R"({"document": "Развертка_W9.qxa", "part": [7], "object": "Отвод 2", "edge": 5})");
    EXPECT_NE(bad.status, 0);
    EXPECT_TRUE((bad.err + bad.out).contains(QString::fromUtf8("no edge 5 of \"Отвод 2\""))) << bad.err.toStdString();
}

TEST_F(BranchTurningSession, AHugeAngleTurnsByItsRestOfWholeTurns)
{
    // 1e308 is 296 past a whole number of turns; on its way to radians it stays finite.
    const SessionRun r = run(R"({"document": "Развертка_W9.qxa", "part": [7], "object": "Отвод 2", "edge": 0})", "1e308");
    ASSERT_EQ(r.status, 0) << r.err.toStdString() << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QString::fromUtf8("branch Отвод 2 turned 296° about its vertex 1"))) << r.out.toStdString();
}
