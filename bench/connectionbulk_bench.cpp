// Delete, Move and Colour of a fifth of the rows of a table of 5,000 and of 10,000 connections in 20
// harness parts. Delete and Move each beside a baseline of the bare work its click orders, on a plain
// tree of the same rows with the same rows selected: the selected rows read and the selection
// cleared; for Delete the harness parts of the selected rows edited, their traces looked for by id
// and their files written, the records dropped and the rows taken out; for Move the rows moved under
// the target's harness row, their records found through a hash of ids and rewritten, and each harness
// part left edited and its route objects read. Colour beside every record split and a plain tree
// item made of each selected row and dropped, which leaves out the colour table it opens. The harness
// parts carry their connectors but no route contours or link lines: the stand-in host walks its whole
// document for every object deleted, which would time the stand-in rather than the table.
#include "ratio.h"
#include "rawattributes.h"
#include "treerows.h"

#include "connection_table/TableConnectDlg.h"
#include "frame/globals.h"
#include "journal/storages.h"
#include "host/scene.h"
#include "host/world.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

#include <cstdlib>
#include <memory>
#include <tuple>

using namespace qxapi;

namespace {

// Records of the table; a click takes a fifth of them.
constexpr int sizes[] = {5000, 10000};
constexpr int harnessCount = 20;
const std::wstring storageName = L"Таблица соединений";

QString harnessOf(int i) { return QString("W%1").arg(i % harnessCount + 1); }

QString record(int i)
{
    const QString pin = QString::number(i / harnessCount % 100 + 1);
    return QString("A%1*X1:%2#%3*XS1:%2#A%4*X1:%2#%3*XS2:%2#ПВ 0,5#255#%5#ПВ 0,5$1$ГОСТ$1$$1.5$0.02$0$0$%5$$0$1$#"
                   "#1#Ц%2#$&$")
        .arg(i % 50 + 1)
        .arg(pin)
        .arg(harnessOf(i))
        .arg(i % 30 + 51)
        .arg(i + 1);
}

// The rows a click takes: a fifth of the connections of every harness.
bool taken(int i) { return i / harnessCount % 5 == 2; }

std::vector<QString> records(int count)
{
    std::vector<QString> data;
    data.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        data.push_back(record(i));
    return data;
}

struct Fixture {
    qxhost::World world;
    QString settings;

    // The table of count records with its harness parts.
    explicit Fixture(int count)
    {
        qxhost::PartBuilder top = world.scene().assembly("bench.qxa");
        for (int h = 0; h < harnessCount; ++h) {
            const std::wstring name = QString("W%1").arg(h + 1).toStdWString();
            qxhost::PartBuilder harness = top.harnessPart(L"Жгут", name);
            harness.connector(L"XS1", {L"pin_1"}).designate(name, L"XS1");
            harness.connector(L"XS2", {L"pin_1"}).designate(name, L"XS2");
        }
        const std::vector<QString> data = records(count);
        quorixApp = &world.application();
        settings = world.root() + "/settings";
        QDir().mkpath(settings);
        settingsDir = settings;
        QFile colours(settings + "/vuror3U_colours.loa");
        if (colours.open(QIODevice::WriteOnly))
            colours.write(QString("Белый\tБ\t255,255,255\nСиний\tС\t0,0,255").toUtf8());
        if (!SaveStoragesData(IQuorixDocument3DPtr(), storageName, data))
            std::abort();
    }
    ~Fixture()
    {
        activeDocumentForDialog = {};
        titlesDialog.clear();
        quorixApp = nullptr;
    }
};

// Selects the taken connection rows, harness rows left out.
void selectTaken(QTreeWidget* tree)
{
    selectConnectionRows(tree, [](const QTreeWidgetItem* row) { return taken(row->data(1, Qt::UserRole).toInt() - 1); });
}

// Chooses the colour of that name in the colour table once it is open.
void chooseColourSoon(const QString& name)
{
    QTimer::singleShot(0, [name] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* table = modal ? modal->findChild<QTableView*>("tableWidget") : nullptr;
        if (!table)
            return;
        for (int r = 0; r < table->model()->rowCount(); ++r)
            if (table->model()->index(r, 0).data().toString() == name)
                table->selectRow(r);
        modal->findChild<QAbstractButton*>("pushButton_Ok")->click();
    });
}

