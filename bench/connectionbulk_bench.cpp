// Delete, Move and Colour of 1,000 and 2,000 selected rows of a table of 5,000 connections in 20
// harness parts, beside the table's own fill of the same rows. The harness parts carry their
// connectors but no route contours or link lines: the stand-in host walks its whole document for
// every object deleted, which would time the stand-in rather than the table.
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

constexpr int recordCount = 5000;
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

// The rows a click takes: every connection whose index gives the same remainder, spread over all
// harnesses.
bool taken(int i, int selected) { return i * selected % recordCount < selected; }

struct Fixture {
    qxhost::World world;
    QString settings;

    // The whole table with its harness parts, or only the records that a click of selected rows takes.
    explicit Fixture(int selected, bool onlyTaken)
    {
        qxhost::PartBuilder top = world.scene().assembly("bench.qxa");
        std::vector<QString> data;
        if (!onlyTaken) {
            for (int h = 0; h < harnessCount; ++h) {
                const std::wstring name = QString("W%1").arg(h + 1).toStdWString();
                qxhost::PartBuilder harness = top.harnessPart(L"Жгут", name);
                harness.connector(L"XS1", {L"pin_1"}).designate(name, L"XS1");
                harness.connector(L"XS2", {L"pin_1"}).designate(name, L"XS2");
            }
        }
        for (int i = 0; i < recordCount; ++i)
            if (!onlyTaken || taken(i, selected))
                data.push_back(record(i));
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
void selectTaken(QTreeWidget* tree, int selected)
{
    QItemSelection rows;
    QAbstractItemModel* model = tree->model();
    for (int h = 0; h < tree->topLevelItemCount(); ++h) {
        const QModelIndex parent = model->index(h, 0);
        QTreeWidgetItem* harness = tree->topLevelItem(h);
        for (int c = 0; c < harness->childCount(); ++c) {
            const int i = harness->child(c)->data(1, Qt::UserRole).toInt() - 1;
            if (taken(i, selected))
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
    const int selected = int(state.range(0));
    Fixture f(selected, false);
    TableConnectDlg dialog;
    auto* button = dialog.findChild<QAbstractButton*>(click == Click::Delete ? "pushButton_Connect_Del"
                                                      : click == Click::Move ? "pushButton_Connect_MoveWisp"
                                                                             : "pushButton_Connect_Color");
    for (auto _ : state) {
        state.PauseTiming();
        dialog.fillInitConnectTable({});
        selectTaken(dialog.ui->treeWidget, selected);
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

void FillOfTheSameRowsBaseline(benchmark::State& state)
{
    Fixture f(int(state.range(0)), true);
    TableConnectDlg dialog;
    for (auto _ : state) {
        dialog.fillInitConnectTable({});
        benchmark::DoNotOptimize(dialog.countRow);
    }
}

} // namespace

BENCHMARK(LibraryDeleteSelected)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(LibraryMoveSelected)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(LibraryColourSelected)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(FillOfTheSameRowsBaseline)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const char* click : {"Delete", "Move", "Colour"})
        for (const char* rows : {"1000", "2000"})
            pairs.push_back({std::string("Library") + click + "Selected/" + rows,
                             std::string("FillOfTheSameRowsBaseline/") + rows});
    // The growth when the selection doubles.
    for (const char* click : {"Delete", "Move", "Colour"})
        pairs.push_back({std::string("Library") + click + "Selected/2000", std::string("Library") + click + "Selected/1000"});
    return runWithRatios(argc, argv, pairs);
}
