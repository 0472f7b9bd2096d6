// Opening a colour table and a cables table of 20,000 rows each, beside a baseline that only reads
// the file and splits its lines into fields. The ratios printed are the dialogs' cost over that
// baseline (aim under 3).
#include "ratio.h"

#include "settings/DlgCablesAndWires.h"
#include "settings/DlgTableColor.h"

#include <QApplication>
#include <QStringList>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace {

constexpr int rowCount = 20000;

const QTemporaryDir& folder()
{
    static const QTemporaryDir dir;
    return dir;
}

QString writeTable(const char* name, const std::function<QString(int)>& line)
{
    const QString path = folder().filePath(QString::fromLatin1(name));
    if (!QFile::exists(path)) {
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

QString colours()
{
    return writeTable("vuror3U_colours.loa", [](int i) {
        return QString("Цвет %1\t%1\t%2,%3,%4").arg(i).arg(i % 256).arg((i / 256) % 256).arg(i % 7);
    });
}

QString cables()
{
    return writeTable("vuror3U_cab.loa", [](int i) {
        return QString("ПВ-3 %1\tГОСТ 6323\t1\t2.%1\t0.0071\tЦвет %1\t").arg(i);
    });
}

// The file read whole, decoded, split into lines and each line into its tab-separated fields.
void ReadAndSplit(benchmark::State& state, const QString& path, int fields)
{
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            std::abort();
        const QString text = QString::fromUtf8(file.readAll());
        qsizetype total = 0;
        for (const QString& line : text.split(u'\n')) {
            const QStringList cells = line.split(u'\t');
            total += std::min<qsizetype>(cells.size(), fields);
        }
        benchmark::DoNotOptimize(total);
    }
}

void ColourTableBaseline(benchmark::State& state) { ReadAndSplit(state, colours(), 3); }
void CablesTableBaseline(benchmark::State& state) { ReadAndSplit(state, cables(), 7); }

void OpenColourTable(benchmark::State& state)
{
    const QString path = colours();
    for (auto _ : state) {
        DlgTableColor dialog;
        dialog.PathConfigFile = path;
        dialog.fillingTable();
        benchmark::DoNotOptimize(dialog.countRow);
    }
}

void OpenCablesTable(benchmark::State& state)
{
    cables();
    for (auto _ : state) {
        DlgCablesAndWires dialog;
        dialog.pathVuror3U = folder().path();
        dialog.fillData(true);
        benchmark::DoNotOptimize(&dialog);
    }
}

BENCHMARK(ColourTableBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenColourTable)->Unit(benchmark::kMillisecond);
BENCHMARK(CablesTableBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCablesTable)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runWithRatios(argc, argv,
                         {{"OpenColourTable", "ColourTableBaseline"}, {"OpenCablesTable", "CablesTableBaseline"}});
}
