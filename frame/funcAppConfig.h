// The settings file "vuror3U.ini" and the configuration list read from it.
//
// The file is XML: a "Root" element carries the settings as attributes and holds one "Chains"
// element whose "Chain" children name the chains. The configuration list has 21 entries in a fixed
// order (see GetConfigFromFile); a file that yields no "Root" gives 25 empty entries.
#pragma once

#include <QDomNode>
#include <QMap>
#include <QString>
#include <QStringList>

// The first element named "Root" anywhere in the XML file at PathFile; a null node when the file is
// missing, unreadable, not XML or has no "Root".
QDomNode readNodeInConfigFile(const QString& PathFile);

// The value of nodeRoot's attribute called exactly Name; empty for a null node or a missing attribute.
QString getValue(const QDomNode& nodeRoot, const QString& Name);

// The first child of the file's "Root" whose node name is nodeName; a null node when there is none.
QDomNode getNode(const QString& nodeName, const QString& PathFile);

// For the children of node named NameTag, in order: every attribute name mapped to its values.
QMap<QString, QStringList> getValuesTag(const QDomNode& node, const QString& NameTag);

// Entries of the configuration list, in its order, each named after its key in the settings file.
// Every reader of the list names its entry here; no other place knows a position.
enum SettingsEntry : int {
    cfgPath3DModel = 0,
    // Colour codes: R + G*256 + B*65536 in decimal.
    cfgColor = 1,
    cfgColorBody = 2,
    cfgDiamBodyControl = 3,
    cfgDopm = 4,
    // The mounting allowance per wire, in metres.
    cfgDopmData = 5,
    cfgDopp = 6,
    // The bundle factors: D = kd * sqrt(n) * Dcp and R = kr * D.
    cfgKd = 7,
    cfgKr = 8,
    cfgLocalPart = 9,
    // The sagging allowance, in percent.
    cfgPData = 10,
    cfgRebuildCords = 11,
    // The chain names joined with "$".
    cfgChains = 12,
    cfgStorage = 13,
    cfgUser = 14,
    cfgPassword = 15,
    cfgLocalServer = 16,
    cfgRemoteServer = 17,
    cfgRemoteAdr = 18,
    cfgRemotePort = 19,
    cfgIdWindows = 20,
    settingsEntryCount = 21,
};

// The configuration list of the settings file at pathIniFile, one entry per SettingsEntry.
// A colour code is R + G*256 + B*65536 in decimal; an absent or unparsable colour gives "0".
// A kd or kr that is given but is no usable coefficient reads as its default, and so does a
// body-control diameter or an allowance that is given but is no usable allowance.
// The password comes from the per-user password file when there is one (ReadPasswordSecret), otherwise
// from the file's own Password attribute. A file without "Root" gives 25 empty entries.
QStringList GetConfigFromFile(const QString& pathIniFile);

// cfgKd and cfgKr when the settings file holds a value that is no coefficient: the settings dialog's
// defaults.
inline constexpr char defaultKd[] = "1.2";
inline constexpr char defaultKr[] = "3.5";
// Whether a coefficient text is a finite number above 0 (with '.' as separator).
bool UsableCoefficient(const QString& text);

// cfgDiamBodyControl, cfgDopmData and cfgPData when the settings file holds a value that is no
// allowance: the settings dialog's defaults.
inline constexpr char defaultDiamBodyControl[] = "1.0";
inline constexpr char defaultMountAllowance[] = "0.1";
inline constexpr char defaultSagAllowance[] = "5";
// Whether an allowance (or the body-control diameter) text is a finite number not below 0.
bool UsableAllowance(const QString& text);
// The largest allowances a wire is cut with: the mounting allowance in metres a side (the sagging
// allowance a route holds in metres too), and the sagging allowance in percent of the route.
inline constexpr double mostMountAllowance = 1.0;
inline constexpr double mostSagAllowance = 100.0;
// Whether the settings' mounting (sagging) allowance text is a usable allowance up to its most.
bool UsableMountAllowance(const QString& text);
bool UsableSagAllowance(const QString& text);
// An allowance as a route or a record holds it, in its own unit: an empty or unreadable text reads
// 0; a number that is not finite or is negative reads as the settings' value of fallback, or as 0
// without one.
double StoredAllowance(const QString& text, SettingsEntry fallback);
double StoredAllowance(const QString& text);

// The per-user password file: the whole file is the password, UTF-8, without a line end (line ends
// at its end are ignored when read). It lies in the default settings folder, never in a redirected
// one, and is readable by its owner only. Empty when the host gives no settings folder.
QString GetPasswordSecretPath();
// True with the stored password when the password file exists and could be read.
bool ReadPasswordSecret(QString& password);
// Whether anything stands under the password file's name (a link counts, unfollowed).
bool PasswordSecretPresent();

// Single settings read straight from the file's "Root".
QString getValue_colorBody(const QString& pathFile);
QString getValue_diamBodyControl(const QString& pathFile);
QString getValue_kd(const QString& pathFile);
QString getValue_kr(const QString& pathFile);
QString getValue_include(const QString& pathFile);
QString getValue_dopm(const QString& pathFile);
QString getValue_dopmData(const QString& pathFile);
QString getValue_dopp(const QString& pathFile);
QString getValue_m(const QString& pathFile);
QString getValue_p(const QString& pathFile);
QString getValue_Data(const QString& pathFile);
QString getValue_mData(const QString& pathFile);
QString getValue_color(const QString& pathFile);
QString getValue_Path3DModel(const QString& pathFile);
QString getValue_rebuildCords(const QString& pathFile);
QString getValue_localPart(const QString& pathFile);
