// Marking a block with 500 connectors (argument 1) and with 1,000 (argument 2) as an electrical
// component, beside the raw stand-in attribute writes of the same rows on the same parts. Prints the
// ratio library / raw for each size and how each grows when the connector count doubles.
#include "ratio.h"

#include "components/MarkBlock.h"
#include "frame/globals.h"
#include "host/application.h"
#include "host/document.h"
#include "host/scene.h"
#include "host/world.h"

#include <QApplication>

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

// Released in main, before the application object goes, the newest first: each world counts the
// host objects left at its end against those alive at its start.
std::unique_ptr<Fixture> fixtures[3];

Fixture& fixture(int scale)
{
    auto& f = fixtures[scale];
    if (!f)
        f = std::make_unique<Fixture>(scale);
    return *f;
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

// Writes rows into table 0 of a part directly: the table is created once, the rows appended once,
// then only their cells are set.
void writeRows(IQuorixDocument3D& doc, const IPartPtr& part, const std::vector<std::array<std::wstring, 3>>& rows)
{
    const IQuorixAPIObjectPtr origin(part->GetDefaultObject(qx3d_pointCS));
    std::vector<IAttributePtr> tables = doc.GetAttributes(0, 0, 0, 0, attributeType, {origin});
    IAttributePtr table = tables.empty() ? doc.CreateAttribute(attributeType, L"cable.qxl", {origin}) : tables.front();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int row = static_cast<int>(r);
        if (table->GetRowCount() <= row)
            table->AddRow(L"", row);
        for (int c = 0; c < 3; ++c) {
            AttributeValue value;
            value.SetProperty(PropertyValue(rows[r][static_cast<std::size_t>(c)]));
            table->SetCell(L"", row, c, value);
        }
    }
}

void RawRowWrites(benchmark::State& state)
{
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    IPartsPtr children = f.block->GetParts();
    for (auto _ : state) {
        writeRows(*f.assembly, f.block, {{L"refdes_1", L"A1", L"БЦО блока"}, {L"name", f.block->GetName(), L"Наименование"}});
        for (int i = 0; i < children->GetCount(); ++i) {
            const IPartPtr connector = children->GetItem(i);
            writeRows(*f.assembly, connector,
                      {{L"refdes_1", L"A1", L"БЦО блока"},
                       {L"refdes_2", L"X" + std::to_wstring(i + 1), L"БЦО соединителя"},
                       {L"name", connector->GetName(), L"Наименование"},
                       {L"box", L"КЖ", L"ид оболочки"},
                       {L"alias", L"Стык", L"имя поверхности"}});
        }
        state.PauseTiming();
        f.world.clearCalls();
        state.ResumeTiming();
    }
    perConnector(state, f.connectors);
}

} // namespace

BENCHMARK(LibraryMarkBlock)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(RawRowWrites)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int result = runWithRatios(argc, argv,
                                     {{"LibraryMarkBlock/1", "RawRowWrites/1"},
                                      {"LibraryMarkBlock/2", "RawRowWrites/2"},
                                      {"LibraryMarkBlock/2", "LibraryMarkBlock/1"},
                                      {"RawRowWrites/2", "RawRowWrites/1"}});
    for (auto f = std::rbegin(fixtures); f != std::rend(fixtures); ++f)
        f->reset();
    return result;
}
