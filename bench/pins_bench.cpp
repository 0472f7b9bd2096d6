// Finding the pins and end splines of 1,000 connections: an assembly of 50 blocks with 2 connectors
// of 20 pins each and a harness of 500 route curves (argument 1), and the same assembly doubled
// (argument 2). Beside it, the raw stand-in calls the same work needs when the connector parts are
// already known: the pin lookups, their points and a pass over the harness's spline ends. The library
// runs in the search scopes of its passes over many connections. Prints the ratio library / raw for
// each size and how the times grow when the assembly doubles.
#include "ratio.h"

#include "connections/pinsearch.h"
#include "connections/records.h"
#include "connections/splineends.h"
#include "frame/globals.h"
#include "host/application.h"
#include "host/document.h"
#include "host/scene.h"
#include "host/world.h"

#include <QApplication>

#include <array>
#include <cmath>
#include <memory>
#include <unordered_set>

using namespace qxapi;

namespace {

constexpr int connectionCount = 1000;
constexpr int pinsPerConnector = 20;
constexpr int connectorsPerBlock = 2;

struct Connection {
    std::vector<QString> adress;
    // Positions of the two connectors among the blocks and within them, for the raw lookups.
    int blockFrom, connectorFrom, blockTo, connectorTo;
    QString pinFrom, pinTo;
};

struct Fixture {
    qxhost::World world;
    IPartPtr top;
    IPartPtr harness;
    std::vector<Connection> connections;

