#include "connection_table/PartConnections.h"

#include "connections/records.h"

QString PartConnectionLines(const std::vector<ConnectionRecord>& table, const QString& block, const QString& part,
                            bool connector, const QString& crlf)
{
    QString lines;
    for (const ConnectionRecord& record : table) {
        const std::vector<QString> adress = GetConnectionAdress(record);
        if (adress.size() < std::size_t(adressCount))
            continue;
        const bool carrier = adress[adrBeginBlock] == block || adress[adrEndBlock] == block || adress[adrCord] == block;
        const bool onConnector = !connector || adress[adrBeginPart] == part || adress[adrEndPart] == part ||
                                 adress[adrCordBeginPart] == part || adress[adrCordEndPart] == part;
        if (!carrier || !onConnector)
            continue;
        lines += adress[adrBeginField] + u'_' + adress[adrEndField] + QStringLiteral(" (") + adress[adrCordBeginField] +
                 u'_' + adress[adrCordEndField] + u')' + crlf;
    }
    return lines;
}
