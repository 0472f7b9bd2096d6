// The building buttons of the route-picking process: "Создать провода" along the picked route curves
// and "Использовать связь как маршрут".
#include "routepickingfixture.h"
#include "routereaders.h"

#include "host/curves.h"
#include "support/refusals.h"

#include <algorithm>
#include <cmath>
#include <functional>

using namespace qxhost;

namespace {

// W1 with the route curves S1, S2, S3 from A (10 above X1's pin 1) up, across and down to D (10
// above X2's pin 1), the links of connections 1 (pins 1, one wire of 2.5) and 2 (pins 2, no wire).
class WiresFixture : public RoutePickingFixture, protected RouteReaders {
protected:
    void SetUp() override
    {
        RoutePickingFixture::SetUp();
        ActiveDocument3D()->DeleteObjects({api(r1), api(r2), api(r3)});
        s1 = harness->spline(L"S1", {a, b});
        s2 = harness->spline(L"S2", {b, c});
        s3 = harness->spline(L"S3", {c, d});
        l1 = link(L"1");
        l2 = link(L"2", 2);
        records = {record("A1*X1:1", "A2*X2:1", "1", "W1", cable("7")), record("A1*X1:2", "A2*X2:2", "2")};
    }
    void TearDown() override
    {
        s1.reset();
        s2.reset();
        s3.reset();
        l1.reset();
        l2.reset();
        RoutePickingFixture::TearDown();
    }

    static std::vector<Step> picks(const std::vector<Ref<ModelObj>>& objects)
    {
        std::vector<Step> steps;
        for (const auto& o : objects)
            steps.push_back(Step::pick(api(o)));
        return steps;
    }
    // Picks the curves, then the links, and presses "Создать провода".
    void createCables(const std::vector<Ref<ModelObj>>& curves, const std::vector<Ref<ModelObj>>& linkLines,
                      std::vector<Step> after = {})
    {
        std::vector<Step> steps = picks(curves);
        for (Step& s : picks(linkLines))
            steps.push_back(std::move(s));
        steps.push_back(Step::pressControl(Ids::idCreateCables));
        for (Step& s : after)
            steps.push_back(std::move(s));
        run(std::move(steps));
    }
    qxapi::IModelObjectPtr contactSpline(const QString& address) const
    {
        return harness->part()->FindObjectByName(("Контакт_" + address).toStdWString(), qxapi::qx3d_spline, true, false);
    }
    static std::vector<std::wstring> names(const std::vector<qxapi::IModelObjectPtr>& objects)
    {
        std::vector<std::wstring> out;
        for (const auto& o : objects)
            out.push_back(o ? o->GetName() : L"<null>");
        return out;
    }
    static double lengthOf(const qxapi::IModelObjectPtr& o)
    {
        const qxapi::IMathCurve3DPtr curve = o ? o->GetMathCurve() : qxapi::IMathCurve3DPtr();
        return curve ? curve->GetLength(qxapi::qxLUnMM) : -1.0;
    }
    // Takes the routes, tubes and contact splines out and shows the links again.
    void clearBuilt()
    {
        std::vector<qxapi::IQuorixAPIObjectPtr> built;
        for (const auto& o : contours(*harness))
            built.push_back(api(o));
        for (const auto& o : tubes(*harness))
            built.push_back(api(o));
        for (const auto& o : harnessObjects(qxapi::qx3d_spline))
            if (QString::fromStdWString(o->GetName()).startsWith(QStringLiteral("Контакт")))
                built.push_back(api(o));
        ActiveDocument3D()->DeleteObjects(built);
        mo(l1)->SetHidden(false);
        mo(l2)->SetHidden(false);
    }

    const Point a{2.5, 10, 0}, b{2.5, 30, 0}, c{102.5, 30, 0}, d{102.5, 10, 0};
    Ref<ModelObj> s1, s2, s3, l1, l2;
};

class PickedRouteWires : public WiresFixture {};
class ConnectionAsRoute : public WiresFixture {};

} // namespace

