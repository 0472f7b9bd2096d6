#include "connection_table/ConnectionForming.h"

#include "connections/records.h"

#include <QSet>

#include <algorithm>

namespace {

// Pieces of a field, empty pieces kept, cut or padded to count.
QStringList pieces(const QString& field, QChar separator, int count)
{
    QStringList out = field.split(separator, Qt::KeepEmptyParts);
    out.resize(count);
    return out;
}

QString withoutSeparators(QString value, const QString& separators)
{
    for (QChar c : separators)
        value.replace(c, u' ');
    return value;
}

const QString cableSeparators = QStringLiteral("#$&");
const QString recordFieldSeparator = QStringLiteral("#");

} // namespace

QStringList BlockFormedRow(const QStringList& candidate, const QList<QStringList>& wireRows, const QString& number)
{
    QStringList row = PadFields(candidate, 7);
    row.resize(7);
    // Wire-row fields of marks, quantities, documents, cores, core numbers, diameters, masses, wire
    // ids, cable flags and additional parameters, in the formed row's order.
    static const int fields[] = {0, 1, 2, 3, 9, 5, 6, 11};
    QStringList joined(8);
    QString kinds, extras;
    for (int w = 0; w < wireRows.size(); ++w) {
        const QStringList wire = PadFields(wireRows[w], wireRowFieldCount);
        const bool last = w == wireRows.size() - 1;
        for (int f = 0; f < 8; ++f)
            joined[f] += wire[fields[f]] + (last ? QString() : QStringLiteral("$"));
        kinds += wire[10] + (last ? QString() : QStringLiteral("$"));
        extras += wire[8] + (last ? QString() : QStringLiteral("$"));
    }
    row << joined << number << kinds << QStringLiteral("0") << extras;
    row << (wireRows.isEmpty() ? QString() : PadFields(wireRows.last(), wireRowFieldCount)[7]);
    row << (wireRows.isEmpty() ? QString() : PadFields(wireRows.first(), wireRowFieldCount)[13]);
    return row;
}

QStringList ContactFormedRow(const QStringList& candidate, const QStringList& contactRow, const QString& coreText)
{
    QStringList row = PadFields(candidate, 7);
    row.resize(7);
    const QStringList c = PadFields(contactRow, contactRowFieldCount);
    row << c[8] << c[15] << c[9] << c[10] << coreText << c[11] << c[12] << c[16] << c[17] << c[7]
        << QStringLiteral("1") << c[14] << c[13] << c[18];
    return row;
}

QString FormedRowCableString(const QStringList& formed, const QString& dopmData, const QString& pData)
{
    const QStringList data = PadFields(formed, formedRowFieldCount);
    const int count = int(data[formedMarks].split(u'$', Qt::KeepEmptyParts).size());
    QStringList names = pieces(data[formedNames], u';', count);
    // The names are joined with "; ": the blank after the separator is not part of a mark.
    for (QString& name : names)
        name = name.trimmed();
    const QStringList quantities = pieces(data[8], u'$', count);
    const QStringList documents = pieces(data[9], u'$', count);
    const QStringList cores = pieces(data[10], u'$', count);
    const QStringList coreNumbers = pieces(data[11], u'$', count);
    const QStringList diameters = pieces(data[12], u'$', count);
    const QStringList masses = pieces(data[13], u'$', count);
    const QStringList ids = pieces(data[14], u'$', count);
    const QStringList kinds = pieces(data[16], u'$', count);
    const QStringList extras = pieces(data[18], u'$', count);

    QString cableString;
    for (int k = 0; k < count; ++k) {
        QStringList entry = {names[k],    quantities[k], documents[k], cores[k], QString(),
                             diameters[k], masses[k],    dopmData,     pData,    ids[k],
                             extras[k],   kinds[k],     coreNumbers[k], extras[k]};
        for (QString& value : entry)
            value = withoutSeparators(value, cableSeparators);
        CreateCableList(entry, &cableString);
    }
    return cableString;
}

QString FormedRowRecord(const QStringList& formed, const QString& colourCode, const QString& cableString, bool adding)
{
    const QStringList data = PadFields(formed, formedRowFieldCount);
    const QStringList from = pieces(data[formedFrom], u'*', 2);
    const QStringList to = pieces(data[formedTo], u'*', 2);
    QStringList params = {from[0],
                          from[1],
                          to[0],
                          to[1],
                          data[formedHarness],
                          data[formedHarnessFrom],
                          data[formedHarnessTo],
                          data[formedNames],
                          colourCode,
                          data[formedNumber],
                          QString(),
                          QString(),
                          data[formedType],
                          data[formedChain],
                          adding ? QStringLiteral("$&$") : data[formedLugs]};
    for (QString& value : params)
        value = withoutSeparators(value, recordFieldSeparator);
    params[10] = withoutSeparators(cableString, recordFieldSeparator);
    return CreateConnectionString(params);
}

QString ContactsKey(const QString& record)
{
    const std::vector<QString> adr = GetConnectionAdress(record);
    if (adr.size() < std::size_t(adressCount))
        return QString();
    return QStringList{adr[adrBeginBlock], adr[adrBeginPart], adr[adrEndBlock],      adr[adrEndPart],
                       adr[adrCord],       adr[adrCordBeginPart], adr[adrCordEndPart]}
        .join(u';');
}

QList<int> FirstRecordOfEachKey(const QStringList& records)
{
    QList<int> first;
    QSet<QString> seen;
    for (int i = 0; i < records.size(); ++i) {
        const QString key = ContactsKey(records[i]);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        first.append(i);
    }
    return first;
}

quint32 StoredIdValue(const QString& text)
{
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok, 10);
    if (!ok || value > 0xFFFFFFFFull)
        return 0;
    return quint32(value);
}

quint32 LargestConnectionId(const std::vector<QString>& records)
{
    quint32 largest = 0;
    for (const QString& record : records) {
        const std::vector<QString> params = GetConnectionParams(record);
        if (params.size() > std::size_t(prmId))
            largest = std::max(largest, StoredIdValue(params[prmId]));
    }
    return largest;
}

quint32 LargestCableId(const std::vector<QString>& records)
{
    quint32 largest = 0;
    for (const QString& record : records)
        for (const QString& cable : GetCablesList(GetConnectionParams(record)))
            largest = std::max(largest, StoredIdValue(GetCableParams(cable).value(cabId)));
    return largest;
}
