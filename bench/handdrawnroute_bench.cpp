// A pick on the end connector that closes a hand-drawn route spline in connection mode
// (CProcessBuildRoute::SelectObjects: the spline is built, and every spline of the harness part is
// read once to find one it duplicates) in a harness part of 5,000 and 10,000 route splines laid as the
// branches of a harness, beside a plain loop that reads each spline's vertex count and two end points
// from the host once and compares them with the new spline's. Prints the ratio per size and the
// growth from 5,000 to 10,000 splines.
#include "ratio.h"

#include "frame/globals.h"
#include "host/scene.h"
#include "host/world.h"
#include "routing/ProcessBuildRoute.h"

#include <QApplication>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>

using namespace qxapi;

namespace {

constexpr int sizes[] = {5000, 10000};

struct Fixture {
    qxhost::World world;
    std::unique_ptr<CProcessBuildRoute> process;
    IModelObjectPtr endFace;

    explicit Fixture(int splines)
    {
        quorixApp = &world.application();
        qxhost::PartBuilder top = world.scene().assembly("cabinet.qxa");
        qxhost::PartBuilder x1 = top.block(L"Блок 1", L"A1").connector(L"X1", {L"pin_1"});
        x1.designate(L"A1", L"X1");
        qxhost::PartBuilder x2 = top.block(L"Блок 2", L"A2").origin(2000, 0, 0).connector(L"X2", {L"pin_1"});
        x2.designate(L"A2", L"X2");
        qxhost::PartBuilder cord = top.harnessPart(L"Жгут", L"W1");
        // A trunk along X with branches off it, each branch a chain of short curves.
        const int perBranch = 20;
        for (int s = 0; s < splines; ++s) {
            const int branch = s / perBranch, k = s % perBranch;
            const double x0 = 10.0 * branch, side = branch % 2 ? 1.0 : -1.0;
            const std::array<double, 3> a{x0 + 0.3 * k, side * 15.0 * k, 5.0 * std::sin(branch * 0.7)};
            const std::array<double, 3> b{x0 + 0.3 * (k + 1), side * 15.0 * (k + 1), 5.0 * std::sin(branch * 0.7)};
            cord.spline(L"Сплайн_" + std::to_wstring(s), {a, b});
        }
        // The state the panel leaves in connection mode: the start pin is the first point.
        process = std::make_unique<CProcessBuildRoute>(
            cord.part(), ParseConnectionRecord(u"A1*X1:1#W1*#A2*X2:1#W1*#ПВ-3 0,5#255#1#####"), QMap<int, int>());
        process->TakeActiveDocument();
        if (!process->BeginAtStartPin())
            std::abort();
        endFace = x2.part()->FindObjectByName(L"Connect", 0, true, false);
        restart();
    }
    ~Fixture()
    {
        process.reset();
        quorixApp = nullptr;
    }
    // Takes the closed spline back: the start pin is the first point again.
    void restart()
    {
        process->DeletePoint();
        world.clearCalls();
    }
};

FixtureBySize<Fixture> fixtures;

Fixture& fixture(int size)
{
    Fixture& f = fixtures.at(size, [size] { return std::make_unique<Fixture>(size); });
    quorixApp = &f.world.application();
    return f;
}

void ClosingPick(benchmark::State& state)
{
    Fixture& f = fixture(int(state.range(0)));
    for (auto _ : state) {
        const bool placed = f.process->SelectObjects(IQuorixAPIObjectPtr(f.endFace));
        benchmark::DoNotOptimize(placed);
        state.PauseTiming();
        if (!placed || f.process->Splines().size() != 1)
            state.SkipWithError("the pick placed no spline");
        f.restart();
        state.ResumeTiming();
    }
    state.counters["splines"] = double(state.range(0));
}

void PlainEndComparison(benchmark::State& state)
{
    Fixture& f = fixture(int(state.range(0)));
    const std::array<double, 3> first{2.5, 0, 0}, last{2002.5, 0, 0};
    for (auto _ : state) {
        int matches = 0;
        for (const IModelObjectPtr& object : f.process->DrawnPart()->GetModelContainer()->GetObjects(qx3d_spline)) {
            const ISpline3DPtr spline(object);
            const int count = spline ? spline->GetVertexCount() : 0;
            if (count < 1)
                continue;
            std::array<double, 3> a{}, b{};
            double r = 0;
            spline->GetVertexParam(0)->GetPoint(a[0], a[1], a[2], r);
            spline->GetVertexParam(count - 1)->GetPoint(b[0], b[1], b[2], r);
            matches += count == 2 && ((a == first && b == last) || (a == last && b == first)) ? 1 : 0;
        }
        benchmark::DoNotOptimize(matches);
        state.PauseTiming();
        f.world.clearCalls();
        state.ResumeTiming();
    }
    state.counters["splines"] = double(state.range(0));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A pick takes some milliseconds: a repetition of 100 of them (about a second) is long enough that a
    // moment of other work on the machine does not decide it.
    return runSizedPair(argc, argv, "splines", sizes,
                        "ClosingPick", ClosingPick, "PlainEndComparison", PlainEndComparison,
                        [] { fixtures.release(); }, 100);
}
