// Cutting a route spline of 2,000 (then 4,000) vertices along its curve ("Точная форма"), its ends
// bound to points as a route's are to its connectors, beside the part of the job that cannot be
// avoided: the host's samples of the curve (Approximate(0.0)), a plain split of those samples at
// the one nearest the picked vertex, and the two halves made through those samples with raw host
// calls (a vertex inserted, placed and committed per sample, each half updated once). The ratio is
// what carrying the bindings over and retiring the old spline add.
#include "ratio.h"

#include "frame/globals.h"
#include "harness_tools/CutSpline.h"
#include "host/scene.h"
#include "host/world.h"

#include <QApplication>
#include <QLocale>

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

using namespace qxapi;

namespace {

struct CutSplineFixture {
    qxhost::World world;
    std::unique_ptr<qxhost::PartBuilder> top;
    IPartPtr harness;
    ISpline3DPtr spline;

    explicit CutSplineFixture(int count)
    {
        top = std::make_unique<qxhost::PartBuilder>(world.scene().assembly("bench.qxa"));
        qxhost::PartBuilder w1 = top->harnessPart(L"Жгут", L"W1");
        w1.origin(100, 0, 0);
        harness = w1.part();
        // A route winding through the cabinet, 5 mm between vertices.
        std::vector<std::array<double, 3>> points;
        for (int k = 0; k < count; ++k)
            points.push_back({k * 5.0, 40 * std::sin(k * 0.05), 10 * std::cos(k * 0.03)});
        const IModelObjectPtr from(static_cast<IModelObject*>(w1.point(L"XS1", points.front()).get()));
        const IModelObjectPtr to(static_cast<IModelObject*>(w1.point(L"XS2", points.back()).get()));
        spline = ISpline3DPtr(IModelObjectPtr(static_cast<IModelObject*>(w1.spline(L"Трасса", points).get())));
        for (const auto& [index, object] : {std::pair{0, from}, std::pair{count - 1, to}}) {
            ICurveVertexParamPtr vp = spline->GetVertexParam(index);
            vp->SetAssociatedObject(object);
            vp->Commit();
        }
        IModelObjectPtr(spline)->Update();
        quorixApp = &world.application();
    }
    ~CutSplineFixture()
    {
        spline = {};
        harness = {};
        top.reset();
        quorixApp = nullptr;
    }
};

void LibraryCutAlongCurve(benchmark::State& state)
{
    // One cut per fixture: the cut retires the spline it cuts, so every iteration gets its own, made
    // untimed.
    const int count = int(state.range(0));
    std::unique_ptr<CutSplineFixture> f;
    for (auto _ : state) {
        state.PauseTiming();
        f.reset();
        f = std::make_unique<CutSplineFixture>(count);
        state.ResumeTiming();
        benchmark::DoNotOptimize(CutSplineAt(IQuorixDocument3DPtr(&f->top->document()), f->harness, f->spline, count / 2, true));
    }
}

void SamplesSplitAndBuildBaseline(benchmark::State& state)
{
    const int count = int(state.range(0));
    CutSplineFixture f(count);
    const IModelContainerPtr container = f.harness->GetModelContainer();
    for (auto _ : state) {
        const IMathCurve3DPtr curve = IModelObjectPtr(f.spline)->GetMathCurve();
        const std::vector<float> samples = curve->Approximate(0.0);
        double x = 0, y = 0, z = 0, r = 0;
        f.spline->GetVertexParam(count / 2)->GetPoint(x, y, z, r);
        // The sample nearest the picked vertex, found by one plain pass, and the samples split there.
        std::size_t nearest = 0;
        double best = std::numeric_limits<double>::max();
        for (std::size_t j = 0; j < samples.size() / 3; ++j) {
            const double dx = samples[3 * j] - x, dy = samples[3 * j + 1] - y, dz = samples[3 * j + 2] - z;
            if (const double d = dx * dx + dy * dy + dz * dz; d < best) {
                best = d;
                nearest = j;
            }
        }
        const auto at = samples.begin() + std::ptrdiff_t(3 * nearest);
        const std::vector<float> first(samples.begin(), at), second(at, samples.end());
        // The halves, vertex by vertex.
        std::vector<IQuorixAPIObjectPtr> made;
        for (const std::vector<float>* half : {&first, &second}) {
            const IModelObjectPtr object = container->CreateObject(qx3d_spline);
            const ISpline3DPtr spline(object);
            for (std::size_t j = 0; j < half->size() / 3; ++j) {
                const ICurveVertexParamPtr vp = spline->InsertVertex(int(j));
                vp->SetPoint((*half)[3 * j], (*half)[3 * j + 1], (*half)[3 * j + 2], 0.0);
                vp->Commit();
            }
            benchmark::DoNotOptimize(object->Update());
            made.emplace_back(object);
        }
        state.PauseTiming();
        f.top->document().DeleteObjects(made);
        f.world.clearCalls();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(LibraryCutAlongCurve)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(SamplesSplitAndBuildBaseline)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    return runWithGrowth(argc, argv, "vertices",
                         {{2000, "LibraryCutAlongCurve/2000", "SamplesSplitAndBuildBaseline/2000"},
                          {4000, "LibraryCutAlongCurve/4000", "SamplesSplitAndBuildBaseline/4000"}},
                         [] {});
}
