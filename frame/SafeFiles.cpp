#include "frame/SafeFiles.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "frame/XmlGuard.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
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

bool isTagOf(QByteArrayView tag)
{
    return tag.size() == temporaryTagLength && std::all_of(tag.begin(), tag.end(), digitOrLower);
}

// Whether entry is the name of a temporary beside the file named file: the name, ".~" and the tag.
// Earlier builds named theirs otherwise (the name, '.' and six or seven letters and digits), but so
// may a user name a backup: those are never taken for strays.
bool isTemporaryOf(QByteArrayView entry, QByteArrayView file)
{
    return entry.size() == file.size() + 2 + temporaryTagLength && entry.startsWith(file) &&
           entry.sliced(file.size(), 2) == QByteArrayView(".~") && isTagOf(entry.sliced(file.size() + 2));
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
void removeStraysOf(const QByteArray& target, const std::function<bool(QByteArrayView entry, QByteArrayView file)>& matches)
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

// What stands under a name, as a later session tells whether it is still what this one left there:
// nothing, or a file (a link too) and its identity. A file written anew, or edited in place, differs
// in time or size, a file put in its place in the file itself.
struct FileState {
    bool present = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 seconds = 0;
    qint64 nanoseconds = 0;
    bool operator==(const FileState&) const = default;
};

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
    // What the temporary is, to know it again after a kill.
    FileState state;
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
    struct stat made {};
    ok = ok && ::fstat(fd, &made) == 0;
    prepared.state = stateOf(made);
    ok = ::close(fd) == 0 && ok;
    if (ok)
        prepared.fresh = fresh;
    else
        ::unlink(fresh.constData());
    return prepared;
}

// The folder where this session notes how to finish its replaces made in steps; none: no notes.
QByteArray notesFolder;

// A note's name: this, then a tag. A note written anew is made under the note's name, ".~" and a tag
// before it takes the note's name.
constexpr QByteArrayView notePrefix = "vuror3U.replacing.";
// What a note of this form begins with, and what ends a note written whole.
constexpr QByteArrayView noteForm = "2";
constexpr QByteArrayView noteEnd = "end";
// A note is a few paths.
constexpr qint64 maxNoteBytes = 256 * 1024;

// One step of a replace a kill may cut, as its note keeps it, with what the library left under each
// name it touches: the next session carries it out only where those still stand as it left them.
struct NoteStep {
    enum Kind : char {
        // The earlier file, set aside under beside, comes back unless the new one is kept.
        putBack = 'a',
        // The new one was kept: the earlier file aside goes.
        dropAside = 'k',
        // The new content, whole under beside, takes the target's name.
        move = 'm',
        // The target goes.
        remove = 'r',
    };
    Kind kind = move;
    QByteArray target;
    // The aside or the temporary; none for remove.
    QByteArray beside;
    // What the library left under beside: the earlier file set aside, or the new content.
    FileState besideState;
    // What the library left under the target (putBack, dropAside), or what stood there before the
    // replace (move, remove).
    FileState targetState;
};

bool isNoteName(QByteArrayView name)
{
    return name.size() == notePrefix.size() + temporaryTagLength && name.startsWith(notePrefix) &&
           isTagOf(name.sliced(notePrefix.size()));
}

// A note written anew that a kill stopped before it took the note's name.
bool isNoteTemporary(QByteArrayView name)
{
    const qsizetype note = notePrefix.size() + temporaryTagLength;
    return name.size() > note && isNoteName(name.first(note)) && isTemporaryOf(name, name.first(note));
}

QByteArray stateText(const FileState& state)
{
    if (!state.present)
        return "-";
    return QByteArray::number(state.device) + ':' + QByteArray::number(state.inode) + ':' + QByteArray::number(state.size) + ':' +
           QByteArray::number(state.seconds) + ':' + QByteArray::number(state.nanoseconds);
}

