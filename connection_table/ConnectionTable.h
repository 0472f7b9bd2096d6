// The stored table of connections as plain values: the upgrade of records written by earlier
// versions, the lookup of a record by its connection id and the lug-count change of a record.
// Qt Core only, so the record fuzz target feeds it whole tables.
#pragma once

#include "connections/records.h"

#include <QString>
#include <QStringView>

#include <vector>

// Width of a cable entry after the upgrade.
inline constexpr int upgradedCableFieldCount = 15;

// True when some cable entry of the table is in an earlier format: fewer than 13 fields, or an
// empty or non-integer wire id (field 9).
bool TableNeedsReassembly(const std::vector<ConnectionRecord>& table);

// Upgrades the cable entries in the earlier format: each is padded to 15 fields (never cut) and,
// in a one-entry record, given a core count of at least 1. When the table holds entries in the
// current format, those keep every field and their ids, and the upgraded ones take new ids above the
// largest of theirs, in table order, grouped as the earlier numbering groups them (a one-entry record
// of no cores after one with cores shares its id); a table wholly of the earlier format is numbered
// over the whole table as earlier versions did. A record with no entry to upgrade, or too short to hold a cable
// list, is left as it is. Does nothing and returns false when TableNeedsReassembly is false.
bool ReassembleTableConnections(std::vector<ConnectionRecord>& table);

// Position of the first record whose connection id (field 6) is exactly id; -1 when none has it.
// A record too short to hold field 6 is passed over.
int FindConnectionRecord(const std::vector<ConnectionRecord>& table, const QString& id);

// The record with the lug count of one end (0 start, 1 finish) set to count: the lug field 11 is
// made two lugs long and the lug six fields long first. A record of fewer fields is padded to 12.
ConnectionRecord SetLugCountInRecord(ConnectionRecord record, int end, const QString& count);