TEST_F(PickedRouteWires, TwoLinksAlongThreeCurvesInAnyOrder)
{
    struct Built {
        std::wstring name;
        double length;
    };
    std::map<QString, Built> first;
    const std::vector<std::vector<Ref<ModelObj>>> orders = {{s1, s2, s3}, {s3, s1, s2}};
    // Cable 7 is not among the harness's counts: its share counts once.
    cableIds = {{9, 2}};
    for (const auto& order : orders) {
        SCOPED_TRACE(QString::fromStdWString(mo(order.front())->GetName()).toStdString());
        clearBuilt();
        std::vector<Step> steps = picks(order);
        steps.push_back(Step::pick(api(l1)));
        steps.push_back(Step::pick(api(l2)));
        steps.push_back(Step::pressControl(Ids::idCreateCables));
        steps.push_back(probe([&] {
            EXPECT_TRUE(links().empty());
            EXPECT_TRUE(curves().empty());
        }));
        run(std::move(steps));

        ASSERT_EQ(contours(*harness).size(), 2u);
        const struct {
            QString id;
            std::wstring name;
            double diameter;
            Ref<ModelObj> link;
        } expected[] = {{"1", L"Трасса_A1*X1:1_A2*X2:1", 2.5, l1}, {"2", L"Трасса_A1*X1:2_A2*X2:2", 3.0, l2}};
        for (const auto& e : expected) {
            SCOPED_TRACE(e.id.toStdString());
            const qxapi::IModelObjectPtr contour = routeOf(e.id, *harness);
            ASSERT_TRUE(contour);
            EXPECT_EQ(contour->GetName(), e.name);
            EXPECT_DOUBLE_EQ(row(contour, "diam").toDouble(), e.diameter);
            const qxapi::IPipeElementPtr tube = tubeOf(contour, *harness);
            ASSERT_TRUE(tube);
            EXPECT_DOUBLE_EQ(tube->GetDiameter(), e.diameter);
            EXPECT_TRUE(contour->IsHidden());
            EXPECT_TRUE(mo(e.link)->IsHidden());
            // Three picked curves and a connecting spline at each pin.
            EXPECT_EQ(qxapi::IContour3DPtr(contour)->GetSegments().size(), 5u);
            const double length = lengthOf(contour);
            EXPECT_TRUE(std::isfinite(length) && length > 150);
            if (first.count(e.id)) {
                EXPECT_EQ(first[e.id].name, e.name);
                EXPECT_NEAR(first[e.id].length, length, 1e-6);
            } else {
                first[e.id] = {e.name, length};
            }
        }
        for (const auto& s : {s1, s2, s3})
            EXPECT_FALSE(mo(s)->IsHidden());
        EXPECT_EQ(contactSegments().size(), 4);
        expectBalancedLog(world());
    }
}

TEST_F(PickedRouteWires, ChainEndsAtTheContourEnds)
{
    // A loop left open by the offset: its two free ends are the first vertex of T1 and the last of
    // T3. Ends closer than 0.001 on every axis both meet both contour ends, and the later curve wins.
    ActiveDocument3D()->DeleteObjects({api(s1), api(s2), api(s3)});
    world().hooks().contourTolerance = 1e-4;
    const struct {
        const char* what;
        Point offset;
        bool bothOnT3;
    } cases[] = {
        {"0.001 along X", {-0.001, 0, 0}, false},
        {"0.001 along Y", {0, -0.001, 0}, false},
        {"0.001 along Z", {0, 0, -0.001}, false},
        {"below 0.001 on all three", {-0.0009, -0.0009, -0.0009}, true},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.what);
        // At the origin the offsets are exact differences; they take T3's end away from X1's pin 1.
        const Point start{0, 0, 0};
        const Ref<ModelObj> t1 = harness->spline(L"T1", {start, {30, 40, 0}});
        const Ref<ModelObj> t2 = harness->spline(L"T2", {{30, 40, 0}, {70, 40, 0}});
        const Ref<ModelObj> t3 =
            harness->spline(L"T3", {{70, 40, 0}, {start[0] + cs.offset[0], start[1] + cs.offset[1], start[2] + cs.offset[2]}});
        createCables({t1, t2, t3}, {l1});
        const qxapi::IModelObjectPtr first = qxapi::ISpline3DPtr(mo(t1))->GetVertexParam(0)->GetVertexObject();
        const qxapi::IModelObjectPtr last = qxapi::ISpline3DPtr(mo(t3))->GetVertexParam(1)->GetVertexObject();
        const qxapi::ISpline3DPtr toStart(contactSpline("A1*X1:1"));
        const qxapi::ISpline3DPtr toEnd(contactSpline("A2*X2:1"));
        ASSERT_TRUE(toStart && toEnd);
        EXPECT_TRUE(qxapi::SameObject(toStart->GetVertexParam(1)->GetAssociatedObject(), cs.bothOnT3 ? last : first));
        EXPECT_TRUE(qxapi::SameObject(toEnd->GetVertexParam(1)->GetAssociatedObject(), last));
        if (!cs.bothOnT3) {
            EXPECT_TRUE(routeOf("1", *harness));
        }
        ActiveDocument3D()->DeleteObjects({api(t1), api(t2), api(t3), qxapi::IQuorixAPIObjectPtr(toStart),
                                           qxapi::IQuorixAPIObjectPtr(toEnd)});
        mo(l1)->SetHidden(false);
    }
}

