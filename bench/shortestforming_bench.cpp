// Forming a harness from the 940 panel with "Искать кратчайший маршрут" ticked beside the same
// forming with it clear, and beside a bare baseline (one pass over the curve ends and one
// breadth-first search per connection), at two sizes. Prints per size the ratio of the ticked run
// to the clear one and to the baseline, and how each grows when the harness doubles.
#include "ratio.h"
#include "rawcurvenetwork.h"

#include "frame/PropertyPanels.h"
#include "frame/globals.h"
#include "host/application.h"
#include "host/document.h"
#include "host/scene.h"
#include "host/world.h"
#include "routing/BuildCord.h"

#include <QApplication>
#include <QStringList>

#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <string>

using namespace qxapi;

namespace {

constexpr int connectionCounts[] = {500, 1000};
constexpr int connectionsPerBlock = 5;
constexpr double blockSpacing = 100;

// A cabinet of blocks in a row, one connector each, and harness W1 with a mating connector per
// block: a trunk runs past every block, a leg goes up from each mating connector to it, and a
// contact segment joins each wired pin to its connector's leg. Connection k leaves block k / 5 at
// pin 1..5 for the next block's pin 6..10; the last block's go back to the first along the trunk.
struct Fixture {
    qxhost::World world;
    IPartPtr harness;
    std::vector<std::pair<IModelObjectPtr, IModelObjectPtr>> pinCurves;

    Fixture(int connections, bool shortest)
    {
        const int blocks = connections / connectionsPerBlock;
        qxhost::PartBuilder top = world.scene().assembly("cabinet.qxa");
        std::vector<std::wstring> pins;
        for (int p = 1; p <= 2 * connectionsPerBlock; ++p)
            pins.push_back(L"pin_" + std::to_wstring(p));
        for (int b = 0; b < blocks; ++b) {
            const std::wstring a = L"A" + std::to_wstring(b + 1);
            top.block(L"Блок " + a, a).origin(blockSpacing * b, 0, 0).connector(L"X1", pins).designate(a, L"X1");
        }
        qxhost::PartBuilder cord = top.harnessPart(L"Жгут", L"W1");
        harness = cord.part();
        std::map<std::pair<int, int>, IModelObjectPtr> contacts;
        for (int b = 0; b < blocks; ++b) {
            const double x = blockSpacing * b;
            cord.connector(L"Розетка", pins).origin(x, 60, 20).designate(L"W1", L"XS" + std::to_wstring(b + 1));
            cord.spline(L"Отвод " + std::to_wstring(b + 1), {{x, 60, 20}, {x, 100, 40}});
            if (b + 1 < blocks)
                cord.spline(L"Ствол " + std::to_wstring(b + 1), {{x, 100, 40}, {x + blockSpacing, 100, 40}});
            for (int p = 1; p <= 2 * connectionsPerBlock; ++p) {
                qxhost::Ref<qxhost::ModelObj> s = cord.spline(L"Контакт " + std::to_wstring(b + 1) + L":" + std::to_wstring(p),
                                                              {{x + 2.5 * p, 60, 20}, {x, 60, 20}});
                contacts[{b, p}] = IModelObjectPtr(static_cast<IModelObject*>(s.get()));
            }
        }
        std::vector<std::wstring> records;
        for (int k = 0; k < blocks * connectionsPerBlock; ++k) {
            const int from = k / connectionsPerBlock, to = (from + 1) % blocks;
            const int pinFrom = k % connectionsPerBlock + 1, pinTo = pinFrom + connectionsPerBlock;
            const QString id = QString::number(k + 1);
            records.push_back(QStringList{QString("A%1*X1:%2").arg(from + 1).arg(pinFrom), QString("W1*XS%1:%2").arg(from + 1).arg(pinFrom),
                                          QString("A%1*X1:%2").arg(to + 1).arg(pinTo), QString("W1*XS%1:%2").arg(to + 1).arg(pinTo),
                                          "ПВ-3 0,5", "255", id, QString("ПВ$1$$$$1.5$$$$%1$$$$").arg(id), "", "", "", ""}
                                  .join('#')
                                  .toStdWString());
            pinCurves.emplace_back(contacts[{from, pinFrom}], contacts[{to, pinTo}]);
        }
        qxhost::Scene::storage(top.document(), L"Таблица соединений", records);
        quorixApp = &world.application();
        dataConfig = QStringList(21, QString());
        dataConfig[1] = "255";
        dataConfig[7] = "1";
        dataConfig[8] = "2";
        buildCord.CreatePanel();
        if (buildCord.butSearchMinPath)
            buildCord.butSearchMinPath->SetChecked(shortest);
    }
    ~Fixture()
    {
        buildCord.Release();
        vecPath.clear();
        selForPath = {};
        pinCurves.clear();
        harness = {};
        quorixApp = nullptr;
    }
    int routed() const
    {
        int count = 0;
        for (int r = 1; r < buildCord.gridCord->GetRowCount(); ++r)
            count += buildCord.gridCord->GetCellText(r, 0).empty() ? 1 : 0;
        return count;
    }
};

// Each repetition forms a fresh harness.
void form(benchmark::State& state, bool shortest)
{
    int routed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto f = std::make_unique<Fixture>(connectionCounts[state.range(0)], shortest);
        state.ResumeTiming();
        buildCord.CreateAllPath();
        buildCord.CreateCommonAreas();
        state.PauseTiming();
        routed = f->routed();
        f.reset();
        state.ResumeTiming();
    }
    state.counters["routed"] = routed;
}

