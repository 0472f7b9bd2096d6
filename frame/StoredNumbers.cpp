#include "frame/StoredNumbers.h"

#include <cmath>
#include <limits>

double StoredNumberValue(const QString& text, StoredNumberKind kind, bool* number)
{
    bool ok = false;
    double value = 0;
    if (kind == StoredNumberKind::Integer) {
        value = text.toInt(&ok);
    } else {
        value = text.toDouble(&ok);
        double least = std::numeric_limits<double>::min();
        if (kind == StoredNumberKind::Single) {
            constexpr double most = std::numeric_limits<float>::max();
            // Beyond the range a conversion to float is left undefined; the readers see it endless.
            if (std::isfinite(value) && std::fabs(value) > most)
                value = std::copysign(std::numeric_limits<double>::infinity(), value);
            else
                value = static_cast<double>(static_cast<float>(value));
            least = std::numeric_limits<float>::min();
        }
        if (value != 0 && std::fabs(value) < least)
            value = 0;
    }
    if (number)
        *number = ok;
    return ok ? value : 0;
}
