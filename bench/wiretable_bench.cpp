// The wire table of command 591 over five harnesses: the panel's wire list read from every route
// contour and the specification document written from it, beside a baseline of the bare host work
// the command orders, in raw host calls: every attribute table of the same contours read cell by
// cell, each contour's length, and the same document made (template copied, opened, one row per wire
// with its columns written, saved under a name of its own, moved over the target, opened visible).
// Prints the ratio per size and how the times grow when the connections double.
#include "heldheap.h"
#include "ratio.h"
#include "rawattributes.h"

#include "documents/CCreateWireTable.h"
#include "frame/globals.h"
#include "host/agent.h"
#include "host/application.h"
#include "host/document.h"
#include "host/scene.h"
#include "host/world.h"

#include <qxapi/specification.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>

using namespace qxapi;

namespace {

constexpr int connectionCounts[] = {2500, 5000};
constexpr int harnessCount = 5;

// Each harness: a trunk curve and one leg per connection off its end; each connection's route runs
// along the trunk and its leg, with a full connection set and one cable entry, two cores a cable.
struct Fixture {
    qxhost::World world;
    std::vector<IPartPtr> harnesses;

    explicit Fixture(int connections)
    {
        quorixApp = &world.application();
        ownDir = world.libraryDir();
        qxhost::PartBuilder top = world.scene().assembly("loom.qxa");
        const int perHarness = connections / harnessCount;
        for (int h = 0; h < harnessCount; ++h) {
            const std::wstring name = L"W" + std::to_wstring(h + 1);
            qxhost::PartBuilder cord = top.harnessPart(L"Жгут " + name, name);
            harnesses.push_back(cord.part());
            qxhost::Ref<qxhost::ModelObj> trunk = cord.spline(L"Ствол", {{0, 0, 0}, {400, 0, 0}});
            for (int k = 0; k < perHarness; ++k) {
                const std::wstring n = std::to_wstring(k);
                qxhost::Ref<qxhost::ModelObj> leg =
                    cord.spline(L"Отвод " + n, {{400, 0, 0}, {400 + 10.0 * (k % 40), 50.0 + k / 40, 0}});
                qxhost::Ref<qxhost::ModelObj> route = cord.route(L"Трасса " + n, {trunk, leg}, n);
                const std::wstring from = L"XS1:" + n, to = L"XS" + std::to_wstring(2 + k % 8) + L":" + n;
                qxhost::PartBuilder::rows(*route, {{L"color", L"0", L""},       {L"refdes_1_1", name, L""},
                                                   {L"refdes_1_2", L"XS1", L""}, {L"refdes_1_3", L"XS1", L""},
                                                   {L"refdes_2_1", name, L""},   {L"refdes_2_2", L"XS2", L""},
                                                   {L"refdes_2_3", L"XS2", L""}, {L"cord_name", name, L"cord"},
                                                   {L"chain", L"K" + n, L"signal"}, {L"diam", L"3", L""},
                                                   {L"refBeginBlock", name + L"*" + from, L""},
                                                   {L"refEndBlock", name + L"*" + to, L""},
                                                   {L"refBegin", from, L""},     {L"refEnd", to, L""},
                                                   {L"dop_conn", L"0.1", L""},   {L"dop_creep_m", L"0.05", L""},
                                                   {L"dop_creep_p", L"3", L""}});
                qxhost::PartBuilder::rows(*route,
                                          {{L"cable_name", L"КГ 2x0,75", L"Марка"}, {L"n_cable", L"1", L""},
                                           {L"doc", L"ГОСТ", L""},                   {L"n_thread", L"2", L""},
                                           {L"diam", L"6", L""},                      {L"Massa", L"0.05", L""},
                                           {L"ID_Cable", std::to_wstring(k / 2), L""}, {L"ID_Material", L"", L""},
                                           {L"MaksId", L"", L""},                     {L"ParentId", L"", L""},
                                           {L"number_thread", L"", L""}},
                                          1);
            }
        }
    }
    ~Fixture()
    {
        harnesses.clear();
        quorixApp = nullptr;
        ownDir.clear();
    }
};

FixtureBySize<Fixture> fixtures;

Fixture& fixture(int index)
{
    return fixtures.at(index, [index] { return std::make_unique<Fixture>(connectionCounts[index]); });
}

void WireTable(benchmark::State& state)
{
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    std::size_t rows = 0;
    for (auto _ : state) {
        // The scripted user's time budget counts from its last restart: a run that outlived it would
        // end the panel without the press, and time a list without its table.
        state.PauseTiming();
        f.world.agent().restartClock();
        state.ResumeTiming();
        f.world.agent() << qxhost::Step::pressControl(CCreateWireTable::createButtonId);
        bool written = false;
        {
            CCreateWireTable table;
            rows = table.CableIds().size();
            written = static_cast<bool>(table.WrittenTable());
        }
        state.PauseTiming();
        if (!written || f.world.agent().failed()) {
            state.SkipWithError("the wire table was not written");
            break;
        }
        // The wire table goes again, unsaved, so that each run writes a fresh one.
        for (const auto& d : std::vector(f.world.app().documents()))
            if (!IQuorixDocument3DPtr(IQuorixDocumentPtr(static_cast<IQuorixDocument3D*>(d.get()))))
                d->Close(qxCloseDiscard);
        f.world.clearCalls();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// What one wire row takes from its contour's tables: start, end, harness, chain, the last cable's
// mark and core number.
struct RawWire {
    std::wstring begin, end, harness, chain, mark, core;
    double length = 0;
};

// The bare host work of the command: every cell of every table of every contour read, each
// contour's length, then the wire table made as the command makes it: a copy of the template opened
// hidden, one specification row per wire with its columns written, saved, closed, moved over the
// target and opened visible.
void ReadSetsAndWriteTable(benchmark::State& state)
{
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    const IQuorixDocument3DPtr doc(f.world.application().GetActiveDocument());
    const QString folder = QFileInfo(QString::fromStdWString(IQuorixDocumentPtr(doc)->GetFilePath())).path();
    const QString pattern = QDir(f.world.libraryDir()).filePath("Pattern.qxs");
    const QString fresh = folder + "/raw_TC.qxs.new", target = folder + "/raw_TC.qxs";
    const IDocumentsPtr documents = f.world.application().GetDocuments();
    std::size_t written = 0;
    for (auto _ : state) {
        std::vector<RawWire> wires;
        for (const IPartPtr& harness : f.harnesses)
            for (const IModelObjectPtr& object : harness->GetModelContainer()->GetObjects(qx3d_Contour3D)) {
                RawWire wire;
                RawTableRows(doc, IQuorixAPIObjectPtr(object), [&wire](int table, const std::wstring& key, const std::wstring& value) {
                    if (table == 0) {
                        if (key == L"refBegin")
                            wire.begin = value;
                        else if (key == L"refEnd")
                            wire.end = value;
                        else if (key == L"cord_name")
                            wire.harness = value;
                        else if (key == L"chain")
                            wire.chain = value;
                    } else if (key == L"cable_name") {
                        wire.mark = value;
                    } else if (key == L"number_thread") {
                        wire.core = value;
                    }
                });
                wire.length = object->GetMathCurve()->GetLength(qxLUnM);
                wires.push_back(std::move(wire));
            }
        // Without its template (working files missing beside the library) the run stops with a
        // message instead of ending the process before it reports.
        const IQuorixDocumentPtr made =
            QFile::copy(pattern, fresh) ? documents->Open(fresh.toStdWString(), false, false) : IQuorixDocumentPtr();
        const ISpecificationDescriptionsPtr descriptions = GetSpecificationDescriptions(made);
        ISpecificationDescriptionPtr description;
        for (int i = 0; descriptions && i < descriptions->GetCount() && !description; ++i)
            if (ISpecificationDescriptionPtr d = descriptions->GetItem(i); d->GetLayoutLibraryName() == L"eCAD_gr.lyt")
                description = d;
        if (!description) {
            state.SkipWithError(qPrintable("no template at " + pattern));
            break;
        }
        const ISpecificationBaseObjectsPtr rows = description->GetBaseObjects();
        // Which text each column of the template takes, by its name.
        std::map<std::wstring, int> textOf{{L"Жгут", 0}, {L"Откуда", 1}, {L"Куда", 2}, {L"Длина, м", 3},
                                          {L"Маркировка", 4}, {L"Тип", 5}, {L"Данные", 6}};
        for (const RawWire& wire : wires) {
            const std::wstring texts[] = {wire.harness, wire.begin, wire.end,
                                          QString::number(wire.length, 'f', 3).toStdWString(), wire.chain, wire.mark,
                                          wire.core};
            const ISpecificationBaseObjectPtr row = rows->Add(1, 0);
            row->SetFirstOption(1);
            row->SetSecondOption(0);
            const ISpecificationColumnsPtr columns = row->GetColumns();
            for (int c = 0; c < columns->GetCount(); ++c) {
                const ISpecificationColumnPtr column = columns->GetItem(c);
                const auto slot = textOf.find(column->GetName());
                if (slot == textOf.end())
                    continue;
                const ISpecificationColumnItemsPtr items = column->GetItems();
                for (int i = 0; i < items->GetCount(); ++i)
                    items->GetItem(i)->SetValue(PropertyValue(texts[slot->second]));
            }
            row->Commit();
        }
        made->Save();
        made->Close(qxCloseDiscard);
        std::error_code moved;
        std::filesystem::rename(std::filesystem::path(fresh.toStdString()), std::filesystem::path(target.toStdString()), moved);
        const IQuorixDocumentPtr shown = moved ? IQuorixDocumentPtr() : documents->Open(target.toStdWString(), true, false);
        written = wires.size();
        state.PauseTiming();
        if (!shown) {
            state.SkipWithError("the raw wire table was not written");
            break;
        }
        shown->Close(qxCloseDiscard);
        QFile::remove(target);
        f.world.clearCalls();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(written);
}

} // namespace

BENCHMARK(WireTable)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReadSetsAndWriteTable)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WireTable)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReadSetsAndWriteTable)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The first run would otherwise pay the first touch of the memory every later run reuses.
    holdHeap(std::size_t{512} << 20);
    // The world goes before the application object.
    return runWithGrowth(argc, argv, "connections",
                         {{connectionCounts[0], "WireTable/0/iterations:3", "ReadSetsAndWriteTable/0/iterations:3"},
                          {connectionCounts[1], "WireTable/1/iterations:3", "ReadSetsAndWriteTable/1/iterations:3"}},
                         [] { fixtures.release(); });
}
