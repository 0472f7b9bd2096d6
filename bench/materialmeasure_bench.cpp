// Measuring a material on the model: a selection of 1,000 (then 2,000) route segments of a harness,
// chained end to end under three route contours with their bundle diameters (a trunk that three
// connections share), measured as a pick measures it (chain test, diameter per segment, length and
// area), beside a plain loop that sums the same segment lengths and contour diameters.
#include "ratio.h"
#include "rawattributes.h"

#include "frame/globals.h"
#include "host/scene.h"
#include "host/world.h"
#include "materials/MaterialMeasure.h"

#include <QApplication>

#include <iterator>
#include <memory>
#include <vector>

using namespace qxapi;

namespace {

struct MeasureFixture {
    qxhost::World world;
    std::vector<IQuorixAPIObjectPtr> selection;

    explicit MeasureFixture(int segments)
    {
        qxhost::PartBuilder top = world.scene().assembly("bench.qxa");
        qxhost::PartBuilder harness = top.harnessPart(L"Жгут", L"W1");
        std::vector<qxhost::Ref<qxhost::ModelObj>> chain;
        for (int k = 0; k < segments; ++k) {
            // A zigzag trunk of 10 mm pieces.
            const double x = k * 10.0;
            const double y = (k % 2) * 3.0;
            chain.push_back(harness.spline(L"S" + std::to_wstring(k), {{x, y, 0}, {x + 10, 3.0 - y, 0}}));
        }
        const wchar_t* diams[] = {L"2.3", L"2.3", L"5.2"};
        for (int c = 0; c < 3; ++c) {
            qxhost::Ref<qxhost::ModelObj> route = harness.route(L"Трасса " + std::to_wstring(c + 1), chain, std::to_wstring(c + 1));
            qxhost::PartBuilder::rows(*route, {{L"diam", diams[c], {}}});
        }
        for (const auto& s : chain)
            selection.emplace_back(IModelObjectPtr(static_cast<IModelObject*>(s.get())));
        quorixApp = &world.application();
    }
    ~MeasureFixture()
    {
        quorixApp = nullptr;
        selection.clear();
    }
};

FixtureBySize<MeasureFixture> measureFixtures;

MeasureFixture& measureFixture(int segments)
{
    return measureFixtures.at(segments, [segments] { return std::make_unique<MeasureFixture>(segments); });
}

void MeasureSelection(benchmark::State& state)
{
    MeasureFixture& f = measureFixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const SegmentsMeasure m = MeasureSegments(f.selection, {}, 1.25, [](double, double) { return true; });
        benchmark::DoNotOptimize(m.area);
        state.PauseTiming();
        f.world.clearCalls();
        state.ResumeTiming();
    }
}

void SumLengthsAndDiameters(benchmark::State& state)
{
    MeasureFixture& f = measureFixture(static_cast<int>(state.range(0)));
    const IQuorixDocument3DPtr doc(f.world.application().GetActiveDocument());
    for (auto _ : state) {
        double length = 0, diameters = 0;
        for (const IQuorixAPIObjectPtr& object : f.selection) {
            const IModelObjectPtr segment(object);
            const std::vector<IModelObjectPtr> edges = segment->GetFeature()->GetObjects({qx3d_edge});
            length += IModelObjectPtr(edges.front())->GetMathCurve()->GetLength(1);
            for (const IModelObjectPtr& related : segment->GetRelatedObjects(qxRelDependents))
                diameters += RawFirstTableValue(doc, IQuorixAPIObjectPtr(related), L"diam").toDouble();
        }
        benchmark::DoNotOptimize(length + diameters);
        state.PauseTiming();
        f.world.clearCalls();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(MeasureSelection)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(SumLengthsAndDiameters)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runWithGrowth(argc, argv, "segments",
                         {{1000, "MeasureSelection/1000", "SumLengthsAndDiameters/1000"},
                          {2000, "MeasureSelection/2000", "SumLengthsAndDiameters/2000"}},
                         [] { measureFixtures.release(); });
}
