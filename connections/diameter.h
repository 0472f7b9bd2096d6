// The outer diameter of the bundle of wires that a connection carries, and its bend radius.
#pragma once

#include <QMap>
#include <QString>

#include <vector>

// params: the connection's parameter vector (only the cable list is read). mapIdCable: for each
// cable id, in how many cable entries of the harness's connections it occurs. kd packs several
// wires (D = kd * sqrt(n) * Dcp), kr gives the bend radius (R = kr * D): the settings' factors.
// Both outputs are always written and always finite; 0 when the connection carries no wire.
void GetConnectionDiametr(std::vector<QString> params, QMap<int, int> mapIdCable, float kd, float kr, float* diametr,
                          float* radius);
