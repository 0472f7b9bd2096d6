#include "import/ImportRecords.h"

#include "components/ElementRows.h"
#include "connections/records.h"
#include "frame/ReferenceTableFiles.h"
#include "frame/funcReadColoursFile.h"
#include "frame/funcAppConfig.h"
#include "frame/globals.h"
#include "import/ImportSanitize.h"

#include <algorithm>
#include <initializer_list>

namespace {

QString sanitized(const ImportRecord& record, const char* column, ImportValueFormat format)
{
    return SanitizeImportValue(record.value(QLatin1String(column)), format);
}

// The connector an end names: the text before its first ':'.
QString endReference(const QString& end)
{
    const qsizetype colon = end.indexOf(u':');
    return colon < 0 ? end : end.left(colon);
}

// A stored id: an optional '-' and decimal digits within the signed 32-bit range, else 0.
int readId(QStringView text)
{
    const qsizetype first = text.startsWith(u'-') ? 1 : 0;
    if (text.size() == first)
        return 0;
    for (qsizetype i = first; i < text.size(); ++i)
        if (text[i] < u'0' || text[i] > u'9')
            return 0;
    bool ok = false;
    const int id = text.toInt(&ok);
    return ok ? id : 0;
}

// The key of a stored harness end: the connector, and ':' with the contact when there is one.
QString endKey(const QString& part, const QString& pin) { return pin.isEmpty() ? part : part + u':' + pin; }

// A number column of an import table and what it allows.
struct ImportNumberColumn {
    const char* column;
    ReferenceNumberColumn allowed;
};

QStringList numberFaults(const ImportRecord& record, std::initializer_list<ImportNumberColumn> columns)
{
    QStringList faults;
    for (const ImportNumberColumn& number : columns) {
        const QString value = record.value(QLatin1String(number.column));
        if (!ReferenceNumberFits(value, number.allowed))
            faults << NumberFaultText(QString::fromLatin1(number.column), value);
    }
    return faults;
}

// A diameter above 0 as the bundle reads it, which the row must give when required; a number from
// least on as its readers take it, or none.
constexpr ReferenceNumberColumn diameter(bool required)
{
    return {0, 0, false, false, false, false, !required, StoredNumberKind::Single};
}
constexpr ReferenceNumberColumn fromValue(double least, StoredNumberKind kind = StoredNumberKind::Double, bool required = false)
{
    return {0, least, true, false, false, false, !required, kind};
}

} // namespace

QStringList ConnectionNumberFaults(const ImportRecord& connection)
{
    return numberFaults(connection, {{"DiameterCable", diameter(true)},
                                     {"DiameterWireExt", diameter(false)},
                                     {"Massa", fromValue(0)},
                                     {"NumberWireMax", fromValue(1, StoredNumberKind::Integer)},
                                     {"NumberWire", fromValue(1, StoredNumberKind::Integer)}});
}

QStringList MaterialNumberFaults(const ImportRecord& material)
{
    return numberFaults(material, {{"Quantity", fromValue(0, StoredNumberKind::Double, true)},
                                   {"Count", fromValue(1, StoredNumberKind::Integer, true)},
                                   {"Massa", fromValue(0)}});
}

QString GetHarness(const ImportRecord& record)
{
    const QString harness = record.value(QStringLiteral("BCO harness"));
    return harness.isEmpty() ? record.value(QStringLiteral("BCO Harness")) : harness;
}

