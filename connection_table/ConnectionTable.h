// The stored table of connections as plain strings: the upgrade of records written by earlier
// versions, the lookup of a record by its connection id and the lug-count change of a record.
// Qt Core only, so the record fuzz target feeds it whole tables.
#pragma once

#include <QString>

#include <vector>

// Width of a cable entry after the upgrade.
inline constexpr int upgradedCableFieldCount = 15;

// True when some cable entry of the table is in an earlier format: fewer than 13 fields, or an
// empty or non-integer wire id (field 9).
bool TableNeedsReassembly(const std::vector<QString>& table);

// Rewrites every cable entry of the table to 15 fields and renumbers the wire ids over the whole
// table; a one-entry record gets a core count of at least 1. Does nothing and returns false when
// TableNeedsReassembly is false. Empty entries of a cable list are dropped; a record too short to
// hold a cable list is left as it is.
bool ReassembleTableConnections(std::vector<QString>& table);

// Position of the first record whose connection id (field 6) is exactly id; -1 when none has it.
// A record too short to hold field 6 is passed over.
int FindConnectionRecord(const std::vector<QString>& table, const QString& id);

// The record with the lug count of one end (0 start, 1 finish) set to count: the lug field 11 is
// made two lugs long and the lug six fields long first. A record of fewer fields is padded to 12.
QString SetLugCountInRecord(const QString& record, int end, const QString& count);
