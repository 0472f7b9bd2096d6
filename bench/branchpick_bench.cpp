// A pick of command 501 in an unfolding of 500 and 1000 branch parts (a fan of straight branches
// from one node), beside reading the same two polyline vertices of every part in top coordinates
// alone. The pick walks every part each time; prints the ratio per size and its growth.
#include "ratio.h"

#include "documents/TurnBranches.h"
#include "frame/globals.h"
#include "host/application.h"
#include "host/document.h"
#include "host/scene.h"
#include "host/world.h"

#include <QApplication>

#include <cmath>
#include <memory>
#include <numbers>

using namespace qxapi;

namespace {

constexpr int pickSizes[] = {500, 1000};

struct PickBench {
    qxhost::World world;
    IQuorixDocument3DPtr doc;
    IQuorixAPIObjectPtr edge;

    explicit PickBench(int branches)
    {
        quorixApp = &world.application();
        qxhost::PartBuilder top = world.scene().assembly("Развертка.qxa");
        for (int i = 0; i < branches; ++i) {
            const double a = 2 * std::numbers::pi * i / branches;
            qxhost::PartBuilder part = top.child(L"Ветвь " + std::to_wstring(i)).origin(10 * i, 0, 0);
            const qxhost::Ref<qxhost::ModelObj> line =
                part.polyline(L"Ветвь", {{0, 0, 0}, {100 * std::cos(a), 0, 100 * std::sin(a)}});
            if (i == branches / 2)
                edge = IQuorixAPIObjectPtr(IModelObjectPtr(static_cast<IModelObject*>(line.get()))->GetFeature()->GetObjects({qx3d_edge}).at(0));
        }
        doc = IQuorixDocument3DPtr(static_cast<IQuorixDocument3D*>(&top.document()));
    }
    ~PickBench() { quorixApp = nullptr; }
};

FixtureBySize<PickBench> fixtures;

PickBench& pickBench(int size)
{
    PickBench& f = fixtures.at(size, [size] { return std::make_unique<PickBench>(size); });
    quorixApp = &f.world.application();
    return f;
}

void BranchPick(benchmark::State& state)
{
    PickBench& f = pickBench(int(state.range(0)));
    for (auto _ : state) {
        CTurnBranches turn;
        turn.TakeActiveDocument();
        turn.SelectObjects(f.edge);
        benchmark::DoNotOptimize(turn.Branch().get());
        state.PauseTiming();
        f.doc->DeleteObjects({IQuorixAPIObjectPtr(turn.Marker())});
        f.world.clearCalls();
        state.ResumeTiming();
    }
}

// Every part's first polyline, its vertices 0 and 1 in top coordinates: no comparison, no marker.
void VerticesAlone(benchmark::State& state)
{
    PickBench& f = pickBench(int(state.range(0)));
    for (auto _ : state) {
        const IPartPtr top = f.doc->GetTopPart();
        const IPartsPtr parts = top->GetParts();
        double sum = 0;
        for (int i = 0; i < parts->GetCount(); ++i) {
            const IPartPtr part = parts->GetItem(i);
            const IPolyLinePtr line(part->GetModelContainer()->GetObjects(qx3d_polyline).front());
            for (int k = 0; k < 2; ++k) {
                double x = 0, y = 0, z = 0, r = 0;
                line->GetVertexParam(k)->GetPoint(x, y, z, r);
                top->ConvertPoint(x, y, z, part);
                sum += x + y + z;
            }
        }
        benchmark::DoNotOptimize(sum);
        state.PauseTiming();
        f.world.clearCalls();
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A pick takes a millisecond or two: a repetition of 1,500 of them (1 to 3 s) is long enough
    // that a moment of other work on the machine does not decide it.
    return runSizedPair(argc, argv, "branches", pickSizes,
                        "BranchPick", BranchPick, "VerticesAlone", VerticesAlone,
                        [] { fixtures.release(); }, 1500);
}
