// Filling the tree of the table of connections from 10,000 stored records in 40 harnesses, beside a
// baseline that only splits the same records and appends plain tree items.
#include "ratio.h"
#include "rawattributes.h"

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
const std::wstring storageName = L"Таблица соединений";

std::vector<QString> records()
{
    std::vector<QString> out;
    out.reserve(recordCount);
    for (int i = 0; i < recordCount; ++i) {
        const QString harness = QString("W%1").arg((i * 7) % 40 + 1);
        out.push_back(QString("A%1*XS1:%2#%3*XP1:%2#A%4*XS2:%2#%3*XP2:%2#ПВ 0,5#255#%5#ПВ$1$$1$0.5$1.5$0.2$0$0$%5$$$$$#"
                              "#%6#Ц%2#НШВИ$$$$$&НШВИ$$$$$2")
                          .arg(i % 50)
                          .arg(i)
                          .arg(harness)
                          .arg(i % 30)
                          .arg(i + 1)
                          .arg(i % 2));
    }
    return out;
}

struct Fixture {
    qxhost::World world;
    std::vector<QString> data = records();
    Fixture()
    {
        world.scene().assembly("bench.qxa");
        quorixApp = &world.application();
        if (!SaveStoragesData(IQuorixDocument3DPtr(), storageName, data))
            std::abort();
    }
    ~Fixture()
    {
        activeDocumentForDialog = {};
        titlesDialog.clear();
        quorixApp = nullptr;
    }
};

void LibraryFillTree(benchmark::State& state)
{
    Fixture f;
    TableConnectDlg dialog;
    for (auto _ : state) {
        dialog.fillInitConnectTable({});
        benchmark::DoNotOptimize(dialog.records().size());
    }
}

void SplitAndAppendBaseline(benchmark::State& state)
{
    Fixture f;
    const IQuorixDocument3DPtr doc(f.world.application().GetActiveDocument());
    QTreeWidget tree;
    tree.setColumnCount(12);
    for (auto _ : state) {
        tree.clear();
        QHash<QString, QTreeWidgetItem*> tops;
        for (const QString& record : RawStoredList(doc, storageName)) {
            const QStringList fields = record.split(u'#');
            const QString harness = fields.value(1).section(u'*', 0, 0);
            QTreeWidgetItem*& top = tops[harness];
            if (!top) {
                top = new QTreeWidgetItem(QStringList{harness});
                tree.addTopLevelItem(top);
            }
            top->addChild(new QTreeWidgetItem(fields.mid(0, 12)));
        }
        benchmark::DoNotOptimize(tree.topLevelItemCount());
    }
}

} // namespace

BENCHMARK(LibraryFillTree)->Unit(benchmark::kMillisecond);
BENCHMARK(SplitAndAppendBaseline)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    return runWithRatios(argc, argv, {{"LibraryFillTree", "SplitAndAppendBaseline"}});
}
