// New connections as plain strings: the formed row of 21 fields built from the upper part of the
// add-connection dialog, the connection record and cable list made of it, the key by which the
// contacts of a record's ends are copied into its harness, and the largest ids already stored.
// Qt Core only, so that the record fuzz target reaches all of it.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

inline constexpr int formedRowFieldCount = 21;
// A contact row: the 19 fields of the dialog's layout, then the two end addresses of its pair as it
// was made ("block*connector:contact"), which forming takes instead of cutting the shown name.
inline constexpr int contactRowFieldCount = 21;
inline constexpr int contactRowStartEnd = 19;
inline constexpr int contactRowEndEnd = 20;
inline constexpr int wireRowFieldCount = 14;

// The wire-row field a column of the block table shows: the diameter sits in field 5, field 4 is
// always empty.
inline int WireRowFieldOfColumn(int column) { return column == 4 ? 5 : column; }

// Indexes of a formed row.
enum FormedRowIndex : int {
    formedHarness = 0,
    formedFrom = 1,
    formedTo = 2,
    formedHarnessFrom = 3,
    formedHarnessTo = 4,
    formedNames = 5,
    formedChain = 6,
    formedMarks = 7,
    formedNumber = 15,
    formedType = 17,
    formedColour = 19,
    formedLugs = 20,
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
QString FormedRowRecord(const QStringList& data, const QString& colourCode, const QString& cableString, bool adding);

// The ends, connectors and harness connectors of a record ("A1;X1;A2;X2;W1;XS1;XS2"); the contacts
// of two records of one key are copied into the harness once.
QString ContactsKey(const QString& record);
// Positions of the records whose key no earlier record had.
QList<int> FirstRecordOfEachKey(const QStringList& records);

// A stored id as an unsigned 32-bit number; 0 when it is empty, not decimal or too large.
quint32 StoredIdValue(const QString& text);
// The largest connection id (field 6) and the largest wire id (field 9 of each cable entry).
quint32 LargestConnectionId(const std::vector<QString>& records);
quint32 LargestCableId(const std::vector<QString>& records);
