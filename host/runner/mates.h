// What the report tells of the mates of a document: the connectors a step mated, and with what.
#pragma once

#include <QStringList>

#include <set>

namespace qxhost {

class Document;

struct MatesSnapshot {
    std::set<int> ids;
    bool operator==(const MatesSnapshot&) const = default;
};

MatesSnapshot snapshotMates(Document& doc);

// One line per connector mated since before, in the order of its new mates: "XS2 mated to A2*X1:
// key, direct opposite" (the mated object, the counterpart whose point the other object copies, the
// mated objects' names with the alignment of each).
QStringList describeMateChanges(const MatesSnapshot& before, Document& doc);

} // namespace qxhost
