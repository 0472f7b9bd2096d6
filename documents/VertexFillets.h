// The fillets at the bends of an unfolding's route polylines: the radius each polyline stores in its
// row "radius", or none while the branches are turned.
#pragma once

#include "journal/Written.h"

// Works on the polylines of the active document's top part. With zeroRadius false every inner vertex
// at a real bend (the way through it longer than the straight way between its neighbours by more
// than 0.1) gets the stored radius as it stands; with true every inner vertex whose radius is above
// 0.01 gets 0. Then each polyline's end vertices are bound again with radius 0 and it is rebuilt.
// A vertex bound to a branch keeps its binding. False when the host refused a polyline's update.
Written SetRadiusNodes(bool zeroRadius);

// Whether the vertex between two neighbours is a real bend: l1 + l2 - 0.1 > l3.
bool FilletBend(double l1, double l2, double l3);