    explicit Fixture(int scale)
    {
        const int blocks = 50 * scale;
        const int routes = 500 * scale;
        qxhost::PartBuilder assembly = world.scene().assembly("bench.qxa");
        std::vector<qxhost::PartBuilder> connectors;
        std::vector<std::wstring> pins;
        for (int p = 1; p <= pinsPerConnector; ++p)
            pins.push_back(L"pin_" + std::to_wstring(p));
        for (int b = 0; b < blocks; ++b) {
            const std::wstring refdes = L"A" + std::to_wstring(b + 1);
            qxhost::PartBuilder block = assembly.block(L"Блок", refdes).origin(100.0 * b, 0, 0);
            for (int c = 0; c < connectorsPerBlock; ++c) {
                qxhost::PartBuilder x = block.connector(L"X", pins).origin(0, 40.0 * c, 10);
                x.designate(refdes, L"X" + std::to_wstring(c + 1));
                connectors.push_back(x);
            }
        }
        qxhost::PartBuilder cord = assembly.harnessPart(L"Жгут", L"W1").origin(0, 0, 100);
        top = assembly.part();
        harness = cord.part();

        auto pinPoint = [&](int connector, int pin) {
            const qxhost::PartBuilder& x = connectors[static_cast<std::size_t>(connector)];
            double px = 0, py = 0, pz = 0;
            IVertexPtr(x.contact(L"pin_" + std::to_wstring(pin)))->GetPoint(px, py, pz);
            harness->ConvertPoint(px, py, pz, x.part());
            return std::array<double, 3>{px, py, pz};
        };
        const int connectorCount = blocks * connectorsPerBlock;
        for (int i = 0; i < connectionCount; ++i) {
            Connection c;
            const int from = (i * 7) % connectorCount;
            const int to = (i * 13 + 5) % connectorCount;
            c.blockFrom = from / connectorsPerBlock;
            c.connectorFrom = from % connectorsPerBlock;
            c.blockTo = to / connectorsPerBlock;
            c.connectorTo = to % connectorsPerBlock;
            const int pinFrom = 1 + i % pinsPerConnector;
            const int pinTo = 1 + (i * 3) % pinsPerConnector;
            c.pinFrom = QString::number(pinFrom);
            c.pinTo = QString::number(pinTo);
            c.adress = {"A" + QString::number(c.blockFrom + 1), "X" + QString::number(c.connectorFrom + 1), c.pinFrom,
                        "A" + QString::number(c.blockTo + 1), "X" + QString::number(c.connectorTo + 1), c.pinTo,
                        "W1", "", "", "", ""};
            c.adress.resize(adressCount);
            // The first connections each get a route curve from pin to pin.
            if (i < routes)
                cord.spline(L"Трасса " + std::to_wstring(i), {pinPoint(from, pinFrom), pinPoint(to, pinTo)});
            connections.push_back(std::move(c));
        }
        for (int i = connectionCount; i < routes; ++i)
            cord.spline(L"Отвод " + std::to_wstring(i), {{1.0 * i, -50, 0}, {1.0 * i, -60, 0}});
        quorixApp = &world.application();
    }
    ~Fixture()
    {
        quorixApp = nullptr;
        top = {};
        harness = {};
    }
};

// Released in main, before the application object goes: each world counts the host objects left at
// its end against those alive at its start.
FixtureBySize<Fixture> fixtures;

Fixture& fixture(int scale)
{
    return fixtures.at(scale, [scale] { return std::make_unique<Fixture>(scale); });
}

void perConnection(benchmark::State& state)
{
    state.counters["connection"] = benchmark::Counter(static_cast<double>(state.iterations()) * connectionCount,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void LibraryPinsAndEdges(benchmark::State& state)
{
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    int found = 0;
    for (auto _ : state) {
        const PartsPinsSearchScope sameParts;
        const SplineEndScope sameSplines;
        for (const Connection& c : f.connections) {
            const std::vector<IModelObjectPtr> pins = GetConnectionPartsPins(f.harness, c.adress);
            const auto edges = GetConnectionEdges(f.harness, pins, false);
            found += edges.first && edges.second;
        }
        state.PauseTiming();
        f.world.clearCalls();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(found);
    perConnection(state);
}

struct Point {
    double x = 0, y = 0, z = 0;
};

Point pinInHarness(const IPartPtr& harness, const IPartPtr& connector, const QString& name)
{
    Point p;
    IModelObjectPtr object = connector->FindObjectByName(name.toStdWString(), qx3d_unknown, true, true);
    if (!object)
        return p;
    const std::vector<IModelObjectPtr> vertices = IFeaturePtr(object->GetFeature())->GetObjects({qx3d_vertex});
    IVertexPtr(vertices.front())->GetPoint(p.x, p.y, p.z);
    harness->ConvertPoint(p.x, p.y, p.z, connector);
    return p;
}

// A point to 0.1 mm, as a hash key.
std::array<long long, 3> endKey(const Point& p) { return {std::llround(p.x * 10), std::llround(p.y * 10), std::llround(p.z * 10)}; }

struct EndKeyHash {
    std::size_t operator()(const std::array<long long, 3>& k) const
    {
        const std::hash<long long> h;
        return h(k[0]) * 31u * 31u + h(k[1]) * 31u + h(k[2]);
    }
};

void RawLookups(benchmark::State& state)
{
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    IPartsPtr blocks = f.top->GetParts();
    int found = 0;
    for (auto _ : state) {
        std::unordered_set<std::array<long long, 3>, EndKeyHash> ends;
        for (const IModelObjectPtr& object : f.harness->GetModelContainer()->GetObjects(qx3d_spline)) {
            ISpline3DPtr spline(object);
            const int n = spline->GetVertexCount();
            Point p, q;
            double r = 0;
            spline->GetVertexParam(0)->GetPoint(p.x, p.y, p.z, r);
            spline->GetVertexParam(n - 1)->GetPoint(q.x, q.y, q.z, r);
            ends.insert(endKey(p));
            ends.insert(endKey(q));
        }
        for (const Connection& c : f.connections) {
            const IPartPtr from = IPartPtr(blocks->GetItem(c.blockFrom))->GetParts()->GetItem(c.connectorFrom);
            const IPartPtr to = IPartPtr(blocks->GetItem(c.blockTo))->GetParts()->GetItem(c.connectorTo);
            const Point a = pinInHarness(f.harness, from, "pin_" + c.pinFrom);
            const Point b = pinInHarness(f.harness, to, "pin_" + c.pinTo);
            pinInHarness(f.harness, from, "Connect");
            pinInHarness(f.harness, to, "Connect");
            found += ends.contains(endKey(a)) && ends.contains(endKey(b));
        }
        state.PauseTiming();
        f.world.clearCalls();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(found);
    perConnection(state);
}

} // namespace

BENCHMARK(LibraryPinsAndEdges)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(RawLookups)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runWithGrowth(argc, argv, "blocks",
                         {{50, "LibraryPinsAndEdges/1", "RawLookups/1"}, {100, "LibraryPinsAndEdges/2", "RawLookups/2"}},
                         [] { fixtures.release(); });
}
