// Loading an element list of 5,000 rows, each with its block in the assembly, into the designations
// dialog's tree, beside a baseline that only splits the same rows and sorts their designations; then
// OK (its duplicate check first) and the filter by name on 5,000 and 10,000 rows, with the growth of
// each when the rows double.
#include "ratio.h"

#include "components/DlgPosDesignationsAndContacts.h"
#include "frame/globals.h"
#include "frame/storages.h"
#include "host/application.h"
#include "host/document.h"
#include "host/scene.h"
#include "host/world.h"

#include <QApplication>
#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

using namespace qxapi;

namespace {

constexpr int rowCount = 5000;

std::vector<QString> rows(int count)
{
    std::vector<QString> out;
    out.reserve(count);
    // Stored out of designation order, as lists grow by hand.
    for (int i = 0; i < count; ++i)
        out.push_back(QString("Блок %1#ВЛТР.%1#A%2##").arg(i).arg((i * 7919) % count + 1));
    return out;
}

struct Fixture {
    qxhost::World world;
    std::vector<QString> data;
    explicit Fixture(int count = rowCount) : data(rows(count))
    {
        qxhost::PartBuilder top = world.scene().assembly("bench.qxa");
        for (int i = 1; i <= count; ++i)
            top.block(QString("Блок %1").arg(i).toStdWString(), QString("A%1").arg(i).toStdWString());
        quorixApp = &world.application();
        SaveStoragesData(IQuorixDocument3DPtr(), L"Перечень_элементов", data);
    }
    ~Fixture()
    {
        activeDocumentForDialog = {};
        tableElements.clear();
        titlesDialog.clear();
        quorixApp = nullptr;
    }
};

void LibraryLoadTree(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state) {
        DlgPosDesignationsAndContacts dialog;
        benchmark::DoNotOptimize(dialog.countRow);
    }
}

// A plain split at '#' and a natural sort of the designations by their collation keys.
void SplitAndSortBaseline(benchmark::State& state)
{
    Fixture f;
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (auto _ : state) {
        std::vector<QStringList> split;
        std::vector<QCollatorSortKey> keys;
        for (const QString& row : f.data) {
            split.push_back(row.split(u'#'));
            keys.push_back(collator.sortKey(split.back().value(2)));
        }
        std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.compare(b) < 0; });
        benchmark::DoNotOptimize(keys.data());
    }
}

// OK on an unchanged list: the duplicate check, the rows rebuilt and stored.
void LibraryOk(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto dialog = std::make_unique<DlgPosDesignationsAndContacts>();
        state.ResumeTiming();
        QMetaObject::invokeMethod(dialog.get(), "on_pushButton_Ok_clicked");
        state.PauseTiming();
        dialog.reset();
        state.ResumeTiming();
    }
}

// The filter by name: the rows of names that hold "1" move up, selected.
void LibraryFilter(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    DlgPosDesignationsAndContacts dialog;
    for (auto _ : state) {
        dialog.fillConnectTableWithFilter(1, QStringLiteral("1"));
        dialog.fillConnectTableWithFilter(5, QStringLiteral("БЦО"));
    }
    benchmark::DoNotOptimize(dialog.countRow);
}

} // namespace

BENCHMARK(LibraryOk)->Arg(rowCount)->Arg(2 * rowCount)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(LibraryFilter)->Arg(rowCount)->Arg(2 * rowCount)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(LibraryLoadTree)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SplitAndSortBaseline)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    return runWithRatios(argc, argv,
                         {{"LibraryLoadTree/iterations:1", "SplitAndSortBaseline"},
                          {"LibraryOk/5000/iterations:2", "SplitAndSortBaseline"},
                          {"LibraryFilter/5000/iterations:2", "SplitAndSortBaseline"},
                          {"LibraryOk/10000/iterations:2", "LibraryOk/5000/iterations:2"},
                          {"LibraryFilter/10000/iterations:2", "LibraryFilter/5000/iterations:2"}});
}
