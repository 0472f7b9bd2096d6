// The row of the tree of connections that one stored record gives, and its cached form.
#pragma once

#include "connections/records.h"

#include <QString>
#include <QStringList>

// Positions of a cached row: the twelve texts the tree shows in its columns, then what the record
// stores beyond them.
enum CachedRowIndex : int {
    cachedHarness = 0,
    cachedBeginField = 1,
    cachedEndField = 2,
    cachedCordBeginField = 3,
    cachedCordEndField = 4,
    cachedMarks = 5,
    cachedColourName = 6,
    cachedChain = 7,
    cachedStartLug = 8,
    cachedStartLugCount = 9,
    cachedEndLug = 10,
    cachedEndLugCount = 11,
    cachedShownCount = 12,
    cachedType = 12,
    cachedColourCode = 13,
    cachedId = 14,
    cachedCables = 15,
    cachedExchangeIds = 16,
    cachedRowCount = 17,
};

// The 17 texts of a record's cached row: the twelve column texts (harness, the four addresses,
// marks, colour name, chain, lugs and their counts, a named lug without a count showing "1"),
// then the stored type, colour code, id, cable list and exchange ids. colourRows are the lines of
// the colours file; a colour code that is no number is looked up as 0.
QStringList CachedConnectionRow(const ConnectionRecord& record, const QStringList& colourRows);