enum class Click { Delete, Move, Colour };

void bulk(benchmark::State& state, Click click)
{
    // Each run has its table afresh, and each click a fresh fill of it: the first click the fill the
    // dialog opened with, every later one a fill of its own.
    Fixture f(int(state.range(0)));
    TableConnectDlg dialog;
    auto* button = dialog.findChild<QAbstractButton*>(click == Click::Delete ? "pushButton_Connect_Del"
                                                      : click == Click::Move ? "pushButton_Connect_MoveWisp"
                                                                             : "pushButton_Connect_Color");
    bool filled = true;
    for (auto _ : state) {
        state.PauseTiming();
        if (!filled)
            dialog.fillInitConnectTable({});
        filled = false;
        selectTaken(dialog.findChild<QTreeWidget*>("treeWidget"));
        dialog.findChild<QComboBox*>("comboBox_Connect_MoveWisp")->setCurrentText("W1");
        if (click == Click::Colour)
            chooseColourSoon("Синий");
        state.ResumeTiming();
        button->click();
        benchmark::DoNotOptimize(dialog.records().size());
    }
}

void LibraryDeleteSelected(benchmark::State& state) { bulk(state, Click::Delete); }
void LibraryMoveSelected(benchmark::State& state) { bulk(state, Click::Move); }
void LibraryColourSelected(benchmark::State& state) { bulk(state, Click::Colour); }

// The bare work of a click: each record split into its fields and its cable list into entries, a
// plain tree item of its twelve fields made for each selected row and dropped.
void SplitAndItemsBaseline(benchmark::State& state)
{
    const std::vector<QString> data = records(int(state.range(0)));
    for (auto _ : state) {
        std::size_t fields = 0;
        QList<QTreeWidgetItem*> items;
        for (int i = 0; i < int(data.size()); ++i) {
            const QStringList record = data[std::size_t(i)].split(u'#');
            fields += std::size_t(record.size() + record.value(7).split(u'&').size());
            if (taken(i))
                items.append(new QTreeWidgetItem(record.mid(0, 12)));
        }
        qDeleteAll(items);
        benchmark::DoNotOptimize(fields);
    }
}

// The field of a record at index, '#' separated; empty past the last.
QStringView recordField(QStringView record, int index)
{
    qsizetype from = 0;
    for (int k = 0; k < index; ++k) {
        from = record.indexOf(u'#', from) + 1;
        if (from == 0)
            return {};
    }
    const qsizetype to = record.indexOf(u'#', from);
    return record.mid(from, to < 0 ? -1 : to - from);
}

// A plain tree of the table (a row per harness, the connections under it showing their harness
// first), the taken rows selected. Returns the harness rows.
QList<QTreeWidgetItem*> fillPlainTree(QTreeWidget& tree, const std::vector<QString>& data)
{
    tree.clear();
    tree.setColumnCount(12);
    tree.setSelectionMode(QAbstractItemView::ExtendedSelection);
    QList<QTreeWidgetItem*> harnessRows;
    for (int h = 0; h < harnessCount; ++h)
        harnessRows.append(new QTreeWidgetItem(QStringList{harnessOf(h)}));
    std::vector<QTreeWidgetItem*> rows(data.size());
    for (int i = 0; i < int(data.size()); ++i) {
        QStringList shown = data[std::size_t(i)].split(u'#').mid(0, 12);
        shown[0] = harnessOf(i);
        harnessRows[i % harnessCount]->addChild(rows[std::size_t(i)] = new QTreeWidgetItem(shown));
    }
    tree.addTopLevelItems(harnessRows);
    for (int i = 0; i < int(data.size()); ++i)
        rows[std::size_t(i)]->setSelected(taken(i));
    return harnessRows;
}

