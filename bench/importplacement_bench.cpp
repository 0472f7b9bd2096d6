// Placement of imported connections: 2,000 records (then 4,000) over 200 connector pairs (then
// 400), beside the host work such a placement cannot do without, done with raw host calls: every
// record split, one walk of the assembly reading every part's designation rows into a hash, the
// document's mates read once, and per pair met the four mating points looked up, the two copies of
// the block connector's points made in the harness and the two mates tying them to the harness
// connector's; what the call before made is deleted in one call, and the harness rebuilt once.
// Every pair is mated once per call (from the second call on, replacing its mates), so the ratio
// shows what the searches and the bookkeeping add, and the growth whether the whole stays in
// proportion.
#include "ratio.h"
#include "rawattributes.h"
#include "rawmating.h"

#include "frame/globals.h"
#include "host/scene.h"
#include "host/world.h"
#include "import/ImportPlacement.h"

#include <QApplication>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QStringList>

#include <memory>

using namespace qxapi;

namespace {

constexpr int wiresPerBlock = 20; // records per block, each from its X1 to its X2 through XS and XT: two pairs

// One wire of block b: from X1 of the block to its X2, through XS<b> and XT<b> of the harness W1.
QString placementRecord(int b, int wire)
{
    const QString p = QString::number(wire);
    return QString("A%1*X1:%2#W1*XS%1:%2#A%1*X2:%2#W1*XT%1:%2#ПВ 0,5#0#1#ПВ 0,5$1$ГОСТ$1$$1.5$0.02$0$0$1$$0$1$#$#0##$&$")
        .arg(b)
        .arg(p);
}

// The stand: blocks, each with X1 and X2, and the harness W1 with two connectors per block, every
// connector with its mating points; the records of the import, wire by wire.
struct PlacementFixture {
    qxhost::World world;
    std::unique_ptr<qxhost::PartBuilder> top;
    IPartPtr harness;
    std::vector<QString> records;

    explicit PlacementFixture(int pairs)
    {
        const int blocks = pairs / 2;
        top = std::make_unique<qxhost::PartBuilder>(world.scene().assembly("bench.qxa"));
        qxhost::PartBuilder w1 = top->harnessPart(L"Жгут", L"W1");
        harness = w1.part();
        for (int b = 1; b <= blocks; ++b) {
            const std::wstring block = QString("A%1").arg(b).toStdWString();
            qxhost::PartBuilder a = top->block(L"Блок", block);
            for (const wchar_t* x : {L"X1", L"X2"})
                a.connector(L"Вилка", {L"pin_1"}).designate(block, x).matingPoints();
            for (const QString& name : {QString("XS%1").arg(b), QString("XT%1").arg(b)})
                w1.connector(L"Розетка", {L"pin_1"}).designate(L"W1", name.toStdWString()).matingPoints();
        }
        for (int wire = 1; wire <= wiresPerBlock; ++wire)
            for (int b = 1; b <= blocks; ++b)
                records.push_back(placementRecord(b, wire));
        quorixApp = &world.application();
    }
    ~PlacementFixture()
    {
        harness = {};
        top.reset();
        quorixApp = nullptr;
    }
};

FixtureBySize<PlacementFixture> placementFixtures;

PlacementFixture& placementAt(int pairs)
{
    return placementFixtures.at(pairs, [pairs] { return std::make_unique<PlacementFixture>(pairs); });
}

void LibraryPlaceImported(benchmark::State& state)
{
    PlacementFixture& f = placementAt(int(state.range(0)));
    PlacementCounts counts;
    for (auto _ : state) {
        // Parsed in the loop: the baseline splits the same stored records.
        counts = ImportTableConnectFromXML_SetPlacement(ParseConnectionRecords(f.records));
        state.PauseTiming();
        f.world.clearCalls();
        state.ResumeTiming();
    }
    state.counters["pairs"] = counts.pairsMated;
    state.counters["records"] = double(f.records.size());
}

void RawPlacementBaseline(benchmark::State& state)
{
    PlacementFixture& f = placementAt(int(state.range(0)));
    const IQuorixDocument3DPtr doc(static_cast<IQuorixDocument3D*>(&f.top->document()));
    // What the call before made, replaced by the next.
    std::vector<IQuorixAPIObjectPtr> made;
    for (auto _ : state) {
        std::size_t found = 0;
        QHash<QString, IPartPtr> byDesignation;
        RawDesignations(doc, f.top->part(), [&byDesignation](const IPartPtr& part, const std::wstring& block, const std::wstring& own) {
            if (!own.empty())
                byDesignation.insert(QString::fromStdWString(block) + u'*' + QString::fromStdWString(own), part);
        });
        found += RawReadMates(doc->GetMateConstraints());
        const IQuorixDocument3DPtr cordDoc = f.harness->BeginEdit(f.world.application().GetDocuments()->CreateOpenDocumentParam());
        cordDoc->DeleteObjects(made);
        made.clear();
        const IModelContainerPtr container = f.harness->GetModelContainer();
        const IMateConstraints3DPtr cordMates = cordDoc->GetMateConstraints();
        // Each end names a block's connector and the harness connector it plugs into.
        QSet<QString> pairs;
        for (const QString& record : f.records) {
            const QStringList fields = record.split(u'#');
            for (int end = 0; end < 4; end += 2) {
                const QString plug = fields[end].section(u':', 0, 0), socket = fields[end + 1].section(u':', 0, 0);
                const QString pair = plug + u'#' + socket;
                if (pairs.contains(pair))
                    continue;
                pairs.insert(pair);
                const IPartPtr block = byDesignation.value(plug), cord = byDesignation.value(socket);
                if (!block || !cord)
                    continue;
                if (RawMatePoints(container, cordMates, block, cord, made))
                    found += 4;
            }
        }
        f.harness->Rebuild(true);
        f.harness->EndEdit(false);
        benchmark::DoNotOptimize(found);
        // The host logs every lookup by name: the log goes between iterations.
        state.PauseTiming();
        f.world.clearCalls();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(LibraryPlaceImported)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(RawPlacementBaseline)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    return runWithGrowth(argc, argv, "pairs",
                         {{200, "LibraryPlaceImported/200", "RawPlacementBaseline/200"},
                          {400, "LibraryPlaceImported/400", "RawPlacementBaseline/400"}},
                         [] { placementFixtures.release(); });
}
