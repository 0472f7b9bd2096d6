// Feeds arbitrary bytes to the exchange reader as a file, then the records it reads to every builder
// of an import. Whatever the bytes: the reader ends, a refused file gives no records, and no value
// that passed the builders splits the row or record it goes into.

#include "connections/records.h"
#include "components/ElementRows.h"
#include "fuzzfiles.h"
#include "import/ExchangeXml.h"
#include "import/ImportRecords.h"
#include "import/ImportSanitize.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace {

using fuzzfiles::require;

QList<ImportRecord> recordsOf(const ImportTable& table) { return table.values(); }

void build(const QList<ImportTable>& tables)
{
    const QList<ImportRecord> apparatus = recordsOf(tables[1]);
    const QList<ImportRecord> lugs = recordsOf(tables[4]);
    for (int t : {0, 1, 2}) {
        for (const ImportRecord& record : tables[t]) {
            const QString row = CreateElementString(record);
            if (!row.isEmpty())
                require(SplitElementRow(row).size() == 5 && SplitElementExtras(SplitElementRow(row)[ElementExtras]).size() == 7);
        }
    }
    std::vector<QString> stored;
    int connectionId = 0;
    int cableId = 0;
    QMap<QString, QString> numbers;
    const ImportColours colours;
    for (const ImportRecord& connection : tables[3]) {
        const QStringList adress = GetCordCounterPart(connection, apparatus);
        require(adress.size() == counterPartCount);
        const QStringList wire = GetParamsConnection(connection, adress, &connectionId, colours);
        const QString lug = GetParamsLugs(connection, lugs);
        const QString cable = GetParamsCable(connection, &cableId, numbers);
        require(wire.size() == 6 && lug.count(u'&') == 1 && cable.count(u'$') == cableFieldCount - 1);
        ConnectionEndIndex index(stored);
        const QString id = index.id(index.take(adress));
        const QString record = CreateConnectionString(
            {adress[cpFromBlock], adress[cpFromCounterPart], adress[cpToBlock], adress[cpToCounterPart], adress[cpHarness],
             adress[cpFrom], adress[cpTo], cable.section(u'$', 0, 0), wire[wpColor], id.isEmpty() ? wire[wpId] : id, cable,
             wire[wpMaksId] + u'$' + wire[wpParentId], wire[wpType], wire[wpChain], lug});
        require(record.count(u'#') == recordFieldCount - 1);
        stored.push_back(record);
    }
    const ConnectionEndIndex index(stored);
    require(index.highestConnectionId() >= 0 && index.highestCableId() >= 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QStringList names{"Harnesses", "Apparatus", "Terminals", "Connections", "Lugs", "Materials"};
    const QString path = fuzzfiles::folder().filePath(QStringLiteral("exchange.xml"));
    const QByteArray bytes = fuzzfiles::put(path, data, size);
    // One pass reads what the document model reads.
    QList<ImportTable> streamed;
    QList<ImportTable> modelled;
    QList<ExchangeReadResult> streamedReasons;
    QList<ExchangeReadResult> modelledReasons;
    ExchangeElement streamedRepeat;
    ExchangeElement modelledRepeat;
    ReadExchangeTables(bytes, names, streamed, &streamedReasons, nullptr, &streamedRepeat);
    ReadExchangeTablesByModel(bytes, names, modelled, &modelledReasons, nullptr, &modelledRepeat);
    require(streamed == modelled && streamedReasons == modelledReasons);
    require(streamedRepeat.element == modelledRepeat.element && streamedRepeat.line == modelledRepeat.line);
    QList<ImportTable> tables;
    for (const QString& name : names) {
        ImportTable table;
        ExchangeReadResult reason = ExchangeReadResult::Read;
        const bool read = ReadExchangeTableFile(path, name, table, &reason);
        require(read == (reason == ExchangeReadResult::Read) && read == !table.isEmpty());
        ImportTable fromBytes;
        require(ReadExchangeTable(bytes, name, fromBytes) == read && fromBytes == table);
        tables.append(table);
    }
    build(tables);
    return 0;
}
