// The designations dialog on an element list of 5,000 and 10,000 rows, each with its block in the
// assembly: loading the tree, OK on the unchanged list (its duplicate check first), and the filter
// by name followed by the sort by designation. Each job beside a baseline of the bare work it is
// asked for, at both sizes:
// - load: the stored list read by raw host calls and split, one raw walk of the assembly's
//   designations into a hash looked up per row, the natural sort of the designations (collation
//   keys) into a plain tree of the rows, and of the names and markings into two plain combo boxes;
// - OK: each row's designation and fields read from a plain tree of the rows made just before (as the
//   dialog's is), a hash count of the designations, each row's fields joined, the stored list written
//   by raw host calls and the document rebuilt;
// - filter: a plain tree of the same rows, each known by its four texts joined into a hashed key and
//   split again: the names upper-cased and searched, the matching rows moved up and selected, then
//   the rows sorted by designation (collation keys) and moved.
// Prints per size the ratio library / baseline, and for each the growth when the rows double. Every
// run makes its own assembly; repetitions last long enough to be weighed one against another, and
// run in random order, so that both sizes of a job meet the machine's load alike.
#include "rawattributes.h"
#include "heldheap.h"
#include "ratio.h"

#include "components/DlgPosDesignationsAndContacts.h"
#include "frame/globals.h"
#include "journal/storages.h"
#include "host/application.h"
#include "host/document.h"
#include "host/scene.h"
#include "host/world.h"

#include <QApplication>
#include <QCollator>
#include <QCollatorSortKey>
#include <QComboBox>
#include <QHash>
#include <QLocale>
#include <QMetaObject>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace qxapi;