std::optional<FileState> stateFromText(const QByteArray& text)
{
    if (text == "-")
        return FileState{};
    const QList<QByteArray> parts = text.split(':');
    if (parts.size() != 5)
        return std::nullopt;
    bool ok[5] = {};
    const FileState state{true,
                          parts[0].toULongLong(&ok[0]),
                          parts[1].toULongLong(&ok[1]),
                          parts[2].toLongLong(&ok[2]),
                          parts[3].toLongLong(&ok[3]),
                          parts[4].toLongLong(&ok[4])};
    return std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }) ? std::optional<FileState>(state) : std::nullopt;
}

// A path as a note keeps it: from the root, so that a later session with another working folder
// reads the same file.
QByteArray absoluteOf(const QByteArray& path)
{
    if (path.startsWith('/'))
        return path;
    char* here = ::getcwd(nullptr, 0);
    const QByteArray absolute = here ? QByteArray(here) + '/' + path : path;
    std::free(here);
    return absolute;
}

QByteArray noteContent(qint64 begun, const std::vector<NoteStep>& steps)
{
    QByteArray content = noteForm.toByteArray() + '\0' + QByteArray::number(begun) + '\0';
    for (const NoteStep& step : steps)
        content += QByteArray(1, char(step.kind)) + '\0' + step.target + '\0' + step.beside + '\0' + stateText(step.besideState) + '\0' +
                   stateText(step.targetState) + '\0';
    return content + noteEnd.toByteArray() + '\0';
}

// The note of a replace made in steps, while the replace runs: named in the notes folder, written
// whole and synced before the first step, written anew whenever the library leaves something new
// under a name, held locked by this process (a kill lets go of it), and removed once the replace is
// done. Without a notes folder there is none, and nothing to finish.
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
        begun_ = ::time(nullptr);
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0 && writeAll(fd_, noteContent(begun_, steps)) && ::fsync(fd_) == 0)
            syncFolderOf(path_);
        else
            done();
    }
    // The steps as they stand now: a new note, whole, takes the note's name in one step. One that
    // cannot leaves the note as it was, out of date: the next session then leaves both files, told.
    void rewrite(const std::vector<NoteStep>& steps)
    {
        QByteArray fresh;
        const int fd = fd_ < 0 ? -1 : createBeside(path_, S_IRUSR | S_IWUSR, &fresh);
        if (fd < 0)
            return;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !writeAll(fd, noteContent(begun_, steps)) || ::fsync(fd) != 0 ||
            ::rename(fresh.constData(), path_.constData()) != 0) {
            ::unlink(fresh.constData());
            ::close(fd);
            return;
        }
        syncFolderOf(path_);
        ::close(fd_);
        fd_ = fd;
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
    qint64 begun_ = 0;
};

// A note as the next session reads it.
struct NoteRead {
    enum Kind {
        // Cut short while it was written, before the replace began: nothing to do.
        Cut,
        Whole,
        // Of an earlier build, which noted no file's state: what it names cannot be told apart
        // from what the user put there since.
        Earlier,
        Unreadable,
    };
    Kind kind = Cut;
    qint64 begun = 0;
    std::vector<NoteStep> steps;
    // The files an earlier build's note names.
    QList<QByteArray> named;
};

NoteRead readNote(const QByteArray& content)
{
    NoteRead note;
    const QList<QByteArray> parts = content.split('\0');
    const qsizetype count = parts.size();
    const bool ended = count >= 2 && parts[count - 2] == noteEnd && parts.back().isEmpty();
    const bool earlier = parts.front() == "m" || parts.front() == "r";
    if (content.isEmpty() || ((parts.front() == noteForm || earlier) && !ended))
        return note;
    note.kind = NoteRead::Unreadable;
    if (!ended)
        return note;
    if (earlier) {
        // Each step its kind and two paths.
        if ((count - 2) % 3 != 0)
            return note;
        for (qsizetype i = 0; i + 3 <= count - 2; i += 3) {
            if (parts[i] != "m" && parts[i] != "r")
                return note;
            for (const QByteArray& path : {parts[i + 1], parts[i + 2]})
                if (!path.isEmpty() && !note.named.contains(path))
                    note.named.append(path);
        }
        note.kind = NoteRead::Earlier;
        return note;
    }
    // The form, the time it began; each step five parts; then the end.
    bool number = false;
    note.begun = count >= 4 ? parts[1].toLongLong(&number) : 0;
    if (parts.front() != noteForm || !number || (count - 4) % 5 != 0)
        return note;
    for (qsizetype i = 2; i + 5 <= count - 2; i += 5) {
        const std::optional<FileState> beside = stateFromText(parts[i + 3]);
        const std::optional<FileState> target = stateFromText(parts[i + 4]);
        if (parts[i].size() != 1 || !QByteArrayView("akmr").contains(parts[i].front()) || !beside || !target)
            return note;
        note.steps.push_back({NoteStep::Kind(parts[i].front()), parts[i + 1], parts[i + 2], *beside, *target});
    }
    note.kind = NoteRead::Whole;
    return note;
}

