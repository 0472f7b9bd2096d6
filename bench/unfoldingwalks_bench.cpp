// The walks of the unfolding over a route contour of 1,000 and 2,000 chained splines (a long
// harness trunk drawn in short pieces, listed in drawing order with every tenth piece drawn
// backwards), beside the baseline that reads every end point once and joins the pieces through a
// hash of their end points. Each repetition gets a fresh contour. Prints the ratio per size and its
// growth when the size doubles.
#include "ratio.h"

#include "documents/CCableScanning.h"
#include "frame/globals.h"
#include "host/application.h"
#include "host/document.h"
#include "host/scene.h"
#include "host/world.h"

#include <QApplication>

#include <cmath>
#include <memory>
#include <unordered_map>

using namespace qxapi;

namespace {

IModelObjectPtr mo(const qxhost::Ref<qxhost::ModelObj>& o) { return IModelObjectPtr(static_cast<IModelObject*>(o.get())); }

constexpr int sizes[] = {1000, 2000};

struct Fixture {
    qxhost::World world;
    IQuorixDocument3DPtr doc;
    std::vector<IModelObjectPtr> edges;

    explicit Fixture(int count)
    {
        qxhost::PartBuilder top = world.scene().assembly("trunk.qxa", L"Жгут");
        doc = IQuorixDocument3DPtr(static_cast<IQuorixDocument3D*>(&top.document()));
        qxhost::Ref<qxhost::ModelObj> contour = top.object(qx3d_Contour3D, L"Трасса");
        auto at = [](int i) { return std::array<double, 3>{12.5 * i, 3 * std::sin(i * 0.3), 0}; };
        for (int i = 0; i < count; ++i) {
            const bool backwards = i % 10 == 9;
            auto piece = top.spline(L"Отрезок " + std::to_wstring(i), {backwards ? at(i + 1) : at(i), backwards ? at(i) : at(i + 1)});
            contour->AddSegment(mo(piece));
        }
        edges = IContour3DPtr(mo(contour))->GetSegments();
        quorixApp = &world.application();
    }
    ~Fixture()
    {
        cableScanning.Release();
        edges.clear();
        doc = {};
        quorixApp = nullptr;
    }
};

std::unique_ptr<Fixture> fixture;

// A fresh contour, made while the timing is paused.
Fixture& freshFixture(benchmark::State& state)
{
    state.PauseTiming();
    fixture.reset();
    fixture = std::make_unique<Fixture>(int(state.range(0)));
    state.ResumeTiming();
    return *fixture;
}

void WalkContour(benchmark::State& state)
{
    std::size_t pairs = 0;
    for (auto _ : state) {
        Fixture& f = freshFixture(state);
        pairs = std::size_t(cableScanning.WalkContour(f.doc, f.edges).size());
    }
    state.counters["pairs"] = double(pairs);
}

// The end points read once, joined through a hash of their positions rounded to the walk's
// tolerance: the same chain from the same free end.
void JoinByHash(benchmark::State& state)
{
    std::size_t pairs = 0;
    for (auto _ : state) {
        Fixture& f = freshFixture(state);
        struct End {
            std::array<double, 3> p;
        };
        std::vector<std::array<End, 2>> ends;
        std::unordered_map<long long, std::vector<std::size_t>> byPoint;
        auto key = [](const std::array<double, 3>& p) {
            return (llround(p[0] * 10) * 1000003LL + llround(p[1] * 10)) * 1000003LL + llround(p[2] * 10);
        };
        for (std::size_t i = 0; i < f.edges.size(); ++i) {
            const ISpline3DPtr s(f.edges[i]);
            double r = 0;
            std::array<End, 2> e{};
            s->GetVertexParam(0)->GetPoint(e[0].p[0], e[0].p[1], e[0].p[2], r);
            s->GetVertexParam(s->GetVertexCount() - 1)->GetPoint(e[1].p[0], e[1].p[1], e[1].p[2], r);
            ends.push_back(e);
            byPoint[key(e[0].p)].push_back(i);
            byPoint[key(e[1].p)].push_back(i);
        }
        std::size_t at = 0;
        int entry = byPoint[key(ends[0][0].p)].size() == 1 ? 0 : 1;
        std::vector<bool> seen(ends.size());
        pairs = 0;
        while (true) {
            seen[at] = true;
            ++pairs;
            const auto& next = byPoint[key(ends[at][1 - entry].p)];
            std::size_t found = ends.size();
            for (std::size_t k : next)
                if (!seen[k])
                    found = k;
            if (found == ends.size())
                break;
            entry = key(ends[found][0].p) == key(ends[at][1 - entry].p) ? 0 : 1;
            at = found;
        }
        benchmark::DoNotOptimize(pairs);
    }
    state.counters["pairs"] = double(pairs + 1);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Each repetition runs some 100 ms of either job at the smaller size, so that one slice of
    // other work on the machine does not decide a repetition.
    constexpr int walkIterations = 20, joinIterations = 40;
    std::vector<SizedPair> pairs;
    for (int size : sizes) {
        benchmark::RegisterBenchmark("WalkContour", WalkContour)->Arg(size)->Unit(benchmark::kMillisecond)->Iterations(walkIterations);
        benchmark::RegisterBenchmark("JoinByHash", JoinByHash)->Arg(size)->Unit(benchmark::kMillisecond)->Iterations(joinIterations);
        pairs.push_back({size, "WalkContour/" + std::to_string(size) + "/iterations:" + std::to_string(walkIterations),
                         "JoinByHash/" + std::to_string(size) + "/iterations:" + std::to_string(joinIterations)});
    }
    return runWithGrowth(argc, argv, "splines", pairs, [] { fixture.reset(); });
}
