// The update of an unfolding from its harness (the route lengths read, the copies of the
// specification parts saved and read, the far ends of the changed branches moved, "SpcObjects"
// replaced, the material tubes laid again) for an unfolding of 300 branches of which 100 changed
// length, and of twice that, beside reading the same spline lengths with plain host calls. Prints
// the ratio per size and its growth when the branch count doubles.
#include "ratio.h"

#include "documents/UnfoldingFinishing.h"
#include "documents/UnfoldingRebuild.h"
#include "frame/globals.h"
#include "host/application.h"
#include "host/document.h"
#include "host/scene.h"
#include "host/world.h"
#include "materials/PropertyList.h"

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

using namespace qxapi;
using qxhost::PartBuilder;

namespace {

constexpr int branchSizes[] = {300, 600};
// One branch in this many has changed length, and one in this many carries a material tube.
constexpr int changedEvery = 3;
constexpr int tubeEvery = 10;

double routeLength(int i) { return 10.0 + i % 7; }

// The harness W1 of n route splines B0.., two specification parts in its "SpcObjects", in loom.qxa;
// its unfolding: a branch part B0.. per spline with its segment along X from the origin, the
// material tubes along some of them, and a "SpcObjects" group of its own.
struct RebuildBench {
    qxhost::World world;
    qxhost::Ref<qxhost::Document> loom;
    qxhost::Ref<qxhost::Document> unfolding;
    IPartPtr harness;
    std::vector<QList<QString>> pipesParams;
    QList<QString> names;
    QList<IPropertyPtr> properties;
    int branches;

    explicit RebuildBench(int n) : branches(n)
    {
        quorixApp = &world.application();
        PartBuilder top = world.scene().assembly("loom.qxa", L"Стенд");
        PartBuilder w1 = top.harnessPart(L"Жгут W1", L"W1");
        for (int i = 0; i < n; ++i)
            w1.spline(L"B" + std::to_wstring(i), {{0, 0, 0}, {routeLength(i), 0, 0}});
        loom = &top.document();
        harness = w1.part();
        GetPropertyes(names, properties);
        std::vector<IModelObjectPtr> members;
        for (const wchar_t* name : {L"Провод", L"Трубка"}) {
            const IPartPtr part = w1.child(name, true).part();
            for (qsizetype j = 0; j < names.size(); ++j)
                if (names[j] == "Количество" || names[j] == "Длина")
                    IPropertyKeeperPtr(part)->SetValue(properties[j], PropertyValue(std::wstring(L"1.5")), true);
            members.emplace_back(part);
        }
        const IModelObjectPtr group = harness->GetModelContainer()->CreateObject(qx3d_MacroObject);
        group->SetName(L"SpcObjects");
        IMacroObject3DPtr(group)->AddObjects(members);
        group->Update();

        PartBuilder flat = world.scene().assembly("Развертка_W1.qxa", L"Развертка");
        unfolding = &flat.document();
        QList<QString> tubes;
        for (int i = 0; i < n; ++i) {
            const std::wstring name = L"B" + std::to_wstring(i);
            flat.child(name).polyline(name, {{0, 0, 0}, {routeLength(i), 0, 0}});
            if (i % tubeEvery == 0)
                tubes << QStringLiteral("Т%1;1;2;255;0;B%1").arg(i);
        }
        pipesParams.push_back(tubes);
        MakeUnfoldingMaterialTubes(unfoldingDoc()->GetTopPart(), pipesParams);
        IQuorixDocumentPtr(loom.get())->Activate();
        world.clearCalls();
    }
    ~RebuildBench()
    {
        properties.clear();
        harness = {};
        unfolding.reset();
        loom.reset();
        quorixApp = nullptr;
    }
    IQuorixDocument3DPtr unfoldingDoc() const { return IQuorixDocument3DPtr(static_cast<IQuorixDocument3D*>(unfolding.get())); }

    // The harness's routes changed since the unfolding was made: every third branch is 5 longer.
    void stretchBranches()
    {
        const IPartsPtr parts = unfoldingDoc()->GetTopPart()->GetParts();
        for (int i = 0; i < branches; i += changedEvery) {
            const IModelObjectPtr line = parts->GetItem(i)->GetModelContainer()->GetObjects(qx3d_polyline).front();
            IPolyLinePtr(line)->GetVertexParam(1)->SetPoint(routeLength(i) + 5, 0, 0, 0);
            line->Update();
        }
    }
    // The parts a replaced "SpcObjects" grouped stay in the unfolding: they go before the next run.
    void dropSpecificationParts()
    {
        const IPartPtr top = unfoldingDoc()->GetTopPart();
        std::vector<IQuorixAPIObjectPtr> added;
        const IPartsPtr parts = top->GetParts();
        for (int i = branches; i < parts->GetCount(); ++i)
            added.emplace_back(parts->GetItem(i));
        unfoldingDoc()->DeleteObjects(added);
    }
};

FixtureBySize<RebuildBench> fixtures;

RebuildBench& rebuildBench(int size) { return fixtures.at(size, [size] { return std::make_unique<RebuildBench>(size); }); }

void UnfoldingRebuild(benchmark::State& state)
{
    RebuildBench& f = rebuildBench(int(state.range(0)));
    const IQuorixDocument3DPtr doc = f.unfoldingDoc();
    int moved = 0;
    int tubes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.stretchBranches();
        IQuorixDocumentPtr(f.loom.get())->Activate();
        state.ResumeTiming();
        const QList<QPair<QString, double>> listLength = RouteSplineLengths(f.harness);
        SpecificationCopies copies;
        {
            QTemporaryDir copiesDir;
            copies = SaveSpecificationCopies(f.harness, copiesDir.path(), f.names, f.properties);
            // The rebuild works in the unfolding as the active document.
            IQuorixDocumentPtr(doc)->Activate();
            moved = int(MoveUnfoldingBranchEnds(doc->GetTopPart(), listLength).size());
            ReplaceUnfoldingSpecification(doc, copies, f.names, f.properties);
            tubes = RelayUnfoldingMaterialTubes(doc, f.pipesParams);
        }
        state.PauseTiming();
        f.dropSpecificationParts();
        f.world.clearCalls();
        state.ResumeTiming();
    }
    state.counters["moved"] = moved;
    state.counters["tubes"] = tubes;
}

// The same spline lengths read with plain host calls, nothing else.
void ReadSplineLengths(benchmark::State& state)
{
    RebuildBench& f = rebuildBench(int(state.range(0)));
    double total = 0;
    for (auto _ : state) {
        total = 0;
        for (const IModelObjectPtr& spline : f.harness->GetModelContainer()->GetObjects(qx3d_spline)) {
            benchmark::DoNotOptimize(spline->GetName());
            benchmark::DoNotOptimize(spline->GetColorParam()->GetColor());
            total += spline->GetMathCurve()->GetLength(qxLUnMM);
        }
    }
    state.counters["length"] = total;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runSizedPair(argc, argv, "branches", branchSizes,
                        "UnfoldingRebuild", UnfoldingRebuild, "ReadSplineLengths", ReadSplineLengths,
                        [] { fixtures.release(); });
}
