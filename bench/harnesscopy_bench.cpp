// Copying a harness of 5,000 model objects and 200 parts as a new subassembly (file copied, inserted,
// tables copied and rewritten), beside a byte copy of its file inserted into the assembly plus the raw
// stand-in attribute copies of the same rows. Each run has a fresh assembly. Prints the ratio
// library / raw.
#include "ratio.h"

#include "components/HarnessSubassembly.h"
#include "frame/globals.h"
#include "host/application.h"
#include "host/document.h"
#include "host/scene.h"
#include "host/world.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <array>

using namespace qxapi;

namespace {

constexpr int objectCount = 5000;
constexpr int partCount = 200;
constexpr std::uint64_t attributeType = 234464693681ULL;

struct Fixture {
    qxhost::World world;
    qxhost::Ref<qxhost::Document> assembly;
    IPartPtr source;
    IPartPtr rawTarget;
    QString sourceFile;
    int copies = 0;

    Fixture()
    {
        sourceFile = world.scene().file("W1.qxa", L"Жгут", [](qxhost::PartBuilder& top) {
            for (int i = 0; i < objectCount; ++i) {
                qxhost::Ref<qxhost::ModelObj> curve = top.polyline(L"Трасса " + std::to_wstring(i), {{0, 0, 0}, {1, double(i), 0}});
                qxhost::PartBuilder::rows(*curve, {{L"cord_name", L"W1", L"БЦО Жгута"}, {L"trassa_id", std::to_wstring(i), L""}});
            }
            for (int i = 0; i < partCount; ++i)
                top.child(L"Деталь " + std::to_wstring(i));
        });
        qxhost::PartBuilder top = world.scene().assembly("bench.qxa");
        qxhost::PartBuilder w1 = top.insert(sourceFile);
        w1.harness(L"W1");
        for (int i = 0; i < partCount; ++i)
            qxhost::PartBuilder(top.document(), {0, i}).rows({{L"refdes_1", L"W1", L"БЦО Жгута"}, {L"refdes_2", L"XP" + std::to_wstring(i), L""}});
        source = w1.part();
        assembly = &top.document();
        quorixApp = &world.application();
        // The raw copies land on one copy of the harness inserted once.
        const QString raw = QDir(world.documentsDir()).filePath("raw.qxa");
        QFile::copy(sourceFile, raw);
        rawTarget = assembly->GetTopPart()->GetParts()->AddFromFile(raw.toStdWString(), true, true);
    }
    ~Fixture()
    {
        quorixApp = nullptr;
        source = {};
        rawTarget = {};
        assembly.reset();
    }
    QString nextTarget() { return QDir(world.documentsDir()).filePath(QStringLiteral("copy%1.qxa").arg(copies++)); }
};

void LibraryHarnessCopy(benchmark::State& state)
{
    // A fresh assembly for every run: copies made by an earlier run do not weigh on this one.
    Fixture f;
    for (auto _ : state) {
        state.PauseTiming();
        const QString target = f.nextTarget();
        state.ResumeTiming();
        benchmark::DoNotOptimize(CopyHarnessComposition(IQuorixDocument3DPtr(static_cast<IQuorixDocument3D*>(f.assembly.get())),
                                                        f.source, target, "W2"));
        state.PauseTiming();
        f.world.clearCalls();
        state.ResumeTiming();
    }
}

// Each table of the source object copied into a new table of the destination, row by row, and the
// harness row of the first table rewritten.
void copyTables(IQuorixDocument3D& doc, const IQuorixAPIObjectPtr& from, const IQuorixAPIObjectPtr& to, const wchar_t* key)
{
    for (const IAttributePtr& table : doc.GetAttributes(0, 0, 0, 0, attributeType, {from})) {
        IAttributePtr copy = doc.CreateAttribute(attributeType, L"cable.qxl", {to});
        for (int r = 0; r < table->GetRowCount(); ++r) {
            copy->AddRow(L"", r);
            for (int c = 0; c < 3; ++c)
                copy->SetCell(L"", r, c, table->GetCell(r, c));
            if (table->GetCell(r, 0).GetProperty().GetString() == key) {
                AttributeValue value;
                value.SetProperty(PropertyValue(std::wstring(L"W2")));
                copy->SetCell(L"", r, 1, value);
            }
        }
    }
}

void RawFileAndTableCopy(benchmark::State& state)
{
    Fixture f;
    const std::vector<IModelObjectPtr> objsSource = f.source->GetModelContainer()->GetObjects(0);
    IPartsPtr partsSource = f.source->GetParts();
    for (auto _ : state) {
        state.PauseTiming();
        const QString target = f.nextTarget();
        state.ResumeTiming();
        QFile::copy(f.sourceFile, target);
        // Inserted as the library inserts its copy, then the tables copied onto the inserted objects.
        const IPartPtr inserted = f.assembly->GetTopPart()->GetParts()->AddFromFile(target.toStdWString(), true, true);
        const std::vector<IModelObjectPtr> objsDest = inserted->GetModelContainer()->GetObjects(0);
        IPartsPtr partsDest = inserted->GetParts();
        for (std::size_t i = 0; i < objsSource.size() && i < objsDest.size(); ++i)
            copyTables(*f.assembly, IQuorixAPIObjectPtr(objsSource[i]), IQuorixAPIObjectPtr(objsDest[i]), L"cord_name");
        for (int i = 0; i < partsSource->GetCount(); ++i)
            copyTables(*f.assembly, IQuorixAPIObjectPtr(partsSource->GetItem(i)->GetDefaultObject(qx3d_pointCS)),
                       IQuorixAPIObjectPtr(partsDest->GetItem(i)->GetDefaultObject(qx3d_pointCS)), L"refdes_1");
        state.PauseTiming();
        f.world.clearCalls();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(LibraryHarnessCopy)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(RawFileAndTableCopy)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runWithRatios(argc, argv, {{"LibraryHarnessCopy/iterations:5", "RawFileAndTableCopy/iterations:5"}});
}
