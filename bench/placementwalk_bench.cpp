// The unfolding's branch parts made and placed in the copy of a generated harness of 1,000, 2,000 and
// 4,000 connections (a trunk piece and a leg per block, a mating connector per block), beside the same
// parts made, named, moved and mated by raw host calls with no placement applied. Every placement
// looks for the curves that follow the placed part; what that look costs shows in the ratio, and the
// stand-in counts the occurrences and definitions it went through ("walk"), printed per size with
// its growth when the harness doubles.
#include "ratio.h"
#include "rawunfolding.h"

#include "documents/UnfoldingBranches.h"
#include "frame/globals.h"
#include "host/application.h"
#include "host/document.h"
#include "host/runner/generate.h"
#include "host/runner/project.h"
#include "host/world.h"

#include <QApplication>
#include <QDir>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>

using namespace qxapi;

namespace {

constexpr int connectionSizes[] = {1000, 2000, 4000};
// As the generated project has them.
constexpr int connectionsPerBlock = 5;

// The node lists of the generated harness: its trunk pieces end to end as the longest route, then
// one route per leg, over the trunk piece before the leg's node and the leg.
QList<QStringList> branchLists(int connections)
{
    const int blocks = connections / connectionsPerBlock;
    QList<QStringList> lists;
    QStringList trunk;
    for (int b = 0; b + 1 < blocks; ++b)
        trunk.append(QString("%1;Ствол %2;%3;;").arg(100 * b).arg(b + 1).arg(100 * (b + 1)));
    trunk.append(trunk.back());
    lists.append(trunk);
    for (int b = 0; b < blocks; ++b) {
        const QString leg = QString("%1;Отвод XS%2;%3;;").arg(100 * b).arg(b + 1).arg(100 * b + 60);
        lists.append({trunk[b > 0 ? b - 1 : 0], leg, leg});
    }
    return lists;
}

struct PlacementBench {
    qxhost::World world;
    QTemporaryDir folder;
    QList<QStringList> lists;
    qxhost::Ref<qxhost::Document> harness;

    explicit PlacementBench(int connections) : lists(branchLists(connections))
    {
        quorixApp = &world.application();
        QStringList written;
        QString error;
        const QString project = folder.filePath("generated");
        if (!qxhost::exportScene(qxhost::generatedHarnessScene(connections), project, &written, &error)) {
            std::fprintf(stderr, "fixture: %s\n", qPrintable(error));
            return;
        }
        harness = world.app().open(QDir(project).filePath("W1.qxa").toStdWString(), true);
    }
    ~PlacementBench()
    {
        if (harness)
            IQuorixDocumentPtr(harness.get())->Close(qxCloseDiscard);
        harness.reset();
        quorixApp = nullptr;
    }
    PlacementBench(const PlacementBench&) = delete;
    PlacementBench& operator=(const PlacementBench&) = delete;
    QString target() const { return QDir(world.documentsDir()).filePath("Развертка.qxa"); }
};

FixtureBySize<PlacementBench> fixtures;
// The walk's count of the last run per size.
std::map<int, double> walks;

PlacementBench* placementBench(benchmark::State& state)
{
    const int size = int(state.range(0));
    PlacementBench& f = fixtures.at(size, [size] { return std::make_unique<PlacementBench>(size); });
    if (!f.harness) {
        state.SkipWithError("the generated harness did not open");
        return nullptr;
    }
    return &f;
}

void BranchParts(benchmark::State& state)
{
    PlacementBench* f = placementBench(state);
    if (!f)
        return;
    int parts = 0;
    for (auto _ : state) {
        UnfoldingAssembly unfolding = OpenUnfoldingAssembly(IQuorixDocument3DPtr(f->harness.get()));
        const std::uint64_t before = f->harness->placementVisits;
        if (const QString problem = MakeBranchParts(&unfolding, f->lists, f->target()); !problem.isEmpty()) {
            state.SkipWithError(qPrintable(problem));
            return;
        }
        state.PauseTiming();
        walks[int(state.range(0))] = double(f->harness->placementVisits - before);
        parts = unfolding.partTop->GetParts()->GetCount();
        state.ResumeTiming();
    }
    state.counters["parts"] = parts;
    state.counters["walk"] = walks[int(state.range(0))];
}

// The same parts made, added, named, moved and mated straight away: no lookups, no placement.
void RawParts(benchmark::State& state)
{
    PlacementBench* f = placementBench(state);
    if (!f)
        return;
    const IDocumentsPtr docs = f->world.application().GetDocuments();
    int parts = 0;
    for (auto _ : state) {
        const IQuorixDocument3DPtr doc(f->harness.get());
        const IPartPtr top = doc->GetTopPart();
        const IPartsPtr children = top->GetParts();
        const IModelObjectPtr plane = top->GetDefaultObject(qx3d_planeXOY);
        const IMateConstraints3DPtr mates = doc->GetMateConstraints();
        const QString file = QDir(f->world.documentsDir()).filePath("raw.qxp");
        QSet<QString> seen;
        for (int i = 0; i < f->lists.size(); ++i)
            for (int j = 0; j + 1 < f->lists[i].size(); ++j) {
                const QStringList fields = f->lists[i][j].split(';');
                if (seen.contains(fields[1]))
                    continue;
                seen.insert(fields[1]);
                const IPartPtr part = RawBranchPart(docs, children, file, fields[0].toDouble(), fields[2].toDouble(),
                                                    fields[1].toStdWString());
                if (i == 0)
                    part->SetFixed(true);
                const IMateConstraint3DPtr m = mates->AddMate(mc_Parallel);
                m->SetFirstObject(plane);
                m->SetSecondObject(part->GetDefaultObject(qx3d_planeXOY));
            }
        state.PauseTiming();
        parts = children->GetCount();
        state.ResumeTiming();
    }
    state.counters["parts"] = parts;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int status = runSizedPair(argc, argv, "connections", connectionSizes, "BranchParts", BranchParts, "RawParts",
                                    RawParts, [] { fixtures.release(); }, 1);
    const double* previous = nullptr;
    for (const auto& [size, walk] : walks) {
        std::printf("%d connections: the placements' walk went through %.0f occurrences and definitions", size, walk);
        if (previous && *previous > 0)
            std::printf("; it grew %.2fx", walk / *previous);
        std::printf("\n");
        previous = &walk;
    }
    return status;
}
