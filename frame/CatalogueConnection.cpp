#include "frame/CatalogueConnection.h"

#include "frame/globals.h"

#include <qxequip/equipment.h>

namespace {

// Positions in the configuration list.
constexpr int storageEntry = 13;
constexpr int remoteServerEntry = 17;
constexpr int remoteAddressEntry = 18;
constexpr int remotePortEntry = 19;
constexpr int userEntry = 14;
constexpr int passwordEntry = 15;
constexpr int integratedEntry = 20;

} // namespace

QString GetConnectionString()
{
    QString connection = QStringLiteral("Storage=") + dataConfig.value(storageEntry) + u';';
    if (dataConfig.value(remoteServerEntry) != QLatin1String("1"))
        return connection;
    connection += QStringLiteral("Address=") + dataConfig.value(remoteAddressEntry) + QStringLiteral(";Port=") +
                  dataConfig.value(remotePortEntry);
    return connection;
}

QString GetFromDialog(const QString& location)
{
    const std::shared_ptr<BaseDravonFuncs> funcs = Singleton<SessionHolder>::Instance().GetDravon();
    if (!funcs)
        return {};
    funcs->QueryText();
    return QString::fromStdWString(funcs->PickObject(location.toStdWString()));
}

CatalogueLogIn GetCatalogueLogIn()
{
    CatalogueLogIn logIn;
    bool ok = false;
    const int integrated = dataConfig.value(integratedEntry).toInt(&ok, 10);
    logIn.integrated = ok && integrated != 0;
    logIn.user = dataConfig.value(userEntry);
    logIn.password = dataConfig.value(passwordEntry);
    return logIn;
}
