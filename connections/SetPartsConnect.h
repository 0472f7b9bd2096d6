// Mating a harness connector with its counterpart: the harness side is tied to copies of the
// counterpart's "key" and "direct" points by two coincidence mates, replacing its earlier ones.
#pragma once

#include "journal/Written.h"

#include <qxapi/qxapi.h>

#include <QString>

#include <memory>

// What became of one mating.
enum class [[nodiscard]] Mating {
    Mated,      // both mates made, the earlier ones replaced
    NotMatable, // nothing changed: a handle empty, a part without one of its points, no harness
    NotWritten, // the host refused a write of it: what it made went again, the earlier mates stay
};

// The matings of one press, which may be many: the mates of each document are read once and kept
// up to date as matings delete and add them, a harness stays open for editing from one of its
// matings to the next, what the matings replace is deleted in one call per document, and every
// harness mated into is rebuilt once, after the last mating. The model ends as it would after
// mating and rebuilding one pair at a time.
class MatingSession {
public:
    MatingSession();
    // Finishes what is not finished yet.
    ~MatingSession();
    MatingSession(const MatingSession&) = delete;
    MatingSession& operator=(const MatingSession&) = delete;

    // part1: the connector in the device block (or the block itself); part2: the mating connector
    // in the harness. dir true aligns the two "direct" points co-oriented, false opposite. Nothing
    // changes when a handle is empty, when either part lacks one of its two points, when part2 has
    // no parent part or when the counterpart's "direct" gives no edge.
    Mating Mate(qxapi::IPartPtr part1, qxapi::IPartPtr part2, bool dir);
    // Rebuilds every harness mated into, clears the selection and ends the harness edit. False when
    // the host refused a write of any mating of the session (that mating put back) or the edit a
    // harness's rebuild needs (its mates stand, the harness not rebuilt).
    Written Finish();
    // "Не удалось записать изменения в документ <document>." for each document a refused write of
    // the session was for, one line each: a harness edited in place keeps the copies of the points in
    // its own file, the mates stand in the assembly. Empty when none was.
    QString RefusedMessage() const;

private:
    struct State;
    std::unique_ptr<State> state;
};

// One mating, finished at once.
Mating SetPartsConnect(qxapi::IPartPtr part1, qxapi::IPartPtr part2, bool dir);
