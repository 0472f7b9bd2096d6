#include "frame/SafeFiles.h"

#include "frame/XmlGuard.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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

bool digitOrLower(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); }

// Whether tag is what the earlier sessions of the library put after "<file>.": a 32-bit number in
// base 36, six or seven characters long (all but a few). A user's own "<file>.backup" or
// "<file>.202401" is none: such a tag has a digit and a letter both.
bool isEarlierTag(QByteArrayView tag)
{
    if (tag.size() < 6 || tag.size() > 7 || tag.front() == '0' || !std::all_of(tag.begin(), tag.end(), digitOrLower))
        return false;
    const bool digit = std::any_of(tag.begin(), tag.end(), [](char c) { return c >= '0' && c <= '9'; });
    const bool letter = std::any_of(tag.begin(), tag.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    bool number = false;
    const qulonglong value = QByteArray(tag.data(), tag.size()).toULongLong(&number, 36);
    return digit && letter && number && value <= 0xffffffffULL;
}

// Whether entry is the name of a temporary beside the file named file: the name, ".~" and the tag,
// or the form of earlier sessions, the name, '.' and a tag of theirs.
bool isTemporaryOf(const char* entry, const QByteArray& file)
{
    const QByteArrayView name(entry);
    if (name.size() <= file.size() + 1 || !name.startsWith(file) || name[file.size()] != '.')
        return false;
    const QByteArrayView rest = name.sliced(file.size() + 1);
    if (rest.startsWith('~'))
        return rest.size() == 1 + temporaryTagLength && std::all_of(rest.begin() + 1, rest.end(), digitOrLower);
    return isEarlierTag(rest);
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

// Removes the entries of target's folder that match, files and links alike, older than the session:
// a link is removed, never followed, and what a replace at work now made is younger than the session.
void removeStraysOf(const QByteArray& target, const std::function<bool(const char* entry, const QByteArray& file)>& matches)
{
    const QByteArray file = target.mid(target.lastIndexOf('/') + 1);
    DIR* dir = ::opendir(folderOf(target).constData());
    if (!dir)
        return;
    const int fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!matches(entry->d_name, file))
            continue;
        struct stat info {};
        if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !(S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) ||
            !before(info.st_mtim, sessionStarted))
            continue;
        // One that cannot go stays for the next replace; the replace itself stands.
        (void)::unlinkat(fd, entry->d_name, 0);
    }
    ::closedir(dir);
}

void removeStrays(const QByteArray& target) { removeStraysOf(target, isTemporaryOf); }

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

// The new content of one file, whole and synced under a temporary's name beside it, ready to take
// the file's name.
struct Prepared {
    // The file replaced (a link followed, as asked); empty when the path names none.
    QByteArray target;
    // The temporary; empty when it could not be made whole.
    QByteArray fresh;
};

// Writes content beside the file to replace as SaveWholeFile says, up to the rename.
Prepared prepareBeside(const QString& path, const QByteArray& content, QFileDevice::Permissions permissions, LinkAtPath link)
{
    Prepared prepared;
    if (path.isEmpty())
        return prepared;
    const QByteArray target = QFile::encodeName(link == LinkAtPath::Follow ? followedLinks(path) : path);
    struct stat info {};
    const bool exists = ::lstat(target.constData(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode))
        return prepared;
    const bool earlierFile = exists && S_ISREG(info.st_mode);
    // A file the user made read-only is not replaced behind its back.
    if (link == LinkAtPath::Follow && earlierFile && ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        return prepared;
    // Until its final permissions are set the new file is its owner's alone; a file new to the
    // folder gets the usual ones.
    const bool setMode = permissions || earlierFile;
    const mode_t finalMode = permissions ? modeOfPermissions(permissions) : static_cast<mode_t>(info.st_mode & 0777);
    QByteArray fresh;
    const int fd = createBeside(target, setMode ? S_IRUSR | S_IWUSR : 0666, &fresh);
    if (fd < 0)
        return prepared;
    prepared.target = target;
    bool ok = writeAll(fd, content);
    // In a folder users share through a group, the file stays theirs to replace: where the process
    // may not give it the group, it keeps its own.
    if (ok && earlierFile)
        (void)::fchown(fd, static_cast<uid_t>(-1), info.st_gid);
    ok = ok && (!setMode || ::fchmod(fd, finalMode) == 0) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok)
        prepared.fresh = fresh;
    else
        ::unlink(fresh.constData());
    return prepared;
}

