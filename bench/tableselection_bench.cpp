// The table of connections of one harness of 1,000 and 2,000 connections (ten-pin connectors at
// both ends, a shared trunk, a route contour per connection), after the first selection has read
// the harness:
// - a selection change: the next connection row selected alone;
// - a bulk selection: every row of the harness selected at once, as one range, after the selection
//   was cleared.
// Each beside a plain tree of the same rows whose selection handler takes the last row of the
// selection's last range, splits its record and makes the raw host calls that select the same
// contour, pins and end curves by kept handles. Prints the ratio for each size and the growth when
// the connections double: a change does no work that grows with the harness, a bulk selection only
// what the tree itself does for every row it selects.
#include "heldheap.h"
#include "ratio.h"

#include "connection_table/TableConnectDlg.h"
#include "frame/globals.h"
#include "journal/storages.h"
#include "host/application.h"
#include "host/scene.h"
#include "host/world.h"

#include <QApplication>
#include <QItemSelection>
#include <QLocale>
#include <QTreeWidget>

#include <cstdlib>
#include <memory>

using namespace qxapi;

namespace {

const std::wstring storageName = L"Таблица соединений";
constexpr int pinsPerConnector = 10;

// One harness part: connection k runs from pin k of the XS connectors to pin k of the XP ones, over
// its own branch to a shared trunk, the trunk, and its own branch on; its route contour carries its id.
struct SelectionFixture {
    struct Shown {
        qxapi::IModelObjectPtr contour, from, to, pinFrom, pinTo, curveFrom, curveTo;
    };
    qxhost::World world;
    std::unique_ptr<qxhost::PartBuilder> harness;
    std::vector<Shown> shown;
    std::vector<QString> records;
    explicit SelectionFixture(int count)
    {
        qxhost::PartBuilder top = world.scene().assembly("bench.qxa");
        quorixApp = &world.application();
        harness = std::make_unique<qxhost::PartBuilder>(top.harnessPart(L"Жгут", L"W1"));
        std::vector<std::wstring> pins;
        for (int p = 1; p <= pinsPerConnector; ++p)
            pins.push_back(L"pin_" + std::to_wstring(p));
        const qxhost::Ref<qxhost::ModelObj> trunk = harness->spline(L"Ствол", {{0, 40, 0}, {0, 60, 0}});
        for (int c = 0; c * pinsPerConnector < count; ++c) {
            const std::wstring n = std::to_wstring(c + 1);
            const double x = 30.0 * c;
            qxhost::PartBuilder xs = harness->connector(L"XS" + n, pins).origin(x, 0, 0);
            xs.designate(L"W1", L"XS" + n);
            qxhost::PartBuilder xp = harness->connector(L"XP" + n, pins).origin(x, 100, 0);
            xp.designate(L"W1", L"XP" + n);
            for (int p = 1; p <= pinsPerConnector && int(shown.size()) < count; ++p) {
                const int k = int(shown.size()) + 1;
                const std::wstring id = std::to_wstring(k);
                const double px = x + 2.5 * p;
                const auto from = harness->spline(L"Отвод " + id, {{px, 0, 0}, {0, 40, 0}});
                const auto to = harness->spline(L"Отвод " + id + L"б", {{0, 60, 0}, {px, 100, 0}});
                const auto contour = harness->route(L"Трасса " + id, {from, trunk, to}, id);
                const std::wstring pin = L"pin_" + std::to_wstring(p);
                shown.push_back({qxapi::IModelObjectPtr(contour.get()), qxapi::IModelObjectPtr(xs.part()),
                                 qxapi::IModelObjectPtr(xp.part()), xs.contact(pin), xp.contact(pin),
                                 qxapi::IModelObjectPtr(from.get()), qxapi::IModelObjectPtr(to.get())});
                const QString q = QString::number(p), nq = QString::number(c + 1), kq = QString::number(k);
                records.push_back(QStringList{"A1*X" + nq + ":" + q, "W1*XS" + nq + ":" + q, "A2*X" + nq + ":" + q,
                                              "W1*XP" + nq + ":" + q, "ПВ", "0", kq,
                                              "ПВ$1$$1$$1.5$0.02$0$0$" + kq + "$$0$1$", "", "1", "", "$&$"}
                                      .join('#'));
            }
        }
        if (!SaveStoragesData(IQuorixDocument3DPtr(), storageName, records))
            std::abort();
    }
    ~SelectionFixture()
    {
        shown.clear();
        harness.reset();
        activeDocumentForDialog = {};
        titlesDialog.clear();
        quorixApp = nullptr;
    }
};

// Each change selects the next connection row; the first selection, which reads the harness, is
// made before the timing.
void LibrarySelectionChange(benchmark::State& state)
{
    SelectionFixture f(static_cast<int>(state.range(0)));
    TableConnectDlg dialog;
    QTreeWidget* tree = dialog.findChild<QTreeWidget*>("treeWidget");
    QTreeWidgetItem* harness = tree->topLevelItem(0);
    int next = 0;
    tree->setCurrentItem(harness->child(next++));
    // One untimed round over every row first: what the dialog and the widgets make on the first showing
    // of a row is not the change the bench times.
    for (int k = 0; k < harness->childCount(); ++k)
        tree->setCurrentItem(harness->child(next++ % harness->childCount()));
    for (auto _ : state)
        tree->setCurrentItem(harness->child(next++ % harness->childCount()));
    state.counters["selected"] = double(ActiveDocument3D()->GetSelectionManager()->GetSelectedObjects().size());
}

// Every row of the harness as one range of the tree.
QItemSelection allRows(QTreeWidget* tree, QTreeWidgetItem* harness)
{
    return QItemSelection(tree->indexFromItem(harness->child(0)), tree->indexFromItem(harness->child(harness->childCount() - 1)));
}

// Every row selected at once, after the selection was cleared; the first bulk selection, which
// reads the harness, is made before the timing.
void LibraryBulkSelection(benchmark::State& state)
{
    SelectionFixture f(static_cast<int>(state.range(0)));
    TableConnectDlg dialog;
    QTreeWidget* tree = dialog.findChild<QTreeWidget*>("treeWidget");
    const QItemSelection all = allRows(tree, tree->topLevelItem(0));
    tree->selectionModel()->select(all, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    for (auto _ : state) {
        tree->clearSelection();
        tree->selectionModel()->select(all, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    state.counters["selected"] = double(ActiveDocument3D()->GetSelectionManager()->GetSelectedObjects().size());
}

// The bare work of a change: a plain tree of twelve columns, the last row of the selection's last
// range, its record split, and the host selection made again by handles kept in the fixture.
struct PlainTree {
    QTreeWidget tree;
    QTreeWidgetItem* harness;
    explicit PlainTree(SelectionFixture& f)
    {
        const ISelectionManagerPtr select = ActiveDocument3D()->GetSelectionManager();
        tree.setColumnCount(12);
        tree.setSelectionMode(QAbstractItemView::ExtendedSelection);
        harness = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("W1")});
        harness->setFlags(harness->flags() & ~Qt::ItemIsSelectable);
        for (const QString& record : f.records)
            new QTreeWidgetItem(harness, record.split('#').mid(0, 12));
        tree.expandAll();
        QObject::connect(&tree, &QTreeWidget::itemSelectionChanged, [this, &f, select] {
            const QItemSelection ranges = tree.selectionModel()->selection();
            if (ranges.isEmpty())
                return;
            const int k = ranges.last().bottom();
            const QStringList fields = f.records[std::size_t(k)].split('#');
            const SelectionFixture::Shown& s = f.shown[std::size_t(k)];
            select->UnselectAll();
            if (fields.size() < 4)
                return;
            for (const IModelObjectPtr& o : {s.contour, s.from, s.pinFrom, s.to, s.pinTo, s.curveFrom, s.curveTo})
                select->Select({IQuorixAPIObjectPtr(o)});
        });
    }
};

void RawSelectionBaseline(benchmark::State& state)
{
    SelectionFixture f(static_cast<int>(state.range(0)));
    PlainTree plain(f);
    QTreeWidgetItem* harness = plain.harness;
    int next = 0;
    for (int k = 0; k <= harness->childCount(); ++k)
        plain.tree.setCurrentItem(harness->child(next++ % harness->childCount()));
    for (auto _ : state)
        plain.tree.setCurrentItem(harness->child(next++ % harness->childCount()));
    state.counters["selected"] = double(ActiveDocument3D()->GetSelectionManager()->GetSelectedObjects().size());
}

void RawBulkSelectionBaseline(benchmark::State& state)
{
    SelectionFixture f(static_cast<int>(state.range(0)));
    PlainTree plain(f);
    const QItemSelection all = allRows(&plain.tree, plain.harness);
    plain.tree.selectionModel()->select(all, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    for (auto _ : state) {
        plain.tree.clearSelection();
        plain.tree.selectionModel()->select(all, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    state.counters["selected"] = double(ActiveDocument3D()->GetSelectionManager()->GetSelectedObjects().size());
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    holdHeap(std::size_t{256} << 20);
    std::vector<SizedPair> pairs;
    // A change takes some tens of microseconds: a repetition of 20,000 of them (about half a second and
    // more) is long enough that a moment of other work on the machine does not decide it. A bulk
    // selection walks every row: a few hundred make a repetition as long.
    for (int size : {1000, 2000})
        pairs.push_back(RegisterSizedPair("LibrarySelectionChange", LibrarySelectionChange, "RawSelectionBaseline",
                                          RawSelectionBaseline, size, 20000));
    // A pair without times ends the growth of one job, so that the next starts its own.
    pairs.push_back({0, std::string(), std::string()});
    for (int size : {1000, 2000})
        pairs.push_back(RegisterSizedPair("LibraryBulkSelection", LibraryBulkSelection, "RawBulkSelectionBaseline",
                                          RawBulkSelectionBaseline, size, 600));
    return runWithGrowth(argc, argv, "connections", pairs, [] {});
}