void FormShortest(benchmark::State& state) { form(state, true); }
void FormPlain(benchmark::State& state) { form(state, false); }

// One pass over every curve's two ends, then one breadth-first search per connection between its
// two pin curves.
void PassAndSearches(benchmark::State& state)
{
    std::size_t reached = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto f = std::make_unique<Fixture>(connectionCounts[state.range(0)], false);
        state.ResumeTiming();
        const RawCurveNetwork network(f->harness->GetModelContainer()->GetObjects(qx3d_spline));
        std::vector<std::pair<int, int>> pairs;
        pairs.reserve(f->pinCurves.size());
        for (const auto& [first, last] : f->pinCurves)
            pairs.emplace_back(network.indexOf(first), network.indexOf(last));
        reached += network.reach(pairs);
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(reached);
}

} // namespace

BENCHMARK(FormShortest)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);
BENCHMARK(FormPlain)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);
BENCHMARK(PassAndSearches)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);
BENCHMARK(FormShortest)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);
BENCHMARK(FormPlain)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);
BENCHMARK(PassAndSearches)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto time = [&](const char* name, int size) {
        const auto it = reporter.perIteration.find(std::string(name) + "/" + std::to_string(size) + "/iterations:1/repeats:2");
        return it == reporter.perIteration.end() ? 0.0 : it->second;
    };
    for (int size = 0; size < 2; ++size) {
        const double ticked = time("FormShortest", size), plain = time("FormPlain", size), base = time("PassAndSearches", size);
        if (plain > 0 && base > 0)
            std::printf("%d connections: ticked / clear = %.3f, ticked / baseline = %.3f\n", connectionCounts[size],
                        ticked / plain, ticked / base);
    }
    const double growth[] = {time("FormShortest", 1) / std::max(time("FormShortest", 0), 1e-9),
                             time("FormPlain", 1) / std::max(time("FormPlain", 0), 1e-9),
                             time("PassAndSearches", 1) / std::max(time("PassAndSearches", 0), 1e-9)};
    std::printf("growth from %d to %d connections: ticked %.2f, clear %.2f, baseline %.2f\n", connectionCounts[0],
                connectionCounts[1], growth[0], growth[1], growth[2]);
    benchmark::Shutdown();
    return 0;
}
