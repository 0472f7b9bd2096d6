// Placement of imported connections: 2,000 records (then 4,000) over 200 connector pairs (then
// 400), beside the same part searches alone (the harness, then per end the harness connector, the
// block and the block's connector). Every pair is mated once per call, so the ratio shows what the
// matings add to the searches, and the growth whether the whole stays in proportion.
#include "ratio.h"

#include "connections/records.h"
#include "frame/globals.h"
#include "frame/partsearch.h"
#include "host/scene.h"
#include "host/world.h"
#include "import/ImportPlacement.h"

#include <QApplication>
#include <QLocale>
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
    std::vector<QString> records;

    explicit PlacementFixture(int pairs)
    {
        const int blocks = pairs / 2;
        top = std::make_unique<qxhost::PartBuilder>(world.scene().assembly("bench.qxa"));
        qxhost::PartBuilder harness = top->harnessPart(L"Жгут", L"W1");
        for (int b = 1; b <= blocks; ++b) {
            const std::wstring block = QString("A%1").arg(b).toStdWString();
            qxhost::PartBuilder a = top->block(L"Блок", block);
            for (const wchar_t* x : {L"X1", L"X2"})
                a.connector(L"Вилка", {L"pin_1"}).designate(block, x).matingPoints();
            for (const QString& name : {QString("XS%1").arg(b), QString("XT%1").arg(b)})
                harness.connector(L"Розетка", {L"pin_1"}).designate(L"W1", name.toStdWString()).matingPoints();
        }
        for (int wire = 1; wire <= wiresPerBlock; ++wire)
            for (int b = 1; b <= blocks; ++b)
                records.push_back(placementRecord(b, wire));
        quorixApp = &world.application();
    }
    ~PlacementFixture()
    {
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
    for (auto _ : state)
        counts = ImportTableConnectFromXML_SetPlacement(f.records);
    state.counters["pairs"] = counts.pairsMated;
    state.counters["records"] = double(f.records.size());
}

void SearchesAloneBaseline(benchmark::State& state)
{
    PlacementFixture& f = placementAt(int(state.range(0)));
    for (auto _ : state) {
        std::size_t found = 0;
        for (const QString& record : f.records) {
            const std::vector<QString> adress = GetConnectionAdress(record);
            int index = -1;
            const IPartPtr cord = GetCords(adress[adrCord], &index).front().first;
            for (const bool finish : {false, true}) {
                const QString& blockName = adress[finish ? adrEndBlock : adrBeginBlock];
                found += FindParts(cord, adress[adrCord], adress[finish ? adrCordEndPart : adrCordBeginPart], false).size();
                const PartList block = FindParts(IPartPtr(), blockName, QString(), false);
                found += FindParts(block.front().first, blockName, adress[finish ? adrEndPart : adrBeginPart], false).size();
            }
        }
        benchmark::DoNotOptimize(found);
    }
}

} // namespace

BENCHMARK(LibraryPlaceImported)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchesAloneBaseline)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    return runWithGrowth(argc, argv, "pairs",
                         {{200, "LibraryPlaceImported/200", "SearchesAloneBaseline/200"},
                          {400, "LibraryPlaceImported/400", "SearchesAloneBaseline/400"}},
                         [] { placementFixtures.release(); });
}
