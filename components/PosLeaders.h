// Leaders that show the designations of blocks and connectors in the model. A leader's name equals
// its text: "A1" for a block, "A1*X1" for a connector of it.
#pragma once

#include <qxapi/qxapi.h>

#include <QString>

// One leader on a block, with its designation; a harness gets none.
void AddPosLeaderBlock(qxapi::IPartPtr part);
// One leader on each designated connector below the block.
void AddPosLeaderConnectors(qxapi::IPartPtr part);
// Deletes, in one host call, the leaders of the active document's top part named refdes or
// refdes + "*" + a connector's designation. An empty designation deletes none.
void DeletePosLeader(QString refdes);
