#include "connection_table/ConnectionEditing.h"

#include "connection_table/ConnectionForming.h"
#include "connection_table/ConnectionRows.h"
#include "connection_table/ConnectionTable.h"
#include "connections/records.h"

#include <QSet>

#include <utility>

namespace {

QStringList recordFields(const QString& record) { return PadFields(record.split(u'#'), recordFieldCount); }

// Marks are stored joined with "; ": each piece trimmed, so that a change cycle adds no blank.
QStringList marksOf(const QString& field)
{
    QStringList marks;
    for (const QString& piece : field.split(u';', Qt::SkipEmptyParts))
        marks.append(piece.trimmed());
    return marks;
}

} // namespace

QString RecordConnectionId(const QString& record)
{
    QStringView id;
    return RecordIdField(record, &id) ? id.toString() : QString();
}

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
    std::size_t hash = HashedPositions::hashOf(texts.at(0));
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

ConnectionLookups::ConnectionLookups(const QMap<QString, QList<QStringList>>& cachedRows, const std::vector<QString>& table)
    : ConnectionLookups(cachedRows, table, nullptr)
{
}

ConnectionLookups::ConnectionLookups(const QMap<QString, QList<QStringList>>& cachedRows, const std::vector<QString>& table,
                                     const QList<QStringList>& keys)
    : ConnectionLookups(cachedRows, table, &keys)
{
}

ConnectionLookups::ConnectionLookups(const QMap<QString, QList<QStringList>>& cachedRows, const std::vector<QString>& table,
                                     const QList<QStringList>* keys)
    : cachedRows_(cachedRows), table_(table)
{
    // Per harness, the second texts the keys carry: a row is hashed (all its shown texts) only when
    // its second text is one of them, which reads one text of every other row.
    QHash<QString, QSet<QString>> wanted;
    if (keys)
        for (const QStringList& key : *keys)
            if (key.size() >= cachedShownCount)
                wanted[key.at(0)].insert(key.at(1));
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
            if (row.size() >= cachedShownCount && (!seconds || seconds->contains(row.at(1))))
                rows.add(shownHash(row), r);
        }
    }
    for (std::size_t i = 0; i < table.size(); ++i) {
        QStringView id;
        if (RecordIdField(table[i], &id) && !id.isEmpty())
            records_.add(HashedPositions::hashOf(id), int(i));
    }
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
    return records_.firstOf(HashedPositions::hashOf(id), [&](int i) {
        QStringView found;
        return i < int(table_.size()) && RecordIdField(table_[std::size_t(i)], &found) && found == id;
    });
}

void ConnectionLookups::takeRecord(int position) { records_.take(position); }

QString SingleCableWireId(const QString& record)
{
    const QStringList cables = record.split(u'#').value(7).split(u'&');
    if (cables.size() != 1 || cables.first().isEmpty())
        return QString();
    return cables.first().split(u'$').value(9);
}

QList<int> ContactRecordsOfWire(const std::vector<QString>& records, const QString& wireId, QList<int>* taken)
{
    QList<int> found;
    if (wireId.isEmpty())
        return found;
    for (int i = 0; i < static_cast<int>(records.size()); ++i) {
        const QStringList fields = recordFields(records[static_cast<std::size_t>(i)]);
        if (fields[9] != QLatin1String("1") || taken->contains(i))
            continue;
        if (SingleCableWireId(records[static_cast<std::size_t>(i)]) != wireId)
            continue;
        found.append(i);
        taken->append(i);
    }
    return found;
}

int RecordCableCount(const QString& record)
{
    return static_cast<int>(recordFields(record)[7].split(u'&', Qt::SkipEmptyParts).size());
}

QStringList RestoredWireRow(const QString& record, int cable, const QString& colourName)
{
    const QStringList fields = recordFields(record);
    const QStringList marks = marksOf(fields[4]);
    const QStringList cables = fields[7].split(u'&', Qt::SkipEmptyParts);
    const QStringList data = PadFields(cables.value(cable).split(u'$'), cableFieldCount);
    QStringList row(wireRowFieldCount);
    row[0] = marks.value(cable);
    row[1] = data[1];
    row[2] = data[2];
    row[3] = data[3];
    row[5] = data[5];
    row[6] = data[6];
    row[7] = colourName;
    row[8] = data[13];
    row[9] = data[12];
    row[10] = fields[9];
    row[11] = data[9];
    row[12] = fields[6];
    row[13] = fields[11];
    return row;
}