// A path from the root without "." or ".." parts, each part once separated; empty for any other.
QByteArray plainPath(const QByteArray& path)
{
    if (!path.startsWith('/'))
        return {};
    QByteArray plain;
    for (const QByteArray& part : path.split('/')) {
        if (part == "..")
            return {};
        if (!part.isEmpty() && part != ".")
            plain += '/' + part;
    }
    return plain;
}

QByteArrayView nameOf(const QByteArray& path) { return QByteArrayView(path).sliced(path.lastIndexOf('/') + 1); }

// Whether entry is named as the library names a file set aside beside the file named file: the
// name, ".old" and a number or none.
bool isAsideOf(QByteArrayView entry, QByteArrayView file)
{
    constexpr QByteArrayView old = ".old";
    if (entry.size() < file.size() + old.size() || !entry.startsWith(file) || entry.sliced(file.size(), old.size()) != old)
        return false;
    const QByteArrayView number = entry.sliced(file.size() + old.size());
    return number.isEmpty() || (number.size() <= 3 && number.front() != '0' &&
                                std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

// Whether the step is of the library's own forms: a file that is not hidden, and its own aside or
// temporary beside it, in its folder. No other step of a note is ever carried out, whoever wrote it.
bool isOwnStep(const NoteStep& step)
{
    const QByteArray target = plainPath(step.target);
    if (target.isEmpty() || nameOf(target).startsWith('.'))
        return false;
    if (step.kind == NoteStep::remove)
        return step.beside.isEmpty();
    const QByteArray beside = plainPath(step.beside);
    if (beside.isEmpty() || folderOf(beside) != folderOf(target))
        return false;
    return step.kind == NoteStep::move ? isTemporaryOf(nameOf(beside), nameOf(target)) : isAsideOf(nameOf(beside), nameOf(target));
}

// Moves from to to where nothing stands: a file made there meanwhile is never replaced.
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

// Puts from under to: over the library's own file standing there, or where no file is.
bool moveInPlace(const QByteArray& from, const QByteArray& to, bool over)
{
    return over ? ::rename(from.constData(), to.constData()) == 0 : moveToFreeName(from, to);
}

// Texts the next session tells of what a killed session left.
QString shownPath(const QByteArray& path) { return QDir::toNativeSeparators(QFile::decodeName(path)); }

QString timeText(qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")); }

QString refusedText(const QByteArray& target, const QByteArray& beside, int error, bool restore)
{
    const QString why = error == EACCES || error == EPERM || error == EROFS
                            ? translateTextToQString(L": нет права записи в папку %1").arg(shownPath(folderOf(target)))
                            : QString();
    return restore ? translateTextToQString(L"Не удалось восстановить файл «%1»%2. Прежний файл оставлен под именем «%3».")
                         .arg(shownPath(target), why, shownPath(beside))
                   : translateTextToQString(L"Не удалось завершить запись файла «%1»%2. Новое содержимое оставлено в «%3».")
                         .arg(shownPath(target), why, shownPath(beside));
}

// What carrying out a note came to: what to tell, and whether the note is done with.
struct NoteOutcome {
    QStringList told;
    bool finished = true;
    // Whether the strays beside the files go: not those the user is told to look at.
    bool sweep = true;
};

// A file set aside for a new one, whose work a kill stopped: it comes back where the name is free or
// holds what that work left there; else both stay and the user is told which is which.
NoteOutcome putBack(const NoteStep& step, qint64 begun)
{
    NoteOutcome outcome;
    const FileState aside = stateAt(step.beside);
    const FileState now = stateAt(step.target);
    if (step.kind == NoteStep::dropAside) {
        // The new file was kept: its earlier one goes, if still the one set aside.
        if (aside.present && aside == step.besideState && ::unlink(step.beside.constData()) != 0)
            outcome.finished = false;
        return outcome;
    }
    // Put back already, or gone since: nothing to put back.
    if (!aside.present)
        return outcome;
    if (aside != step.besideState) {
        outcome.told << translateTextToQString(L"Файл «%1» не восстановлен: его замена, начатая %2, была прервана, а отложенный прежний "
                                               L"файл «%3» с тех пор изменён или заменён (%4). Файлы оставлены как есть.")
                            .arg(shownPath(step.target), timeText(begun), shownPath(step.beside), timeText(aside.seconds));
        return outcome;
    }
    if (now.present && now != step.targetState) {
        outcome.told << translateTextToQString(L"Файл «%1» не восстановлен: его замена, начатая %2, была прервана, а под этим именем "
                                               L"теперь другой файл. Оставлены оба: «%1» — текущий файл (изменён %3), «%4» — "
                                               L"прежний файл (изменён %5).")
                            .arg(shownPath(step.target), timeText(begun), timeText(now.seconds), shownPath(step.beside),
                                 timeText(aside.seconds));
        return outcome;
    }
    if (!moveInPlace(step.beside, step.target, now.present)) {
        outcome.told << refusedText(step.target, step.beside, errno, true);
        outcome.finished = false;
        return outcome;
    }
    syncFolderOf(step.target);
    outcome.told << translateTextToQString(L"Восстановлен прежний файл «%1» (изменён %2): его замена, начатая %3, была прервана.")
                        .arg(shownPath(step.target), timeText(aside.seconds), timeText(begun));
    return outcome;
}

// Files replaced together, whose renames a kill cut: all take their new content where each still
// holds what stood there before, or that new content; otherwise none does, and the user is told what
// each holds.
NoteOutcome finishTogether(const std::vector<NoteStep>& steps, qint64 begun)
{
    enum class Stands { Done, ToDo, Changed };
    std::vector<Stands> stands;
    for (const NoteStep& step : steps) {
        const FileState now = stateAt(step.target);
        if (step.kind == NoteStep::remove) {
            stands.push_back(!now.present ? Stands::Done : now == step.targetState ? Stands::ToDo : Stands::Changed);
            continue;
        }
        const FileState fresh = stateAt(step.beside);
        stands.push_back(fresh.present && fresh == step.besideState && now == step.targetState ? Stands::ToDo
                         : !fresh.present && now == step.besideState                           ? Stands::Done
                                                                                               : Stands::Changed);
    }
    NoteOutcome outcome;
    QStringList files;
    for (const NoteStep& step : steps)
        files << u'«' + shownPath(step.target) + u'»';
    if (std::find(stands.begin(), stands.end(), Stands::Changed) != stands.end()) {
        QStringList lines{translateTextToQString(L"Запись файлов, прерванная %1, не завершена: файлы изменены после прерывания.").arg(timeText(begun))};
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const NoteStep& step = steps[i];
            const QString file = shownPath(step.target);
            const bool freshLeft = step.kind == NoteStep::move && stateAt(step.beside).present;
            const QString fresh = freshLeft ? translateTextToQString(L", новое содержимое оставлено в «%1»").arg(shownPath(step.beside)) : QString();
            if (stands[i] == Stands::Done)
                lines << translateTextToQString(L"«%1» — новое содержимое").arg(file);
            else if (stands[i] == Stands::ToDo)
                lines << translateTextToQString(L"«%1» — прежнее содержимое").arg(file) + fresh;
            else if (const FileState now = stateAt(step.target); now.present)
                lines << translateTextToQString(L"«%1» — изменён после прерывания (%2)").arg(file, timeText(now.seconds)) + fresh;
            else
                lines << translateTextToQString(L"«%1» — удалён после прерывания").arg(file) + fresh;
        }
        outcome.told << lines.join(u'\n');
        outcome.sweep = false;
        return outcome;
    }
    bool any = false;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (stands[i] != Stands::ToDo)
            continue;
        const NoteStep& step = steps[i];
        any = true;
        const bool made = step.kind == NoteStep::remove ? ::unlink(step.target.constData()) == 0 || errno == ENOENT
                                                        : moveInPlace(step.beside, step.target, step.targetState.present);
        if (!made) {
            // What is done stays done; the rest is tried again by the next session.
            outcome.told << refusedText(step.target, step.beside, errno, false);
            outcome.finished = false;
            return outcome;
        }
        syncFolderOf(step.target);
    }
    if (any)
        outcome.told << translateTextToQString(L"Завершена запись файлов, прерванная %1: %2.").arg(timeText(begun), files.join(QStringLiteral(", ")));
    return outcome;
}

NoteOutcome carryOut(const NoteRead& note)
{
    NoteOutcome outcome;
    if (std::any_of(note.steps.begin(), note.steps.end(),
                    [](const NoteStep& step) { return step.kind == NoteStep::putBack || step.kind == NoteStep::dropAside; })) {
        for (const NoteStep& step : note.steps) {
            const NoteOutcome one = putBack(step, note.begun);
            outcome.told += one.told;
            outcome.finished = outcome.finished && one.finished;
            outcome.sweep = outcome.sweep && one.sweep;
        }
    } else {
        outcome = finishTogether(note.steps, note.begun);
    }
    if (outcome.finished && outcome.sweep)
        for (const NoteStep& step : note.steps)
            removeStrays(step.target);
    return outcome;
}

// What this session told of its notes, so that a note it cannot carry out is told once.
QSet<QByteArray> toldNotes;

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

Written SaveWholeFilesTogether(const std::vector<WholeFileChange>& changes, FilesTogetherFailure* failure)
{
    if (failure)
        *failure = {};
    std::vector<Prepared> prepared;
    std::vector<NoteStep> steps;
    // Those from made on have not taken their names.
    const auto fail = [&](qsizetype at, qsizetype made) {
        for (std::size_t i = std::size_t(made); i < prepared.size(); ++i)
            if (!prepared[i].fresh.isEmpty())
                ::unlink(prepared[i].fresh.constData());
        for (const Prepared& p : prepared)
            if (!p.target.isEmpty())
                removeStrays(p.target);
        if (failure)
            *failure = {at, made};
        return Written(false);
    };
    for (qsizetype i = 0; i < qsizetype(changes.size()); ++i) {
        const WholeFileChange& change = changes[std::size_t(i)];
        if (!change.content) {
            // Gone with the others: a name no folder stands under.
            const QByteArray target = QFile::encodeName(change.path);
            struct stat info {};
            if (target.isEmpty() || (::lstat(target.constData(), &info) == 0 && S_ISDIR(info.st_mode)))
                return fail(i, 0);
            prepared.push_back({target, {}, {}});
            steps.push_back({NoteStep::remove, absoluteOf(target), {}, {}, stateAt(target)});
            continue;
        }
        prepared.push_back(prepareBeside(change.path, *change.content, change.permissions, change.link));
        const Prepared& made = prepared.back();
        if (made.fresh.isEmpty())
            return fail(i, 0);
        steps.push_back({NoteStep::move, absoluteOf(made.target), absoluteOf(made.fresh), made.state, stateAt(made.target)});
    }
    // From the note on, the next session finishes what a kill leaves half done: all files are new.
    ReplaceNote note;
    note.write(steps);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Prepared& p = prepared[i];
        const bool made = p.fresh.isEmpty() ? ::unlink(p.target.constData()) == 0 || errno == ENOENT
                                            : ::rename(p.fresh.constData(), p.target.constData()) == 0;
        syncFolderOf(p.target);
        if (!made) {
            // Told as not written from this file on, those before it new.
            note.done();
            return fail(qsizetype(i), qsizetype(i));
        }
    }
    note.done();
    for (const Prepared& p : prepared)
        removeStrays(p.target);
    return true;
}

