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
        // The carrier and the connector at one end: a connector named like another block's (X1 on
        // both sides of a harness) does not bring in the records of that other end.
        const bool listed =
            connector ? (adress[adrBeginBlock] == block && adress[adrBeginPart] == part) ||
                            (adress[adrEndBlock] == block && adress[adrEndPart] == part) ||
                            (adress[adrCord] == block && (adress[adrCordBeginPart] == part || adress[adrCordEndPart] == part))
                      : adress[adrBeginBlock] == block || adress[adrEndBlock] == block || adress[adrCord] == block;
        if (!listed)
            continue;
        lines += adress[adrBeginField] + u'_' + adress[adrEndField] + QStringLiteral(" (") + adress[adrCordBeginField] +
                 u'_' + adress[adrCordEndField] + u')' + crlf;
    }
    return lines;
}
