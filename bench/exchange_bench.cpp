// Reading "Connections", "Apparatus" and "Lugs" of an exchange file of 10,000 connections (and of
// twice that) and building their connection records, and the whole import of the connections into
// an empty table of connections, beside a plain parse of the same file into a document model. Prints the ratio library / baseline and the growth of each when the size doubles.

#include "connections/records.h"
#include "frame/globals.h"
#include "frame/storages.h"
#include "host/scene.h"
#include "host/world.h"
#include "import/ExchangeXml.h"
#include "import/ImportDriver.h"
#include "import/ImportRecords.h"
#include "ratio.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <map>

namespace {

constexpr int connectionCount = 10000;
// A harness of this many connectors per 10,000 connections, eight contacts each used by a few wires.
constexpr int connectorCount = 400;

QByteArray column(const char* name, const QString& value)
{
    return "<column name=\"" + QByteArray(name) + "\" value=\"" + value.toUtf8() + "\"/>";
}

QByteArray makeExchange(int scale)
{
    const int connections = connectionCount * scale;
    const int connectors = connectorCount * scale;
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QE_EXPORT><tables>\n<table name=\"Apparatus\"><rows>\n";
    for (int i = 0; i < connectors; ++i)
        xml += "<row><columns>" + column("BCO apparatus", QStringLiteral("XS%1").arg(i)) + column("BCO harness", "W1") +
               column("Name", "2РМ18БПН4Ш1В1") + column("Group", "Вилка") + column("Path3DModel", "connector_4pin.qxp") +
               column("Block", QStringLiteral("A%1").arg(i / 4)) +
               column("CounterPart", QStringLiteral("A%1.X%2").arg(i / 4).arg(i % 4)) + "</columns></row>\n";
    xml += "</rows></table>\n<table name=\"Lugs\"><rows>\n";
    for (int i = 0; i < 50; ++i)
        xml += "<row><columns>" + column("ID_Lug", QString::number(i)) + column("Group", "Наконечник") +
               column("Name", QStringLiteral("НШВИ %1").arg(i)) + column("Type", "НШВИ") +
               column("DRAVON_ID", QString::number(100 + i)) + "</columns></row>\n";
    xml += "</rows></table>\n<table name=\"Connections\"><rows>\n";
    for (int i = 0; i < connections; ++i)
        xml += "<row><columns>" + column("BCO harness", "W1") +
               column("From", QStringLiteral("XS%1:%2").arg(i % connectors).arg(i % 8 + 1)) +
               column("To", QStringLiteral("XS%1:%2").arg((i * 7 + 3) % connectors).arg(i % 8 + 1)) +
               column("CableType", "МГШВ 0,5") + column("Number PU", QStringLiteral("N%1").arg(i)) +
               column("Color", "Красный") + column("DiameterCable", "1.6") + column("Massa", "0.008") +
               column("ID_Lug From", QString::number(i % 60)) + column("NumberCable", i % 3 ? QString() : QStringLiteral("C%1").arg(i / 6)) +
               column("MaksId", QString::number(i)) + "</columns></row>\n";
    return xml + "</rows></table>\n</tables></QE_EXPORT>\n";
}

const QByteArray& exchange(int scale)
{
    static std::map<int, QByteArray> files;
    auto it = files.find(scale);
    if (it == files.end())
        it = files.emplace(scale, makeExchange(scale)).first;
    return it->second;
}

// What the import of the table of connections does with the three tables, into an empty table.
std::vector<QString> importRecords(const QByteArray& bytes)
{
    QList<ImportTable> tables;
    ReadExchangeTables(bytes, {"Connections", "Apparatus", "Lugs"}, tables);
    std::vector<QString> stored;
    ImportCounts counts;
    return ConnectionRecordsFromRows(tables[0], tables[1], tables[2], stored, counts);
}

void BM_ImportRecords(benchmark::State& state)
{
    const QByteArray& bytes = exchange(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const std::vector<QString> records = importRecords(bytes);
        if (records.size() != static_cast<std::size_t>(connectionCount * state.range(0)))
            std::abort();
        benchmark::DoNotOptimize(records);
    }
}
BENCHMARK(BM_ImportRecords)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The reading alone, for where the time goes.
void BM_ReadTables(benchmark::State& state)
{
    const QByteArray& bytes = exchange(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QList<ImportTable> tables;
        ReadExchangeTables(bytes, {"Connections", "Apparatus", "Lugs"}, tables);
        benchmark::DoNotOptimize(tables);
    }
}
BENCHMARK(BM_ReadTables)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole import of the connections: the file read and its records stored into the empty table
// of connections of a stand-in assembly.
void BM_ImportIntoTable(benchmark::State& state)
{
    const QByteArray& bytes = exchange(static_cast<int>(state.range(0)));
    QTemporaryDir dir;
    const QString path = dir.filePath("exchange.xml");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::abort();
    file.close();
    qxhost::World world;
    qxhost::PartBuilder top = world.scene().assembly("bench.qxa");
    const qxapi::IQuorixDocument3DPtr doc(static_cast<qxapi::IQuorixDocument3D*>(&top.document()));
    quorixApp = &world.application();
    for (auto _ : state) {
        SaveStoragesData(doc, L"Таблица соединений", std::vector<QString>());
        ExchangeTables tables;
        QString reason;
        if (!ReadImportFile(path, &tables, &reason))
            std::abort();
        ImportCounts counts;
        ImportTableConnectFromXML(tables, false, counts);
        if (counts.connectionsAdded != connectionCount * state.range(0))
            std::abort();
    }
    quorixApp = nullptr;
}
BENCHMARK(BM_ImportIntoTable)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_PlainParse(benchmark::State& state)
{
    const QByteArray& bytes = exchange(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QDomDocument document;
        if (!document.setContent(bytes, true))
            std::abort();
        benchmark::DoNotOptimize(document);
    }
}
BENCHMARK(BM_PlainParse)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The colours file of a settings folder, read by the wire parameters.
    QTemporaryDir dir;
    settingsDir = dir.path();
    QFile colours(dir.filePath("vuror3U_colours.loa"));
    if (!colours.open(QIODevice::WriteOnly))
        return 1;
    colours.write("Белый\tБ\t255,255,255\nКрасный\tК\t255,0,0\nСиний\tС\t0,0,255");
    colours.close();
    dataConfig = QStringList(21);
    return runWithRatios(argc, argv,
                         {{"BM_ImportIntoTable/1", "BM_PlainParse/1"},
                          {"BM_ImportIntoTable/2", "BM_PlainParse/2"},
                          {"BM_ImportIntoTable/2", "BM_ImportIntoTable/1"},
                          {"BM_ImportRecords/1", "BM_PlainParse/1"},
                          {"BM_ReadTables/1", "BM_PlainParse/1"},
                          {"BM_ImportRecords/2", "BM_PlainParse/2"},
                          {"BM_ImportRecords/2", "BM_ImportRecords/1"},
                          {"BM_PlainParse/2", "BM_PlainParse/1"}});
}
