#include "connection_table/ConnectionForming.h"

#include "connections/records.h"

#include <QSet>

#include <algorithm>
#include <iterator>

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
    QStringList row = PadFields(candidate, formedCandidateCount);
    row.resize(formedCandidateCount);
    // The wire-row fields joined into the formed row, in its order from formedMarks on.
    static const WireRowIndex joinedFields[] = {wireMark, wireCount,   wireDocument, wireCores,
                                                 wireCoreNumber, wireDiametr, wireMass, wireId};
    QStringList joined(std::size(joinedFields));
    QString kinds, extras;
    for (int w = 0; w < wireRows.size(); ++w) {
        const QStringList wire = PadFields(wireRows[w], wireRowFieldCount);
        const bool last = w == wireRows.size() - 1;
        for (std::size_t f = 0; f < std::size(joinedFields); ++f)
            joined[qsizetype(f)] += wire[joinedFields[f]] + (last ? QString() : QStringLiteral("$"));
        kinds += wire[wireKind] + (last ? QString() : QStringLiteral("$"));
        extras += wire[wireExtra] + (last ? QString() : QStringLiteral("$"));
    }
    row << joined << number << kinds << QStringLiteral("0") << extras;
    row << (wireRows.isEmpty() ? QString() : PadFields(wireRows.last(), wireRowFieldCount)[wireColour]);
    row << (wireRows.isEmpty() ? QString() : PadFields(wireRows.first(), wireRowFieldCount)[wireLugs]);
    return row;
}

QStringList ContactFormedRow(const QStringList& candidate, const QStringList& contactRow, const QString& coreText)
{
    QStringList row = PadFields(candidate, formedCandidateCount);
    row.resize(formedCandidateCount);
    const QStringList c = PadFields(contactRow, contactRowFieldCount);
    row << c[contactMark] << c[contactWireCount] << c[contactDocument] << c[contactCores] << coreText
        << c[contactDiametr] << c[contactMass] << c[contactWireId] << c[contactConnectionId] << c[contactKind]
        << QStringLiteral("1") << c[contactExtra] << c[contactColour] << c[contactLugs];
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
    const QStringList quantities = pieces(data[formedWireCounts], u'$', count);
    const QStringList documents = pieces(data[formedDocuments], u'$', count);
    const QStringList cores = pieces(data[formedCores], u'$', count);
    const QStringList coreNumbers = pieces(data[formedCoreNumbers], u'$', count);
    const QStringList diameters = pieces(data[formedDiametrs], u'$', count);
    const QStringList masses = pieces(data[formedMasses], u'$', count);
    const QStringList ids = pieces(data[formedWireIds], u'$', count);
    const QStringList kinds = pieces(data[formedKinds], u'$', count);
    const QStringList extras = pieces(data[formedExtras], u'$', count);

    const auto clean = [](const QString& value) { return withoutSeparators(value, cableSeparators); };
    QString cableString;
    for (int k = 0; k < count; ++k) {
        CableEntry entry;
        entry.mark = clean(names[k]);
        entry.wireCount = clean(quantities[k]);
        entry.document = clean(documents[k]);
        entry.coreCount = clean(cores[k]);
        entry.diametr = clean(diameters[k]);
        entry.mass = clean(masses[k]);
        entry.mountAllowance = clean(dopmData);
        entry.sagAllowance = clean(pData);
        entry.id = clean(ids[k]);
        entry.materialId = clean(extras[k]);
        entry.kind = clean(kinds[k]);
        entry.coreNumber = clean(coreNumbers[k]);
        entry.wireDiametr = clean(extras[k]);
        CreateCableList(entry, &cableString);
    }
    return cableString;
}

ConnectionRecord FormedRowRecord(const QStringList& formed, const QString& colourCode, const QString& cableString,
                                 bool adding)
{
    const QStringList data = PadFields(formed, formedRowFieldCount);
    // "block*part" at each end.
    enum AddressPiece { block, part, pieceCount };
    const QStringList from = pieces(data[formedFrom], u'*', pieceCount);
    const QStringList to = pieces(data[formedTo], u'*', pieceCount);
    QStringList params(adressCount);
    params[valBeginBlock] = from[block];
    params[valBeginPart] = from[part];
    params[valEndBlock] = to[block];
    params[valEndPart] = to[part];
    params[valCord] = data[formedHarness];
    params[valCordBeginPart] = data[formedHarnessFrom];
    params[valCordEndPart] = data[formedHarnessTo];
    params[ConnectionValueOf(prmMarks)] = data[formedNames];
    params[ConnectionValueOf(prmColor)] = colourCode;
    params[ConnectionValueOf(prmId)] = data[formedNumber];
    params[ConnectionValueOf(prmType)] = data[formedType];
    params[ConnectionValueOf(prmChain)] = data[formedChain];
    params[ConnectionValueOf(prmLugs)] = adding ? QStringLiteral("$&$") : data[formedLugs];
    for (QString& value : params)
        value = withoutSeparators(value, recordFieldSeparator);
    params[ConnectionValueOf(prmCables)] = withoutSeparators(cableString, recordFieldSeparator);
    return CreateConnectionRecord(params);
}

QString ContactsKey(const ConnectionRecord& record)
{
    const std::vector<QString> adr = GetConnectionAdress(record);
    if (adr.size() < std::size_t(adressCount))
        return QString();
    return QStringList{adr[adrBeginBlock], adr[adrBeginPart], adr[adrEndBlock],      adr[adrEndPart],
                       adr[adrCord],       adr[adrCordBeginPart], adr[adrCordEndPart]}
        .join(u';');
}

QList<int> FirstRecordOfEachKey(const std::vector<ConnectionRecord>& records)
{
    QList<int> first;
    QSet<QString> seen;
    for (int i = 0; i < int(records.size()); ++i) {
        const QString key = ContactsKey(records[std::size_t(i)]);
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

quint32 LargestConnectionId(const std::vector<ConnectionRecord>& records)
{
    quint32 largest = 0;
    for (const ConnectionRecord& record : records)
        largest = std::max(largest, StoredIdValue(record.id));
    return largest;
}

quint32 LargestCableId(const std::vector<ConnectionRecord>& records)
{
    quint32 largest = 0;
    for (const ConnectionRecord& record : records)
        for (QStringView cable : QStringView(record.cables).split(u'&', Qt::SkipEmptyParts)) {
            // An id the readers take as a cable ("7.0") is that cable's: a new one must not join it.
            const QStringView id = CableIdOf(cable);
            largest = std::max({largest, StoredIdValue(id.toString()), quint32(SharedCableId(id))});
        }
    return largest;
}
