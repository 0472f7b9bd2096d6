// The import's connections: the records of the connection rows against the table as stored, the
// table stored once with the routes kept true, then placed when chosen.
#include "import/ImportDriver.h"

#include "connections/records.h"
#include "connections/routeupkeep.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/ReferenceTableFiles.h"
#include "frame/globals.h"
#include "journal/storages.h"
#include "import/ImportPlacement.h"
#include "import/ImportRecords.h"
#include "import/ImportSteps.h"

#include <QHash>
#include <QSet>

#include <utility>

using namespace qxapi;

namespace {

// Where the id of the cable entry of a record the import built stands in its text (an imported
// connection carries one cable).
std::pair<qsizetype, qsizetype> CableIdPlace(const QString& record)
{
    const QStringView id = CableIdOf(CablesOfRecord(record));
    return id.isNull() ? std::pair<qsizetype, qsizetype>{-1, 0} : std::pair<qsizetype, qsizetype>{id.data() - record.data(), id.size()};
}

// What the documents leave a core out for, as the import names it: a conflict of marks, another
// cable's id, or a core beyond the count of its cable (number: the file's cable number, when given).
QString CableFault(CableTally::Weight weight, QStringView entry, const CableTally& cables, const QString& number)
{
    const QStringView id = CableIdOf(entry);
    switch (weight) {
    case CableTally::Weight::Core:
        break;
    case CableTally::Weight::MarkConflict:
        return MarkConflictFault(id, GetCableParams(entry).mark, cables.mark(id));
    case CableTally::Weight::OtherCable:
        return NumberFaultText(u"id кабеля", id);
    case CableTally::Weight::BeyondCores:
        return translateTextToQString(L"%1: жила сверх числа его жил (%2)")
            .arg(Quoted(L"кабель", number.isEmpty() ? id.toString() : number), cables.coreCount(id).toString());
    }
    return {};
}

// The connections of harness a re-import lacks, which stay in the table: the first ones only when
// there are many, the rest counted.
QString NotInFileText(const QString& harness, const QStringList& ends)
{
    constexpr qsizetype named = 10;
    return translateTextToQString(L"В файле нет соединений жгута %1, они оставлены в таблице соединений: %2")
               .arg(harness, ends.mid(0, named).join(QStringLiteral(", "))) +
           (ends.size() > named ? u' ' + translateTextToQString(L"и ещё %1").arg(ends.size() - named) : QString());
}

} // namespace

