// The route search on ladders and square grids of route curves (about 100, 1,000 and 10,000
// curves, each size ten times the last; the chain search's chain grows with the curves, the shortest
// chain along a ladder too and across a grid with its side), between two
// stubs at far corners as contact segments join a network: the chain search (GetPath) and the
// shortest chain after it (FindMinimumPath), each timed alone, beside bare baselines in the same run:
// - the raw search: every curve's two ends read from the host in one pass, the curves joined where
//   their ends meet, one breadth-first search between the stubs, and for each curve that search takes
//   off its queue the host work the chain search does per curve it walks: whether it may be walked
//   (its feature's exclusion, its colour, its name), whether the selection holds it, the selection
//   marking it; the selection cleared before and after and the chain found selected curve by curve;
// - the raw search with lengths: the same, each of those curves' lengths read too, as the shortest
//   chain sums the lengths of the curves it weighs;
// - Dijkstra's shortest path over the same graph (nodes at curve ends, weights the curve lengths).
// The shortest chain stands against three times Dijkstra's plus the raw search with lengths.
// Prints, per network, whether the library's chain is longer than Dijkstra's (and fails when it
// is), the worst ratio of the two lengths, each job's time against its baseline's, and how each job
// and each baseline grow per doubling of the network. The stand-in keeps no call log (a host keeps
// none) and the heap is held before timing, so no repetition pays first touches of memory.
//
// Both jobs read every curve's ends once and then touch only what they walk, as the baselines do.
// Their instruction counts grow as the curves (x10.0-10.3 for x10 curves); from 1,000 to 10,000
// curves the host's curve records no longer fit the caches, and the job and its bare baseline then
// grow alike, by more than twice per doubling on a loaded machine.
#include "ratio.h"
#include "rawcurvenetwork.h"

#include "frame/globals.h"
#include "host/application.h"
#include "host/document.h"
#include "host/scene.h"
#include "host/world.h"
#include "routing/routesearch.h"

#include <QApplication>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

using namespace qxapi;

namespace {

using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property,
                                    boost::property<boost::edge_weight_t, double>>;
using Point = std::array<double, 3>;

enum Kind { Ladder, Grid };
struct Shape {
    Kind kind;
    int size; // rungs of a ladder, side of a grid
};
// 99, 999 and 9,999 curves; 114, 1,014 and 9,942 curves.
constexpr Shape shapes[] = {{Ladder, 33}, {Ladder, 333}, {Ladder, 3333}, {Grid, 8}, {Grid, 23}, {Grid, 71}};
constexpr int shapeCount = int(std::size(shapes));

double length(const Point& a, const Point& b) { return std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]); }

struct Fixture {
    qxhost::World world;
    IPartPtr harness;
    IModelObjectPtr start, target;
    Graph graph;
    std::size_t startNode = 0, targetNode = 0;
    int curves = 0;
    double stubs = 0;

    explicit Fixture(const Shape& shape)
    {
        qxhost::PartBuilder cord = world.scene().assembly("net.qxa").harnessPart(L"Жгут", L"W1");
        harness = cord.part();
        auto add = [&](std::size_t from, std::size_t to, const Point& a, const Point& b) {
            cord.spline(L"Трасса " + std::to_wstring(curves++), {a, b});
            boost::add_edge(from, to, length(a, b), graph);
        };
        Point first{}, last{};
        if (shape.kind == Ladder) {
            // Rungs and the upper rail come first in the host's order: the walk climbs and zigzags
            // while the short way runs along the lower rail. Rungs differ in height a little.
            const int k = shape.size;
            graph = Graph(std::size_t(2 * k));
            auto low = [](int i) { return Point{50.0 * i, 0, 0}; };
            auto high = [](int i) { return Point{50.0 * i, 200.0 + 5 * std::sin(i * 0.9), 0}; };
            for (int i = 0; i < k; ++i)
                add(std::size_t(i), std::size_t(k + i), low(i), high(i));
            for (int i = 0; i + 1 < k; ++i)
                add(std::size_t(k + i), std::size_t(k + i + 1), high(i), high(i + 1));
            for (int i = 0; i + 1 < k; ++i)
                add(std::size_t(i), std::size_t(i + 1), low(i), low(i + 1));
            startNode = 0;
            targetNode = std::size_t(k - 1);
            first = low(0);
            last = low(k - 1);
        } else {
            // Points a little off the plane, so that the curves have different lengths.
            const int n = shape.size;
            graph = Graph(std::size_t(n * n));
            auto node = [n](int i, int j) { return std::size_t(i * n + j); };
            auto at = [](int i, int j) { return Point{10.0 * i, 10.0 * j, 2.0 * std::sin(i * 1.3 + j * 0.7)}; };
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    if (i + 1 < n)
                        add(node(i, j), node(i + 1, j), at(i, j), at(i + 1, j));
                    if (j + 1 < n)
                        add(node(i, j), node(i, j + 1), at(i, j), at(i, j + 1));
                }
            startNode = node(0, 0);
            targetNode = node(n - 1, n - 1);
            first = at(0, 0);
            last = at(n - 1, n - 1);
        }
        // The stubs: the search leaves the start at its network end and meets the target there.
        const Point outside{first[0] - 10, first[1] - 10, first[2]};
        const Point beyond{last[0] + 10, last[1] + 10, last[2]};
        start = IModelObjectPtr(static_cast<IModelObject*>(cord.spline(L"Контакт_X1:1", {outside, first}).get()));
        target = IModelObjectPtr(static_cast<IModelObject*>(cord.spline(L"Контакт_X2:1", {last, beyond}).get()));
        curves += 2;
        stubs = length(outside, first) + length(last, beyond);
        // A host keeps no log of the calls made on it: the stand-in's log is for tests.
        world.keepCalls([](const std::string&, const std::string&) { return false; });
        quorixApp = &world.application();
    }
    ~Fixture()
    {
        vecPath.clear();
        selForPath = {};
        quorixApp = nullptr;
        harness = {};
        start = {};
        target = {};
    }
    // Every benchmark works in its own fixture's stand-in.
    void activate() { quorixApp = &world.application(); }
    void search()
    {
        activate();
        vecPath.clear();
        GetPath(harness, start, target);
    }
};

