// Command 540 through the loaded module (the specification objects of harness W1 made anew: the
// previous run's local parts deleted, one local part per wire, material and lug, the connectors'
// designations) on the generated project of 1,000 to 16,000 connections: blocks with 12-pin
// connectors, a harness with a mating connector per block, a trunk and a leg per connector. Each
// repetition opens a fresh copy of the project and lays every connection's route as forming lays it
// (a contact segment from each pin to its leg, the legs and the trunk between, the route's tables),
// with direct host calls, then runs the command once untimed so that the timed run replaces a
// previous run's parts. Beside it the same host work of the local parts in raw host calls
// (RawLocalParts): the in-place edit of the harness part ended with its file written, the previous
// macro and its parts deleted, the route contours read, a part per wire, material and lug found or
// built, saved and embedded, the new macro, the connectors' designations, the assembly's rebuild.
// Prints the ratio per size and its growth when the connections double;
// --benchmark_filter='/(1000|2000)/' keeps to the smaller sizes.
#include "ratio.h"
#include "rawlocalparts.h"
#include "generatedproject.h"
#include "heldheap.h"

#include "host/agent.h"
#include "host/application.h"
#include "host/document.h"
#include "host/part.h"
#include "host/runner/generate.h"
#include "host/runner/module.h"
#include "host/runner/project.h"
#include "host/scene.h"
#include "host/world.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QTemporaryDir>

#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace qxapi;
using qxhost::ModelObj;
using qxhost::Ref;

namespace {

constexpr int connectionSizes[] = {1000, 2000, 4000, 8000, 16000};
// The generated project's layout: five connections per block, pins 1..5 out and 6..10 in, the
// mating connectors at the blocks' connectors, the harness being the cabinet's last child.
constexpr int connectionsPerBlock = 5;
constexpr double blockSpacing = 100, connectorY = 60, connectorZ = 20;
constexpr int createSpcObjectsControl = 1;

std::wstring mate(int b) { return L"XS" + std::to_wstring(b + 1); }
std::wstring block(int b) { return L"A" + std::to_wstring(b + 1); }

// Where pin (1-based) of a 12-pin connector lies from the connector's origin.
std::array<double, 3> pinOffset(int pin)
{
    const int p = pin - 1;
    return {2.5 * (p % 4) - 3.75, 2.5 * (p / 4) - 2.5, 0};
}

struct SpcObjectsBench : GeneratedProject {
    int blocks;

