// The texts of the wire table that come from strings alone: the marks, cable id and core number of a
// contour's cable list, the cut length, the numbering of cores, and the path of the table beside its
// assembly. Qt Core only, so that the fuzz target exercises them without a host.
#pragma once

#include "connections/records.h"

#include <QHash>
#include <QString>

#include <vector>

// What a contour's cable list (entry 18 of its connection set) gives a wire row: the marks of all
// entries joined by ';', and the cable id and core number of the last entry.
struct WireEntries {
    QString marks;
    int cableId = 0;
    QString coreNumber;
};
WireEntries ReadWireEntries(const QString& cableList);

// The cut length in metres with three decimals: the route, a connection allowance at each end, the
// sag allowance in metres and the sag allowance in percent of the route, each read as
// StoredAllowance reads it. Empty when the sum is no finite number.
QString CutLengthText(double routeMetres, const QString& connectionAllowance, const QString& sagMetres,
                      const QString& sagPercent);

// Fills empty core numbers of cores of one cable (count 2 or more): per cable id 1, 2, ... in row
// order, skipping the numbers the cable's other rows carry; a core without a cable id (0) is the only
// core of its cable, numbered 1. The lists are indexed alike; element 0 is the heading row's
// placeholder and takes no part.
void NumberCores(const std::vector<int>& cableIds, const std::vector<int>& counts, std::vector<QString>& coreNumbers);

// The core numbers of a harness's records in the table of connections, by connection id. A record is
// a core of a cable when its last cable entry says so (its kind) or another entry of the harness's
// records carries the same cable id, and its cable has more than one core (or does not say how many); per
// cable id, in table order, a core keeps the number its record carries and one without is given 1,
// 2, ... skipping those numbers, whether any of them has a route or not and whether the documents
// leave any of them out or not. Records that are no core, records without an id, and records the
// documents leave out for the table's faults (RecordTableFaults: an id or a cable id another's, a
// mark that is not its cable id's) are not listed.
QHash<QString, QString> RecordCoreNumbers(const std::vector<ConnectionRecord>& table, const QString& harness);

// The wire table's path beside the assembly: a trailing ".qxa" becomes "_TC.qxs". Empty when the path
// has no such suffix, so that the assembly itself is never taken for the table.
QString WireTablePath(const QString& assemblyPath);