TEST_F(PickedRouteWires, OnePickedCurveCarriesBothEnds)
{
    ActiveDocument3D()->DeleteObjects({api(s1), api(s2), api(s3)});
    const Ref<ModelObj> only = harness->spline(L"Один", {{20, 10, 0}, {80, 10, 0}});
    createCables({only}, {l1});
    const qxapi::ISpline3DPtr spline(mo(only));
    // The start pin is nearer the first vertex, the end pin the last.
    EXPECT_TRUE(qxapi::SameObject(qxapi::ISpline3DPtr(contactSpline("A1*X1:1"))->GetVertexParam(1)->GetAssociatedObject(),
                                  spline->GetVertexParam(0)->GetVertexObject()));
    EXPECT_TRUE(qxapi::SameObject(qxapi::ISpline3DPtr(contactSpline("A2*X2:1"))->GetVertexParam(1)->GetAssociatedObject(),
                                  spline->GetVertexParam(1)->GetVertexObject()));
    const qxapi::IModelObjectPtr contour = routeOf("1", *harness);
    ASSERT_TRUE(contour);
    EXPECT_EQ(qxapi::IContour3DPtr(contour)->GetSegments().size(), 3u);
}

TEST_F(PickedRouteWires, ConnectingSplines)
{
    // A pin leads out along +X and S1 leaves A along +Y: the spline from X1's pin 1 up to A is
    // as long with the pin's tangent reversed, and keeps it reversed; at A the tangent of S1 as it
    // is gives the shorter curve.
    createCables({s1, s2, s3}, {l1});
    const qxapi::ISpline3DPtr spline(contactSpline("A1*X1:1"));
    ASSERT_TRUE(spline);
    for (int end : {0, 1}) {
        EXPECT_EQ(spline->GetTransitionType(end), qxapi::qxSTTConstraint);
        EXPECT_EQ(spline->GetConstraintKind(end), qxapi::qxNByPBPCTangent);
    }
    EXPECT_TRUE(spline->GetConstraintReverse(0));
    EXPECT_FALSE(spline->GetConstraintReverse(1));
    EXPECT_TRUE(qxapi::SameObject(spline->GetConstraintObject(1), mo(s1)));
}

TEST_F(PickedRouteWires, APinWithoutEdgesIsConstrainedAtTheChainEndOnly)
{
    x1->point(L"pin_3", {7.5, 0, 0});
    x2->point(L"pin_3", {7.5, 0, 0});
    world().noteEdit();
    const Ref<ModelObj> l3 = harness->link(L"3", x1->contact(L"pin_3"), x2->contact(L"pin_3"));
    records.push_back(record("A1*X1:3", "A2*X2:3", "3"));
    createCables({s1, s2, s3}, {l3});
    for (const char* address : {"A1*X1:3", "A2*X2:3"}) {
        SCOPED_TRACE(address);
        const qxapi::ISpline3DPtr spline(contactSpline(address));
        ASSERT_TRUE(spline);
        EXPECT_NE(spline->GetTransitionType(0), qxapi::qxSTTConstraint);
        EXPECT_EQ(spline->GetTransitionType(1), qxapi::qxSTTConstraint);
    }
    EXPECT_TRUE(routeOf("3", *harness));
}

