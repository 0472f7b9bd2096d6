#include "routing/cordlisting.h"

#include "connection_table/TableConnectRules.h"
#include "connections/records.h"

#include <QStringView>

void CountCableIds(const QString& cableList, QMap<int, int>* mapIdCable)
{
    for (QStringView cable : QStringView(cableList).split(u'&', Qt::SkipEmptyParts))
        if (const int id = SharedCableId(CableIdOf(cable)); id > 0)
            ++(*mapIdCable)[id];
}

CordListing ListCordConnections(const std::vector<ConnectionRecord>& table, const QString& cord)
{
    CordListing listing;
    const std::vector<QStringList> tableFaults = RecordTableFaults(table);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const ConnectionRecord& record = table[i];
        // The harness of the start alone (adrCord of the address) spares the address vectors of
        // other harnesses.
        if (record.isEmpty() || RecordStartHarness(record) != cord)
            continue;
        const std::vector<QString> adress = GetConnectionAdress(record);
        const std::vector<QString> params = GetConnectionParams(record);
        if (adress.size() < adressCount || params.size() < recordParamCount || adress[adrCord] != cord)
            continue;
        CordRow row;
        row.jumper = IsJumper(adress);
        row.cells[cordGridRouteMark] = row.jumper ? QString() : QStringLiteral("#");
        // An end without a harness connector is named by its block's connector: every row says
        // which connection it stands for.
        row.cells[cordGridBegin] = adress[adrCordBeginPart].isEmpty() ? adress[adrBeginField] : adress[adrCordBeginField];
        row.cells[cordGridEnd] = adress[adrCordEndPart].isEmpty() ? adress[adrEndField] : adress[adrCordEndField];
        row.cells[cordGridWires] = params[prmMarks];
        row.cells[cordGridEnds] = adress[adrBeginField] + u'-' + adress[adrEndField];
        row.idText = params[prmId];
        row.id = ConnectionIdValue(row.idText);
        row.record = int(i);
        row.numberFaults = RecordFaults(record, tableFaults[i]);
        listing.rows.push_back(std::move(row));
        CountCableIds(params[prmCables], &listing.mapIdCable);
    }
    return listing;
}

QString NumberFaultsLine(const QString& row, const QStringList& faults)
{
    return row + QStringLiteral(": ") + faults.join(QStringLiteral(", "));
}

void NoteFaultLines(const QString& row, const QStringList& faults, QStringList* badNumbers, QStringList* markConflicts)
{
    const SplitFaults split = SplitMarkConflicts(faults);
    if (badNumbers && !split.others.isEmpty())
        badNumbers->append(NumberFaultsLine(row, split.others));
    if (markConflicts && !split.marks.isEmpty())
        markConflicts->append(NumberFaultsLine(row, split.marks));
}

QStringList UnroutedConnections(const std::vector<ConnectionRecord>& table, const QString& cord, const QSet<int>& routed,
                                QStringList* badNumbers, QStringList* markConflicts)
{
    QStringList lines;
    for (const CordRow& row : ListCordConnections(table, cord).rows) {
        const QString line = row.cells[cordGridBegin] + QStringLiteral(" - ") + row.cells[cordGridEnd];
        if (!row.numberFaults.isEmpty()) {
            NoteFaultLines(line, row.numberFaults, badNumbers, markConflicts);
            continue;
        }
        if (!row.jumper && (row.idText.isEmpty() || !routed.contains(row.id)))
            lines << line;
    }
    return lines;
}
