// A whole unfolding (command 500 through the loaded module: the panel, the copy, the layout, the
// connectors, tubes, tables and the save) of a harness of 100 routes over 300 segments and of one
// twice that size, beside opening and saving the same harness document. Prints the ratio per size
// and its growth when the harness doubles.
#include "ratio.h"

#include "host/agent.h"
#include "host/application.h"
#include "host/document.h"
#include "host/runner/module.h"
#include "host/scene.h"
#include "host/world.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <memory>

using namespace qxapi;
using qxhost::PartBuilder;
using qxhost::Ref;
using qxhost::ModelObj;

namespace {

constexpr int routeSizes[] = {100, 200};

// A trunk of n pieces along x with a leg of two pieces up from every trunk node; route k runs from
// the trunk's start over the trunk to node k + 1 and out along leg k, the longest over the whole
// trunk. A designated connector with two contacts stands at the start and at every leg's end.
void buildHarness(PartBuilder& top, int routes)
{
    top.harness(L"W1");
    std::vector<Ref<ModelObj>> trunk;
    for (int i = 0; i < routes; ++i)
        trunk.push_back(top.spline(L"T" + std::to_wstring(i), {{10.0 * i, 0, 0}, {10.0 * (i + 1), 0, 0}}));
    PartBuilder start = top.child(L"Разъем");
    start.designate(L"XS0");
    start.point(L"Connect", {0, 0, 0});
    for (int k = 0; k < routes; ++k) {
        const double x = 10.0 * (k + 1);
        auto a = top.spline(L"La" + std::to_wstring(k), {{x, 0, 0}, {x, 5, 0}});
        auto b = top.spline(L"Lb" + std::to_wstring(k), {{x, 5, 0}, {x, 10, 0}});
        std::vector<Ref<ModelObj>> curves(trunk.begin(), trunk.begin() + k + 1);
        curves.push_back(a);
        curves.push_back(b);
        const std::wstring id = std::to_wstring(k + 1);
        Ref<ModelObj> route = top.route(L"R" + id, curves, id);
        PartBuilder::rows(*route, {{L"diam", L"3", {}}, {L"color", L"255", {}}, {L"refBegin", L"XS0:" + id, {}},
                                   {L"refEnd", L"XS" + id + L":1", {}}, {L"chain", L"K" + id, {}}});
        PartBuilder end = top.child(L"Разъем");
        end.designate(L"XS" + id).origin(x, 10, 0);
        end.point(L"Connect", {0, 0, 0});
    }
}

struct CommandBench {
    qxhost::World world;
    qxhost::Module module;
    QString harnessFile;
    qxhost::Ref<qxhost::Document> loom;

    explicit CommandBench(int routes)
    {
        harnessFile = world.scene().file("W1.qxa", L"Жгут W1", [routes](PartBuilder& top) { buildHarness(top, routes); });
        PartBuilder top = world.scene().assembly("loom.qxa", L"Стенд");
        top.insert(harnessFile).rows({{L"cord_name", L"W1", {}}, {L"refdes", L"W1", {}}, {L"refdes_1", L"W1", {}}});
        loom = &top.document();
        QString error;
        if (!module.open(QStringLiteral(VIVEV_LIB_DIR "/vivev.so"), &error) || !module.load(world, &error))
            std::fprintf(stderr, "module: %s\n", qPrintable(error));
        IQuorixDocumentPtr(loom.get())->Activate();
        world.clearCalls();
    }
    ~CommandBench()
    {
        loom.reset();
        module.unload();
    }
};

std::unique_ptr<CommandBench> fixture;

// A fresh fixture, made while the timing is paused.
CommandBench& freshBench(benchmark::State& state)
{
    state.PauseTiming();
    fixture.reset();
    fixture = std::make_unique<CommandBench>(int(state.range(0)));
    return *fixture;
}

void UnfoldingCommand(benchmark::State& state)
{
    int branches = 0;
    for (auto _ : state) {
        CommandBench& f = freshBench(state);
        const QString target = QDir(f.world.documentsDir()).filePath(QStringLiteral("Развертка_W1.qxa"));
        // A whole unfolding of the larger harness outlasts the scripted user's default budget.
        f.world.agent().budget().maxTime = std::chrono::minutes(10);
        f.world.agent().restartClock();
        f.world.agent() << qxhost::Step::pressControl(2) << qxhost::Step::openFile(target.toStdWString());
        state.ResumeTiming();
        f.module.run(500);
        state.PauseTiming();
        const IQuorixDocument3DPtr unfolding(f.world.application().GetActiveDocument());
        branches = unfolding && !qxapi::SameObject(unfolding, IQuorixDocumentPtr(f.loom.get()))
                       ? unfolding->GetTopPart()->GetParts()->GetCount()
                       : -1;
        state.ResumeTiming();
    }
    state.counters["parts"] = branches;
}

// Opening the harness document and saving it.
void OpenAndSave(benchmark::State& state)
{
    for (auto _ : state) {
        CommandBench& f = freshBench(state);
        const IDocumentsPtr docs = f.world.application().GetDocuments();
        state.ResumeTiming();
        const IQuorixDocumentPtr doc = docs->Open(f.harnessFile.toStdWString(), true, false);
        doc->Save();
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runSizedPair(argc, argv, "routes", routeSizes,
                        "UnfoldingCommand", UnfoldingCommand, "OpenAndSave", OpenAndSave,
                        [] { fixture.reset(); }, 2);
}
