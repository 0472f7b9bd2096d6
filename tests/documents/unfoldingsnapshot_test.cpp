// The snapshot of a harness that the unfolding reads: route parameters, connector designations and
// the material tubes on the route segments.
#include "unfoldingfixture.h"

#include "host/contours.h"

#include <QJsonArray>

using namespace qxapi;

namespace {
class UnfoldingSnapshot : public UnfoldingFixture {};
} // namespace

TEST_F(UnfoldingSnapshot, OneTableOfCases)
{
    const QString snapFile = scene().file("snap.qxa", L"Снимок", [](qxhost::PartBuilder& top) {
        auto a = top.spline(L"A", {{0, 0, 0}, {10, 0, 0}});
        auto b = top.spline(L"B", {{10, 0, 0}, {20, 0, 0}});
        auto s = top.spline(L"S", {{20, 0, 0}, {30, 0, 0}});
        auto c = top.spline(L"C", {{100, 0, 0}, {110, 0, 0}});
        // A bare contour: no table, no sweep, radius 0.
        qxhost::Ref<qxhost::ModelObj> bare = top.object(qx3d_Contour3D, L"Голый");
        for (const auto& segment : {a, b, s})
            bare->AddSegment(mo(segment));
        bare->Update();
        qxhost::Ref<qxhost::ModelObj> withSweeps = route(top, L"C-route", {c}, L"5");
        // Two sweeps along it: the later one names the route's tube.
        for (const wchar_t* name : {L"Протяжка 1", L"Протяжка 2"})
            top.object(qxhost::sweepKind, name)
                ->data("sweep")
                ->extra.insert("trajectory", QJsonArray{qxhost::objectReference(*withSweeps, {})});
        top.route(L"A-route", {a}, L"6");
        // A pipe of a stored material on contours 0 and 2, one of a material the harness does not
        // store, one with a table of other rows, one without tables, one on contour 1.
        auto pipe = [&top](const std::wstring& name, const qxhost::Ref<qxhost::ModelObj>& along) {
            qxhost::Ref<qxhost::ModelObj> p = top.object(qx3d_PipeElement, name);
            p->SetDiameter(4);
            p->SetTrajectory({mo(along)});
            p->Update();
            return p;
        };
        qxhost::PartBuilder::rows(*pipe(L"P1", a),
                                  {{L"name", L"Трубка", {}}, {L"rmin", L"1", {}}, {L"rmax", L"2", {}}, {L"color", L"7", {}}, {L"id", L"4", {}}});
        qxhost::PartBuilder::rows(*pipe(L"P5", b), {{L"name", L"Лента", {}}, {L"id", L"9", {}}});
        // Stored materials the bill of materials leaves out, for a tube's radius and for the row's
        // count: neither is drawn.
        qxhost::PartBuilder::rows(*pipe(L"P6", b),
                                  {{L"name", L"Лента", {}}, {L"rmin", L"1", {}}, {L"rmax", L"nan", {}}, {L"color", L"7", {}}, {L"id", L"5", {}}});
        qxhost::PartBuilder::rows(*pipe(L"P7", b),
                                  {{L"name", L"Шнур", {}}, {L"rmin", L"1", {}}, {L"rmax", L"2", {}}, {L"color", L"7", {}}, {L"id", L"6", {}}});
        qxhost::PartBuilder::rows(*pipe(L"P2", s), {{L"other", L"x", {}}});
        pipe(L"P3", c);
        // A tube goes with the first route that runs along its spline, however many pipes are read
        // before it.
        qxhost::PartBuilder::rows(*pipe(L"P4", c),
                                  {{L"name", L"Кембрик", {}}, {L"rmin", L"0.5", {}}, {L"rmax", L"1", {}}, {L"color", L"3", {}}, {L"id", L"4", {}}});
        top.child(L"Колодка");
        top.child(L"Наконечник");
    });
    qxhost::PartBuilder(*assembly, {}).insert(snapFile).rows({{L"cord_name", L"W5", {}}});
    // The assembly designates the harness's connectors; material 4 is stored on one of them.
    qxhost::PartBuilder(*assembly, {2, 0})
        .rows({{L"refdes_1", L"W5", {}}, {L"refdes_2", L"XS1", {}}})
        .rows({{L"id", L"4", {}}, {L"value", L"1", {}}, {L"count", L"1", {}}}, 1)
        .rows({{L"id", L"5", {}}, {L"value", L"1", {}}, {L"count", L"1", {}}}, 2)
        .rows({{L"id", L"6", {}}, {L"value", L"1", {}}, {L"count", L"-7", {}}}, 3);

    scanning.ReadParamsCord(at({2}));
    EXPECT_EQ(scanning.RouteParams(),
              (std::vector<QString>{"#######0", "3#Протяжка 2#255#W9*XS10:1#W9*XS11:1#K5#5#10", "######6#0"}));
    EXPECT_EQ(scanning.PartDesignations(), (std::vector<QString>{"XS1", ""}));
    ASSERT_EQ(scanning.RouteTubes().size(), 3u);
    EXPECT_EQ(scanning.RouteTubes()[0], QList<QString>{"Трубка;1;2;7;0;A"});
    EXPECT_EQ(scanning.RouteTubes()[1], QList<QString>{"Кембрик;0.5;1;3;0;C"});
    EXPECT_TRUE(scanning.RouteTubes()[2].isEmpty());

    // A second reading replaces the first; the loom's material tube lies on segment 1 of route 0.
    scanning.ReadParamsCord(at({0}));
    EXPECT_EQ(scanning.RouteParams().size(), 3u);
    EXPECT_EQ(scanning.RouteParams()[2], "3##255#W9*XS10:1#W9*XS11:1#K3#3#10");
    EXPECT_EQ(scanning.RouteTubes()[0], QList<QString>{"Трубка ТУТ 6/3;1.5;3;65280;1;Отвод 1"});
    EXPECT_TRUE(scanning.PartDesignations().empty());
}