// The folder where this session notes how to finish its replaces made in steps; none: no notes.
QByteArray notesFolder;

// A note's name: this, then a tag.
constexpr QByteArrayView notePrefix = "vuror3U.replacing.";
// What ends a note written whole.
constexpr QByteArrayView noteEnd = "end";
// A note is a few paths.
constexpr qint64 maxNoteBytes = 256 * 1024;

// One step of finishing a replace a kill cut: put from over to when from is there, or remove to.
struct NoteStep {
    enum Kind : char { move = 'm', remove = 'r' };
    Kind kind = move;
    QByteArray from;
    QByteArray to;
};

bool isNoteName(const char* entry)
{
    const QByteArrayView name(entry);
    return name.size() == notePrefix.size() + temporaryTagLength && name.startsWith(notePrefix) &&
           std::all_of(name.begin() + notePrefix.size(), name.end(), digitOrLower);
}

// Carries out the steps, in order; false when one could not be.
bool finishSteps(const std::vector<NoteStep>& steps)
{
    bool whole = true;
    for (const NoteStep& step : steps) {
        struct stat info {};
        if (step.kind == NoteStep::move) {
            // Done already, or never begun: nothing stands under from.
            if (::lstat(step.from.constData(), &info) != 0)
                continue;
            whole = S_ISREG(info.st_mode) && ::rename(step.from.constData(), step.to.constData()) == 0 && whole;
        } else if (::lstat(step.to.constData(), &info) == 0) {
            whole = !S_ISDIR(info.st_mode) && ::unlink(step.to.constData()) == 0 && whole;
        }
        syncFolderOf(step.to);
    }
    return whole;
}

// The note of a replace made in steps, while the replace runs: named in the notes folder, written
// whole and synced before the first step, held locked by this process (a kill lets go of it), and
// removed once the replace is done. Without a notes folder there is none, and nothing to finish.
class ReplaceNote {
public:
    ReplaceNote() = default;
    ReplaceNote(const ReplaceNote&) = delete;
    ReplaceNote& operator=(const ReplaceNote&) = delete;
    ~ReplaceNote()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

    // A note that cannot be written whole is none: the replace goes on as it would without notes,
    // whole unless a kill cuts it.
    void write(const std::vector<NoteStep>& steps)
    {
        if (notesFolder.isEmpty())
            return;
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            path_ = notesFolder + '/' + notePrefix.toByteArray() + temporaryTag();
            fd_ = ::open(path_.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, S_IRUSR | S_IWUSR);
            if (fd_ < 0 && errno != EEXIST && errno != EINTR)
                return;
        }
        if (fd_ < 0)
            return;
        QByteArray content;
        for (const NoteStep& step : steps)
            content += char(step.kind) + QByteArray(1, '\0') + step.from + '\0' + step.to + '\0';
        content += noteEnd.toByteArray() + '\0';
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0 && writeAll(fd_, content) && ::fsync(fd_) == 0)
            syncFolderOf(path_);
        else
            done();
    }
    // The replace is done, or was never begun: the note goes.
    void done()
    {
        if (fd_ < 0)
            return;
        ::unlink(path_.constData());
        ::close(fd_);
        fd_ = -1;
    }
    // The replace could not be finished now: the note stays for the next session.
    void leave()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    QByteArray path_;
    int fd_ = -1;
};

