// A whole unfolding (command 500 through the loaded module: the panel, the copy, the layout, the
// connectors, tubes, tables and the save) of a harness of 100 routes and of one twice that size,
// beside opening and saving the same harness document. Prints the ratio per size and its growth
// when the harness doubles. The routes share a trunk, each over a stretch of at most sharedSpan
// trunk pieces, so doubling the routes doubles the harness's objects and its route segments alike.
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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

using namespace qxapi;
using qxhost::PartBuilder;
using qxhost::Ref;
using qxhost::ModelObj;

namespace {

constexpr int routeSizes[] = {100, 200};

// How many trunk pieces a route runs over at most.
constexpr int sharedSpan = 8;

// A trunk of n pieces along x with a leg of two pieces up from every trunk node but the first, and
// a designated connector with two contacts at the trunk's start and at every leg's end. Route k
// runs from node k + 1 back along the trunk over at most sharedSpan pieces and out along the leg
// there (or to the start connector) and along leg k: every trunk piece carries up to sharedSpan
// routes.
void buildHarness(PartBuilder& top, int routes)
{
    top.harness(L"W1");
    std::vector<Ref<ModelObj>> trunk, legA, legB;
    for (int i = 0; i < routes; ++i)
        trunk.push_back(top.spline(L"T" + std::to_wstring(i), {{10.0 * i, 0, 0}, {10.0 * (i + 1), 0, 0}}));
    PartBuilder start = top.child(L"Разъем");
    start.designate(L"XS0");
    start.point(L"Connect", {0, 0, 0});
    for (int k = 0; k < routes; ++k) {
        const double x = 10.0 * (k + 1);
        legA.push_back(top.spline(L"La" + std::to_wstring(k), {{x, 0, 0}, {x, 5, 0}}));
        legB.push_back(top.spline(L"Lb" + std::to_wstring(k), {{x, 5, 0}, {x, 10, 0}}));
    }
    for (int k = 0; k < routes; ++k) {
        const int first = std::max(0, k + 1 - sharedSpan);
        std::vector<Ref<ModelObj>> curves;
        if (first > 0) {
            curves.push_back(legB[static_cast<std::size_t>(first - 1)]);
            curves.push_back(legA[static_cast<std::size_t>(first - 1)]);
        }
        curves.insert(curves.end(), trunk.begin() + first, trunk.begin() + k + 1);
        curves.push_back(legA[static_cast<std::size_t>(k)]);
        curves.push_back(legB[static_cast<std::size_t>(k)]);
        const std::wstring id = std::to_wstring(k + 1);
        const std::wstring from = first > 0 ? L"XS" + std::to_wstring(first) + L":2" : L"XS0:" + id;
        Ref<ModelObj> route = top.route(L"R" + id, curves, id);
        PartBuilder::rows(*route, {{L"diam", L"3", {}}, {L"color", L"255", {}}, {L"refBegin", from, {}},
                                   {L"refEnd", L"XS" + id + L":1", {}}, {L"chain", L"K" + id, {}}});
        PartBuilder end = top.child(L"Разъем");
        end.designate(L"XS" + id).origin(10.0 * (k + 1), 10, 0);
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
