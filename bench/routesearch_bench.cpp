// The route search between far corners of square grid networks of route curves (about 100, 400 and
// 1,600 curves): GetPath followed by FindMinimumPath, beside Dijkstra's shortest path over the same
// graph (nodes at curve ends, weights the curve lengths) in the same run. Prints the ratio per size,
// how the ratio and the library's time grow when the network quadruples, and whether the chain the
// library chose is longer than Dijkstra's.
#include "ratio.h"

#include "frame/globals.h"
#include "host/application.h"
#include "host/document.h"
#include "host/scene.h"
#include "host/world.h"
#include "routing/routesearch.h"

#include <QApplication>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>

#include <cmath>
#include <map>
#include <memory>

using namespace qxapi;

namespace {

using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property,
                                    boost::property<boost::edge_weight_t, double>>;

// Grid sides whose networks hold 112, 420 and 1,624 curves.
constexpr int sides[] = {8, 15, 29};

struct Fixture {
    qxhost::World world;
    IPartPtr harness;
    IModelObjectPtr start, target;
    Graph graph;
    int startNode = 0, targetNode = 0;
    int curves = 0;
    double libraryLength = 0;
    double dijkstraLength = 0;
    double endCurves = 0;

    explicit Fixture(int n)
    {
        qxhost::PartBuilder cord = world.scene().assembly("grid.qxa").harnessPart(L"Жгут", L"W1");
        harness = cord.part();
        graph = Graph(static_cast<std::size_t>(n * n));
        auto node = [n](int i, int j) { return i * n + j; };
        // Points a little off the plane grid, so that the curves have different lengths.
        auto at = [](int i, int j) { return std::array<double, 3>{10.0 * i, 10.0 * j, 2.0 * std::sin(i * 1.3 + j * 0.7)}; };
        auto add = [&](int i0, int j0, int i1, int j1) {
            const auto a = at(i0, j0), b = at(i1, j1);
            qxhost::Ref<qxhost::ModelObj> s = cord.spline(L"Трасса " + std::to_wstring(curves++), {a, b});
            const double length = std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
            boost::add_edge(static_cast<std::size_t>(node(i0, j0)), static_cast<std::size_t>(node(i1, j1)), length, graph);
            return IModelObjectPtr(static_cast<IModelObject*>(s.get()));
        };
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                IModelObjectPtr right = i + 1 < n ? add(i, j, i + 1, j) : IModelObjectPtr();
                IModelObjectPtr up = j + 1 < n ? add(i, j, i, j + 1) : IModelObjectPtr();
                if (i == 0 && j == 0)
                    start = right;
                if (i == n - 2 && j == n - 1)
                    target = right;
            }
        // The search leaves the start curve at the corner (another curve ends there) and meets the
        // target at its first end; Dijkstra's chain joins those two points and adds both curves.
        startNode = node(0, 0);
        targetNode = node(n - 2, n - 1);
        endCurves = start->GetMathCurve()->GetLength(qxLUnMM) + target->GetMathCurve()->GetLength(qxLUnMM);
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
};

// Released in main, before the application object goes, the newest first: each world counts the
// host objects left at its end against those alive at its start.
std::unique_ptr<Fixture> fixtures[3];

Fixture& fixture(int index)
{
    auto& f = fixtures[index];
    if (!f)
        f = std::make_unique<Fixture>(sides[index]);
    return *f;
}

void LibraryChain(benchmark::State& state)
{
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (GetPath(f.harness, f.start, f.target))
            FindMinimumPath(f.harness, f.start, f.target);
        state.PauseTiming();
        f.libraryLength = 0;
        for (const auto& curve : vecPath)
            f.libraryLength += curve->GetMathCurve()->GetLength(qxLUnMM);
        f.world.clearCalls();
        state.ResumeTiming();
    }
    state.counters["curves"] = f.curves;
    state.counters["chain"] = static_cast<double>(vecPath.size());
}

void DijkstraChain(benchmark::State& state)
{
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    std::vector<double> distance(boost::num_vertices(f.graph));
    std::vector<std::size_t> predecessor(boost::num_vertices(f.graph));
    for (auto _ : state) {
        boost::dijkstra_shortest_paths(f.graph, static_cast<std::size_t>(f.startNode),
                                       boost::distance_map(distance.data()).predecessor_map(predecessor.data()));
        benchmark::DoNotOptimize(distance.data());
    }
    f.dijkstraLength = distance[static_cast<std::size_t>(f.targetNode)] + f.endCurves;
    state.counters["curves"] = f.curves;
}

} // namespace

BENCHMARK(LibraryChain)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(DijkstraChain)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int i = 0; i < 3; ++i)
        pairs.push_back({"LibraryChain/" + std::to_string(i) + "/iterations:1", "DijkstraChain/" + std::to_string(i)});
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double previousRatio = 0, previousTime = 0;
    for (int i = 0; i < 3; ++i) {
        auto l = reporter.perIteration.find(pairs[static_cast<std::size_t>(i)].first);
        auto b = reporter.perIteration.find(pairs[static_cast<std::size_t>(i)].second);
        if (l == reporter.perIteration.end() || b == reporter.perIteration.end() || b->second <= 0)
            continue;
        const Fixture& f = fixture(i);
        const double ratio = l->second / b->second;
        std::printf("%d curves: ratio library / Dijkstra = %.1f", f.curves, ratio);
        if (previousRatio > 0)
            std::printf(", ratio grew %.2fx and library time %.2fx for about 4x the curves", ratio / previousRatio,
                        l->second / previousTime);
        std::printf("; chain %.3f mm against Dijkstra's %.3f mm: %s\n", f.libraryLength, f.dijkstraLength,
                    f.libraryLength > f.dijkstraLength + 1e-6 ? "longer" : "not longer");
        previousRatio = ratio;
        previousTime = l->second;
    }
    benchmark::Shutdown();
    for (auto f = std::rbegin(fixtures); f != std::rend(fixtures); ++f)
        f->reset();
    return 0;
}
