#include "frame/MaterialNumbers.h"

#include "frame/MaterialRecord.h"
#include "frame/ReferenceTableFiles.h"
#include "frame/StoredNumbers.h"

#include <cmath>

QString MaterialSizeText(double value) { return QString::number(value, 'g', 6); }

QString MeasuredText(double value) { return QString::number(value, 'f', 3); }

QString QuantityText(double value) { return QString::number(value, 'f', 2); }

double MaterialNumber(const QString& text)
{
    const double value = StoredNumberValue(text, StoredNumberKind::Double);
    // "inf" and "nan" read as numbers but must never reach a size or a quantity.
    return std::isfinite(value) ? value : 0.0;
}

bool IsMaterialNumber(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

namespace {

// A number from least, as the readers take it; required, or empty reading as 0.
constexpr ReferenceNumberColumn fromLeast(double least, bool included, bool required,
                                          StoredNumberKind kind = StoredNumberKind::Double)
{
    return {0, least, included, false, false, false, !required, kind};
}

void noteFault(QStringList* faults, const QString& field, const QString& value, const ReferenceNumberColumn& allowed)
{
    if (!ReferenceNumberFits(value, allowed))
        faults->append(NumberFaultText(field, value));
}

} // namespace

QStringList MaterialRowNumberFaults(const MaterialRecord& material)
{
    // The amount and the count are billed, so an empty one would bill nothing; an empty mass of a
    // unit is none.
    QStringList faults;
    noteFault(&faults, QStringLiteral("Значение/ед."), material.value, fromLeast(0, true, true));
    noteFault(&faults, QStringLiteral("Кол."), material.count, fromLeast(1, true, true, StoredNumberKind::Integer));
    noteFault(&faults, QStringLiteral("Масса ед.изм."), material.unitMass, fromLeast(0, true, false));
    return faults;
}

QStringList MaterialTubeNumberFaults(const QString& rmin, const QString& rmax)
{
    QStringList faults;
    noteFault(&faults, QStringLiteral("rmin"), rmin, fromLeast(0, true, true));
    noteFault(&faults, QStringLiteral("rmax"), rmax, fromLeast(0, false, true));
    // A tube whose outer radius is not above its inner one has no wall.
    if (faults.isEmpty() && MaterialNumber(rmax) <= MaterialNumber(rmin))
        faults.append(NumberFaultText(QStringLiteral("rmax"), rmax));
    return faults;
}
