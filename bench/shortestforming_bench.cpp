// Forming harness W1 of the generated project through the loaded module (command 940, then
// "Сформировать жгут") with "Искать кратчайший маршрут" ticked beside the same forming with it
// clear, and beside the same forming ticked in raw host calls (bench/rawforming.h), at 1,000 and
// 2,000 connections. The project is the generator's: blocks with 12-pin connectors, a mating
// connector per block, one trunk past every block and a leg from each connector up to it, so most
// routes share trunk stretches with their neighbours and the last block's run back along the whole
// trunk. The baseline does the host work the forming orders: per connection its chain found by a
// breadth-first search over the route curve ends read in one pass, then the chain of least length
// by Dijkstra's search over the curves' lengths; every contour, table, tube, "Common" tube, bend
// radius, material part and group made, each edit begun and ended, the harness file written. Each
// repetition forms a fresh copy of the project. Prints per size the ratio ticked / clear and
// ticked / baseline (processor time), how each grows when the connections double, and fails when
// a repetition is over twice the fastest.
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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

using namespace qxapi;

namespace {

constexpr int connectionSizes[] = {1000, 2000};
const std::wstring formingPanel = L"Создать модель жгута";
// Controls of the harness panel: "Сформировать трассы/жгут", "Искать кратчайший маршрут",
// "Сформировать жгут".
constexpr int idFormingControl = 6;
constexpr int idSearchMinPathControl = 63;
constexpr int idCreateCordControl = 64;

struct FormingBench : GeneratedProject {
    using GeneratedProject::GeneratedProject;
    bool play(qxhost::Step step) { return world.agent().play(std::move(step.on(formingPanel))); }
};

FixtureBySize<FormingBench> fixtures;

FormingBench& bench(int connections)
{
    return fixtures.at(connections, [connections] { return std::make_unique<FormingBench>(connections); });
}

void form(benchmark::State& state, bool ticked)
{
    FormingBench& f = bench(int(state.range(0)));
    std::size_t routes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!f.ready || !f.fresh()) {
            state.SkipWithError("no fixture");
            break;
        }
        f.world.agent().restartClock();
        f.module.run(940);
        if (!f.play(qxhost::Step::pressControl(idFormingControl)) ||
            !f.play(qxhost::Step::setCheck(idSearchMinPathControl, ticked))) {
            state.SkipWithError("the harness panel did not open");
            break;
        }
        state.ResumeTiming();
        const bool formed = f.play(qxhost::Step::pressControl(idCreateCordControl));
        state.PauseTiming();
        if (!formed) {
            state.SkipWithError("forming did not finish");
            break;
        }
        routes = f.harness()->GetModelContainer()->GetObjects(qx3d_Contour3D).size();
        f.play(qxhost::Step::pressButton(pbEsc));
        f.world.agent().clear();
        state.ResumeTiming();
    }
    state.counters["routes"] = double(routes);
}

void FormTicked(benchmark::State& state) { form(state, true); }
void FormClear(benchmark::State& state) { form(state, false); }

// The same forming with the box ticked in raw host calls (bench/rawforming.h), on a fresh copy.
void RawFormTicked(benchmark::State& state)
{
    FormingBench& f = bench(int(state.range(0)));
    RawFormed formed{-1};
    for (auto _ : state) {
        state.PauseTiming();
        if (!f.ready || !f.fresh()) {
            state.SkipWithError("no fixture");
            break;
        }
        RawForming forming(f.world.application(), qxapi::IQuorixDocument3DPtr(f.cabinet.get()), f.harness(), true);
        state.ResumeTiming();
        formed = forming.run();
    }
    state.counters["routes"] = double(formed.contours);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int size : connectionSizes)
        for (const auto& [name, fn] : {std::pair{"FormTicked", &FormTicked}, std::pair{"FormClear", &FormClear},
                                       std::pair{"RawFormTicked", &RawFormTicked}})
            benchmark::RegisterBenchmark(name, fn)->Arg(size)->Unit(benchmark::kMillisecond)->Iterations(1);
    initializeBenchmarks(argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    fixtures.release();
    const auto time = [&](const char* name, int size) { return cpuOfSize(reporter, name, size); };
    for (int size : connectionSizes) {
        const double ticked = time("FormTicked", size), clear = time("FormClear", size), base = time("RawFormTicked", size);
        if (clear > 0 && base > 0)
            std::printf("%d connections: ratio ticked / clear = %.3f, ticked / baseline = %.1f\n", size, ticked / clear,
                        ticked / base);
    }
    const int small = connectionSizes[0], large = connectionSizes[1];
    const auto growth = [&](const char* name) { return time(name, large) / std::max(time(name, small), 1e-9); };
    std::printf("growth from %d to %d connections: ticked %.2f, clear %.2f, baseline %.2f\n", small, large, growth("FormTicked"),
                growth("FormClear"), growth("RawFormTicked"));
    const int status = reporter.checkRepetitions();
    benchmark::Shutdown();
    return status;
}
