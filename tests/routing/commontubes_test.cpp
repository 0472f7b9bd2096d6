// Forming the harness: "Common" tubes along the splines that several routes share, sized from the
// routes' diameters, gathered in the macro "Common", and the bend radii of those routes widened.
#include "journal/Journal.h"
#include "formingfixture.h"
#include "support/refusals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

using namespace qxhost;

namespace {

class CommonTubes : public FormingFixture {
protected:
    // A route over the curves with its id, diameter (none when empty) and bend radius.
    Ref<ModelObj> route(const std::vector<Ref<ModelObj>>& curves, const std::wstring& id, const std::wstring& diam, double bend = 0)
    {
        Ref<ModelObj> c = harness->route(L"Трасса " + id, curves, id, bend);
        if (!diam.empty())
            PartBuilder::rows(*c, {{L"diam", diam, {}}});
        return c;
    }
    // The panel over connections with these ids. Their routes run on stretches of the curves, not
    // from pin to pin, and the panel counts such a route as none: the row of each id that has a route
    // is unmarked here, as the panel marks a route that reaches its connectors.
    void openRouted(const std::vector<QString>& ids)
    {
        std::vector<QString> records;
        for (const QString& id : ids)
            records.push_back(record("A1*X1:1", "A2*X2:1", id, "W1", wire("2")));
        openPanel(records);
        for (int row = 1; row <= int(ids.size()); ++row)
            if (routeOf(ids[std::size_t(row - 1)], *harness))
                grid()->SetCellText(row, 0, L"");
    }
    std::vector<double> commonDiameters()
    {
        std::vector<double> out;
        for (const auto& t : tubes(*harness))
            if (t->GetName() == L"Common")
                out.push_back(qxapi::IPipeElementPtr(t)->GetDiameter());
        return out;
    }
    double bendOf(const Ref<ModelObj>& contour) { return qxapi::IContour3DPtr(mo(contour))->GetBendRadius(); }
    qxapi::IMacroObject3DPtr commonMacro()
    {
        return harness->part()->GetModelContainer()->GetMacroObjects()->FindByName(L"Common");
    }
};

} // namespace

TEST_F(CommonTubes, ThreeRoutesOnOneSplineGiveOneTubeOfTheBundleAndWiderBends)
{
    const Ref<ModelObj> a = route({r2}, L"1", L"4"), b = route({r2}, L"2", L"6"), c = route({r2}, L"3", L"8");
    openRouted({"1", "2", "3"});
    const int before = messageCount();
    buildCord.CreateCommonAreas();
    const double dc = std::sqrt(3.0) * 18 / 3;
    ASSERT_EQ(commonDiameters().size(), 1u);
    EXPECT_NEAR(commonDiameters()[0], dc, 1e-9);
    EXPECT_NEAR(dc, 10.392, 1e-3);
    for (const auto& r : {a, b, c})
        EXPECT_NEAR(bendOf(r), 2 * dc, 1e-9);
    EXPECT_EQ(messageCount(), before);
    const qxapi::IModelObjectPtr tube = tubes(*harness).back();
    EXPECT_EQ(tube->GetColorParam()->GetColor(), 255u);
    ASSERT_TRUE(commonMacro());
    ASSERT_EQ(commonMacro()->GetCount(), 1);
    EXPECT_TRUE(qxapi::SameObject(commonMacro()->GetItem(0), tube));
    expectBalancedLog();
}

TEST_F(CommonTubes, TwoRoutesThroughABendGetASecondTubeOnTheBendAndRerunsChangeNothing)
{
    const Ref<ModelObj> a = route({r1, r2}, L"1", L"5", 1), b = route({r2, r3}, L"2", L"5", 1);
    const Ref<ModelObj> replaced = harness->tube(L"xCommon", a, 1.0);
    const Ref<ModelObj> kept = harness->tube(L"common", b, 1.0);
    openRouted({"1", "2"});
    const double dc = std::sqrt(2.0) * 10 / 2;
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        buildCord.CreateCommonAreas();
        const std::vector<double> diameters = commonDiameters();
        ASSERT_EQ(diameters.size(), 2u);
        for (double d : diameters)
            EXPECT_NEAR(d, dc, 1e-9);
        EXPECT_NEAR(dc, 7.071, 1e-3);
        EXPECT_NEAR(bendOf(a), 2 * dc, 1e-9);
        EXPECT_NEAR(bendOf(b), 2 * dc, 1e-9);
        // The user's tube with "Common" in its name went, the lower-case one stays.
        EXPECT_EQ(tubes(*harness).size(), 3u);
        EXPECT_EQ(tubes(*harness).front()->GetName(), L"common");
        ASSERT_EQ(harness->part()->GetModelContainer()->GetMacroObjects()->GetCount(), 1);
        EXPECT_EQ(commonMacro()->GetCount(), 2);
    }
    expectBalancedLog();
}

