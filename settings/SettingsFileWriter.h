// Writing the settings file "vuror3U.ini" and the per-user password file.
#pragma once

#include "frame/Written.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>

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

// Stores the password in the per-user password file, readable by its owner only; an empty
// password removes the file. The file is written aside in its own folder and renamed into place,
// so a link standing under its name is replaced, never followed. False when that could not be
// done; the old file is then as it was.
Written WritePasswordSecret(const QString& password);

// What stood under the password file's name, kept so that it can be put back when a later write
// of the same "ОК" fails.
struct PasswordSecretSnapshot {
    enum class Kind { Missing, File, Link, Other };
    Kind kind = Kind::Missing;
    // The file's bytes or the link's target.
    QByteArray content;
    unsigned permissions = 0600;
};
PasswordSecretSnapshot TakePasswordSecretSnapshot();
// Puts back what the snapshot saw; false when it could not.
Written RestorePasswordSecret(const PasswordSecretSnapshot& snapshot);

// The reason, as a text to show, why the values of the catalogue connection cannot be written;
// empty when they can. The address and the port matter only for a remote server.
QString ConnectionSettingsProblem(const QString& storage, bool remoteServer, const QString& remoteAdr,
                                  const QString& remotePort);
