// The contact-chains dialog of a block with 2,000 contacts (argument 1) and 4,000 (argument 2):
// filled from its contacts storage, then refreshed from the block's pins. Beside it, the same data
// read raw and the stored names matched with the pins through a QHash. Prints the ratio library /
// baseline for each size and the growth of each when the contact count doubles.
#include "ratio.h"

#include "components/DlgContactChains.h"
#include "connections/contactrow.h"
#include "connections/contacts.h"
#include "frame/globals.h"
#include "frame/storages.h"
#include "host/application.h"
#include "host/document.h"
#include "host/scene.h"
#include "host/world.h"

#include <QApplication>
#include <QHash>
#include <QMetaObject>
#include <QTableWidget>

using namespace qxapi;

namespace {

constexpr int baseContacts = 2000;

struct Fixture {
    qxhost::World world;
    IPartPtr block;

    explicit Fixture(int scale)
    {
        const int contacts = baseContacts * scale;
        qxhost::PartBuilder assembly = world.scene().assembly("bench.qxa");
        qxhost::PartBuilder a1 = assembly.block(L"Блок", L"A1");
        std::vector<std::wstring> rows;
        for (int k = 1; k <= contacts; ++k) {
            a1.pin(L"pin_" + std::to_wstring(k), {0.1 * k, 0, 0}, false);
            rows.push_back(L"A1#" + std::to_wstring(k) + L"#" + std::to_wstring(k) + L"#GND#2#");
        }
        qxhost::Scene::storage(assembly.document(), L"ContactA1", rows);
        block = a1.part();
        quorixApp = &world.application();
        dataConfig = QStringList(25, QString());
        dataConfig[12] = QStringLiteral("+24В$Корпус$GND");
    }
    ~Fixture()
    {
        block = {};
        quorixApp = nullptr;
        dataConfig.clear();
    }
};

void LibraryFillAndRefresh(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    int rows = 0;
    for (auto _ : state) {
        DlgContactChains dialog;
        dialog.funcInitUI(QStringLiteral("A1"), QString());
        QMetaObject::invokeMethod(&dialog, "on_pushButton_Update_clicked");
        rows += dialog.findChild<QTableWidget*>(QStringLiteral("tableWidget"))->rowCount();
    }
    benchmark::DoNotOptimize(rows);
}

void HashBaseline(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    int kept = 0;
    for (auto _ : state) {
        const std::vector<QString> stored = GetStoragesData(IQuorixDocument3DPtr(), ContactStorageName(QStringLiteral("A1")));
        QHash<QString, int> byName;
        for (const QString& row : stored)
            byName.insert(SplitContactRow(row).at(cfName), 1);
        for (const QString& pin : GetOnlyPins(f.block, QStringLiteral("A1")))
            kept += byName.contains(SplitContactRow(pin).at(cfName));
    }
    benchmark::DoNotOptimize(kept);
}

} // namespace

BENCHMARK(LibraryFillAndRefresh)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(HashBaseline)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runWithRatios(argc, argv,
                         {{"LibraryFillAndRefresh/1", "HashBaseline/1"},
                          {"LibraryFillAndRefresh/2", "HashBaseline/2"},
                          {"LibraryFillAndRefresh/2", "LibraryFillAndRefresh/1"},
                          {"HashBaseline/2", "HashBaseline/1"}});
}
