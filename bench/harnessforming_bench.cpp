// Forming a harness through the loaded module (the 940 panel's "form the routes" and "form the
// harness" buttons: every route contour and tube, then the "Common" tubes of the shared stretches
// and the harness's material parts) on the generated project of 1,000 and of 2,000 connections:
// blocks with 12-pin connectors, a harness with a mating connector per block, a trunk past every
// block and a leg per connector, the last block's connections running back along the whole trunk.
// Beside it the same forming in raw host calls (bench/rawforming.h): the host work the forming
// orders, with one breadth-first search per connection over the route curve ends read in one pass
// for its chain; every contour, table, tube, "Common" tube, bend radius, material part and group it
// makes, each edit begun and ended, the harness file written. Each repetition of either forms a
// fresh copy of the project, after one untimed forming per size. Prints the ratio per size and its
// growth when the connections double, and fails when a repetition is over twice the fastest.
#include "ratio.h"
#include "rawforming.h"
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

// The same forming in raw host calls (bench/rawforming.h) on a fresh copy of the project, after one
// untimed run per size as the library's job has.
RawFormed rawFormOnce(FormingBench& f, benchmark::State* timing)
{
    if (timing)
        timing->PauseTiming();
    if (!f.ready || !f.fresh()) {
        if (timing)
            timing->ResumeTiming();
        return {-1};
    }
    RawForming forming(f.world.application(), qxapi::IQuorixDocument3DPtr(f.cabinet.get()), f.harness());
    if (timing)
        timing->ResumeTiming();
    return forming.run();
}

void RawForm(benchmark::State& state)
{
    const int size = int(state.range(0));
    FormingBench& f = bench(size);
    static std::set<int> warmed;
    if (warmed.insert(size).second && rawFormOnce(f, nullptr).contours < 0) {
        state.SkipWithError("no fixture");
        return;
    }
    RawFormed formed{-1};
    for (auto _ : state) {
        formed = rawFormOnce(f, &state);
        if (formed.contours < 0) {
            state.SkipWithError("no fixture");
            break;
        }
    }
    state.counters["contours"] = formed.contours;
    state.counters["tubes"] = formed.tubes + formed.commons;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A forming, by the library or in raw host calls, takes seconds: one per repetition.
    std::vector<SizedPair> pairs;
    for (int size : connectionSizes)
        pairs.push_back(RegisterSizedPair("FormHarness", FormHarness, "RawForm", RawForm, size, 1));
    // The fixtures go before the application object.
    return runWithGrowth(argc, argv, "connections", pairs, [] { fixtures.release(); });
}
