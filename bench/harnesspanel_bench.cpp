// Filling the harness-building grid: ReadCord over a table of 10,000 connection records in 20
// harnesses, the chosen one holding 500 of them with 500 route contours, beside a baseline that
// only splits the same records into their fields. Prints the ratio (aim: under 3).
#include "ratio.h"

#include "frame/globals.h"
#include "host/application.h"
#include "host/document.h"
#include "host/scene.h"
#include "host/world.h"
#include "routing/BuildCord.h"

#include <QApplication>
#include <QStringList>

#include <memory>

namespace {

constexpr int harnessCount = 20;
constexpr int recordsPerHarness = 500;

QString harnessName(int h) { return QString("W%1").arg(h + 1, 2, 10, QChar('0')); }

struct Fixture {
    qxhost::World world;
    std::vector<QString> table;

    Fixture()
    {
        qxhost::PartBuilder top = world.scene().assembly("cabinet.qxa");
        std::vector<std::wstring> records;
        for (int h = 0; h < harnessCount; ++h) {
            qxhost::PartBuilder cord = top.harnessPart(L"Жгут " + std::to_wstring(h), harnessName(h).toStdWString());
            if (h == 0) {
                const qxhost::Ref<qxhost::ModelObj> curve = cord.spline(L"R", {{0, 0, 0}, {100, 0, 0}});
                for (int k = 0; k < recordsPerHarness; ++k)
                    cord.route(L"Трасса " + std::to_wstring(k), {curve}, std::to_wstring(2 * k));
            }
        }
        for (int k = 0; k < recordsPerHarness; ++k)
            for (int h = 0; h < harnessCount; ++h) {
                const QString cord = harnessName(h);
                const QString cable = QString("ПВ-3$1$ГОСТ$1$0.5$2.5$3$$$%1$$$$").arg(k % 37);
                records.push_back(QStringList{QString("A%1*X1:%2").arg(h).arg(k), cord + "*XP1:" + QString::number(k),
                                              QString("A%1*X2:%2").arg(h + 1).arg(k), cord + "*XP2:" + QString::number(k),
                                              "ПВ-3 0,5", "255", QString::number(k), cable + "&" + cable, "", "", "", ""}
                                      .join('#')
                                      .toStdWString());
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

std::unique_ptr<Fixture> theFixture;

Fixture& fixture()
{
    if (!theFixture)
        theFixture = std::make_unique<Fixture>();
    return *theFixture;
}

void ReadCordGrid(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        buildCord.ReadCord(buildCord.tableConnections);
        state.PauseTiming();
        f.world.clearCalls();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(buildCord.numConnections.size());
    state.counters["routed"] = [] {
        int n = 0;
        for (int r = 1; r < buildCord.gridCord->GetRowCount(); ++r)
            n += buildCord.gridCord->GetCellText(r, 0).empty() ? 1 : 0;
        return double(n);
    }();
}

void SplitRecords(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        qsizetype fields = 0;
        for (const QString& record : f.table)
            fields += record.split(u'#').size();
        benchmark::DoNotOptimize(fields);
    }
}

} // namespace

BENCHMARK(ReadCordGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(SplitRecords)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int result = runWithRatios(argc, argv, {{"ReadCordGrid", "SplitRecords"}});
    // The world goes before the application object.
    theFixture.reset();
    return result;
}
