#include "frame/CopyWorkingFiles.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "frame/funcAppConfig.h"
#include "frame/globals.h"
#include "frame/SafeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// A folder path is short; a longer file names no folder anyway.
constexpr qint64 maxRedirectBytes = 64 * 1024;

QString joinPath(const QString& folder, const char* name) { return folder + u'/' + QString::fromLatin1(name); }

// The folder of the library file; false when the host names no file with a folder.
bool takeOwnDir(const qxapi::IProceduresLibraryPtr& library)
{
    const QString file = library ? QString::fromStdWString(library->GetFilePath()) : QString();
    const qsizetype slash = file.lastIndexOf(u'/');
    ownDir = slash >= 0 ? file.left(slash) : QString();
    return slash >= 0;
}

// A setup whose writes failed is done again at the next command.
bool setupPending = false;

// What the set-up found a killed session had left half replaced, and did with it, in one message.
void tellReplacesFinished(const QStringList& told)
{
    if (told.isEmpty())
        return;
    quorixApp->MessageBox(told.join(QStringLiteral("\n\n")).toStdWString(), translateTextToWString(captionMessageText), qxapi::qxMessageWarning,
                          qxapi::qxButtonSetOk, 1);
}

} // namespace

qxapi::IProceduresLibraryPtr CurrentLibraryEntry()
{
    if (!quorixApp)
        return {};
    qxapi::ILibraryManagerPtr manager = quorixApp->GetLibraryManager();
    if (!manager)
        return {};
    return manager->GetCurrentLibrary();
}

void TakeDictionary(const qxapi::IProceduresLibraryPtr& library)
{
    qxapi::IQuorixDictionaryPtr found;
    if (library)
        found = library->GetDictionary();
    // The same host object keeps the handle already held.
    if (!qxapi::SameOrBothEmpty(dictionary, found))
        dictionary = found;
}

QString GetDefaultSettingsDir()
{
    if (!quorixApp)
        return {};
    qxapi::ISystemSettingsPtr settings = quorixApp->GetSystemSettings();
    if (!settings)
        return {};
    const QString folder = QString::fromStdWString(settings->GetFolder(qxapi::qxConfigurations));
    if (folder.isEmpty())
        return {};
    return joinPath(folder, settingsFolderName);
}

bool ReadRedirectFile(const QString& defaultDir, QString& folder)
{
    folder = defaultDir;
    const RegularFileContent file = ReadRegularFile(joinPath(defaultDir, redirectFileName), maxRedirectBytes);
    if (!file.read)
        return false;
    QString line = SplitTextLines(QString::fromUtf8(file.bytes)).value(0);
    if (line.startsWith(QChar(0xFEFF)))
        line.remove(0, 1);
    // A relative path would depend on the host's working folder.
    if (!line.isEmpty() && QDir::isAbsolutePath(line) && QFileInfo(line).isDir())
        folder = line;
    return true;
}

Written WriteRedirectFile(const QString& defaultDir, const QString& folder)
{
    return SaveWholeFile(joinPath(defaultDir, redirectFileName), folder.toUtf8());
}

QStringList CopyMissingWorkingFiles(const QString& from, const QString& to)
{
    QStringList notWritten;
    for (const char* name : workingFileNames) {
        const QString target = joinPath(to, name);
        const QString master = joinPath(from, name);
        if (QFileInfo::exists(target) || !QFileInfo(master).isFile())
            continue;
        if (!CopyWholeFile(master, target)) {
            notWritten.append(target);
            continue;
        }
        // Installed masters may be read-only; the user's copy must stay editable by the user.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return notWritten;
}

QStringList CopyWorkingFiles()
{
    if (!quorixApp)
        return {};
    const qxapi::IProceduresLibraryPtr library = CurrentLibraryEntry();
    TakeDictionary(library);
    const bool haveMasters = takeOwnDir(library);

    const QString defaultDir = GetDefaultSettingsDir();
    if (defaultDir.isEmpty())
        return {};
    // The user's own: it holds the password file, and the notes a session reads only from a folder
    // no one else may write.
    (void)::mkdir(QFile::encodeName(defaultDir).constData(), S_IRWXU);
    // The folder takes this session's notes of its replaces; what a session killed before this one
    // left half replaced is finished before anything is read.
    tellReplacesFinished(NoteReplacesIn(defaultDir));
    settingsDir = defaultDir;
    QStringList notWritten;
    const QString redirect = joinPath(defaultDir, redirectFileName);
    if (QFileInfo::exists(redirect))
        ReadRedirectFile(defaultDir, settingsDir);
    else if (!WriteRedirectFile(defaultDir, defaultDir))
        notWritten.append(redirect);

    // Each file is tried: a small one may still fit where a larger one did not.
    if (haveMasters)
        notWritten += CopyMissingWorkingFiles(ownDir, settingsDir);
    setupPending = !notWritten.isEmpty();
    dataConfig = GetConfigFromFile(joinPath(settingsDir, settingsFileName));
    return notWritten;
}

bool WorkingFilesPending() { return setupPending; }
