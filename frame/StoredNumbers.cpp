#include "frame/StoredNumbers.h"

#include <QStringView>

#include <algorithm>
#include <cmath>
#include <limits>

double StoredNumberValue(const QString& text, StoredNumberKind kind, bool* number)
{
    bool ok = false;
    double value = 0;
    if (kind == StoredNumberKind::Integer) {
        // A writer of decimals gives a whole number as "3.0"; "2.5" and an exponent are no count.
        QStringView digits = QStringView(text).trimmed();
        if (const qsizetype point = digits.indexOf(u'.'); point >= 0) {
            const QStringView fraction = digits.sliced(point + 1);
            const bool whole = std::all_of(fraction.begin(), fraction.end(), [](QChar c) { return c == u'0'; });
            digits = whole ? digits.left(point) : QStringView();
        }
        value = digits.toInt(&ok);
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
