#include "frame/funcAppConfig.h"

#include "frame/CopyWorkingFiles.h"
#include "frame/DebugLog.h"
#include "frame/SafeFiles.h"
#include "frame/globals.h"

#include <QColor>
#include <QDomDocument>
#include <QDomNamedNodeMap>
#include <QDomNodeList>
#include <QFile>
#include <QLocale>
#include <QStringDecoder>
#include <QtDebug>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <iterator>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keys of "Root" in the order of the configuration list; the empty key stands for the chain list.
const char* const configKeys[] = {"Path3DModel", "color",   "colorBody",   "diamBodyControl", "dopm",       "dopmData",
                                  "dopp",        "kd",      "kr",          "localPart",       "pData",      "rebuildCords",
                                  "",            "Storage", "User",        "Password",        "LocalServer", "RemoteServer",
                                  "RemoteAdr",   "RemotePort", "idWindows"};
static_assert(std::size(configKeys) == settingsEntryCount);
constexpr int unreadableEntries = 25;
constexpr qint64 maxSecretBytes = 4096;
// The settings file is a few levels deep; a deeper one is damaged or hostile.
constexpr int maxSettingsDepth = 64;
// The file is under a kilobyte; this holds thousands of chains, and a larger one is refused before
// it is parsed, as every command reads it.
constexpr qint64 maxConfigFileBytes = 512 * 1024;

QString colourCode(const QString& text)
{
    QColor colour = QColor::fromString(text);
    if (!colour.isValid())
        colour = Qt::black;
    const int code = colour.red() + colour.green() * 256 + colour.blue() * 65536;
    return QString::number(code);
}

QString stripLineEnds(QString text)
{
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    return text;
}

} // namespace

QDomNode readNodeInConfigFile(const QString& PathFile)
{
    const RegularFileContent file = ReadRegularFile(PathFile, maxConfigFileBytes);
    if (!file.read || !XmlDepthWithin(file.bytes, maxSettingsDepth))
        return {};
    QDomDocument document;
    if (!document.setContent(file.bytes))
        return {};
    const QDomNodeList roots = document.elementsByTagName(QStringLiteral("Root"));
    if (roots.isEmpty())
        return {};
    return roots.item(0);
}

QString getValue(const QDomNode& nodeRoot, const QString& Name)
{
    if (nodeRoot.isNull())
        return {};
    const QDomNamedNodeMap attributes = nodeRoot.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomNode attribute = attributes.item(i);
        if (attribute.nodeName() == Name)
            return attribute.nodeValue();
    }
    return {};
}

QDomNode getNode(const QString& nodeName, const QString& PathFile)
{
    const QDomNode root = readNodeInConfigFile(PathFile);
    if (root.isNull())
        return {};
    for (QDomNode child = root.firstChild(); !child.isNull(); child = child.nextSibling())
        if (child.nodeName() == nodeName)
            return child;
    return {};
}

QMap<QString, QStringList> getValuesTag(const QDomNode& node, const QString& NameTag)
{
    QMap<QString, QStringList> values;
    if (node.isNull())
        return values;
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.nodeName() != NameTag)
            continue;
        const QDomNamedNodeMap attributes = child.attributes();
        for (int i = 0; i < attributes.count(); ++i) {
            const QDomNode attribute = attributes.item(i);
            values[attribute.nodeName()].append(attribute.nodeValue());
        }
    }
    return values;
}

QStringList GetConfigFromFile(const QString& pathIniFile)
{
    QStringList config;
    const QDomNode root = readNodeInConfigFile(pathIniFile);
    if (root.isNull()) {
        // Readers index by position; an unreadable file still gives them something to index.
        for (int i = 0; i < unreadableEntries; ++i)
            config.append(QString());
        return config;
    }
    for (int i = 0; i < static_cast<int>(std::size(configKeys)); ++i) {
        if (i == cfgChains) {
            const QDomNode chains = getNode(QStringLiteral("Chains"), pathIniFile);
            config.append(getValuesTag(chains, QStringLiteral("Chain")).value(QStringLiteral("Name")).join(u'$'));
        } else {
            config.append(getValue(root, QString::fromLatin1(configKeys[i])));
        }
    }
    config[cfgColor] = colourCode(config[cfgColor]);
    config[cfgColorBody] = colourCode(config[cfgColorBody]);
    // A coefficient out of range gives negative or endless radii and diameters, an allowance out of
    // range wires shorter than their routes.
    const struct {
        SettingsEntry entry;
        const char* fallback;
        bool (*usable)(const QString&);
    } checked[] = {{cfgKd, defaultKd, UsableCoefficient},
                   {cfgKr, defaultKr, UsableCoefficient},
                   {cfgDiamBodyControl, defaultDiamBodyControl, UsableAllowance},
                   {cfgDopmData, defaultMountAllowance, UsableMountAllowance},
                   {cfgPData, defaultSagAllowance, UsableSagAllowance}};
    for (const auto& setting : checked)
        if (!config[setting.entry].isEmpty() && !setting.usable(config[setting.entry]))
            config[setting.entry] = QString::fromLatin1(setting.fallback);
    QString password;
    if (ReadPasswordSecret(password))
        config[cfgPassword] = password;
    return config;
}

