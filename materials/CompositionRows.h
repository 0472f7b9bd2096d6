// The composition of a harness as the composition dialog holds it: per harness and per connector
// of it, one row of fifteen strings per material, in the order the dialog shows them. Needs Qt
// Core only.
#pragma once

#include "frame/MaterialRecord.h"
#include "materials/MaterialPick.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <utility>

// (harness designation, connector designation); the connector is empty for the harness's own
// materials.
using CompositionKey = std::pair<QString, QString>;
using CompositionRows = QList<QStringList>;
using CompositionMap = QMap<CompositionKey, CompositionRows>;

inline constexpr int compositionRowSize = 15;
// Entries of a composition row: the quantity, and two that are not shown in the table.
inline constexpr int compositionValueEntry = 2;
inline constexpr int compositionCountEntry = 3;
inline constexpr int compositionIdEntry = 9;
inline constexpr int compositionAdapterEntry = 12;

// The composition row of a material record. A harness's own material shows its total (value ×
// count, numbers with a '.' whatever the locale) with the count "1", written so that it reads back
// as the same number; when value or count is no number, both stay as stored. A connector's keeps
// both. The lug flag is not taken over.
QStringList transferDataForTable(const MaterialRecord& material, bool type);

// The material record of a composition row, its fifteen fields in the order of the material tables. A
// '$' typed into a cell becomes its full-width look-alike, since the record's text cannot carry it.
MaterialRecord transferDataFromTable(const QStringList& row);

// The composition row of a material picked by the selection process: mark, document, unit, unit
// mass and name of its row, its value, count and id, and the model measure's mark as its body; a
// value or count that is no number shows "0". section names the row's section.
QStringList CompositionRowFromPick(const MaterialPick& pick, const QString& section);

// Writes shown cells into the cached rows of the shown key: cells[r][j] becomes entry j of row r.
// Entries past the shown columns and rows past the shown ones keep their values.
void refillRows(CompositionRows* rows, const QList<QStringList>& cells);

// The largest material number among the rows of the harness and of all its connectors; 0 when
// none has one. Numbers that are not unsigned decimals are passed over.
quint32 GetMaxIDMaterial(const CompositionMap& map, const QString& harness);
