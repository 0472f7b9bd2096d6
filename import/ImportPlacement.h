// Placing the connections an import has built: each harness connector a new record names is mated
// with the block connector (or the block) it plugs into, once per pair however many wires run
// between them.
#pragma once

#include "connections/records.h"

#include <QString>

#include <vector>

// What one placement did: the connector pairs mated, and the ends of the records that were not
// placed (no harness, block or connector found, or a pair that could not be mated).
struct PlacementCounts {
    int pairsMated = 0;
    int endsNotPlaced = 0;
};

// The records in the order they were built, start end before finish end. A record whose harness no
// harness of the active assembly carries places nothing: its connectors are not looked for
// elsewhere. Nothing is shown but a write the host refused, told once; the records are not changed.
PlacementCounts ImportTableConnectFromXML_SetPlacement(const std::vector<ConnectionRecord>& records);
