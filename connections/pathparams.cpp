#include "connections/pathparams.h"

#include "connections/records.h"
#include "journal/attributes.h"
#include "frame/ReferenceTableFiles.h"
#include "frame/funcAppConfig.h"
#include "frame/globals.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

// Keys of table 0 in the order they are read back (entries 0 to 17).
constexpr const char* connectionKeys[] = {"trassa_id",  "color",         "refdes_1_1",  "refdes_1_2",  "refdes_1_3",
                                          "refdes_2_1", "refdes_2_2",    "refdes_2_3",  "cord_name",   "chain",
                                          "diam",       "refBeginBlock", "refEndBlock", "refBegin",    "refEnd",
                                          "dop_conn",   "dop_creep_m",   "dop_creep_p"};

// Keys of a cable table in the order of a cable block of entry 18.
constexpr const char* cableKeys[] = {"cable_name", "n_cable",     "doc",     "n_thread", "diam",         "Massa",
                                     "ID_Cable",   "ID_Material", "MaksId",  "ParentId", "number_thread"};

template <std::size_t n>
QStringList keyList(const char* const (&keys)[n])
{
    QStringList out;
    for (const char* key : keys)
        out.append(QString::fromLatin1(key));
    return out;
}

QString at(const std::vector<QString>& list, std::size_t index) { return index < list.size() ? list[index] : QString(); }

// A new table on the object; its index, or -1 when the host refused it.
int newTable(const qxapi::IQuorixAPIObjectPtr& object)
{
    if (!CreateAttribute(object))
        return -1;
    return GetCountAttributes(object) - 1;
}

struct Row {
    const char* key;
    QString value;
    const char16_t* description;
};
using Table = std::vector<Row>;

// The tables a route contour of the connection carries: the connection's own, then one per cable.
std::vector<Table> ConnectionTables(const std::vector<QString>& params, const std::vector<QString>& adress, double diametr)
{
    std::vector<Table> tables;
    tables.push_back({
        {"trassa_id", at(params, prmId), u"id connection"},
        {"color", at(params, prmColor), u"color connection"},
        {"refdes_1_1", at(adress, adrBeginBlock), u"block from"},
        {"refdes_1_2", at(adress, adrBeginPart), u"part from"},
        {"refdes_1_3", at(adress, adrCordBeginPart), u"cord part from"},
        {"refdes_2_1", at(adress, adrEndBlock), u"block to"},
        {"refdes_2_2", at(adress, adrEndPart), u"part to"},
        {"refdes_2_3", at(adress, adrCordEndPart), u"cord part to"},
        {"cord_name", at(adress, adrCord), u"cord"},
        {"chain", at(params, prmChain), u"signal"},
        {"diam", QString::number(diametr, 'g', 6), u"diametr"},
        {"refBeginBlock", at(adress, adrBeginField), u"adrees from"},
        {"refEndBlock", at(adress, adrEndField), u"adrees to"},
        {"refBegin", at(adress, adrCordBeginField), u"adrees cord from"},
        {"refEnd", at(adress, adrCordEndField), u"adrees cord to"},
        {"dop_conn", dataConfig.value(cfgDopmData), u"Припуск на присоединение, м"},
        {"dop_creep_m", QString(), u"Припуск на провисание, м"},
        {"dop_creep_p", dataConfig.value(cfgPData), u"Припуск на провисание, %"},
    });

    const ExchangeIds exchange = GetExchangeIds(at(params, prmExchangeIds));
    for (const QString& entry : at(params, prmCables).split(u'&')) {
        const CableEntry cable = GetCableParams(entry);
        // An empty entry, or one without any '$', makes no table; the ids and the core number are
        // written from entries of six and of eight fields on.
        if (cable.fieldCount < 2)
            continue;
        Table table = {
            {"cable_name", cable.mark, u"Марка"},
            {"doc", cable.document, u"Документ"},
            {"n_cable", cable.wireCount, u"Количество проводов"},
            {"n_thread", cable.coreCount, u"Количество жил"},
            {"diam", cable.diametr, u"Диаметр внешний"},
            {"Massa", cable.mass, u"Масса ед. измерения длины"},
        };
        if (cable.fieldCount >= 6) {
            table.push_back({"ID_Cable", cable.id, u"id кабеля в проекте"});
            table.push_back({"ID_Material", cable.materialId, u"ID MIS"});
        }
        if (cable.fieldCount >= 8)
            table.push_back({"number_thread", cable.coreNumber, u"номер жилы кабеля"});
        if (exchange.given) {
            table.push_back({"MaksId", exchange.maksId, u"MaksId"});
            table.push_back({"ParentId", exchange.parentId, u"ParentId"});
        }
        tables.push_back(std::move(table));
    }
    return tables;
}

