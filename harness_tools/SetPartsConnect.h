// Mating a harness connector with its counterpart: the harness side is tied to copies of the
// counterpart's "key" and "direct" points by two coincidence mates, replacing its earlier ones.
#pragma once

#include <qxapi/qxapi.h>

// part1: the connector in the device block (or the block itself); part2: the mating connector in
// the harness. dir true aligns the two "direct" points co-oriented, false opposite. Nothing changes
// when a handle is empty, when either part lacks one of its two points, when part2 has no parent
// part or when the counterpart's "direct" gives no edge. True when both mates were made.
bool SetPartsConnect(qxapi::IPartPtr part1, qxapi::IPartPtr part2, bool dir);