TEST_F(PickedRouteWires, ASplineReachingThePinIsReusedAndTheSearchedChainTakesOver)
{
    // Only S2 is picked: the picked curves and the two pin splines make no contour, and the route
    // search from one pin spline to the other gives the chain through S1 and S3.
    const Ref<ModelObj> lead = harness->spline(L"Подвод", {{2.5, 0, 0}, a});
    const Ref<ModelObj> leadOut = harness->spline(L"Отвод", {{102.5, 0, 0}, d});
    const std::size_t told = world().messages.size();
    createCables({s2}, {l1});
    // The route is not the one picked: the user is told which chain was laid.
    ASSERT_EQ(world().messages.size(), told + 1);
    EXPECT_EQ(world().messages.back().text,
              L"Трасса Трасса_A1*X1:1_A2*X2:1 по указанным кривым не построена; проложена по кривым: Подвод, S1, S2, S3, Отвод");
    EXPECT_FALSE(contactSpline("A1*X1:1"));
    EXPECT_FALSE(contactSpline("A2*X2:1"));
    const qxapi::IModelObjectPtr contour = routeOf("1", *harness);
    ASSERT_TRUE(contour);
    EXPECT_EQ(contour->GetName(), L"Трасса_A1*X1:1_A2*X2:1");
    EXPECT_EQ(names(qxapi::IContour3DPtr(contour)->GetSegments()),
              (std::vector<std::wstring>{L"Подвод", L"S1", L"S2", L"S3", L"Отвод"}));
    EXPECT_DOUBLE_EQ(row(contour, "diam").toDouble(), 2.5);
    ASSERT_TRUE(tubeOf(contour, *harness));
    EXPECT_DOUBLE_EQ(tubeOf(contour, *harness)->GetDiameter(), 2.5);
    EXPECT_EQ(contours(*harness).size(), 1u);
}

TEST_F(PickedRouteWires, LinksThatGoWrong)
{
    const Ref<ModelObj> unknown = link(L"77", 2);
    const Ref<ModelObj> noPins = link(L"9", 2);
    const struct {
        const char* what;
        std::vector<Ref<ModelObj>> links;
        std::vector<QString> records;
        std::vector<QString> built;
        bool listsKept;
    } cases[] = {
        {"an id no record carries is skipped", {l1, unknown}, records, {"1"}, false},
        {"a link without pins ends the run", {l1, noPins, l2}, {records[0], record("A1*X7:1", "A2*X8:1", "9"), records[1]},
         {"1"}, true},
        {"two records of one id: the first", {l2}, {record("A1*X1:2", "A2*X2:2", "2", "W1", cable("7")), records[1]}, {"2"}, false},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.what);
        clearBuilt();
        records = cs.records;
        createCables({s1, s2, s3}, cs.links, {probe([&] {
                         EXPECT_EQ(links().size(), cs.listsKept ? cs.links.size() : 0u);
                         EXPECT_EQ(curves().size(), cs.listsKept ? 3u : 0u);
                     })});
        std::vector<QString> ids;
        for (const auto& contour : contours(*harness))
            ids.push_back(row(contour, "trassa_id"));
        EXPECT_EQ(ids, cs.built);
        // Only the built wires left connecting splines.
        EXPECT_EQ(contactSegments().size(), 2 * int(cs.built.size()));
        EXPECT_EQ(tubes(*harness).size(), cs.built.size());
        expectBalancedLog(world());
    }
    // The first of two records with id 2 carries the cable of 2.5.
    EXPECT_DOUBLE_EQ(row(routeOf("2", *harness), "diam").toDouble(), 2.5);
}

