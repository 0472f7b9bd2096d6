// Runs the registered benchmarks and prints the ratio of each library benchmark to its baseline.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The fixture of one size at a time: made when another size is asked for, kept while the same one
// is, and released before the report (fixtures go before the application they were made in).
template <typename Fixture>
class FixtureBySize {
public:
    template <typename Make>
    Fixture& at(int index, Make make)
    {
        if (index != index_) {
            fixture_.reset();
            fixture_ = make();
            index_ = index;
        }
        return *fixture_;
    }
    void release()
    {
        fixture_.reset();
        index_ = -1;
    }

private:
    std::unique_ptr<Fixture> fixture_;
    int index_ = -1;
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Repeated runs keep their fastest: a run slowed by other work on the machine tells nothing.
        const auto keepLeast = [](std::map<std::string, double>& times, const std::string& name, double t) {
            const auto [at, fresh] = times.try_emplace(name, t);
            if (!fresh)
                at->second = std::min(at->second, t);
        };
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                keepLeast(perIteration, run.benchmark_name(), run.GetAdjustedRealTime());
                keepLeast(cpuPerIteration, run.benchmark_name(), run.GetAdjustedCPUTime());
            }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> perIteration;
    // Processor time: what a run costs when other work shares the machine.
    std::map<std::string, double> cpuPerIteration;
};

// pairs: {library benchmark name, baseline benchmark name}
inline int runWithRatios(int argc, char** argv, const std::vector<std::pair<std::string, std::string>>& pairs)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [library, baseline] : pairs) {
        auto l = reporter.perIteration.find(library);
        auto b = reporter.perIteration.find(baseline);
        if (l != reporter.perIteration.end() && b != reporter.perIteration.end() && b->second > 0)
            std::printf("ratio %s / %s = %.3f\n", library.c_str(), baseline.c_str(), l->second / b->second);
    }
    benchmark::Shutdown();
    return 0;
}

// One size of a benchmark pair: the library's and the baseline's benchmark names at that size.
struct SizedPair {
    int size;
    std::string library, baseline;
};

// Registers the library's and the baseline's benchmark at one size, in milliseconds, with a fixed
// iteration count when given (for jobs too slow to repeat), and names the pair for runWithGrowth.
template <typename Library, typename Baseline>
SizedPair RegisterSizedPair(const std::string& library, Library libraryFn, const std::string& baseline,
                            Baseline baselineFn, int size, int iterations = 0)
{
    std::string suffix(1, '/');
    suffix.append(std::to_string(size));
    for (benchmark::internal::Benchmark* b : {benchmark::RegisterBenchmark(library.c_str(), libraryFn),
                                              benchmark::RegisterBenchmark(baseline.c_str(), baselineFn)}) {
        b->Arg(size)->Unit(benchmark::kMillisecond);
        if (iterations > 0)
            b->Iterations(iterations);
    }
    if (iterations > 0)
        suffix.append("/iterations:").append(std::to_string(iterations));
    return {size, library + suffix, baseline + suffix};
}

// Runs the registered benchmarks and prints per size the ratio library / baseline and, from the
// second size on, how much the library's time, the baseline's time and the ratio grew from the size
// before. cleanUp runs after the benchmarks, before the report (fixtures go before the application).
template <typename CleanUp>
int runWithGrowth(int argc, char** argv, const char* unit, const std::vector<SizedPair>& sizes, CleanUp cleanUp)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    cleanUp();
    const SizedPair* previous = nullptr;
    double previousLibrary = 0, previousBaseline = 0;
    for (const SizedPair& s : sizes) {
        auto l = reporter.perIteration.find(s.library);
        auto b = reporter.perIteration.find(s.baseline);
        if (l == reporter.perIteration.end() || b == reporter.perIteration.end() || b->second <= 0 || l->second <= 0) {
            previous = nullptr;
            continue;
        }
        std::printf("%d %s: ratio %s / %s = %.3f", s.size, unit, s.library.c_str(), s.baseline.c_str(), l->second / b->second);
        if (previous)
            std::printf("; for %.1fx the %s the library's time grew %.2fx, the baseline's %.2fx, the ratio %.2fx",
                        double(s.size) / previous->size, unit, l->second / previousLibrary, b->second / previousBaseline,
                        (l->second / b->second) / (previousLibrary / previousBaseline));
        std::printf("\n");
        previous = &s;
        previousLibrary = l->second;
        previousBaseline = b->second;
    }
    benchmark::Shutdown();
    return 0;
}

// Registers the library's job and its baseline at every size and runs them with the growth report.
template <typename Sizes, typename Library, typename Baseline, typename CleanUp>
int runSizedPair(int argc, char** argv, const char* unit, const Sizes& sizes, const std::string& library, Library libraryFn,
                 const std::string& baseline, Baseline baselineFn, CleanUp cleanUp, int iterations = 0)
{
    std::vector<SizedPair> pairs;
    for (int size : sizes)
        pairs.push_back(RegisterSizedPair(library, libraryFn, baseline, baselineFn, size, iterations));
    return runWithGrowth(argc, argv, unit, pairs, cleanUp);
}
