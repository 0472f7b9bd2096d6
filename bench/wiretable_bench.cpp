// The wire table of command 591 over five harnesses: the panel's wire list read from every route
// contour and the specification document written from it, beside a baseline that only reads every
// attribute table of the same contours, cell by cell, with raw host calls. Prints the ratio per size and how the times grow when the
// connections double.
#include "ratio.h"
#include "rawattributes.h"

#include "documents/CCreateWireTable.h"
#include "frame/globals.h"
#include "host/agent.h"
#include "host/application.h"
#include "host/document.h"
#include "host/scene.h"
#include "host/world.h"

#include <QApplication>

#include <memory>
#include <string>

using namespace qxapi;

namespace {

constexpr int connectionCounts[] = {2500, 5000};
constexpr int harnessCount = 5;

// Each harness: a trunk curve and one leg per connection off its end; each connection's route runs
// along the trunk and its leg, with a full connection set and one cable entry, two cores a cable.
struct Fixture {
    qxhost::World world;
    std::vector<IPartPtr> harnesses;

    explicit Fixture(int connections)
    {
        quorixApp = &world.application();
        ownDir = world.libraryDir();
        qxhost::PartBuilder top = world.scene().assembly("loom.qxa");
        const int perHarness = connections / harnessCount;
        for (int h = 0; h < harnessCount; ++h) {
            const std::wstring name = L"W" + std::to_wstring(h + 1);
            qxhost::PartBuilder cord = top.harnessPart(L"Жгут " + name, name);
            harnesses.push_back(cord.part());
            qxhost::Ref<qxhost::ModelObj> trunk = cord.spline(L"Ствол", {{0, 0, 0}, {400, 0, 0}});
            for (int k = 0; k < perHarness; ++k) {
                const std::wstring n = std::to_wstring(k);
                qxhost::Ref<qxhost::ModelObj> leg =
                    cord.spline(L"Отвод " + n, {{400, 0, 0}, {400 + 10.0 * (k % 40), 50.0 + k / 40, 0}});
                qxhost::Ref<qxhost::ModelObj> route = cord.route(L"Трасса " + n, {trunk, leg}, n);
                const std::wstring from = L"XS1:" + n, to = L"XS" + std::to_wstring(2 + k % 8) + L":" + n;
                qxhost::PartBuilder::rows(*route, {{L"color", L"0", L""},       {L"refdes_1_1", name, L""},
                                                   {L"refdes_1_2", L"XS1", L""}, {L"refdes_1_3", L"XS1", L""},
                                                   {L"refdes_2_1", name, L""},   {L"refdes_2_2", L"XS2", L""},
                                                   {L"refdes_2_3", L"XS2", L""}, {L"cord_name", name, L"cord"},
                                                   {L"chain", L"K" + n, L"signal"}, {L"diam", L"3", L""},
                                                   {L"refBeginBlock", name + L"*" + from, L""},
                                                   {L"refEndBlock", name + L"*" + to, L""},
                                                   {L"refBegin", from, L""},     {L"refEnd", to, L""},
                                                   {L"dop_conn", L"0.1", L""},   {L"dop_creep_m", L"0.05", L""},
                                                   {L"dop_creep_p", L"3", L""}});
                qxhost::PartBuilder::rows(*route,
                                          {{L"cable_name", L"КГ 2x0,75", L"Марка"}, {L"n_cable", L"1", L""},
                                           {L"doc", L"ГОСТ", L""},                   {L"n_thread", L"2", L""},
                                           {L"diam", L"6", L""},                      {L"Massa", L"0.05", L""},
                                           {L"ID_Cable", std::to_wstring(k / 2), L""}, {L"ID_Material", L"", L""},
                                           {L"MaksId", L"", L""},                     {L"ParentId", L"", L""},
                                           {L"number_thread", L"", L""}},
                                          1);
            }
        }
    }
    ~Fixture()
    {
        harnesses.clear();
        quorixApp = nullptr;
        ownDir.clear();
    }
};

FixtureBySize<Fixture> fixtures;

Fixture& fixture(int index)
{
    return fixtures.at(index, [index] { return std::make_unique<Fixture>(connectionCounts[index]); });
}

void WireTable(benchmark::State& state)
{
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    std::size_t rows = 0;
    for (auto _ : state) {
        // The scripted user's time budget counts from its last restart: a run that outlived it would
        // end the panel without the press, and time a list without its table.
        state.PauseTiming();
        f.world.agent().restartClock();
        state.ResumeTiming();
        f.world.agent() << qxhost::Step::pressControl(CCreateWireTable::createButtonId);
        bool written = false;
        {
            CCreateWireTable table;
            rows = table.idCables.size();
            written = static_cast<bool>(table.docSpec);
        }
        state.PauseTiming();
        if (!written || f.world.agent().failed()) {
            state.SkipWithError("the wire table was not written");
            break;
        }
        // The wire table goes again, unsaved, so that each run writes a fresh one.
        for (const auto& d : std::vector(f.world.app().documents()))
            if (!IQuorixDocument3DPtr(IQuorixDocumentPtr(static_cast<IQuorixDocument3D*>(d.get()))))
                d->Close(qxCloseDiscard);
        f.world.clearCalls();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void ReadSets(benchmark::State& state)
{
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    const IQuorixDocument3DPtr doc(f.world.application().GetActiveDocument());
    std::size_t read = 0;
    for (auto _ : state) {
        // Every row of every table of every contour, each value taken as text.
        for (const IPartPtr& harness : f.harnesses)
            for (const IModelObjectPtr& object : harness->GetModelContainer()->GetObjects(qx3d_Contour3D))
                RawTableRows(doc, IQuorixAPIObjectPtr(object), [&read](int, const std::wstring&, const std::wstring& value) {
                    read += std::size_t(QString::fromStdWString(value).size());
                });
        state.PauseTiming();
        f.world.clearCalls();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(read);
}

} // namespace

BENCHMARK(WireTable)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReadSets)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WireTable)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReadSets)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The world goes before the application object.
    return runWithGrowth(argc, argv, "connections",
                         {{connectionCounts[0], "WireTable/0/iterations:3", "ReadSets/0/iterations:3"},
                          {connectionCounts[1], "WireTable/1/iterations:3", "ReadSets/1/iterations:3"}},
                         [] { fixtures.release(); });
}
