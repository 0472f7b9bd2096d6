// Opening the add-connection dialog on an assembly of 2,000 blocks and a harness, with a table of
// 10,000 stored connections, beside a baseline that only splits the records and natural-sorts the
// block designations; then both at double size (4,000 blocks, 20,000 connections).
#include "ratio.h"

#include "connection_table/DlgAddConnect.h"
#include "frame/globals.h"
#include "host/scene.h"
#include "host/world.h"

#include <QApplication>
#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <memory>
#include <vector>

using namespace qxapi;

namespace {

// Stored connections; the assembly has one block for every five of them.
constexpr int sizes[] = {10000, 20000};

std::vector<QString> records(int recordCount, int blockCount)
{
    std::vector<QString> out;
    out.reserve(std::size_t(recordCount));
    for (int i = 0; i < recordCount; ++i)
        out.push_back(QString("A%1*X1:%2#W1*XS1:%2#A%3*X1:%2#W1*XS2:%2#ПВ 0,5#255#%4#ПВ$1$$1$0.5$1.5$0.2$0$0$%4$$$$$#"
                              "#0#Ц%2#")
                          .arg(i % blockCount + 1)
                          .arg(i % 40 + 1)
                          .arg((i * 7) % blockCount + 1)
                          .arg(i + 1));
    return out;
}

struct Fixture {
    qxhost::World world;
    std::vector<QString> data;
    // The records as the table of connections hands them over: read once when it opened.
    std::vector<ConnectionRecord> typed;
    QStringList designations;
    explicit Fixture(int recordCount)
    {
        const int blockCount = recordCount / 5;
        data = records(recordCount, blockCount);
        typed = ParseConnectionRecords(data);
        qxhost::PartBuilder top = world.scene().assembly("bench.qxa");
        for (int i = 1; i <= blockCount; ++i) {
            const QString refdes = QString("A%1").arg(i);
            designations << refdes;
            top.block(L"Блок", refdes.toStdWString()).connector(L"X1", {L"pin_1", L"pin_2"}).designate(
                refdes.toStdWString(), L"X1");
        }
        qxhost::PartBuilder harness = top.harnessPart(L"Жгут", L"W1");
        harness.connector(L"XS1", {L"pin_1", L"pin_2"}).designate(L"W1", L"XS1");
        harness.connector(L"XS2", {L"pin_1", L"pin_2"}).designate(L"W1", L"XS2");
        quorixApp = &world.application();
    }
    ~Fixture()
    {
        activeDocumentForDialog = {};
        quorixApp = nullptr;
    }
};

FixtureBySize<Fixture> fixtures;

Fixture& fixture(int recordCount)
{
    return fixtures.at(recordCount, [recordCount] { return std::make_unique<Fixture>(recordCount); });
}

void LibraryOpenAddConnection(benchmark::State& state)
{
    Fixture& f = fixture(int(state.range(0)));
    for (auto _ : state) {
        AddConnectInput input;
        input.records = f.typed;
        DlgAddConnect dialog(std::move(input));
        dialog.initDlgAddConnect();
        benchmark::DoNotOptimize(dialog.storedRowCount());
    }
}

void SplitAndSortBaseline(benchmark::State& state)
{
    Fixture& f = fixture(int(state.range(0)));
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (auto _ : state) {
        std::size_t fields = 0;
        for (const QString& record : f.data)
            fields += std::size_t(record.split(u'#').size());
        QStringList sorted = f.designations;
        std::sort(sorted.begin(), sorted.end(), collator);
        benchmark::DoNotOptimize(fields);
        benchmark::DoNotOptimize(sorted.size());
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    return runSizedPair(argc, argv, "stored connections", sizes,
                        "LibraryOpenAddConnection", LibraryOpenAddConnection, "SplitAndSortBaseline", SplitAndSortBaseline,
                        [] { fixtures.release(); });
}
