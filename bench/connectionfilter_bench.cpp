// Rebuilding the tree of the table of connections for a filter over 10,000 records in 50 harnesses,
// beside a baseline that filters the same cached rows in a plain loop into plain tree items, matches
// first, without selecting or expanding anything.
#include "ratio.h"

#include "connection_table/TableConnectDlg.h"
#include "frame/globals.h"
#include "journal/storages.h"
#include "host/application.h"
#include "host/scene.h"
#include "host/world.h"

#include <QApplication>
#include <QLocale>
#include <QTreeWidget>

#include <cstdlib>

using namespace qxapi;

namespace {

constexpr int recordCount = 10000;

std::vector<QString> records()
{
    std::vector<QString> out;
    out.reserve(recordCount);
    for (int i = 0; i < recordCount; ++i) {
        const QString harness = QString("W%1").arg((i * 7) % 50 + 1);
        out.push_back(QString("A%1*XS1:%2#%3*XP1:%2#A%4*XS2:%2#%3*XP2:%2#ПВ 0,5#255#%5#ПВ$1$$1$0.5$1.5$0.2$0$0$%5$$$$$#"
                              "#%6#Ц%7#")
                          .arg(i % 50)
                          .arg(i)
                          .arg(harness)
                          .arg(i % 30)
                          .arg(i + 1)
                          .arg(i % 2)
                          .arg(i % 97));
    }
    return out;
}

struct Fixture {
    qxhost::World world;
    Fixture()
    {
        world.scene().assembly("bench.qxa");
        quorixApp = &world.application();
        if (!SaveStoragesData(IQuorixDocument3DPtr(), L"Таблица соединений", records()))
            std::abort();
    }
    ~Fixture()
    {
        activeDocumentForDialog = {};
        titlesDialog.clear();
        quorixApp = nullptr;
    }
};

const QString chainText = QStringLiteral("Ц1");

void LibraryFilterRebuild(benchmark::State& state)
{
    Fixture f;
    TableConnectDlg dialog;
    for (auto _ : state)
        dialog.fillConnectTableWithFilter(TableConnectDlg::filterByCircuits, chainText);
}

void PlainFilterBaseline(benchmark::State& state)
{
    Fixture f;
    TableConnectDlg dialog;
    const QMap<QString, QList<QStringList>> rows = dialog.cachedRows();
    QTreeWidget tree;
    tree.setColumnCount(12);
    for (auto _ : state) {
        tree.clear();
        for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
            auto* top = new QTreeWidgetItem(QStringList{it.key()});
            tree.addTopLevelItem(top);
            QList<QTreeWidgetItem*> others;
            for (const QStringList& row : it.value()) {
                auto* item = new QTreeWidgetItem(row.mid(0, 12));
                if (row.at(7).contains(chainText))
                    top->addChild(item);
                else
                    others.append(item);
            }
            top->addChildren(others);
        }
        benchmark::DoNotOptimize(tree.topLevelItemCount());
    }
}

} // namespace

BENCHMARK(LibraryFilterRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainFilterBaseline)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    return runWithRatios(argc, argv, {{"LibraryFilterRebuild", "PlainFilterBaseline"}});
}
