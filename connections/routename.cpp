#include "connections/routename.h"

#include "connections/records.h"

namespace {

QString entry(const std::vector<QString>& adress, int index)
{
    return index < int(adress.size()) ? adress[std::size_t(index)] : QString();
}

} // namespace

QString RouteEndAdress(const std::vector<QString>& adress, bool start)
{
    const QString inCord = entry(adress, start ? adrCordBeginField : adrCordEndField);
    return inCord.isEmpty() ? entry(adress, start ? adrBeginField : adrEndField) : inCord;
}

QString RoutePathName(const std::vector<QString>& adress)
{
    const QString from = RouteEndAdress(adress, true);
    const QString to = RouteEndAdress(adress, false);
    // One multi-argument fill, so a "%1" inside an address is never filled in turn.
    return QStringLiteral("%1_%2_%3").arg(QStringLiteral("Трасса"), from, to);
}
