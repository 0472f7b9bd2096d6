// The import of an exchange file of 10,000 connections (and of twice that) into the table of
// connections of a stand-in assembly: a first import into an empty table, and a re-import into a
// table already holding the same connections; and the import of an element list of 4,000 rows (and
// of twice that) into a list already holding them. Each beside a plain parse of the same file into a
// document model; prints the ratio library / baseline and the growth of each when the size doubles.

#include "components/DlgPosDesignationsAndContacts.h"
#include "connections/records.h"
#include "frame/funcAppConfig.h"
#include "frame/globals.h"
#include "journal/storages.h"
#include "host/scene.h"
#include "host/world.h"
#include "import/ExchangeXml.h"
#include "import/ImportDriver.h"
#include "import/ImportRecords.h"
#include "heldheap.h"
#include "ratio.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <map>
#include <memory>

namespace {

constexpr int connectionCount = 10000;
// A harness of this many connectors per 10,000 connections, eight contacts each used by a few wires.
constexpr int connectorCount = 400;
// Element-list rows per size: blocks and the connectors of four harnesses.
constexpr int elementCount = 4000;
const std::wstring connectionTable = L"Таблица соединений";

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
    // Shared trunks: a contact pair carries a few wires, so that several rows join the same ends.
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

// Blocks A and the connectors XS of harnesses W1 to W4 plugged into them.
QByteArray makeElementList(int scale)
{
    const int rows = elementCount * scale;
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QE_EXPORT><tables>\n<table name=\"Apparatus\"><rows>\n";
    for (int i = 0; i < rows; ++i) {
        xml += "<row><columns>";
        if (i % 2 == 0)
            xml += column("BCO apparatus", QStringLiteral("A%1").arg(i / 2)) + column("Name", "Блок") + column("Group", "Блок") +
                   column("Path3DModel", "unit.qxa");
        else
            xml += column("BCO apparatus", QStringLiteral("XS%1").arg(i / 2)) + column("BCO harness", QStringLiteral("W%1").arg(i / 2 % 4 + 1)) +
                   column("Name", "2РМ18БПН4Ш1В1") + column("Group", "Вилка") + column("Path3DModel", "connector_4pin.qxp") +
                   column("Block", QStringLiteral("A%1").arg(i / 2)) + column("CounterPart", QStringLiteral("A%1.X1").arg(i / 2));
        xml += "</columns></row>\n";
    }
    return xml + "</rows></table>\n</tables></QE_EXPORT>\n";
}

// The file of one job and size, written once.
struct ExchangeFile {
    QTemporaryDir dir;
    QByteArray bytes;
    QString path;
    explicit ExchangeFile(QByteArray content) : bytes(std::move(content)), path(dir.filePath("exchange.xml"))
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
    }
};

const ExchangeFile& exchange(int scale)
{
    static std::map<int, std::unique_ptr<ExchangeFile>> files;
    auto& file = files[scale];
    if (!file)
        file = std::make_unique<ExchangeFile>(makeExchange(scale));
    return *file;
}

const ExchangeFile& elementList(int scale)
{
    static std::map<int, std::unique_ptr<ExchangeFile>> files;
    auto& file = files[scale];
    if (!file)
        file = std::make_unique<ExchangeFile>(makeElementList(scale));
    return *file;
}

// A stand-in assembly with the harnesses W1 to W4, active.
struct Stand {
    qxhost::World world;
    qxapi::IQuorixDocument3DPtr doc;
    Stand()
    {
        qxhost::PartBuilder top = world.scene().assembly("bench.qxa");
        for (int h = 1; h <= 4; ++h)
            top.child(QStringLiteral("Жгут %1").arg(h).toStdWString())
                .rows({{L"cord_name", QStringLiteral("W%1").arg(h).toStdWString(), L"БЦО Жгута"}});
        doc = qxapi::IQuorixDocument3DPtr(static_cast<qxapi::IQuorixDocument3D*>(&top.document()));
        quorixApp = &world.application();
    }
    ~Stand()
    {
        activeDocumentForDialog = {};
        tableElements.clear();
        titlesDialog.clear();
        doc = {};
        quorixApp = nullptr;
    }
};

// The whole import of the connections: the file read and its records stored into the table of
// connections, which holds stored before each repetition.
void importConnections(benchmark::State& state, const ExchangeFile& file, const std::vector<QString>& stored, Stand& stand,
                       int replaced)
{
    for (auto _ : state) {
        state.PauseTiming();
        if (!SaveStoragesData(stand.doc, connectionTable, stored))
            std::abort();
        state.ResumeTiming();
        ExchangeTables tables;
        QString reason;
        if (!ReadImportFile(file.path, &tables, &reason))
            std::abort();
        ImportCounts counts;
        ImportTableConnectFromXML(tables, false, counts);
        if (counts.connectionsAdded + counts.connectionsReplaced != connectionCount * state.range(0) ||
            counts.connectionsReplaced != replaced)
            std::abort();
    }
}