// The steps of a note written whole; none for one cut short.
std::vector<NoteStep> noteSteps(const QByteArray& content)
{
    std::vector<NoteStep> steps;
    const QList<QByteArray> parts = content.split('\0');
    // Each step three parts; then the end and what follows the last '\0'.
    if (parts.size() < 2 || parts[parts.size() - 2] != noteEnd || !parts.back().isEmpty() || (parts.size() - 2) % 3 != 0)
        return {};
    for (qsizetype i = 0; i + 2 < parts.size() - 1; i += 3) {
        if (parts[i] != QByteArray(1, char(NoteStep::move)) && parts[i] != QByteArray(1, char(NoteStep::remove)))
            return {};
        steps.push_back({NoteStep::Kind(parts[i].front()), parts[i + 1], parts[i + 2]});
    }
    return steps;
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
    const Prepared prepared = prepareBeside(path, content, permissions, link);
    if (prepared.target.isEmpty())
        return false;
    bool ok = !prepared.fresh.isEmpty();
    ok = ok && (!beforeCommit || beforeCommit());
    ok = ok && ::rename(prepared.fresh.constData(), prepared.target.constData()) == 0;
    if (!ok && !prepared.fresh.isEmpty())
        ::unlink(prepared.fresh.constData());
    else if (ok)
        syncFolderOf(prepared.target);
    removeStrays(prepared.target);
    return ok;
}

Written SaveWholeFilesTogether(const std::vector<WholeFileChange>& changes, qsizetype* firstFailed)
{
    if (firstFailed)
        *firstFailed = -1;
    std::vector<Prepared> prepared;
    std::vector<NoteStep> steps;
    const auto fail = [&](qsizetype at) {
        for (const Prepared& p : prepared)
            if (!p.fresh.isEmpty())
                ::unlink(p.fresh.constData());
        for (const Prepared& p : prepared)
            if (!p.target.isEmpty())
                removeStrays(p.target);
        if (firstFailed)
            *firstFailed = at;
        return Written(false);
    };
    for (qsizetype i = 0; i < qsizetype(changes.size()); ++i) {
        const WholeFileChange& change = changes[std::size_t(i)];
        if (!change.content) {
            // Gone with the others: a name no folder stands under.
            const QByteArray target = QFile::encodeName(change.path);
            struct stat info {};
            if (target.isEmpty() || (::lstat(target.constData(), &info) == 0 && S_ISDIR(info.st_mode)))
                return fail(i);
            prepared.push_back({target, {}});
            steps.push_back({NoteStep::remove, {}, target});
            continue;
        }
        prepared.push_back(prepareBeside(change.path, *change.content, change.permissions, change.link));
        if (prepared.back().fresh.isEmpty())
            return fail(i);
        steps.push_back({NoteStep::move, prepared.back().fresh, prepared.back().target});
    }
    // From the note on, the next session finishes what a kill leaves half done: all files are new.
    ReplaceNote note;
    note.write(steps);
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (!finishSteps({steps[i]})) {
            // Told as not written from this file on: what follows is not done either (the
            // temporaries of those done are gone already).
            note.done();
            return fail(qsizetype(i));
        }
    note.done();
    for (const Prepared& p : prepared)
        removeStrays(p.target);
    return true;
}

void NoteReplacesIn(const QString& folder)
{
    notesFolder = QFile::encodeName(folder);
    if (notesFolder.isEmpty())
        return;
    DIR* dir = ::opendir(notesFolder.constData());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!isNoteName(entry->d_name))
            continue;
        const int fd = ::openat(dirFd, entry->d_name, O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat info {};
        // A note this session, or another one alive, writes or holds is theirs.
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxNoteBytes || !before(info.st_mtim, sessionStarted) ||
            ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        QByteArray content(qsizetype(info.st_size), '\0');
        const bool read = ::pread(fd, content.data(), size_t(content.size()), 0) == ssize_t(content.size());
        const std::vector<NoteStep> steps = read ? noteSteps(content) : std::vector<NoteStep>();
        // One that cannot be finished now stays for the next session.
        if (finishSteps(steps)) {
            for (const NoteStep& step : steps)
                removeStrays(step.to);
            (void)::unlinkat(dirFd, entry->d_name, 0);
        }
        ::close(fd);
    }
    ::closedir(dir);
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

struct FileSetAside::Note {
    ReplaceNote note;
};

FileSetAside::FileSetAside(QString path) : path_(std::move(path)), note_(std::make_unique<Note>()) {}

