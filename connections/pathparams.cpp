#include "connections/pathparams.h"

#include "connections/records.h"
#include "frame/attributes.h"
#include "frame/globals.h"

#include <QStringList>

#include <algorithm>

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

} // namespace

void AddConnectionParams(qxapi::IContour3DPtr path, std::vector<QString> params, std::vector<QString> adress,
                         double diametr)
{
    const qxapi::IQuorixAPIObjectPtr object(path);
    const int table = newTable(object);
    if (table < 0)
        return;
    auto row = [&](int index, const char* key, const QString& value, const char16_t* description) {
        AddRowAttribute(object, index, QString::fromLatin1(key), value, QString::fromUtf16(description));
    };
    row(table, "trassa_id", at(params, prmId), u"id connection");
    row(table, "color", at(params, prmColor), u"color connection");
    row(table, "refdes_1_1", at(adress, adrBeginBlock), u"block from");
    row(table, "refdes_1_2", at(adress, adrBeginPart), u"part from");
    row(table, "refdes_1_3", at(adress, adrCordBeginPart), u"cord part from");
    row(table, "refdes_2_1", at(adress, adrEndBlock), u"block to");
    row(table, "refdes_2_2", at(adress, adrEndPart), u"part to");
    row(table, "refdes_2_3", at(adress, adrCordEndPart), u"cord part to");
    row(table, "cord_name", at(adress, adrCord), u"cord");
    row(table, "chain", at(params, prmChain), u"signal");
    row(table, "diam", QString::number(diametr, 'g', 6), u"diametr");
    row(table, "refBeginBlock", at(adress, adrBeginField), u"adrees from");
    row(table, "refEndBlock", at(adress, adrEndField), u"adrees to");
    row(table, "refBegin", at(adress, adrCordBeginField), u"adrees cord from");
    row(table, "refEnd", at(adress, adrCordEndField), u"adrees cord to");
    row(table, "dop_conn", dataConfig.value(5), u"Припуск на присоединение, м");
    row(table, "dop_creep_m", QString(), u"Припуск на провисание, м");
    row(table, "dop_creep_p", dataConfig.value(10), u"Припуск на провисание, %");

    const QStringList maksParams = at(params, prmExchangeIds).split(u'$');
    for (const QString& entry : at(params, prmCables).split(u'&')) {
        QStringList cable = entry.split(u'$');
        // An empty entry, or one without any '$', makes no table.
        if (cable.size() < 2)
            continue;
        const qsizetype fields = cable.size();
        cable.resize(fields + 5);
        const int index = newTable(object);
        if (index < 0)
            continue;
        row(index, "cable_name", cable[cabMark], u"Марка");
        row(index, "doc", cable[cabDocument], u"Документ");
        row(index, "n_cable", cable[cabWireCount], u"Количество проводов");
        row(index, "n_thread", cable[cabCoreCount], u"Количество жил");
        row(index, "diam", cable[cabDiametr], u"Диаметр внешний");
        row(index, "Massa", cable[cabMass], u"Масса ед. измерения длины");
        if (fields >= 6) {
            row(index, "ID_Cable", cable[cabId], u"id кабеля в проекте");
            row(index, "ID_Material", cable[cabMaterialId], u"ID MIS");
        }
        if (fields >= 8)
            row(index, "number_thread", cable[cabCoreNumber], u"номер жилы кабеля");
        if (maksParams.size() == 2) {
            row(index, "MaksId", maksParams[0], u"MaksId");
            row(index, "ParentId", maksParams[1], u"ParentId");
        }
    }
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

void CountPathCableIds(const QString& cableList, QMap<int, int>* counts)
{
    for (const QString& cable : cableList.split(u'&')) {
        if (cable.isEmpty())
            continue;
        QStringList fields = cable.split(u'$');
        fields.resize(std::max<qsizetype>(fields.size(), pathCableId + 1));
        ++(*counts)[fields[pathCableId].toInt()];
    }
}
