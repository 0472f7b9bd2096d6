#include "frame/MaterialNumbers.h"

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
