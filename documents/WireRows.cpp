#include "documents/WireRows.h"

#include "connections/pathparams.h"
#include "connections/records.h"
#include "frame/PlantedFaults.h"
#include "frame/funcAppConfig.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>

WireEntries ReadWireEntries(const QString& cableList)
{
    WireEntries out;
    QStringList marks;
    for (const QString& entry : cableList.split(u'&')) {
        if (entry.isEmpty())
            continue;
        QStringList fields = entry.split(u'$');
        fields.resize(std::max<qsizetype>(fields.size(), pathCableFieldCount));
        marks << fields[pathCableMark];
        out.cableId = SharedCableId(fields[pathCableId]);
        out.coreNumber = fields[pathCableCoreNumber];
    }
    out.marks = marks.join(u';');
    return out;
}

QString CutLengthText(double routeMetres, const QString& connectionAllowance, const QString& sagMetres,
                      const QString& sagPercent)
{
    const double route = routeMetres * 1000;
    const double millimetres = route + 2 * StoredAllowance(connectionAllowance, cfgDopmData) * 1000 +
                               StoredAllowance(sagMetres) * 1000 +
                               route * StoredAllowance(sagPercent, cfgPData) / 100;
    // Allowances too large to add up leave the length unknown rather than "inf".
    return std::isfinite(millimetres) ? QString::number(millimetres / 1000, 'f', 3) : QString();
}

void NumberCores(const std::vector<int>& cableIds, const std::vector<int>& counts, std::vector<QString>& coreNumbers)
{
    const std::size_t rows = std::min({cableIds.size(), counts.size(), coreNumbers.size()});
    // The numbers each cable's cores already carry, over the whole list: a core given no number
    // must not take one of them, wherever in the list that core stands.
    QHash<int, QSet<qint64>> taken;
    for (std::size_t i = 1; i < rows; ++i) {
        bool ok = false;
        const qint64 number = coreNumbers[i].toLongLong(&ok);
        if (ok)
            taken[cableIds[i]].insert(number);
    }
    QHash<int, qint64> next;
    for (std::size_t i = 1; i < rows; ++i) {
        if (!coreNumbers[i].isEmpty() || counts[i] < 2)
            continue;
        QSet<qint64>& numbers = taken[cableIds[i]];
        qint64 number = next.value(cableIds[i], PlantedFault("coresNumberedFromTwo") ? 2 : 1);
        while (numbers.contains(number))
            ++number;
        numbers.insert(number);
        next.insert(cableIds[i], number + 1);
        coreNumbers[i] = QString::number(number);
    }
}

QHash<QString, QString> RecordCoreNumbers(const std::vector<ConnectionRecord>& table, const QString& harness)
{
    struct Record {
        QString id;
        int cable = 0;
        // Its entry a core, and of a cable of more than one core.
        bool coreEntry = false;
        bool severalCores = false;
        bool core = false;
        // Its row of the documents: no fault of the table takes its id or its cable.
        bool listed = false;
    };
    std::vector<Record> records;
    // Element 0 of the lists NumberCores takes is a placeholder.
    std::vector<int> cables{-1};
    std::vector<QString> numbers{QString()};
    QHash<int, int> carriers;
    // Every record of a cable id takes part, left out or not, so that no core's number changes with
    // another's fault; only the records the documents list are given theirs.
    const std::vector<QStringList> tableFaults = RecordTableFaults(table);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const ConnectionRecord& record = table[i];
        const QList<QStringView> entries = QStringView(record.cables).split(u'&', Qt::SkipEmptyParts);
        if (entries.isEmpty() || CordOfAddress(record.cordBeginAddress) != harness)
            continue;
        const CableEntry last = GetCableParams(entries.last());
        const int cable = last.id.toInt();
        // A cable without an id is no cable its records could share.
        if (cable > 0)
            ++carriers[cable];
        const bool severalCores = CableIdentity{last.mark, last.document, last.coreCount, last.diametr}.cores() > 1;
        records.push_back({record.id, cable, last.kind == u"1", severalCores, false, !record.id.isEmpty() && tableFaults[i].isEmpty()});
        cables.push_back(cable);
        numbers.push_back(last.coreNumber);
    }
    std::vector<int> counts{0};
    for (Record& record : records) {
        // A cable of one core has no cores to tell apart: its wire is written as a wire of its own.
        record.core = record.severalCores && (record.coreEntry || (record.cable > 0 && carriers.value(record.cable) > 1));
        counts.push_back(record.core ? 2 : 1);
    }
    if (PlantedFault("coresNumberedAnew"))
        for (std::size_t i = 0; i < records.size(); ++i)
            if (!records[i].listed) {
                counts[i + 1] = 1;
                numbers[i + 1].clear();
            }
    NumberCores(cables, counts, numbers);
    QHash<QString, QString> out;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].core && records[i].listed)
            out.insert(records[i].id, numbers[i + 1]);
    return out;
}

QString WireTablePath(const QString& assemblyPath)
{
    static const QString suffix = QStringLiteral(".qxa");
    if (!assemblyPath.endsWith(suffix) || assemblyPath.size() == suffix.size() || assemblyPath.endsWith(u'/' + suffix))
        return {};
    return assemblyPath.chopped(suffix.size()) + QStringLiteral("_TC.qxs");
}
