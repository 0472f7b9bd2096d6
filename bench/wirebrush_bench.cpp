// The wire brush's pin and node reading (GetPinsConnect) on a device of 5,000 model objects (then
// 10,000) in an assembly of 500 devices: every object's name is tested, the pins are listed ticked
// and lit, the nodes listed and lit. Beside it, a plain loop over the same objects that tests the
// same names and counts them. Prints the ratio and its growth when the device doubles.
#include "ratio.h"

#include "frame/globals.h"
#include "host/agent.h"
#include "host/scene.h"
#include "host/world.h"
#include "routing/WireBrush.h"

#include <QApplication>

#include <memory>

using namespace qxapi;

namespace {

constexpr int brushDevices = 500;
constexpr int brushObjectCounts[] = {5000, 10000};

struct BrushFixture {
    qxhost::World world;
    IPartPtr device;
    CWireBrush brush;

    explicit BrushFixture(int objects)
    {
        qxhost::PartBuilder top = world.scene().assembly("bench.qxa");
        top.harnessPart(L"Жгут", L"W1");
        for (int d = 1; d < brushDevices; ++d) {
            const std::wstring refdes = L"A" + std::to_wstring(d);
            top.block(L"Блок " + refdes, refdes).origin(50.0 * d, 0, 0).connector(L"X1", {L"pin_1", L"pin_2"}).designate(refdes, L"X1");
        }
        // A terminal field: one object in four a contact, one in a hundred a node, the rest faces
        // and marks whose names hold neither.
        qxhost::PartBuilder big = top.block(L"Клеммник", L"A" + std::to_wstring(brushDevices));
        for (int k = 0; k < objects; ++k) {
            std::wstring name = k % 4 == 0 ? L"Contact " + std::to_wstring(k) : L"Грань " + std::to_wstring(k);
            if (k % 100 == 1)
                name = L"Connect " + std::to_wstring(k);
            big.object(qx3d_point3D, name);
        }
        device = big.part();
        quorixApp = &world.application();
        // The device chosen in the connector list, then Esc: the panel's controls stay for the calls.
        world.agent() << qxhost::Step::chooseItem(CWireBrush::brushApparatListId, L"A" + std::to_wstring(brushDevices) + L":Клеммник")
                             .on(L"Построить кисточку")
                      << qxhost::Step::pressButton(pbEsc);
        brush.CreatePanel();
    }
    ~BrushFixture()
    {
        quorixApp = nullptr;
        device = {};
    }
};

FixtureBySize<BrushFixture> brushFixtures;

BrushFixture& brushFixture(int index)
{
    return brushFixtures.at(index, [index] { return std::make_unique<BrushFixture>(brushObjectCounts[index]); });
}

void LibraryPinsConnect(benchmark::State& state)
{
    BrushFixture& f = brushFixture(static_cast<int>(state.range(0)));
    if (!SameObject(f.brush.ChosenDevice(), f.device)) {
        state.SkipWithError("the device was not chosen");
        return;
    }
    for (auto _ : state) {
        f.brush.GetPinsConnect();
        state.PauseTiming();
        f.world.clearCalls();
        state.ResumeTiming();
    }
    state.counters["pins"] = double(f.brush.ListedPins().size());
    state.counters["nodes"] = double(f.brush.ListedNodes().size());
}

void PlainNameLoop(benchmark::State& state)
{
    BrushFixture& f = brushFixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int pins = 0, nodes = 0;
        for (const IModelObjectPtr& object : f.device->GetModelContainer()->GetObjects(qx3d_unknown)) {
            const QString name = QString::fromStdWString(object->GetName());
            pins += name.contains(QLatin1String("pin"), Qt::CaseInsensitive) ||
                    name.contains(QLatin1String("contact"), Qt::CaseInsensitive);
            nodes += name.contains(QLatin1String("connect"), Qt::CaseInsensitive) ||
                     name.contains(QLatin1String("main port"), Qt::CaseInsensitive);
        }
        benchmark::DoNotOptimize(pins);
        benchmark::DoNotOptimize(nodes);
        state.PauseTiming();
        f.world.clearCalls();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(LibraryPinsConnect)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainNameLoop)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(LibraryPinsConnect)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainNameLoop)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The world goes before the application object.
    return runWithGrowth(argc, argv, "objects",
                         {{brushObjectCounts[0], "LibraryPinsConnect/0", "PlainNameLoop/0"},
                          {brushObjectCounts[1], "LibraryPinsConnect/1", "PlainNameLoop/1"}},
                         [] { brushFixtures.release(); });
}
