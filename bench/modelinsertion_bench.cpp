// Placing the models of 500 element-list rows, each found by name in a models folder that holds
// 20,000 (then 40,000) other files in subfolders, beside a baseline of the bare work the placing
// orders: one plain recursive directory walk per row that stops at the file, and in raw host calls
// the model added, placed, named and marked as an electrical component. Each run on a fresh assembly.
// Prints each ratio and how the placing grows when the folder doubles.
#include "ratio.h"
#include "rawmarking.h"

#include "components/ModelInsertion.h"
#include "frame/funcAppConfig.h"
#include "frame/globals.h"
#include "host/application.h"
#include "host/document.h"
#include "host/scene.h"
#include "host/world.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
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
        dataConfig = QStringList(settingsEntryCount);
        dataConfig[cfgPath3DModel] = models.dir.path();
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

// The bare work of placing the same rows: each row found in the list by a plain split, its file by a
// plain recursive directory walk that stops at it, then in raw host calls the model added from its
// file, moved to the far corner of the assembly's box, named and marked, and marked as an electrical
// component (bench/rawmarking.h).
void RawPlaceModels(benchmark::State& state)
{
    Models& models = modelsOf(static_cast<int>(state.range(0)));
    const std::filesystem::path root = models.dir.path().toStdString();
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<qxhost::World>();
        world->scene().assembly("bench.qxa");
        QStringList rows;
        for (int i = 0; i < rowCount; ++i)
            rows.append(QString("Реле#РЭС-%1#K%1#%2#").arg(i).arg(modelName(i)));
        qxapi::IQuorixDocument3DPtr doc(world->application().GetActiveDocument());
        state.ResumeTiming();
        int placed = 0;
        for (int i = 0; i < rowCount; ++i) {
            const QString refdes = QString("K%1").arg(i);
            QStringList fields;
            for (const QString& row : rows) {
                fields = row.split(u'#');
                if (fields.value(2) == refdes)
                    break;
            }
            const std::string name = fields.value(3).toStdString();
            std::filesystem::path file;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
                if (entry.is_regular_file() && entry.path().filename() == name) {
                    file = entry.path();
                    break;
                }
            doc->Activate();
            const qxapi::IPartPtr top = doc->GetTopPart();
            const qxapi::IPartPtr part = top->GetParts()->AddFromFile(file.wstring(), true, true);
            double x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0;
            top->GetOverallBox(true, true, x1, y1, z1, x2, y2, z2);
            part->GetPlacement()->SetOrigin(std::max(x1, x2), std::max(y1, y2), std::max(z1, z2));
            part->ApplyPlacement(true);
            part->SetPartFlag(true);
            part->SetName(fields.value(0).toStdWString());
            part->SetMarking(fields.value(1).toStdWString());
            part->Update();
            rawmarking::RawMarkBlock(world->application(), doc, part, refdes.toStdWString());
            ++placed;
        }
        state.PauseTiming();
        if (placed != rowCount)
            state.SkipWithError("a model was not placed");
        doc = {};
        world->app().closeAll();
        world.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(LibraryPlaceModels)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(RawPlaceModels)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runWithRatios(argc, argv,
                         {{"LibraryPlaceModels/20000/iterations:1", "RawPlaceModels/20000/iterations:1"},
                          {"LibraryPlaceModels/40000/iterations:1", "RawPlaceModels/40000/iterations:1"},
                          {"LibraryPlaceModels/40000/iterations:1", "LibraryPlaceModels/20000/iterations:1"}});
}
