// The import's connections: the records of the connection rows against the table as stored, the
// table stored once with the routes kept true, then placed when chosen.
#include "import/ImportDriver.h"

#include "connections/records.h"
#include "connections/routeupkeep.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/globals.h"
#include "journal/storages.h"
#include "import/ImportPlacement.h"
#include "import/ImportRecords.h"
#include "import/ImportSteps.h"

#include <QHash>
#include <QSet>

using namespace qxapi;

namespace {

// The record with the id of each cable entry that ids gives another id for replaced by that id.
QString WithCableIds(const QString& record, const QHash<QString, QString>& ids)
{
    if (ids.isEmpty())
        return record;
    return FormatConnectionRecord(WithCableEntries(ParseConnectionRecord(record), [&ids](CableEntry& entry) {
        if (entry.holds(cabId))
            if (const auto id = ids.constFind(entry.id); id != ids.cend())
                entry.id = *id;
    }));
}

// The id of a record's first cable entry; empty when it has none.
QString FirstCableId(const QString& record)
{
    const QList<CableEntry> cables = CableEntriesOf(ParseConnectionRecord(record).cables);
    return cables.isEmpty() ? QString() : cables.front().id;
}

} // namespace

std::vector<QString> ConnectionRecordsFromRows(const ImportTable& connections, const ImportTable& apparatusTable,
                                               const ImportTable& lugsTable, std::vector<QString>& stored, ImportCounts& counts,
                                               std::vector<ReplacedRecord>* replaced)
{
    // The stored records are read once: their ends and ids, and the highest ids.
    ConnectionEndIndex storedEnds(stored);
    int maxConnection = storedEnds.highestConnectionId();
    int maxCable = storedEnds.highestCableId();
    const QList<ImportRecord> apparatusRows = apparatusTable.values();
    const ApparatusIndex apparatus(apparatusRows);
    const QList<ImportRecord> lugRows = lugsTable.values();
    const LugIndex lugs(lugRows);
    QMap<QString, QString> numberCables;
    // The colours file does not change during an import: it is read once.
    const QStringList colours = ImportColours();
    std::vector<QString> added;
    added.reserve(static_cast<std::size_t>(connections.size()));
    // The file's row of each record built.
    std::vector<int> addedRows;
    // The cable ids this import gave that take over a stored record's, and the stored ids taken: a
    // stored cable is taken over by one given id only.
    QHash<QString, QString> keptCableIds;
    QSet<int> takenCableIds;
    // The stored record each replacement replaces, by its position in added.
    std::vector<std::pair<int, std::size_t>> replacements;
    const QString table = QStringLiteral("Connections");
    // The colour names not found, by name, at their place in counts.
    QHash<QString, std::size_t> colourAt;
    for (auto row = connections.cbegin(); row != connections.cend(); ++row) {
        const ImportRecord& connection = row.value();
        const QString from = connection.value(QStringLiteral("From"));
        const QString to = connection.value(QStringLiteral("To"));
        // A cable's shield to its drain, or a row half written: no wire to make of it.
        QString missing = GetHarness(connection).isEmpty() ? translateTextToQString(L"у соединения нет жгута") : QString();
        if (missing.isEmpty() && (from.isEmpty() || to.isEmpty()))
            missing = from.isEmpty() && to.isEmpty()
                          ? translateTextToQString(L"у соединения нет концов")
                          : Quoted(L"у соединения один конец", from.isEmpty() ? to : from);
        if (!missing.isEmpty()) {
            ++counts.connectionsSkipped;
            RowSkipped(table, row.key(), missing, counts);
            continue;
        }
        const QStringList adress = GetCordCounterPart(connection, apparatus);
        if (const QString refused = RefusedCounterPartDesignation(adress); !refused.isEmpty()) {
            ++counts.connectionsSkipped;
            RowSkipped(table, row.key(), RefusedDesignationReason(refused), counts);
            continue;
        }
        // Checked before any id is given: a row not taken uses none.
        if (NumbersRefused(table, row.key(), ConnectionNumberFaults(connection), counts)) {
            ++counts.connectionsSkipped;
            continue;
        }
        QStringList params = GetParamsConnection(connection, adress, &maxConnection, colours);
        // Stored without a colour, as the colours table gives none; named.
        if (const QString colour = connection.value(QStringLiteral("Color")); params[wpColor].isEmpty() && !colour.isEmpty()) {
            const auto at = colourAt.constFind(colour);
            if (at == colourAt.cend()) {
                colourAt.insert(colour, counts.coloursNotFound.size());
                counts.coloursNotFound.push_back({colour, {row.key()}});
            } else {
                counts.coloursNotFound[*at].second.append(row.key());
            }
        }
        const QString lug = GetParamsLugs(connection, lugs);
        const QString cable = GetParamsCable(connection, &maxCable, numberCables);
        const int found = storedEnds.take(adress);
        if (found >= 0) {
            params[wpId] = storedEnds.id(found);
            ++counts.connectionsReplaced;
            const QString given = GetCableParams(cable).id;
            const QString storedId = FirstCableId(stored[static_cast<std::size_t>(found)]);
            // Only an id that names a cable is kept, once, however it is written ("30", "30.0").
            const int storedCable = SharedCableId(storedId);
            if (storedCable > 0 && !keptCableIds.contains(given) && !takenCableIds.contains(storedCable)) {
                keptCableIds.insert(given, storedId);
                takenCableIds.insert(storedCable);
            }
            replacements.emplace_back(found, added.size());
        } else {
            ++counts.connectionsAdded;
        }
        added.push_back(CreateConnectionString(
            {adress[cpFromBlock], adress[cpFromCounterPart], adress[cpToBlock], adress[cpToCounterPart], adress[cpHarness],
             adress[cpFrom], adress[cpTo], GetCableParams(cable).mark, params[wpColor], params[wpId], cable,
             params[wpMaksId] + u'$' + params[wpParentId], params[wpType], params[wpChain], lug}));
        addedRows.push_back(row.key());
    }
    for (QString& record : added)
        record = WithCableIds(record, keptCableIds);
    // A replaced record keeps its row, so that the rows of a cable the file leaves as it was stay
    // where they stood; the new ones follow the last row in the file's order.
    std::vector<bool> replacing(added.size(), false);
    // Where each record built stands in stored.
    std::vector<std::size_t> positions(added.size());
    if (replaced)
        replaced->reserve(replaced->size() + replacements.size());
    for (const auto& [found, at] : replacements) {
        QString& row = stored[static_cast<std::size_t>(found)];
        // The record replaced is kept once, parsed; what replaces it stays text in its row.
        if (replaced)
            replaced->push_back({ParseConnectionRecord(row), static_cast<std::size_t>(found)});
        row = added[at];
        replacing[at] = true;
        positions[at] = static_cast<std::size_t>(found);
    }
    for (std::size_t at = 0; at < added.size(); ++at)
        if (!replacing[at]) {
            positions[at] = stored.size();
            stored.push_back(added[at]);
        }
    // A row whose record the documents will leave out for its cable is taken, and named.
    const std::vector<QStringList> cableFaults = CableFaultsAt(stored, positions);
    for (std::size_t at = 0; at < added.size(); ++at)
        if (!cableFaults[at].isEmpty())
            counts.cablesLeftOut << RowLine(table, addedRows[at], cableFaults[at].join(QStringLiteral(", ")));
    return added;
}

void ImportTableConnectFromXML(const ExchangeTables& tables, bool placement, ImportCounts& counts)
{
    const IQuorixDocument3DPtr doc = ActiveDocument3D();
    if (!doc)
        return;
    std::vector<QString> stored = GetStoragesData(doc, ConnectionTableStorage());
    std::vector<ReplacedRecord> replaced;
    const std::vector<QString> added =
        ConnectionRecordsFromRows(tables.connections, tables.apparatus, tables.lugs, stored, counts, &replaced);
    if (!added.empty()) {
        // Routes renamed by the import's renames stay so, with the table stored by them.
        QStringList renamedBefore;
        for (const QString& harness : counts.routesRenamed)
            renamedBefore.append(translateTextToQString(L"Трассы жгута %1 переименованы.").arg(harness));
        StoreKeepingRoutesTrue(doc, stored, [&replaced, &stored] {
            RoutesKept kept = KeepRoutesTrue(replaced, stored);
            replaced = {};
            return kept;
        }, counts, renamedBefore);
    }
    if (placement) {
        counts.placement = ImportTableConnectFromXML_SetPlacement(ParseConnectionRecords(added));
        counts.placed = true;
    }
}
