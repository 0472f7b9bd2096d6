// The rows of the reference tables of materials, wires and lugs as named fields, and the same rows
// built from a catalogue object's parsed description. Qt Core only, so that the description fuzz
// target reads descriptions the way the readers do.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class ObjectDescription;

// Each row keeps a short or long list as it came (fieldCount, and beyond the fields past the named
// ones), so that its Format gives the list back as it was read; every field starts empty.

inline constexpr int materialRowSize = 8;
inline constexpr int wireRowSize = 7;
inline constexpr int lugRowSize = 6;

// A row of the materials table as its dialog shows it, the name first (it is not stored).
struct MaterialRow {
    QString name{};
    QString mark{};
    QString document{};
    QString unit{};
    QString unitMass{};  // mass of one unit
    QString outerSize{}; // a text that is no number (as "-") for none
    QString innerSize{};
    QString extra{};     // additional parameters: the catalogue's id of a picked object
    QStringList beyond{};
    int fieldCount = materialRowSize;
    bool operator==(const MaterialRow&) const = default;
};
// Its named fields in their order.
inline constexpr QString MaterialRow::* materialRowFields[materialRowSize] = {
    &MaterialRow::name,     &MaterialRow::mark,      &MaterialRow::document,  &MaterialRow::unit,
    &MaterialRow::unitMass, &MaterialRow::outerSize, &MaterialRow::innerSize, &MaterialRow::extra};
MaterialRow ParseMaterialRow(const QStringList& fields);
QStringList FormatMaterialRow(const MaterialRow& row);
// The fields the table's files store: all but the name.
QStringList StoredMaterialFields(const MaterialRow& row);

// The stored fields of a row of the table of cables and wires (the dialog shows their name before
// them).
struct WireRow {
    QString mark{};
    QString document{};
    QString cores{};
    QString diametr{}; // mm
    QString mass{};    // kg per metre
    QString colour{};
    QString extra{};   // additional parameters: the catalogue's id of a picked object
    QStringList beyond{};
    int fieldCount = wireRowSize;
    bool operator==(const WireRow&) const = default;
};
inline constexpr QString WireRow::* wireRowFields[wireRowSize] = {
    &WireRow::mark, &WireRow::document, &WireRow::cores, &WireRow::diametr, &WireRow::mass, &WireRow::colour, &WireRow::extra};
WireRow ParseWireRow(const QStringList& fields);
QStringList FormatWireRow(const WireRow& row);

// The stored fields of a row of the table of tips and clamps (the dialog shows their name before
// them).
struct LugRow {
    QString typeSize{}; // the tip's name
    QString document{};
    QString section{};  // nominal cross-section, mm²
    QString studDiameter{};
    QString mass{};     // kg
    QString extra{};    // additional parameters: the catalogue's id of a picked object
    QStringList beyond{};
    int fieldCount = lugRowSize;
    bool operator==(const LugRow&) const = default;
};
inline constexpr QString LugRow::* lugRowFields[lugRowSize] = {&LugRow::typeSize,     &LugRow::document, &LugRow::section,
                                                                     &LugRow::studDiameter, &LugRow::mass,     &LugRow::extra};
LugRow ParseLugRow(const QStringList& fields);
QStringList FormatLugRow(const LugRow& row);

// A property title as the dictionary gives it.
using CatalogueTitle = std::function<QString(const wchar_t*)>;

// A number of the description that reads as one but that no row may hold: not finite, negative,
// beyond a million, or out of the range its column of the reference table allows (a diameter not
// above 0, fewer than one core). Its property's title and its text; no title when every number fits.
struct CatalogueRefusal {
    QString title;
    QString text;
};

// Each reader gives no row, with refusal set, when a number cannot be used; a text that reads as no
// number is taken as 0 where the row is computed, and kept as it is where the row copies it. The
// rows come with eight fields, the ones no property fills empty.

// The material: name, mark, document, mass per unit, outer and inner size, id as extra; no unit.
std::optional<MaterialRow> MaterialFromDescription(const ObjectDescription& description, const QString& id,
                                                   const CatalogueTitle& title, CatalogueRefusal* refusal = nullptr);

// The wire or cable: the name without designation as mark, the designation as document, cores,
// diameter in mm, linear mass in kg/m, id as extra; no colour. None when the description gives no
// diameter at all.
std::optional<WireRow> WireFromDescription(const ObjectDescription& description, const QString& id, const CatalogueTitle& title,
                                           CatalogueRefusal* refusal = nullptr);

// The lug: the name without standard as type size, the standard as document, mass in kg, id as
// extra.
std::optional<LugRow> LugFromDescription(const ObjectDescription& description, const QString& id, const CatalogueTitle& title,
                                         CatalogueRefusal* refusal = nullptr);
