// Reading the files of the settings folder, which may be shared between users: only regular files
// are opened (a FIFO or a device in their place would block the host), and never more than a bound.
#pragma once

#include "journal/Written.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A settings file or table larger than this is refused as unreadable.
inline constexpr qint64 maxSettingsFileBytes = 16 * 1024 * 1024;

struct RegularFileContent {
    // Something is there under that name (for a link: its target).
    bool exists = false;
    // A regular file within the bound, read whole.
    bool read = false;
    QByteArray bytes;
};

// Reads the file at path when it is a regular file of at most maxBytes bytes. Never waits on a FIFO
// or device. With followLinks false a symbolic link counts as existing but is never opened.
RegularFileContent ReadRegularFile(const QString& path, qint64 maxBytes = maxSettingsFileBytes, bool followLinks = true);

// The lines of a text: each ends at LF, CRLF or a bare CR; a line end after the last line gives no
// extra empty line; an empty text has no lines.
QStringList SplitTextLines(const QString& text);

// False when the XML nests elements deeper than maxDepth; the scan stops at that point.
bool XmlDepthWithin(const QByteArray& xml, int maxDepth);

// What a rewrite does with a symbolic link standing under the file's name.
enum class LinkAtPath {
    // The file it leads to is replaced: a settings file the user keeps elsewhere stays linked.
    Follow,
    // The link itself gives way to the new file; whatever it led to is never touched.
    Replace,
};

// Replaces the whole file by content through a new file in the same folder: every write is checked,
// then flushed and synced, before the new file takes the name in one step. When anything fails the
// file keeps its content byte for byte; where the folder takes no new file the write fails before
// the file is touched. With link Follow an existing file that is not writable is refused too. The
// file gets permissions when given, else the earlier file's, else those of any new file, and the
// earlier file's group where the process may give it that; they are set before the new content
// takes the name. beforeCommit, when given, runs once the new content is ready to take its place;
// false from it cancels. The temporaries of the file's replaces that an earlier session left (it was
// killed meanwhile) go once the replace is tried (RemoveStrayTemporaries).
Written SaveWholeFile(const QString& path, const QByteArray& content, QFileDevice::Permissions permissions = {},
                      const std::function<bool()>& beforeCommit = {}, LinkAtPath link = LinkAtPath::Follow);

// One file of a replace of several together: its new content, or none to remove it (a link too,
// never followed), and how SaveWholeFile writes it.
struct WholeFileChange {
    QString path;
    std::optional<QByteArray> content;
    QFileDevice::Permissions permissions = {};
    LinkAtPath link = LinkAtPath::Follow;
};

// How far a replace of several files together came when it failed.
struct FilesTogetherFailure {
    // The first change not made; -1 when all were.
    qsizetype failed = -1;
    // How many changes before it took effect (their files are new): none when the new contents could
    // not all be made, since then no file changes.
    qsizetype made = 0;
};

// Replaces the files together, each as SaveWholeFile does: every new content is made whole beside its
// file first, and only then do they take their names, one after the other. When a content cannot be
// made, no file changes; a kill leaves every file as it was or, the next session finishing what the
// note of the replace names (NoteReplacesIn), every file new. A name that would not go after others
// did leaves those others new: *failure says which. The strays beside each file go, whatever came.
Written SaveWholeFilesTogether(const std::vector<WholeFileChange>& changes, FilesTogetherFailure* failure = nullptr);

// The permissions of a file mode's lowest nine bits.
QFileDevice::Permissions PermissionsOfMode(unsigned mode);

// The new file of a replace is made beside its target under a name of this form: the target's, ".~"
// and ten letters or digits, none of which the library or the user gives a file of their own.
// A fresh name of that form.
QString TemporaryPathBeside(const QString& target);
// Marks the start of this session of the library (its load): the temporaries beside a file older than
// that were left by a session stopped before it could remove them.
void StartFileSession();
// Removes the temporaries beside path (by name and form, files and links alike) that are older than
// the session: a replace killed part-way leaves its new file there, which may hold a password. Names
// of any other form are left, though earlier builds made some: a user's own backup may bear them.
void RemoveStrayTemporaries(const QString& path);