FileSetAside::~FileSetAside()
{
    if (kept_) {
        // The earlier file goes before the note: a kill between leaves the new file kept.
        if (!aside_.isEmpty())
            QFile::remove(aside_);
        note_->note.done();
        return;
    }
    // The earlier file goes back over whatever was made, in one step. A destructor has no one to
    // tell; a move that fails leaves the earlier file whole beside, under its aside name, and the
    // note for the next session to put it back.
    if (!aside_.isEmpty()) {
        if (MoveFileOver(aside_, path_))
            note_->note.done();
        else
            note_->note.leave();
    } else if (made_) {
        QFile::remove(path_);
    }
}

Written FileSetAside::setAside()
{
    const QFileInfo target(path_);
    if (target.exists() || target.isSymLink()) {
        // A folder or a link is never moved in place of the user's file.
        if (!target.isFile() || target.isSymLink())
            return false;
        const QString candidate = UnusedPathBeside(path_, QStringLiteral("old"));
        if (candidate.isEmpty())
            return false;
        // Noted before it moves: should a kill stop the work, the next session puts it back.
        note_->note.write({{NoteStep::move, QFile::encodeName(candidate), QFile::encodeName(path_)}});
        if (!QFile::rename(path_, candidate)) {
            note_->note.done();
            return false;
        }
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

namespace {

// Whether entry is a file a build beside file made (file, ".new", a number or none) or a temporary of
// its own.
bool isBuiltBesideOf(const char* entry, const QByteArray& file)
{
    const QByteArray stem = file + ".new";
    const QByteArrayView name(entry);
    if (!name.startsWith(stem))
        return false;
    qsizetype end = stem.size();
    while (end < name.size() && name[end] >= '0' && name[end] <= '9')
        ++end;
    // A number as UnusedPathBeside gives it: none, or from 1 on.
    if (end > stem.size() && (name[stem.size()] == '0' || end - stem.size() > 3))
        return false;
    return end == name.size() || isTemporaryOf(entry, name.first(end).toByteArray());
}

} // namespace

Written FileBuiltBeside::start(const std::function<bool(const QString& fresh)>& make)
{
    // Only a file is ever replaced: never a folder, nor a link (whose target could be anything).
    const QFileInfo target(target_);
    if (target.isSymLink() || (target.exists() && !target.isFile()))
        return false;
    // What a build killed in an earlier session left beside the target goes first.
    removeStraysOf(QFile::encodeName(target_), isBuiltBesideOf);
    const QString fresh = UnusedPathBeside(target_, QStringLiteral("new"));
    if (fresh.isEmpty() || !make(fresh))
        return false;
    fresh_ = fresh;
    return true;
}

Written FileBuiltBeside::copyFrom(const QString& from)
{
    return start([&from](const QString& fresh) { return static_cast<bool>(CopyWholeFile(from, fresh)); });
}

Written FileBuiltBeside::write(const QByteArray& content)
{
    return start([&content](const QString& fresh) { return static_cast<bool>(SaveWholeFile(fresh, content)); });
}

Written FileBuiltBeside::moveOver()
{
    moved_ = !fresh_.isEmpty() && MoveFileOver(fresh_, target_);
    return moved_;
}

void RemoveStrayFoldersBeside(const QString& target, const QString& prefix, int tagLength)
{
    const QByteArray folder = folderOf(QFile::encodeName(target));
    const QByteArray start = QFile::encodeName(prefix);
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (name.size() != start.size() + tagLength || !name.startsWith(start) ||
            !std::all_of(name.begin() + start.size(), name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
            continue;
        struct stat info {};
        if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode) ||
            !before(info.st_mtim, sessionStarted))
            continue;
        // Its files alone, never what a link in it leads to; a folder that holds a folder stays.
        const int inner = ::openat(dirFd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        DIR* files = inner >= 0 ? ::fdopendir(inner) : nullptr;
        if (!files) {
            if (inner >= 0)
                ::close(inner);
            continue;
        }
        while (const dirent* file = ::readdir(files)) {
            struct stat held {};
            if (::fstatat(inner, file->d_name, &held, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(held.st_mode))
                (void)::unlinkat(inner, file->d_name, 0);
        }
        ::closedir(files);
        (void)::unlinkat(dirFd, entry->d_name, AT_REMOVEDIR);
    }
    ::closedir(dir);
}
