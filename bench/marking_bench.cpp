// Marking a block with 500 connectors (argument 1) and with 1,000 (argument 2) as an electrical
// component, beside the bare host work the marking orders on the same block: rows read and written
// through raw attribute calls, the block's own document opened, walked and closed, the assembly
// rebuilt. Prints the ratio library / raw for each size and how each grows when the connector count
// doubles.
//
// Counted in instructions (callgrind, three markings of each size), both sides double with the
// connectors, the library at 1.11 times its baseline: a time of either growing by more than twice
// is the machine's other work on the caches and the memory the block's tables take, not more work.
#include "ratio.h"
#include "rawmarking.h"

#include "components/MarkBlock.h"
#include "frame/globals.h"
#include "host/application.h"
#include "host/document.h"
#include "host/scene.h"
#include "host/world.h"

#include <QApplication>

#include <cstdlib>
#include <memory>

using namespace qxapi;

namespace {

constexpr int connectorsPerScale = 500;

struct Fixture {
    qxhost::World world;
    qxhost::Ref<qxhost::Document> assembly;
    IPartPtr block;
    int connectors = 0;

    explicit Fixture(int scale) : connectors(connectorsPerScale * scale)
    {
        const int count = connectors;
        const QString file = world.scene().file("block.qxa", L"Блок", [count](qxhost::PartBuilder& top) {
            for (int i = 0; i < count; ++i)
                top.child(L"Соединитель " + std::to_wstring(i))
                    .designate(L"X" + std::to_wstring(i + 1))
                    .rows({{L"box", L"КЖ", L"ид оболочки"}, {L"alias", L"Стык", L"имя поверхности"}});
        });
        qxhost::PartBuilder top = world.scene().assembly("bench.qxa");
        block = top.insert(file).part();
        assembly = &top.document();
        quorixApp = &world.application();
    }
    ~Fixture()
    {
        quorixApp = nullptr;
        block = {};
        assembly.reset();
    }
};

FixtureBySize<Fixture> fixtures;

// A fresh block and assembly for every run: a repetition does not go on with the rows the one before
// wrote.
Fixture& fixture(int scale)
{
    return fixtures.at(scale, [scale] { return std::make_unique<Fixture>(scale); });
}

void perConnector(benchmark::State& state, int connectors)
{
    state.counters["connector"] = benchmark::Counter(static_cast<double>(state.iterations()) * connectors,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void LibraryMarkBlock(benchmark::State& state)
{
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!DesignBlockAsElectricalComponent(f.block, "A1"))
            std::abort();
        state.PauseTiming();
        f.world.clearCalls();
        state.ResumeTiming();
    }
    perConnector(state, f.connectors);
}

// The bare host work the marking orders (bench/rawmarking.h).
void RawMarking(benchmark::State& state)
{
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    IQuorixDocument3DPtr assembly(f.assembly.get());
    for (auto _ : state) {
        rawmarking::RawMarkBlock(f.world.application(), assembly, f.block, L"A1");
        state.PauseTiming();
        f.world.clearCalls();
        state.ResumeTiming();
    }
    perConnector(state, f.connectors);
}

} // namespace

// Three repetitions, each on a fresh block: the fastest is weighed, the slowest shown beside it.
BENCHMARK(LibraryMarkBlock)->Arg(1)->Arg(2)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(RawMarking)->Arg(1)->Arg(2)->Repetitions(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runWithGrowth(argc, argv, "connectors",
                         {{connectorsPerScale, "LibraryMarkBlock/1/repeats:3", "RawMarking/1/repeats:3"},
                          {2 * connectorsPerScale, "LibraryMarkBlock/2/repeats:3", "RawMarking/2/repeats:3"}},
                         [] { fixtures.release(); });
}