QString CreateElementString(ImportRecord record)
{
    using F = ImportValueFormat;
    if (record.value(QStringLiteral("Name")).isEmpty())
        return {};
    QString component = record.value(QStringLiteral("BCO apparatus"));
    if (component.isEmpty())
        component = record.value(QStringLiteral("BCO terminal"));
    const QString harness = GetHarness(record);
    if (component.isEmpty() && harness.isEmpty())
        return {};

    QString model = record.value(QStringLiteral("Path3DModel"));
    if (model.isEmpty())
        model = record.value(QStringLiteral("Flag ElementLink"));
    if (!record.value(QStringLiteral("DRAVON_ID")).isEmpty())
        model = record.value(QStringLiteral("DRAVON_ID"));

    static const char* const extrasColumns[] = {"MaksId", "ParentId", "Parameter1", "Parameter2", "Block", "CounterPart"};
    QString extras;
    for (const char* column : extrasColumns)
        extras += QLatin1String(column) + u'=' + sanitized(record, column, F::ExtrasValue) + u'$';
    extras += QStringLiteral("Вид изделия=") + sanitized(record, "Group", F::ExtrasValue) + u'$';

    const QString name = sanitized(record, "Name", F::ElementField);
    const QString shown = component.isEmpty()
                              ? name
                              : sanitized(record, "Group", F::ElementField) + u' ' + name + u' ' +
                                    sanitized(record, "GOST", F::ElementField);
    const QString designation = SanitizeImportValue(component.isEmpty() ? harness : component, F::Designation);
    return JoinElementRow({shown, sanitized(record, "DocumentName", F::ElementField), designation,
                           SanitizeImportValue(model, F::ElementField), extras});
}

bool ImportedDesignationAllowed(const QString& designation)
{
    return CheckDesignation(SanitizeImportValue(designation, ImportValueFormat::Designation, false));
}

QString RefusedCounterPartDesignation(const QStringList& adress)
{
    for (int i = 0; i < counterPartCount; ++i) {
        const QString value = i == cpFrom || i == cpTo ? endReference(adress.value(i)) : adress.value(i);
        if (!CheckDesignation(value))
            return value;
    }
    return {};
}

ApparatusIndex::ApparatusIndex(const QList<ImportRecord>& listApparatus)
{
    // Later rows overwrite earlier ones: the last matching row wins.
    for (const ImportRecord& row : listApparatus) {
        const QString designation = row.value(QStringLiteral("BCO apparatus"));
        if (!designation.isEmpty())
            rows.insert(GetHarness(row) + u'\x1f' + designation, &row);
    }
}

const ImportRecord* ApparatusIndex::find(const QString& harness, const QString& designation) const
{
    return designation.isEmpty() ? nullptr : rows.value(harness + u'\x1f' + designation, nullptr);
}

QStringList GetCordCounterPart(ImportRecord connection, QList<ImportRecord> listApparatus)
{
    return GetCordCounterPart(connection, ApparatusIndex(listApparatus));
}

QStringList GetCordCounterPart(const ImportRecord& connection, const ApparatusIndex& apparatus)
{
    using F = ImportValueFormat;
    const QString harness = GetHarness(connection);
    const QString from = connection.value(QStringLiteral("From"));
    const QString to = connection.value(QStringLiteral("To"));
    const QString ends[2] = {endReference(from), endReference(to)};
    // Raw block and counterpart of the matched row of each end.
    QString blocks[2];
    QString counterParts[2];
    for (int end = 0; end < 2; ++end)
        if (const ImportRecord* row = apparatus.find(harness, ends[end])) {
            blocks[end] = row->value(QStringLiteral("Block"));
            counterParts[end] = row->value(QStringLiteral("CounterPart"));
            counterParts[end].remove(blocks[end] + u'.');
        }
    QStringList list{SanitizeImportValue(harness, F::Designation), SanitizeImportValue(from, F::Address),
                     SanitizeImportValue(to, F::Address)};
    for (int end = 0; end < 2; ++end)
        list << SanitizeImportValue(blocks[end], F::Designation) << SanitizeImportValue(counterParts[end], F::Designation);
    return list;
}

namespace {

// The highest ids of one record so far.
void noteIds(const ConnectionMatchFields& fields, int& connectionMax, int& cableMax)
{
    connectionMax = std::max(connectionMax, readId(fields.id));
    for (const QStringView cable : fields.cables.tokenize(u'&', Qt::SkipEmptyParts))
        cableMax = std::max(cableMax, SharedCableId(CableIdOf(cable)));
}

QString endsKey(const QString& harness, const QString& start, const QString& finish)
{
    return harness + u'\x1f' + start + u'\x1f' + finish;
}

} // namespace

