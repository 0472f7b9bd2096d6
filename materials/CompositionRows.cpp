#include "materials/CompositionRows.h"

#include "frame/MaterialNumbers.h"
#include "frame/MaterialRecord.h"
#include "frame/Separators.h"

#include <QLocale>

#include <array>
#include <cmath>

namespace {

// The record field shown in each entry of a composition row, in row order.
constexpr std::array<QString MaterialRecord::*, compositionRowSize> recordFieldOfEntry{
    &MaterialRecord::mark,   &MaterialRecord::document, &MaterialRecord::value,       &MaterialRecord::count,
    &MaterialRecord::unit,   &MaterialRecord::unitMass, &MaterialRecord::number,      &MaterialRecord::name,
    &MaterialRecord::section, &MaterialRecord::id,      &MaterialRecord::body,        &MaterialRecord::catalogueId,
    &MaterialRecord::adapter, &MaterialRecord::maksId,  &MaterialRecord::parentId};
static_assert(recordFieldOfEntry[compositionValueEntry] == &MaterialRecord::value &&
              recordFieldOfEntry[compositionCountEntry] == &MaterialRecord::count &&
              recordFieldOfEntry[compositionIdEntry] == &MaterialRecord::id &&
              recordFieldOfEntry[compositionAdapterEntry] == &MaterialRecord::adapter);

// The record's fields in row order.
QStringList rowOf(const MaterialRecord& material)
{
    QStringList row;
    row.reserve(compositionRowSize);
    for (QString MaterialRecord::* field : recordFieldOfEntry)
        row.append(material.*field);
    return row;
}

QStringList padded(QStringList row)
{
    while (row.size() < compositionRowSize)
        row.append(QString());
    return row;
}

} // namespace

QStringList transferDataForTable(const MaterialRecord& material, bool type)
{
    QStringList row = rowOf(material);
    if (type) {
        // The total is what the local parts count, value × count; it goes back in the shortest text
        // that reads as the same number. A row whose numbers do not read, or that the local parts
        // leave out for them, keeps them as stored: a total would hide them.
        const double total = MaterialNumber(material.value) * MaterialNumber(material.count);
        if (IsMaterialNumber(material.value) && IsMaterialNumber(material.count) && std::isfinite(total) &&
            MaterialRowNumberFaults(material).isEmpty()) {
            row[compositionValueEntry] = QString::number(total, 'g', QLocale::FloatingPointShortest);
            row[compositionCountEntry] = QStringLiteral("1");
        }
    }
    row[compositionAdapterEntry] = QStringLiteral("0");
    return row;
}

MaterialRecord transferDataFromTable(const QStringList& row)
{
    const QStringList entries = padded(row);
    MaterialRecord material;
    for (int entry = 0; entry < compositionRowSize; ++entry) {
        QString text = entries[entry];
        material.*recordFieldOfEntry[static_cast<std::size_t>(entry)] = ReplaceSeparators(text, materialSeparators);
    }
    return material;
}

QStringList CompositionRowFromPick(const MaterialPick& pick, const QString& section)
{
    const auto quantity = [](const QString& text) { return IsMaterialNumber(text) ? text : QStringLiteral("0"); };
    return rowOf({.mark = pick.row.mark,
                  .id = pick.id,
                  .document = pick.row.document,
                  .value = quantity(pick.value),
                  .count = quantity(pick.count),
                  .unit = pick.row.unit,
                  .unitMass = pick.row.unitMass,
                  .name = pick.row.name,
                  .section = section,
                  .body = pick.measure});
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
