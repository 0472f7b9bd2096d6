// Forming a harness through the loaded module (the 940 panel's "form the routes" and "form the
// harness" buttons: every route contour and tube, then the "Common" tubes of the shared stretches)
// on the generated project of 1,000 and of 2,000 connections: blocks with 12-pin connectors, a harness
// with a mating connector per block, a trunk past every block and a leg per connector, the last
// block's connections running back along the whole trunk. Each repetition forms a fresh copy of the
// project. Beside it the bare work: one pass over the harness's route curve ends through raw host
// calls and one breadth-first search per connection between its two legs. Prints the ratio per size
// and its growth when the connections double.
#include "ratio.h"
#include "rawcurvenetwork.h"
#include "generatedproject.h"

#include "host/agent.h"
#include "host/application.h"
#include "host/document.h"
#include "host/runner/generate.h"
#include "host/runner/module.h"
#include "host/runner/project.h"
#include "host/world.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

using namespace qxapi;

namespace {

constexpr int connectionSizes[] = {1000, 2000};
const std::wstring formingPanel = L"Создать модель жгута";
// The harness panel's buttons that form the routes, then the harness.
constexpr int formingControls[] = {6, 64};
// As the generator lays them out: five connections per block, each from block b to block b + 1.
constexpr int connectionsPerBlock = 5;

using FormingBench = GeneratedProject;

FixtureBySize<FormingBench> fixtures;

FormingBench& bench(int connections)
{
    return fixtures.at(connections, [connections] { return std::make_unique<FormingBench>(connections); });
}

void FormHarness(benchmark::State& state)
{
    FormingBench& f = bench(int(state.range(0)));
    int contours = -1, tubes = -1;
    for (auto _ : state) {
        state.PauseTiming();
        if (!f.ready || !f.fresh()) {
            state.SkipWithError("no fixture");
            break;
        }
        f.world.agent().restartClock();
        f.module.run(940);
        state.ResumeTiming();
        for (int control : formingControls)
            f.world.agent().play(qxhost::Step::pressControl(control).on(formingPanel));
        state.PauseTiming();
        f.world.agent().play(qxhost::Step::pressButton(pbEsc).on(formingPanel));
        const IModelContainerPtr container = f.harness()->GetModelContainer();
        contours = int(container->GetObjects(qx3d_Contour3D).size());
        tubes = int(container->GetObjects(qx3d_PipeElement).size());
        f.world.agent().clear();
        state.ResumeTiming();
    }
    state.counters["contours"] = contours;
    state.counters["tubes"] = tubes;
}

void PassAndSearches(benchmark::State& state)
{
    FormingBench& f = bench(int(state.range(0)));
    std::size_t reached = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!f.ready || !f.fresh()) {
            state.SkipWithError("no fixture");
            break;
        }
        // Each connection's two legs by name, found before the clock runs.
        const IPartPtr harness = f.harness();
        const std::vector<IModelObjectPtr> splines = harness->GetModelContainer()->GetObjects(qx3d_spline);
        std::map<std::wstring, IModelObjectPtr> byName;
        for (const IModelObjectPtr& spline : splines)
            byName.emplace(spline->GetName(), spline);
        const int blocks = f.connections / connectionsPerBlock;
        const auto leg = [&byName](int block) { return byName[L"Отвод XS" + std::to_wstring(block + 1)]; };
        state.ResumeTiming();
        const RawCurveNetwork network(harness->GetModelContainer()->GetObjects(qx3d_spline));
        std::vector<std::pair<int, int>> pairs;
        for (int k = 0; k < f.connections; ++k) {
            const int from = k / connectionsPerBlock;
            pairs.emplace_back(network.indexOf(leg(from)), network.indexOf(leg((from + 1) % blocks)));
        }
        reached += network.reach(pairs);
    }
    benchmark::DoNotOptimize(reached);
    state.counters["reached"] = double(reached);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The fixtures go before the application object.
    return runSizedPair(argc, argv, "connections", connectionSizes, "FormHarness", FormHarness, "PassAndSearches",
                        PassAndSearches, [] { fixtures.release(); }, 1);
}
