// Opening a colour table and a cables table of 10,000 and 20,000 rows. The colour table's baseline
// only reads the file and splits its lines into fields. The cables dialog also fits its columns to
// their contents, so its baseline shows the same lines as rows (the name in front, as the dialog
// shows them) in a plain table view over a bare model and fits its columns the same way. The ratios printed are
// the dialogs' cost over their baselines (aim under 3), and how each grows when the rows double.
#include "ratio.h"

#include "settings/DlgCablesAndWires.h"
#include "settings/DlgTableColor.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QStringList>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

namespace {

const QTemporaryDir& folder()
{
    static const QTemporaryDir dir;
    return dir;
}

// The table of rowCount rows in a folder of its own (the dialogs take a folder and a fixed name).
QString writeTable(int rowCount, const char* name, const std::function<QString(int)>& line)
{
    const QString dir = folder().filePath(QString::number(rowCount));
    const QString path = dir + u'/' + QString::fromLatin1(name);
    if (!QFile::exists(path)) {
        QDir().mkpath(dir);
        QStringList lines;
        for (int i = 0; i < rowCount; ++i)
            lines.append(line(i));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        file.write(lines.join(u'\n').toUtf8());
    }
    return path;
}

QString colours(int rowCount)
{
    return writeTable(rowCount, "vuror3U_colours.loa", [](int i) {
        return QString("Цвет %1\t%1\t%2,%3,%4").arg(i).arg(i % 256).arg((i / 256) % 256).arg(i % 7);
    });
}

QString cables(int rowCount)
{
    return writeTable(rowCount, "vuror3U_cab.loa", [](int i) {
        return QString("ПВ-3 %1\tГОСТ 6323\t1\t2.%1\t0.0071\tЦвет %1\t").arg(i);
    });
}

// The file read whole, decoded and split into lines, each line split into its tab-separated fields;
// returns the lines and adds the fields (up to fields per line) to *total.
QStringList readAndSplit(const QString& path, int fields, qsizetype* total)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    const QString text = QString::fromUtf8(file.readAll());
    QStringList lines = text.split(u'\n');
    for (const QString& line : lines) {
        const QStringList cells = line.split(u'\t');
        *total += std::min<qsizetype>(cells.size(), fields);
    }
    return lines;
}

// Lines of a file shown as rows: the name (the first two fields with a blank between), then the
// fields, each cell split from its line when the view asks for it.
class PlainRows : public QAbstractTableModel {
public:
    PlainRows(QStringList lines, int columns) : lines_(std::move(lines)), columns_(columns) {}
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(lines_.size()); }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : columns_; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        const QStringList cells = lines_[index.row()].split(u'\t');
        return index.column() == 0 ? cells.value(0) + u' ' + cells.value(1) : cells.value(index.column() - 1);
    }

private:
    QStringList lines_;
    int columns_;
};

void ColourTableBaseline(benchmark::State& state)
{
    const QString path = colours(int(state.range(0)));
    for (auto _ : state) {
        qsizetype total = 0;
        benchmark::DoNotOptimize(readAndSplit(path, 3, &total));
        benchmark::DoNotOptimize(total);
    }
}

void CablesTableBaseline(benchmark::State& state)
{
    constexpr int columns = 8;
    const QString path = cables(int(state.range(0)));
    for (auto _ : state) {
        qsizetype total = 0;
        PlainRows model(readAndSplit(path, columns - 1, &total), columns);
        QTableView view;
        view.setModel(&model);
        view.horizontalHeader()->setStretchLastSection(true);
        view.resizeColumnsToContents();
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(view.columnWidth(0));
    }
}

void OpenColourTable(benchmark::State& state)
{
    const QString path = colours(int(state.range(0)));
    for (auto _ : state) {
        DlgTableColor dialog(path);
        benchmark::DoNotOptimize(dialog.colourCount());
    }
}

void OpenCablesTable(benchmark::State& state)
{
    const QString path = cables(int(state.range(0)));
    for (auto _ : state) {
        DlgCablesAndWires dialog({.folder = QFileInfo(path).absolutePath(), .editing = true});
        benchmark::DoNotOptimize(&dialog);
    }
}

BENCHMARK(ColourTableBaseline)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenColourTable)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(CablesTableBaseline)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCablesTable)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The first fill at a size in a process pays the allocator's growth: one untimed fill of each
    // dialog at the largest size takes that out of every repetition.
    {
        DlgCablesAndWires dialog({.folder = QFileInfo(cables(20000)).absolutePath(), .editing = true});
        DlgTableColor colourDialog(colours(20000));
    }
    return runWithRatios(argc, argv,
                         {{"OpenColourTable/10000", "ColourTableBaseline/10000"},
                          {"OpenColourTable/20000", "ColourTableBaseline/20000"},
                          {"OpenColourTable/20000", "OpenColourTable/10000"},
                          {"ColourTableBaseline/20000", "ColourTableBaseline/10000"},
                          {"OpenCablesTable/10000", "CablesTableBaseline/10000"},
                          {"OpenCablesTable/20000", "CablesTableBaseline/20000"},
                          {"OpenCablesTable/20000", "OpenCablesTable/10000"},
                          {"CablesTableBaseline/20000", "CablesTableBaseline/10000"}});
}
