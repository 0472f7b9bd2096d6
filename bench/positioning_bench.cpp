// The positioning button of the table of connections on every connection of a cabinet whose blocks
// each hold X1 and X2, mated with XS<b> and XT<b> of the harness W1: 200 connector pairs (then 400),
// four wires per block, so every pair is met by four connections. Every press is on a fresh
// cabinet. Beside it, on a fresh cabinet as well, the host work the press cannot do without, done
// with raw host calls: one walk of the assembly reading every part's designation rows, the
// document's mates read once, and per pair the four mating points looked up, the harness connector
// set free, the two copies of the block connector's points made in the harness and the two mates
// tying them to the harness connector's; then the harness rebuilt once and the selection cleared.
#include "ratio.h"
#include "rawattributes.h"
#include "rawmating.h"
#include "treerows.h"

#include "connection_table/TableConnectDlg.h"
#include "frame/globals.h"
#include "journal/storages.h"
#include "host/scene.h"
#include "host/world.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTreeWidget>

#include <cstdlib>
#include <memory>

using namespace qxapi;

namespace {

constexpr int wiresPerBlock = 4;
const std::wstring storageName = L"Таблица соединений";

// Wire w of block b: from its X1 to its X2 through XS<b> and XT<b> of W1.
QString record(int b, int w, int id)
{
    return QString("A%1*X1:%2#W1*XS%1:%2#A%1*X2:%2#W1*XT%1:%2#ПВ 0,5#0#%3#ПВ 0,5$1$ГОСТ$1$$1.5$0.02$0$0$%3$$0$1$#"
                   "#1#Ц%2#$&$")
        .arg(b)
        .arg(w)
        .arg(id);
}

// The cabinet: the blocks and the harness with their connectors, every connector with its mating
// points, and the records of the table of connections.
struct Fixture {
    qxhost::World world;
    std::unique_ptr<qxhost::PartBuilder> top;
    IPartPtr harnessPart;
    // Per pair, the block's connector and the harness connector.
    std::vector<std::pair<IPartPtr, IPartPtr>> pairs;

    explicit Fixture(int pairCount)
    {
        const int blocks = pairCount / 2;
        top = std::make_unique<qxhost::PartBuilder>(world.scene().assembly("bench.qxa"));
        qxhost::PartBuilder harness = top->harnessPart(L"Жгут", L"W1");
        harnessPart = harness.part();
        for (int b = 1; b <= blocks; ++b) {
            const std::wstring block = QString("A%1").arg(b).toStdWString();
            qxhost::PartBuilder a = top->block(L"Блок", block);
            for (const auto& [x, mate] : {std::pair{L"X1", QString("XS%1").arg(b)}, std::pair{L"X2", QString("XT%1").arg(b)}}) {
                qxhost::PartBuilder plug = a.connector(L"Вилка", {L"pin_1", L"pin_2", L"pin_3", L"pin_4"});
                plug.designate(block, x).matingPoints();
                qxhost::PartBuilder socket = harness.connector(L"Розетка", {L"pin_1", L"pin_2", L"pin_3", L"pin_4"});
                socket.designate(L"W1", mate.toStdWString()).matingPoints();
                pairs.emplace_back(plug.part(), socket.part());
            }
        }
        quorixApp = &world.application();
        settingsDir = world.root() + "/settings";
        QDir().mkpath(settingsDir);
        std::vector<QString> data;
        for (int w = 1; w <= wiresPerBlock; ++w)
            for (int b = 1; b <= blocks; ++b)
                data.push_back(record(b, w, int(data.size()) + 1));
        if (!SaveStoragesData(IQuorixDocument3DPtr(), storageName, data))
            std::abort();
    }
    ~Fixture()
    {
        pairs.clear();
        harnessPart = {};
        top.reset();
        activeDocumentForDialog = {};
        titlesDialog.clear();
        quorixApp = nullptr;
    }
};

// One press per fresh cabinet: a second press on the same one would time the replacing of its mates
// as well. The cabinet and its dialog are made untimed before every press.
void LibraryPositionAll(benchmark::State& state)
{
    double mates = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            Fixture f(int(state.range(0)));
            TableConnectDlg dialog;
            selectAllRows(dialog.findChild<QTreeWidget*>("treeWidget"));
            auto* button = dialog.findChild<QAbstractButton*>("pushButton_Connect_Position");
            state.ResumeTiming();
            button->click();
            state.PauseTiming();
            mates = double(f.top->document().definition()->mates.size());
        }
        state.ResumeTiming();
    }
    state.counters["mates"] = mates;
}

void RawMatingBaseline(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        {
            Fixture f(int(state.range(0)));
            const IQuorixDocument3DPtr doc(static_cast<IQuorixDocument3D*>(&f.top->document()));
            state.ResumeTiming();
            std::size_t found = 0;
            RawDesignations(doc, f.top->part(), [&found](const IPartPtr&, const std::wstring& block, const std::wstring& own) {
                found += block.size() + own.size();
            });
            found += RawReadMates(doc->GetMateConstraints());
            const IQuorixDocument3DPtr cordDoc = f.harnessPart->BeginEdit(f.world.application().GetDocuments()->CreateOpenDocumentParam());
            const IMateConstraints3DPtr cordMates = cordDoc->GetMateConstraints();
            found += RawReadMates(cordMates);
            const IModelContainerPtr container = f.harnessPart->GetModelContainer();
            std::vector<IQuorixAPIObjectPtr> made;
            for (const auto& [plug, socket] : f.pairs) {
                found += socket->GetParentPart() ? 1 : 0;
                socket->SetFixed(false);
                RawMatePoints(container, cordMates, plug, socket, made);
            }
            f.harnessPart->Rebuild(true);
            doc->GetSelectionManager()->UnselectAll();
            f.harnessPart->EndEdit(false);
            benchmark::DoNotOptimize(found);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // Three presses a repetition, each on a cabinet made for it: a count grown to a minimum time would
    // make the cabinet and its dialog many times over for trials.
    std::vector<SizedPair> sizes;
    for (int size : {200, 400})
        sizes.push_back(RegisterSizedPair("LibraryPositionAll", LibraryPositionAll, "RawMatingBaseline", RawMatingBaseline, size, 3));
    return runWithGrowth(argc, argv, "pairs", sizes, [] {});
}
