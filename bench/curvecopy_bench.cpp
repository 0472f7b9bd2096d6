// The end-joining pass of the curve copy on 2,000 (then 4,000) new splines of a harness, chained end
// to start as a converted route is, beside a baseline that ties the same ends through a hash of
// their points. The pass compares every pair, so the growth when the count doubles is the figure
// to watch: the host is asked for each spline's ends once, the pairs are compared in memory.
#include "ratio.h"

#include "frame/globals.h"
#include "harness_tools/CopyCurves.h"
#include "host/scene.h"
#include "host/world.h"

#include <QApplication>
#include <QLocale>

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

using namespace qxapi;

namespace {

struct CurveCopyFixture {
    qxhost::World world;
    std::unique_ptr<qxhost::PartBuilder> top;
    std::vector<ISpline3DPtr> splines;

    explicit CurveCopyFixture(int count)
    {
        top = std::make_unique<qxhost::PartBuilder>(world.scene().assembly("bench.qxa"));
        qxhost::PartBuilder harness = top->harnessPart(L"Жгут", L"W1");
        harness.origin(100, 0, 0);
        for (int k = 0; k < count; ++k) {
            const double x = k * 10.0;
            const double y = (k / 50) * 20.0;
            const IModelObjectPtr spline(static_cast<IModelObject*>(
                harness.spline(L"", {{x, y, 0}, {x + 5, y + 3, 0}, {x + 10, y, 0}}).get()));
            splines.emplace_back(spline);
        }
        quorixApp = &world.application();
    }
    ~CurveCopyFixture()
    {
        splines.clear();
        top.reset();
        quorixApp = nullptr;
    }
};

// The pass joins the ends it is given: every iteration gets new splines, made untimed.
void LibraryJoinCopies(benchmark::State& state)
{
    std::unique_ptr<CurveCopyFixture> f;
    for (auto _ : state) {
        state.PauseTiming();
        f.reset();
        f = std::make_unique<CurveCopyFixture>(int(state.range(0)));
        state.ResumeTiming();
        JoinCopiedSplines(f->splines, {});
    }
}

struct CurveCopyKey {
    double x, y, z;
    bool operator==(const CurveCopyKey&) const = default;
};
struct CurveCopyKeyHash {
    std::size_t operator()(const CurveCopyKey& k) const
    {
        const std::hash<double> h;
        return h(k.x) * 31u * 31u + h(k.y) * 31u + h(k.z);
    }
};

void HashJoinBaseline(benchmark::State& state)
{
    std::unique_ptr<CurveCopyFixture> f;
    for (auto _ : state) {
        state.PauseTiming();
        f.reset();
        f = std::make_unique<CurveCopyFixture>(int(state.range(0)));
        state.ResumeTiming();
        // Earlier splines' ends by point; each spline ties its ends to the first earlier end there.
        std::unordered_map<CurveCopyKey, IModelObjectPtr, CurveCopyKeyHash> ends;
        for (const ISpline3DPtr& s : f->splines) {
            const int last = s->GetVertexCount() - 1;
            for (const int index : {0, last}) {
                ICurveVertexParamPtr vp = s->GetVertexParam(index);
                double x = 0, y = 0, z = 0, r = 0;
                vp->GetPoint(x, y, z, r);
                const CurveCopyKey key{x, y, z};
                if (auto found = ends.find(key); found != ends.end()) {
                    vp->SetAssociatedObject(found->second);
                    vp->Commit();
                }
                ends.emplace(key, vp->GetVertexObject());
            }
            IModelObjectPtr(s)->Update();
        }
        benchmark::DoNotOptimize(ends.size());
    }
}

} // namespace

BENCHMARK(LibraryJoinCopies)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(HashJoinBaseline)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    return runWithGrowth(argc, argv, "splines",
                         {{2000, "LibraryJoinCopies/2000", "HashJoinBaseline/2000"},
                          {4000, "LibraryJoinCopies/4000", "HashJoinBaseline/4000"}},
                         [] {});
}
