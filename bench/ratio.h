// Runs the registered benchmarks and prints the ratio of each library benchmark to its baseline.
#pragma once

#include "heldheap.h"

#include <benchmark/benchmark.h>

#include <QDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <stdlib.h>
#include <sys/statvfs.h>
#include <unistd.h>

// Every bench process makes its temporary files in a folder of its own, made before main and removed
// at exit: TMPDIR points there, so every QTemporaryDir, QTemporaryFile and host world of the process
// is made inside it, and two benches run at once share no file by name. Its report lines go out as
// they are written, so that a bench that ends abnormally still shows what it measured.
class BenchProcessFolder {
public:
    BenchProcessFolder()
    {
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        const char* base = std::getenv("TMPDIR");
        std::string pattern = base && *base ? base : memoryFolderWithRoom() ? "/dev/shm" : "/tmp";
        pattern += "/vivev-bench-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            std::fprintf(stderr, "bench: no folder of its own under %s\n", pattern.c_str());
            return;
        }
        path_ = QString::fromLocal8Bit(pattern.c_str());
        ::setenv("TMPDIR", pattern.c_str(), 1);
    }
    ~BenchProcessFolder()
    {
        if (!path_.isEmpty())
            QDir(path_).removeRecursively();
    }
    BenchProcessFolder(const BenchProcessFolder&) = delete;
    BenchProcessFolder& operator=(const BenchProcessFolder&) = delete;
    const QString& path() const { return path_; }

private:
    // Where the system keeps files in memory with room to spare, both sides of a bench write there:
    // each save of the stand-in commits and syncs its file, and on a disk shared with other work
    // that churn made single repetitions several times slower.
    static bool memoryFolderWithRoom()
    {
        struct statvfs room {};
        return ::statvfs("/dev/shm", &room) == 0 && ::access("/dev/shm", W_OK) == 0 &&
               static_cast<unsigned long long>(room.f_bavail) * room.f_frsize >= (4ULL << 30);
    }

    QString path_;
};

inline const BenchProcessFolder benchProcessFolder;

