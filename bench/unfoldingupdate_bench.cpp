// "Обновить развертку" (command 500 through the loaded module: the harness read and checked, its
// specification objects made anew and copied, the unfolding opened, its branches, route and material
// tubes, specification objects and connectors brought up to date) on the generated project of 1,000
// to 16,000 connections: blocks with 12-pin connectors, the harness W1 with a mating connector per
// block, a trunk and a leg per connector. The project is formed and unfolded once per size by the
// stand-in's own program (its forming and unfolding scripts); every repetition opens a fresh copy of
// what those sessions saved and updates its unfolding. Beside it the bare reading of the harness in
// raw host calls (RawHarnessReading): every route curve's name, colour, length and ends, every route
// contour's name, segments and table rows, and the rows of every child of the harness. Prints the
// ratio per size and its growth when the connections double.
#include "heldheap.h"
#include "ratio.h"
#include "rawattributes.h"

#include "host/agent.h"
#include "host/application.h"
#include "host/document.h"
#include "host/runner/module.h"
#include "host/runner/project.h"
#include "host/world.h"

#include <QApplication>
#include <QDir>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace qxapi;

namespace {

constexpr int connectionSizes[] = {1000, 2000, 4000, 8000, 16000};
const QString unfoldingFile = QStringLiteral("Развертка_W1.qxa");
constexpr int updateControl = 3;

// The folders the stand-in's sessions left, formed and unfolded, per size; made when a size is first
// asked for and kept for the whole run.
QTemporaryDir& preparedRoot()
{
    static QTemporaryDir root;
    return root;
}

bool runQxhost(const QStringList& arguments)
{
    QProcess qxhost;
    qxhost.setProcessChannelMode(QProcess::MergedChannels);
    qxhost.start(QStringLiteral(QXHOST_PROGRAM), arguments);
    if (!qxhost.waitForFinished(-1) || qxhost.exitStatus() != QProcess::NormalExit || qxhost.exitCode() != 0) {
        std::fprintf(stderr, "qxhost %s:\n%s\n", qPrintable(arguments.join(' ')), qxhost.readAll().constData());
        return false;
    }
    return true;
}

// The generated project of that size as forming and then the unfolding saved it; empty when a
// session failed.
QString prepared(int connections)
{
    static QMap<int, QString> made;
    if (made.contains(connections))
        return made.value(connections);
    const QDir root(preparedRoot().path());
    const QString generated = root.filePath(QStringLiteral("generated%1").arg(connections));
    const QString formed = root.filePath(QStringLiteral("formed%1").arg(connections));
    const QString unfolded = root.filePath(QStringLiteral("unfolded%1").arg(connections));
    const QString module = QStringLiteral(VIVEV_LIB_DIR "/vivev.so");
    const bool ok =
        runQxhost({"--generate", QString::number(connections), "--export", generated}) &&
        runQxhost({"--module", module, "--script", generated + "/forming.json", "--out", formed, generated + "/cabinet.qxa"}) &&
        runQxhost({"--module", module, "--script", generated + "/unfolding.json", "--out", unfolded, formed + "/cabinet.qxa"}) &&
        QFile::exists(QDir(unfolded).filePath(unfoldingFile));
    made.insert(connections, ok ? unfolded : QString());
    return made.value(connections);
}

// A fresh copy of the prepared project in a world of its own with the module loaded, the cabinet
// open and active.
struct UpdateBench {
    qxhost::World world;
    qxhost::Module module;
    QTemporaryDir folder;
    qxhost::Ref<qxhost::Document> cabinet;
    bool ready = false;

    explicit UpdateBench(int connections)
    {
        const QString source = prepared(connections);
        QStringList copied;
        QString error;
        if (source.isEmpty() || !qxhost::copyProject(source, folder.path(), &copied, &error) ||
            !module.open(QStringLiteral(VIVEV_LIB_DIR "/vivev.so"), &error) || !module.load(world, &error)) {
            std::fprintf(stderr, "fixture: %s\n", qPrintable(error));
            return;
        }
        world.agent().budget().maxTime = std::chrono::minutes(30);
        cabinet = world.app().open(QDir(folder.path()).filePath("cabinet.qxa").toStdWString(), true);
        if (!cabinet)
            return;
        IQuorixDocumentPtr(cabinet.get())->Activate();
        world.clearCalls();
        ready = true;
    }
    ~UpdateBench()
    {
        for (const IQuorixDocumentPtr& doc : openDocuments())
            doc->Close(qxCloseDiscard);
        cabinet.reset();
        module.unload();
    }
    UpdateBench(const UpdateBench&) = delete;
    UpdateBench& operator=(const UpdateBench&) = delete;

