// The rows the catalogue readers hand back, built from a picked object's parsed description. Qt
// Core only, so the description fuzz target reads descriptions the way the readers do.
#pragma once

#include "materials/DescriptionXml.h"

#include <QString>
#include <QStringList>

#include <functional>

// A property title as the dictionary gives it.
using CatalogueTitle = std::function<QString(const wchar_t*)>;

// The material row: name, mark, document, "", mass per unit, outer size, inner size, id.
QStringList MaterialFromDescription(const ObjectDescription& description, const QString& id, const CatalogueTitle& title);

// The wire or cable row: name without designation, designation, cores, diameter in mm, linear mass
// in kg/m, "", id, "". Empty when the description gives no diameter at all.
QStringList WireFromDescription(const ObjectDescription& description, const QString& id, const CatalogueTitle& title);

// The lug row: name without standard, standard, "", "", mass in kg, id, "", "".
QStringList LugFromDescription(const ObjectDescription& description, const QString& id, const CatalogueTitle& title);
