#include "frame/ReplaceNotes.h"

#include "frame/ChangeWidgetTextsUI.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QList>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace replacenotes {

using namespace filesteps;

namespace {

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

QByteArray noteContent(qint64 begun, const std::vector<NoteStep>& steps)
{
    QByteArray content = noteForm.toByteArray() + '\0' + QByteArray::number(begun) + '\0';
    for (const NoteStep& step : steps)
        content += QByteArray(1, char(step.kind)) + '\0' + step.target + '\0' + step.beside + '\0' + stateText(step.besideState) + '\0' +
                   stateText(step.targetState) + '\0';
    return content + noteEnd.toByteArray() + '\0';
}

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

ReplaceNote::~ReplaceNote()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void ReplaceNote::write(const std::vector<NoteStep>& steps)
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

void ReplaceNote::rewrite(const std::vector<NoteStep>& steps)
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

void ReplaceNote::done()
{
    if (fd_ < 0)
        return;
    ::unlink(path_.constData());
    ::close(fd_);
    fd_ = -1;
}

void ReplaceNote::leave()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

void forgetTold() { toldNotes.clear(); }

namespace {

QStringList noteReplacesIn(const QString& folder)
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
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !olderThanSession(info.st_mtim) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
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

} // namespace

} // namespace replacenotes

QStringList NoteReplacesIn(const QString& folder) { return replacenotes::noteReplacesIn(folder); }
