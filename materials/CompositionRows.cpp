#include "materials/CompositionRows.h"

#include "frame/MaterialNumbers.h"
#include "frame/MaterialRecord.h"
#include "frame/Separators.h"

#include <QLocale>

#include <array>
#include <cmath>

namespace {

// Record field shown in each entry of a composition row, in row order.
constexpr std::array<int, compositionRowSize> recordFieldOfEntry{0, 2, 3, 4, 5, 6, 7, 8, 9, 1, 10, 11, 12, 13, 14};
constexpr int valueField = 3;
constexpr int countField = 4;

QStringList padded(QStringList row)
{
    while (row.size() < compositionRowSize)
        row.append(QString());
    return row;
}

} // namespace

QStringList transferDataForTable(const QStringList& listMaterial, bool type)
{
    const QStringList fields = padded(listMaterial);
    QStringList row;
    row.reserve(compositionRowSize);
    for (int field : recordFieldOfEntry)
        row.append(fields[field]);
    if (type) {
        // The total is what the local parts count, value × count; it goes back in the shortest text
        // that reads as the same number. A row whose numbers do not read keeps them as stored.
        const double total = MaterialNumber(fields[valueField]) * MaterialNumber(fields[countField]);
        if (IsMaterialNumber(fields[valueField]) && IsMaterialNumber(fields[countField]) && std::isfinite(total)) {
            row[2] = QString::number(total, 'g', QLocale::FloatingPointShortest);
            row[3] = QStringLiteral("1");
        }
    }
    row[compositionAdapterEntry] = QStringLiteral("0");
    return row;
}

QString transferDataFromTable(const QStringList& row)
{
    const QStringList entries = padded(row);
    QStringList fields(materialFieldCount);
    for (int entry = 0; entry < compositionRowSize; ++entry) {
        QString text = entries[entry];
        fields[recordFieldOfEntry[static_cast<std::size_t>(entry)]] = ReplaceSeparators(text, materialSeparators);
    }
    return fields.join(materialSeparator);
}

QStringList CompositionRowFromPick(QStringList* record, const QString& section)
{
    constexpr int pickedFields = 12;
    constexpr int pickedValue = 8;
    constexpr int pickedCount = 9;
    constexpr int pickedId = 10;
    constexpr int pickedMeasure = 11;
    constexpr int bodyEntry = 10;
    QStringList& m = *record;
    while (m.size() < pickedFields)
        m.append(QString());
    for (int field : {pickedValue, pickedCount})
        if (!IsMaterialNumber(m[field]))
            m[field] = QStringLiteral("0");
    QStringList row = padded({m[1], m[2], m[pickedValue], m[pickedCount], m[3], m[4], QString(), m[0], section, m[pickedId]});
    row[bodyEntry] = m[pickedMeasure];
    return row;
}

void refillRows(CompositionRows* rows, const QList<QStringList>& cells)
{
    for (int r = 0; r < cells.size() && r < rows->size(); ++r) {
        QStringList& row = (*rows)[r];
        row = padded(row);
        for (int j = 0; j < cells[r].size() && j < compositionRowSize; ++j)
            row[j] = cells[r][j];
    }
}

quint32 GetMaxIDMaterial(const CompositionMap& map, const QString& harness)
{
    quint32 result = 0;
    for (auto it = map.lowerBound({harness, QString()}); it != map.cend() && it.key().first == harness; ++it)
        for (const QStringList& row : it.value()) {
            bool ok = false;
            const quint32 id = row.value(compositionIdEntry).toUInt(&ok);
            if (ok && id > result)
                result = id;
        }
    return result;
}
