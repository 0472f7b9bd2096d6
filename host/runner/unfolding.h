// What the report tells of an unfolding that a step made: its branches and how they are joined and
// turned, the connectors placed on them, its leaders and tubes; and a picture of it beside its file.
#pragma once

#include <qxapi/qxapi.h>

#include <QString>
#include <QStringList>

#include <array>
#include <utility>
#include <vector>

namespace qxhost {

class Document;

// A 3D document whose top part holds branch parts: children that hold one polyline named like
// themselves.
bool isUnfoldingDocument(Document& doc);

// The report's lines on the unfolding doc (made from the harness of that name among the other open
// documents), and <unfolding>.svg written beside its file: a top view of the branches laid out from
// their mates and the turns their placements hold, the route polylines, connectors, leaders and
// table texts.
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
// Writes the picture again and tells it as a report line: "  <file>.svg written", with
// " (bytes unchanged)" when it came out the same.
QString rewrittenPictureLine(Document& doc);

// A branch part of an unfolding: its position among the top part's children, its name, its polyline
// and the ids of that polyline's object and of its first and last vertex.
struct UnfoldingBranchPart {
    int child = 0;
    QString name;
    qxapi::IPartPtr part;
    qxapi::IPolyLinePtr line;
    int lineId = 0;
    std::array<int, 2> vertexIds{-1, -1};
};
// The branch parts whose polyline has two vertices or more, in child order.
std::vector<UnfoldingBranchPart> unfoldingBranchParts(Document& doc);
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
// lengths, replaced "SpcObjects" or laid material tubes anew; nothing otherwise. A group the step
// left as it was is told "SpcObjects kept: 1 part".
QStringList describeUnfoldingUpdate(Document& doc, const UnfoldingState& before, const UnfoldingState& after);

} // namespace qxhost
