// The rows of one harness in the harness-building grid, worked out from the stored records alone:
// which records belong to the harness, the texts of their cells, their ids, and how many cable
// entries of the harness share each cable id. Qt Core only, so that the parsers' fuzz target can
// feed it.
#pragma once

#include "connections/records.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// Columns of the harness grid: route mark ("#" while the row has no route), start and end address
// in the harness, wires, outer addresses.
enum CordGridColumn : int {
    cordGridRouteMark = 0,
    cordGridBegin = 1,
    cordGridEnd = 2,
    cordGridWires = 3,
    cordGridEnds = 4,
    cordGridColumns = 5,
};

struct CordRow {
    std::array<QString, cordGridColumns> cells;
    // The connection id as stored (parameter 2) and as a number.
    QString idText;
    int id = 0;
    // Index of the record in the table.
    int record = 0;
    // Both ends on one connector of the harness: the row needs no route.
    bool jumper = false;
    // The record's numbers that its readers cannot use, and its id when it names no connection of
    // its own (RecordFaults): the row gets no route.
    QStringList numberFaults;
};

struct CordListing {
    std::vector<CordRow> rows;
    // Cable id -> number of cable entries with that id over the listed connections.
    QMap<int, int> mapIdCable;
};

// Counts the cable entries of a cable list by their id into mapIdCable; empty entries are
// skipped, entries without a readable id count under 0.
void CountCableIds(const QString& cableList, QMap<int, int>* mapIdCable);

// The records of table whose harness name is exactly cord, in table order; each row starts marked
// "#" (no route), a jumper's unmarked. An end without a harness connector shows its block's
// address. Empty records are skipped.
CordListing ListCordConnections(const std::vector<ConnectionRecord>& table, const QString& cord);

// The rows of harness cord in table that need a route and have none, as "start - end" lines with the
// grid's addresses: jumpers need none, and a row has one when routed holds its id. A row whose
// numbers or id cannot be used (RecordFaults) is no such line: it is named once, jumpers too, as
// "start - end: faults" (NoteFaultLines): in *badNumbers for its bad numbers and ids, in
// *markConflicts for its conflicts of marks, each when given.
QStringList UnroutedConnections(const std::vector<ConnectionRecord>& table, const QString& cord, const QSet<int>& routed,
                                QStringList* badNumbers = nullptr, QStringList* markConflicts = nullptr);
// How a row whose numbers cannot be used is named: "start - end: faults".
QString NumberFaultsLine(const QString& row, const QStringList& faults);
// A row's faults as lines of the two messages that name them: its conflicts of marks
// (IsMarkConflictFault) into *markConflicts, its other faults into *badNumbers; a list without any
// gets no line.
void NoteFaultLines(const QString& row, const QStringList& faults, QStringList* badNumbers, QStringList* markConflicts);
