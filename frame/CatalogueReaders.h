// Materials, wires and lugs picked in the reference catalogue, handed back as rows laid out like
// the lines of the matching reference tables. Each reader opens the catalogue's pick dialog, asks
// for the picked object's description and reads its properties; an empty list means nothing was
// picked or there is no catalogue, or the object holds a number no row may hold (the user is told,
// naming the object, the value and its property).
#pragma once

#include <QString>
#include <QStringList>

// The material row: name, mark, document, "", mass per unit, outer size, inner size, the picked
// object's id. The pick joins the materials favourites file (mark to id), once.
QStringList GetMaterialFromLibrary(const QString& location);

// The wire or cable row: name without designation, designation, cores, diameter in mm, linear mass
// in kg/m, "", the picked object's id, "". Without any diameter the user is told and the list is
// empty.
QStringList GetWireFromLibrary(const QString& location);

// The lug row: name without standard, standard, "", "", mass in kg, the picked object's id, "", "".
QStringList GetLugFromLibrary(const QString& location);