// What each network gave: its size and the lengths of the two chains.
struct Outcome {
    int curves = 0;
    double library = 0, dijkstra = 0;
};
Outcome outcomes[shapeCount];

// One network at a time, made afresh for every run; each stand-in is gone before the next is built
// and before main returns.
FixtureBySize<Fixture> fixtures;

Fixture& fixture(int index)
{
    Fixture& f = fixtures.at(index, [index] { return std::make_unique<Fixture>(shapes[index]); });
    outcomes[index].curves = f.curves;
    f.activate();
    return f;
}

void ChainSearch(benchmark::State& state)
{
    Fixture& f = fixture(int(state.range(0)));
    for (auto _ : state)
        f.search();
    state.counters["curves"] = f.curves;
    state.counters["chain"] = double(vecPath.size());
}

void ShortestChain(benchmark::State& state)
{
    Fixture& f = fixture(int(state.range(0)));
    // Each pass starts from the chain the search leaves.
    f.search();
    const std::vector<IModelObjectPtr> given = vecPath;
    for (auto _ : state) {
        state.PauseTiming();
        vecPath = given;
        state.ResumeTiming();
        FindMinimumPath(f.harness, f.start, f.target);
        state.PauseTiming();
        double length = 0;
        for (const auto& curve : vecPath)
            length += curve->GetMathCurve()->GetLength(qxLUnMM);
        outcomes[state.range(0)].library = length;
        state.ResumeTiming();
    }
    state.counters["curves"] = f.curves;
    state.counters["chain"] = double(vecPath.size());
}

// The bare work of a chain search: the curves' ends read in one pass, one breadth-first search between
// the stubs, and the host work the search does per curve it walks (RawRouteHostWork); with lengths,
// each walked curve's length read too, as the shortest chain sums them.
void rawSearch(benchmark::State& state, bool lengths)
{
    Fixture& f = fixture(int(state.range(0)));
    const ISelectionManagerPtr selection = IQuorixDocument3DPtr(quorixApp->GetActiveDocument())->GetSelectionManager();
    std::size_t chain = 0;
    double sink = 0;
    for (auto _ : state) {
        const std::vector<IModelObjectPtr> curves = f.harness->GetModelContainer()->GetObjects(qx3d_spline);
        const RawCurveNetwork network(curves);
        std::vector<int> found;
        const std::vector<int> walked = network.walked(network.indexOf(f.start), network.indexOf(f.target), found);
        RawRouteHostWork(selection, curves, walked, found, lengths, sink);
        chain = found.size();
        benchmark::DoNotOptimize(sink);
    }
    if (chain == 0)
        state.SkipWithError("the raw search does not join the stubs");
    state.counters["curves"] = f.curves;
}

void RawCurveSearch(benchmark::State& state) { rawSearch(state, false); }
void RawShortestSearch(benchmark::State& state) { rawSearch(state, true); }

