// Marking a block with 500 connectors (argument 1) and with 1,000 (argument 2) as an electrical
// component, beside the bare host work the marking orders on the same block: rows read and written
// through raw attribute calls, the block's own document opened, walked and closed, the assembly
// rebuilt. Prints the ratio library / raw for each size and how each grows when the connector count
// doubles.
#include "heldheap.h"
#include "ratio.h"
#include "rawattributes.h"

#include "components/MarkBlock.h"
#include "frame/globals.h"
#include "host/application.h"
#include "host/document.h"
#include "host/scene.h"
#include "host/world.h"

#include <QApplication>

#include <algorithm>
#include <array>
#include <memory>

using namespace qxapi;

namespace {

constexpr int connectorsPerScale = 500;
constexpr std::uint64_t attributeType = 234464693681ULL;

struct Fixture {
    qxhost::World world;
    qxhost::Ref<qxhost::Document> assembly;
    IPartPtr block;
    int connectors = 0;

    explicit Fixture(int scale) : connectors(connectorsPerScale * scale)
    {
        const int count = connectors;
        const QString file = world.scene().file("block.qxa", L"Блок", [count](qxhost::PartBuilder& top) {
            for (int i = 0; i < count; ++i)
                top.child(L"Соединитель " + std::to_wstring(i))
                    .designate(L"X" + std::to_wstring(i + 1))
                    .rows({{L"box", L"КЖ", L"ид оболочки"}, {L"alias", L"Стык", L"имя поверхности"}});
        });
        qxhost::PartBuilder top = world.scene().assembly("bench.qxa");
        block = top.insert(file).part();
        assembly = &top.document();
        quorixApp = &world.application();
    }
    ~Fixture()
    {
        quorixApp = nullptr;
        block = {};
        assembly.reset();
    }
};

FixtureBySize<Fixture> fixtures;

// A fresh block and assembly for every run: a repetition does not go on with the rows the one before
// wrote.
Fixture& fixture(int scale)
{
    return fixtures.at(scale, [scale] { return std::make_unique<Fixture>(scale); });
}

void perConnector(benchmark::State& state, int connectors)
{
    state.counters["connector"] = benchmark::Counter(static_cast<double>(state.iterations()) * connectors,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void LibraryMarkBlock(benchmark::State& state)
{
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        DesignBlockAsElectricalComponent(f.block, "A1");
        state.PauseTiming();
        f.world.clearCalls();
        state.ResumeTiming();
    }
    perConnector(state, f.connectors);
}

using RawRow = std::array<std::wstring, 3>;

void setCell(const IAttributePtr& table, int row, int column, const std::wstring& text)
{
    AttributeValue value;
    value.SetProperty(PropertyValue(text));
    table->SetCell(L"", row, column, value);
}

// Writes rows into table 0 of a part (made when it has none): its keys read once, a key present
// rewritten in place, an absent one appended.
void writeRows(IQuorixDocument3D& doc, const IPartPtr& part, const std::vector<RawRow>& rows)
{
    const IQuorixAPIObjectPtr origin(part->GetDefaultObject(qx3d_pointCS));
    const std::vector<IAttributePtr> tables = doc.GetAttributes(0, 0, 0, 0, attributeType, {origin});
    const IAttributePtr table = tables.empty() ? doc.CreateAttribute(attributeType, L"cable.qxl", {origin}) : tables.front();
    std::vector<std::wstring> keys;
    for (int r = 0; r < table->GetRowCount(); ++r)
        keys.push_back(table->GetCell(r, 0).GetProperty().GetString());
    for (const RawRow& cells : rows) {
        const auto found = std::find(keys.rbegin(), keys.rend(), cells[0]);
        int row = static_cast<int>(keys.rend() - found) - 1;
        if (found == keys.rend()) {
            row = static_cast<int>(keys.size());
            table->AddRow(L"", row);
            keys.push_back(cells[0]);
        }
        for (int c = 2; c >= 0; --c)
            setCell(table, row, c, cells[static_cast<std::size_t>(c)]);
    }
}

struct RawConnector {
    std::wstring path, designation, box, alias;
};

// The parts at any depth with a "refdes_1" row and no "refdes_2" row, each with its path of child
// positions, from one reading of each part's table 0.
void findConnectors(IQuorixDocument3D& doc, const IPartPtr& part, const std::wstring& path, std::vector<RawConnector>& out)
{
    const IPartsPtr children = part->GetParts();
    for (int i = 0, n = children ? children->GetCount() : 0; i < n; ++i) {
        const IPartPtr child = children->GetItem(i);
        const IFeaturePtr feature = child->GetFeature();
        if (feature && feature->IsExcluded())
            continue;
        RawConnector c{path + std::to_wstring(i) + L"#", {}, {}, {}};
        bool block = false, own = false;
        const std::vector<IAttributePtr> tables =
            doc.GetAttributes(0, 0, 0, 0, attributeType, {IQuorixAPIObjectPtr(child->GetDefaultObject(qx3d_pointCS))});
        for (int r = 0; !tables.empty() && r < tables.front()->GetRowCount(); ++r) {
            const std::wstring key = tables.front()->GetCell(r, 0).GetProperty().GetString();
            const auto value = [&] { return tables.front()->GetCell(r, 1).GetProperty().GetString(); };
            if (key == L"refdes_1") {
                block = true;
                c.designation = value();
            } else if (key == L"refdes_2") {
                own = true;
            } else if (key == L"box") {
                c.box = value();
            } else if (key == L"alias") {
                c.alias = value();
            }
        }
        if (block && !own)
            out.push_back(c);
        findConnectors(doc, child, c.path, out);
    }
}

IPartPtr partAt(const IPartPtr& top, const std::wstring& path)
{
    IPartPtr current = top;
    for (std::size_t from = 0, to; (to = path.find(L'#', from)) != std::wstring::npos; from = to + 1)
        current = current->GetParts()->GetItem(std::stoi(path.substr(from, to - from)));
    return current;
}

// The bare host work of the marking: the block's rows; the contacts storage looked for; the block's
// own document opened hidden and made active, its connectors found and their rows read; the assembly
// active again and the rows written on each counterpart; the block's document closed unsaved, the
// assembly active and rebuilt twice.
void RawMarking(benchmark::State& state)
{
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    IQuorixDocument3DPtr assembly(f.assembly.get());
    for (auto _ : state) {
        writeRows(*assembly, f.block, {{L"refdes_1", L"A1", L"БЦО блока"}, {L"name", f.block->GetName(), L"Наименование"}});
        benchmark::DoNotOptimize(RawStoredList(assembly, L"ContactA1"));
        const IQuorixDocument3DPtr blockDoc(f.world.application().GetDocuments()->Open(f.block->GetSourceFileName(), false, false));
        blockDoc->Activate();
        std::vector<RawConnector> connectors;
        findConnectors(*blockDoc, blockDoc->GetTopPart(), L"", connectors);
        assembly->Activate();
        for (const RawConnector& c : connectors) {
            const IPartPtr counterpart = partAt(f.block, c.path);
            writeRows(*assembly, counterpart,
                      {{L"refdes_1", L"A1", L"БЦО блока"},
                       {L"refdes_2", c.designation, L"БЦО соединителя"},
                       {L"name", counterpart->GetName(), L"Наименование"},
                       {L"box", c.box, L"ид оболочки"},
                       {L"alias", c.alias, L"имя поверхности"}});
        }
        if (!blockDoc->IsVisible())
            IQuorixDocumentPtr(blockDoc)->Close(qxCloseDiscard);
        assembly->Activate();
        assembly->Rebuild();
        assembly->Rebuild();
        state.PauseTiming();
        f.world.clearCalls();
        state.ResumeTiming();
    }
    perConnector(state, f.connectors);
}

} // namespace

// Three repetitions, each on a fresh block: the fastest is weighed, the slowest shown beside it.
BENCHMARK(LibraryMarkBlock)->Arg(1)->Arg(2)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(RawMarking)->Arg(1)->Arg(2)->Repetitions(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Each marking reads and writes thousands of rows: the heap the largest run takes is the process's
    // before timing, so that no size pays for fresh memory the other did not.
    holdHeap(std::size_t{128} << 20);
    return runWithGrowth(argc, argv, "connectors",
                         {{connectorsPerScale, "LibraryMarkBlock/1/repeats:3", "RawMarking/1/repeats:3"},
                          {2 * connectorsPerScale, "LibraryMarkBlock/2/repeats:3", "RawMarking/2/repeats:3"}},
                         [] { fixtures.release(); });
}
