// The contact-chains dialog of a block with 2,000 contacts (argument 1) and 4,000 (argument 2):
// filled from its contacts storage, then refreshed from the block's pins. Beside it, the same data
// read by raw host calls, split and the stored names matched with the pins' names through a QHash;
// and a plain table of the same rows with the widgets the dialog's rows hold (three items and a combo
// box of the chain names each), the widget work the table alone takes. Prints the ratio library /
// baseline for each size and the growth of each when the contact count doubles.
#include "rawstorage.h"
#include "ratio.h"

#include "components/DlgContactChains.h"
#include "frame/globals.h"
#include "host/application.h"
#include "host/document.h"
#include "host/scene.h"
#include "host/world.h"

#include <QApplication>
#include <QComboBox>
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
    const IQuorixDocument3DPtr doc(f.world.application().GetActiveDocument());
    int kept = 0;
    for (auto _ : state) {
        QHash<QString, int> byName;
        for (const QString& row : RawStorageRows(doc, L"ContactA1"))
            byName.insert(row.split(u'#').value(2), 1);
        for (const IModelObjectPtr& object : f.block->GetModelContainer()->GetObjects(0)) {
            QString name = QString::fromStdWString(object->GetName());
            if (name.startsWith(QLatin1String("pin_")))
                kept += byName.contains(name.mid(4));
        }
    }
    benchmark::DoNotOptimize(kept);
}

void PlainTableBaseline(benchmark::State& state)
{
    const int contacts = baseContacts * static_cast<int>(state.range(0));
    const QStringList chains = QStringLiteral("+24В$Корпус$GND").split(u'$');
    for (auto _ : state) {
        QTableWidget table;
        table.setColumnCount(4);
        table.setRowCount(contacts);
        for (int row = 0; row < contacts; ++row) {
            const QString number = QString::number(row + 1);
            auto* contact = new QTableWidgetItem(number);
            contact->setCheckState(Qt::Checked);
            table.setItem(row, 0, contact);
            table.setItem(row, 1, new QTableWidgetItem(number));
            auto* combo = new QComboBox();
            combo->addItems(chains);
            combo->setCurrentIndex(2);
            table.setCellWidget(row, 2, combo);
            table.setItem(row, 3, new QTableWidgetItem());
        }
        benchmark::DoNotOptimize(table.rowCount());
    }
}

} // namespace

BENCHMARK(LibraryFillAndRefresh)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(HashBaseline)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainTableBaseline)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runWithRatios(argc, argv,
                         {{"LibraryFillAndRefresh/1", "HashBaseline/1"},
                          {"LibraryFillAndRefresh/2", "HashBaseline/2"},
                          {"LibraryFillAndRefresh/1", "PlainTableBaseline/1"},
                          {"LibraryFillAndRefresh/2", "PlainTableBaseline/2"},
                          {"LibraryFillAndRefresh/2", "LibraryFillAndRefresh/1"},
                          {"HashBaseline/2", "HashBaseline/1"}});
}