bool UsableCoefficient(const QString& text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    // Readers take it as a float.
    return ok && std::isfinite(value) && value > 0 && value <= std::numeric_limits<float>::max();
}

bool UsableAllowance(const QString& text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(value) && value >= 0 && value <= std::numeric_limits<float>::max();
}

bool UsableMountAllowance(const QString& text) { return UsableAllowance(text) && QLocale::c().toDouble(text.trimmed()) <= mostMountAllowance; }

bool UsableSagAllowance(const QString& text) { return UsableAllowance(text) && QLocale::c().toDouble(text.trimmed()) <= mostSagAllowance; }

namespace {

// The allowance text as a number when it is one that can be added; nothing otherwise, with *read
// telling whether the text was a number at all.
std::optional<double> usableAllowanceValue(const QString& text, bool* read)
{
    const double value = text.toDouble(read);
    if (*read && std::isfinite(value) && value >= 0)
        return value;
    return std::nullopt;
}

} // namespace

double StoredAllowance(const QString& text, SettingsEntry fallback)
{
    bool ok = false;
    if (const std::optional<double> value = usableAllowanceValue(text, &ok))
        return *value;
    if (!ok)
        return 0.0;
    return usableAllowanceValue(dataConfig.value(fallback), &ok).value_or(0.0);
}

double StoredAllowance(const QString& text)
{
    bool ok = false;
    return usableAllowanceValue(text, &ok).value_or(0.0);
}

QString GetPasswordSecretPath()
{
    const QString folder = GetDefaultSettingsDir();
    if (folder.isEmpty())
        return {};
    return folder + QStringLiteral("/vuror3U.secret");
}

bool PasswordSecretPresent()
{
    const QString path = GetPasswordSecretPath();
    struct stat info {};
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

bool ReadPasswordSecret(QString& password)
{
    const QString path = GetPasswordSecretPath();
    if (path.isEmpty())
        return false;
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0)
        return false;
    // A link or anything but a regular file could hand someone else's file in as the password.
    if (!S_ISREG(info.st_mode)) {
        qCWarning(vivevLog) << "Vivev: the password file is not a regular file and is ignored:" << path;
        return false;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY);
    if (fd < 0)
        return false;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= maxSecretBytes;
    if (ok && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        // Others could read it: it becomes the owner's alone, or it is not used.
        if (info.st_uid != ::geteuid() || ::fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
            qCWarning(vivevLog) << "Vivev: the password file is readable by others and could not be restricted; it is ignored:"
                       << path;
            ok = false;
        }
    }
    QByteArray bytes;
    if (ok) {
        bytes.resize(maxSecretBytes);
        qint64 total = 0;
        for (;;) {
            const ssize_t n = ::read(fd, bytes.data() + total, static_cast<size_t>(maxSecretBytes - total));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                ok = false;
            if (n <= 0 || (total += n) >= maxSecretBytes)
                break;
        }
        bytes.resize(static_cast<qsizetype>(total));
    }
    ::close(fd);
    if (!ok)
        return false;
    // Bytes that are no UTF-8 would come back as replacement characters, and a rewrite would change
    // the stored secret: such a file counts as one that cannot be read. Decoded in one go, so that a
    // sequence cut at the end of the file counts too.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    password = stripLineEnds(text);
    return true;
}

#define VIVEV_SINGLE_SETTING(key) \
    QString getValue_##key(const QString& pathFile) { return getValue(readNodeInConfigFile(pathFile), QStringLiteral(#key)); }

VIVEV_SINGLE_SETTING(colorBody)
VIVEV_SINGLE_SETTING(diamBodyControl)
VIVEV_SINGLE_SETTING(kd)
VIVEV_SINGLE_SETTING(kr)
VIVEV_SINGLE_SETTING(include)
VIVEV_SINGLE_SETTING(dopm)
VIVEV_SINGLE_SETTING(dopmData)
VIVEV_SINGLE_SETTING(dopp)
VIVEV_SINGLE_SETTING(m)
VIVEV_SINGLE_SETTING(p)
VIVEV_SINGLE_SETTING(Data)
VIVEV_SINGLE_SETTING(mData)
VIVEV_SINGLE_SETTING(color)
VIVEV_SINGLE_SETTING(Path3DModel)
VIVEV_SINGLE_SETTING(rebuildCords)
VIVEV_SINGLE_SETTING(localPart)

#undef VIVEV_SINGLE_SETTING
