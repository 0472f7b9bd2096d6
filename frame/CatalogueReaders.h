// Materials, wires and lugs picked in the reference catalogue, handed back as the rows of the
// matching reference tables. Each reader opens the catalogue's pick dialog, asks for the picked
// object's description and reads its properties; no row means nothing was picked or there is no
// catalogue, or the object holds a number no row may hold (the user is told, naming the object, the
// value and its property).
#pragma once

#include "frame/CatalogueFields.h"

#include <QString>

#include <optional>

// The material (MaterialFromDescription), its extra the picked object's id. The pick joins the
// materials favourites file (mark to id), once.
std::optional<MaterialRow> GetMaterialFromLibrary(const QString& location);

// The wire or cable (WireFromDescription), its extra the picked object's id. Without any diameter
// the user is told and there is none.
std::optional<WireRow> GetWireFromLibrary(const QString& location);

// The lug (LugFromDescription), its extra the picked object's id.
std::optional<LugRow> GetLugFromLibrary(const QString& location);