namespace {

constexpr int sizes[] = {5000, 10000};
const std::wstring storageName = L"Перечень_элементов";

std::vector<QString> rows(int count)
{
    std::vector<QString> out;
    out.reserve(count);
    // Stored out of designation order, as lists grow by hand.
    for (int i = 0; i < count; ++i)
        out.push_back(QString("Блок %1#ВЛТР.%1#A%2##").arg(i).arg((i * 7919) % count + 1));
    return out;
}

struct Fixture {
    qxhost::World world;
    std::vector<QString> data;
    explicit Fixture(int count) : data(rows(count))
    {
        qxhost::PartBuilder top = world.scene().assembly("bench.qxa");
        for (int i = 1; i <= count; ++i)
            top.block(QString("Блок %1").arg(i).toStdWString(), QString("A%1").arg(i).toStdWString());
        quorixApp = &world.application();
        if (!SaveStoragesData(IQuorixDocument3DPtr(), storageName, data))
            std::abort();
    }
    ~Fixture()
    {
        activeDocumentForDialog = {};
        tableElements.clear();
        titlesDialog.clear();
        quorixApp = nullptr;
    }
    IQuorixDocument3DPtr document() { return IQuorixDocument3DPtr(world.application().GetActiveDocument()); }
    // The stored rows split, in designation order (the order the dialog shows them in).
    std::vector<QStringList> rowsInDesignationOrder() const
    {
        // Each designation's number taken once, not twice per comparison.
        std::vector<std::pair<int, QStringList>> numbered;
        numbered.reserve(data.size());
        for (const QString& row : data) {
            QStringList fields = row.split(u'#');
            const int number = fields.at(2).mid(1).toInt();
            numbered.emplace_back(number, std::move(fields));
        }
        std::stable_sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<QStringList> split;
        split.reserve(numbered.size());
        for (auto& entry : numbered)
            split.push_back(std::move(entry.second));
        return split;
    }
};

const QCollator& naturalOrder()
{
    static const QCollator collator = [] {
        QCollator c;
        c.setNumericMode(true);
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

// The positions of texts in natural order.
std::vector<int> sortedNaturally(const std::vector<QString>& texts)
{
    std::vector<std::pair<QCollatorSortKey, int>> keys;
    keys.reserve(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        keys.emplace_back(naturalOrder().sortKey(texts[i]), int(i));
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    std::vector<int> order;
    order.reserve(keys.size());
    for (const auto& key : keys)
        order.push_back(key.second);
    return order;
}

int sizeOf(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

void LibraryLoadTree(benchmark::State& state)
{
    Fixture f(sizeOf(state));
    // One untimed pass first: the first pass of a run pays for fresh memory and caches.
    const auto once = [&] {
        DlgPosDesignationsAndContacts dialog;
        benchmark::DoNotOptimize(dialog.loadedRowCount());
    };
    once();
    for (auto _ : state)
        once();
}

void BareLoad(benchmark::State& state)
{
    Fixture f(sizeOf(state));
    const IQuorixDocument3DPtr doc = f.document();
    const IPartPtr top = doc->GetTopPart();
    const QString mark = QStringLiteral("Да");
    int placed = 0;
    // One untimed pass first: the first pass of a run pays for fresh memory and caches.
    const auto once = [&] {
        QHash<QString, IPartPtr> blocks;
        RawDesignations(doc, top, [&blocks](const IPartPtr& part, const std::wstring& block, const std::wstring&) {
            if (!block.empty())
                blocks.insert(QString::fromStdWString(block), part);
        });
        std::vector<QString> designations, names, markings;
        for (const QString& row : RawStoredList(doc, storageName)) {
            const QStringList fields = row.split(u'#');
            names.push_back(fields.value(0));
            markings.push_back(fields.value(1));
            designations.push_back(fields.value(2));
            placed += blocks.contains(designations.back());
        }
        // A plain tree of the rows in designation order, and the two lists sorted into plain combo boxes.
        QTreeWidget tree;
        tree.setColumnCount(4);
        QList<QTreeWidgetItem*> items;
        for (int i : sortedNaturally(designations))
            items.append(new QTreeWidgetItem(QStringList{names[i], markings[i], designations[i], mark}));
        tree.addTopLevelItems(items);
        for (const std::vector<QString>* texts : {&names, &markings}) {
            QStringList sorted;
            for (int i : sortedNaturally(*texts))
                sorted.append((*texts)[i]);
            QComboBox combo;
            combo.addItems(sorted);
        }
    };
    once();
    for (auto _ : state)
        once();
    benchmark::DoNotOptimize(placed);
}

// OK on an unchanged list: the duplicate check, the rows rebuilt and stored.
void LibraryOk(benchmark::State& state)
{
    Fixture f(sizeOf(state));
    for (auto _ : state) {
        state.PauseTiming();
        auto dialog = std::make_unique<DlgPosDesignationsAndContacts>();
        state.ResumeTiming();
        QMetaObject::invokeMethod(dialog.get(), "on_pushButton_Ok_clicked");
        state.PauseTiming();
        dialog.reset();
        state.ResumeTiming();
    }
}

// The rows come from a plain tree made just before, untimed, as the dialog's tree is made before its
// OK: both sides read rows that were just built, not one a tree and the other a list kept warm.
void BareOk(benchmark::State& state)
{
    Fixture f(sizeOf(state));
    const IQuorixDocument3DPtr doc = f.document();
    const std::vector<QStringList> shown = f.rowsInDesignationOrder();
    const QString mark = QStringLiteral("Да");
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = std::make_unique<QTreeWidget>();
        tree->setColumnCount(4);
        QList<QTreeWidgetItem*> items;
        for (const QStringList& fields : shown) {
            auto* item = new QTreeWidgetItem(QStringList{fields.at(0), fields.at(1), fields.at(2), mark});
            item->setData(1, Qt::UserRole, fields);
            items.append(item);
        }
        tree->addTopLevelItems(items);
        state.ResumeTiming();
        // Each row's designation and fields read from the tree, the designations counted, the fields joined.
        QHash<QString, int> uses;
        std::vector<QString> joined;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = tree->topLevelItem(i);
            ++uses[item->text(2)];
            joined.push_back(item->data(1, Qt::UserRole).toStringList().join(u'#'));
        }
        benchmark::DoNotOptimize(uses.size());
        const IUserDataStoragesMngPtr manager = doc->GetStorageManager();
        const IUserDataStoragesPtr collection = manager->GetItem(manager->GetCount() - 1);
        const IUserDataStoragePtr fresh = collection->Add(storageName);
        for (const QString& row : joined) {
            StorageValue value;
            value.SetString(row.toStdWString());
            fresh->AppendValue(L"", value, L"");
        }
        for (int j = collection->GetCount() - 1; j >= 0; --j)
            if (collection->GetItem(j)->GetName() == storageName && j != collection->GetCount() - 1)
                collection->Remove(L"", j);
        doc->Rebuild();
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
}

// The filter by name: the rows of names that hold "1" move up, selected; then the sort by designation.
void LibraryFilter(benchmark::State& state)
{
    Fixture f(sizeOf(state));
    DlgPosDesignationsAndContacts dialog;
    // One untimed pass first: the first pass of a run pays for fresh memory and caches.
    const auto once = [&] {
        dialog.fillConnectTableWithFilter(1, QStringLiteral("1"));
        dialog.fillConnectTableWithFilter(5, QStringLiteral("БЦО"));
    };
    once();
    for (auto _ : state)
        once();
    benchmark::DoNotOptimize(dialog.loadedRowCount());
}

void BareFilter(benchmark::State& state)
{
    Fixture f(sizeOf(state));
    QTreeWidget tree;
    tree.setColumnCount(4);
    tree.setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (const QStringList& fields : f.rowsInDesignationOrder())
        tree.addTopLevelItem(new QTreeWidgetItem(fields.mid(0, 4)));
    const QString filter = QStringLiteral("1");
    // The rows taken out and put back in the new order, the first selected ones selected in one go.
    const auto reorder = [&tree](const std::vector<int>& order, int selected) {
        const QList<QTreeWidgetItem*> items = tree.invisibleRootItem()->takeChildren();
        QList<QTreeWidgetItem*> ordered;
        for (int i : order)
            ordered.append(items.at(i));
        tree.addTopLevelItems(ordered);
        if (selected > 0)
            tree.selectionModel()->select(QItemSelection(tree.model()->index(0, 0), tree.model()->index(selected - 1, 0)),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    // One untimed pass first: the first pass of a run pays for fresh memory and caches.
    const auto once = [&] {
        // Each row known by its four texts joined, read back field by field.
        std::vector<int> first, second;
        QHash<QString, int> byKey;
        for (int i = 0; i < tree.topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = tree.topLevelItem(i);
            const QString key = QStringList{item->text(0), item->text(1), item->text(2), item->text(3)}.join(u'#');
            byKey.insert(key, i);
            (key.split(u'#').at(0).toUpper().contains(filter) ? first : second).push_back(i);
        }
        benchmark::DoNotOptimize(byKey.size());
        const int selected = int(first.size());
        first.insert(first.end(), second.begin(), second.end());
        reorder(first, selected);
        std::vector<QString> designations;
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            designations.push_back(tree.topLevelItem(i)->text(2));
        reorder(sortedNaturally(designations), 0);
    };
    once();
    for (auto _ : state)
        once();
    benchmark::DoNotOptimize(tree.topLevelItemCount());
}

struct Job {
    const char* name;
    void (*library)(benchmark::State&);
    void (*baseline)(benchmark::State&);
    std::string libraryName, baselineName;
    // Passes a repetition: a fixed count, so that no repetition repeats the assembly, or the dialog an
    // OK needs, for trials of a count grown to a minimum time.
    int passes;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Each OK leaves the stand-in a replaced list: its memory is the process's before timing.
    holdHeap(std::size_t{512} << 20);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // Passes enough for a tenth of a second or more of each job at the smaller size: a shorter repetition
    // weighs the machine's other work more than the job.
    std::vector<Job> jobs{{"load", LibraryLoadTree, BareLoad, "LibraryLoadTree", "BareLoad", 4},
                          {"OK", LibraryOk, BareOk, "LibraryOk", "BareOk", 6},
                          {"filter", LibraryFilter, BareFilter, "LibraryFilter", "BareFilter", 8}};
    std::vector<std::vector<SizedPair>> pairs(jobs.size());
    for (std::size_t j = 0; j < jobs.size(); ++j)
        for (int size : sizes) {
            for (const auto& [name, fn] : {std::pair{jobs[j].libraryName, jobs[j].library}, std::pair{jobs[j].baselineName, jobs[j].baseline}})
                benchmark::RegisterBenchmark(name.c_str(), fn)->Arg(size)->Unit(benchmark::kMillisecond)->Iterations(jobs[j].passes);
            std::string suffix(1, '/');
            suffix.append(std::to_string(size)).append("/iterations:").append(std::to_string(jobs[j].passes));
            pairs[j].push_back({size, jobs[j].libraryName + suffix, jobs[j].baselineName + suffix});
        }

    initializeBenchmarks(argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& cpu = reporter.cpuPerIteration;
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        double previousLibrary = 0, previousBaseline = 0;
        for (const SizedPair& s : pairs[j]) {
            const auto l = cpu.find(s.library), b = cpu.find(s.baseline);
            if (l == cpu.end() || b == cpu.end() || b->second <= 0) {
                previousLibrary = 0;
                continue;
            }
            std::printf("%s, %d rows: ratio %s / %s = %.3f (processor time; wall time %.3f)", jobs[j].name, s.size,
                        s.library.c_str(), s.baseline.c_str(), l->second / b->second,
                        ratioOf(reporter, s.library, s.baseline).second);
            if (previousLibrary > 0)
                std::printf("; for twice the rows the library's time grew %.2fx, the baseline's %.2fx",
                            l->second / previousLibrary, b->second / previousBaseline);
            std::printf("\n");
            previousLibrary = l->second;
            previousBaseline = b->second;
        }
    }
    const int status = reporter.checkRepetitions();
    benchmark::Shutdown();
    return status;
}