// The host calls of a click's clean-up in raw host calls: the harness parts found by their
// "cord_name" rows, each harness part named in harnesses edited, its route contours and splines read
// for their ids, the edit ended (the file written when saved is true), the document refreshed once.
// Returns the number of parts edited.
int rawHarnessTraces(Fixture& f, const QSet<QString>& harnesses, bool saved)
{
    const IQuorixDocument3DPtr doc(f.world.application().GetActiveDocument());
    const IOpenDocumentParamPtr param = f.world.application().GetDocuments()->CreateOpenDocumentParam();
    const IPartsPtr parts = doc->GetTopPart()->GetParts();
    std::size_t traces = 0;
    int edited = 0;
    for (int p = 0; p < parts->GetCount(); ++p) {
        const IPartPtr part = parts->GetItem(p);
        if (const IFeaturePtr feature = part->GetFeature(); feature && feature->IsExcluded())
            continue;
        if (!harnesses.contains(RawFirstTableValue(doc, IQuorixAPIObjectPtr(part), L"cord_name")))
            continue;
        part->BeginEdit(param);
        for (const auto& kind : {std::pair{qx3d_Contour3D, L"trassa_id"}, std::pair{qx3d_spline, L"id"}})
            for (const IModelObjectPtr& object : part->GetModelContainer()->GetObjects(kind.first))
                RawTableRows(doc, IQuorixAPIObjectPtr(object), [&](int, const std::wstring& key, const std::wstring&) {
                    traces += key == kind.second;
                });
        part->EndEdit(saved);
        ++edited;
    }
    doc->Refresh();
    benchmark::DoNotOptimize(traces);
    return edited;
}

// The rows in leaving taken from their harness rows, all the rows leaving one parent at once.
void takeLeaving(const QHash<QTreeWidgetItem*, QSet<QTreeWidgetItem*>>& leaving)
{
    for (auto it = leaving.cbegin(); it != leaving.cend(); ++it) {
        QList<QTreeWidgetItem*> kept;
        for (QTreeWidgetItem* child : it.key()->takeChildren())
            if (!it.value().contains(child))
                kept.append(child);
        it.key()->addChildren(kept);
    }
}

// The bare work of a deletion, in the same plain tree: the selected items taken once and the
// selection cleared; each harness part that holds a selected row edited, its traces looked for by id
// and the edit ended with its file written; the records of the selected ids dropped from the list;
// the rows taken from their harness rows and deleted.
void DeleteBaseline(benchmark::State& state)
{
    Fixture f(int(state.range(0)));
    const std::vector<QString> data = records(int(state.range(0)));
    QTreeWidget tree;
    int edited = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fillPlainTree(tree, data);
        std::vector<QString> table = data;
        state.ResumeTiming();

        const QList<QTreeWidgetItem*> selected = tree.selectedItems();
        tree.clearSelection();
        QSet<QString> harnesses;
        QSet<QString> ids;
        QHash<QTreeWidgetItem*, QSet<QTreeWidgetItem*>> leaving;
        for (QTreeWidgetItem* item : selected) {
            if (!item->parent())
                continue;
            harnesses.insert(item->text(0));
            ids.insert(item->text(6));
            leaving[item->parent()].insert(item);
        }
        edited = rawHarnessTraces(f, harnesses, true);
        std::erase_if(table, [&](const QString& record) { return ids.contains(recordField(record, 6).toString()); });
        takeLeaving(leaving);
        for (const QSet<QTreeWidgetItem*>& rows : std::as_const(leaving))
            qDeleteAll(rows);
        benchmark::DoNotOptimize(table.data());
    }
    state.counters["edited"] = edited;
}

