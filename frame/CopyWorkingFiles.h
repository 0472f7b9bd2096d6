// The per-user settings folder and the working files kept in it.
//
// The default settings folder is the host's configurations folder + "/Vuror3U". It always holds the
// redirect file "vuror3U.pth", whose first line names the settings folder actually used (the default
// folder itself unless the user chose another). The six working files are copied into the settings
// folder from the folder of the library file wherever they are missing; existing ones are kept.
#pragma once

#include "journal/Written.h"

#include <qxapi/qxapi.h>

#include <QString>
#include <QStringList>

inline constexpr char settingsFolderName[] = "Vuror3U";
inline constexpr char redirectFileName[] = "vuror3U.pth";
inline constexpr char settingsFileName[] = "vuror3U.ini";
inline constexpr const char* workingFileNames[] = {"vuror3U.ini",     "vuror3U_cab.loa", "vuror3U_mat.loa",
                                                   "vuror3U_dev.loa", "vuror3U_pin.loa", "vuror3U_colours.loa"};

// The host's configurations folder + "/Vuror3U"; empty when the host gives no such folder.
QString GetDefaultSettingsDir();

// Reads the redirect file of defaultDir. False when it does not exist or cannot be read (folder is
// then defaultDir). Otherwise folder is its first line without the line end, or defaultDir when that
// line does not name an existing folder by an absolute path.
bool ReadRedirectFile(const QString& defaultDir, QString& folder);

// Writes folder as the whole content of the redirect file of defaultDir (UTF-8, no line end),
// replacing it only once the new content is complete.
Written WriteRedirectFile(const QString& defaultDir, const QString& folder);

// Sets dictionary, ownDir, settingsDir and dataConfig from the host and the settings folder:
// creates the default folder and its redirect file when missing, follows the redirect, copies the
// missing working files and reads the settings file. A step whose host object or folder is missing
// is skipped (without a host folder settingsDir and dataConfig keep their values). The result names
// every file whose write failed; empty when every write was whole. The caller tells the user.
[[nodiscard]] QStringList CopyWorkingFiles();
// Copies into folder to, whole, each working file it lacks that folder from holds; existing files
// are kept. The result names the files that could not be written.
[[nodiscard]] QStringList CopyMissingWorkingFiles(const QString& from, const QString& to);
// True after a call of CopyWorkingFiles whose writes failed, until one succeeds.
bool WorkingFilesPending();

// This library's entry in the host's library manager; empty when the host gives none.
qxapi::IProceduresLibraryPtr CurrentLibraryEntry();
// Sets the global dictionary to the entry's (empty without one), keeping the handle when the host
// gives the same dictionary again.
void TakeDictionary(const qxapi::IProceduresLibraryPtr& library);
