// Loading an element list of 5,000 rows, each with its block in the assembly, into the designations
// dialog's tree, beside a baseline that only splits the same rows and sorts their designations.
#include "ratio.h"

#include "components/DlgPosDesignationsAndContacts.h"
#include "components/ElementRows.h"
#include "frame/globals.h"
#include "frame/sortStringList.h"
#include "frame/storages.h"
#include "host/application.h"
#include "host/document.h"
#include "host/scene.h"
#include "host/world.h"

#include <QApplication>
#include <QLocale>
#include <QTreeWidget>

using namespace qxapi;

namespace {

constexpr int rowCount = 5000;

std::vector<QString> rows()
{
    std::vector<QString> out;
    out.reserve(rowCount);
    // Stored out of designation order, as lists grow by hand.
    for (int i = 0; i < rowCount; ++i)
        out.push_back(QString("Блок %1#ВЛТР.%1#A%2##").arg(i).arg((i * 7919) % rowCount + 1));
    return out;
}

struct Fixture {
    qxhost::World world;
    std::vector<QString> data = rows();
    Fixture()
    {
        qxhost::PartBuilder top = world.scene().assembly("bench.qxa");
        for (int i = 1; i <= rowCount; ++i)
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

void SplitAndSortBaseline(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state) {
        QStringList designations;
        std::vector<QStringList> split;
        for (const QString& row : f.data) {
            split.push_back(SplitElementRow(row));
            designations << split.back().value(2);
        }
        sortStringList(designations);
        benchmark::DoNotOptimize(designations.data());
    }
}

} // namespace

BENCHMARK(LibraryLoadTree)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SplitAndSortBaseline)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    return runWithRatios(argc, argv, {{"LibraryLoadTree/iterations:1", "SplitAndSortBaseline"}});
}
