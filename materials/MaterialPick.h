// One material as "Выбор материалов" hands it back to the composition. Qt Core only.
#pragma once

#include "frame/CatalogueFields.h"

#include <QString>

// The row of the materials table or the catalogue it was picked from (separators made full-width),
// and what "Завершить" (or Enter) completed it with: the quantity and unit of its row in the
// panel's grid, its id, and the model measure's mark when its value is a length measured along the
// tubes it drew.
struct MaterialPick {
    MaterialRow row{};
    QString value{};
    QString count{};
    QString id{};
    QString measure{};
    bool operator==(const MaterialPick&) const = default;
};
