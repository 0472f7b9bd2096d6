#include "connection_table/ConnectionEditing.h"

#include "connection_table/ConnectionForming.h"
#include "connection_table/ConnectionRows.h"
#include "connection_table/ConnectionTable.h"
#include "connections/records.h"

#include <QSet>

#include <utility>

namespace {

// Marks are stored joined with "; ": each piece trimmed, so that a change cycle adds no blank.
QStringList marksOf(const QString& field)
{
    QStringList marks;
    for (const QString& piece : field.split(u';', Qt::SkipEmptyParts))
        marks.append(piece.trimmed());
    return marks;
}

} // namespace

void HashedPositions::add(std::size_t hash, int position)
{
    if (position >= int(next_.size())) {
        next_.resize(std::size_t(position) + 1, -1);
        taken_.resize(std::size_t(position) + 1, false);
    }
    const auto chain = chains_.find(hash);
    if (chain == chains_.end())
        chains_.insert(hash, Chain{position, position});
    else
        next_[std::size_t(std::exchange(chain->last, position))] = position;
}

void HashedPositions::take(int position)
{
    if (position >= 0 && position < int(taken_.size()))
        taken_[std::size_t(position)] = true;
}

int HashedPositions::firstOf(std::size_t hash, const std::function<bool(int)>& matches)
{
    const auto chain = chains_.find(hash);
    if (chain == chains_.end())
        return -1;
    // Taken positions at the head of the chain are dropped for good: positions are mostly taken
    // first to last, so many equal keys are not walked again and again.
    int& head = chain->first;
    while (head >= 0 && taken_[std::size_t(head)])
        head = next_[std::size_t(head)];
    for (int p = head; p >= 0; p = next_[std::size_t(p)])
        if (!taken_[std::size_t(p)] && matches(p))
            return p;
    return -1;
}

namespace {

std::size_t shownHash(const QStringList& texts)
{
    std::size_t hash = HashedPositions::hashOf(texts.at(cachedHarness));
    for (int c = 1; c < cachedShownCount; ++c)
        hash = HashedPositions::hashOf(texts.at(c), hash);
    return hash;
}

bool sameShownTexts(const QStringList& row, const QStringList& key)
{
    if (row.size() < cachedShownCount || key.size() < cachedShownCount)
        return false;
    for (int c = 0; c < cachedShownCount; ++c)
        if (row.at(c) != key.at(c))
            return false;
    return true;
}

} // namespace

ConnectionLookups::ConnectionLookups(const QMap<QString, QList<QStringList>>& cachedRows,
                                     const std::vector<ConnectionRecord>& table)
    : ConnectionLookups(cachedRows, table, nullptr)
{
}

ConnectionLookups::ConnectionLookups(const QMap<QString, QList<QStringList>>& cachedRows,
                                     const std::vector<ConnectionRecord>& table, const QList<QStringList>& keys)
    : ConnectionLookups(cachedRows, table, &keys)
{
}

ConnectionLookups::ConnectionLookups(const QMap<QString, QList<QStringList>>& cachedRows,
                                     const std::vector<ConnectionRecord>& table, const QList<QStringList>* keys)
    : cachedRows_(cachedRows), table_(table)
{
    // Per harness, the second texts the keys carry: a row is hashed (all its shown texts) only when
    // its second text is one of them, which reads one text of every other row.
    QHash<QString, QSet<QString>> wanted;
    if (keys)
        for (const QStringList& key : *keys)
            if (key.size() >= cachedShownCount)
                wanted[key.at(cachedHarness)].insert(key.at(cachedBeginField));
    for (auto it = cachedRows.cbegin(); it != cachedRows.cend(); ++it) {
        const QSet<QString>* seconds = nullptr;
        if (keys) {
            const auto found = wanted.constFind(it.key());
            if (found == wanted.cend())
                continue;
            seconds = &found.value();
        }
        HashedPositions& rows = shown_[it.key()];
        for (int r = 0; r < it.value().size(); ++r) {
            const QStringList& row = it.value().at(r);
            if (row.size() >= cachedShownCount && (!seconds || seconds->contains(row.at(cachedBeginField))))
                rows.add(shownHash(row), r);
        }
    }
    for (std::size_t i = 0; i < table.size(); ++i)
        if (!table[i].id.isEmpty())
            records_.add(HashedPositions::hashOf(table[i].id), int(i));
}

int ConnectionLookups::shownRow(const QString& harness, const QStringList& key)
{
    const auto index = shown_.find(harness);
    const auto rows = cachedRows_.constFind(harness);
    if (index == shown_.end() || rows == cachedRows_.cend() || key.size() < cachedShownCount)
        return -1;
    const QList<QStringList>& list = rows.value();
    return index->firstOf(shownHash(key), [&](int r) { return r < list.size() && sameShownTexts(list.at(r), key); });
}

void ConnectionLookups::takeShown(const QString& harness, int row)
{
    const auto index = shown_.find(harness);
    if (index != shown_.end())
        index->take(row);
}