// A replace made in steps that a kill may cut (a file set aside for a new one, files replaced
// together) first notes in the notes folder how the next session finishes it, with what it set aside
// and what it wrote (size, time and the file itself), and removes the note once done; without a notes
// folder it notes nothing. Sets this session's notes folder (the user's own settings folder, named by
// the first command's set-up; empty: none) and finishes what the notes of sessions killed before this
// one name, where every file still stands as the killed session left it: an earlier file set aside
// goes back under a name that is free or holds what that session wrote, files replaced together all
// take their new content, and what the replace left beside those files goes. Where the user or
// another session has changed a file since, both files stay. A note is read only when it is the
// user's, in a folder only the user may write, and carried out only when each of its steps names a
// file and its own aside or temporary beside it; a note another session alive holds is left to it.
// Returns what to tell the user: each file put back or finished, from when, each pair of files left
// and which is which, each note not carried out; each once a session.
QStringList NoteReplacesIn(const QString& folder);

// Removes the folders beside target named prefix and tagLength letters or digits (the library's own,
// for the files of one build) that an earlier session left, with the files in them; a folder that
// holds a folder stays.
void RemoveStrayFoldersBeside(const QString& target, const QString& prefix, int tagLength);

// A copy is refused from a source larger than this.
inline constexpr qint64 maxCopiedFileBytes = qint64(1) << 30;

// Copies the regular file from to to, where nothing may stand yet, with from's permissions. True
// only when the copy, read back, holds every byte of from; otherwise no file is left at to.
Written CopyWholeFile(const QString& from, const QString& to);

// A name beside target that no file, folder or link has: target + "." + tag, then with 1, 2, ...
QString UnusedPathBeside(const QString& target, const QString& tag);

// Moves a file over another in one step: the other is never missing in between.
Written MoveFileOver(const QString& from, const QString& to);

// A file moved aside while a new one takes its name: unless the new one is kept, it is removed and
// the earlier file comes back under its name, byte for byte; when kept, the earlier one is removed.
// The move aside is noted first, and what takes the name (NoteReplacesIn): should a kill stop the work
// before the new file is kept, the next session puts the earlier file back where the name is free or
// holds that new file still.
class FileSetAside {
public:
    explicit FileSetAside(QString path);
    ~FileSetAside();
    FileSetAside(const FileSetAside&) = delete;
    FileSetAside& operator=(const FileSetAside&) = delete;

    // Moves an existing regular file aside (beside it, under a name no file has) and copies from in
    // its place, whole; false when either fails or something other than a file stands at the path.
    Written copyFrom(const QString& from);
    // Moves an existing regular file aside, leaving its name to a file another writer makes; false
    // when something other than a file stands at the path or it cannot be moved.
    Written setAside();
    // Notes the file another writer has made under the name as this work's new file, so that the
    // next session, should a kill stop the work, takes it for one it may replace.
    void noteMade();
    void keep() { kept_ = true; }
    // Whether an earlier file was moved aside for the new one.
    bool replacing() const { return !aside_.isEmpty(); }

private:
    struct Note;
    QString path_;
    QString aside_;
    std::unique_ptr<Note> note_;
    bool made_ = false;
    bool kept_ = false;
};

// A file made whole under a name of its own beside its target (the target's, ".new" and a number
// when that is taken) and moved over the target only when complete: until then whatever stood at the
// target keeps its name, and whenever the work stops the target is the earlier file or the complete
// new one. Unless moved, the new file is removed; what a build killed in an earlier session left
// beside the target goes when the next one starts.
class FileBuiltBeside {
public:
    explicit FileBuiltBeside(QString target);
    ~FileBuiltBeside();
    FileBuiltBeside(const FileBuiltBeside&) = delete;
    FileBuiltBeside& operator=(const FileBuiltBeside&) = delete;

    // Starts the new file as a whole copy of from, or whole with content; false when it cannot be
    // made, or when something other than a file stands at the target.
    Written copyFrom(const QString& from);
    Written write(const QByteArray& content);
    // The new file while it is made.
    const QString& path() const { return fresh_; }
    // Moves the new file over the target; false, the target as it was, when it cannot.
    Written moveOver();

private:
    Written start(const std::function<bool(const QString& fresh)>& make);

    QString target_;
    QString fresh_;
    bool moved_ = false;
};
