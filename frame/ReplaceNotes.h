// The notes of replaces made in steps (a file set aside for a new one, files replaced together): how
// the next session finishes what a kill cut, and how it reads, checks and carries them out.
#pragma once

#include "frame/FileSteps.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// A replace made in steps that a kill may cut first notes in the notes folder how the next session
// finishes it, with what it set aside and what it wrote (size, time and the file itself), and removes
// the note once done; without a notes folder it notes nothing. Sets this session's notes folder (the
// user's own settings folder, named by the first command's set-up; empty: none) and finishes what the
// notes of sessions killed before this one name, where every file still stands as the killed session
// left it: an earlier file set aside goes back under a name that is free or holds what that session
// wrote, files replaced together all take their new content, and what the replace left beside those
// files goes. Where the user or another session has changed a file since, both files stay. A note is
// read only when it is the user's, in a folder only the user may write, and carried out only when each
// of its steps names a file and its own aside or temporary beside it; a note another session alive
// holds is left to it. Returns what to tell the user: each file put back or finished, from when, each
// pair of files left and which is which, each note not carried out; each once a session.
QStringList NoteReplacesIn(const QString& folder);

namespace replacenotes {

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
    filesteps::FileState besideState;
    // What the library left under the target (putBack, dropAside), or what stood there before the
    // replace (move, remove).
    filesteps::FileState targetState;
};

// The note of a replace made in steps, while the replace runs: named in the notes folder, written
// whole and synced before the first step, written anew whenever the library leaves something new
// under a name, held locked by this process (a kill lets go of it), and removed once the replace is
// done. Without a notes folder there is none, and nothing to finish.
class ReplaceNote {
public:
    ReplaceNote() = default;
    ReplaceNote(const ReplaceNote&) = delete;
    ReplaceNote& operator=(const ReplaceNote&) = delete;
    ~ReplaceNote();

    // A note that cannot be written whole is none: the replace goes on as it would without notes,
    // whole unless a kill cuts it.
    void write(const std::vector<NoteStep>& steps);
    // The steps as they stand now: a new note, whole, takes the note's name in one step. One that
    // cannot leaves the note as it was, out of date: the next session then leaves both files, told.
    void rewrite(const std::vector<NoteStep>& steps);
    // The replace is done, or was never begun: the note goes.
    void done();
    // The replace could not be finished now: the note stays for the next session.
    void leave();

private:
    QByteArray path_;
    int fd_ = -1;
    qint64 begun_ = 0;
};

// A new session tells again what the notes it finds come to.
void forgetTold();

} // namespace replacenotes