// Forming with the host refusing one write, each of every kind in turn: every "Common" tube left is
// whole and in the macro; a harness not opened, or a macro refused, keeps the tubes laid before; a
// tube or bend not made is told once; the pass the host takes whole is the one before.
TEST_F(CommonTubes, ATubeOrBendTheHostRefusesIsLeftOutAndToldOnce)
{
    const Ref<ModelObj> a = route({r1, r2}, L"1", L"5", 1), b = route({r2, r3}, L"2", L"5", 1);
    openRouted({"1", "2"});
    buildCord.CreateCommonAreas();
    const double dc = std::sqrt(2.0) * 10 / 2;
    // The "Common" tubes: each has its bodies and stands in the one macro.
    const auto commons = [&] {
        std::vector<qxapi::IModelObjectPtr> out;
        for (const auto& t : tubes(*harness))
            if (t->GetName() == L"Common") {
                EXPECT_FALSE(t->GetFeature()->GetBodies().empty());
                out.push_back(t);
            }
        EXPECT_EQ(harness->part()->GetModelContainer()->GetMacroObjects()->GetCount(), 1);
        const qxapi::IMacroObject3DPtr macro = commonMacro();
        EXPECT_TRUE(macro && macro->GetCount() == int(out.size()));
        return out;
    };
    const auto whole = commons();
    ASSERT_EQ(whole.size(), 2u);
    for (const Write kind : {Write::CreateObject, Write::UpdateObject, Write::UpdateContour, Write::BeginEdit}) {
        int told = 0;
        EveryRefusal(Refusing::One, kind, [&](RefusalPoint& point) {
            // Bends to widen again.
            for (const auto& route : {a, b}) {
                qxapi::IContour3DPtr(mo(route))->SetBendRadius(1);
                ASSERT_TRUE(mo(route)->Update());
            }
            const auto earlier = commons();
            const int before = messageCount();
            point.arm(world());
            buildCord.CreateCommonAreas();
            const bool refused = point.disarm(world());
            const auto now = commons();
            if (!refused) {
                ASSERT_GT(point.n, 1);
                return;
            }
            if (messageCount() == before) {
                // Taken whole after all.
                EXPECT_EQ(now.size(), 2u);
                EXPECT_NEAR(bendOf(a), 2 * dc, 1e-9);
                EXPECT_NEAR(bendOf(b), 2 * dc, 1e-9);
                return;
            }
            ++told;
            ASSERT_EQ(messageCount(), before + 1);
            EXPECT_EQ(world().messages.back().text, L"Не удалось записать изменения в документ cabinet.qxa.");
            EXPECT_LE(now.size(), 2u);
            // Nothing begun: the tubes laid before stay.
            if (kind == Write::BeginEdit || (kind == Write::CreateObject && point.n == 1)) {
                ASSERT_EQ(now.size(), earlier.size());
                for (std::size_t i = 0; i < now.size(); ++i)
                    EXPECT_TRUE(qxapi::SameObject(now[i], earlier[i]));
            }
            // The next forming lays them whole.
            buildCord.CreateCommonAreas();
            EXPECT_EQ(commons().size(), 2u);
        });
        if (kind != Write::UpdateContour) {
            EXPECT_GT(told, 0) << writeName(kind);
        }
    }
}