ConnectionEndIndex::ConnectionEndIndex(const std::vector<QString>& tableConnections)
    : ids(tableConnections.size()), cableLists(tableConnections.size()), harnessOf(tableConnections.size(), -1),
      found(tableConnections.size(), false)
{
    // The id is field 4 + prmId; a record without it holds no complete address either.
    constexpr int neededFields = 4 + prmId + 1;
    byEnds.reserve(static_cast<qsizetype>(tableConnections.size()));
    for (std::size_t i = 0; i < tableConnections.size(); ++i) {
        const QString& record = tableConnections[i];
        if (record.isEmpty())
            continue;
        const ConnectionMatchFields fields = GetConnectionMatchFields(record);
        noteIds(fields, connectionMax, cableMax);
        ids[i] = fields.id;
        cableLists[i] = fields.cables;
        if (fields.fields < neededFields)
            continue;
        auto harness = harnessNumbers.constFind(fields.cord);
        if (harness == harnessNumbers.cend())
            harness = harnessNumbers.insert(fields.cord, static_cast<int>(harnessNumbers.size()));
        harnessOf[i] = *harness;
        const QString startKey = endKey(fields.cordBeginPart, fields.cordBeginPin);
        const QString finishKey = endKey(fields.cordEndPart, fields.cordEndPin);
        byEnds[endsKey(fields.cord, startKey, finishKey)].rows.push_back(static_cast<int>(i));
    }
}

int ConnectionEndIndex::first(Records* records)
{
    if (!records)
        return -1;
    // Records found through their reversed ends are passed over once.
    while (records->next < records->rows.size() && found[static_cast<std::size_t>(records->rows[records->next])])
        ++records->next;
    return records->next < records->rows.size() ? records->rows[records->next] : -1;
}

int ConnectionEndIndex::take(const QStringList& adress)
{
    const QString harness = adress.value(cpHarness);
    const QString from = adress.value(cpFrom);
    const QString to = adress.value(cpTo);
    if (from.isEmpty() || to.isEmpty())
        return -1;
    const auto at = [&](const QString& start, const QString& finish) -> Records* {
        const auto it = byEnds.find(endsKey(harness, start, finish));
        return it == byEnds.end() ? nullptr : &*it;
    };
    const int forward = first(at(from, to));
    const int reverse = first(at(to, from));
    const int index = forward < 0 ? reverse : reverse < 0 ? forward : std::min(forward, reverse);
    if (index >= 0)
        found[static_cast<std::size_t>(index)] = true;
    return index;
}

QString ConnectionEndIndex::id(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= ids.size())
        return {};
    return ids[static_cast<std::size_t>(index)].toString();
}

QString ConnectionEndIndex::firstCableId(std::size_t index) const
{
    for (const QStringView cable : cables(index).tokenize(u'&', Qt::SkipEmptyParts))
        return CableIdOf(cable).toString();
    return {};
}

std::vector<std::size_t> ConnectionEndIndex::notTaken(const QSet<QString>& harnesses) const
{
    QSet<int> numbers;
    for (const QString& harness : harnesses)
        if (const auto number = harnessNumbers.constFind(harness); number != harnessNumbers.cend())
            numbers.insert(*number);
    std::vector<std::size_t> left;
    if (numbers.isEmpty())
        return left;
    for (std::size_t i = 0; i < found.size(); ++i)
        if (!found[i] && numbers.contains(harnessOf[i]))
            left.push_back(i);
    return left;
}

ImportColours::ImportColours() : lines(readRowsColoursFile(settingsDir + QStringLiteral("/vuror3U_colours.loa"))) {}

QString ImportColours::code(const QString& name) const
{
    auto known = codes.constFind(name);
    if (known == codes.cend())
        known = codes.insert(name, getColorCodeByName(lines, name));
    return *known;
}

QStringList GetParamsConnection(const ImportRecord& connection, const QStringList& adress, int* maxIDConnection,
                                const ImportColours& colours)
{
    using F = ImportValueFormat;
    const QString colour = colours.code(connection.value(QStringLiteral("Color")));
    QString type = QStringLiteral("0");
    for (int i = cpFrom; i < counterPartCount; ++i)
        if (adress.value(i).contains(u':')) {
            type = QStringLiteral("1");
            break;
        }
    int counter = maxIDConnection ? *maxIDConnection : 0;
    ++counter;
    if (maxIDConnection)
        *maxIDConnection = counter;
    return {sanitized(connection, "Number PU", F::RecordParameter), colour, type,
            sanitized(connection, "MaksId", F::RecordParameter), sanitized(connection, "ParentId", F::RecordParameter),
            QString::number(counter)};
}

