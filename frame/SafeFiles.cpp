#include "frame/SafeFiles.h"

#include "frame/XmlGuard.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

RegularFileContent ReadRegularFile(const QString& path, qint64 maxBytes, bool followLinks)
{
    RegularFileContent result;
    if (path.isEmpty())
        return result;
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if ((followLinks ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info)) != 0)
        return result;
    result.exists = true;
    if (!S_ISREG(info.st_mode))
        return result;
    // Non-blocking, so that a FIFO swapped in after the check cannot hold the open.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (followLinks ? 0 : O_NOFOLLOW);
    const int fd = ::open(name.constData(), flags);
    if (fd < 0)
        return result;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= maxBytes;
    QByteArray bytes;
    if (ok) {
        bytes.resize(static_cast<qsizetype>(info.st_size));
        qint64 total = 0;
        char extra = 0;
        for (;;) {
            const bool atEnd = total >= bytes.size();
            const ssize_t n = atEnd ? ::read(fd, &extra, 1) : ::read(fd, bytes.data() + total, static_cast<size_t>(bytes.size() - total));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 || (atEnd && n > 0)) {
                // An error, or the file grew while being read.
                ok = false;
                break;
            }
            if (n == 0)
                break;
            total += n;
        }
        bytes.resize(static_cast<qsizetype>(total));
    }
    ::close(fd);
    if (ok) {
        result.read = true;
        result.bytes = std::move(bytes);
    }
    return result;
}

QStringList SplitTextLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != u'\n' && c != u'\r')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}

bool XmlDepthWithin(const QByteArray& xml, int maxDepth)
{
    return XmlShapeOf(xml, maxDepth, true) != XmlShape::TooDeep;
}

namespace {

// Each permission bit of a mode with the flags that stand for it; the owner is the user here.
struct PermissionBit {
    mode_t bit;
    QFileDevice::Permissions flags;
};
const PermissionBit permissionBits[] = {{S_IRUSR, QFileDevice::ReadOwner | QFileDevice::ReadUser},
                                        {S_IWUSR, QFileDevice::WriteOwner | QFileDevice::WriteUser},
                                        {S_IXUSR, QFileDevice::ExeOwner | QFileDevice::ExeUser},
                                        {S_IRGRP, QFileDevice::ReadGroup},
                                        {S_IWGRP, QFileDevice::WriteGroup},
                                        {S_IXGRP, QFileDevice::ExeGroup},
                                        {S_IROTH, QFileDevice::ReadOther},
                                        {S_IWOTH, QFileDevice::WriteOther},
                                        {S_IXOTH, QFileDevice::ExeOther}};

mode_t modeOfPermissions(QFileDevice::Permissions permissions)
{
    mode_t mode = 0;
    for (const PermissionBit& p : permissionBits)
        if (permissions & p.flags)
            mode |= p.bit;
    return mode;
}

// The file a chain of links ends at; the path itself when it is no link. A dangling link names the
// file to be made.
QString followedLinks(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

bool writeAll(int fd, const QByteArray& content)
{
    qint64 done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.constData() + done, static_cast<size_t>(content.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QByteArray folderOf(const QByteArray& target)
{
    const qsizetype slash = target.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
}

// The letters after a temporary's ".~".
constexpr qsizetype temporaryTagLength = 10;

QByteArray temporaryTag()
{
    static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    quint64 value = QRandomGenerator::global()->generate64();
    QByteArray tag(temporaryTagLength, '0');
    for (char& c : tag) {
        c = digits[value % 36];
        value /= 36;
    }
    return tag;
}

QByteArray temporaryBeside(const QByteArray& target) { return target + ".~" + temporaryTag(); }

// Whether entry is the name of a temporary beside the file named file.
bool isTemporaryOf(const char* entry, const QByteArray& file)
{
    const QByteArrayView name(entry);
    const qsizetype stem = file.size() + 2;
    if (name.size() != stem + temporaryTagLength || !name.startsWith(file) || name.sliced(file.size(), 2) != ".~")
        return false;
    const QByteArrayView tag = name.sliced(stem);
    return std::all_of(tag.begin(), tag.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

timespec timeNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

// A core linked without the library's load (a test, a tool) starts its session as it starts.
timespec sessionStarted = timeNow();

bool before(const timespec& a, const timespec& b) { return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec); }

void removeStrays(const QByteArray& target)
{
    const QByteArray file = target.mid(target.lastIndexOf('/') + 1);
    DIR* dir = ::opendir(folderOf(target).constData());
    if (!dir)
        return;
    const int fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryOf(entry->d_name, file))
            continue;
        struct stat info {};
        // A link is removed, never followed; a temporary of a replace at work now is younger than the session.
        if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !(S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) ||
            !before(info.st_mtim, sessionStarted))
            continue;
        // One that cannot go stays for the next replace; the replace itself stands.
        (void)::unlinkat(fd, entry->d_name, 0);
    }
    ::closedir(dir);
}

// A new file beside target under a name no file has, open for writing; -1 when the folder takes none.
int createBeside(const QByteArray& target, mode_t mode, QByteArray* made)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray candidate = temporaryBeside(target);
        const int fd = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, mode);
        if (fd >= 0) {
            *made = candidate;
            return fd;
        }
        if (errno != EEXIST && errno != EINTR)
            return -1;
    }
    return -1;
}