// The fixture of a benchmark's run, made afresh for every run (every repetition, every trial of the
// iteration count) before its timed loop, the previous one released first: a repetition that went on
// with what the one before left would time the pile-up, not the job. Released before the report
// (fixtures go before the application they were made in).
template <typename Fixture>
class FixtureBySize {
public:
    template <typename Make>
    Fixture& at(int index, Make make)
    {
        fixture_.reset();
        fixture_ = make();
        index_ = index;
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
        // Ratios take each benchmark's fastest repetition (a run slowed by other work on the machine
        // tells nothing of the job); the slowest is kept beside it, so that repetitions that grow
        // slower (something piling up from one to the next) show and fail the run.
        const auto keep = [](std::map<std::string, double>& least, std::map<std::string, double>& most,
                             const std::string& name, double t) {
            const auto [low, freshLow] = least.try_emplace(name, t);
            if (!freshLow)
                low->second = std::min(low->second, t);
            const auto [high, freshHigh] = most.try_emplace(name, t);
            if (!freshHigh)
                high->second = std::max(high->second, t);
        };
        for (const Run& run : runs) {
            if (run.error_occurred) {
                if (!errors.count(run.benchmark_name()))
                    errorOrder.push_back(run.benchmark_name());
                errors[run.benchmark_name()] = run.error_message;
                continue;
            }
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                keep(perIteration, slowestPerIteration, run.benchmark_name(), run.GetAdjustedRealTime());
                keep(cpuPerIteration, cpuSlowestPerIteration, run.benchmark_name(), run.GetAdjustedCPUTime());
                if (repetitions[run.benchmark_name()]++ == 0)
                    order.push_back(run.benchmark_name());
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints the slowest repetition beside the fastest for every benchmark run more than once, and
    // returns 1 when one's slowest took over maxSpread times its fastest in processor time and in wall
    // time alike, else 0. Either alone tells of the machine, not the job: wall time measures the other
    // work on a shared machine, and processor time swells with it too (caches and memory shared with
    // other builds), while a repetition that really does more work is slower by both. A benchmark
    // that stopped with an error is named with its message and fails the run too: its ratio is
    // missing, not hidden.
    int checkRepetitions(double maxSpread = 2.0) const
    {
        int status = 0;
        for (const std::string& name : errorOrder) {
            std::printf("%s: stopped with an error: %s\n", name.c_str(), errors.at(name).c_str());
            status = 1;
        }
        for (const std::string& name : order) {
            if (repetitions.at(name) < 2)
                continue;
            const double fastest = cpuPerIteration.at(name), slowest = cpuSlowestPerIteration.at(name);
            const bool over = slowest > maxSpread * fastest &&
                              slowestPerIteration.at(name) > maxSpread * perIteration.at(name);
            std::printf("%s: %d repetitions, processor time fastest %.4g, slowest %.4g (%.2fx), wall time fastest %.4g, "
                        "slowest %.4g (%.2fx)%s\n",
                        name.c_str(), repetitions.at(name), fastest, slowest, fastest > 0 ? slowest / fastest : 1.0,
                        perIteration.at(name), slowestPerIteration.at(name),
                        perIteration.at(name) > 0 ? slowestPerIteration.at(name) / perIteration.at(name) : 1.0,
                        over ? " (SLOWEST OVER THE LIMIT)" : "");
            if (over)
                status = 1;
        }
        return status;
    }

    // Fastest repetition per benchmark.
    std::map<std::string, double> perIteration;
    // Processor time: what a run costs when other work shares the machine.
    std::map<std::string, double> cpuPerIteration;
    // Slowest repetition per benchmark.
    std::map<std::string, double> slowestPerIteration, cpuSlowestPerIteration;
    std::map<std::string, int> repetitions;
    std::vector<std::string> order;
    // Benchmarks that stopped with an error, with its message, in the order they ran.
    std::map<std::string, std::string> errors;
    std::vector<std::string> errorOrder;
};

// The ratio of two benchmarks' fastest repetitions in processor time (what the job costs when other
// work shares the machine), and in wall time; 0 where one is missing.
inline std::pair<double, double> ratioOf(const RatioReporter& reporter, const std::string& library, const std::string& baseline)
{
    const auto of = [&](const std::map<std::string, double>& times) {
        const auto l = times.find(library), b = times.find(baseline);
        return l != times.end() && b != times.end() && b->second > 0 ? l->second / b->second : 0.0;
    };
    return {of(reporter.cpuPerIteration), of(reporter.perIteration)};
}

// The fastest repetition in processor time of a benchmark registered with one argument, the size,
// and one iteration; 0 where it is missing.
inline double cpuOfSize(const RatioReporter& reporter, const std::string& name, int size)
{
    const auto it = reporter.cpuPerIteration.find(name + "/" + std::to_string(size) + "/iterations:1");
    return it == reporter.cpuPerIteration.end() ? 0.0 : it->second;
}

// The heap every bench process holds before its benchmarks run (heldheap.h), past what most jobs
// take; a bench whose jobs take more holds more before it.
constexpr std::size_t heldHeapBytes = std::size_t{256} << 20;

// Reads the command line with the repetitions of all benchmarks run in random order, unless it
// says otherwise, and holds the heap. Load on a shared machine changes over a run: sizes measured
// minutes apart would weigh it in their growth, and interleaved, every size and its baseline meet
// the same spells of it. Memory the process takes from the system faults at its first touch, and a
// heap grown and trimmed again faults anew: unheld, the first repetitions of a process paid for it,
// under load up to twice the time of the later ones.
inline void initializeBenchmarks(int argc, char** argv)
{
    holdHeap(heldHeapBytes);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    const std::string flag = "--benchmark_enable_random_interleaving";
    if (std::none_of(args.begin(), args.end(), [&flag](const char* a) { return std::string(a).rfind(flag, 0) == 0; }))
        args.push_back(interleave);
    args.push_back(nullptr);
    int count = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
}

// pairs: {library benchmark name, baseline benchmark name}
inline int runWithRatios(int argc, char** argv, const std::vector<std::pair<std::string, std::string>>& pairs)
{
    initializeBenchmarks(argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [library, baseline] : pairs)
        if (const auto [cpu, wall] = ratioOf(reporter, library, baseline); cpu > 0)
            std::printf("ratio %s / %s = %.3f (processor time; wall time %.3f)\n", library.c_str(), baseline.c_str(), cpu, wall);
    const int status = reporter.checkRepetitions();
    benchmark::Shutdown();
    return status;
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
// before, all in processor time (the ratio in wall time beside it). cleanUp runs after the
// benchmarks, before the report (fixtures go before the application).
template <typename CleanUp>
int runWithGrowth(int argc, char** argv, const char* unit, const std::vector<SizedPair>& sizes, CleanUp cleanUp)
{
    initializeBenchmarks(argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    cleanUp();
    const SizedPair* previous = nullptr;
    double previousLibrary = 0, previousBaseline = 0;
    const auto& times = reporter.cpuPerIteration;
    for (const SizedPair& s : sizes) {
        auto l = times.find(s.library);
        auto b = times.find(s.baseline);
        if (l == times.end() || b == times.end() || b->second <= 0 || l->second <= 0) {
            previous = nullptr;
            continue;
        }
        std::printf("%d %s: ratio %s / %s = %.3f (processor time; wall time %.3f)", s.size, unit, s.library.c_str(),
                    s.baseline.c_str(), l->second / b->second, ratioOf(reporter, s.library, s.baseline).second);
        if (previous)
            std::printf("; for %.1fx the %s the library's time grew %.2fx, the baseline's %.2fx, the ratio %.2fx",
                        double(s.size) / previous->size, unit, l->second / previousLibrary, b->second / previousBaseline,
                        (l->second / b->second) / (previousLibrary / previousBaseline));
        std::printf("\n");
        previous = &s;
        previousLibrary = l->second;
        previousBaseline = b->second;
    }
    const int status = reporter.checkRepetitions();
    benchmark::Shutdown();
    return status;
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