TEST_F(PickedRouteWires, APickedCurveEndingAtAConnectionPointIsThatEndAndFormingKeepsTheChain)
{
    // A connection without pins: its ends are the connectors' connection points, where the picked
    // end curves already end. Below them a loop and the straight chord that the search prefers.
    const qxapi::IModelObjectPtr from = x1->contact(L"Connect"), to = x2->contact(L"Connect");
    ASSERT_TRUE(from && to);
    const Ref<ModelObj> lead = harness->spline(L"Отвод XS3", {{0, 0, 0}, {0, -20, 0}});
    harness->spline(L"Прямой", {{0, -20, 0}, {100, -20, 0}});
    const Ref<ModelObj> loop1 = harness->spline(L"Петля 1", {{0, -20, 0}, {50, -50, 0}});
    const Ref<ModelObj> loop2 = harness->spline(L"Петля 2", {{50, -50, 0}, {100, -20, 0}});
    const Ref<ModelObj> leadOut = harness->spline(L"Ветвь XS4", {{100, -20, 0}, {100, 0, 0}});
    const Ref<ModelObj> noPins = harness->link(L"5", from, to);
    records = {record("A1*X1", "A2*X2", "5", "W1", cable("7")), records[1]};
    const std::size_t told = world().messages.size();
    createCables({lead, loop1, loop2, leadOut}, {noPins});

    const std::vector<std::wstring> picked = {L"Ветвь XS4", L"Отвод XS3", L"Петля 1", L"Петля 2"};
    const auto segmentsOf = [&] {
        const qxapi::IModelObjectPtr contour = routeOf("5", *harness);
        std::vector<std::wstring> segments = contour ? names(qxapi::IContour3DPtr(contour)->GetSegments()) : std::vector<std::wstring>();
        std::sort(segments.begin(), segments.end());
        return segments;
    };
    EXPECT_EQ(segmentsOf(), picked);
    EXPECT_NEAR(lengthOf(routeOf("5", *harness)), 40 + 2 * std::hypot(50.0, 30.0), 1e-6);
    EXPECT_TRUE(contactSegments().isEmpty());
    EXPECT_EQ(world().messages.size(), told);

    // Another row formed: the picked route is laid again along its own curves.
    std::vector<std::wstring> stored;
    for (const QString& r : records)
        stored.push_back(r.toStdWString());
    storeRecords(stored);
    buildCord.CreatePanel();
    ASSERT_TRUE(play(Step::pressControl(idButtonCord)));
    ASSERT_TRUE(play(Step::pressControl(idCreateAllPath)));
    EXPECT_EQ(segmentsOf(), picked);
    ASSERT_TRUE(play(Step::pressControl(idReturn)));
}

TEST_F(PickedRouteWires, TheEarlierRouteOfTheConnectionIsReplaced)
{
    const Ref<ModelObj> earlier = harness->route(L"Трасса_старая", {s1, s2, s3}, L"1");
    harness->tube(L"Провод", earlier, 2.0);
    const Ref<ModelObj> user = harness->route(L"Своя", {s1}, L"");
    const Ref<ModelObj> other = harness->route(L"Трасса_2", {s2}, L"2");
    createCables({s1, s2, s3}, {l1});
    EXPECT_EQ(names(contours(*harness)), (std::vector<std::wstring>{L"Своя", L"Трасса_2", L"Трасса_A1*X1:1_A2*X2:1"}));
    EXPECT_EQ(tubes(*harness).size(), 1u);
}

