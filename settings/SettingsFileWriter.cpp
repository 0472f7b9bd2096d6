#include "settings/SettingsFileWriter.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "frame/SafeFiles.h"
#include "frame/TextTableFile.h"
#include "frame/funcAppConfig.h"

#include <QXmlStreamWriter>

#include <algorithm>
#include <sys/stat.h>

namespace {

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

bool hasConnectionSeparator(const QString& text) { return text.contains(u';') || text.contains(u'='); }

} // namespace

QString SettingsColourText(const QColor& colour)
{
    return colour.isValid() ? colour.name(QColor::HexRgb) : QStringLiteral("#000000");
}

QByteArray SettingsFileContent(const SettingsValues& values)
{
    QByteArray content;
    QXmlStreamWriter xml(&content);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    // A stream writer keeps the attributes in the order written; readers do not rely on it.
    xml.writeStartElement(QStringLiteral("Root"));
    xml.writeAttribute(QStringLiteral("Path3DModel"), values.path3DModel);
    xml.writeAttribute(QStringLiteral("kd"), values.kd);
    xml.writeAttribute(QStringLiteral("kr"), values.kr);
    xml.writeAttribute(QStringLiteral("pData"), values.pData);
    xml.writeAttribute(QStringLiteral("diamBodyControl"), values.diamBodyControl);
    xml.writeAttribute(QStringLiteral("dopmData"), values.dopmData);
    xml.writeAttribute(QStringLiteral("colorBody"), SettingsColourText(values.colorBody));
    xml.writeAttribute(QStringLiteral("color"), SettingsColourText(values.color));
    xml.writeAttribute(QStringLiteral("dopm"), flag(values.dopm));
    xml.writeAttribute(QStringLiteral("dopp"), flag(values.dopp));
    xml.writeAttribute(QStringLiteral("localPart"), flag(values.localPart));
    xml.writeAttribute(QStringLiteral("rebuildCords"), flag(values.rebuildCords));
    xml.writeAttribute(QStringLiteral("Storage"), values.storage);
    xml.writeAttribute(QStringLiteral("idWindows"), flag(values.idWindows));
    xml.writeAttribute(QStringLiteral("User"), values.user);
    xml.writeAttribute(QStringLiteral("LocalServer"), flag(values.localServer));
    xml.writeAttribute(QStringLiteral("RemoteServer"), flag(values.remoteServer));
    xml.writeAttribute(QStringLiteral("RemoteAdr"), values.remoteAdr);
    xml.writeAttribute(QStringLiteral("RemotePort"), values.remotePort);
    xml.writeStartElement(QStringLiteral("Chains"));
    for (const QString& name : values.chains) {
        xml.writeEmptyElement(QStringLiteral("Chain"));
        xml.writeAttribute(QStringLiteral("Name"), name);
    }
    xml.writeEndElement();
    xml.writeEndElement();
    // The writer starts a document without a declaration with a line end of its own.
    if (content.startsWith('\n'))
        content.remove(0, 1);
    content.append('\n');
    return content;
}

std::optional<WholeFileChange> PasswordSecretChange(const QString& password)
{
    const QString path = GetPasswordSecretPath();
    if (path.isEmpty())
        return std::nullopt;
    if (password.isEmpty())
        return WholeFileChange{path, std::nullopt, {}, LinkAtPath::Replace};
    return WholeFileChange{path, password.toUtf8(), PermissionsOfMode(S_IRUSR | S_IWUSR), LinkAtPath::Replace};
}

QString ConnectionSettingsProblem(const QString& storage, bool remoteServer, const QString& remoteAdr,
                                  const QString& remotePort)
{
    if (hasConnectionSeparator(storage))
        return translateTextToQString(L"Хранилище не должно содержать символы ';' и '='!");
    if (!remoteServer)
        return {};
    if (hasConnectionSeparator(remoteAdr))
        return translateTextToQString(L"Адрес сервера не должен содержать символы ';' и '='!");
    if (remotePort.isEmpty())
        return {};
    const bool digits = remotePort.size() <= 5 && std::all_of(remotePort.begin(), remotePort.end(), [](QChar c) {
        return c >= u'0' && c <= u'9';
    });
    const int port = digits ? remotePort.toInt() : 0;
    if (port < 1 || port > 65535)
        return translateTextToQString(L"Порт сервера должен быть числом от 1 до 65535!");
    return {};
}
