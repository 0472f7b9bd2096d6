#include "frame/SafeFiles.h"

#include "frame/FileSteps.h"
#include "frame/ReplaceNotes.h"
#include "frame/XmlGuard.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>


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

// The new content of one file, whole and synced under a temporary's name beside it, ready to take
// the file's name.
struct Prepared {
    // The file replaced (a link followed, as asked); empty when the path names none.
    QByteArray target;
    // The temporary; empty when it could not be made whole.
    QByteArray fresh;
    // What the temporary is, to know it again after a kill.
    filesteps::FileState state;
};

// Writes content beside the file to replace as SaveWholeFile says, up to the rename; under a tag
// of its own first when given.
Prepared prepareBeside(const QString& path, const QByteArray& content, QFileDevice::Permissions permissions, LinkAtPath link,
                       const QByteArray& firstTag = {})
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
    const int fd = filesteps::createBeside(target, setMode ? S_IRUSR | S_IWUSR : 0666, &fresh, firstTag);
    if (fd < 0)
        return prepared;
    prepared.target = target;
    bool ok = filesteps::writeAll(fd, content);
    // In a folder users share through a group, the file stays theirs to replace: where the process
    // may not give it the group, it keeps its own.
    if (ok && earlierFile)
        (void)::fchown(fd, static_cast<uid_t>(-1), info.st_gid);
    ok = ok && (!setMode || ::fchmod(fd, finalMode) == 0) && ::fsync(fd) == 0;
    struct stat made {};
    ok = ok && ::fstat(fd, &made) == 0;
    prepared.state = filesteps::stateOf(made);
    ok = ::close(fd) == 0 && ok;
    if (ok)
        prepared.fresh = fresh;
    else
        ::unlink(fresh.constData());
    return prepared;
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
        filesteps::syncFolderOf(prepared.target);
    filesteps::removeStrays(prepared.target);
    return ok;
}

Written SaveWholeFilesTogether(const std::vector<WholeFileChange>& changes, FilesTogetherFailure* failure)
{
    if (failure)
        *failure = {};
    std::vector<Prepared> prepared;
    std::vector<replacenotes::NoteStep> steps;
    // Those from made on have not taken their names.
    const auto fail = [&](qsizetype at, qsizetype made) {
        for (std::size_t i = std::size_t(made); i < prepared.size(); ++i)
            if (!prepared[i].fresh.isEmpty())
                ::unlink(prepared[i].fresh.constData());
        for (const Prepared& p : prepared)
            if (!p.target.isEmpty())
                filesteps::removeStrays(p.target);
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
            steps.push_back({replacenotes::NoteStep::remove, filesteps::absoluteOf(target), {}, {}, filesteps::stateAt(target)});
            continue;
        }
        prepared.push_back(prepareBeside(change.path, *change.content, change.permissions, change.link));
        const Prepared& made = prepared.back();
        if (made.fresh.isEmpty())
            return fail(i, 0);
        steps.push_back({replacenotes::NoteStep::move, filesteps::absoluteOf(made.target), filesteps::absoluteOf(made.fresh), made.state,
                         filesteps::stateAt(made.target)});
    }
    // From the note on, the next session finishes what a kill leaves half done: all files are new.
    replacenotes::ReplaceNote note;
    note.write(steps);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Prepared& p = prepared[i];
        const bool made = p.fresh.isEmpty() ? ::unlink(p.target.constData()) == 0 || errno == ENOENT
                                            : ::rename(p.fresh.constData(), p.target.constData()) == 0;
        filesteps::syncFolderOf(p.target);
        if (!made) {
            // Told as not written from this file on, those before it new.
            note.done();
            return fail(qsizetype(i), qsizetype(i));
        }
    }
    note.done();
    for (const Prepared& p : prepared)
        filesteps::removeStrays(p.target);
    return true;
}

QString TemporaryPathBeside(const QString& target) { return QFile::decodeName(filesteps::temporaryBeside(QFile::encodeName(target))); }

void StartFileSession()
{
    filesteps::startSession();
    replacenotes::forgetTold();
}

void RemoveStrayTemporaries(const QString& path)
{
    if (!path.isEmpty())
        filesteps::removeStrays(QFile::encodeName(path));
}