TEST_F(PickedRouteWires, BadInputBuildsNothing)
{
    const Ref<ModelObj> other = harness->route(L"Трасса_2", {s2}, L"2");
    const Ref<ModelObj> otherTube = harness->tube(L"Провод", other, 3.0);
    const Ref<ModelObj> wordId = link(L"abc", 2);
    const Ref<ModelObj> emptyId = link(L"", 2);
    const Ref<ModelObj> shortRecord = link(L"5", 2);
    const struct {
        const char* what;
        std::vector<Ref<ModelObj>> curves;
        Ref<ModelObj> link;
        bool failContours;
    } cases[] = {
        {"curves that do not chain", {s1, s3}, l1, false},
        {"the temporary contour fails", {s1, s2, s3}, l1, true},
        {"a non-numeric id", {s1, s2, s3}, wordId, false},
        {"an empty id", {s1, s2, s3}, emptyId, false},
        {"a record of fewer fields", {s1, s2, s3}, shortRecord, false},
    };
    records.push_back("A1*X7:1#W1*#A2*X8:1#W1*#ПВ#255#5");
    records.push_back(record("A1*X1:2", "A2*X2:2", ""));
    const int splines = splineCount();
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.what);
        if (cs.failContours)
            world().writes().refuseEvery(qxhost::Write::UpdateContour);
        createCables(cs.curves, {cs.link});
        world().writes().disarm();
        EXPECT_EQ(names(contours(*harness)), std::vector<std::wstring>{L"Трасса_2"});
        EXPECT_EQ(tubes(*harness).size(), 1u);
        EXPECT_EQ(splineCount(), splines);
        EXPECT_FALSE(mo(cs.link)->IsHidden());
        expectBalancedLog(world());
    }
}

// "Создать провода", "Использовать связь как маршрут" and the automatic route of a picked link with
// the host refusing one write, each of every kind in turn: a route short of its rows or its tube,
// or one whose curves the host did not make, goes again, and the user is told once; no contour
// without "trassa_id" or tube, and no temporary spline, is left for forming to take.
TEST_F(ConnectionAsRoute, ARouteWhoseWritesTheHostRefusesGoesAgainAndIsTold)
{
    const struct {
        const char* road;
        std::function<void()> build;
        // Lays the route when the host takes every write.
        bool lays;
    } roads[] = {
        {"cables", [&] { createCables({s1, s2, s3}, {l1}); }, true},
        {"link as route",
         [&] { run({Step::pick(api(l1)), Step::checkItem(Ids::idListLink, 0, true), Step::pressControl(Ids::idPathAsRoute)}); },
         true},
        {"automatic route", [&] { run({Step::pick(api(l1))}); }, false},
    };
    for (const auto& road : roads)
        for (const Write kind : {Write::AddRow, Write::CreateAttribute, Write::CreateObject, Write::UpdateObject, Write::UpdateContour}) {
            SCOPED_TRACE(road.road);
            int none = 0;
            EveryRefusal(Refusing::One, kind, [&](RefusalPoint& point) {
                clearBuilt();
                const std::size_t splinesBefore = harnessObjects(qxapi::qx3d_spline).size();
                const bool refused = point.refusing(world(), road.build);
                const auto laid = wholeRoutes(*harness, "1");
                if (!road.lays) {
                    EXPECT_EQ(harnessObjects(qxapi::qx3d_spline).size(), splinesBefore);
                }
                if (!refused) {
                    EXPECT_TRUE(point.n > 1 || !road.lays);
                    EXPECT_EQ(laid.size(), road.lays ? 1u : 0u);
                    EXPECT_TRUE(world().messages.empty());
                    return;
                }
                EXPECT_LE(world().messages.size(), 1u);
                if (laid.empty() && road.lays) {
                    ++none;
                    EXPECT_EQ(world().messages.size(), 1u);
                }
                // The refusal told, or the route laid along the searched chain instead, told.
                for (const auto& message : world().messages)
                    EXPECT_TRUE(message.text.rfind(L"Не удалось записать изменения в документ ", 0) == 0 ||
                                message.text.find(L"по указанным кривым не построена; проложена по кривым") != std::wstring::npos)
                        << QString::fromStdWString(message.text).toStdString();
            });
            if (road.lays && (kind == Write::AddRow || kind == Write::CreateObject || kind == Write::UpdateObject)) {
                EXPECT_GT(none, 0) << writeName(kind);
            }
        }
}

