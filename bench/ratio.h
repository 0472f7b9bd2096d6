// Runs the registered benchmarks and prints the ratio of each library benchmark to its baseline.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                perIteration[run.benchmark_name()] = run.GetAdjustedRealTime();
                cpuPerIteration[run.benchmark_name()] = run.GetAdjustedCPUTime();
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