namespace {

// Copies from to to, where nothing may stand, as CopyWholeFile says; taking, when given, learns what
// the copy is before it takes its name.
Written copyToFreeName(const QString& from, const QString& to, const std::function<void(const filesteps::FileState&)>& taking = {})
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
    if (!filesteps::moveToFreeName(prepared.fresh, prepared.target)) {
        ::unlink(prepared.fresh.constData());
        return false;
    }
    filesteps::syncFolderOf(prepared.target);
    filesteps::removeStrays(prepared.target);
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
    replacenotes::ReplaceNote note;
    replacenotes::NoteStep step;
};

FileSetAside::FileSetAside(QString path) : path_(std::move(path)), note_(std::make_unique<Note>()) {}

FileSetAside::~FileSetAside()
{
    const QByteArray path = QFile::encodeName(path_);
    if (kept_) {
        if (!aside_.isEmpty()) {
            // Noted before it goes: a kill then leaves the new file kept.
            note_->step.kind = replacenotes::NoteStep::dropAside;
            note_->note.rewrite({note_->step});
            QFile::remove(aside_);
        }
        note_->note.done();
        filesteps::removeStrays(path);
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
    filesteps::removeStrays(path);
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
        note_->step = {replacenotes::NoteStep::putBack, filesteps::absoluteOf(from), filesteps::absoluteOf(to), filesteps::stateAt(from),
                       filesteps::FileState{}};
        note_->note.write({note_->step});
        if (!filesteps::moveToFreeName(from, to)) {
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
    note_->step.targetState = filesteps::stateAt(QFile::encodeName(path_));
    note_->note.rewrite({note_->step});
}

Written FileSetAside::copyFrom(const QString& from)
{
    if (!setAside())
        return false;
    made_ = static_cast<bool>(copyToFreeName(from, path_, [this](const filesteps::FileState& copy) {
        if (aside_.isEmpty())
            return;
        note_->step.targetState = copy;
        note_->note.rewrite({note_->step});
    }));
    return made_;
}

FolderBeside::FolderBeside(const QString& target)
{
    const QByteArray name = QFile::encodeName(target);
    if (name.isEmpty())
        return;
    // Named alike each time, as the files made in it are, while the name is free.
    const QByteArray steady = name + ".~" + filesteps::steadyTag(QFile::encodeName(QFileInfo(target).fileName()), "folder");
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray candidate = attempt == 0 ? steady : filesteps::temporaryBeside(name);
        if (::mkdir(candidate.constData(), S_IRWXU) == 0) {
            path_ = QFile::decodeName(candidate);
            return;
        }
        if (errno != EEXIST && errno != EINTR)
            return;
    }
}

FolderBeside::~FolderBeside()
{
    if (!path_.isEmpty())
        filesteps::removeFolderOfFiles(AT_FDCWD, QFile::encodeName(path_).constData());
}

FileBuiltBeside::FileBuiltBeside(QString target) : target_(std::move(target)) {}

FileBuiltBeside::~FileBuiltBeside()
{
    if (!moved_ && !fresh_.isEmpty())
        QFile::remove(fresh_);
}

Written FileBuiltBeside::start(const QByteArray& content, QFileDevice::Permissions permissions)
{
    // Only a file is ever replaced: never a folder, nor a link (whose target could be anything).
    const QFileInfo target(target_);
    if (target.isSymLink() || (target.exists() && !target.isFile()))
        return false;
    // What a build killed in an earlier session left beside the target goes first.
    filesteps::removeStrays(QFile::encodeName(target_));
    // In the target's own folder, so that the host finds the files it links to as it finds them
    // for the target; under a name the same each build, since the host's document names it.
    const QByteArray name = QFile::encodeName(target.fileName());
    const Prepared prepared = prepareBeside(target_, content, permissions, LinkAtPath::Replace, filesteps::steadyTag(name, "built"));
    if (prepared.fresh.isEmpty())
        return false;
    fresh_ = QFile::decodeName(prepared.fresh);
    return true;
}

Written FileBuiltBeside::copyFrom(const QString& from)
{
    const RegularFileContent source = ReadRegularFile(from, maxCopiedFileBytes);
    return source.read && start(source.bytes, QFileInfo(from).permissions());
}

Written FileBuiltBeside::write(const QByteArray& content) { return start(content, {}); }

Written FileBuiltBeside::moveOver()
{
    moved_ = !fresh_.isEmpty() && MoveFileOver(fresh_, target_);
    if (moved_) {
        filesteps::syncFolderOf(QFile::encodeName(target_));
        filesteps::removeStrays(QFile::encodeName(target_));
    }
    return moved_;
}
