// The contact-chains dialog of a block with 2,000 contacts (argument 1) and 4,000 (argument 2):
// filled from its contacts storage, then refreshed from the block's pins. Beside it, the bare work
// it is asked for: the same data read by raw host calls and split into a plain table whose rows hold
// the widgets the dialog's rows hold (items, and a combo box of the chain names in every row), and
// the pins matched through a hash. Prints the ratio library / baseline for each size, the growth of
// each when the contact count doubles, and the ratio to the host reads alone (a split and a hash,
// no table). Every run makes its own block.
#include "rawstorage.h"
#include "ratio.h"

#include "components/DlgContactChains.h"
#include "frame/funcAppConfig.h"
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

#include <cstdio>
#include <string>
#include <vector>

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
        dataConfig[cfgChains] = QStringLiteral("+24В$Корпус$GND");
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
    // One untimed pass first: the first tables of a run pay for fresh memory and caches, which a
    // repetition of a pass or two would count as its own.
    const auto once = [&] {
        DlgContactChains dialog({.block = QStringLiteral("A1")});
        QMetaObject::invokeMethod(&dialog, "on_pushButton_Update_clicked");
        rows += dialog.findChild<QTableWidget*>(QStringLiteral("tableWidget"))->rowCount();
    };
    once();
    for (auto _ : state)
        once();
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

// The bare work the dialog is asked for: the stored rows read by raw host calls and split, a plain
// table of them with the widgets each row holds (three items, an empty item and a combo box of the
// chain names under the chain, its change connected), the columns fitted; then the block's pins read
// by raw host calls into a hash and every row looked up in it.
void BareTable(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    const IQuorixDocument3DPtr doc(f.world.application().GetActiveDocument());
    const QStringList chains = QStringLiteral("+24В$Корпус$GND").split(u'$');
    int changes = 0, kept = 0;
    // One untimed pass first: the first tables of a run pay for fresh memory and caches, which a
    // repetition of a pass or two would count as its own.
    const auto once = [&] {
        const std::vector<QString> stored = RawStorageRows(doc, L"ContactA1");
        QTableWidget table;
        table.setColumnCount(4);
        table.setRowCount(static_cast<int>(stored.size()));
        for (int row = 0; row < table.rowCount(); ++row) {
            const QStringList fields = stored[std::size_t(row)].split(u'#');
            auto* contact = new QTableWidgetItem(fields.value(1));
            contact->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            contact->setCheckState(Qt::CheckState(fields.value(4).toInt()));
            table.setItem(row, 0, contact);
            table.setItem(row, 1, new QTableWidgetItem(fields.value(2)));
            auto* combo = new QComboBox();
            combo->addItems(chains);
            if (combo->findText(fields.value(3)) < 0)
                combo->addItem(fields.value(3));
            combo->setCurrentIndex(combo->findText(fields.value(3)));
            table.setItem(row, 2, new QTableWidgetItem());
            table.setCellWidget(row, 2, combo);
            QObject::connect(combo, &QComboBox::currentIndexChanged, [&changes](int) { ++changes; });
            table.setItem(row, 3, new QTableWidgetItem(fields.value(5)));
        }
        table.resizeColumnsToContents();

        QHash<QString, int> pins;
        for (const IModelObjectPtr& object : f.block->GetModelContainer()->GetObjects(0)) {
            const QString name = QString::fromStdWString(object->GetName());
            if (name.startsWith(QLatin1String("pin_")))
                pins.insert(name.mid(4), 1);
        }
        for (int row = table.rowCount() - 1; row >= 0; --row)
            kept += pins.contains(table.item(row, 1)->text());
    };
    once();
    for (auto _ : state)
        once();
    benchmark::DoNotOptimize(changes + kept);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<SizedPair> pairs;
    // A second of passes per repetition (a pass takes a tenth to a quarter of one), so that one slow
    // pass does not make a slow repetition.
    for (int scale : {1, 2}) {
        using Job = void (*)(benchmark::State&);
        const std::pair<const char*, Job> jobs[] = {{"LibraryFillAndRefresh", LibraryFillAndRefresh}, {"BareTable", BareTable}};
        for (const auto& [name, fn] : jobs)
            benchmark::RegisterBenchmark(name, fn)->Arg(scale)->Unit(benchmark::kMillisecond)->MinTime(1.0);
        std::string suffix(1, '/');
        suffix.append(std::to_string(scale)).append("/min_time:1.000");
        pairs.push_back({scale, "LibraryFillAndRefresh" + suffix, "BareTable" + suffix});
    }
    // The host reads alone, without the table: what the rows' widgets weigh shows beside them.
    for (int scale : {1, 2})
        benchmark::RegisterBenchmark("HashBaseline", HashBaseline)->Arg(scale)->Unit(benchmark::kMillisecond);
    initializeBenchmarks(argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double previousLibrary = 0, previousBaseline = 0;
    for (const SizedPair& s : pairs) {
        const auto [cpu, wall] = ratioOf(reporter, s.library, s.baseline);
        if (cpu <= 0) {
            previousLibrary = 0;
            continue;
        }
        const double library = reporter.cpuPerIteration.at(s.library), baseline = reporter.cpuPerIteration.at(s.baseline);
        std::printf("%d contacts: ratio %s / %s = %.3f (processor time; wall time %.3f)", baseContacts * s.size,
                    s.library.c_str(), s.baseline.c_str(), cpu, wall);
        if (previousLibrary > 0)
            std::printf("; for twice the contacts the library's time grew %.2fx, the baseline's %.2fx",
                        library / previousLibrary, baseline / previousBaseline);
        const std::string reads = "HashBaseline/" + std::to_string(s.size);
        if (const double alone = ratioOf(reporter, s.library, reads).first; alone > 0)
            std::printf("; %.1fx the host reads alone", alone);
        std::printf("\n");
        previousLibrary = library;
        previousBaseline = baseline;
    }
    const int status = reporter.checkRepetitions();
    benchmark::Shutdown();
    return status;
}