// An allowance of a route's own, beyond which no wire is cut: a number from 0 up to most. Empty is
// none (forming copies the settings' text, empty where they give none); a number that is not finite,
// or below 0, is read as the settings' value; text that is no number is a fault.
void noteAllowanceFault(const char16_t* field, const QString& text, double most, QStringList* faults)
{
    if (text.trimmed().isEmpty())
        return;
    bool number = false;
    const double value = text.toDouble(&number);
    if (!number || (std::isfinite(value) && value > most))
        faults->append(NumberFaultText(QStringView(field), text));
}

// The numbers of table 0 of a route a reader computes from: the bundle diameter it was sized for
// (required: the shared stretches and the unfolding's tube are sized by it) and the allowances.
void noteOwnRowFaults(const QString& diameter, const QString& mount, const QString& sagMetres, const QString& sagPercent,
                      QStringList* faults)
{
    NoteDiameterFault(diameter, faults);
    noteAllowanceFault(u"припуск на присоединение", mount, mostMountAllowance, faults);
    noteAllowanceFault(u"припуск на провисание, м", sagMetres, mostMountAllowance, faults);
    noteAllowanceFault(u"припуск на провисание, %", sagPercent, mostSagAllowance, faults);
}

// The value of the key in the table, empty when it has no such row.
QString valueOf(const Table& table, const char* key)
{
    for (const Row& row : table)
        if (std::strcmp(row.key, key) == 0)
            return row.value;
    return {};
}

} // namespace

Written AddConnectionParams(qxapi::IContour3DPtr path, std::vector<QString> params, std::vector<QString> adress,
                            double diametr)
{
    const qxapi::IQuorixAPIObjectPtr object(path);
    const std::vector<Table> tables = ConnectionTables(params, adress, diametr);
    Written whole = true;
    for (std::size_t t = 0; t < tables.size(); ++t) {
        const int index = newTable(object);
        // A refused connection table writes nothing more; a refused cable table is skipped.
        if (index < 0 && t == 0)
            return false;
        if (index < 0) {
            whole = false;
            continue;
        }
        for (const Row& row : tables[t])
            whole &= AddRowAttribute(object, index, QString::fromLatin1(row.key), row.value, QString::fromUtf16(row.description));
    }
    return whole;
}

QMap<QString, QString> ConnectionNameRows(const std::vector<QString>& params, const std::vector<QString>& adress)
{
    // The id names the route itself; the diameter and allowances belong to how it was built.
    static const char* const kept[] = {"trassa_id", "diam", "dop_conn", "dop_creep_m", "dop_creep_p"};
    QMap<QString, QString> rows;
    const std::vector<Table> tables = ConnectionTables(params, adress, 0.0);
    for (const Row& row : tables.front())
        if (std::none_of(std::begin(kept), std::end(kept), [&](const char* key) { return std::strcmp(key, row.key) == 0; }))
            rows.insert(QString::fromLatin1(row.key), row.value);
    return rows;
}

Written WriteConnectionNameRows(qxapi::IContour3DPtr path, const QMap<QString, QString>& rows)
{
    std::vector<AttributeRow> written;
    written.reserve(std::size_t(rows.size()));
    const std::vector<Table> described = ConnectionTables({}, {}, 0.0);
    for (const Row& row : described.front())
        if (const auto value = rows.constFind(QString::fromLatin1(row.key)); value != rows.cend())
            written.push_back({QString::fromLatin1(row.key), *value, QString::fromUtf16(row.description)});
    return AddRowsAttribute(qxapi::IQuorixAPIObjectPtr(path), 0, written, false) == int(written.size());
}

std::vector<QString> ConnectionPathParams(const std::vector<QString>& params, const std::vector<QString>& adress, double diametr)
{
    const std::vector<Table> tables = ConnectionTables(params, adress, diametr);
    std::vector<QString> out;
    out.reserve(pathParamCount);
    for (const char* key : connectionKeys)
        out.push_back(valueOf(tables.front(), key));
    QString cables;
    for (std::size_t t = 1; t < tables.size(); ++t)
        for (int field = 0; field < pathCableFieldCount; ++field) {
            cables += valueOf(tables[t], cableKeys[field]);
            cables += field + 1 < pathCableFieldCount ? u'$' : u'&';
        }
    out.push_back(cables);
    return out;
}

