// Mating the harness connector at one end of a connection with the part it plugs into: the
// connector of the block the end names, or the block itself when it has no connector of that
// designation. The positioning button of the table of connections and the placement of imported
// connections both mate ends this way.
#pragma once

#include <qxapi/qxapi.h>

#include <QSet>
#include <QString>

#include <vector>

// What became of one end.
enum class EndMating {
    NotFound,    // no block or no harness connector (an empty designation finds none), or no handle
    Mated,       // its pair mated now
    MatedBefore, // its pair mated by an earlier end of the same run
    Refused,     // both parts found, but they could not be mated (a connector without its points)
};

// The start (finish false) or the finish end of the connection whose addresses adress holds, as
// GetConnectionAdress gives them. The harness connector is searched in cord, the block in the active
// assembly, its connector in the block. matedPairs holds the pairs mated in this run, each as the
// block-side designation, ';', the harness, '*' and the harness connector; a pair in it is not mated
// again, and a pair mated now is added.
EndMating MateConnectionEnd(const std::vector<QString>& adress, const qxapi::IPartPtr& cord, bool finish,
                            QSet<QString>* matedPairs);
