#include "routing/wirebrushnames.h"

bool IsBrushNodeName(const QString& name)
{
    return name.contains(QLatin1String("connect"), Qt::CaseInsensitive) ||
           name.contains(QLatin1String("main port"), Qt::CaseInsensitive);
}

QString BrushNodeItem(const QString& name, int number) { return name + QLatin1Char(':') + QString::number(number); }

int BrushNodeNumber(const QString& item, int count)
{
    const qsizetype colon = item.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return 0;
    const QStringView digits = QStringView(item).mid(colon + 1);
    // Only plain decimal digits: no sign, blank or other form a number reader would let through.
    if (digits.isEmpty() || digits.size() > 9)
        return 0;
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    const int k = digits.toInt();
    return k >= 1 && k <= count ? k : 0;
}
