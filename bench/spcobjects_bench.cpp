// Command 540 through the loaded module (the specification objects of harness W1 made anew: the
// previous run's local parts deleted, one local part per wire, material and lug, the connectors'
// designations) on the generated project of 1,000 and of 2,000 connections, formed once: blocks
// with 12-pin connectors, a harness with a mating connector per block, a trunk and a leg per
// connector. Each repetition works on a fresh copy of the formed project. Beside it the bare work:
// the same route contours read through raw host calls and their lengths totalled per wire in a hash.
// Prints the ratio per size and its growth when the connections double.
#include "ratio.h"
#include "rawcables.h"

#include "host/agent.h"
#include "host/application.h"
#include "host/document.h"
#include "host/runner/generate.h"
#include "host/runner/module.h"
#include "host/runner/project.h"
#include "host/world.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <memory>

using namespace qxapi;

namespace {

constexpr int connectionSizes[] = {1000, 2000};
const std::wstring formingPanel = L"Создать модель жгута";
// Controls of the harness panel that form the harness, and the button of the specification panel.
constexpr int formHarnessControls[] = {6, 64};
constexpr int createSpcObjectsControl = 1;

struct SpcObjectsBench {
    qxhost::World world;
    qxhost::Module module;
    QTemporaryDir folder;
    QString formed;
    qxhost::Ref<qxhost::Document> cabinet;
    int copies = 0;
    bool ready = false;

    explicit SpcObjectsBench(int connections)
    {
        QString error;
        formed = folder.filePath("formed");
        QStringList written;
        if (!qxhost::exportScene(qxhost::generatedHarnessScene(connections), formed, &written, &error) ||
            !module.open(QStringLiteral(VIVEV_LIB_DIR "/vivev.so"), &error) || !module.load(world, &error)) {
            std::fprintf(stderr, "fixture: %s\n", qPrintable(error));
            return;
        }
        world.agent().budget().maxTime = std::chrono::minutes(30);
        // Formed once, as the user would before asking for the specification objects.
        if (!open(formed))
            return;
        world.agent().restartClock();
        module.run(940);
        for (int control : formHarnessControls)
            if (!world.agent().play(qxhost::Step::pressControl(control).on(formingPanel)))
                std::fprintf(stderr, "fixture: the harness panel did not take control %d\n", control);
        world.agent().play(qxhost::Step::pressButton(pbEsc).on(formingPanel));
        IQuorixDocumentPtr(cabinet.get())->Save();
        IQuorixDocumentPtr(cabinet.get())->Close(qxCloseDiscard);
        cabinet.reset();
        ready = true;
    }
    ~SpcObjectsBench()
    {
        cabinet.reset();
        module.unload();
    }
    bool open(const QString& dir)
    {
        cabinet = world.app().open(QDir(dir).filePath("cabinet.qxa").toStdWString(), true);
        if (cabinet)
            IQuorixDocumentPtr(cabinet.get())->Activate();
        return bool(cabinet);
    }
    // A fresh copy of the formed project, open and active.
    bool fresh()
    {
        if (cabinet) {
            IQuorixDocumentPtr(cabinet.get())->Close(qxCloseDiscard);
            cabinet.reset();
        }
        const QString copy = folder.filePath(QStringLiteral("copy%1").arg(++copies));
        QStringList copied;
        QString error;
        if (!qxhost::copyProject(formed, copy, &copied, &error)) {
            std::fprintf(stderr, "copy: %s\n", qPrintable(error));
            return false;
        }
        world.clearCalls();
        return open(copy);
    }
    IPartPtr harness() const
    {
        const IPartsPtr parts = IQuorixDocument3DPtr(cabinet.get())->GetTopPart()->GetParts();
        return parts->FindByName(L"Жгут W1");
    }
};

FixtureBySize<SpcObjectsBench> fixtures;

SpcObjectsBench& bench(int connections)
{
    return fixtures.at(connections, [connections] { return std::make_unique<SpcObjectsBench>(connections); });
}

void SpcObjectsCommand(benchmark::State& state)
{
    SpcObjectsBench& f = bench(int(state.range(0)));
    int parts = -1;
    for (auto _ : state) {
        state.PauseTiming();
        if (!f.ready || !f.fresh()) {
            state.SkipWithError("no fixture");
            break;
        }
        f.world.agent().restartClock();
        f.world.agent() << qxhost::Step::pressControl(createSpcObjectsControl);
        state.ResumeTiming();
        f.module.run(540);
        state.PauseTiming();
        const IMacroObject3DPtr macro(f.harness()->FindObjectByName(L"SpcObjects", qx3d_MacroObject, true, false));
        parts = macro ? macro->GetCount() : -1;
        f.world.agent().clear();
        state.ResumeTiming();
    }
    state.counters["parts"] = parts;
}

void RawCableLengths(benchmark::State& state)
{
    SpcObjectsBench& f = bench(int(state.range(0)));
    qsizetype wires = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!f.ready || !f.fresh()) {
            state.SkipWithError("no fixture");
            break;
        }
        const IQuorixDocument3DPtr doc(f.cabinet.get());
        const IPartPtr harness = f.harness();
        state.ResumeTiming();
        wires = RawCableTotals(doc, harness).size();
    }
    state.counters["wires"] = double(wires);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runSizedPair(argc, argv, "connections", connectionSizes, "SpcObjectsCommand", SpcObjectsCommand,
                        "RawCableLengths", RawCableLengths, [] { fixtures.release(); }, 2);
}
