#include "frame/MaterialNumbers.h"

#include <cmath>

QString MaterialSizeText(double value) { return QString::number(value, 'g', 6); }

QString MeasuredText(double value) { return QString::number(value, 'f', 3); }

QString QuantityText(double value) { return QString::number(value, 'f', 2); }

double MaterialNumber(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // "inf" and "nan" read as numbers but must never reach a size or a quantity.
    return ok && std::isfinite(value) ? value : 0.0;
}

bool IsMaterialNumber(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}