TEST_F(ConnectionAsRoute, EachPressTakesTheFirstTickedLink)
{
    run({Step::pick(api(l1)), Step::pick(api(l2)), Step::checkItem(Ids::idListLink, 0, true),
         Step::checkItem(Ids::idListLink, 1, true), Step::pressControl(Ids::idPathAsRoute), probe([&] {
             EXPECT_EQ(links(), std::vector<std::wstring>{L"Связь 2"});
             EXPECT_TRUE(routeOf("1", *harness));
             EXPECT_FALSE(routeOf("2", *harness));
         }),
         Step::pressControl(Ids::idPathAsRoute), probe([&] {
             EXPECT_TRUE(links().empty());
             EXPECT_TRUE(routeOf("2", *harness));
         }),
         // Nothing ticked any more: nothing happens.
         Step::pick(api(l1)), Step::pressControl(Ids::idPathAsRoute), probe([&] {
             EXPECT_EQ(links(), std::vector<std::wstring>{L"Связь 1"});
             EXPECT_EQ(contours(*harness).size(), 2u);
         })});
    const qxapi::IModelObjectPtr contour = routeOf("1", *harness);
    ASSERT_TRUE(contour);
    EXPECT_EQ(contour->GetName(), L"Трасса_A1*X1:1_A2*X2:1");
    EXPECT_TRUE(contour->IsHidden());
    const std::vector<qxapi::IModelObjectPtr> segments = qxapi::IContour3DPtr(contour)->GetSegments();
    ASSERT_EQ(segments.size(), 1u);
    // The spline runs from pin to pin, tangent to each pin's lead-out edge.
    const qxapi::ISpline3DPtr spline(segments.front());
    for (int end : {0, 1})
        EXPECT_EQ(spline->GetTransitionType(end), qxapi::qxSTTConstraint);
    EXPECT_TRUE(qxapi::SameObject(spline->GetVertexParam(0)->GetAssociatedObject(), pin(*x1, 1)));
    EXPECT_TRUE(qxapi::SameObject(spline->GetVertexParam(1)->GetAssociatedObject(), pin(*x2, 1)));
    // Both tangents along the chord as found: the straight spline of 100.
    EXPECT_NEAR(lengthOf(contour), 100.0, 1e-9);
    EXPECT_FALSE(spline->GetConstraintReverse(0));
    EXPECT_FALSE(spline->GetConstraintReverse(1));
    EXPECT_EQ(tubes(*harness).size(), 2u);
    expectBalancedLog(world());
}

TEST_F(ConnectionAsRoute, SizesAndColour)
{
    const struct {
        const char* what;
        QString cables;
        QString colour;
        double diameter;
        std::uint32_t colourCode;
    } cases[] = {
        {"no wire", "", "255", 3.0, 255},
        {"0.001 stays", "ПВ$1$$$$0.001$$$$7$$$$", "255", 0.001, 255},
        {"0.0009 is too thin", "ПВ$1$$$$0.0009$$$$7$$$$", "255", 3.0, 255},
        {"a colour that is no number", "", "синий", 3.0, 0},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.what);
        clearBuilt();
        QStringList fields = record("A1*X1:1", "A2*X2:1", "1", "W1", cs.cables).split('#');
        fields[5] = cs.colour;
        records = {fields.join('#')};
        run({Step::pick(api(l1)), Step::checkItem(Ids::idListLink, 0, true), Step::pressControl(Ids::idPathAsRoute)});
        const qxapi::IModelObjectPtr contour = routeOf("1", *harness);
        ASSERT_TRUE(contour);
        EXPECT_NEAR(row(contour, "diam").toDouble(), cs.diameter, 1e-6);
        const qxapi::IPipeElementPtr tube = tubeOf(contour, *harness);
        ASSERT_TRUE(tube);
        EXPECT_NEAR(tube->GetDiameter(), cs.diameter, 1e-6);
        EXPECT_EQ(qxapi::IModelObjectPtr(tube)->GetColorParam()->GetColor(), cs.colourCode);
    }
}