QStringList NoteReplacesIn(const QString& folder)
{
    notesFolder.clear();
    QStringList told;
    const QByteArray name = QFile::encodeName(folder);
    if (name.isEmpty())
        return told;
    const int dirFd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return told;
    struct stat folderInfo {};
    // Only a folder no one else may write holds notes this session reads and writes.
    const bool own = ::fstat(dirFd, &folderInfo) == 0 && folderInfo.st_uid == ::geteuid() && !(folderInfo.st_mode & (S_IWGRP | S_IWOTH));
    if (own)
        notesFolder = name;
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return told;
    }
    // The same texts of the same note once a session; a note that fares otherwise later is told again.
    const auto tell = [&told](const QByteArray& note, const QStringList& texts) {
        const QByteArray key = note + '\0' + texts.join(u'\n').toUtf8();
        if (!texts.isEmpty() && !toldNotes.contains(key)) {
            told += texts;
            toldNotes.insert(key);
        }
    };
    const uid_t user = ::geteuid();
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArrayView entryName(entry->d_name);
        const bool temporary = isNoteTemporary(entryName);
        if (!temporary && !isNoteName(entryName))
            continue;
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat info {};
        // A note this session, or another one alive, writes or holds is theirs.
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !before(info.st_mtim, sessionStarted) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        const QByteArray path = name + '/' + QByteArray(entry->d_name);
        const bool users = info.st_uid == user && info.st_nlink == 1;
        if (!own) {
            tell(name, {translateTextToQString(L"Записи о прерванной замене файлов в папке %1 не выполнены: в эту папку могут писать "
                                               L"другие пользователи.")
                            .arg(shownPath(name))});
        } else if (temporary) {
            // A note written anew whose writer a kill stopped before it took the note's name.
            if (users)
                (void)::unlinkat(dirFd, entry->d_name, 0);
        } else if (!users || info.st_size > maxNoteBytes) {
            tell(path, {translateTextToQString(L"Запись о прерванной замене файлов «%1» не выполнена: её владелец — другой пользователь.")
                            .arg(shownPath(path))});
        } else {
            QByteArray content(qsizetype(info.st_size), '\0');
            NoteRead note;
            note.kind = NoteRead::Unreadable;
            if (::pread(fd, content.data(), size_t(content.size()), 0) == ssize_t(content.size()))
                note = readNote(content);
            if (note.kind == NoteRead::Cut) {
                (void)::unlinkat(dirFd, entry->d_name, 0);
            } else if (note.kind == NoteRead::Earlier) {
                QStringList files;
                for (const QByteArray& file : note.named)
                    files << u'«' + shownPath(file) + u'»';
                tell(path, {translateTextToQString(L"Запись о прерванной замене файлов «%1» не выполнена: в ней не сказано, что было "
                                                   L"записано. Файлы оставлены как есть: %2.")
                                .arg(shownPath(path), files.join(QStringLiteral(", ")))});
                (void)::unlinkat(dirFd, entry->d_name, 0);
            } else if (note.kind == NoteRead::Unreadable) {
                tell(path, {translateTextToQString(L"Запись о прерванной замене файлов «%1» не выполнена: её не удалось прочитать.")
                                .arg(shownPath(path))});
            } else if (!std::all_of(note.steps.begin(), note.steps.end(), isOwnStep)) {
                tell(path, {translateTextToQString(L"Запись о прерванной замене файлов «%1» не выполнена: она называет файлы, которые "
                                                   L"библиотека не заменяет.")
                                .arg(shownPath(path))});
            } else {
                // One that cannot be finished now stays for the next session.
                const NoteOutcome outcome = carryOut(note);
                tell(path, outcome.told);
                if (outcome.finished)
                    (void)::unlinkat(dirFd, entry->d_name, 0);
            }
        }
        ::close(fd);
    }
    ::closedir(dir);
    return told;
}

