// Opening the composition dialog on an assembly of 100 and of 200 harnesses, each with 20 connectors,
// and 10 materials on every harness and connector, beside a baseline that reads the same material
// tables cell by cell with raw host calls and keeps each table's rows by key in a hash. Prints the ratio for each size (aim under 2) and how
// each grows when the harness count doubles.
#include "heldheap.h"
#include "ratio.h"
#include "rawattributes.h"

#include "frame/globals.h"
#include "host/application.h"
#include "host/document.h"
#include "host/scene.h"
#include "host/world.h"
#include "materials/DlgCompositionWisp.h"

#include <QApplication>
#include <QHash>

#include <memory>

using namespace qxapi;

namespace {

constexpr int connectorsPerHarness = 20;
constexpr int materialsPerPart = 10;

void addMaterials(qxhost::PartBuilder& part, int seed)
{
    for (int m = 1; m <= materialsPerPart; ++m) {
        const std::wstring n = std::to_wstring(seed * materialsPerPart + m);
        part.rows({{L"mark", L"ТУТ-" + n, L"mark"},
                   {L"id", std::to_wstring(m), L"id material"},
                   {L"doc", L"ГОСТ 19034-82", L"document"},
                   {L"value", L"0.25", L"value"},
                   {L"count", L"4", L"count"},
                   {L"unit", L"м", L"unit of measurement"},
                   {L"massa_u", L"0.012", L"linear mass"},
                   {L"number", L"Т-" + n, L"number"},
                   {L"name", L"Трубка " + n, L"name"},
                   {L"razdel", L"Материалы", L"specification section"},
                   {L"body", L"", L"3D material body construction feature"},
                   {L"ID_Material", L"MAT-" + n, L"ID Material from library"},
                   {L"adapter", L"0", L"is lug"},
                   {L"maksId", L"", L"MaksId"},
                   {L"parentId", L"", L"ParentId"}},
                  m);
    }
}

struct Fixture {
    qxhost::World world;
    std::vector<IPartPtr> parts;

    explicit Fixture(int harnesses)
    {
        qxhost::PartBuilder top = world.scene().assembly("bench.qxa");
        int seed = 0;
        for (int h = 0; h < harnesses; ++h) {
            const std::wstring w = L"W" + std::to_wstring(h + 1);
            qxhost::PartBuilder harness = top.harnessPart(L"Жгут " + w, w);
            addMaterials(harness, seed++);
            parts.push_back(harness.part());
            for (int c = 0; c < connectorsPerHarness; ++c) {
                qxhost::PartBuilder connector = harness.child(L"Разъём " + std::to_wstring(c));
                connector.designate(w, L"XS" + std::to_wstring(c + 1));
                addMaterials(connector, seed++);
                parts.push_back(connector.part());
            }
        }
        quorixApp = &world.application();
    }
    ~Fixture()
    {
        quorixApp = nullptr;
        activeDocumentForDialog = {};
        parts.clear();
    }
};

FixtureBySize<Fixture> fixtures;

Fixture& fixture(int harnesses)
{
    return fixtures.at(harnesses, [harnesses] { return std::make_unique<Fixture>(harnesses); });
}

void OpenCompositionDialog(benchmark::State& state)
{
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        DlgCompositionWisp dialog;
        dialog.funcInitUI();
        benchmark::DoNotOptimize(dialog.cachedRows().size());
        state.PauseTiming();
        f.world.clearCalls();
        state.ResumeTiming();
    }
    // The window's end lets commands run again; the next opening locks nothing itself.
    flStartNoModalDlg = false;
}

void ReadMaterialTables(benchmark::State& state)
{
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    const IQuorixDocument3DPtr doc(f.world.application().GetActiveDocument());
    for (auto _ : state) {
        std::size_t total = 0;
        for (const IPartPtr& part : f.parts) {
            QHash<int, QHash<QString, QString>> tables;
            RawTableRows(doc, IQuorixAPIObjectPtr(part), [&tables](int table, const std::wstring& key, const std::wstring& value) {
                tables[table].insert(QString::fromStdWString(key), QString::fromStdWString(value));
            });
            total += std::size_t(tables.size());
        }
        benchmark::DoNotOptimize(total);
        state.PauseTiming();
        f.world.clearCalls();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(OpenCompositionDialog)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadMaterialTables)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The largest run peaks near 270 MB: held, the first repetition faults no more than the others.
    holdHeap(std::size_t{512} << 20);
    return runWithGrowth(argc, argv, "harnesses",
                         {{100, "OpenCompositionDialog/100", "ReadMaterialTables/100"},
                          {200, "OpenCompositionDialog/200", "ReadMaterialTables/200"}},
                         [] { fixtures.release(); });
}
