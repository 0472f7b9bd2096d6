// New connections as plain strings: the formed row of 21 fields built from the upper part of the
// add-connection dialog, the connection record and cable list made of it, the key by which the
// contacts of a record's ends are copied into its harness, and the largest ids already stored.
// Qt Core only, so that the record fuzz target reaches all of it.
#pragma once

#include "connections/records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// A wire row of the block table: one wire or cable of a block-to-block connection.
enum WireRowIndex : int {
    wireMark = 0,
    wireCount = 1,
    wireDocument = 2,
    wireCores = 3,
    // Always empty; the table's column 4 shows wireDiametr.
    wireSection = 4,
    wireDiametr = 5,
    wireMass = 6,
    wireColour = 7,
    // The additional parameters, written into the cable entry's material id and wire diameter.
    wireExtra = 8,
    wireCoreNumber = 9,
    wireKind = 10,
    wireId = 11,
    wireConnectionId = 12,
    wireLugs = 13,
    wireRowFieldCount = 14,
};

// The wire-row field a column of the block table shows.
inline int WireRowFieldOfColumn(int column) { return column == wireSection ? wireDiametr : column; }

// A contact row: the fields of the dialog's layout (the table shows the first seven), then the two
// end addresses of its pair as it was made ("block*connector:contact"), which forming takes
// instead of cutting the shown name.
enum ContactRowIndex : int {
    contactHarness = 0,
    contactCordBeginField = 1,
    contactCordEndField = 2,
    // "start end - finish end"
    contactEnds = 3,
    contactChain = 4,
    contactMarks = 5,
    contactCoreNumber = 6,
    contactKind = 7,
    contactMark = 8,
    contactDocument = 9,
    contactCores = 10,
    contactDiametr = 11,
    contactMass = 12,
    contactColour = 13,
    contactExtra = 14,
    contactWireCount = 15,
    contactWireId = 16,
    contactConnectionId = 17,
    contactLugs = 18,
    contactRowStartEnd = 19,
    contactRowEndEnd = 20,
    contactRowFieldCount = 21,
    contactShownCount = 7,
};

// Indexes of a formed row: the seven fields of the candidate connection, then the wires' and
// cables' fields, each the values of all of them joined by '$' (the names by "; ").
enum FormedRowIndex : int {
    formedHarness = 0,
    formedFrom = 1,
    formedTo = 2,
    formedHarnessFrom = 3,
    formedHarnessTo = 4,
    formedNames = 5,
    formedChain = 6,
    formedCandidateCount = 7,
    formedMarks = 7,
    formedWireCounts = 8,
    formedDocuments = 9,
    formedCores = 10,
    formedCoreNumbers = 11,
    formedDiametrs = 12,
    formedMasses = 13,
    formedWireIds = 14,
    formedNumber = 15,
    formedKinds = 16,
    formedType = 17,
    formedExtras = 18,
    formedColour = 19,
    formedLugs = 20,
    formedRowFieldCount = 21,
};

// The formed row of a block-to-block connection: the seven shown fields of candidate, then the
// wire rows' fields joined by '$' in row order, number as the connection number.
QStringList BlockFormedRow(const QStringList& candidate, const QList<QStringList>& wireRows, const QString& number);

// The formed row of one contact row; coreText is what its core-number cell shows.
QStringList ContactFormedRow(const QStringList& candidate, const QStringList& contactRow, const QString& coreText);

// The cable list of a formed row: one 14-field entry per mark, the two settings in every entry.
// A separator inside a value is replaced by a blank, so that no entry gains or loses a field.
QString FormedRowCableString(const QStringList& data, const QString& dopmData, const QString& pData);

// The connection record of a formed row with its colour code and cable list; adding writes no
// lugs, changing keeps the row's. Always twelve fields: a '#' inside a value becomes a blank.
ConnectionRecord FormedRowRecord(const QStringList& data, const QString& colourCode, const QString& cableString,
                                 bool adding);

// The ends, connectors and harness connectors of a record ("A1;X1;A2;X2;W1;XS1;XS2"); the contacts
// of two records of one key are copied into the harness once.
QString ContactsKey(const ConnectionRecord& record);
// Positions of the records whose key no earlier record had.
QList<int> FirstRecordOfEachKey(const std::vector<ConnectionRecord>& records);

// A stored id as an unsigned 32-bit number; 0 when it is empty, not decimal or too large.
quint32 StoredIdValue(const QString& text);
// The largest connection id (field 6) and the largest wire id (field 9 of each cable entry); a wire
// id is also taken as its readers take it (SharedCableId: "7.0" is 7).
quint32 LargestConnectionId(const std::vector<ConnectionRecord>& records);
quint32 LargestCableId(const std::vector<ConnectionRecord>& records);