TEST_F(ConnectionAsRoute, APinWithoutEdgesAndLinksThatStay)
{
    x1->point(L"pin_3", {7.5, 0, 0});
    world().noteEdit();
    const Ref<ModelObj> l3 = harness->link(L"3", x1->contact(L"pin_3"), pin(*x2, 2));
    const Ref<ModelObj> unknown = link(L"77", 2);
    const Ref<ModelObj> noPins = link(L"9", 2);
    records.push_back(record("A1*X1:3", "A2*X2:2", "3"));
    records.push_back(record("A1*X7:1", "A2*X8:1", "9"));
    const Ref<ModelObj> earlier = harness->route(L"Трасса_3", {s2}, L"3");
    harness->tube(L"Провод", earlier, 2.0);
    const int splines = splineCount();
    run({Step::pick(api(unknown)), Step::pick(api(noPins)), Step::pick(api(l3)), Step::checkItem(Ids::idListLink, 0, true),
         Step::pressControl(Ids::idPathAsRoute), Step::checkItem(Ids::idListLink, 0, false),
         Step::checkItem(Ids::idListLink, 1, true), Step::pressControl(Ids::idPathAsRoute), probe([&] {
             // Links without a connection or without pins stay listed and build nothing.
             EXPECT_EQ(links().size(), 3u);
             EXPECT_EQ(splineCount(), splines);
         }),
         Step::checkItem(Ids::idListLink, 1, false), Step::checkItem(Ids::idListLink, 2, true),
         Step::pressControl(Ids::idPathAsRoute)});
    // The new route replaces the connection's earlier one, with its tube.
    ASSERT_EQ(contours(*harness).size(), 1u);
    const qxapi::IModelObjectPtr contour = routeOf("3", *harness);
    ASSERT_TRUE(contour);
    EXPECT_EQ(tubes(*harness).size(), 1u);
    const qxapi::ISpline3DPtr spline(qxapi::IContour3DPtr(contour)->GetSegments().front());
    EXPECT_NE(spline->GetTransitionType(0), qxapi::qxSTTConstraint);
    EXPECT_EQ(spline->GetTransitionType(1), qxapi::qxSTTConstraint);
    expectBalancedLog(world());
}

TEST_F(PickedRouteWires, AnotherConnectionsContactSegmentIsNeverThePinCurve)
{
    // Connection 2's contact segment runs from its pin to a hair beside pin 1: connection 1 gets a
    // contact segment of its own and its route keeps off the other one.
    const Ref<ModelObj> other = harness->spline(L"Контакт_A1*X1:2", {{5, 0, 0}, {2.5, 0.5, 0}});
    createCables({s1, s2, s3}, {l1});
    const qxapi::IModelObjectPtr contour = routeOf("1", *harness);
    ASSERT_TRUE(contour);
    ASSERT_TRUE(contactSpline("A1*X1:1"));
    const std::vector<std::wstring> segments = names(qxapi::IContour3DPtr(contour)->GetSegments());
    EXPECT_EQ(std::count(segments.begin(), segments.end(), L"Контакт_A1*X1:2"), 0);
    EXPECT_EQ(std::count(segments.begin(), segments.end(), L"Контакт_A1*X1:1"), 1);
}

TEST_F(PickedRouteWires, AContactSegmentMadeForOneLinkServesTheNextLinkOfThatPin)
{
    // Connection 3 joins the same pins as connection 1: its link finds the contact segments the
    // first link made in the same press and builds along them.
    const Ref<ModelObj> l3 = link(L"3");
    records.push_back(record("A1*X1:1", "A2*X2:1", "3"));
    createCables({s1, s2, s3}, {l1, l3});
    EXPECT_EQ(contactSegments().size(), 2);
    for (const QString id : {"1", "3"}) {
        SCOPED_TRACE(id.toStdString());
        const qxapi::IModelObjectPtr contour = routeOf(id, *harness);
        ASSERT_TRUE(contour);
        const std::vector<std::wstring> segments = names(qxapi::IContour3DPtr(contour)->GetSegments());
        for (const wchar_t* contact : {L"Контакт_A1*X1:1", L"Контакт_A2*X2:1"})
            EXPECT_EQ(std::count(segments.begin(), segments.end(), contact), 1);
    }
}
