#include "settings/SettingsFileWriter.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "frame/SafeFiles.h"
#include "frame/TextTableFile.h"
#include "frame/funcAppConfig.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamWriter>

#include <climits>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

bool hasConnectionSeparator(const QString& text) { return text.contains(u';') || text.contains(u'='); }

constexpr qint64 maxSecretSnapshotBytes = 64 * 1024;

// The password file is replaced under its name, whatever stood there: a link is never followed.
Written replaceWithFile(const QString& path, const QByteArray& content, unsigned mode)
{
    return SaveWholeFile(path, content, PermissionsOfMode(mode), {}, LinkAtPath::Replace);
}

bool replaceWithLink(const QString& path, const QByteArray& target)
{
    // Made under a temporary's name, so that one a kill leaves goes at the next replace.
    QByteArray temp;
    for (int attempt = 0; attempt < 100 && temp.isEmpty(); ++attempt) {
        const QByteArray candidate = QFile::encodeName(TemporaryPathBeside(path));
        if (::symlink(target.constData(), candidate.constData()) == 0)
            temp = candidate;
        else if (errno != EEXIST)
            return false;
    }
    if (temp.isEmpty())
        return false;
    const bool renamed = ::rename(temp.constData(), QFile::encodeName(path).constData()) == 0;
    if (!renamed)
        ::unlink(temp.constData());
    RemoveStrayTemporaries(path);
    return renamed;
}

// What a killed replace left beside the file may hold the password too.
bool removeName(const QString& path)
{
    const bool removed = ::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT;
    RemoveStrayTemporaries(path);
    return removed;
}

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

Written WritePasswordSecret(const QString& password)
{
    const QString path = GetPasswordSecretPath();
    if (path.isEmpty())
        return password.isEmpty();
    if (password.isEmpty())
        return removeName(path);
    return replaceWithFile(path, password.toUtf8(), S_IRUSR | S_IWUSR);
}

PasswordSecretSnapshot TakePasswordSecretSnapshot()
{
    PasswordSecretSnapshot snapshot;
    const QString path = GetPasswordSecretPath();
    if (path.isEmpty())
        return snapshot;
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0)
        return snapshot;
    snapshot.permissions = info.st_mode & 07777;
    if (S_ISLNK(info.st_mode)) {
        QByteArray target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(name.constData(), target.data(), static_cast<size_t>(target.size()));
        if (n > 0 && n < target.size()) {
            target.resize(n);
            snapshot.kind = PasswordSecretSnapshot::Kind::Link;
            snapshot.content = target;
            return snapshot;
        }
    } else if (S_ISREG(info.st_mode) && info.st_size <= maxSecretSnapshotBytes) {
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
        if (fd >= 0) {
            QByteArray bytes(static_cast<qsizetype>(info.st_size), '\0');
            qint64 total = 0;
            ssize_t n = 0;
            while (total < bytes.size() && (n = ::read(fd, bytes.data() + total, static_cast<size_t>(bytes.size() - total))) > 0)
                total += n;
            ::close(fd);
            if (total == bytes.size()) {
                snapshot.kind = PasswordSecretSnapshot::Kind::File;
                snapshot.content = bytes;
                return snapshot;
            }
        }
    }
    snapshot.kind = PasswordSecretSnapshot::Kind::Other;
    return snapshot;
}

Written RestorePasswordSecret(const PasswordSecretSnapshot& snapshot)
{
    const QString path = GetPasswordSecretPath();
    if (path.isEmpty())
        return true;
    switch (snapshot.kind) {
    case PasswordSecretSnapshot::Kind::Missing:
        return removeName(path);
    case PasswordSecretSnapshot::Kind::File:
        return replaceWithFile(path, snapshot.content, snapshot.permissions);
    case PasswordSecretSnapshot::Kind::Link:
        return replaceWithLink(path, snapshot.content);
    case PasswordSecretSnapshot::Kind::Other:
        break;
    }
    return false;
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