    std::vector<IQuorixDocumentPtr> openDocuments()
    {
        std::vector<IQuorixDocumentPtr> out;
        const IDocumentsPtr docs = world.application().GetDocuments();
        for (int i = 0; docs && i < docs->GetCount(); ++i)
            out.push_back(docs->GetItem(i));
        return out;
    }
    IPartPtr harness() const { return IQuorixDocument3DPtr(cabinet.get())->GetTopPart()->GetParts()->FindByName(L"Жгут W1"); }
};

std::unique_ptr<UpdateBench> fixture;

// A fresh fixture, made while the timing is paused; null when it could not be made.
UpdateBench* freshBench(benchmark::State& state)
{
    state.PauseTiming();
    fixture.reset();
    fixture = std::make_unique<UpdateBench>(int(state.range(0)));
    if (!fixture->ready) {
        state.SkipWithError("no fixture");
        return nullptr;
    }
    return fixture.get();
}

void UnfoldingUpdate(benchmark::State& state)
{
    int updated = 0;
    for (auto _ : state) {
        UpdateBench* f = freshBench(state);
        if (!f)
            break;
        f->world.agent().restartClock();
        f->world.agent() << qxhost::Step::chooseItem(1, L"W1") << qxhost::Step::pressControl(updateControl)
                         << qxhost::Step::openFile(QDir(f->folder.path()).filePath(unfoldingFile).toStdWString());
        state.ResumeTiming();
        f->module.run(500);
        state.PauseTiming();
        // An update refused or failed says so; one that went through is silent.
        if (!f->world.messages.empty()) {
            state.SkipWithError(QString::fromStdWString(f->world.messages.front().text).toStdString().c_str());
            break;
        }
        const IQuorixDocumentPtr active = f->world.application().GetActiveDocument();
        updated = active && QString::fromStdWString(active->GetName()) == unfoldingFile ? 1 : 0;
        f->world.agent().clear();
        state.ResumeTiming();
    }
    state.counters["updated"] = updated;
}

// The bare reading of the harness: each route curve's name, colour, length and two ends, each route
// contour's name, segments with their names and all its table rows, and each child's rows.
void RawHarnessReading(benchmark::State& state)
{
    std::size_t read = 0;
    for (auto _ : state) {
        UpdateBench* f = freshBench(state);
        if (!f)
            break;
        const IQuorixDocument3DPtr doc(f->cabinet.get());
        const IPartPtr harness = f->harness();
        state.ResumeTiming();
        read = 0;
        const IModelContainerPtr container = harness->GetModelContainer();
        for (const IModelObjectPtr& spline : container->GetObjects(qx3d_spline)) {
            std::wstring name = spline->GetName();
            const std::uint32_t colour = spline->GetColorParam()->GetColor();
            const double length = spline->GetMathCurve()->GetLength(qxLUnMM);
            const ISpline3DPtr curve(spline);
            double x[2] = {}, y[2] = {}, z[2] = {}, r = 0;
            const int count = curve->GetVertexCount();
            if (count > 0) {
                curve->GetVertexParam(0)->GetPoint(x[0], y[0], z[0], r);
                curve->GetVertexParam(count - 1)->GetPoint(x[1], y[1], z[1], r);
            }
            read += name.size() + (colour != 0) + (length > 0) + (x[1] != x[0]);
        }
        for (const IModelObjectPtr& contour : container->GetObjects(qx3d_Contour3D)) {
            read += contour->GetName().size();
            for (const IModelObjectPtr& segment : IContour3DPtr(contour)->GetSegments())
                read += segment->GetName().size();
            RawTableRows(doc, IQuorixAPIObjectPtr(contour),
                         [&read](int, const std::wstring& key, const std::wstring& value) { read += key.size() + value.size(); });
        }
        const IPartsPtr children = harness->GetParts();
        for (int i = 0; i < children->GetCount(); ++i)
            RawTableRows(doc, IQuorixAPIObjectPtr(children->GetItem(i)),
                         [&read](int, const std::wstring& key, const std::wstring& value) { read += key.size() + value.size(); });
    }
    benchmark::DoNotOptimize(read);
    state.counters["read"] = double(read);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    holdHeap(std::size_t{1} << 30);
    return runSizedPair(argc, argv, "connections", connectionSizes, "UnfoldingUpdate", UnfoldingUpdate, "RawHarnessReading",
                        RawHarnessReading, [] { fixture.reset(); }, 1);
}
