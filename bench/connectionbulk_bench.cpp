// Delete, Move and Colour of a fifth of the rows of a table of 5,000 and of 10,000 connections in 20
// harness parts, beside a baseline of the bare work of such a click: every record split, a plain
// tree item made of each selected row and dropped again. The harness parts carry their connectors
// but no route contours or link lines: the stand-in host walks its whole document for every object
// deleted, which would time the stand-in rather than the table.
#include "ratio.h"

#include "connection_table/TableConnectDlg.h"
#include "frame/globals.h"
#include "frame/storages.h"
#include "host/scene.h"
#include "host/world.h"

#include "ui_TableConnectDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QItemSelection>
#include <QLocale>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

using namespace qxapi;

namespace {

// Records of the table; a click takes a fifth of them.
constexpr int sizes[] = {5000, 10000};
constexpr int harnessCount = 20;
const std::wstring storageName = L"Таблица соединений";

QString harnessOf(int i) { return QString("W%1").arg(i % harnessCount + 1); }

QString record(int i)
{
    const QString pin = QString::number(i / harnessCount % 100 + 1);
    return QString("A%1*X1:%2#%3*XS1:%2#A%4*X1:%2#%3*XS2:%2#ПВ 0,5#255#%5#ПВ 0,5$1$ГОСТ$1$$1.5$0.02$0$0$%5$$0$1$#"
                   "#1#Ц%2#$&$")
        .arg(i % 50 + 1)
        .arg(pin)
        .arg(harnessOf(i))
        .arg(i % 30 + 51)
        .arg(i + 1);
}

// The rows a click takes: a fifth of the connections of every harness.
bool taken(int i) { return i / harnessCount % 5 == 2; }

std::vector<QString> records(int count)
{
    std::vector<QString> data;
    data.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        data.push_back(record(i));
    return data;
}

struct Fixture {
    qxhost::World world;
    QString settings;

    // The table of count records with its harness parts.
    explicit Fixture(int count)
    {
        qxhost::PartBuilder top = world.scene().assembly("bench.qxa");
        for (int h = 0; h < harnessCount; ++h) {
            const std::wstring name = QString("W%1").arg(h + 1).toStdWString();
            qxhost::PartBuilder harness = top.harnessPart(L"Жгут", name);
            harness.connector(L"XS1", {L"pin_1"}).designate(name, L"XS1");
            harness.connector(L"XS2", {L"pin_1"}).designate(name, L"XS2");
        }
        const std::vector<QString> data = records(count);
        quorixApp = &world.application();
        settings = world.root() + "/settings";
        QDir().mkpath(settings);
        settingsDir = settings;
        QFile colours(settings + "/vuror3U_colours.loa");
        if (colours.open(QIODevice::WriteOnly))
            colours.write(QString("Белый\tБ\t255,255,255\nСиний\tС\t0,0,255").toUtf8());
        SaveStoragesData(IQuorixDocument3DPtr(), storageName, data);
    }
    ~Fixture()
    {
        activeDocumentForDialog = {};
        titlesDialog.clear();
        quorixApp = nullptr;
    }
};

// Selects the taken connection rows, harness rows left out.
void selectTaken(QTreeWidget* tree)
{
    QItemSelection rows;
    QAbstractItemModel* model = tree->model();
    for (int h = 0; h < tree->topLevelItemCount(); ++h) {
        const QModelIndex parent = model->index(h, 0);
        QTreeWidgetItem* harness = tree->topLevelItem(h);
        for (int c = 0; c < harness->childCount(); ++c) {
            const int i = harness->child(c)->data(1, Qt::UserRole).toInt() - 1;
            if (taken(i))
                rows.select(model->index(c, 0, parent), model->index(c, 0, parent));
        }
    }
    tree->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Chooses the colour of that name in the colour table once it is open.
void chooseColourSoon(const QString& name)
{
    QTimer::singleShot(0, [name] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* table = modal ? modal->findChild<QTableView*>("tableWidget") : nullptr;
        if (!table)
            return;
        for (int r = 0; r < table->model()->rowCount(); ++r)
            if (table->model()->index(r, 0).data().toString() == name)
                table->selectRow(r);
        modal->findChild<QAbstractButton*>("pushButton_Ok")->click();
    });
}

enum class Click { Delete, Move, Colour };

void bulk(benchmark::State& state, Click click)
{
    // Each run has its table afresh, and each click a fresh fill of it.
    Fixture f(int(state.range(0)));
    TableConnectDlg dialog;
    auto* button = dialog.findChild<QAbstractButton*>(click == Click::Delete ? "pushButton_Connect_Del"
                                                      : click == Click::Move ? "pushButton_Connect_MoveWisp"
                                                                             : "pushButton_Connect_Color");
    for (auto _ : state) {
        state.PauseTiming();
        dialog.fillInitConnectTable({});
        selectTaken(dialog.ui->treeWidget);
        dialog.ui->comboBox_Connect_MoveWisp->setCurrentText("W1");
        if (click == Click::Colour)
            chooseColourSoon("Синий");
        state.ResumeTiming();
        button->click();
        benchmark::DoNotOptimize(dialog.tableConnections.size());
    }
}

void LibraryDeleteSelected(benchmark::State& state) { bulk(state, Click::Delete); }
void LibraryMoveSelected(benchmark::State& state) { bulk(state, Click::Move); }
void LibraryColourSelected(benchmark::State& state) { bulk(state, Click::Colour); }

// The bare work of a click: each record split into its fields and its cable list into entries, a
// plain tree item of its twelve fields made for each selected row and dropped.
void SplitAndItemsBaseline(benchmark::State& state)
{
    const std::vector<QString> data = records(int(state.range(0)));
    for (auto _ : state) {
        std::size_t fields = 0;
        QList<QTreeWidgetItem*> items;
        for (int i = 0; i < int(data.size()); ++i) {
            const QStringList record = data[std::size_t(i)].split(u'#');
            fields += std::size_t(record.size() + record.value(7).split(u'&').size());
            if (taken(i))
                items.append(new QTreeWidgetItem(record.mid(0, 12)));
        }
        qDeleteAll(items);
        benchmark::DoNotOptimize(fields);
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const std::string baseline = "SplitAndItemsBaseline";
    for (int size : sizes)
        benchmark::RegisterBenchmark(baseline.c_str(), SplitAndItemsBaseline)->Arg(size)->Unit(benchmark::kMillisecond);
    std::vector<SizedPair> pairs;
    using Job = void (*)(benchmark::State&);
    const std::pair<std::string, Job> clicks[] = {{"LibraryDeleteSelected", LibraryDeleteSelected},
                                                  {"LibraryMoveSelected", LibraryMoveSelected},
                                                  {"LibraryColourSelected", LibraryColourSelected}};
    for (const auto& [name, click] : clicks) {
        for (int size : sizes) {
            benchmark::RegisterBenchmark(name.c_str(), click)->Arg(size)->Unit(benchmark::kMillisecond);
            // Appended, not "/" + text: GCC 12 at -O3 warns falsely of an overlapping copy there.
            std::string suffix(1, '/');
            suffix.append(std::to_string(size));
            pairs.push_back({size, name + suffix, baseline + suffix});
        }
        // A pair without times ends the growth of one click, so that the next starts its own.
        pairs.push_back({0, std::string(), std::string()});
    }
    return runWithGrowth(argc, argv, "connections", pairs, [] {});
}