// The bare work of a move, in a plain tree of the table (a row per harness, the connections under
// it, the taken rows selected): the selected items taken once and the selection cleared; the
// records' ids hashed in one pass; each selected row of another harness read, kept under the
// target's name, given the target's name, taken from its harness row and added under the target's
// (the rows leaving one parent together), its record given the target in both harness addresses and
// joined again. Then the host calls of the clean-up: the harness parts found by their "cord_name"
// rows, each harness part that lost rows edited, its route contours and splines read for their ids,
// the edit ended, the document refreshed once. A move reads no cable list and makes no item, so
// neither is here.
void MoveBaseline(benchmark::State& state)
{
    Fixture f(int(state.range(0)));
    const std::vector<QString> data = records(int(state.range(0)));
    const QString target = QStringLiteral("W1");
    QTreeWidget tree;
    int edited = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QList<QTreeWidgetItem*> harnessRows = fillPlainTree(tree, data);
        std::vector<QString> table = data;
        state.ResumeTiming();

        const QList<QTreeWidgetItem*> selected = tree.selectedItems();
        // The selection goes in one change, not row by row as the rows leave their parents.
        tree.clearSelection();
        QHash<QStringView, int> byId;
        for (int i = 0; i < int(data.size()); ++i)
            byId.insert(recordField(data[std::size_t(i)], 6), i);
        QHash<QTreeWidgetItem*, QSet<QTreeWidgetItem*>> leaving;
        QList<QTreeWidgetItem*> arriving;
        QHash<QString, QList<QStringList>> moved;
        QSet<QString> left;
        for (QTreeWidgetItem* item : selected) {
            const QString harness = item->text(0);
            if (!item->parent() || harness == target)
                continue;
            QStringList shown;
            for (int c = 0; c < item->columnCount(); ++c)
                shown.append(item->text(c));
            const int r = byId.value(shown[6], -1);
            shown[0] = target;
            moved[target].append(shown);
            left.insert(harness);
            item->setText(0, target);
            leaving[item->parent()].insert(item);
            arriving.append(item);
            if (r >= 0) {
                QStringList record = table[std::size_t(r)].split(u'#');
                for (int field : {1, 3})
                    record[field] = target + u'*' + record[field].section(u'*', 1, 1);
                table[std::size_t(r)] = record.join(u'#');
            }
        }
        takeLeaving(leaving);
        harnessRows.front()->addChildren(arriving);

        edited = rawHarnessTraces(f, left, false);
        benchmark::DoNotOptimize(table.data());
        benchmark::DoNotOptimize(moved.size());
    }
    state.counters["edited"] = edited;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    using Job = void (*)(benchmark::State&);
    // A fixed count of clicks a run: each click needs a table filled afresh, untimed, that costs many
    // times the click, and a count grown to a minimum time would fill it dozens of times a run.
    constexpr int clicksPerRun = 3;
    const std::pair<std::string, Job> baselines[] = {
        {"SplitAndItemsBaseline", SplitAndItemsBaseline}, {"DeleteBaseline", DeleteBaseline}, {"MoveBaseline", MoveBaseline}};
    for (const auto& [name, job] : baselines)
        for (int size : sizes)
            benchmark::RegisterBenchmark(name.c_str(), job)->Arg(size)->Unit(benchmark::kMillisecond)->Iterations(clicksPerRun);
    std::vector<SizedPair> pairs;
    // Each click with its baseline.
    const std::tuple<std::string, Job, std::string> clicks[] = {
        {"LibraryDeleteSelected", LibraryDeleteSelected, "DeleteBaseline"},
        {"LibraryMoveSelected", LibraryMoveSelected, "MoveBaseline"},
        {"LibraryColourSelected", LibraryColourSelected, "SplitAndItemsBaseline"}};
    for (const auto& [name, click, baseline] : clicks) {
        for (int size : sizes) {
            benchmark::RegisterBenchmark(name.c_str(), click)->Arg(size)->Unit(benchmark::kMillisecond)->Iterations(clicksPerRun);
            // Appended, not "/" + text: GCC 12 at -O3 warns falsely of an overlapping copy there.
            std::string suffix(1, '/');
            suffix.append(std::to_string(size)).append("/iterations:").append(std::to_string(clicksPerRun));
            pairs.push_back({size, name + suffix, baseline + suffix});
        }
        // A pair without times ends the growth of one click, so that the next starts its own.
        pairs.push_back({0, std::string(), std::string()});
    }
    return runWithGrowth(argc, argv, "connections", pairs, [] {});
}