std::vector<std::vector<QString>> JumperPathParams(const std::vector<ConnectionRecord>& table, const QString& cord)
{
    std::vector<std::vector<QString>> jumpers;
    if (cord.isEmpty())
        return jumpers;
    const std::vector<QStringList> tableFaults = RecordTableFaults(table);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const ConnectionRecord& record = table[i];
        const std::vector<QString> adress = GetConnectionAdress(record);
        // A record whose numbers cannot be used is left out as a connection without route is.
        if (adress.size() < std::size_t(adressCount) || adress[adrCord] != cord || !IsJumper(adress) ||
            !RecordFaults(record, tableFaults[i]).isEmpty())
            continue;
        jumpers.push_back(ConnectionPathParams(GetConnectionParams(record), adress, 0.0));
    }
    return jumpers;
}

std::vector<QString> GetConnectionPathParams(qxapi::IContour3DPtr path)
{
    // Each table is read once for all its keys: a key at a time re-read the whole table per key.
    static const QStringList connectionKeyList = keyList(connectionKeys);
    static const QStringList cableKeyList = keyList(cableKeys);
    std::vector<QString> out;
    const qxapi::IQuorixAPIObjectPtr object(path);
    QStringList values;
    if (ReadRowsAttribute(object, 0, connectionKeyList, &values) == 0)
        return out;
    out.reserve(pathParamCount);
    out.assign(values.begin(), values.end());
    QString cables;
    for (const QStringList& cable : ReadRowsOfTables(object, 1, cableKeyList))
        for (int field = 0; field < pathCableFieldCount; ++field) {
            cables += cable[field];
            cables += field + 1 < pathCableFieldCount ? u'$' : u'&';
        }
    out.push_back(cables);
    return out;
}

QStringList RouteNumberFaults(const std::vector<QString>& pathParams, QStringList* cableIds)
{
    QStringList faults;
    if (pathParams.size() < std::size_t(pathParamCount))
        return faults;
    noteOwnRowFaults(pathParams[pathDiametr], pathParams[pathMountAllowance], pathParams[pathSagAllowanceMetres],
                     pathParams[pathSagAllowancePercent], &faults);
    for (const QString& cable : pathParams[pathCables].split(u'&', Qt::SkipEmptyParts)) {
        QStringList fields = cable.split(u'$');
        fields.resize(std::max<qsizetype>(fields.size(), pathCableFieldCount));
        NoteWireCountFault(fields[pathCableWireCount], &faults);
        NoteMassFault(fields[pathCableMass], &faults);
        NoteCableIdFault(fields[pathCableId], &faults);
        NoteCoreNumberFault(fields[pathCableCoreNumber], &faults);
        if (cableIds)
            cableIds->append(fields[pathCableId]);
    }
    return faults;
}

QStringList RouteNumberFaults(qxapi::IContour3DPtr path, QStringList* cableIds)
{
    static const QStringList ownKeyList{QStringLiteral("diam"), QStringLiteral("dop_conn"), QStringLiteral("dop_creep_m"),
                                        QStringLiteral("dop_creep_p")};
    static const QStringList cableKeyList{QStringLiteral("n_cable"), QStringLiteral("Massa"), QStringLiteral("ID_Cable"),
                                          QStringLiteral("number_thread")};
    QStringList faults;
    const qxapi::IQuorixAPIObjectPtr object(path);
    // A row the route lacks reads empty, as GetConnectionPathParams has it.
    QStringList own;
    if (ReadRowsAttribute(object, 0, ownKeyList, &own) == 0)
        return faults;
    noteOwnRowFaults(own.value(0), own.value(1), own.value(2), own.value(3), &faults);
    for (const QStringList& cable : ReadRowsOfTables(object, 1, cableKeyList)) {
        NoteWireCountFault(cable.value(0), &faults);
        NoteMassFault(cable.value(1), &faults);
        NoteCableIdFault(cable.value(2), &faults);
        NoteCoreNumberFault(cable.value(3), &faults);
        if (cableIds)
            cableIds->append(cable.value(2));
    }
    return faults;
}

void CountPathCableIds(const QString& cableList, QMap<int, int>* counts)
{
    for (const QString& cable : cableList.split(u'&')) {
        if (cable.isEmpty())
            continue;
        QStringList fields = cable.split(u'$');
        fields.resize(std::max<qsizetype>(fields.size(), pathCableId + 1));
        if (const int id = SharedCableId(fields[pathCableId]); id > 0)
            ++(*counts)[id];
    }
}

QMap<int, int> GetCountCordsForIdCable(qxapi::IPartPtr partCord)
{
    QMap<int, int> counts;
    const qxapi::IModelContainerPtr container = partCord ? partCord->GetModelContainer() : qxapi::IModelContainerPtr();
    if (!container)
        return counts;
    for (const qxapi::IModelObjectPtr& object : container->GetObjects(qxapi::qx3d_Contour3D)) {
        const std::vector<QString> params = GetConnectionPathParams(qxapi::IContour3DPtr(object));
        if (params.size() > pathCables)
            CountPathCableIds(params[pathCables], &counts);
    }
    return counts;
}
