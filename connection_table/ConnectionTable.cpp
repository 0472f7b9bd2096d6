#include "connection_table/ConnectionTable.h"

#include "connections/records.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <limits>

namespace {

constexpr int fieldCables = 7;
constexpr int fieldId = 6;
constexpr int fieldLugs = 11;
constexpr int entryIdField = 9;
constexpr int entryCoreField = 3;
constexpr int shortEntryFields = 13;
constexpr int lugFields = 6;
constexpr int lugCountField = 5;

QStringList cableEntries(const QStringList& fields)
{
    if (fields.size() <= fieldCables)
        return {};
    return fields.at(fieldCables).split(u'&', Qt::SkipEmptyParts);
}

bool entryIsOld(const QString& entry)
{
    const QStringList parts = entry.split(u'$');
    if (parts.size() < shortEntryFields)
        return true;
    bool ok = false;
    parts.at(entryIdField).toInt(&ok);
    return !ok;
}

void resize(QStringList& list, int size)
{
    while (list.size() > size)
        list.removeLast();
    while (list.size() < size)
        list.append(QString());
}

} // namespace

bool TableNeedsReassembly(const std::vector<QString>& table)
{
    for (const QString& record : table)
        for (const QString& entry : cableEntries(record.split(u'#')))
            if (entryIsOld(entry))
                return true;
    return false;
}

bool ReassembleTableConnections(std::vector<QString>& table)
{
    if (!TableNeedsReassembly(table))
        return false;
    // Entries already in the current format keep every field; new ids go above the largest of theirs.
    QSet<int> used;
    for (const QString& record : table)
        for (const QString& entry : cableEntries(record.split(u'#')))
            if (!entryIsOld(entry))
                used.insert(entry.section(u'$', entryIdField, entryIdField).toInt());
    const bool anyCurrent = !used.isEmpty();
    // A table wholly of the earlier format is numbered as it always was; the counters run over the
    // whole table, so the ids come out unique across harnesses.
    qint64 newIDWire = anyCurrent ? std::max(0, *std::max_element(used.begin(), used.end())) : 0;
    // Past the largest id an int holds, the smallest free positive id is taken instead.
    const auto nextFree = [&] {
        if (++newIDWire <= std::numeric_limits<int>::max())
            return static_cast<int>(newIDWire);
        int id = 1;
        while (used.contains(id))
            ++id;
        used.insert(id);
        return id;
    };
    bool flagCheckCore = false;
    // The id of the last one-entry record upgraded in a mixed table: a record of no cores after one
    // with cores is the next core of the same cable, as the earlier numbering has it.
    int lastSingleId = 0;
    for (QString& record : table) {
        QStringList fields = record.split(u'#');
        const QStringList entries = cableEntries(fields);
        if (std::none_of(entries.begin(), entries.end(), entryIsOld))
            continue;
        QStringList rewritten;
        for (const QString& entry : entries) {
            if (!entryIsOld(entry)) {
                rewritten.append(entry);
                continue;
            }
            QStringList parts = entry.split(u'$');
            if (parts.size() < upgradedCableFieldCount)
                resize(parts, upgradedCableFieldCount);
            qint64 id = 0;
            if (entries.size() == 1) {
                bool coreValid = false;
                int cores = parts.at(entryCoreField).toInt(&coreValid);
                if (!coreValid)
                    cores = 0;
                parts[entryCoreField] = cores == 0 ? QStringLiteral("1") : QString::number(cores);
                if (anyCurrent) {
                    id = flagCheckCore && cores == 0 ? lastSingleId : nextFree();
                    if (cores != 0)
                        flagCheckCore = true;
                    lastSingleId = int(id);
                } else {
                    if (!flagCheckCore || cores != 0)
                        ++newIDWire;
                    if (cores != 0)
                        flagCheckCore = true;
                    id = newIDWire;
                }
            } else if (anyCurrent) {
                id = nextFree();
                flagCheckCore = false;
            } else {
                bool idValid = false;
                const int storedId = parts.at(entryIdField).toInt(&idValid);
                id = idValid ? storedId : newIDWire;
                if (flagCheckCore) {
                    ++newIDWire;
                    id = newIDWire;
                }
                ++newIDWire;
                flagCheckCore = false;
            }
            parts[entryIdField] = QString::number(id);
            rewritten.append(parts.join(u'$'));
        }
        fields[fieldCables] = rewritten.join(u'&');
        record = fields.join(u'#');
    }
    return true;
}

bool RecordIdField(const QString& record, QStringView* id)
{
    qsizetype start = 0;
    for (int field = 0; field < fieldId; ++field) {
        start = record.indexOf(u'#', start);
        if (start < 0)
            return false;
        ++start;
    }
    const qsizetype end = record.indexOf(u'#', start);
    *id = QStringView(record).sliced(start, (end < 0 ? record.size() : end) - start);
    return true;
}

int FindConnectionRecord(const std::vector<QString>& table, const QString& id)
{
    for (std::size_t i = 0; i < table.size(); ++i) {
        QStringView found;
        if (RecordIdField(table[i], &found) && found == id)
            return static_cast<int>(i);
    }
    return -1;
}

QString SetLugCountInRecord(const QString& record, int end, const QString& count)
{
    QStringList fields = record.split(u'#');
    if (fields.size() < recordFieldCount)
        resize(fields, recordFieldCount);
    QStringList lugs = fields.at(fieldLugs).split(u'&');
    resize(lugs, 2);
    const int which = end == 0 ? 0 : 1;
    QStringList lug = lugs.at(which).split(u'$');
    resize(lug, lugFields);
    lug[lugCountField] = count;
    lugs[which] = lug.join(u'$');
    fields[fieldLugs] = lugs.join(u'&');
    return fields.join(u'#');
}
