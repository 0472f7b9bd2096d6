// Placing the models of 500 element-list rows, each found by name in a models folder that holds
// 20,000 (then 40,000) other files in subfolders, beside a baseline of one plain recursive directory
// walk per row that stops at the file. Prints each ratio and how the placing grows when the folder
// doubles.
#include "ratio.h"

#include "components/ModelInsertion.h"
#include "frame/globals.h"
#include "host/application.h"
#include "host/document.h"
#include "host/scene.h"
#include "host/world.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <filesystem>
#include <map>
#include <memory>

namespace {

constexpr int rowCount = 500;
constexpr int filesPerFolder = 500;

QString modelName(int i) { return QString("model_%1.qxa").arg(i, 3, 10, QChar('0')); }

// One models folder per size, made once: the filler files in subfolders, the row models at the top.
struct Models {
    QTemporaryDir dir;
    explicit Models(int fillers)
    {
        for (int i = 0; i < fillers; ++i) {
            const QString folder = dir.path() + QString("/group_%1").arg(i / filesPerFolder);
            if (i % filesPerFolder == 0)
                QDir().mkpath(folder);
            QFile file(folder + QString("/part_%1.qxp").arg(i));
            file.open(QIODevice::WriteOnly);
        }
        qxhost::World world;
        const QString model = world.scene().file("model.qxa", L"Реле", [](qxhost::PartBuilder& b) {
            b.bodyBox({0, 0, 0}, {10, 10, 10});
        });
        for (int i = 0; i < rowCount; ++i)
            QFile::copy(model, dir.path() + "/" + modelName(i));
        world.app().closeAll();
    }
};

Models& modelsOf(int fillers)
{
    static std::map<int, std::unique_ptr<Models>> made;
    auto& slot = made[fillers];
    if (!slot)
        slot = std::make_unique<Models>(fillers);
    return *slot;
}

void LibraryPlaceModels(benchmark::State& state)
{
    Models& models = modelsOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<qxhost::World>();
        world->scene().assembly("bench.qxa");
        quorixApp = &world->application();
        dataConfig = QStringList(21);
        dataConfig[0] = models.dir.path();
        tableElements.clear();
        for (int i = 0; i < rowCount; ++i)
            tableElements.append(QString("Реле#РЭС-%1#K%1#%2#").arg(i).arg(modelName(i)));
        state.ResumeTiming();
        int placed = 0;
        for (int i = 0; i < rowCount; ++i)
            placed += InsertModelToAssembly(QString("K%1").arg(i)) ? 1 : 0;
        state.PauseTiming();
        if (placed != rowCount)
            state.SkipWithError("a model was not placed");
        tableElements.clear();
        dataConfig.clear();
        quorixApp = nullptr;
        world->app().closeAll();
        world.reset();
        state.ResumeTiming();
    }
}

void WalkPerRowBaseline(benchmark::State& state)
{
    Models& models = modelsOf(static_cast<int>(state.range(0)));
    const std::filesystem::path root = models.dir.path().toStdString();
    for (auto _ : state) {
        int found = 0;
        for (int i = 0; i < rowCount; ++i) {
            const std::string name = modelName(i).toStdString();
            for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
                if (entry.is_regular_file() && entry.path().filename() == name) {
                    ++found;
                    break;
                }
        }
        benchmark::DoNotOptimize(found);
    }
}

} // namespace

BENCHMARK(LibraryPlaceModels)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(WalkPerRowBaseline)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runWithRatios(argc, argv,
                         {{"LibraryPlaceModels/20000/iterations:1", "WalkPerRowBaseline/20000/iterations:1"},
                          {"LibraryPlaceModels/40000/iterations:1", "WalkPerRowBaseline/40000/iterations:1"},
                          {"LibraryPlaceModels/40000/iterations:1", "LibraryPlaceModels/20000/iterations:1"}});
}
