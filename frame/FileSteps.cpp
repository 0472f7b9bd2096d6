#include "frame/FileSteps.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace filesteps {

FileState stateOf(const struct stat& info)
{
    return {true, quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size), qint64(info.st_mtim.tv_sec),
            qint64(info.st_mtim.tv_nsec)};
}

FileState stateAt(const QByteArray& path)
{
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 ? stateOf(info) : FileState{};
}

namespace {

QByteArray tagOf(quint64 value)
{
    static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QByteArray tag(temporaryTagLength, '0');
    for (char& c : tag) {
        c = digits[value % 36];
        value /= 36;
    }
    return tag;
}

} // namespace

QByteArray temporaryTag() { return tagOf(QRandomGenerator::global()->generate64()); }

QByteArray steadyTag(QByteArrayView name, QByteArrayView use)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(name);
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(use);
    const QByteArray digest = hash.result();
    quint64 value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | static_cast<unsigned char>(digest[i]);
    return tagOf(value);
}

QByteArray temporaryBeside(const QByteArray& target) { return target + ".~" + temporaryTag(); }

namespace {

bool digitOrLower(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); }

} // namespace

bool isTagOf(QByteArrayView tag)
{
    return tag.size() == temporaryTagLength && std::all_of(tag.begin(), tag.end(), digitOrLower);
}

// Earlier builds named theirs otherwise (the name, '.' and six or seven letters and digits), but so
// may a user name a backup: those are never taken for strays.
bool isTemporaryOf(QByteArrayView entry, QByteArrayView file)
{
    return entry.size() == file.size() + 2 + temporaryTagLength && entry.startsWith(file) &&
           entry.sliced(file.size(), 2) == QByteArrayView(".~") && isTagOf(entry.sliced(file.size() + 2));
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

int createBeside(const QByteArray& target, mode_t mode, QByteArray* made, const QByteArray& firstTag)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray candidate = attempt == 0 && !firstTag.isEmpty() ? target + ".~" + firstTag : temporaryBeside(target);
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

void syncFolderOf(const QByteArray& target)
{
    const int fd = ::open(folderOf(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // The file has its new content already; a folder that cannot be synced changes nothing of that.
    (void)::fsync(fd);
    ::close(fd);
}

bool moveToFreeName(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without that move: a link is made only where no name is.
    if (::link(from.constData(), to.constData()) == 0) {
        // Under its name now; an earlier name that stays is only a second one.
        (void)::unlink(from.constData());
        return true;
    }
    if (errno == EEXIST)
        return false;
    struct stat info {};
    return ::lstat(to.constData(), &info) != 0 && errno == ENOENT && ::rename(from.constData(), to.constData()) == 0;
}

QByteArray absoluteOf(const QByteArray& path)
{
    if (path.startsWith('/'))
        return path;
    char* here = ::getcwd(nullptr, 0);
    const QByteArray absolute = here ? QByteArray(here) + '/' + path : path;
    std::free(here);
    return absolute;
}

namespace {

timespec timeNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

// A core linked without the library's load (a test, a tool) starts its session as it starts.
timespec sessionStarted = timeNow();

} // namespace

void startSession() { sessionStarted = timeNow(); }

bool olderThanSession(const timespec& time)
{
    return time.tv_sec < sessionStarted.tv_sec || (time.tv_sec == sessionStarted.tv_sec && time.tv_nsec < sessionStarted.tv_nsec);
}

void removeFolderOfFiles(int parent, const char* name)
{
    const int inner = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR* files = inner >= 0 ? ::fdopendir(inner) : nullptr;
    if (!files) {
        if (inner >= 0)
            ::close(inner);
        return;
    }
    while (const dirent* file = ::readdir(files)) {
        struct stat held {};
        if (::fstatat(inner, file->d_name, &held, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(held.st_mode))
            (void)::unlinkat(inner, file->d_name, 0);
    }
    ::closedir(files);
    (void)::unlinkat(parent, name, AT_REMOVEDIR);
}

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
        if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !olderThanSession(info.st_mtim))
            continue;
        // One that cannot go stays for the next replace; the replace itself stands.
        if (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode))
            (void)::unlinkat(fd, entry->d_name, 0);
        else if (S_ISDIR(info.st_mode))
            removeFolderOfFiles(fd, entry->d_name);
    }
    ::closedir(dir);
}

} // namespace filesteps
