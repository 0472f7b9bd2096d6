// The local parts of a harness rebuilt as a second forming does (the parts of the run before deleted
// with their macro object, one part per wire, material and lug found or made, lengths and masses
// added up, the connectors' designations), on a harness of 1,000 and of 2,000 connections: a trunk
// of route curves with a leg to every connector, each connection's route over the trunk between two
// connectors, one wire per connection shared out over five routes, connectors from two shared
// component files and one of their own, a material on every tenth connector and lugs in the table
// of connections. Each repetition gets a fresh harness whose parts a first run made. Beside it the
// same host work in raw host calls (RawLocalParts): the edit of the harness part, the previous parts
// deleted with their macro object, the property list, every route contour's tables and length, one
// part per wire, material and lug found among those made or built in its own document, saved,
// embedded and its file removed, the new macro object, the connectors' designations, the edit ended
// and the assembly rebuilt. Prints the ratio per size and how the times grow when the harness doubles.
#include "ratio.h"
#include "rawlocalparts.h"

#include "frame/globals.h"
#include "host/application.h"
#include "host/document.h"
#include "host/scene.h"
#include "host/world.h"
#include "materials/LocalParts.h"

#include <QApplication>

#include <memory>
#include <string>

using namespace qxapi;
using qxhost::PartBuilder;
using qxhost::Ref;
using qxhost::ModelObj;

namespace {

constexpr int connectionCounts[] = {1000, 2000};
constexpr int routesPerWire = 5;
constexpr int connectionsPerConnector = 4;
constexpr double legLength = 60, pitch = 20;

struct Fixture {
    qxhost::World world;
    IPartPtr harness;

