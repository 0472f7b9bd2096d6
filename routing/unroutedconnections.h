// Connections of a harness that need a route and have none, told to the user by the commands that
// build from routes (the wire table, the specification objects): what they build lacks those wires.
#pragma once

#include <qxapi/qxapi.h>

#include <QSet>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// How a route's own rows (GetConnectionPathParams) name its connection, as the harness grid names a
// record's row: "start - end", an end without a harness connector by its block's connector. For a
// route no record stands for.
QString RouteRowLine(const std::vector<QString>& pathParams);

// The harness parts' rows without a route, each harness with its "start - end" lines; one message
// lists them all, nothing is shown when no harness has such a row.
void ReportUnroutedConnections(const std::vector<std::pair<QString, QStringList>>& harnesses);

// The text naming records whose numbers cannot be used, each harness with its "start - end: faults"
// lines: the first ten records, then how many more there are; empty when there is none.
QString NumberFaultsMessage(const std::vector<std::pair<QString, QStringList>>& harnesses);
// Shows that text once, as a warning; nothing when it is empty.
void ReportNumberFaults(const std::vector<std::pair<QString, QStringList>>& harnesses);

// The text naming records left out for a conflict of marks under one cable id
// (IsMarkConflictFault), each harness with its "start - end: conflicts" lines, as NumberFaultsMessage
// names bad numbers; ReportMarkConflicts shows it once, as a warning, nothing when it is empty.
QString MarkConflictsMessage(const std::vector<std::pair<QString, QStringList>>& harnesses);
void ReportMarkConflicts(const std::vector<std::pair<QString, QStringList>>& harnesses);

// The text naming a harness's materials whose numbers cannot be used, "material: faults" lines under
// "Недопустимые числа в материалах жгута <harness>:": the first ten, then how many more there are;
// empty when there is none. ReportMaterialFaults shows it once, as a warning.
QString MaterialFaultsMessage(const QString& harness, const QStringList& materials);
void ReportMaterialFaults(const QString& harness, const QStringList& materials);
