// The route ends nearest to the two contacts of a link (CProcessGetRoute::FindNearestPoints) in a
// harness part of 5,000 and 10,000 route splines laid as the branches of a harness, with a link line
// and a table of 200 connections, beside a plain loop that reads each spline's two end points from the
// host once and keeps the nearest to the two contact points. Prints the ratio per size and the growth
// from 5,000 to 10,000 splines.
#include "ratio.h"

#include "frame/globals.h"
#include "host/scene.h"
#include "host/world.h"
#include "routing/ProcessGetRoute.h"

#include <QApplication>
#include <QStringList>

#include <cmath>
#include <limits>
#include <memory>

using namespace qxapi;

namespace {

constexpr int sizes[] = {5000, 10000};
constexpr int connections = 200;

struct Fixture {
    qxhost::World world;
    IPartPtr harness;
    std::unique_ptr<CProcessGetRoute> process;
    std::array<double, 3> pin1{}, pin2{};

    explicit Fixture(int splines)
    {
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
        cord.link(L"100", x1.contact(L"pin_1"), x2.contact(L"pin_1"));
        std::vector<QString> records;
        for (int c = 0; c < connections; ++c)
            records.push_back(QStringList{"A1*X1:1", "W1*", "A2*X2:1", "W1*", "ПВ-3 0,5", "255", QString::number(c), "", "", "", "", ""}
                                  .join('#'));
        harness = cord.part();
        process = std::make_unique<CProcessGetRoute>(RoutePickInput{harness, {}, ParseConnectionRecords(records)});
        pin1 = {2.5, 0, 0};
        pin2 = {2002.5, 0, 0};
        quorixApp = &world.application();
    }
    ~Fixture()
    {
        process.reset();
        harness = {};
        quorixApp = nullptr;
    }
};

FixtureBySize<Fixture> fixtures;

Fixture& fixture(int size)
{
    Fixture& f = fixtures.at(size, [size] { return std::make_unique<Fixture>(size); });
    quorixApp = &f.world.application();
    return f;
}

void FindNearestPoints(benchmark::State& state)
{
    Fixture& f = fixture(int(state.range(0)));
    int n[4] = {};
    for (auto _ : state) {
        const bool found = f.process->FindNearestPoints(QStringLiteral("Связь 100"), &n[0], &n[1], &n[2], &n[3]);
        benchmark::DoNotOptimize(found);
        state.PauseTiming();
        f.world.clearCalls();
        state.ResumeTiming();
    }
    state.counters["splines"] = double(state.range(0));
}

void PlainNearestEnds(benchmark::State& state)
{
    Fixture& f = fixture(int(state.range(0)));
    auto distance = [](const std::array<double, 3>& a, double x, double y, double z) {
        return std::sqrt((a[0] - x) * (a[0] - x) + (a[1] - y) * (a[1] - y) + (a[2] - z) * (a[2] - z));
    };
    for (auto _ : state) {
        double d1 = std::numeric_limits<double>::max(), d2 = d1;
        int n1 = -1, n2 = -1;
        const std::vector<IModelObjectPtr> curves = f.harness->GetModelContainer()->GetObjects(qx3d_spline);
        for (std::size_t i = 0; i < curves.size(); ++i) {
            const ISpline3DPtr spline(curves[i]);
            const int count = spline ? spline->GetVertexCount() : 0;
            if (count < 1)
                continue;
            for (int v : {0, count - 1}) {
                double x = 0, y = 0, z = 0, r = 0;
                spline->GetVertexParam(v)->GetPoint(x, y, z, r);
                if (const double d = distance(f.pin1, x, y, z); d < d1) {
                    d1 = d;
                    n1 = int(i);
                }
                if (const double d = distance(f.pin2, x, y, z); d < d2) {
                    d2 = d;
                    n2 = int(i);
                }
            }
        }
        benchmark::DoNotOptimize(n1 + n2);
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
    return runSizedPair(argc, argv, "splines", sizes,
                        "FindNearestPoints", FindNearestPoints, "PlainNearestEnds", PlainNearestEnds,
                        [] { fixtures.release(); });
}