void DijkstraChain(benchmark::State& state)
{
    Fixture& f = fixture(int(state.range(0)));
    std::vector<double> distance(boost::num_vertices(f.graph));
    std::vector<std::size_t> predecessor(boost::num_vertices(f.graph));
    for (auto _ : state) {
        boost::dijkstra_shortest_paths(f.graph, f.startNode, boost::distance_map(distance.data()).predecessor_map(predecessor.data()));
        benchmark::DoNotOptimize(distance.data());
    }
    outcomes[state.range(0)].dijkstra = distance[f.targetNode] + f.stubs;
    state.counters["curves"] = f.curves;
}

} // namespace


int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Two seconds of searches a repetition, hundreds to thousands of runs of these millisecond jobs:
    // at a quarter of a second one spell of other work on a shared machine filled a whole repetition
    // and failed the spread check, and at one second it still did under a load of twice the cores.
    // Thirty benchmarks of three repetitions each take about four minutes of processor time.
    for (int i = 0; i < shapeCount; ++i)
        for (const auto& [name, job] : {std::pair{"ChainSearch", &ChainSearch}, std::pair{"ShortestChain", &ShortestChain},
                                        std::pair{"RawCurveSearch", &RawCurveSearch},
                                        std::pair{"RawShortestSearch", &RawShortestSearch},
                                        std::pair{"DijkstraChain", &DijkstraChain}})
            benchmark::RegisterBenchmark(name, job)->Arg(i)->Unit(benchmark::kMillisecond)->MinTime(2.0);
    initializeBenchmarks(argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Processor time: the runs share the machine with other work, which wall time measures too.
    auto time = [&reporter](const std::string& name) {
        const auto it = reporter.cpuPerIteration.find(name + "/min_time:2.000");
        return it == reporter.cpuPerIteration.end() ? -1.0 : it->second;
    };
    double worstRatio = 0, worstSearchGrowth = 0, worstShortestGrowth = 0;
    bool longer = false;
    for (int i = 0; i < shapeCount; ++i) {
        const std::string n = std::to_string(i);
        const double search = time("ChainSearch/" + n);
        const double raw = time("RawCurveSearch/" + n);
        const double shortest = time("ShortestChain/" + n);
        const double rawShortest = time("RawShortestSearch/" + n);
        const double dijkstra = time("DijkstraChain/" + n);
        if (search < 0 || raw <= 0 || shortest < 0 || rawShortest <= 0 || dijkstra <= 0)
            continue;
        const Outcome& f = outcomes[i];
        const double ratio = f.library / f.dijkstra;
        worstRatio = std::max(worstRatio, ratio);
        const bool isLonger = f.library > f.dijkstra * (1 + 1e-9);
        longer = longer || isLonger;
        const double budget = 3 * dijkstra + rawShortest;
        std::printf("%s of %d curves: chain %.3f mm, Dijkstra's %.3f mm (%s); chain search %.3f ms against the raw "
                    "search %.3f ms (ratio %.2f); shortest chain %.3f ms against 3 x Dijkstra + raw search with "
                    "lengths %.3f ms (ratio %.2f, processor time)",
                    shapes[i].kind == Ladder ? "ladder" : "grid", f.curves, f.library, f.dijkstra,
                    isLonger ? "LONGER" : "not longer", search, raw, search / raw, shortest, budget, shortest / budget);
        // The next smaller network of the same kind: the growth per doubling of the curves.
        if (i % 3 != 0 && outcomes[i - 1].curves > 0) {
            const std::string m = std::to_string(i - 1);
            const double doublings = std::log2(double(f.curves) / outcomes[i - 1].curves);
            const auto perDoubling = [doublings](double now, double before) {
                return before > 0 ? std::pow(now / before, 1 / doublings) : 0.0;
            };
            const double shortestGrowth = perDoubling(shortest, time("ShortestChain/" + m));
            const double searchGrowth = perDoubling(search, time("ChainSearch/" + m));
            worstShortestGrowth = std::max(worstShortestGrowth, shortestGrowth);
            worstSearchGrowth = std::max(worstSearchGrowth, searchGrowth);
            std::printf("; per doubling the shortest chain grows %.2fx (its baseline %.2fx), the chain search %.2fx "
                        "(its baseline %.2fx)",
                        shortestGrowth, perDoubling(rawShortest, time("RawShortestSearch/" + m)), searchGrowth,
                        perDoubling(raw, time("RawCurveSearch/" + m)));
        }
        std::printf("\n");
    }
    std::printf("worst ratio of chain lengths library / Dijkstra: %.3f; worst growth per doubling: chain search %.2fx, "
                "shortest chain %.2fx; %s\n",
                worstRatio, worstSearchGrowth, worstShortestGrowth,
                longer ? "a chain is LONGER than Dijkstra's" : "no chain is longer");
    const int spread = reporter.checkRepetitions();
    benchmark::Shutdown();
    fixtures.release();
    return longer ? 1 : spread;
}
