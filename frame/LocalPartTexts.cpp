#include "frame/LocalPartTexts.h"

#include "frame/StoredNumbers.h"
#include "frame/funcAppConfig.h"

#include <cmath>

double PlainNumber(const QString& text)
{
    const double value = StoredNumberValue(text, StoredNumberKind::Double);
    return std::isfinite(value) ? value : 0.0;
}

QString NumberText(double value)
{
    // Adding 0.0 turns a negative zero into a plain one, so that nothing prints "-0.000".
    return QString::number(std::isfinite(value) ? value + 0.0 : 0.0, 'f', 3);
}

QString WithoutBlanks(QString text) { return text.remove(u' '); }

int SectionNumber(const QString& section, const SectionWords& words)
{
    int number = 30;
    const std::pair<const QString*, int> table[] = {
        {&words.details, 20}, {&words.standard, 25}, {&words.other, 30}, {&words.materials, 35}};
    for (const auto& [word, value] : table)
        if (!word->isEmpty() && section.contains(*word))
            number = value;
    return number;
}

QString LugCountText(const QString& count)
{
    bool whole = false;
    const double value = StoredNumberValue(count, StoredNumberKind::Integer, &whole);
    if (!whole || value <= 0)
        return QStringLiteral("1");
    // A fraction of zeros goes, so that the count reads as the whole number it is.
    return count.contains(u'.') ? QString::number(static_cast<int>(value)) : count;
}

double WireQuantity(double longestRoute, const RouteAllowances& allowances, const QString& wireCount, int entries)
{
    const double length = longestRoute * 1000;
    const double total = StoredAllowance(allowances.sagMetres) * 1000 +
                         (length + 2 * StoredAllowance(allowances.mount, cfgDopmData) * 1000) +
                         StoredAllowance(allowances.sagPercent, cfgPData) * length / 100;
    double wires = PlainNumber(wireCount);
    if (wires < 0.5)
        wires = 1;
    const double share = wires / (entries > 0 ? entries : 1);
    return total * share / 1000;
}