QStringList RestoredContactRow(const QString& record, const QString& colourName)
{
    const QStringList fields = recordFields(record);
    std::vector<QString> adress = GetConnectionAdress(record);
    // An empty record gives no address at all.
    adress.resize(adressCount);
    const QStringList data = PadFields(fields[7].split(u'$'), cableFieldCount);
    // "block*connector:contact - block*connector:contact"; a ':' inside a contact number is dropped.
    auto end = [&](int block, int part, int pin) {
        const QString& b = adress[static_cast<std::size_t>(block)];
        const QString& p = adress[static_cast<std::size_t>(part)];
        const QString& contact = adress[static_cast<std::size_t>(pin)];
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
    row[0] = adress[adrCord];
    row[1] = adress[adrCordBeginField];
    row[2] = adress[adrCordEndField];
    row[contactRowStartEnd] = end(adrBeginBlock, adrBeginPart, adrBeginPin);
    row[contactRowEndEnd] = end(adrEndBlock, adrEndPart, adrEndPin);
    row[3] = row[contactRowStartEnd] + QStringLiteral(" - ") + row[contactRowEndEnd];
    row[4] = fields[10];
    row[5] = marksOf(fields[4]).join(QStringLiteral("; "));
    row[6] = data[12];
    row[7] = data[11];
    row[8] = row[5];
    row[9] = data[2];
    row[10] = data[3];
    row[11] = data[5];
    row[12] = data[6];
    row[13] = colourName;
    row[14] = data[13];
    row[15] = data[1];
    row[16] = data[9];
    row[17] = fields[6];
    row[18] = fields[11];
    return row;
}

namespace {

// The type of a record, an empty one read as block to block.
QString connectionType(const QStringList& fields) { return fields[9].isEmpty() ? QStringLiteral("0") : fields[9]; }

QList<QStringList> cableEntries(const QString& record)
{
    QList<QStringList> entries;
    for (const QString& cable : recordFields(record)[7].split(u'&', Qt::SkipEmptyParts))
        entries.append(PadFields(cable.split(u'$'), cableFieldCount));
    return entries;
}

} // namespace

bool ChangeLeftUnedited(const QString& stored, const QString& returned, const QString& colourWrittenBack)
{
    const QStringList s = recordFields(stored);
    const QStringList r = recordFields(returned);
    const QString type = connectionType(s);
    if (connectionType(r) != type || r[5] != colourWrittenBack)
        return false;
    if (type == QLatin1String("1"))
        return RestoredContactRow(stored, QString()) == RestoredContactRow(returned, QString());
    // The ends the dialog's address lists show; it keeps no contact of a block connection.
    const int cables = RecordCableCount(stored);
    if (ContactsKey(stored) != ContactsKey(returned) || RecordCableCount(returned) != cables)
        return false;
    for (int i = 0; i < cables; ++i) {
        QStringList was = RestoredWireRow(stored, i, QString());
        QStringList is = RestoredWireRow(returned, i, QString());
        // The type was compared above, an empty one as "0".
        was[10] = is[10] = QString();
        if (was != is)
            return false;
    }
    return true;
}

QString WithStoredAllowances(const QString& stored, const QString& returned)
{
    QHash<QString, QStringList> storedById;
    for (const QStringList& entry : cableEntries(stored))
        if (!entry[9].isEmpty() && !storedById.contains(entry[9]))
            storedById.insert(entry[9], entry);
    if (storedById.isEmpty())
        return returned;
    return WithCableEntries(returned, [&storedById](QStringList& entry) {
        const auto kept = storedById.constFind(entry.value(9));
        if (entry.value(9).isEmpty() || kept == storedById.cend())
            return;
        if (entry.size() <= 8)
            entry.resize(9);
        entry[7] = kept->at(7);
        entry[8] = kept->at(8);
    });
}

QString ChangedRecordToKeep(const QString& stored, const QString& returned, const QString& colourWrittenBack)
{
    return ChangeLeftUnedited(stored, returned, colourWrittenBack) ? stored : WithStoredAllowances(stored, returned);
}

QList<int> FilterColumns(int kind)
{
    switch (kind) {
    case 1:
        return {1, 2};
    case 2:
        return {0};
    case 3:
        return {7};
    default:
        return {5};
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

QString MoveRecordToHarness(const QString& record, const QString& target)
{
    QStringList fields = record.split(u'#');
    for (int f : {1, 3}) {
        if (f >= fields.size())
            continue;
        QStringList parts = fields[f].split(u'*');
        parts[0] = target;
        parts.resize(2);
        fields[f] = parts.join(u'*');
    }
    return fields.join(u'#');
}

QList<std::pair<QString, QString>> CableSharers(const std::vector<QString>& table,
                                                const QList<std::pair<QString, QString>>& changed, const QSet<QString>& passed)
{
    const auto cableIds = [](QStringView cables, const std::function<bool(int)>& take) {
        for (QStringView cable : cables.split(u'&', Qt::SkipEmptyParts))
            if (const int id = CableIdOf(cable).toInt(); id != 0 && take(id))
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
    QString beginScratch, endScratch;
    for (const QString& record : table) {
        const ConnectionListViews fields = GetConnectionListViews(record, &beginScratch, &endScratch);
        // A few harnesses at most: each is compared, no name is copied.
        for (auto harness = ids.cbegin(); harness != ids.cend(); ++harness)
            if (fields.cord == harness.key()) {
                if (cableIds(fields.cables, [&harness](int id) { return harness->contains(id); }))
                    if (QString id = RecordConnectionId(record); !passed.contains(id))
                        sharers.append({harness.key(), std::move(id)});
                break;
            }
    }
    return sharers;
}

QString PartnerCableId(const QString& cableList)
{
    const QStringList entry = PadFields(cableList.split(u'$'), cableFieldCount);
    if (entry[11] == QLatin1String("1") && entry[3] == QLatin1String("1"))
        return entry[9];
    return QString();
}

QString PartnerCableListMarked(const QString& cableList)
{
    QStringList entry = PadFields(cableList.split(u'$'), 13);
    entry[12] = QStringLiteral("1");
    return entry.join(u'$');
}

QString PartnerRecordMarked(const QString& record, const QString& cableId)
{
    if (cableId.isEmpty())
        return record;
    // The first entry of the cable only.
    bool marked = false;
    return WithCableEntries(record, [&](QStringList& entry) {
        if (marked || entry.value(9) != cableId)
            return;
        if (entry.size() < cableFieldCount)
            entry.resize(cableFieldCount);
        entry[3] = QStringLiteral("1");
        marked = true;
    });
}
