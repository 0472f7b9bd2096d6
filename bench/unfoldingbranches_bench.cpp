// The branch phases of the unfolding for a harness of 200 and 400 branches (a trunk in short pieces,
// one leg from every trunk node), beside the raw host calls that make the same parts, polylines and
// mates without any search. Prints the ratio per size and its growth when the size doubles.
#include "ratio.h"
#include "rawunfolding.h"

#include "documents/UnfoldingBranches.h"
#include "frame/globals.h"
#include "host/application.h"
#include "host/document.h"
#include "host/scene.h"
#include "host/world.h"

#include <QApplication>
#include <QDir>

#include <cstdlib>
#include <memory>

using namespace qxapi;

namespace {

constexpr int branchSizes[] = {200, 400};

struct BranchLayout {
    QList<QStringList> lists;
    Walks walks;
};

// Trunk pieces T0..Tm-1 as route 0, then one route per leg: the trunk piece before its node and the leg.
BranchLayout starLayout(int branches)
{
    BranchLayout out;
    const int trunk = branches / 2;
    QStringList route0;
    Walk walk0;
    for (int i = 0; i < trunk; ++i) {
        route0.append(QString("%1;T%2;%3;;").arg(10 * i).arg(i).arg(10 * (i + 1)));
        walk0.append({i, 0});
    }
    route0.append(route0.back());
    walk0.append({trunk - 1, 1});
    out.lists.append(route0);
    out.walks.append(walk0);
    for (int k = 0; k < trunk; ++k) {
        const QString leg = QString("%1;L%2;%3;;").arg(10 * (k + 1)).arg(k).arg(10 * (k + 1) + 5);
        out.lists.append({route0[k], leg, leg});
        out.walks.append({{0, 0}, {1, 0}, {1, 1}});
    }
    return out;
}

struct BranchBench {
    qxhost::World world;
    BranchLayout layout;
    int made = 0;

    explicit BranchBench(int branches) : layout(starLayout(branches)) { quorixApp = &world.application(); }
    ~BranchBench() { quorixApp = nullptr; }
    IQuorixDocument3DPtr freshAssembly()
    {
        qxhost::PartBuilder top = world.scene().assembly(QString("Развертка%1.qxa").arg(++made));
        return IQuorixDocument3DPtr(static_cast<IQuorixDocument3D*>(&top.document()));
    }
    QString target() const { return QDir(world.documentsDir()).filePath("Развертка.qxa"); }
};

FixtureBySize<BranchBench> fixtures;

BranchBench& branchBench(int size)
{
    BranchBench& f = fixtures.at(size, [size] { return std::make_unique<BranchBench>(size); });
    quorixApp = &f.world.application();
    return f;
}

void BranchPhases(benchmark::State& state)
{
    BranchBench& f = branchBench(int(state.range(0)));
    int mates = 0;
    for (auto _ : state) {
        state.PauseTiming();
        UnfoldingAssembly unfolding = OpenUnfoldingAssembly(f.freshAssembly());
        state.ResumeTiming();
        MakeBranchParts(&unfolding, f.layout.lists, f.target());
        if (!MakeJunctionMates(&unfolding, f.layout.lists, f.layout.walks))
            std::abort();
        if (!RemoveConnectorMating(&unfolding))
            std::abort();
        ChooseJunctionEnds(&unfolding);
        if (!FanOutBranches(&unfolding))
            std::abort();
        mates = unfolding.docCord->GetMateConstraints()->GetCount();
        state.PauseTiming();
        IQuorixDocumentPtr(unfolding.docCord)->Close(qxCloseDiscard);
        f.world.clearCalls();
        state.ResumeTiming();
    }
    state.counters["mates"] = mates;
}

// The same parts, polylines and mates made straight away: no lookups, no scans of the mates.
void RawCalls(benchmark::State& state)
{
    BranchBench& f = branchBench(int(state.range(0)));
    const IDocumentsPtr docs = f.world.application().GetDocuments();
    int mates = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const IQuorixDocument3DPtr doc = f.freshAssembly();
        state.ResumeTiming();
        const IPartPtr top = doc->GetTopPart();
        const IPartsPtr parts = top->GetParts();
        const IModelObjectPtr plane = top->GetDefaultObject(qx3d_planeXOY);
        const IMateConstraints3DPtr matesCord = doc->GetMateConstraints();
        std::vector<IPolyLinePtr> lines;
        const QString file = QDir(f.world.documentsDir()).filePath("raw.qxp");
        for (const QStringList& list : f.layout.lists)
            for (int j = 0; j + 1 < list.size(); ++j) {
                const QStringList fields = list[j].split(';');
                if (parts->FindByName(fields[1].toStdWString()))
                    continue;
                const IPartPtr part = RawBranchPart(docs, parts, file, fields[0].toDouble(), fields[2].toDouble(),
                                                    fields[1].toStdWString());
                part->ApplyPlacement(false);
                const IMateConstraint3DPtr m = matesCord->AddMate(mc_Parallel);
                m->SetFirstObject(plane);
                m->SetSecondObject(part->GetDefaultObject(qx3d_planeXOY));
                lines.push_back(IPolyLinePtr(part->GetModelContainer()->GetObjects(qx3d_polyline).front()));
            }
        // One coincidence and one parallel mate per junction, one angle mate per leg.
        const std::size_t trunk = lines.size() / 2;
        auto join = [&](const IPolyLinePtr& a, const IPolyLinePtr& b, bool turned) {
            const IMateConstraint3DPtr c = matesCord->AddMate(mc_Coincidence);
            c->SetFirstObject(a->GetVertexParam(1)->GetVertexObject());
            c->SetSecondObject(b->GetVertexParam(0)->GetVertexObject());
            c->Update();
            const IMateConstraint3DPtr p = matesCord->AddMate(mc_Parallel);
            p->SetFirstObject(IModelObjectPtr(a));
            p->SetSecondObject(IModelObjectPtr(b));
            p->Update();
            if (!turned)
                return;
            const IMateConstraint3DPtr angle = matesCord->AddMate(mc_Angle);
            angle->SetFirstObject(IModelObjectPtr(a));
            angle->SetSecondObject(IModelObjectPtr(b));
            angle->SetValue(270);
            angle->Update();
        };
        for (std::size_t k = 0; k + 1 < trunk; ++k)
            join(lines[k], lines[k + 1], false);
        for (std::size_t k = 0; k < trunk; ++k)
            join(lines[k], lines[trunk + k], k + 1 < trunk);
        mates = matesCord->GetCount();
        state.PauseTiming();
        lines.clear();
        IQuorixDocumentPtr(doc)->Close(qxCloseDiscard);
        f.world.clearCalls();
        state.ResumeTiming();
    }
    state.counters["mates"] = mates;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runSizedPair(argc, argv, "branches", branchSizes,
                        "BranchPhases", BranchPhases, "RawCalls", RawCalls,
                        [] { fixtures.release(); }, 2);
}
