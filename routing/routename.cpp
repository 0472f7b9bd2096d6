#include "routing/routename.h"

#include "connections/records.h"

namespace {

QString entry(const std::vector<QString>& adress, int index)
{
    return index < int(adress.size()) ? adress[std::size_t(index)] : QString();
}

} // namespace

QString RoutePathName(const std::vector<QString>& adress)
{
    QString from = entry(adress, adrCordBeginField);
    if (from.isEmpty())
        from = entry(adress, adrBeginField);
    QString to = entry(adress, adrCordEndField);
    if (to.isEmpty())
        to = entry(adress, adrEndField);
    // One multi-argument fill, so a "%1" inside an address is never filled in turn.
    return QStringLiteral("%1_%2_%3").arg(QStringLiteral("Трасса"), from, to);
}