    explicit SpcObjectsBench(int connections_) : GeneratedProject(connections_), blocks(connections_ / connectionsPerBlock) {}
    void runCommand()
    {
        world.agent().restartClock();
        world.agent() << qxhost::Step::pressControl(createSpcObjectsControl);
        module.run(540);
        world.agent().clear();
    }
    // Every connection's route over the harness's curves, with the tables forming gives it.
    bool layRoutes()
    {
        const IPartPtr cord = harness();
        if (!cord)
            return false;
        QHash<QString, Ref<ModelObj>> curves;
        for (const IModelObjectPtr& object : cord->GetModelContainer()->GetObjects(qx3d_spline))
            if (auto* curve = dynamic_cast<ModelObj*>(object.get()))
                curves.insert(QString::fromStdWString(object->GetName()), Ref<ModelObj>(curve));
        qxhost::PartBuilder w1(*cabinet, {blocks});
        const auto curve = [&curves](const QString& name) { return curves.value(name); };
        const auto contact = [&w1](int b, int pin) {
            const std::array<double, 3> at = pinOffset(pin);
            const double x = blockSpacing * b;
            return w1.spline(L"Контакт_" + mate(b) + L":" + std::to_wstring(pin),
                             {{x + at[0], connectorY + at[1], connectorZ + at[2]}, {x, connectorY, connectorZ}});
        };
        for (int k = 0; k < connections; ++k) {
            const int from = k / connectionsPerBlock, to = (from + 1) % blocks;
            const int pinFrom = k % connectionsPerBlock + 1, pinTo = pinFrom + connectionsPerBlock;
            const int low = std::min(from, to), high = std::max(from, to);
            std::vector<Ref<ModelObj>> chain{contact(low, low == from ? pinFrom : pinTo),
                                             curve(QStringLiteral("Отвод XS%1").arg(low + 1))};
            for (int t = low; t < high; ++t)
                chain.push_back(curve(QStringLiteral("Ствол %1").arg(t + 1)));
            chain.push_back(curve(QStringLiteral("Отвод XS%1").arg(high + 1)));
            chain.push_back(contact(high, high == from ? pinFrom : pinTo));
            for (const Ref<ModelObj>& c : chain)
                if (!c)
                    return false;
            const std::wstring id = std::to_wstring(k + 1);
            const Ref<ModelObj> route = w1.route(L"Трасса " + id, chain, id);
            const std::wstring chainName = L"Цепь " + id;
            qxhost::PartBuilder::rows(
                *route, {{L"color", L"0", {}}, {L"refdes_1_1", block(from), {}}, {L"refdes_1_2", L"X1", {}},
                         {L"refdes_1_3", mate(from), {}}, {L"refdes_2_1", block(to), {}}, {L"refdes_2_2", L"X1", {}},
                         {L"refdes_2_3", mate(to), {}}, {L"cord_name", L"W1", {}}, {L"chain", chainName, {}},
                         {L"diam", L"2.5", {}}, {L"refBeginBlock", block(from) + L"*X1:" + std::to_wstring(pinFrom), {}},
                         {L"refEndBlock", block(to) + L"*X1:" + std::to_wstring(pinTo), {}},
                         {L"refBegin", L"W1*" + mate(from) + L":" + std::to_wstring(pinFrom), {}},
                         {L"refEnd", L"W1*" + mate(to) + L":" + std::to_wstring(pinTo), {}},
                         {L"dop_conn", L"0.05", {}}, {L"dop_creep_m", {}, {}}, {L"dop_creep_p", L"3", {}}});
            qxhost::PartBuilder::rows(*route,
                                      {{L"cable_name", L"ПВ-3 0,5", {}}, {L"doc", L"ГОСТ 6323-79", {}}, {L"n_cable", L"1", {}},
                                       {L"n_thread", L"1", {}}, {L"diam", L"2.5", {}}, {L"Massa", L"0.01", {}},
                                       {L"ID_Cable", id, {}}, {L"ID_Material", {}, {}}},
                                      1);
        }
        return true;
    }
    // A fresh copy of the generated project, open and active, its routes laid and its specification
    // objects made once.
    bool fresh()
    {
        if (!GeneratedProject::fresh())
            return false;
        if (!layRoutes()) {
            std::fprintf(stderr, "fixture: the routes could not be laid\n");
            return false;
        }
        runCommand();
        world.clearCalls();
        return true;
    }
};

FixtureBySize<SpcObjectsBench> fixtures;

SpcObjectsBench& bench(int connections)
{
    return fixtures.at(connections, [connections] { return std::make_unique<SpcObjectsBench>(connections); });
}

void SpcObjectsCommand(benchmark::State& state)
{
    SpcObjectsBench& f = bench(int(state.range(0)));
    int parts = -1;
    for (auto _ : state) {
        state.PauseTiming();
        if (!f.ready || !f.fresh()) {
            state.SkipWithError("no fixture");
            break;
        }
        f.world.agent().restartClock();
        f.world.agent() << qxhost::Step::pressControl(createSpcObjectsControl);
        state.ResumeTiming();
        f.module.run(540);
        state.PauseTiming();
        const IMacroObject3DPtr macro(f.harness()->FindObjectByName(L"SpcObjects", qx3d_MacroObject, true, false));
        parts = macro ? macro->GetCount() : -1;
        f.world.agent().clear();
        state.ResumeTiming();
    }
    state.counters["parts"] = parts;
}

void RawLocalPartsRun(benchmark::State& state)
{
    SpcObjectsBench& f = bench(int(state.range(0)));
    std::size_t parts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!f.ready || !f.fresh()) {
            state.SkipWithError("no fixture");
            break;
        }
        const IPartPtr harness = f.harness();
        state.ResumeTiming();
        parts = RawLocalParts(f.world.application(), harness);
    }
    state.counters["parts"] = double(parts);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The first repetition would otherwise pay the faults of the memory the later ones reuse.
    holdHeap(std::size_t{512} << 20);
    return runSizedPair(argc, argv, "connections", connectionSizes, "SpcObjectsCommand", SpcObjectsCommand,
                        "RawLocalParts", RawLocalPartsRun, [] { fixtures.release(); }, 2);
}
