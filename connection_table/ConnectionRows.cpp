#include "connection_table/ConnectionRows.h"

#include "connections/records.h"
#include "frame/funcReadColoursFile.h"

QStringList CachedConnectionRow(const QString& record, const QStringList& colourRows)
{
    const std::vector<QString> adress = GetConnectionAdress(record);
    std::vector<QString> params = GetConnectionParams(record);
    const std::vector<QString> lugs = GetLugParams(record);
    const auto at = [](const std::vector<QString>& list, std::size_t i) { return i < list.size() ? list[i] : QString(); };
    params.resize(recordParamCount);

    bool ok = false;
    int code = params[prmColor].toInt(&ok);
    if (!ok)
        code = 0;
    const auto count = [&](std::size_t name, std::size_t value) {
        const QString stored = at(lugs, value);
        return stored.isEmpty() && !at(lugs, name).isEmpty() ? QStringLiteral("1") : stored;
    };

    QStringList row;
    row.reserve(cachedRowCount);
    row << at(adress, adrCord) << at(adress, adrBeginField) << at(adress, adrEndField) << at(adress, adrCordBeginField)
        << at(adress, adrCordEndField) << params[prmMarks] << getColorNameByCode(colourRows, code) << params[prmChain]
        << at(lugs, 0) << count(0, 10) << at(lugs, 1) << count(1, 11);
    row << params[prmType] << params[prmColor] << params[prmId] << params[prmCables] << params[prmExchangeIds];
    return row;
}
