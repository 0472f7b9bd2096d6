// What the report tells of the branches of an unfolding that a step turned with the component
// positioner: the pivot, which branch holds and which were let go, where the far end went and
// whether the fillets came back; the picture is written again.
#pragma once

#include "host/world.h"

#include <QStringList>

#include <array>
#include <map>
#include <vector>

namespace qxhost {

class Document;

using BranchEnds = std::array<std::array<double, 3>, 2>;

struct BranchTurnsSnapshot {
    // Child position of each branch part -> whether it is fixed, and its polyline's first and last
    // vertex in the top part.
    std::map<int, bool> fixed;
    std::map<int, BranchEnds> ends;
    bool operator==(const BranchTurnsSnapshot&) const = default;
};

BranchTurnsSnapshot snapshotBranchTurns(Document& doc);

// One line per branch of the unfolding doc that the positioner calls recorded from index `from` on
// turned, in the order of its first turn: "branch Отвод 2 turned 30° about its vertex 1 (neighbour
// Отвод 1 fixed, Ствол released): far end (300, 0, 0) → (286.603, 0, -50); fillets back" (the
// angles of its turns added up; "neighbour" marks a fixed branch joined to the pivot by a
// coincidence mate; released are the other branches fixed before and not now). Then the picture
// written again: "Развертка_W9.svg written", with " (bytes unchanged)" when the top view stayed
// the same. Nothing when no recorded call turned one of its branches.
QStringList describeBranchTurns(Document& doc, const BranchTurnsSnapshot& before, const std::vector<CallRecord>& calls,
                                std::size_t from);

} // namespace qxhost
