// Link lines for every connection of one harness part, 500 and 1,000 connections, drawn again over
// the lines of the previous run, beside a baseline of the raw host calls that create, bind, name,
// colour and tag the same splines (a table of eight rows each) and delete the previous lines, kept
// by handle, in one call before the edit ends. Prints the ratio for each size and the growth when the
// count doubles.
//
// A click's instruction count doubles with the connections, as the baseline's does, and on a loaded
// machine the times of both grow about twice.
#include "ratio.h"
#include "treerows.h"

#include "connection_table/TableConnectDlg.h"
#include "frame/globals.h"
#include "frame/pins.h"
#include "journal/storages.h"
#include "host/application.h"
#include "host/scene.h"
#include "host/world.h"

#include <QApplication>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>

#include <cstdlib>
#include <memory>
#include <string>

using namespace qxapi;

namespace {

constexpr std::uint64_t attributeType = 234464693681ULL;

struct Fixture {
    qxhost::World world;
    std::unique_ptr<qxhost::PartBuilder> xs1, xs2;
    std::unique_ptr<qxhost::PartBuilder> harness;
    explicit Fixture(int count)
    {
        qxhost::PartBuilder top = world.scene().assembly("bench.qxa");
        quorixApp = &world.application();
        std::vector<std::wstring> pins;
        for (int k = 1; k <= count; ++k)
            pins.push_back(L"pin_" + std::to_wstring(k));
        harness = std::make_unique<qxhost::PartBuilder>(top.harnessPart(L"Жгут", L"W1"));
        xs1 = std::make_unique<qxhost::PartBuilder>(harness->connector(L"XS1", pins));
        xs1->designate(L"W1", L"XS1");
        xs2 = std::make_unique<qxhost::PartBuilder>(harness->connector(L"XS2", pins).origin(0, 100, 0));
        xs2->designate(L"W1", L"XS2");
        std::vector<QString> records;
        for (int k = 1; k <= count; ++k) {
            const QString p = QString::number(k);
            records.push_back(QStringList{"A1*X1:" + p, "W1*XS1:" + p, "A2*X1:" + p, "W1*XS2:" + p, "ПВ", "0", p,
                                          "ПВ$1$$1$$1.5$0.02$0$0$" + p + "$$0$1$", "", "1", "", "$&$"}
                                  .join('#'));
        }
        if (!SaveStoragesData(IQuorixDocument3DPtr(), L"Таблица соединений", records))
            std::abort();
        // A host keeps no log of the calls made on it: the stand-in's log is for tests, and a click's
        // thousands of entries only crowd the caches of both sides.
        world.keepCalls([](const std::string&, const std::string&) { return false; });
    }
    ~Fixture()
    {
        activeDocumentForDialog = {};
        titlesDialog.clear();
        quorixApp = nullptr;
    }
};

void LibraryLinkLines(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Fixture f(count);
    TableConnectDlg dialog;
    selectConnectionRows(dialog.findChild<QTreeWidget*>("treeWidget"), [](const QTreeWidgetItem*) { return true; });
    auto* button = dialog.findChild<QPushButton*>("pushButton_Connect_CreateLines");
    for (auto _ : state)
        button->click();
    state.counters["lines"] = static_cast<double>(f.harness->part()->GetModelContainer()->GetObjects(qx3d_spline).size());
}

void RawLinkLinesBaseline(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Fixture f(count);
    const IPartPtr part = f.harness->part();
    std::vector<std::pair<IModelObjectPtr, IModelObjectPtr>> pins;
    for (int k = 1; k <= count; ++k)
        pins.emplace_back(f.xs1->contact(L"pin_" + std::to_wstring(k)), f.xs2->contact(L"pin_" + std::to_wstring(k)));
    std::vector<IModelObjectPtr> previous(static_cast<std::size_t>(count));
    std::vector<IQuorixAPIObjectPtr> replaced;
    const IQuorixDocument3DPtr doc(f.world.application().GetActiveDocument());
    for (auto _ : state) {
        part->BeginEdit(IOpenDocumentParamPtr());
        const IModelContainerPtr container = part->GetModelContainer();
        for (int k = 0; k < count; ++k) {
            const IModelObjectPtr line = container->CreateObject(qx3d_spline);
            const ISpline3DPtr spline(line);
            for (int v = 0; v < 2; ++v) {
                const ICurveVertexParamPtr vertex = spline->GetVertexParam(v);
                vertex->SetAssociatedObject(v == 0 ? pins[std::size_t(k)].first : pins[std::size_t(k)].second);
                vertex->Commit();
            }
            line->SetName(L"Связь_" + std::to_wstring(k));
            line->GetColorParam()->SetColor(connectionLineColor);
            line->Update();
            const IAttributePtr table = doc->CreateAttribute(attributeType, L"cable.qxl", {IQuorixAPIObjectPtr(line)});
            int r = 0;
            for (const wchar_t* key : {L"id", L"connect line", L"refdes_1_1", L"refdes_1_2", L"spin_1", L"refdes_2_1", L"refdes_2_2", L"spin_2"}) {
                table->AddRow(L"", r);
                // Description, value and key: the last three columns.
                const std::pair<int, std::wstring> cells[] = {{1, L""}, {2, std::to_wstring(k)}, {3, key}};
                for (const auto& [fromEnd, text] : cells) {
                    AttributeValue value;
                    value.SetProperty(PropertyValue(text));
                    table->SetCell(L"", r, table->GetColumnCount() - fromEnd, value);
                }
                ++r;
            }
            IModelObjectPtr& old = previous[std::size_t(k)];
            if (old)
                replaced.emplace_back(old);
            old = line;
        }
        if (!replaced.empty())
            doc->DeleteObjects(replaced);
        replaced.clear();
        part->EndEdit(true);
    }
}

} // namespace

// Twenty clicks a run, the first drawing the lines and the rest replacing them (a click after the
// first costs the same in a run of ten clicks as of forty), so that a run of the smaller baseline
// takes about a quarter of a second; five runs, each on a fresh fixture. Runs of two clicks took a
// few hundredths of a second, and a spell of the machine's other work could double one: under load
// two bench processes in six failed their spread check.
constexpr int clicksPerRun = 20;
constexpr int runs = 5;
BENCHMARK(LibraryLinkLines)->Arg(500)->Arg(1000)->Iterations(clicksPerRun)->Repetitions(runs)->Unit(benchmark::kMillisecond);
BENCHMARK(RawLinkLinesBaseline)->Arg(500)->Arg(1000)->Iterations(clicksPerRun)->Repetitions(runs)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const auto name = [](const char* job, int size) {
        return std::string(job) + "/" + std::to_string(size) + "/iterations:" + std::to_string(clicksPerRun) +
               "/repeats:" + std::to_string(runs);
    };
    return runWithRatios(argc, argv,
                         {{name("LibraryLinkLines", 500), name("RawLinkLinesBaseline", 500)},
                          {name("LibraryLinkLines", 1000), name("RawLinkLinesBaseline", 1000)},
                          {name("LibraryLinkLines", 1000), name("LibraryLinkLines", 500)},
                          {name("RawLinkLinesBaseline", 1000), name("RawLinkLinesBaseline", 500)}});
}
