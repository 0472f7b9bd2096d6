// The cross-document check (tests/support/documentcheck.h) after the step it checks, beside that
// step: harness W1 of the generated project formed through the loaded module (command 940, then
// "Сформировать жгут"), then the documents read and checked against those read before the step, as
// every recorded run and every seed of the generator does after each step. 1,250 to 10,000
// connections; each repetition forms a fresh copy of the project. Prints per size the ratio check /
// step (processor time) and how each grows when the connections double, and fails when a repetition
// is over twice the fastest. The check must stay below the step it checks.
#include "ratio.h"
#include "generatedproject.h"

#include "support/documentcheck.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

using namespace qxapi;

namespace {

constexpr int connectionSizes[] = {1250, 2500, 5000, 10000};
const std::wstring formingPanel = L"Создать модель жгута";
// Controls of the harness panel: "Сформировать трассы/жгут", "Сформировать жгут".
constexpr int idFormingControl = 6;
constexpr int idCreateCordControl = 64;

struct CheckBench : GeneratedProject {
    using GeneratedProject::GeneratedProject;
    bool play(qxhost::Step step) { return world.agent().play(std::move(step.on(formingPanel))); }
    // A fresh copy with the harness panel open and the documents read: the state before the step.
    bool openPanel(documentcheck::Read& before)
    {
        if (!ready || !fresh())
            return false;
        world.agent().restartClock();
        module.run(940);
        if (!play(qxhost::Step::pressControl(idFormingControl)))
            return false;
        before = documentcheck::readDocuments(world);
        return true;
    }
    bool form() { return play(qxhost::Step::pressControl(idCreateCordControl)); }
    void done()
    {
        play(qxhost::Step::pressButton(pbEsc));
        world.agent().clear();
    }
};

FixtureBySize<CheckBench> fixtures;

CheckBench& bench(int connections)
{
    return fixtures.at(connections, [connections] { return std::make_unique<CheckBench>(connections); });
}

// The step alone: forming the harness.
void Form(benchmark::State& state)
{
    CheckBench& f = bench(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        documentcheck::Read before;
        if (!f.openPanel(before)) {
            state.SkipWithError("no fixture");
            break;
        }
        state.ResumeTiming();
        const bool formed = f.form();
        state.PauseTiming();
        if (!formed) {
            state.SkipWithError("forming did not finish");
            break;
        }
        f.done();
        state.ResumeTiming();
    }
}

// The check after the step: the documents read and checked against those before it.
void CheckAfterForming(benchmark::State& state)
{
    CheckBench& f = bench(int(state.range(0)));
    std::size_t routes = 0;
    qsizetype disagreements = 0;
    for (auto _ : state) {
        state.PauseTiming();
        documentcheck::Read before;
        if (!f.openPanel(before) || !f.form()) {
            state.SkipWithError("no fixture, or forming did not finish");
            break;
        }
        state.ResumeTiming();
        const documentcheck::Read after = documentcheck::readDocuments(f.world, &before);
        const QStringList found = documentcheck::checkDocuments(before, after);
        state.PauseTiming();
        disagreements = found.size();
        routes = 0;
        for (const documentcheck::Assembly& a : after.assemblies)
            for (const documentcheck::Harness& h : a.harnesses)
                routes += h.routes.size();
        f.done();
        state.ResumeTiming();
    }
    state.counters["routes"] = double(routes);
    state.counters["disagreements"] = double(disagreements);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int size : connectionSizes)
        for (const auto& [name, fn] : {std::pair{"Form", &Form}, std::pair{"CheckAfterForming", &CheckAfterForming}})
            benchmark::RegisterBenchmark(name, fn)->Arg(size)->Unit(benchmark::kMillisecond)->Iterations(1);
    initializeBenchmarks(argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    fixtures.release();
    int status = reporter.checkRepetitions();
    for (int size : connectionSizes) {
        const double step = cpuOfSize(reporter, "Form", size), check = cpuOfSize(reporter, "CheckAfterForming", size);
        if (step > 0 && check > 0) {
            std::printf("%d connections: ratio check / step = %.3f\n", size, check / step);
            if (check >= step) {
                std::printf("  the check takes longer than the step it checks\n");
                status = 1;
            }
        }
    }
    for (std::size_t k = 1; k < std::size(connectionSizes); ++k) {
        const int small = connectionSizes[k - 1], large = connectionSizes[k];
        const bool measured = std::all_of(std::begin(connectionSizes) + k - 1, std::begin(connectionSizes) + k + 1, [&](int size) {
            return cpuOfSize(reporter, "Form", size) > 0 && cpuOfSize(reporter, "CheckAfterForming", size) > 0;
        });
        if (!measured)
            continue;
        const auto growth = [&](const char* name) { return cpuOfSize(reporter, name, large) / cpuOfSize(reporter, name, small); };
        std::printf("growth from %d to %d connections: check %.2f, step %.2f\n", small, large, growth("CheckAfterForming"), growth("Form"));
    }
    benchmark::Shutdown();
    return status;
}
