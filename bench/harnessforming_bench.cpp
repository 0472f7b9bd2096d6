// Forming a harness through the loaded module (the 940 panel's "form the routes" and "form the
// harness" buttons: every route contour and tube, then the "Common" tubes of the shared stretches)
// on the generated project of 1,000 and of 2,000 connections: blocks with 12-pin connectors, a harness
// with a mating connector per block, a trunk past every block and a leg per connector, the last
// block's connections running back along the whole trunk. Each repetition forms a fresh copy of the
// project, after one untimed forming per size. Beside it the bare work, 200 times per repetition on
// a fresh copy: one pass over the harness's route curve ends through raw host calls and one
// breadth-first search per connection between its two legs. Prints the ratio per size and its
// growth when the connections double.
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
#include <set>
#include <tuple>
#include <utility>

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

// One forming of a fresh copy of the project, only the button presses timed when timing is given;
// the harness's contours and tubes after it, -1 without a fixture.
std::pair<int, int> formOnce(FormingBench& f, benchmark::State* timing)
{
    const auto pause = [timing] {
        if (timing)
            timing->PauseTiming();
    };
    const auto resume = [timing] {
        if (timing)
            timing->ResumeTiming();
    };
    pause();
    if (!f.ready || !f.fresh()) {
        resume();
        return {-1, -1};
    }
    f.world.agent().restartClock();
    f.module.run(940);
    resume();
    for (int control : formingControls)
        f.world.agent().play(qxhost::Step::pressControl(control).on(formingPanel));
    pause();
    f.world.agent().play(qxhost::Step::pressButton(pbEsc).on(formingPanel));
    const IModelContainerPtr container = f.harness()->GetModelContainer();
    const std::pair<int, int> made{int(container->GetObjects(qx3d_Contour3D).size()),
                                   int(container->GetObjects(qx3d_PipeElement).size())};
    f.world.agent().clear();
    resume();
    return made;
}

void FormHarness(benchmark::State& state)
{
    const int size = int(state.range(0));
    FormingBench& f = bench(size);
    // The first forming of a size in the process also grows the heap to that size's needs, a third
    // or more on top of the job: it runs once, untimed, before the first timed repetition.
    static std::set<int> warmed;
    if (warmed.insert(size).second && formOnce(f, nullptr).first < 0) {
        state.SkipWithError("no fixture");
        return;
    }
    int contours = -1, tubes = -1;
    for (auto _ : state) {
        std::tie(contours, tubes) = formOnce(f, &state);
        if (contours < 0) {
            state.SkipWithError("no fixture");
            break;
        }
    }
    state.counters["contours"] = contours;
    state.counters["tubes"] = tubes;
}

// The bare work reads the harness and does not change it: every iteration of a repetition runs on
// the repetition's fresh copy.
void PassAndSearches(benchmark::State& state)
{
    FormingBench& f = bench(int(state.range(0)));
    if (!f.ready || !f.fresh()) {
        state.SkipWithError("no fixture");
        return;
    }
    // Each connection's two legs by name, found before the clock runs.
    const IPartPtr harness = f.harness();
    std::map<std::wstring, IModelObjectPtr> byName;
    for (const IModelObjectPtr& spline : harness->GetModelContainer()->GetObjects(qx3d_spline))
        byName.emplace(spline->GetName(), spline);
    const int blocks = f.connections / connectionsPerBlock;
    const auto leg = [&byName](int block) { return byName[L"Отвод XS" + std::to_wstring(block + 1)]; };
    std::size_t reached = 0;
    for (auto _ : state) {
        const RawCurveNetwork network(harness->GetModelContainer()->GetObjects(qx3d_spline));
        std::vector<std::pair<int, int>> pairs;
        for (int k = 0; k < f.connections; ++k) {
            const int from = k / connectionsPerBlock;
            pairs.emplace_back(network.indexOf(leg(from)), network.indexOf(leg((from + 1) % blocks)));
        }
        reached = network.reach(pairs);
        benchmark::DoNotOptimize(reached);
    }
    state.counters["reached"] = double(reached);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A forming takes seconds: one per repetition. The bare work takes milliseconds: enough of it
    // per repetition (half a second or more) that a moment of other work on the machine does not
    // decide the repetition.
    constexpr int formings = 1, baselineRuns = 200;
    std::vector<SizedPair> pairs;
    for (int size : connectionSizes) {
        std::string at(1, '/');
        at.append(std::to_string(size)).append("/iterations:");
        benchmark::RegisterBenchmark("FormHarness", FormHarness)->Arg(size)->Unit(benchmark::kMillisecond)->Iterations(formings);
        benchmark::RegisterBenchmark("PassAndSearches", PassAndSearches)->Arg(size)->Unit(benchmark::kMillisecond)->Iterations(baselineRuns);
        pairs.push_back({size, std::string("FormHarness").append(at).append(std::to_string(formings)),
                         std::string("PassAndSearches").append(at).append(std::to_string(baselineRuns))});
    }
    // The fixtures go before the application object.
    return runWithGrowth(argc, argv, "connections", pairs, [] { fixtures.release(); });
}
