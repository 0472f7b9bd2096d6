#include "components/TerminalKitNames.h"

#include "connections/records.h"

#include <QStringList>

TerminalDesignation SplitTerminalDesignation(const QString& designation, int position)
{
    const QStringList parts = designation.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    if (parts.size() >= 2)
        return {parts.at(0), QStringLiteral("Pin_") + parts.at(1)};
    return {designation, QStringLiteral("Pin_") + QString::number(position)};
}

bool CheckTerminalPrefix(const QString& prefix)
{
    return !prefix.isEmpty() && CheckString(prefix) && prefix != QLatin1String(".") && prefix != QLatin1String("..") &&
           !prefix.contains(QLatin1Char('#')) && !prefix.contains(QLatin1Char('*'));
}

QString TerminalKitFileName(const QString& prefix) { return QStringLiteral("Terminal_") + prefix + QStringLiteral(".qxa"); }

bool IsTerminalContactName(const QString& name, int number)
{
    const QString lower = name.toLower();
    return lower.contains(QLatin1String("pin_")) || lower.contains(QLatin1String("cont_")) ||
           lower.contains(QLatin1Char(';') + QString::number(number) + QStringLiteral("; "));
}
