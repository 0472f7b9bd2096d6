// Filling the harness-building grid: ReadCord over a table of 20 harnesses' connection records, the
// chosen one shaped like a real harness: N connections between N/5 blocks with a 12-pin connector
// each, a mating connector per block in the harness, a trunk and a leg per connector of route
// curves and a route contour for every second connection; N = 500 and 1,000. Beside it a baseline
// that only splits the same records into their fields. Prints the ratio per size (aim: under 3) and
// how the times grow when the harness doubles.
#include "ratio.h"

#include "frame/globals.h"
#include "host/application.h"
#include "host/document.h"
#include "host/panel.h"
#include "host/scene.h"
#include "host/world.h"
#include "routing/BuildCord.h"

#include <QApplication>
#include <QStringList>

#include <memory>
#include <string>

namespace {

constexpr int harnessCount = 20;
constexpr int recordCounts[] = {500, 1000};
constexpr int connectionsPerBlock = 5;

QString harnessName(int h) { return QString("W%1").arg(h + 1, 2, 10, QChar('0')); }

struct Fixture {
    qxhost::World world;
    std::vector<QString> table;

    explicit Fixture(int recordsPerHarness)
    {
        qxhost::PartBuilder top = world.scene().assembly("cabinet.qxa");
        std::vector<std::wstring> pins;
        for (int p = 1; p <= 12; ++p)
            pins.push_back(L"pin_" + std::to_wstring(p));
        const int blocks = recordsPerHarness / connectionsPerBlock;
        for (int b = 0; b < blocks; ++b) {
            const std::wstring refdes = L"A" + std::to_wstring(b + 1);
            top.block(L"Блок " + refdes, refdes).origin(100.0 * b, 0, 0).connector(L"X1", pins).origin(0, 60, 20).designate(refdes, L"X1");
        }
        for (int h = 0; h < harnessCount; ++h) {
            qxhost::PartBuilder cord = top.harnessPart(L"Жгут " + std::to_wstring(h), harnessName(h).toStdWString());
            if (h != 0)
                continue;
            // The trunk along the blocks, a leg up from each mating connector.
            std::vector<qxhost::Ref<qxhost::ModelObj>> trunk, legs;
            for (int b = 0; b + 1 < blocks; ++b)
                trunk.push_back(cord.spline(L"Ствол " + std::to_wstring(b), {{100.0 * b, 100, 40}, {100.0 * (b + 1), 100, 40}}));
            for (int b = 0; b < blocks; ++b) {
                const std::wstring mate = L"XS" + std::to_wstring(b + 1);
                cord.connector(mate, pins).origin(100.0 * b, 60, 20).designate(L"W01", mate);
                legs.push_back(cord.spline(L"Отвод " + mate, {{100.0 * b, 60, 20}, {100.0 * b, 100, 40}}));
            }
            for (int k = 0; k < recordsPerHarness; k += 2) {
                const std::size_t b = std::size_t(k / connectionsPerBlock);
                if (b + 1 < std::size_t(blocks))
                    cord.route(L"Трасса " + std::to_wstring(k), {legs[b], trunk[b], legs[b + 1]}, std::to_wstring(k + 1));
            }
        }
        std::vector<std::wstring> records;
        for (int k = 0; k < recordsPerHarness; ++k) {
            const int from = k / connectionsPerBlock, to = (from + 1) % blocks;
            const int pinFrom = k % connectionsPerBlock + 1, pinTo = pinFrom + connectionsPerBlock;
            const QString cable = QString("ПВ-3$1$ГОСТ$1$0.5$2.5$3$$$%1$$$$").arg(k % 37);
            records.push_back(QStringList{QString("A%1*X1:%2").arg(from + 1).arg(pinFrom),
                                          QString("W01*XS%1:%2").arg(from + 1).arg(pinFrom),
                                          QString("A%1*X1:%2").arg(to + 1).arg(pinTo), QString("W01*XS%1:%2").arg(to + 1).arg(pinTo),
                                          "ПВ-3 0,5", "255", QString::number(k + 1), cable + "&" + cable, "", "", "", ""}
                                  .join('#')
                                  .toStdWString());
            // The other harnesses' records only fill the table.
            for (int h = 1; h < harnessCount; ++h) {
                const QString cord = harnessName(h);
                records.push_back(QStringList{QString("A%1*X1:%2").arg(h).arg(k), cord + "*XP1:" + QString::number(k),
                                              QString("A%1*X2:%2").arg(h + 1).arg(k), cord + "*XP2:" + QString::number(k),
                                              "ПВ-3 0,5", "255", QString::number(k), cable + "&" + cable, "", "", "", ""}
                                      .join('#')
                                      .toStdWString());
            }
        }
        qxhost::Scene::storage(top.document(), L"Таблица соединений", records);
        for (const auto& r : records)
            table.push_back(QString::fromStdWString(r));
        quorixApp = &world.application();
        buildCord.CreatePanel();
    }
    ~Fixture()
    {
        buildCord.Release();
        vecPath.clear();
        selForPath = {};
        quorixApp = nullptr;
    }
};

FixtureBySize<Fixture> fixtures;

Fixture& fixture(int index)
{
    return fixtures.at(index, [index] { return std::make_unique<Fixture>(recordCounts[index]); });
}

void ReadCordGrid(benchmark::State& state)
{
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        buildCord.ReadCord(buildCord.Table());
        state.PauseTiming();
        f.world.clearCalls();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(buildCord.ListedRows().records.size());
    state.counters["routed"] = [&f] {
        const qxapi::IPropertyGridPtr grid(f.world.findPanel(L"Создать модель жгута")->control(idGridCord));
        int n = 0;
        for (int r = 1; r < grid->GetRowCount(); ++r)
            n += grid->GetCellText(r, 0).empty() ? 1 : 0;
        return double(n);
    }();
}

void SplitRecords(benchmark::State& state)
{
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        qsizetype fields = 0;
        for (const QString& record : f.table)
            fields += record.split(u'#').size();
        benchmark::DoNotOptimize(fields);
    }
}

} // namespace

BENCHMARK(ReadCordGrid)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(SplitRecords)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadCordGrid)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SplitRecords)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The world goes before the application object.
    return runWithGrowth(argc, argv, "connections",
                         {{recordCounts[0], "ReadCordGrid/0", "SplitRecords/0"}, {recordCounts[1], "ReadCordGrid/1", "SplitRecords/1"}},
                         [] { fixtures.release(); });
}
