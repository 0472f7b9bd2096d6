// What the report tells of an unfolding that a step made: its branches and how they are joined and
// turned, the connectors placed on them, its leaders and tubes; and a picture of it beside its file.
#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace qxhost {

class Document;

// A 3D document whose top part holds branch parts: children that hold one polyline named like
// themselves.
bool isUnfoldingDocument(Document& doc);

// The report's lines on the unfolding doc (made from the harness of that name among the other open
// documents), and <unfolding>.svg written beside its file: a top view of the branches laid out from
// their mates, the route polylines, connectors, leaders and table texts.
QStringList describeUnfolding(Document& doc, const std::vector<Document*>& others);

// The picture alone, as SVG text.
QString unfoldingSvg(Document& doc);

struct UnfoldingPicture {
    QString fileName;
    bool written = false;
    // The file held these bytes already.
    bool unchanged = false;
};
// Writes <unfolding>.svg beside the document's file.
UnfoldingPicture writeUnfoldingPicture(Document& doc);

// What a rebuild changes of an unfolding that stays open: the length of each branch (by child
// position), its "SpcObjects" group and its material tubes.
struct UnfoldingState {
    std::vector<std::pair<QString, double>> lengths;
    int spcObjectsId = -1;
    int spcParts = 0;
    std::vector<int> materialTubeIds;
    bool operator==(const UnfoldingState&) const = default;
};

UnfoldingState snapshotUnfolding(Document& doc);

// "unfolding <file> updated: Отвод 1 150 → 180 mm; SpcObjects: 1 part; material tubes laid again:
// 1" followed by the picture written again ("<file>.svg written"), when a step changed the branch
// lengths, replaced "SpcObjects" or laid material tubes anew; nothing otherwise.
QStringList describeUnfoldingUpdate(Document& doc, const UnfoldingState& before, const UnfoldingState& after);

} // namespace qxhost
