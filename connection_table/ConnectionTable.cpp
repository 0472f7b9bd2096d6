#include "connection_table/ConnectionTable.h"

#include "connections/records.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <limits>

namespace {

// The non-empty cable entries of a record; none when it does not reach its cable list.
QStringList cableEntries(const ConnectionRecord& record)
{
    return record.holds(RecordFieldOf(prmCables)) ? record.cables.split(u'&', Qt::SkipEmptyParts) : QStringList();
}

// An entry of the earlier format: one that does not reach the core number, or whose wire id is no
// whole number.
bool entryIsOld(QStringView entry)
{
    if (entry.count(u'$') < cabCoreNumber)
        return true;
    bool ok = false;
    (void)CableIdValue(CableIdOf(entry), &ok);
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

bool TableNeedsReassembly(const std::vector<ConnectionRecord>& table)
{
    for (const ConnectionRecord& record : table)
        for (const QString& entry : cableEntries(record))
            if (entryIsOld(entry))
                return true;
    return false;
}

bool ReassembleTableConnections(std::vector<ConnectionRecord>& table)
{
    if (!TableNeedsReassembly(table))
        return false;
    // Entries already in the current format keep every field; new ids go above the largest of theirs.
    QSet<int> used;
    for (const ConnectionRecord& record : table)
        for (const QString& entry : cableEntries(record))
            if (!entryIsOld(entry))
                used.insert(CableIdValue(CableIdOf(entry)));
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
    for (ConnectionRecord& record : table) {
        const QStringList entries = cableEntries(record);
        if (std::none_of(entries.begin(), entries.end(), entryIsOld))
            continue;
        QStringList rewritten;
        for (const QString& entry : entries) {
            if (!entryIsOld(entry)) {
                rewritten.append(entry);
                continue;
            }
            CableEntry parts = GetCableParams(entry);
            parts.reach(upgradedCableFieldCount - 1);
            qint64 id = 0;
            if (entries.size() == 1) {
                bool coreValid = false;
                int cores = parts.coreCount.toInt(&coreValid);
                if (!coreValid)
                    cores = 0;
                parts.coreCount = cores == 0 ? QStringLiteral("1") : QString::number(cores);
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
                const int storedId = parts.id.toInt(&idValid);
                id = idValid ? storedId : newIDWire;
                if (flagCheckCore) {
                    ++newIDWire;
                    id = newIDWire;
                }
                ++newIDWire;
                flagCheckCore = false;
            }
            parts.id = QString::number(id);
            rewritten.append(FormatCableEntry(parts));
        }
        record.cables = rewritten.join(u'&');
    }
    return true;
}

int FindConnectionRecord(const std::vector<ConnectionRecord>& table, const QString& id)
{
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].holds(RecordFieldOf(prmId)) && table[i].id == id)
            return static_cast<int>(i);
    return -1;
}

ConnectionRecord SetLugCountInRecord(ConnectionRecord fields, int end, const QString& count)
{
    fields.reach(RecordFieldOf(prmLugs));
    QStringList lugs = fields.lugs.split(u'&');
    resize(lugs, 2);
    const int which = end == 0 ? 0 : 1;
    QStringList lug = lugs.at(which).split(u'$');
    resize(lug, lugFieldCount);
    lug[lugCount] = count;
    lugs[which] = lug.join(u'$');
    fields.lugs = lugs.join(u'&');
    return fields;
}