TEST_F(CommonTubes, StretchesOfOneRouteOrOneDiameterGiveNoTube)
{
    const struct {
        const char* what;
        bool second;
    } cases[] = {
        {"one route only", false},
        {"a second contour without a diameter", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Ref<ModelObj> a = route({r2}, L"1", L"5", 1);
        Ref<ModelObj> b;
        if (c.second)
            b = route({r2}, L"2", L"", 1);
        openRouted({"1"});
        buildCord.CreateCommonAreas();
        EXPECT_TRUE(commonDiameters().empty());
        EXPECT_EQ(bendOf(a), 1.0);
        ASSERT_TRUE(commonMacro());
        EXPECT_EQ(commonMacro()->GetCount(), 0);
        for (const auto& contour : contours(*harness))
            ASSERT_NO_FATAL_FAILURE(top->document().DeleteObjects({qxapi::IQuorixAPIObjectPtr(contour)}));
    }
}

// A bundle whose diameter is no finite number (the factor, or diameters too large to add) lays no
// tube of radius 0 and leaves the bends as they were.
TEST_F(CommonTubes, ABundleOfNoFiniteDiameterGivesNoTube)
{
    const struct {
        const char* what;
        const char* kd;
        const wchar_t* diam;
    } cases[] = {
        {"a factor that is no number", "nan", L"5"},
        {"an infinite factor", "inf", L"5"},
        {"diameters whose sum overflows", "1", L"1e308"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dataConfig[cfgKd] = c.kd;
        const Ref<ModelObj> a = route({r2}, L"1", c.diam, 1), b = route({r2}, L"2", c.diam, 1);
        openRouted({"1", "2"});
        buildCord.CreateCommonAreas();
        EXPECT_TRUE(commonDiameters().empty());
        EXPECT_EQ(bendOf(a), 1.0);
        EXPECT_EQ(bendOf(b), 1.0);
        ASSERT_TRUE(commonMacro());
        EXPECT_EQ(commonMacro()->GetCount(), 0);
        for (const auto& contour : contours(*harness))
            ASSERT_NO_FATAL_FAILURE(top->document().DeleteObjects({qxapi::IQuorixAPIObjectPtr(contour)}));
    }
}

TEST_F(CommonTubes, ARouteThroughTwoStretchesTakesTheLargerOnceAndALargerRadiusStays)
{
    // R1 is shared by routes 1 and 2, R2 by routes 1 and 3. With kr 1 the wider bend fits R1.
    dataConfig[cfgKr] = "1";
    const Ref<ModelObj> one = route({r1, r2}, L"1", L"4", 1);
    const Ref<ModelObj> two = route({r1}, L"2", L"4", 50);
    const Ref<ModelObj> three = route({r2}, L"3", L"12", 1);
    openRouted({"1", "2", "3"});
    buildCord.CreateCommonAreas();
    const double small = std::sqrt(2.0) * 8 / 2, large = std::sqrt(2.0) * 16 / 2;
    EXPECT_NEAR(bendOf(one), large, 1e-9);
    EXPECT_EQ(bendOf(two), 50.0);
    EXPECT_NEAR(bendOf(three), large, 1e-9);
    int smallTubes = 0, largeTubes = 0;
    for (double d : commonDiameters()) {
        smallTubes += std::abs(d - small) < 1e-9;
        largeTubes += std::abs(d - large) < 1e-9;
    }
    EXPECT_GE(smallTubes, 1);
    EXPECT_GE(largeTubes, 1);
}

TEST_F(CommonTubes, AMarkedRowStopsFormingWithTheReport)
{
    const Ref<ModelObj> a = route({r2}, L"1", L"4"), b = route({r2}, L"2", L"6");
    openRouted({"1", "2", "3"});
    ASSERT_EQ(mark(3), L"#");
    world().clearCalls();
    const int before = messageCount();
    buildCord.CreateCommonAreas();
    EXPECT_EQ(messageCount(), before + 1);
    EXPECT_TRUE(commonDiameters().empty());
    EXPECT_FALSE(commonMacro());
    EXPECT_TRUE(world().calls("BeginEdit").empty());
}

TEST_F(CommonTubes, FormingFromThePanelBuildsMissingRoutesFirst)
{
    openPanel({record("A1*X1:1", "A2*X2:1", "1", "W1", wire("2", "7")), record("A1*X1:1", "A2*X2:1", "2", "W1", wire("2", "8"))});
    const int before = messageCount();
    ASSERT_TRUE(play(Step::pressControl(idButtonCord)));
    ASSERT_TRUE(play(Step::pressControl(idCreateCord)));
    EXPECT_EQ(mark(1), L"");
    EXPECT_EQ(mark(2), L"");
    EXPECT_EQ(messageCount(), before);
    EXPECT_EQ(contours(*harness).size(), 2u);
    const std::vector<double> diameters = commonDiameters();
    ASSERT_FALSE(diameters.empty());
    for (double d : diameters)
        EXPECT_NEAR(d, std::sqrt(2.0) * 4 / 2, 1e-6);
    ASSERT_TRUE(commonMacro());
    EXPECT_EQ(commonMacro()->GetCount(), int(diameters.size()));
    expectBalancedLog();
}

TEST_F(CommonTubes, ACommonTubeIsNamedMasslessAndKeptOnlyWhenBuilt)
{
    const Ref<ModelObj> a = route({r2}, L"1", L"4");
    const auto edges = mo(a)->GetFeature()->GetObjects({qxapi::qx3d_edge});
    ASSERT_FALSE(edges.empty());
    const qxapi::IEdgePtr edge(edges.front());
    openRouted({"1"});
    const std::size_t kept = buildCord.CommonTubes().size();

    EXPECT_TRUE(buildCord.CreateCommonTube(harness->part(), edge, 2.5, 65280));
    ASSERT_EQ(buildCord.CommonTubes().size(), kept + 1);
    const qxapi::IModelObjectPtr tube = buildCord.CommonTubes().back();
    EXPECT_EQ(tube->GetName(), L"Common");
    EXPECT_EQ(tube->GetColorParam()->GetColor(), 65280u);
    EXPECT_EQ(qxapi::IPipeElementPtr(tube)->GetDiameter(), 5.0);
    const QJsonObject body = dynamic_cast<ModelObj*>(tube.get())->data("test")->extra.value("bodies").toArray().at(0).toObject();
    EXPECT_EQ(body.value("name").toString(), "Common");
    EXPECT_EQ(body.value("mass").toDouble(-1), 0.0);
    EXPECT_EQ(body.value("secondValue").toDouble(-1), 0.0);
    EXPECT_EQ(body.value("massOption").toInt(), 1);

    // No edge makes nothing; a tube the host cannot build is not kept, and the laying's journal
    // takes it out of the harness.
    const auto before = tubes(*harness).size();
    EXPECT_TRUE(buildCord.CreateCommonTube(harness->part(), {}, 2.5, 0));
    EXPECT_EQ(tubes(*harness).size(), before);
    Journal laying;
    EXPECT_FALSE(buildCord.CreateCommonTube(harness->part(), edge, 0.0, 0));
    EXPECT_EQ(buildCord.CommonTubes().size(), kept + 1);
    laying.giveUp("the tube came out unbuilt");
    EXPECT_EQ(tubes(*harness).size(), before);
}

TEST_F(CommonTubes, ABendTooWideForAShortLegKeepsItsRadiusAndEveryLengthAfterReopening)
{
    // A 12 mm leg after a right-angle bend: the bundle's bend radius (kr 4) cannot fit there.
    dataConfig[cfgKd] = "1.3";
    dataConfig[cfgKr] = "4";
    const Ref<ModelObj> d = harness->spline(L"D", {{300, 40, 20}, {300, 180, 10}});
    const Ref<ModelObj> a = harness->spline(L"A", {{0, 60, 20}, {12, 60, 20}});
    const Ref<ModelObj> b = harness->spline(L"B", {{12, 60, 20}, {12, 160, 20}});
    const Ref<ModelObj> c = harness->spline(L"C", {{12, 160, 20}, {300, 40, 20}});
    const Ref<ModelObj> one = route({a, b, c, d}, L"1", L"2", 2), two = route({a, b, c}, L"2", L"2", 2);
    harness->tube(L"Провод", one, 2);
    harness->tube(L"Провод", two, 2);
    openRouted({"1", "2"});
    buildCord.CreateCommonAreas();
    EXPECT_EQ(bendOf(one), 2.0);
    EXPECT_EQ(bendOf(two), 2.0);
    ASSERT_FALSE(commonDiameters().empty());

    // Route contours and tubes by name with their lengths.
    const auto lengths = [](const qxapi::IPartPtr& part) {
        std::multimap<std::wstring, double> out;
        for (const auto& contour : part->GetModelContainer()->GetObjects(qxapi::qx3d_Contour3D))
            out.emplace(contour->GetName(), contour->GetMathCurve() ? contour->GetMathCurve()->GetLength(qxapi::qxLUnMM) : 0.0);
        for (const auto& tube : part->GetModelContainer()->GetObjects(qxapi::qx3d_PipeElement)) {
            double length = 0;
            for (const auto& edge : qxapi::IPipeElementPtr(tube)->GetTrajectory())
                if (edge && edge->GetMathCurve())
                    length += edge->GetMathCurve()->GetLength(qxapi::qxLUnMM);
            out.emplace(tube->GetName(), length);
        }
        return out;
    };
    const auto built = lengths(harness->part());
    for (const auto& [name, length] : built)
        EXPECT_GT(length, 1.0) << QString::fromStdWString(name).toStdString();

    buildCord.Release();
    const std::wstring path = top->document().path();
    ASSERT_TRUE(top->document().Close(qxapi::qxCloseSave));
    Ref<Document> again = world().openDocument(path, true);
    qxapi::IPartPtr reopened;
    const qxapi::IPartsPtr parts = again->GetTopPart()->GetParts();
    for (int i = 0; i < parts->GetCount(); ++i)
        if (parts->GetItem(i)->GetName() == L"Жгут")
            reopened = parts->GetItem(i);
    ASSERT_TRUE(reopened);
    const auto after = lengths(reopened);
    ASSERT_EQ(after.size(), built.size());
    for (auto i = built.begin(), j = after.begin(); i != built.end(); ++i, ++j) {
        EXPECT_EQ(j->first, i->first);
        EXPECT_NEAR(j->second, i->second, 1e-6) << QString::fromStdWString(i->first).toStdString();
    }
}

TEST_F(CommonTubes, ArcsWhereRoutesBendAlikeGetOneTubeEach)
{
    const Ref<ModelObj> a = route({r1, r2, r3}, L"1", L"5", 1), b = route({r1, r2, r3}, L"2", L"5", 1);
    openRouted({"1", "2"});
    buildCord.CreateCommonAreas();
    // The three stretches and the two bends between them.
    std::vector<std::array<double, 6>> ends;
    for (const auto& t : tubes(*harness)) {
        const auto trajectory = qxapi::IPipeElementPtr(t)->GetTrajectory();
        ASSERT_EQ(trajectory.size(), 1u);
        std::array<double, 6> e{};
        qxapi::IEdgePtr(trajectory.front())->GetEndPoint(0, e[0], e[1], e[2]);
        qxapi::IEdgePtr(trajectory.front())->GetEndPoint(1, e[3], e[4], e[5]);
        for (const auto& other : ends) {
            double gap = 0;
            for (int k = 0; k < 6; ++k)
                gap = std::max(gap, std::abs(other[std::size_t(k)] - e[std::size_t(k)]));
            EXPECT_GT(gap, 0.1) << "two tubes along one stretch";
        }
        ends.push_back(e);
    }
    EXPECT_EQ(commonDiameters().size(), 5u);
    EXPECT_EQ(commonMacro()->GetCount(), 5);
}

TEST_F(CommonTubes, FormingOneRowAgainLaysTheSharedStretchesAgain)
{
    openPanel({record("A1*X1:1", "A2*X2:1", "1", "W1", wire("2", "7")), record("A1*X1:1", "A2*X2:1", "2", "W1", wire("3", "8"))});
    ASSERT_TRUE(play(Step::pressControl(idButtonCord)));
    ASSERT_TRUE(play(Step::pressControl(idCreateCord)));
    const std::size_t laid = commonDiameters().size();
    ASSERT_GT(laid, 0u);
    const auto radii = [&] {
        std::vector<double> out;
        for (const QString id : {"1", "2"})
            out.push_back(qxapi::IContour3DPtr(routeOf(id, *harness))->GetBendRadius());
        return out;
    };
    const std::vector<double> formed = radii();
    ASSERT_EQ(formed[0], formed[1]);

    grid()->SetCurrentRow(1);
    ASSERT_TRUE(play(Step::pressControl(idCreateSelectPath)));
    EXPECT_EQ(mark(1), L"");
    EXPECT_EQ(commonDiameters().size(), laid);
    EXPECT_EQ(radii(), formed);
    // The macro lists the tubes there are, each once.
    ASSERT_TRUE(commonMacro());
    const std::vector<qxapi::IModelObjectPtr> tubesNow = tubes(*harness);
    EXPECT_EQ(commonMacro()->GetCount(), int(laid));
    for (const auto& listed : commonMacro()->GetObjects())
        EXPECT_TRUE(std::any_of(tubesNow.begin(), tubesNow.end(), [&](const auto& t) { return qxapi::SameObject(t, listed); }));
    expectBalancedLog();
}

// Forming a formed harness again lays its shared stretches only where they no longer stand as laid.
// With nothing to lay, a host refusing every write of the stretches refuses none and nothing is
// told; what the user changed is laid again, and while the host refuses that, the harness's document
// is told not written at every forming, until one lays it whole.
TEST_F(CommonTubes, FormingAgainLaysOnlyWhatNoLongerStandsAndTellsEachRefusalOfIt)
{
    openPanel({record("A1*X1:1", "A2*X2:1", "1", "W1", wire("2", "7")), record("A1*X1:1", "A2*X2:1", "2", "W1", wire("3", "8"))});
    ASSERT_TRUE(play(Step::pressControl(idButtonCord)));
    ASSERT_TRUE(play(Step::pressControl(idCreateCord)));
    const auto commons = [&] {
        std::vector<qxapi::IModelObjectPtr> out;
        for (const auto& t : tubes(*harness))
            if (t->GetName() == L"Common")
                out.push_back(t);
        return out;
    };
    const auto bends = [&] {
        std::vector<double> out;
        for (const QString id : {"1", "2"})
            out.push_back(qxapi::IContour3DPtr(routeOf(id, *harness))->GetBendRadius());
        return out;
    };
    const auto sameTubes = [](const std::vector<qxapi::IModelObjectPtr>& a, const std::vector<qxapi::IModelObjectPtr>& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) { return qxapi::SameObject(x, y); });
    };
    const std::size_t laid = commons().size();
    ASSERT_GT(laid, 0u);
    const std::vector<double> formed = bends();
    // Forming again with every write of the stretches refused: whether it told (the host refused).
    const auto formRefused = [&] {
        for (const Write kind : {Write::CreateObject, Write::UpdateObject, Write::UpdateContour, Write::DeleteObjects})
            world().writes().refuseEvery(kind);
        const int before = messageCount();
        const std::uint64_t refusedBefore = world().writes().refused();
        EXPECT_TRUE(play(Step::pressControl(idCreateCord)));
        world().writes().disarm();
        const bool told = messageCount() > before;
        EXPECT_EQ(told, world().writes().refused() > refusedBefore);
        if (told) {
            EXPECT_EQ(messageCount(), before + 1);
            EXPECT_EQ(world().messages.back().text, L"Не удалось записать изменения в документ cabinet.qxa.");
        }
        return told;
    };
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Case> cases{
        {"the stretches as laid", [] {}},
        {"a tube the user deleted", [&] { top->document().DeleteObjects({qxapi::IQuorixAPIObjectPtr(commons().front())}); }},
        {"bends the user narrowed",
         [&] {
             for (const QString id : {"1", "2"}) {
                 qxapi::IContour3DPtr(routeOf(id, *harness))->SetBendRadius(1);
                 ASSERT_TRUE(qxapi::IModelObjectPtr(routeOf(id, *harness))->Update());
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        const bool changed = commons().size() != laid || bends() != formed;
        const std::vector<qxapi::IModelObjectPtr> standing = commons();
        // A host that refuses again is told again: the harness still keeps what stood.
        for (int forming = 1; forming <= 2; ++forming) {
            EXPECT_EQ(formRefused(), changed) << forming;
            EXPECT_TRUE(sameTubes(commons(), standing)) << forming;
        }
        // One forming the host takes lays it all; after it there is nothing to lay, refused or not.
        const int before = messageCount();
        ASSERT_TRUE(play(Step::pressControl(idCreateCord)));
        EXPECT_EQ(messageCount(), before);
        EXPECT_EQ(commons().size(), laid);
        EXPECT_EQ(bends(), formed);
        const std::vector<qxapi::IModelObjectPtr> relaid = commons();
        EXPECT_FALSE(formRefused());
        EXPECT_TRUE(sameTubes(commons(), relaid));
        ASSERT_TRUE(commonMacro());
        EXPECT_EQ(commonMacro()->GetCount(), int(laid));
    }
    expectBalancedLog();
}