std::vector<QString> ConnectionRecordsFromRows(const ImportTable& connections, const ImportTable& apparatusTable,
                                               const ImportTable& lugsTable, std::vector<QString>& stored, ImportCounts& counts,
                                               std::vector<ReplacedRecord>* replaced)
{
    // The stored records are read once: their ends, ids and cables, and the highest ids.
    ConnectionEndIndex storedEnds(stored);
    int maxConnection = storedEnds.highestConnectionId();
    int maxCable = storedEnds.highestCableId();
    const QList<ImportRecord> apparatusRows = apparatusTable.values();
    const ApparatusIndex apparatus(apparatusRows);
    const QList<ImportRecord> lugRows = lugsTable.values();
    const LugIndex lugs(lugRows);
    QMap<QString, QString> numberCables;
    // The colours file does not change during an import: it is read once.
    const ImportColours colours;
    std::vector<QString> added;
    added.reserve(static_cast<std::size_t>(connections.size()));
    // The file's row of each record built, and the cable id it was given.
    std::vector<int> addedRows;
    std::vector<QString> givenCableIds;
    // The cable ids this import gave that take over a stored record's, and the stored ids taken: a
    // stored cable is taken over by one given id only.
    QHash<QString, QString> keptCableIds;
    QSet<int> takenCableIds;
    // The stored record each replacement replaces, by its position in added.
    std::vector<std::pair<int, std::size_t>> replacements;
    // The harnesses whose connections the file carries; rows of one harness mostly follow each other.
    QSet<QString> carried;
    QString lastCarried;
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
        if (carried.isEmpty() || adress[cpHarness] != lastCarried) {
            lastCarried = adress[cpHarness];
            carried.insert(lastCarried);
        }
        // Checked before any id is given: a row not taken uses none. Its stored record stays, the
        // file's all the same.
        if (NumbersRefused(table, row.key(), ConnectionNumberFaults(connection), counts)) {
            ++counts.connectionsSkipped;
            storedEnds.take(adress);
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
        const CableEntry cable = ImportCableEntry(connection, &maxCable, numberCables);
        const int found = storedEnds.take(adress);
        if (found >= 0) {
            params[wpId] = storedEnds.id(found);
            ++counts.connectionsReplaced;
            const QString storedId = storedEnds.firstCableId(static_cast<std::size_t>(found));
            // Only an id that names a cable is kept, once, however it is written ("30", "30.0").
            const int storedCable = SharedCableId(storedId);
            if (storedCable > 0 && !keptCableIds.contains(cable.id) && !takenCableIds.contains(storedCable)) {
                keptCableIds.insert(cable.id, storedId);
                takenCableIds.insert(storedCable);
            }
            replacements.emplace_back(found, added.size());
        } else {
            ++counts.connectionsAdded;
        }
        added.push_back(CreateConnectionString(
            {adress[cpFromBlock], adress[cpFromCounterPart], adress[cpToBlock], adress[cpToCounterPart], adress[cpHarness],
             adress[cpFrom], adress[cpTo], cable.mark, params[wpColor], params[wpId], FormatCableEntry(cable),
             params[wpMaksId] + u'$' + params[wpParentId], params[wpType], params[wpChain], lug}));
        addedRows.push_back(row.key());
        givenCableIds.push_back(cable.id);
    }
    // A cable the file leaves as it was stays the same cable: its cores take its stored id.
    if (!keptCableIds.isEmpty())
        for (std::size_t at = 0; at < added.size(); ++at)
            if (const auto kept = keptCableIds.constFind(givenCableIds[at]); kept != keptCableIds.cend())
                if (const auto [place, length] = CableIdPlace(added[at]); place >= 0)
                    added[at].replace(place, length, *kept);
    givenCableIds = {};

    // A replaced record keeps its row, so that the rows of a cable the file leaves as it was stay
    // where they stood; the new ones follow the last row in the file's order.
    std::vector<int> replacedBy(stored.size(), -1);
    std::vector<bool> replacing(added.size(), false);
    for (const auto& [found, at] : replacements) {
        replacedBy[static_cast<std::size_t>(found)] = static_cast<int>(at);
        replacing[at] = true;
    }
    // A row whose record the documents will leave out for its cable is taken, and named: the table as
    // the import leaves it weighed in its order, each stored record read where it stands.
    {
        CableTally cables(stored.size() + added.size());
        std::vector<QStringList> faults(added.size());
        const auto weigh = [&](QStringView list, int at) {
            for (const QStringView entry : list.tokenize(u'&', Qt::SkipEmptyParts)) {
                const CableTally::Weight weight = cables.weigh(entry);
                if (at >= 0 && weight != CableTally::Weight::Core)
                    faults[static_cast<std::size_t>(at)].append(
                        CableFault(weight, entry, cables, connections.value(addedRows[static_cast<std::size_t>(at)]).value(QStringLiteral("NumberCable"))));
            }
        };
        for (std::size_t i = 0; i < stored.size(); ++i)
            weigh(replacedBy[i] >= 0 ? CablesOfRecord(added[static_cast<std::size_t>(replacedBy[i])]) : storedEnds.cables(i), replacedBy[i]);
        for (std::size_t at = 0; at < added.size(); ++at)
            if (!replacing[at])
                weigh(CablesOfRecord(added[at]), static_cast<int>(at));
        for (std::size_t at = 0; at < added.size(); ++at)
            if (!faults[at].isEmpty())
                counts.cablesLeftOut << RowLine(table, addedRows[at], faults[at].join(QStringLiteral(", ")));
    }
    // The stored records of a harness the file carries that the file no longer has stay, named.
    {
        std::vector<std::pair<QString, QStringList>> left;
        QHash<QString, std::size_t> harnessAt;
        const auto end = [](const QString& part, const QString& pin) { return pin.isEmpty() ? part : part + u':' + pin; };
        for (const std::size_t i : storedEnds.notTaken(carried)) {
            const ConnectionMatchFields fields = GetConnectionMatchFields(stored[i]);
            auto at = harnessAt.constFind(fields.cord);
            if (at == harnessAt.cend()) {
                at = harnessAt.insert(fields.cord, left.size());
                left.push_back({fields.cord, {}});
            }
            left[*at].second << end(fields.cordBeginPart, fields.cordBeginPin) + QStringLiteral(" – ") +
                                    end(fields.cordEndPart, fields.cordEndPin);
        }
        for (const auto& [harness, ends] : left)
            counts.recordsNotInFile << NotInFileText(harness, ends);
    }

    if (replaced)
        replaced->reserve(replaced->size() + replacements.size());
    for (const auto& [found, at] : replacements) {
        QString& row = stored[static_cast<std::size_t>(found)];
        // The record replaced is kept as it was stored, read only where the routes weigh it.
        if (replaced)
            replaced->push_back({std::exchange(row, added[at]), static_cast<std::size_t>(found)});
        else
            row = added[at];
    }
    for (std::size_t at = 0; at < added.size(); ++at)
        if (!replacing[at])
            stored.push_back(added[at]);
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
