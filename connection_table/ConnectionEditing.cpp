#include "connection_table/ConnectionEditing.h"

#include "connection_table/ConnectionForming.h"
#include "connection_table/ConnectionRows.h"
#include "connections/records.h"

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
    // Field 6 found by its separators: a click indexes every record, and a split copies them whole.
    qsizetype start = 0;
    for (int field = 0; field < 6; ++field) {
        start = record.indexOf(u'#', start);
        if (start < 0)
            return QString();
        ++start;
    }
    const qsizetype end = record.indexOf(u'#', start);
    return record.mid(start, end < 0 ? -1 : end - start);
}

ConnectionLookups::ConnectionLookups(const QMap<QString, QList<QStringList>>& cachedRows,
                                     const std::vector<QString>& table)
{
    for (auto it = cachedRows.cbegin(); it != cachedRows.cend(); ++it) {
        PositionIndex<QStringList>& rows = shown[it.key()];
        for (int r = 0; r < it.value().size(); ++r)
            if (it.value().at(r).size() >= cachedShownCount)
                rows.add(it.value().at(r).mid(0, cachedShownCount), r);
    }
    for (std::size_t i = 0; i < table.size(); ++i) {
        const QString id = RecordConnectionId(table[i]);
        if (!id.isEmpty())
            records.add(id, int(i));
    }
}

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
    QStringList fields = record.split(u'#');
    if (fields.size() <= 7)
        return record;
    QStringList cables = fields[7].split(u'&');
    for (QString& cable : cables) {
        QStringList entry = cable.split(u'$');
        if (entry.value(9) != cableId)
            continue;
        if (entry.size() < cableFieldCount)
            entry.resize(cableFieldCount);
        entry[3] = QStringLiteral("1");
        cable = entry.join(u'$');
        fields[7] = cables.join(u'&');
        return fields.join(u'#');
    }
    return record;
}
