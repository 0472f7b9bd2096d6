// Forming a harness from the 940 panel: every route of 300 connections over a network of 1,500 route
// curves rebuilt, then the "Common" tubes of the stretches that pairs of them share, beside a linear
// baseline: one pass over the network's curve ends and one breadth-first search per connection
// between the same pin curves. Prints the ratio per size and how the times grow when the
// connections and the curves both double.
#include "ratio.h"
#include "rawcurvenetwork.h"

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
#include <deque>
#include <map>
#include <memory>
#include <string>

using namespace qxapi;

namespace {

constexpr int connectionCounts[] = {300, 600};

// Connection k runs from pin k of A1's X1 up a leg, to the node it shares with its pair partner,
// along the pair's shared stretch to the far side, and down to pin k of A2's X2. Every second
// connection has a dead-end stub at its first bend: five curves per connection in all.
struct Fixture {
    qxhost::World world;
    IPartPtr harness;
    std::vector<std::pair<IModelObjectPtr, IModelObjectPtr>> pinCurves;
    // The same pin curves by their place among the harness's curves.
    std::vector<std::pair<int, int>> pinCurveIndexes;
    int curves = 0;

    explicit Fixture(int connections)
    {
        qxhost::PartBuilder top = world.scene().assembly("cabinet.qxa");
        std::vector<std::wstring> pins;
        for (int k = 1; k <= connections; ++k)
            pins.push_back(L"pin_" + std::to_wstring(k));
        top.block(L"Блок 1", L"A1").connector(L"X1", pins).designate(L"A1", L"X1");
        top.block(L"Блок 2", L"A2").origin(0, 0, 500).connector(L"X2", pins).designate(L"A2", L"X2");
        qxhost::PartBuilder cord = top.harnessPart(L"Жгут", L"W1");
        harness = cord.part();
        auto spline = [&](std::array<double, 3> a, std::array<double, 3> b) {
            qxhost::Ref<qxhost::ModelObj> s = cord.spline(L"Трасса " + std::to_wstring(curves++), {a, b});
            return IModelObjectPtr(static_cast<IModelObject*>(s.get()));
        };
        std::vector<std::wstring> records;
        for (int k = 1; k <= connections; ++k) {
            const double x = 2.5 * k;
            const int pair = (k - 1) / 2;
            const double node = 5.0 * pair + 3.75;
            const int firstIndex = curves;
            IModelObjectPtr first = spline({x, 0, 0}, {x, 20, 0});
            spline({x, 20, 0}, {node, 40, 0});
            if (k % 2 == 1) {
                spline({node, 40, 0}, {node, 40, 500});
                spline({x, 20, 0}, {x, 20, -10});
            }
            spline({node, 40, 500}, {x, 20, 500});
            IModelObjectPtr last = spline({x, 20, 500}, {x, 0, 500});
            pinCurves.emplace_back(first, last);
            pinCurveIndexes.emplace_back(firstIndex, curves - 1);
            const QString id = QString::number(k);
            records.push_back(QStringList{QString("A1*X1:%1").arg(k), "W1*", QString("A2*X2:%1").arg(k), "W1*", "ПВ-3 0,5",
                                          "255", id, QString("ПВ$1$$$$1.5$$$$%1$$$$").arg(id), "", "", "", ""}
                                  .join('#')
                                  .toStdWString());
        }
        qxhost::Scene::storage(top.document(), L"Таблица соединений", records);
        quorixApp = &world.application();
        dataConfig = QStringList(21, QString());
        dataConfig[1] = "255";
        dataConfig[7] = "1";
        dataConfig[8] = "2";
        buildCord.CreatePanel();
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
};

FixtureBySize<Fixture> fixtures;

Fixture& fixture(int index)
{
    return fixtures.at(index, [index] { return std::make_unique<Fixture>(connectionCounts[index]); });
}

void FormHarness(benchmark::State& state)
{
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        buildCord.CreateAllPath();
        buildCord.CreateCommonAreas();
        state.PauseTiming();
        f.world.clearCalls();
        state.ResumeTiming();
    }
    int routed = 0;
    for (int r = 1; r < buildCord.gridCord->GetRowCount(); ++r)
        routed += buildCord.gridCord->GetCellText(r, 0).empty() ? 1 : 0;
    state.counters["curves"] = f.curves;
    state.counters["routed"] = routed;
    state.counters["common"] = static_cast<double>(buildCord.commonsVector.size());
}

void PassAndSearches(benchmark::State& state)
{
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    std::size_t reached = 0;
    for (auto _ : state) {
        const RawCurveNetwork network(f.harness->GetModelContainer()->GetObjects(qx3d_spline));
        reached += network.reach(f.pinCurveIndexes);
        state.PauseTiming();
        f.world.clearCalls();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(reached);
    state.counters["curves"] = f.curves;
}

} // namespace

BENCHMARK(FormHarness)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PassAndSearches)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(FormHarness)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PassAndSearches)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The world goes before the application object.
    return runWithGrowth(argc, argv, "connections",
                         {{connectionCounts[0], "FormHarness/0/iterations:1", "PassAndSearches/0"},
                          {connectionCounts[1], "FormHarness/1/iterations:1", "PassAndSearches/1"}},
                         [] { fixtures.release(); });
}
