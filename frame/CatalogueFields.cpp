#include "frame/CatalogueFields.h"

#include "frame/DescriptionXml.h"
#include "frame/LocalPartTexts.h"
#include "frame/NamedFields.h"

#include <cmath>
#include <initializer_list>
#include <limits>

namespace {

// The catalogue's rows have eight fields, whatever their table stores.
constexpr int catalogueRowFields = 8;

// One property of the description by its title, as title() gives it; "" when absent.
QString Property(const ObjectDescription& description, const CatalogueTitle& title, const wchar_t* text)
{
    QString value;
    description.read(QStringLiteral("PropertyName"), title(text), value);
    return value;
}

// name with every occurrence of part cut out; an empty part cuts nothing.
QString Without(QString name, const QString& part)
{
    if (!part.isEmpty())
        name.remove(part, Qt::CaseSensitive);
    return name;
}

// A catalogue number read in single precision ("," taken for "."); what does not read as a number
// counts as 0.
double CatalogueNumber(QString text)
{
    text.replace(u',', u'.');
    bool ok = false;
    const float value = text.toFloat(&ok);
    return ok && std::isfinite(value) ? static_cast<double>(value) : 0.0;
}

// Millimetres from metres, kilograms from grams, with three decimals.
QString Thousandfold(const QString& text) { return QString::number(CatalogueNumber(text) * 1000.0, 'f', 3); }
QString Thousandth(const QString& text) { return QString::number(CatalogueNumber(text) / 1000.0, 'f', 3); }

// The range a number of a row may take once scaled to the row's unit.
struct NumberRange {
    double least = 0;
    bool leastIncluded = true;
};

// Whether the text of a catalogue number, scaled as its row takes it, fits the range; a text that
// reads as no number is left to the row. Endless and huge numbers would reach the records and the
// bill of materials as "inf" or as 0 in single precision.
bool Fits(const QString& text, double scale, NumberRange range)
{
    constexpr double most = 1e6;
    bool ok = false;
    const double read = QString(text).replace(u',', u'.').trimmed().toDouble(&ok);
    if (!ok)
        return true;
    if (!std::isfinite(read) || std::fabs(read) > std::numeric_limits<float>::max())
        return false;
    const double value = CatalogueNumber(text) * scale;
    return value <= most && (value > range.least || (range.leastIncluded && value == range.least));
}

// The first of the numbers that does not fit, recorded in refusal; true when every one fits.
struct CheckedNumber {
    const wchar_t* title;
    QString text;
    double scale;
    NumberRange range;
};
bool AllFit(std::initializer_list<CheckedNumber> numbers, const CatalogueTitle& title, CatalogueRefusal* refusal)
{
    for (const CheckedNumber& number : numbers) {
        if (Fits(number.text, number.scale, number.range))
            continue;
        if (refusal)
            *refusal = {title(number.title), number.text};
        return false;
    }
    return true;
}

constexpr NumberRange fromZero{0, true};
constexpr NumberRange aboveZero{0, false};
constexpr NumberRange fromOne{1, true};

} // namespace

MaterialRow ParseMaterialRow(const QStringList& fields) { return NamedFieldsOfList(fields, materialRowFields); }
QStringList FormatMaterialRow(const MaterialRow& row) { return NamedFieldsList(row, materialRowFields); }
QStringList StoredMaterialFields(const MaterialRow& row) { return FormatMaterialRow(row).mid(1); }

WireRow ParseWireRow(const QStringList& fields) { return NamedFieldsOfList(fields, wireRowFields); }
QStringList FormatWireRow(const WireRow& row) { return NamedFieldsList(row, wireRowFields); }

LugRow ParseLugRow(const QStringList& fields) { return NamedFieldsOfList(fields, lugRowFields); }
QStringList FormatLugRow(const LugRow& row) { return NamedFieldsList(row, lugRowFields); }

std::optional<MaterialRow> MaterialFromDescription(const ObjectDescription& xml, const QString& id, const CatalogueTitle& title,
                                                   CatalogueRefusal* refusal)
{
    const QString material = Property(xml, title, L"Наименование");
    const QString markMaterial = Property(xml, title, L"Марка");
    QString mass = Property(xml, title, L"Масса");
    const QString massLength = Property(xml, title, L"Погонная масса");
    const QString docum = Property(xml, title, L"Обозначение стандарта");
    const QString diamIn = Property(xml, title, L"Диаметр внутренний");
    QString diamOut = Property(xml, title, L"Диаметр наружный");
    const QString thicknessWall = Property(xml, title, L"Толщина стенки");

    const wchar_t* massTitle = L"Масса";
    if (mass.isEmpty() && !massLength.isEmpty()) {
        mass = massLength;
        massTitle = L"Погонная масса";
    }
    if (!AllFit({{massTitle, mass, 1, fromZero},
                 {L"Диаметр внутренний", diamIn, 1, fromZero},
                 {L"Толщина стенки", thicknessWall, 1, fromZero},
                 {L"Диаметр наружный", diamOut, 1, fromZero}},
                title, refusal))
        return std::nullopt;
    if (diamOut.isEmpty() && !diamIn.isEmpty())
        diamOut = QString::number(PlainNumber(diamIn) + 2 * PlainNumber(thicknessWall), 'f', 3);

    return MaterialRow{.name = material,
                       .mark = markMaterial,
                       .document = docum.isEmpty() ? Without(material, markMaterial) : docum,
                       .unitMass = QString(mass).replace(u',', u'.'),
                       .outerSize = diamOut,
                       .innerSize = diamIn,
                       .extra = id,
                       .fieldCount = catalogueRowFields};
}

std::optional<WireRow> WireFromDescription(const ObjectDescription& xml, const QString& id, const CatalogueTitle& title,
                                           CatalogueRefusal* refusal)
{
    const QString name = Property(xml, title, L"Наименование");
    const QString massLength = Property(xml, title, L"Погонная масса");
    const QString designation = Property(xml, title, L"Обозначение");
    const QString outerDiameter = Property(xml, title, L"Наружный диаметр");
    const QString diameter = Property(xml, title, L"Диаметр");
    const QString cores = Property(xml, title, L"Число жил");

    const QString& chosen = outerDiameter.isEmpty() ? diameter : outerDiameter;
    if (chosen.isEmpty())
        return std::nullopt;
    if (!AllFit({{outerDiameter.isEmpty() ? L"Диаметр" : L"Наружный диаметр", chosen, 1000, aboveZero},
                 {L"Погонная масса", massLength, 0.001, fromZero},
                 {L"Число жил", cores, 1, fromOne}},
                title, refusal))
        return std::nullopt;

    return WireRow{.mark = Without(name, designation),
                   .document = designation,
                   .cores = cores,
                   .diametr = Thousandfold(chosen),
                   .mass = Thousandth(massLength),
                   .extra = id,
                   .fieldCount = catalogueRowFields};
}

std::optional<LugRow> LugFromDescription(const ObjectDescription& xml, const QString& id, const CatalogueTitle& title,
                                         CatalogueRefusal* refusal)
{
    const QString name = Property(xml, title, L"Наименование");
    const QString mass = Property(xml, title, L"Масса");
    const QString standard = Property(xml, title, L"Обозначение стандарта");
    if (!AllFit({{L"Масса", mass, 0.001, fromZero}}, title, refusal))
        return std::nullopt;

    return LugRow{.typeSize = Without(name, standard),
                  .document = standard,
                  .mass = Thousandth(mass),
                  .extra = id,
                  .fieldCount = catalogueRowFields};
}