void BM_FirstImport(benchmark::State& state)
{
    Stand stand;
    importConnections(state, exchange(static_cast<int>(state.range(0))), {}, stand, 0);
}
BENCHMARK(BM_FirstImport)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The same file again, into the table its first import left.
void BM_Reimport(benchmark::State& state)
{
    Stand stand;
    const ExchangeFile& file = exchange(static_cast<int>(state.range(0)));
    ExchangeTables tables;
    QString reason;
    ImportCounts counts;
    if (!ReadImportFile(file.path, &tables, &reason))
        std::abort();
    ImportTableConnectFromXML(tables, false, counts);
    const std::vector<QString> stored = GetStoragesData(stand.doc, connectionTable);
    importConnections(state, file, stored, stand, connectionCount * static_cast<int>(state.range(0)));
}
BENCHMARK(BM_Reimport)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The element list of the file into a list already holding its rows: every row replaces its own,
// and the list is stored.
void BM_ElementListImport(benchmark::State& state)
{
    Stand stand;
    const ExchangeFile& file = elementList(static_cast<int>(state.range(0)));
    DlgPosDesignationsAndContacts dialog;
    ExchangeTables first;
    QString reason;
    if (!ReadImportFile(file.path, &first, &reason))
        std::abort();
    ImportCounts firstCounts;
    ImportPEFromXML(dialog, first, PlanImportedElementList(first, true, false, firstCounts), firstCounts);
    const QVector<QString> listed = tableElements;
    for (auto _ : state) {
        state.PauseTiming();
        tableElements = listed;
        state.ResumeTiming();
        ExchangeTables tables;
        if (!ReadImportFile(file.path, &tables, &reason))
            std::abort();
        ImportCounts counts;
        ImportPEFromXML(dialog, tables, PlanImportedElementList(tables, true, false, counts), counts);
        if (counts.rowsReplaced != elementCount * state.range(0) || !counts.harnessesCreated.isEmpty())
            std::abort();
    }
}
BENCHMARK(BM_ElementListImport)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void plainParse(benchmark::State& state, const QByteArray& bytes)
{
    for (auto _ : state) {
        QDomDocument document;
        if (!document.setContent(bytes, true))
            std::abort();
        benchmark::DoNotOptimize(document);
    }
}

void BM_PlainParse(benchmark::State& state) { plainParse(state, exchange(static_cast<int>(state.range(0))).bytes); }
BENCHMARK(BM_PlainParse)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_PlainParseElementList(benchmark::State& state) { plainParse(state, elementList(static_cast<int>(state.range(0))).bytes); }
BENCHMARK(BM_PlainParseElementList)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The reading alone, for where the time goes.
void BM_ReadTables(benchmark::State& state)
{
    const ExchangeFile& file = exchange(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ExchangeTables tables;
        QString reason;
        if (!ReadImportFile(file.path, &tables, &reason))
            std::abort();
        benchmark::DoNotOptimize(tables);
    }
}
BENCHMARK(BM_ReadTables)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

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
    dataConfig = QStringList(settingsEntryCount);
    // A model of the larger exchange file takes some 750 MB.
    holdHeap(std::size_t{1} << 30);
    return runWithRatios(argc, argv,
                         {{"BM_FirstImport/1", "BM_PlainParse/1"},
                          {"BM_FirstImport/2", "BM_PlainParse/2"},
                          {"BM_Reimport/1", "BM_PlainParse/1"},
                          {"BM_Reimport/2", "BM_PlainParse/2"},
                          {"BM_ElementListImport/1", "BM_PlainParseElementList/1"},
                          {"BM_ElementListImport/2", "BM_PlainParseElementList/2"},
                          {"BM_ReadTables/1", "BM_PlainParse/1"},
                          {"BM_ReadTables/2", "BM_PlainParse/2"},
                          {"BM_FirstImport/2", "BM_FirstImport/1"},
                          {"BM_Reimport/2", "BM_Reimport/1"},
                          {"BM_ElementListImport/2", "BM_ElementListImport/1"},
                          {"BM_ReadTables/2", "BM_ReadTables/1"},
                          {"BM_PlainParse/2", "BM_PlainParse/1"},
                          {"BM_PlainParseElementList/2", "BM_PlainParseElementList/1"}});
}
