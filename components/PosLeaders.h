// Leaders that show the designations of blocks and connectors in the model. A leader's name equals
// its text: "A1" for a block, "A1*X1" for a connector of it.
#pragma once

#include "journal/Journal.h"
#include "journal/Written.h"

#include <qxapi/qxapi.h>

#include <QString>
#include <QStringList>

#include <vector>

// Where a leader stands: its branch at point a on the object on, its corner point p1, its text at
// p2.
struct LeaderPlacement {
    double a[3] = {0, 0, 0};
    qxapi::IModelObjectPtr on;
    double p1[3] = {0, 0, 0};
    double p2[3] = {0, 0, 0};
    // The part's box was read (a part without geometry has none).
    bool boxed = false;
};
// The placement beside a part: the branch at the part's origin on its first axis OZ, the corner at
// the origin moved by the box's x and z sizes with y = 0, the text 40 beyond in x and z. False for a
// part without an axis.
bool PartLeaderPlacement(const qxapi::IPartPtr& part, LeaderPlacement* placement);
// Adds one leader of doc (null: the active document) with the text (lines split by "\n") and the
// name, made through the journal's maker as how says; an empty name gives the leader the text its
// text object holds. Returns the leader, empty when none was made; *updated (when given) tells
// whether the host took its update: a caller that reads it drops a leader it did not.
qxapi::IModelObjectPtr AddLeader3D(const qxapi::IQuorixDocument3DPtr& doc, const qxapi::ILeaders3DPtr& leaders,
                                   const LeaderPlacement& placement, const QString& text, const QString& name,
                                   bool* updated = nullptr, const MadeObject& how = {});

// The text and place of a block's leader: its designation beside it. False when it gets none: a
// harness, a part without a designation or without an axis.
bool BlockLeaderPlacement(const qxapi::IPartPtr& part, QString* text, LeaderPlacement* placement);
// One leader on a block, with its designation; a harness gets none. False when the host refused it.
Written AddPosLeaderBlock(qxapi::IPartPtr part);
// One leader on each designated connector below the block. False when the host refused one; the
// others are made all the same.
Written AddPosLeaderConnectors(qxapi::IPartPtr part);
// The leaders of the active document's top part named one of the designations or such a designation
// + "*" + a connector's designation. An empty designation names none.
std::vector<qxapi::IQuorixAPIObjectPtr> PosLeadersOf(const QStringList& designations);
// Deletes, in one host call, the leaders PosLeadersOf({refdes}) gives. False when the host refused
// (noted in the open journal).
Written DeletePosLeader(QString refdes);