int ConnectionLookups::record(const QString& id)
{
    if (id.isEmpty())
        return -1;
    return records_.firstOf(HashedPositions::hashOf(id),
                            [&](int i) { return i < int(table_.size()) && table_[std::size_t(i)].id == id; });
}

void ConnectionLookups::takeRecord(int position) { records_.take(position); }

QString SingleCableWireId(const ConnectionRecord& record)
{
    const QStringList cables = record.cables.split(u'&');
    if (cables.size() != 1 || cables.first().isEmpty())
        return QString();
    return GetCableParams(cables.first()).id;
}

QList<int> ContactRecordsOfWire(const std::vector<ConnectionRecord>& records, const QString& wireId, QList<int>* taken)
{
    QList<int> found;
    if (wireId.isEmpty())
        return found;
    for (int i = 0; i < static_cast<int>(records.size()); ++i) {
        const ConnectionRecord& fields = records[static_cast<std::size_t>(i)];
        if (fields.type != contactConnectionType || taken->contains(i))
            continue;
        if (SingleCableWireId(fields) != wireId)
            continue;
        found.append(i);
        taken->append(i);
    }
    return found;
}

int RecordCableCount(const ConnectionRecord& record)
{
    return static_cast<int>(record.cables.split(u'&', Qt::SkipEmptyParts).size());
}

QStringList RestoredWireRow(const ConnectionRecord& fields, int cable, const QString& colourName)
{
    const QStringList marks = marksOf(fields.marks);
    const QStringList cables = fields.cables.split(u'&', Qt::SkipEmptyParts);
    const CableEntry data = GetCableParams(cables.value(cable));
    QStringList row(wireRowFieldCount);
    row[wireMark] = marks.value(cable);
    row[wireCount] = data.wireCount;
    row[wireDocument] = data.document;
    row[wireCores] = data.coreCount;
    row[wireDiametr] = data.diametr;
    row[wireMass] = data.mass;
    row[wireColour] = colourName;
    row[wireExtra] = data.wireDiametr;
    row[wireCoreNumber] = data.coreNumber;
    row[wireKind] = fields.type;
    row[wireId] = data.id;
    row[wireConnectionId] = fields.id;
    row[wireLugs] = fields.lugs;
    return row;
}

QStringList RestoredContactRow(const ConnectionRecord& fields, const QString& colourName)
{
    std::vector<QString> adress = GetConnectionAdress(fields);
    // An empty record gives no address at all.
    adress.resize(adressCount);
    // The whole cable list read as one entry: a contact record carries one.
    const CableEntry data = GetCableParams(fields.cables);
    // "block*connector:contact - block*connector:contact"; a ':' inside a contact number is dropped.
    auto end = [&](AdressIndex block, AdressIndex part, AdressIndex pin) {
        const QString& b = adress[block];
        const QString& p = adress[part];
        const QString& contact = adress[pin];
        QString text;
        if (b.isEmpty() && p.isEmpty())
            return text;
        if (!b.isEmpty())
            text = p.isEmpty() ? b : b + u'*' + p;
        if (!contact.isEmpty())
            text += u':' + QString(contact).remove(u':');
        return text;
    };
    QStringList row(contactRowFieldCount);
    row[contactHarness] = adress[adrCord];
    row[contactCordBeginField] = adress[adrCordBeginField];
    row[contactCordEndField] = adress[adrCordEndField];
    row[contactRowStartEnd] = end(adrBeginBlock, adrBeginPart, adrBeginPin);
    row[contactRowEndEnd] = end(adrEndBlock, adrEndPart, adrEndPin);
    row[contactEnds] = row[contactRowStartEnd] + QStringLiteral(" - ") + row[contactRowEndEnd];
    row[contactChain] = fields.chain;
    row[contactMarks] = marksOf(fields.marks).join(QStringLiteral("; "));
    row[contactCoreNumber] = data.coreNumber;
    row[contactKind] = data.kind;
    row[contactMark] = row[contactMarks];
    row[contactDocument] = data.document;
    row[contactCores] = data.coreCount;
    row[contactDiametr] = data.diametr;
    row[contactMass] = data.mass;
    row[contactColour] = colourName;
    row[contactExtra] = data.wireDiametr;
    row[contactWireCount] = data.wireCount;
    row[contactWireId] = data.id;
    row[contactConnectionId] = fields.id;
    row[contactLugs] = fields.lugs;
    return row;
}

namespace {

// The type of a record, an empty one read as block to block.
QString connectionType(const ConnectionRecord& fields)
{
    return fields.type.isEmpty() ? blockConnectionType.toString() : fields.type;
}

} // namespace