QString TemporaryPathBeside(const QString& target) { return QFile::decodeName(temporaryBeside(QFile::encodeName(target))); }

void StartFileSession()
{
    sessionStarted = timeNow();
    toldNotes.clear();
}

void RemoveStrayTemporaries(const QString& path)
{
    if (!path.isEmpty())
        removeStrays(QFile::encodeName(path));
}

namespace {

// Copies from to to, where nothing may stand, as CopyWholeFile says; taking, when given, learns what
// the copy is before it takes its name.
Written copyToFreeName(const QString& from, const QString& to, const std::function<void(const FileState&)>& taking = {})
{
    const QFileInfo target(to);
    if (to.isEmpty() || target.exists() || target.isSymLink())
        return false;
    const RegularFileContent source = ReadRegularFile(from, maxCopiedFileBytes);
    if (!source.read)
        return false;
    const Prepared prepared = prepareBeside(to, source.bytes, QFileInfo(from).permissions(), LinkAtPath::Replace);
    if (prepared.fresh.isEmpty())
        return false;
    if (taking)
        taking(prepared.state);
    if (!moveToFreeName(prepared.fresh, prepared.target)) {
        ::unlink(prepared.fresh.constData());
        return false;
    }
    syncFolderOf(prepared.target);
    removeStrays(prepared.target);
    // Read back: only a copy that holds every byte is relied on.
    const RegularFileContent copy = ReadRegularFile(to, maxCopiedFileBytes, false);
    if (copy.read && copy.bytes == source.bytes)
        return true;
    QFile::remove(to);
    return false;
}

} // namespace

