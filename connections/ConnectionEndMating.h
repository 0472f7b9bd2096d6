// Mating the harness connector at one end of a connection with the part it plugs into: the
// connector of the block the end names, or the block itself when it has no connector of that
// designation. The positioning button of the table of connections and the placement of imported
// connections both mate ends this way.
#pragma once

#include "connections/SetPartsConnect.h"
#include "frame/partsearch.h"

#include <qxapi/qxapi.h>

#include <QHash>
#include <QSet>
#include <QString>

#include <map>
#include <memory>
#include <utility>
#include <vector>

// What became of one end.
enum class EndMating {
    NotFound,    // no block or no harness connector (an empty designation finds none), or no handle
    Mated,       // its pair mated now
    MatedBefore, // its pair mated by an earlier end of the same run
    Refused,     // both parts found, but they could not be mated (a connector without its points)
    NotWritten,  // both parts found, but the host refused a write of the mating: it was put back
};

// One press of positioning over many connections. The parts are found through an index of the
// active assembly's designations, built at the first end from one walk; each distinct pair the end's
// addresses name is keyed before anything is searched and looked for once, and mated once by the
// designations its parts were found by; the matings share one MatingSession, so the mates are read once and every harness is
// rebuilt once, after the last mating (Finish, or the destructor).
class ConnectorPositioning {
public:
    ConnectorPositioning();
    ~ConnectorPositioning();
    ConnectorPositioning(const ConnectorPositioning&) = delete;
    ConnectorPositioning& operator=(const ConnectorPositioning&) = delete;

    // GetCords for the harness name, asked of the host once per name.
    const PartList& Cords(const QString& harness, int* position);
    // The start (finish false) or the finish end of the connection whose addresses adress holds, as
    // GetConnectionAdress gives them. The harness connector is searched in cord, the block in the
    // active assembly, its connector in the block, each as FindParts would find it.
    EndMating MateEnd(const std::vector<QString>& adress, const qxapi::IPartPtr& cord, bool finish);
    // Rebuilds the harnesses mated into and ends their edit. False when the host refused a write
    // of the press: a mating it put back, or the edit of a harness's rebuild.
    Written Finish();
    // MatingSession::RefusedMessage of the press.
    QString RefusedMessage() const;

private:
    class DesignationIndex;
    std::unique_ptr<DesignationIndex> index;
    QHash<QString, std::pair<PartList, int>> cords;
    // What each pair the addresses name came to, and the pairs mated, by the designations their
    // parts were found by.
    QHash<QString, EndMating> outcomes;
    QSet<QString> matedPairs;
    MatingSession session;
};
