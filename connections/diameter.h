// The outer diameter of the bundle of wires that a connection carries, and its bend radius.
#pragma once

#include <QMap>
#include <QString>

#include <vector>

// params: the connection's parameter vector (only the cable list is read). mapIdCable: for each
// cable id, in how many cable entries of the harness's connections it occurs. Settings entries 7
// (kd) and 8 (kr) pack several wires and give the bend radius. Both outputs are always written and
// always finite; 0 when the connection carries no wire.
void GetConnectionDiametr(std::vector<QString> params, QMap<int, int> mapIdCable, float* diametr, float* radius);
