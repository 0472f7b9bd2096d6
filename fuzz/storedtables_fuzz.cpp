// Feeds arbitrary text to the readers of whole stored tables, one stored value a line: the table of
// connections as the tree of connections, its upgrade, the harness panel and the information window
// read it; the same values as contact rows and as the element list. No reader may crash, and each
// hands back only what the table holds.

#include "components/ElementListOrder.h"
#include "connection_table/ConnectionRows.h"
#include "connection_table/ConnectionTable.h"
#include "connection_table/PartConnections.h"
#include "connection_table/TableConnectRules.h"
#include "connections/contactrow.h"
#include "connections/records.h"
#include "routing/cordlisting.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void require(bool ok)
{
    if (!ok)
        std::abort();
}

// The valid wire ids of the entries already in the current format.
QList<int> soundIds(const std::vector<QString>& table)
{
    QList<int> ids;
    for (const QString& record : table)
        for (const QString& entry : record.section(u'#', 7, 7).split(u'&', Qt::SkipEmptyParts))
            if (!TableNeedsReassembly({ParseConnectionRecord(QStringLiteral("#######") + entry)}))
                ids << CableIdValue(entry.section(u'$', 9, 9));
    return ids;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList lines = text.split(u'\n');
    const std::vector<QString> table(lines.begin(), lines.end());

    // The tree: one cached row of seventeen texts per record, the colours looked up in the same lines.
    for (const QString& record : table) {
        const QStringList row = CachedConnectionRow(ParseConnectionRecord(record), lines);
        require(row.size() == cachedRowCount);
        require(row.at(0) == RecordStartHarness(ParseConnectionRecord(record)) || record.isEmpty());
    }

    // The upgrade: records without an entry in the earlier format keep their bytes, the sound ids
    // stay, and every id it gives is new to the table (the contact records of one earlier cable
    // share theirs).
    std::vector<ConnectionRecord> upgraded = ParseConnectionRecords(table);
    const QList<int> before = soundIds(table);
    if (ReassembleTableConnections(upgraded)) {
        require(upgraded.size() == table.size());
        require(!TableNeedsReassembly(upgraded));
        for (std::size_t i = 0; i < table.size(); ++i)
            if (!TableNeedsReassembly({ParseConnectionRecord(table[i])}))
                require(FormatConnectionRecord(upgraded[i]) == table[i]);
        if (!before.isEmpty()) {
            QList<int> after = soundIds(FormatConnectionRecords(upgraded));
            for (int id : before)
                after.removeOne(id);
            const QSet<int> given(after.begin(), after.end());
            for (int id : given)
                require(!before.contains(id));
        }
    }

    // The harness panel: for each harness (a few), rows point at records of that harness.
    const std::vector<ConnectionRecord> records = ParseConnectionRecords(table);
    QStringList cords;
    for (const ConnectionRecord& record : records) {
        const QString cord = RecordStartHarness(record);
        if (!cords.contains(cord) && cords.size() < 4)
            cords << cord;
    }
    for (const QString& cord : cords)
        for (const CordRow& row : ListCordConnections(records, cord).rows) {
            require(row.record >= 0 && row.record < static_cast<int>(records.size()));
            require(RecordStartHarness(records[static_cast<std::size_t>(row.record)]) == cord);
        }

    // The information window: at most one line per record, for the block and connector of the first.
    const std::vector<QString> first = GetConnectionAdress(records.front());
    if (first.size() == std::size_t(adressCount))
        for (bool connector : {false, true}) {
            const QString listed =
                PartConnectionLines(records, first[adrBeginBlock], first[adrBeginPart], connector, QStringLiteral("\n"));
            require(listed.count(u'\n') <= static_cast<qsizetype>(table.size()));
        }

    // Contact rows: all rows, or the checked ones, or all when none is checked.
    for (bool fullTable : {false, true})
        for (bool allRows : {false, true}) {
            const auto pins = ContactPinSignals(table, fullTable, allRows);
            require(pins.size() <= table.size());
            require(!allRows || pins.size() == table.size());
            for (const auto& [name, chain] : pins)
                require(!fullTable || chain.isEmpty());
        }

    // The element list: every non-empty value once, each with its three fields at least.
    qsizetype filled = 0;
    for (const QString& row : table)
        filled += row.isEmpty() ? 0 : 1;
    const QList<QStringList> rows = StoredElementRowsInOrder(lines);
    require(rows.size() == filled);
    for (const QStringList& row : rows)
        require(row.size() >= 3);
    return 0;
}
