#include "frame/CatalogueConnection.h"

#include "frame/funcAppConfig.h"
#include "frame/globals.h"

#include <qxequip/equipment.h>

QString GetConnectionString()
{
    QString connection = QStringLiteral("Storage=") + dataConfig.value(cfgStorage) + u';';
    if (dataConfig.value(cfgRemoteServer) != QLatin1String("1"))
        return connection;
    connection += QStringLiteral("Address=") + dataConfig.value(cfgRemoteAdr) + QStringLiteral(";Port=") +
                  dataConfig.value(cfgRemotePort);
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
    const int integrated = dataConfig.value(cfgIdWindows).toInt(&ok, 10);
    logIn.integrated = ok && integrated != 0;
    logIn.user = dataConfig.value(cfgUser);
    logIn.password = dataConfig.value(cfgPassword);
    return logIn;
}
