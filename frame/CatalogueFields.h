// The rows the catalogue readers hand back, built from a picked object's parsed description. Qt
// Core only, so the description fuzz target reads descriptions the way the readers do.
#pragma once

#include "frame/DescriptionXml.h"

#include <QString>
#include <QStringList>

#include <functional>

// A property title as the dictionary gives it.
using CatalogueTitle = std::function<QString(const wchar_t*)>;

// A number of the description that reads as one but that no row may hold: not finite, negative,
// beyond a million, or out of the range its column of the reference table allows (a diameter not
// above 0, fewer than one core). Its property's title and its text; no title when every number fits.
struct CatalogueRefusal {
    QString title;
    QString text;
};

// Each reader gives an empty row, with refusal set, when a number cannot be used; a text that reads
// as no number is taken as 0 where the row is computed, and kept as it is where the row copies it.

// The material row: name, mark, document, "", mass per unit, outer size, inner size, id.
QStringList MaterialFromDescription(const ObjectDescription& description, const QString& id, const CatalogueTitle& title,
                                    CatalogueRefusal* refusal = nullptr);

// The wire or cable row: name without designation, designation, cores, diameter in mm, linear mass
// in kg/m, "", id, "". Empty when the description gives no diameter at all.
QStringList WireFromDescription(const ObjectDescription& description, const QString& id, const CatalogueTitle& title,
                                CatalogueRefusal* refusal = nullptr);

// The lug row: name without standard, standard, "", "", mass in kg, id, "", "".
QStringList LugFromDescription(const ObjectDescription& description, const QString& id, const CatalogueTitle& title,
                               CatalogueRefusal* refusal = nullptr);
