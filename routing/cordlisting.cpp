#include "routing/cordlisting.h"

#include "connections/records.h"

#include <QStringView>

int ConnectionIdValue(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

QString RecordCordName(const QString& record)
{
    const QStringView s(record);
    const qsizetype first = s.indexOf(u'#');
    if (first < 0)
        return {};
    QStringView field = s.mid(first + 1);
    const qsizetype end = field.indexOf(u'#');
    if (end >= 0)
        field = field.left(end);
    const qsizetype star = field.indexOf(u'*');
    return (star < 0 ? field : field.left(star)).toString();
}

void CountCableIds(const QString& cableList, QMap<int, int>* mapIdCable)
{
    for (QStringView cable : QStringView(cableList).split(u'&', Qt::SkipEmptyParts)) {
        qsizetype begin = 0;
        QStringView idField;
        for (int field = 0; field <= cabId; ++field) {
            if (begin > cable.size()) {
                idField = {};
                break;
            }
            const qsizetype end = cable.indexOf(u'$', begin);
            idField = end < 0 ? cable.mid(begin) : cable.mid(begin, end - begin);
            begin = end < 0 ? cable.size() + 1 : end + 1;
        }
        ++(*mapIdCable)[ConnectionIdValue(idField.toString())];
    }
}

CordListing ListCordConnections(const std::vector<QString>& table, const QString& cord)
{
    CordListing listing;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const QString& record = table[i];
        // The cheap look at the harness name spares splitting the records of other harnesses.
        if (record.isEmpty() || RecordCordName(record) != cord)
            continue;
        const std::vector<QString> adress = GetConnectionAdress(record);
        const std::vector<QString> params = GetConnectionParams(record);
        if (adress.size() < adressCount || params.size() < recordParamCount || adress[adrCord] != cord)
            continue;
        CordRow row;
        row.jumper = IsJumper(adress);
        row.cells[0] = row.jumper ? QString() : QStringLiteral("#");
        // An end without a harness connector is named by its block's connector: every row says
        // which connection it stands for.
        row.cells[1] = adress[adrCordBeginPart].isEmpty() ? adress[adrBeginField] : adress[adrCordBeginField];
        row.cells[2] = adress[adrCordEndPart].isEmpty() ? adress[adrEndField] : adress[adrCordEndField];
        row.cells[3] = params[prmMarks];
        row.cells[4] = adress[adrBeginField] + u'-' + adress[adrEndField];
        row.idText = params[prmId];
        row.id = ConnectionIdValue(row.idText);
        row.record = int(i);
        listing.rows.push_back(std::move(row));
        CountCableIds(params[prmCables], &listing.mapIdCable);
    }
    return listing;
}

QStringList UnroutedConnections(const std::vector<QString>& table, const QString& cord, const QSet<int>& routed)
{
    QStringList lines;
    for (const CordRow& row : ListCordConnections(table, cord).rows)
        if (!row.jumper && (row.idText.isEmpty() || !routed.contains(row.id)))
            lines << row.cells[1] + QStringLiteral(" - ") + row.cells[2];
    return lines;
}
