#include "connection_table/ConnectionRows.h"

#include "connections/records.h"
#include "frame/funcReadColoursFile.h"

QStringList CachedConnectionRow(const ConnectionRecord& record, const QStringList& colourRows)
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
    const auto count = [&](bool finish) {
        const QString stored = at(lugs, LugAt(lugCount, finish));
        return stored.isEmpty() && !at(lugs, LugAt(lugName, finish)).isEmpty() ? QStringLiteral("1") : stored;
    };

    QStringList row;
    row.reserve(cachedRowCount);
    row << at(adress, adrCord) << at(adress, adrBeginField) << at(adress, adrEndField) << at(adress, adrCordBeginField)
        << at(adress, adrCordEndField) << params[prmMarks] << getColorNameByCode(colourRows, code) << params[prmChain]
        << at(lugs, LugAt(lugName, false)) << count(false) << at(lugs, LugAt(lugName, true)) << count(true);
    row << params[prmType] << params[prmColor] << params[prmId] << params[prmCables] << params[prmExchangeIds];
    return row;
}