LugIndex::LugIndex(const QList<ImportRecord>& listLugs)
{
    // Later rows overwrite earlier ones: the last matching row wins.
    for (const ImportRecord& lug : listLugs) {
        const QString id = lug.value(QStringLiteral("ID_Lug"));
        if (!id.isEmpty())
            rows.insert(id, &lug);
    }
}

const ImportRecord* LugIndex::find(const QString& id) const { return id.isEmpty() ? nullptr : rows.value(id, nullptr); }

QString GetParamsLugs(ImportRecord connection, QList<ImportRecord> listLugs)
{
    return GetParamsLugs(connection, LugIndex(listLugs));
}

QString GetParamsLugs(const ImportRecord& connection, const LugIndex& listLugs)
{
    using F = ImportValueFormat;
    const ImportRecord* const matched[] = {listLugs.find(connection.value(QStringLiteral("ID_Lug From"))),
                                           listLugs.find(connection.value(QStringLiteral("ID_Lug To")))};
    // The start lug, '&', the finish lug; an end without a lug is empty.
    QStringList lugs;
    for (const ImportRecord* found : matched) {
        QStringList lug;
        if (found) {
            const QString group = sanitized(*found, "Group", F::RecordParameter);
            lug = QStringList(lugFieldCount);
            lug[lugName] = group.isEmpty() ? QString() : group + u' ' + sanitized(*found, "Name", F::RecordParameter);
            lug[lugSize] = sanitized(*found, "DocumentName", F::RecordParameter);
            lug[lugSection] = sanitized(*found, "Type", F::RecordParameter);
            lug[lugCatalogueId] = sanitized(*found, "DRAVON_ID", F::RecordParameter);
            lug[lugCount] = QStringLiteral("1");
        }
        lugs.append(lug.join(u'$'));
    }
    return lugs.join(u'&');
}

QString GetParamsCable(ImportRecord connection, int* maxIDCable, QMap<QString, QString>& numberCables)
{
    return FormatCableEntry(ImportCableEntry(connection, maxIDCable, numberCables));
}

CableEntry ImportCableEntry(const ImportRecord& connection, int* maxIDCable, QMap<QString, QString>& numberCables)
{
    using F = ImportValueFormat;
    int counter = maxIDCable ? *maxIDCable : 0;
    const QString number = connection.value(QStringLiteral("NumberCable"));
    QString id;
    if (!number.isEmpty() && numberCables.contains(number)) {
        id = numberCables.value(number);
    } else {
        id = QString::number(++counter);
        if (!number.isEmpty())
            numberCables.insert(number, id);
    }
    if (maxIDCable)
        *maxIDCable = counter;

    QString catalogueId = connection.value(QStringLiteral("DRAVON_ID"));
    if (catalogueId.isEmpty())
        catalogueId = connection.value(QStringLiteral("Cable_DRAVON_ID"));
    const QString cableDiametr = connection.value(QStringLiteral("DiameterCable"));
    const QString wireDiametr = connection.value(QStringLiteral("DiameterWireExt"));
    const QString kind = wireDiametr.isEmpty() || wireDiametr == cableDiametr ? QStringLiteral("0") : QStringLiteral("1");

    CableEntry entry;
    entry.mark = sanitized(connection, "CableType", F::RecordParameter);
    entry.wireCount = QStringLiteral("1");
    entry.coreCount = sanitized(connection, "NumberWireMax", F::RecordParameter);
    entry.diametr = SanitizeImportValue(cableDiametr, F::RecordParameter);
    entry.mass = sanitized(connection, "Massa", F::RecordParameter);
    entry.mountAllowance = dataConfig.value(cfgDopmData);
    entry.sagAllowance = dataConfig.value(cfgPData);
    entry.id = id;
    entry.materialId = SanitizeImportValue(catalogueId, F::RecordParameter);
    entry.kind = kind;
    entry.coreNumber = sanitized(connection, "NumberWire", F::RecordParameter);
    entry.wireDiametr = SanitizeImportValue(wireDiametr, F::RecordParameter);
    return entry;
}