bool ChangeLeftUnedited(const ConnectionRecord& stored, const ConnectionRecord& returned, const QString& colourWrittenBack)
{
    const QString type = connectionType(stored);
    if (connectionType(returned) != type || returned.color != colourWrittenBack)
        return false;
    if (type == contactConnectionType)
        return RestoredContactRow(stored, QString()) == RestoredContactRow(returned, QString());
    // The ends the dialog's address lists show; it keeps no contact of a block connection.
    const int cables = RecordCableCount(stored);
    if (ContactsKey(stored) != ContactsKey(returned) || RecordCableCount(returned) != cables)
        return false;
    for (int i = 0; i < cables; ++i) {
        QStringList was = RestoredWireRow(stored, i, QString());
        QStringList is = RestoredWireRow(returned, i, QString());
        // The type was compared above, an empty one as "0".
        was[wireKind] = is[wireKind] = QString();
        if (was != is)
            return false;
    }
    return true;
}

ConnectionRecord WithStoredAllowances(const ConnectionRecord& stored, const ConnectionRecord& returned)
{
    QHash<QString, CableEntry> storedById;
    for (const CableEntry& entry : CableEntriesOf(stored.cables))
        if (!entry.id.isEmpty() && !storedById.contains(entry.id))
            storedById.insert(entry.id, entry);
    if (storedById.isEmpty())
        return returned;
    return WithCableEntries(returned, [&storedById](CableEntry& entry) {
        const auto kept = storedById.constFind(entry.id);
        if (entry.id.isEmpty() || kept == storedById.cend())
            return;
        entry.reach(cabSagAllowance);
        entry.mountAllowance = kept->mountAllowance;
        entry.sagAllowance = kept->sagAllowance;
    });
}

ConnectionRecord ChangedRecordToKeep(const ConnectionRecord& stored, const ConnectionRecord& returned,
                                     const QString& colourWrittenBack)
{
    return ChangeLeftUnedited(stored, returned, colourWrittenBack) ? stored : WithStoredAllowances(stored, returned);
}

QList<int> FilterColumns(int kind)
{
    switch (kind) {
    case 1:
        return {cachedBeginField, cachedEndField};
    case 2:
        return {cachedHarness};
    case 3:
        return {cachedChain};
    default:
        return {cachedMarks};
    }
}

bool FilterRowMatches(const QStringList& row, const QList<int>& columns, const QString& text)
{
    for (int c : columns) {
        const QString cell = row.value(c);
        if (text.isEmpty() ? cell.isEmpty() : cell.contains(text))
            return true;
    }
    return false;
}

ConnectionRecord MoveRecordToHarness(ConnectionRecord fields, const QString& target)
{
    // The harness and the part after it; further parts go.
    const auto moved = [&target](const QString& address) { return target + u'*' + PartOfAddress(address).toString(); };
    if (fields.holds(recCordBeginAddress))
        fields.cordBeginAddress = moved(fields.cordBeginAddress);
    if (fields.holds(recCordEndAddress))
        fields.cordEndAddress = moved(fields.cordEndAddress);
    return fields;
}

QList<std::pair<QString, QString>> CableSharers(const std::vector<ConnectionRecord>& table,
                                                const QList<std::pair<QString, QString>>& changed,
                                                const QSet<QString>& passed)
{
    const auto cableIds = [](QStringView cables, const std::function<bool(int)>& take) {
        for (QStringView cable : cables.split(u'&', Qt::SkipEmptyParts))
            if (const int id = SharedCableId(CableIdOf(cable)); id != 0 && take(id))
                return true;
        return false;
    };
    QHash<QString, QSet<int>> ids;
    for (const auto& change : changed)
        cableIds(change.second, [&ids, &change](int id) {
            ids[change.first].insert(id);
            return false;
        });
    QList<std::pair<QString, QString>> sharers;
    if (ids.isEmpty())
        return sharers;
    for (const ConnectionRecord& record : table) {
        const QStringView cord = CordOfAddress(record.cordBeginAddress);
        // A few harnesses at most: each is compared, no name is copied.
        for (auto harness = ids.cbegin(); harness != ids.cend(); ++harness)
            if (cord == harness.key()) {
                if (cableIds(record.cables, [&harness](int id) { return harness->contains(id); }))
                    if (!passed.contains(record.id))
                        sharers.append({harness.key(), record.id});
                break;
            }
    }
    return sharers;
}

QString PartnerCableId(const QString& cableList)
{
    const CableEntry entry = GetCableParams(cableList);
    if (entry.kind == QLatin1String("1") && entry.coreCount == QLatin1String("1"))
        return entry.id;
    return QString();
}

QString PartnerCableListMarked(const QString& cableList)
{
    CableEntry entry = GetCableParams(cableList);
    entry.reach(cabCoreNumber);
    entry.coreNumber = QStringLiteral("1");
    return FormatCableEntry(entry);
}

ConnectionRecord PartnerRecordMarked(ConnectionRecord record, const QString& cableId)
{
    if (cableId.isEmpty())
        return record;
    // The first entry of the cable only.
    bool marked = false;
    return WithCableEntries(std::move(record), [&](CableEntry& entry) {
        if (marked || entry.id != cableId)
            return;
        entry.reach(cabWireDiametr);
        entry.coreCount = QStringLiteral("1");
        marked = true;
    });
}
