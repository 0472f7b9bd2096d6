// The local parts of a harness of 1,000 route contours carrying 200 distinct wires (each wire on five
// routes), rebuilt as a second forming does: the parts of the run before deleted with their macro
// object, one part per wire found or made, lengths and masses added up. Beside it a baseline that
// reads the same contours and totals the same (mark, document) pairs in a QHash. Prints the ratio
// per size and how the times grow when the contours and the wires both double.
#include "ratio.h"

#include "connections/pathparams.h"
#include "frame/globals.h"
#include "host/application.h"
#include "host/document.h"
#include "host/scene.h"
#include "host/world.h"
#include "materials/LocalParts.h"

#include <QApplication>
#include <QHash>
#include <QStringList>

#include <memory>
#include <string>

using namespace qxapi;

namespace {

constexpr int contourCounts[] = {1000, 2000};
constexpr int routesPerWire = 5;

struct Fixture {
    qxhost::World world;
    IPartPtr harness;

    explicit Fixture(int contours)
    {
        qxhost::PartBuilder top = world.scene().assembly("cabinet.qxa");
        qxhost::PartBuilder cord = top.harnessPart(L"Жгут", L"W1");
        harness = cord.part();
        const int wires = contours / routesPerWire;
        for (int i = 0; i < contours; ++i) {
            const double y = 10.0 * i;
            qxhost::Ref<qxhost::ModelObj> curve = cord.spline(L"S" + std::to_wstring(i), {{0, y, 0}, {500.0 + i % 7 * 100, y, 0}});
            qxhost::Ref<qxhost::ModelObj> route = cord.route(L"R" + std::to_wstring(i), {curve}, std::to_wstring(i + 1));
            qxhost::PartBuilder::rows(*route, {{L"dop_conn", L"0.05", {}}, {L"dop_creep_m", L"0.1", {}}, {L"dop_creep_p", L"3", {}}});
            const int wire = i % wires;
            qxhost::PartBuilder::rows(*route,
                                      {{L"cable_name", L"ПВ-" + std::to_wstring(wire), {}}, {L"n_cable", L"1", {}},
                                       {L"doc", L"ТУ 16-505", {}}, {L"n_thread", L"1", {}}, {L"diam", L"1.5", {}},
                                       {L"Massa", L"0.012", {}}, {L"ID_Cable", std::to_wstring(wire + 1), {}},
                                       {L"ID_Material", L"MAT-" + std::to_wstring(wire), {}}, {L"MaksId", {}, {}},
                                       {L"ParentId", {}, {}}, {L"number_thread", {}, {}}},
                                      1);
        }
        quorixApp = &world.application();
        // The first forming made the parts; every timed run replaces them.
        CreateLocalDetailsForMaterials(harness);
        world.clearCalls();
    }
    ~Fixture()
    {
        harness = {};
        quorixApp = nullptr;
    }
};

FixtureBySize<Fixture> fixtures;

Fixture& fixture(int index)
{
    return fixtures.at(index, [index] { return std::make_unique<Fixture>(contourCounts[index]); });
}

void LocalParts(benchmark::State& state)
{
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CreateLocalDetailsForMaterials(f.harness);
        state.PauseTiming();
        f.world.clearCalls();
        state.ResumeTiming();
    }
    state.counters["parts"] = f.harness->GetParts()->GetCount();
}

void TotalsInAHash(benchmark::State& state)
{
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    QHash<QString, double> totals;
    for (auto _ : state) {
        totals.clear();
        for (const IModelObjectPtr& contour : f.harness->GetModelContainer()->GetObjects(qx3d_Contour3D)) {
            const std::vector<QString> params = GetConnectionPathParams(IContour3DPtr(contour));
            if (params.size() < pathParamCount)
                continue;
            const double length = contour->GetMathCurve()->GetLength(qxLUnM);
            for (const QString& entry : params[pathCables].split(u'&', Qt::SkipEmptyParts)) {
                const QStringList cable = entry.split(u'$');
                if (cable.size() > pathCableDocument)
                    totals[cable[pathCableMark] + u' ' + cable[pathCableDocument]] += length;
            }
        }
        state.PauseTiming();
        f.world.clearCalls();
        state.ResumeTiming();
    }
    state.counters["parts"] = static_cast<double>(totals.size());
}

} // namespace

BENCHMARK(LocalParts)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(TotalsInAHash)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(LocalParts)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(TotalsInAHash)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runWithGrowth(argc, argv, "contours",
                         {{contourCounts[0], "LocalParts/0/iterations:2", "TotalsInAHash/0"},
                          {contourCounts[1], "LocalParts/1/iterations:2", "TotalsInAHash/1"}},
                         [] { fixtures.release(); });
}
