// Writing the settings file "vuror3U.ini" and the per-user password file.
#pragma once

#include "frame/SafeFiles.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

// The values the settings dialog writes, as it shows them.
struct SettingsValues {
    QString path3DModel;
    QString kd;
    QString kr;
    QString pData;
    QString diamBodyControl;
    QString dopmData;
    QColor colorBody;
    QColor color;
    bool dopm = false;
    bool dopp = false;
    bool localPart = false;
    bool rebuildCords = false;
    QStringList chains;
    QString storage;
    bool idWindows = false;
    QString user;
    bool localServer = false;
    bool remoteServer = false;
    QString remoteAdr;
    QString remotePort;
};

// The XML of the settings file: a "Root" element with the settings as attributes in a fixed order
// and a "Chains" element with one "Chain" per name; no declaration, one blank of indentation per
// level. The password is never part of it.
QByteArray SettingsFileContent(const SettingsValues& values);

// A colour as the settings file writes it: "#rrggbb"; an invalid colour as black.
QString SettingsColourText(const QColor& colour);

// The change of the per-user password file that stores password, to be made with the settings file
// (SaveWholeFilesTogether): the file readable by its owner only, written aside in its own folder and
// renamed into place, so that a link standing under its name is replaced, never followed; an empty
// password removes it. None where there is no password file.
std::optional<WholeFileChange> PasswordSecretChange(const QString& password);

// The reason, as a text to show, why the values of the catalogue connection cannot be written;
// empty when they can. The address and the port matter only for a remote server.
QString ConnectionSettingsProblem(const QString& storage, bool remoteServer, const QString& remoteAdr,
                                  const QString& remotePort);
