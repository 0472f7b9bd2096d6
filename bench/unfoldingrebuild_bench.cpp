// The update of an unfolding from its harness (the route lengths read, the copies of the
// specification parts saved and read, the far ends of the changed branches moved, "SpcObjects"
// replaced, the material tubes laid again) for an unfolding of 300 branches of which 100 changed
// length, and of twice that, beside the same host work in raw host calls (RawUpdate). Prints the
// ratio per size and its growth when the branch count doubles.
#include "ratio.h"
#include "rawattributes.h"
#include "rawunfolding.h"

#include "documents/UnfoldingFinishing.h"
#include "documents/UnfoldingRebuild.h"
#include "frame/PropertyList.h"
#include "frame/globals.h"
#include "host/application.h"
#include "host/document.h"
#include "host/scene.h"
#include "host/world.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>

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
        if (!MakeUnfoldingMaterialTubes(unfoldingDoc()->GetTopPart(), pipesParams))
            std::abort();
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
    // Between timed runs: what the run before added goes, and the host's call log with it.
    void untimedCleanUp(benchmark::State& state)
    {
        state.PauseTiming();
        dropSpecificationParts();
        world.clearCalls();
        state.ResumeTiming();
    }
};

void countMovedAndTubes(benchmark::State& state, int moved, int tubes)
{
    state.counters["moved"] = moved;
    state.counters["tubes"] = tubes;
}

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
        f.untimedCleanUp(state);
    }
    countMovedAndTubes(state, moved, tubes);
}