    explicit Fixture(int connections)
    {
        // Each connector's connection point at its origin, where its leg ends: every route ends at
        // its connection's connectors, as forming laid it.
        const auto connectionPoint = [](PartBuilder& p) { p.pin(L"Connect", {0, 0, 0}); };
        const QString four = world.scene().file("connector_4pin.qxp", L"Вилка 4", connectionPoint, true);
        const QString two = world.scene().file("connector_2pin.qxp", L"Вилка 2", connectionPoint, true);
        PartBuilder top = world.scene().assembly("cabinet.qxa");
        PartBuilder cord = top.harnessPart(L"Жгут", L"W1");
        harness = cord.part();
        const int connectors = connections / connectionsPerConnector + 1;
        std::vector<Ref<ModelObj>> trunk, legs;
        for (int c = 0; c < connectors; ++c) {
            const double x = pitch * c;
            if (c + 1 < connectors)
                trunk.push_back(cord.spline(L"Ствол " + std::to_wstring(c), {{x, 0, 0}, {x + pitch, 0, 0}}));
            legs.push_back(cord.spline(L"Отвод " + std::to_wstring(c), {{x, 0, 0}, {x, legLength, 0}}));
            const std::wstring designation = L"XS" + std::to_wstring(c + 1);
            PartBuilder connector = c == 0 ? cord.child(L"Розетка") : cord.insert(c % 2 ? four : two);
            if (c == 0)
                connectionPoint(connector);
            connector.designate(L"W1", designation).origin(x, legLength, 0);
            if (c % 10 == 0)
                connector.rows({{L"mark", L"ТУТ 10/5", {}}, {L"doc", L"ТУ 2247", {}}, {L"value", L"0.05", {}}, {L"count", L"1", {}},
                                {L"unit", L"м", {}}, {L"massa_u", L"0.011", {}}, {L"name", L"Трубка", {}}, {L"razdel", L"Материалы", {}}},
                               1);
        }
        cord.rows({{L"mark", L"Лента", {}}, {L"doc", L"ГОСТ 1", {}}, {L"value", L"2.5", {}}, {L"count", L"2.0", {}},
                   {L"unit", L"м", {}}, {L"massa_u", L"0.01", {}}, {L"name", L"Лента ПВХ", {}}, {L"razdel", L"Материалы", {}}},
                  1);
        const int wires = connections / routesPerWire;
        std::vector<std::wstring> records;
        for (int k = 0; k < connections; ++k) {
            // From connector a to connector b over the trunk between them.
            const int a = k / connectionsPerConnector, b = (a + 1 + k % 3) % connectors;
            const int low = std::min(a, b), high = std::max(a, b);
            std::vector<Ref<ModelObj>> curves{legs[std::size_t(low)]};
            curves.insert(curves.end(), trunk.begin() + low, trunk.begin() + high);
            curves.push_back(legs[std::size_t(high)]);
            const std::wstring id = std::to_wstring(k + 1);
            Ref<ModelObj> route = cord.route(L"Трасса " + id, curves, id);
            PartBuilder::rows(*route, {{L"dop_conn", L"0.05", {}}, {L"dop_creep_m", L"0.1", {}}, {L"dop_creep_p", L"3", {}}});
            const int wire = k % wires;
            PartBuilder::rows(*route,
                              {{L"cable_name", L"ПВ-" + std::to_wstring(wire), {}}, {L"n_cable", L"1", {}},
                               {L"doc", L"ТУ 16-505", {}}, {L"n_thread", L"1", {}}, {L"diam", L"1.5", {}},
                               {L"Massa", L"0.012", {}}, {L"ID_Cable", std::to_wstring(wire + 1), {}},
                               {L"ID_Material", L"MAT-" + std::to_wstring(wire), {}}, {L"MaksId", {}, {}},
                               {L"ParentId", {}, {}}, {L"number_thread", {}, {}}},
                              1);
            const std::wstring cable = L"ПВ-" + std::to_wstring(wire) + L"$1$ТУ 16-505$1$$1.5$0.012$0.05$3$" +
                                       std::to_wstring(wire + 1) + L"$MAT-" + std::to_wstring(wire) + L"$0$$";
            records.push_back(L"A1*X1:1#W1*XS" + std::to_wstring(a + 1) + L":1#A2*X1:1#W1*XS" + std::to_wstring(b + 1) +
                              L":1#ПВ#0#" + id + L"#" + cable +
                              L"#$#0#ch#НШВИ 0,5-8$ГОСТ$0.05$Прочие изделия$L-1$1&НШВИ 0,5-8$ГОСТ$0.05$Прочие изделия$L-1$1");
        }
        qxhost::Scene::storage(top.document(), L"Таблица соединений", records);
        quorixApp = &world.application();
        // The first forming made the parts; the timed run replaces them.
        CreateLocalDetailsForMaterials(harness);
        world.clearCalls();
    }
    ~Fixture()
    {
        harness = {};
        quorixApp = nullptr;
    }
};

std::unique_ptr<Fixture> fixture;

// What a run left: the harness's child parts and the members of its "SpcObjects", the same for the
// job and its baseline.
void countParts(benchmark::State& state)
{
    state.PauseTiming();
    state.counters["parts"] = fixture->harness->GetParts()->GetCount();
    const IMacroObject3DPtr macro(fixture->harness->FindObjectByName(L"SpcObjects", qx3d_MacroObject, true, false));
    state.counters["local"] = macro ? macro->GetCount() : -1;
    state.ResumeTiming();
}

void LocalParts(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        fixture.reset();
        fixture = std::make_unique<Fixture>(int(state.range(0)));
        state.ResumeTiming();
        CreateLocalDetailsForMaterials(fixture->harness);
        countParts(state);
    }
}

void RawLocalPartsRun(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        fixture.reset();
        fixture = std::make_unique<Fixture>(int(state.range(0)));
        state.ResumeTiming();
        RawLocalParts(fixture->world.application(), fixture->harness);
        countParts(state);
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runSizedPair(argc, argv, "connections", connectionCounts, "LocalParts", LocalParts, "RawLocalParts",
                        RawLocalPartsRun, [] { fixture.reset(); }, 2);
}
