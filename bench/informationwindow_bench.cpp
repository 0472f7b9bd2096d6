// The information window's report on one connector of a block against a table of 10,000 stored
// connections (one in ten runs through the connector). Beside it, a baseline that reads the same
// records and only splits each into its fields. Prints the ratio report / split.
#include "ratio.h"
#include "rawattributes.h"

#include "connection_table/PropertyPartsDlg.h"
#include "frame/globals.h"
#include "host/application.h"
#include "host/document.h"
#include "host/scene.h"
#include "host/world.h"

#include <QApplication>

#include <memory>

using namespace qxapi;

namespace {

constexpr int recordCount = 10000;
const std::wstring storageName = L"Таблица соединений";

struct Fixture {
    qxhost::World world;
    FoundPart block;
    FoundPart connector;

    Fixture()
    {
        qxhost::PartBuilder assembly = world.scene().assembly("bench.qxa");
        qxhost::PartBuilder a1 = assembly.block(L"Блок", L"A1");
        std::vector<std::wstring> pins;
        for (int p = 1; p <= 20; ++p)
            pins.push_back(L"pin_" + std::to_wstring(p));
        qxhost::PartBuilder x1 = a1.connector(L"Вилка", pins);
        x1.designate(L"A1", L"X1");
        block = {a1.part(), "A1"};
        connector = {x1.part(), "X1"};
        std::vector<std::wstring> records;
        for (int i = 0; i < recordCount; ++i) {
            const std::wstring from = i % 10 == 0 ? L"A1*X1:" : L"A" + std::to_wstring(i % 97 + 2) + L"*X2:";
            records.push_back(from + std::to_wstring(i % 20 + 1) + L"#W1*XS1:1#A" + std::to_wstring(i % 89 + 2) +
                              L"*X3:1#W1*XS2:1#ПВ#0#" + std::to_wstring(i + 1) + L"#ПВ$1$$1$$$$$$" +
                              std::to_wstring(i + 1) + L"$$$$$#$#0#Ц" + std::to_wstring(i % 50) + L"#");
        }
        qxhost::Scene::storage(assembly.document(), storageName, records);
        quorixApp = &world.application();
    }
    ~Fixture()
    {
        quorixApp = nullptr;
        block = {};
        connector = {};
    }
};

FixtureBySize<Fixture> fixtures;

Fixture& fixture()
{
    return fixtures.at(0, [] { return std::make_unique<Fixture>(); });
}

void ConnectorReport(benchmark::State& state)
{
    Fixture& f = fixture();
    qsizetype length = 0;
    for (auto _ : state) {
        length += PropertyPartsDlg::GetConnectorPropertys(f.block, f.connector).size();
        state.PauseTiming();
        f.world.clearCalls();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(length);
}

void SplitRecords(benchmark::State& state)
{
    Fixture& f = fixture();
    const IQuorixDocument3DPtr doc(f.world.application().GetActiveDocument());
    qsizetype fields = 0;
    for (auto _ : state) {
        for (const QString& record : RawStoredList(doc, storageName))
            fields += record.split(u'#').size();
        state.PauseTiming();
        f.world.clearCalls();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(fields);
}

} // namespace

BENCHMARK(ConnectorReport)->Unit(benchmark::kMillisecond);
BENCHMARK(SplitRecords)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int status = runWithRatios(argc, argv, {{"ConnectorReport", "SplitRecords"}});
    // The world goes before the application object.
    fixtures.release();
    return status;
}