Written CopyWholeFile(const QString& from, const QString& to) { return copyToFreeName(from, to); }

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
    NoteStep step;
};

FileSetAside::FileSetAside(QString path) : path_(std::move(path)), note_(std::make_unique<Note>()) {}

FileSetAside::~FileSetAside()
{
    const QByteArray path = QFile::encodeName(path_);
    if (kept_) {
        if (!aside_.isEmpty()) {
            // Noted before it goes: a kill then leaves the new file kept.
            note_->step.kind = NoteStep::dropAside;
            note_->note.rewrite({note_->step});
            QFile::remove(aside_);
        }
        note_->note.done();
        removeStrays(path);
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
    removeStrays(path);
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
        // Noted before it moves, as it is: should a kill stop the work, the next session puts it back
        // where nothing else has taken the name.
        const QByteArray from = QFile::encodeName(path_);
        const QByteArray to = QFile::encodeName(candidate);
        note_->step = {NoteStep::putBack, absoluteOf(from), absoluteOf(to), stateAt(from), FileState{}};
        note_->note.write({note_->step});
        if (!moveToFreeName(from, to)) {
            note_->note.done();
            return false;
        }
        aside_ = candidate;
    }
    // Whatever takes the name from here on is the new file.
    made_ = true;
    return true;
}

void FileSetAside::noteMade()
{
    if (aside_.isEmpty())
        return;
    note_->step.targetState = stateAt(QFile::encodeName(path_));
    note_->note.rewrite({note_->step});
}

Written FileSetAside::copyFrom(const QString& from)
{
    if (!setAside())
        return false;
    made_ = static_cast<bool>(copyToFreeName(from, path_, [this](const FileState& copy) {
        if (aside_.isEmpty())
            return;
        note_->step.targetState = copy;
        note_->note.rewrite({note_->step});
    }));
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
bool isBuiltBesideOf(QByteArrayView name, QByteArrayView file)
{
    const QByteArray stem = file.toByteArray() + ".new";
    if (!name.startsWith(stem))
        return false;
    qsizetype end = stem.size();
    while (end < name.size() && name[end] >= '0' && name[end] <= '9')
        ++end;
    // A number as UnusedPathBeside gives it: none, or from 1 on.
    if (end > stem.size() && (name[stem.size()] == '0' || end - stem.size() > 3))
        return false;
    return end == name.size() || isTemporaryOf(name, name.first(end));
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
    if (moved_)
        removeStrays(QFile::encodeName(target_));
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
