// Copying a harness of 2,500 and of 5,000 model objects, with a part per 25 of them, as a new
// subassembly (file copied, inserted, placed, tables copied and rewritten), beside the bare host work
// of the same job: the source's file asked for and copied byte for byte, inserted and placed at the
// far corner of the source's box, and the raw attribute copies of the same rows with the harness row
// of table 0 rewritten. Each run has a fresh assembly. Prints the ratio library / raw at each size
// and how each grows when the size doubles.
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

#include <algorithm>

using namespace qxapi;

namespace {

// Model objects per part of the harness.
constexpr int objectsPerPart = 25;
constexpr std::uint64_t attributeType = 234464693681ULL;

struct Fixture {
    qxhost::World world;
    qxhost::Ref<qxhost::Document> assembly;
    IPartPtr source;
    QString sourceFile;
    int copies = 0;

    explicit Fixture(int objectCount)
    {
        const int partCount = objectCount / objectsPerPart;
        sourceFile = world.scene().file("W1.qxa", L"Жгут", [objectCount, partCount](qxhost::PartBuilder& top) {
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
    }
    ~Fixture()
    {
        quorixApp = nullptr;
        source = {};
        assembly.reset();
    }
    QString nextTarget() { return QDir(world.documentsDir()).filePath(QStringLiteral("copy%1.qxa").arg(copies++)); }
};

void LibraryHarnessCopy(benchmark::State& state)
{
    // A fresh assembly for every run: copies made by an earlier run do not weigh on this one.
    Fixture f(static_cast<int>(state.range(0)));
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

std::wstring cell(const IAttributePtr& table, int row, int column) { return table->GetCell(row, column).GetProperty().GetString(); }

void setCell(const IAttributePtr& table, int row, int column, const std::wstring& text)
{
    AttributeValue value;
    value.SetProperty(PropertyValue(text));
    table->SetCell(L"", row, column, value);
}

// Each table of the source object copied into a new table of the destination after its own, row by
// row; then the last row with the harness key in the destination's table 0 (its own, or the first
// copy) gets the new designation.
void copyTables(IQuorixDocument3D& doc, const IQuorixAPIObjectPtr& from, const IQuorixAPIObjectPtr& to, const wchar_t* key)
{
    const std::vector<IAttributePtr> own = doc.GetAttributes(0, 0, 0, 0, attributeType, {to});
    IAttributePtr first = own.empty() ? IAttributePtr() : own.front();
    for (const IAttributePtr& table : doc.GetAttributes(0, 0, 0, 0, attributeType, {from})) {
        IAttributePtr copy = doc.CreateAttribute(attributeType, L"cable.qxl", {to});
        if (!first)
            first = copy;
        for (int r = 0; r < table->GetRowCount(); ++r) {
            copy->AddRow(L"", r);
            for (int c = 0; c < 3; ++c)
                setCell(copy, r, c, cell(table, r, c));
        }
    }
    if (!first)
        return;
    int last = -1;
    for (int r = 0; r < first->GetRowCount(); ++r)
        if (cell(first, r, 0) == key)
            last = r;
    if (last >= 0) {
        setCell(first, last, 2, L"БЦО Жгута");
        setCell(first, last, 1, L"W2");
    }
}

void RawFileAndTableCopy(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        const QString target = f.nextTarget();
        state.ResumeTiming();
        QFile::copy(QString::fromStdWString(f.source->GetSourceFileName()), target);
        // Inserted and placed beside the source as the library does, then the tables copied onto the
        // inserted objects.
        const IPartPtr inserted = f.assembly->GetTopPart()->GetParts()->AddFromFile(target.toStdWString(), true, true);
        double x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0;
        f.source->GetOverallBox(true, true, x1, y1, z1, x2, y2, z2);
        inserted->GetPlacement()->SetOrigin(std::max(x1, x2), std::max(y1, y2), std::max(z1, z2));
        inserted->ApplyPlacement(true);
        f.assembly->Activate();
        const std::vector<IModelObjectPtr> objsSource = f.source->GetModelContainer()->GetObjects(0);
        const std::vector<IModelObjectPtr> objsDest = inserted->GetModelContainer()->GetObjects(0);
        IPartsPtr partsSource = f.source->GetParts();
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

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The first copy at a size in a process pays the allocator's growth (its threshold for mapping
    // large blocks rises only after the first is freed), whichever job runs first: one untimed copy
    // at the largest size takes that out of every repetition.
    {
        Fixture warm(5000);
        CopyHarnessComposition(IQuorixDocument3DPtr(static_cast<IQuorixDocument3D*>(warm.assembly.get())), warm.source,
                               warm.nextTarget(), "W2");
    }
    std::vector<SizedPair> sizes;
    for (const int objects : {2500, 5000})
        sizes.push_back(RegisterSizedPair("LibraryHarnessCopy", LibraryHarnessCopy, "RawFileAndTableCopy", RawFileAndTableCopy,
                                          objects, 5));
    return runWithGrowth(argc, argv, "model objects", sizes, [] {});
}