// The bare host work the update orders, in raw host calls on the same fixture: the spline lengths
// read; each specification part opened as a document of its own, saved as a file and its quantity
// and length read; every branch part's segment measured and the changed ones edited, applied and
// refreshed; "SpcObjects" deleted and made again from the saved files, with both values written;
// the material tubes found by their row, deleted, and laid again with their row, bodies and masses.
void RawUpdate(benchmark::State& state)
{
    RebuildBench& f = rebuildBench(int(state.range(0)));
    const IQuorixDocument3DPtr doc = f.unfoldingDoc();
    const IDocumentsPtr docs = quorixApp->GetDocuments();
    IPropertyPtr quantity, length;
    for (qsizetype j = 0; j < f.names.size(); ++j) {
        if (f.names[j] == "Количество")
            quantity = f.properties[j];
        else if (f.names[j] == "Длина")
            length = f.properties[j];
    }
    const std::wstring tableLibrary = RawTableLibrary(*quorixApp);
    QTemporaryDir copiesDir;
    int moved = 0;
    int tubes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.stretchBranches();
        IQuorixDocumentPtr(f.loom.get())->Activate();
        state.ResumeTiming();
        std::vector<std::pair<std::wstring, double>> lengths;
        for (const IModelObjectPtr& spline : f.harness->GetModelContainer()->GetObjects(qx3d_spline)) {
            std::wstring name = spline->GetName();
            if (spline->GetColorParam()->GetColor() == 0xFF00FFFFu || name.find(L"Del") != std::wstring::npos)
                continue;
            lengths.emplace_back(std::move(name), spline->GetMathCurve()->GetLength(qxLUnMM));
        }
        std::vector<std::wstring> files;
        std::vector<PropertyValue> counts, partLengths;
        const IModelObjectPtr group = f.harness->FindObjectByName(L"SpcObjects", qx3d_MacroObject, true, false);
        const std::vector<IModelObjectPtr> members = IMacroObject3DPtr(group)->GetObjects();
        for (std::size_t i = 0; i < members.size(); ++i) {
            const IPartPtr part(members[i]);
            const IOpenDocumentParamPtr param = docs->CreateOpenDocumentParam();
            param->SetInPlace(false);
            const IQuorixDocumentPtr own(part->BeginEdit(param));
            files.push_back((copiesDir.path() + "/" + QString::number(i) + (part->IsDetail() ? ".qxp" : ".qxa")).toStdWString());
            own->SaveAs(files.back());
            own->Close(qxCloseDiscard);
            bool fromSource = false;
            IPropertyKeeperPtr(part)->GetValue(quantity, counts.emplace_back(), true, fromSource);
            IPropertyKeeperPtr(part)->GetValue(length, partLengths.emplace_back(), true, fromSource);
        }
        IQuorixDocumentPtr(doc)->Activate();

        const IPartPtr top = doc->GetTopPart();
        const IPartsPtr parts = top->GetParts();
        for (int i = 0; i < parts->GetCount(); ++i)
            parts->GetItem(i)->SetUpdateEnabled(false);
        const IOpenDocumentParamPtr editParam = docs->CreateOpenDocumentParam();
        moved = 0;
        for (const auto& [name, l] : lengths) {
            const IPartPtr part = parts->FindByName(name);
            const IModelObjectPtr line = part->GetModelContainer()->GetObjects(qx3d_polyline).front();
            if (std::abs(line->GetMathCurve()->GetLength(qxLUnMM) - l) <= 0.01)
                continue;
            part->BeginEdit(editParam);
            const IPolyLinePtr polyline(line);
            double x[2], y[2], z[2], r = 0;
            for (int v = 0; v < 2; ++v)
                polyline->GetVertexParam(v)->GetPoint(x[v], y[v], z[v], r);
            x[1] = l;
            for (int v = 0; v < 2; ++v)
                polyline->GetVertexParam(v)->SetPoint(x[v], y[v], z[v], 0);
            line->Update();
            part->EndEdit(true);
            part->SetUpdateEnabled(true);
            part->Rebuild(true);
            part->SetUpdateEnabled(false);
            ++moved;
        }

        doc->DeleteObjects({IQuorixAPIObjectPtr(top->FindObjectByName(L"SpcObjects", qx3d_MacroObject, true, false))});
        const IModelObjectPtr made = top->GetModelContainer()->CreateObject(qx3d_MacroObject);
        made->SetName(L"SpcObjects");
        std::vector<IModelObjectPtr> added;
        for (std::size_t i = 0; i < files.size(); ++i) {
            const IPartPtr part = parts->AddFromFile(files[i], false, true);
            QFile::remove(QString::fromStdWString(files[i]));
            const IPropertyKeeperPtr keeper(part);
            keeper->SetValue(quantity, PropertyValue(QString::number(QString::fromStdWString(counts[i].GetString()).toDouble(), 'f', 3).toStdWString()), true);
            quantity->Update();
            keeper->SetValue(length, PropertyValue(QString::number(partLengths[i].GetDouble(), 'f', 3).toStdWString()), true);
            length->Update();
            added.emplace_back(part);
        }
        IMacroObject3DPtr(made)->AddObjects(added);
        made->Update();

        std::vector<IQuorixAPIObjectPtr> old;
        for (const IModelObjectPtr& pipe : top->GetModelContainer()->GetObjects(qx3d_PipeElement)) {
            bool material = false;
            RawTableRows(doc, IQuorixAPIObjectPtr(pipe), [&material](int table, const std::wstring& key, const std::wstring&) {
                material = material || (table == 0 && key == L"material");
            });
            if (material)
                old.emplace_back(pipe);
        }
        doc->DeleteObjects(old);
        tubes = 0;
        for (const QList<QString>& list : f.pipesParams)
            for (const QString& record : list) {
                const QStringList fields = record.split(';');
                const std::wstring segment = fields[5].toStdWString(), name = fields[0].toStdWString();
                const IModelObjectPtr line = parts->FindByName(segment)->FindObjectByName(segment, qx3d_polyline, true, false);
                RawLayPipe(doc, tableLibrary, top, {line}, 2 * fields[2].toDouble(), 2 * fields[1].toDouble(),
                           static_cast<std::uint32_t>(fields[3].toInt()), name, true);
                ++tubes;
            }
        f.untimedCleanUp(state);
    }
    countMovedAndTubes(state, moved, tubes);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runSizedPair(argc, argv, "branches", branchSizes,
                        "UnfoldingRebuild", UnfoldingRebuild, "RawUpdate", RawUpdate,
                        [] { fixtures.release(); });
}
