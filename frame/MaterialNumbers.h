// How the harness materials write and read their numbers: radii of material tubes, measured
// lengths, areas and diameters, and the quantities typed or picked for a material.
#pragma once

#include <QString>
#include <QStringList>

struct MaterialRecord;

// A radius or size written on a material tube: six significant digits ("2.5", "3", "1.23457e+06").
QString MaterialSizeText(double value);
// A measured length, area or diameter: three decimals ("7.071").
QString MeasuredText(double value);
// A quantity worked out from an area and its layers: two decimals ("0.60").
QString QuantityText(double value);

// A number as a material field or an edit holds it, '.' as the decimal point; 0 for an empty text,
// one that is no finite number, or one the readers take as 0 (StoredNumberValue in double precision).
double MaterialNumber(const QString& text);
// Whether the text reads as a number (surrounding blanks allowed).
bool IsMaterialNumber(const QString& text);

// The numbers of a material row its readers cannot use, each as "<column> «<value>»" by the
// composition dialog's column, by the rule the import checks them by: the amount of one item and the
// mass of a unit are numbers from 0, the count of items a whole number from 1; only the mass may be
// empty.
QStringList MaterialRowNumberFaults(const MaterialRecord& material);
// The radii on a material tube its readers cannot use: "rmin «…»" a number from 0, "rmax «…»" one
// above rmin.
QStringList MaterialTubeNumberFaults(const QString& rmin, const QString& rmax);