// The new name survives a crash only once its folder is on the disk too.
void syncFolderOf(const QByteArray& target)
{
    const int fd = ::open(folderOf(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // The file has its new content already; a folder that cannot be synced changes nothing of that.
    (void)::fsync(fd);
    ::close(fd);
}

} // namespace

QFileDevice::Permissions PermissionsOfMode(unsigned mode)
{
    QFileDevice::Permissions permissions;
    for (const PermissionBit& p : permissionBits)
        if (mode & p.bit)
            permissions |= p.flags;
    return permissions;
}

Written SaveWholeFile(const QString& path, const QByteArray& content, QFileDevice::Permissions permissions,
                      const std::function<bool()>& beforeCommit, LinkAtPath link)
{
    if (path.isEmpty())
        return false;
    const QByteArray target = QFile::encodeName(link == LinkAtPath::Follow ? followedLinks(path) : path);
    struct stat info {};
    const bool exists = ::lstat(target.constData(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode))
        return false;
    const bool earlierFile = exists && S_ISREG(info.st_mode);
    // A file the user made read-only is not replaced behind its back.
    if (link == LinkAtPath::Follow && earlierFile && ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        return false;
    // Until its final permissions are set the new file is its owner's alone; a file new to the
    // folder gets the usual ones.
    const bool setMode = permissions || earlierFile;
    const mode_t finalMode = permissions ? modeOfPermissions(permissions) : static_cast<mode_t>(info.st_mode & 0777);
    QByteArray fresh;
    const int fd = createBeside(target, setMode ? S_IRUSR | S_IWUSR : 0666, &fresh);
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, content);
    // In a folder users share through a group, the file stays theirs to replace: where the process
    // may not give it the group, it keeps its own.
    if (ok && earlierFile)
        (void)::fchown(fd, static_cast<uid_t>(-1), info.st_gid);
    ok = ok && (!setMode || ::fchmod(fd, finalMode) == 0) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && (!beforeCommit || beforeCommit());
    ok = ok && ::rename(fresh.constData(), target.constData()) == 0;
    if (!ok)
        ::unlink(fresh.constData());
    else
        syncFolderOf(target);
    removeStrays(target);
    return ok;
}

QString TemporaryPathBeside(const QString& target) { return QFile::decodeName(temporaryBeside(QFile::encodeName(target))); }

void StartFileSession() { sessionStarted = timeNow(); }

void RemoveStrayTemporaries(const QString& path)
{
    if (!path.isEmpty())
        removeStrays(QFile::encodeName(path));
}

Written CopyWholeFile(const QString& from, const QString& to)
{
    const QFileInfo target(to);
    if (to.isEmpty() || target.exists() || target.isSymLink())
        return false;
    const RegularFileContent source = ReadRegularFile(from, maxCopiedFileBytes);
    if (!source.read)
        return false;
    if (!SaveWholeFile(to, source.bytes, QFileInfo(from).permissions()))
        return false;
    // Read back: only a copy that holds every byte is relied on.
    const RegularFileContent copy = ReadRegularFile(to, maxCopiedFileBytes, false);
    if (copy.read && copy.bytes == source.bytes)
        return true;
    QFile::remove(to);
    return false;
}

QString UnusedPathBeside(const QString& target, const QString& tag)
{
    for (int i = 0; i < 1000; ++i) {
        const QString candidate = target + u'.' + tag + (i ? QString::number(i) : QString());
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
            return candidate;
    }
    return {};
}

Written MoveFileOver(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

FileSetAside::FileSetAside(QString path) : path_(std::move(path)) {}

FileSetAside::~FileSetAside()
{
    if (kept_) {
        if (!aside_.isEmpty())
            QFile::remove(aside_);
        return;
    }
    // The earlier file goes back over whatever was made, in one step. A destructor has no one to
    // tell; a move that fails leaves the earlier file whole beside, under its aside name.
    if (!aside_.isEmpty())
        (void)MoveFileOver(aside_, path_);
    else if (made_)
        QFile::remove(path_);
}

Written FileSetAside::setAside()
{
    const QFileInfo target(path_);
    if (target.exists() || target.isSymLink()) {
        // A folder or a link is never moved in place of the user's file.
        if (!target.isFile() || target.isSymLink())
            return false;
        const QString candidate = UnusedPathBeside(path_, QStringLiteral("old"));
        if (candidate.isEmpty() || !QFile::rename(path_, candidate))
            return false;
        aside_ = candidate;
    }
    // Whatever takes the name from here on is the new file.
    made_ = true;
    return true;
}

Written FileSetAside::copyFrom(const QString& from)
{
    if (!setAside())
        return false;
    made_ = static_cast<bool>(CopyWholeFile(from, path_));
    return made_;
}

FileBuiltBeside::FileBuiltBeside(QString target) : target_(std::move(target)) {}

FileBuiltBeside::~FileBuiltBeside()
{
    if (!moved_ && !fresh_.isEmpty())
        QFile::remove(fresh_);
}

Written FileBuiltBeside::copyFrom(const QString& from)
{
    // Only a file is ever replaced: never a folder, nor a link (whose target could be anything).
    const QFileInfo target(target_);
    if (target.isSymLink() || (target.exists() && !target.isFile()))
        return false;
    const QString fresh = UnusedPathBeside(target_, QStringLiteral("new"));
    if (fresh.isEmpty() || !CopyWholeFile(from, fresh))
        return false;
    fresh_ = fresh;
    return true;
}

Written FileBuiltBeside::moveOver()
{
    moved_ = !fresh_.isEmpty() && MoveFileOver(fresh_, target_);
    return moved_;
}
