// The positioning button of the table of connections on 500 selected connections that run between
// 250 distinct pairs of connectors, in an assembly that already holds 2,000 (then 4,000) mates,
// beside the raw stand-in calls that add the same 500 mates. Every mating scans the document's
// mates, so the growth when the mate count doubles is the figure to watch.
#include "ratio.h"

#include "connection_table/TableConnectDlg.h"
#include "frame/globals.h"
#include "frame/storages.h"
#include "host/scene.h"
#include "host/world.h"

#include "ui_TableConnectDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTreeWidget>

#include <memory>

using namespace qxapi;

namespace {

constexpr int blockCount = 125; // each with X1 and X2: 250 pairs with the harness connectors
constexpr int recordCount = 500;
const std::wstring storageName = L"Таблица соединений";

QString record(int i)
{
    const int b = i % blockCount + 1;
    const QString pin = QString::number(i / blockCount + 1);
    return QString("A%1*X1:%2#W1*XS%1:%2#A%1*X2:%2#W1*XT%1:%2#ПВ 0,5#0#%3#ПВ 0,5$1$ГОСТ$1$$1.5$0.02$0$0$%3$$0$1$#"
                   "#1#Ц%2#$&$")
        .arg(b)
        .arg(pin)
        .arg(i + 1);
}

// The cabinet: the blocks and the harness with their connectors, every connector with its mating
// points, and a frame whose points are joined by the mates already there.
struct Fixture {
    qxhost::World world;
    std::unique_ptr<qxhost::PartBuilder> top;
    std::vector<IModelObjectPtr> keys, copies;
    std::size_t mateCount = 0;

    explicit Fixture(int existingMates)
    {
        top = std::make_unique<qxhost::PartBuilder>(world.scene().assembly("bench.qxa"));
        qxhost::PartBuilder harness = top->harnessPart(L"Жгут", L"W1");
        for (int b = 1; b <= blockCount; ++b) {
            const std::wstring block = QString("A%1").arg(b).toStdWString();
            qxhost::PartBuilder a = top->block(L"Блок", block);
            for (const wchar_t* x : {L"X1", L"X2"})
                a.connector(L"Вилка", {L"pin_1"}).designate(block, x).matingPoints();
            for (const QString& name : {QString("XS%1").arg(b), QString("XT%1").arg(b)})
                harness.connector(L"Розетка", {L"pin_1"}).designate(L"W1", name.toStdWString()).matingPoints();
        }
        qxhost::PartBuilder frame = top->child(L"Рама");
        std::vector<IModelObjectPtr> points;
        for (int i = 0; i <= existingMates; ++i)
            points.emplace_back(static_cast<IModelObject*>(frame.point(QString("p%1").arg(i).toStdWString(), {double(i), 0, 0}).get()));
        IMateConstraints3DPtr mates = top->document().GetMateConstraints();
        for (int i = 0; i < existingMates; ++i) {
            IMateConstraint3DPtr m = mates->AddMate(mc_Coincidence);
            m->SetFirstObject(points[std::size_t(i)]);
            m->SetSecondObject(points[std::size_t(i) + 1]);
            m->Update();
        }
        mateCount = top->document().definition()->mates.size();
        // The points the baseline mates: the harness connectors' "key" with the blocks' "key".
        for (int h = 0; h < blockCount * 2; ++h) {
            const IPartPtr connector = harness.part()->GetParts()->GetItem(h);
            const IPartPtr block = top->part()->GetParts()->GetItem(1 + h / 2)->GetParts()->GetItem(h % 2);
            keys.push_back(connector->FindObjectByName(L"key", 0, true, false));
            copies.push_back(block->FindObjectByName(L"key", 0, true, false));
        }
        quorixApp = &world.application();
        settingsDir = world.root() + "/settings";
        QDir().mkpath(settingsDir);
        std::vector<QString> data;
        for (int i = 0; i < recordCount; ++i)
            data.push_back(record(i));
        SaveStoragesData(IQuorixDocument3DPtr(), storageName, data);
    }
    ~Fixture()
    {
        keys.clear();
        copies.clear();
        top.reset();
        activeDocumentForDialog = {};
        titlesDialog.clear();
        quorixApp = nullptr;
    }
};

void LibraryPositionSelected(benchmark::State& state)
{
    Fixture f(int(state.range(0)));
    TableConnectDlg dialog;
    dialog.ui->treeWidget->expandAll();
    dialog.ui->treeWidget->selectAll();
    auto* button = dialog.findChild<QAbstractButton*>("pushButton_Connect_Position");
    // The first press adds the mates; every later one replaces them, as a user's repeated press does.
    button->click();
    for (auto _ : state)
        button->click();
    state.counters["mates"] = double(f.top->document().definition()->mates.size());
}

void AddTheSameMatesBaseline(benchmark::State& state)
{
    Fixture f(int(state.range(0)));
    IMateConstraints3DPtr mates = f.top->document().GetMateConstraints();
    for (auto _ : state) {
        for (std::size_t k = 0; k < f.keys.size(); ++k)
            for (int alignment : {0, int(qxMCAlignmentOpposite)}) {
                IMateConstraint3DPtr m = mates->AddMate(mc_Coincidence);
                m->SetFirstObject(f.keys[k]);
                m->SetSecondObject(f.copies[k]);
                m->SetValue(0.0);
                if (alignment)
                    m->SetAlignment(alignment);
                m->Update();
            }
        state.PauseTiming();
        f.top->document().definition()->mates.resize(f.mateCount);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(LibraryPositionSelected)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(AddTheSameMatesBaseline)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    return runWithGrowth(argc, argv, "mates",
                         {{2000, "LibraryPositionSelected/2000", "AddTheSameMatesBaseline/2000"},
                          {4000, "LibraryPositionSelected/4000", "AddTheSameMatesBaseline/4000"}},
                         [] {});
}
