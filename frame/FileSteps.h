// The steps the library's replaces of files are made of, shared by the whole-file writers and the
// notes of replaces made in steps: the names of its temporaries and their sweep, what stands under a
// name, a new file beside another, a move that never replaces, a folder synced.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

namespace filesteps {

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

FileState stateOf(const struct stat& info);
// What stands at path, a link not followed.
FileState stateAt(const QByteArray& path);

// The letters after a temporary's ".~".
inline constexpr qsizetype temporaryTagLength = 10;
// A fresh tag of that length, of lower-case letters and digits.
QByteArray temporaryTag();
// A tag of that form drawn from name and use alone: the same work on the same file names its
// temporary alike run after run, so that what it writes (a document names the file it was saved
// as) is alike too.
QByteArray steadyTag(QByteArrayView name, QByteArrayView use);
// A temporary's name beside target: the name, ".~" and a fresh tag.
QByteArray temporaryBeside(const QByteArray& target);
bool isTagOf(QByteArrayView tag);
// Whether entry is the name of a temporary beside the file named file: the name, ".~" and the tag.
bool isTemporaryOf(QByteArrayView entry, QByteArrayView file);

// Writes all of content to fd; false on any error.
bool writeAll(int fd, const QByteArray& content);
QByteArray folderOf(const QByteArray& target);
// A new file beside target under a temporary's name no file has, open for writing; -1 when the
// folder takes none. The name takes firstTag when given and free, else a fresh tag.
int createBeside(const QByteArray& target, mode_t mode, QByteArray* made, const QByteArray& firstTag = {});
// The new name survives a crash only once its folder is on the disk too.
void syncFolderOf(const QByteArray& target);
// Moves from to to where nothing stands: a file made there meanwhile is never replaced.
bool moveToFreeName(const QByteArray& from, const QByteArray& to);
// A path from the root, so that a later session with another working folder reads the same file.
QByteArray absoluteOf(const QByteArray& path);

// Marks the start of this session: what is older was left by a session before it.
void startSession();
bool olderThanSession(const timespec& time);

// Removes the folder name of parent (a folder's descriptor, or AT_FDCWD and a path) with the files in
// it, never what a link in it leads to; a folder that holds a folder stays, and so does that folder.
void removeFolderOfFiles(int parent, const char* name);
// Removes the temporaries beside target that an earlier session left, by their form alone, older than
// the session: files and links (a link removed, never followed), and the library's folders of that
// form with their files. What a replace at work now made is younger than the session.
void removeStrays(const QByteArray& target);

} // namespace filesteps
