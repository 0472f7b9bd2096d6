// Connections of a harness that need a route and have none, told to the user by the commands that
// build from routes (the wire table, the specification objects): what they build lacks those wires.
#pragma once

#include <qxapi/qxapi.h>

#include <QSet>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// The connection ids that the route contours of the harness part carry (a contour without an id
// carries none).
QSet<int> RoutedConnectionIds(const qxapi::IPartPtr& part);

// The harness parts' rows without a route, each harness with its "start - end" lines; one message
// lists them all, nothing is shown when no harness has such a row.
void ReportUnroutedConnections(const std::vector<std::pair<QString, QStringList>>& harnesses);

// The text naming records whose numbers cannot be used, each harness with its "start - end: faults"
// lines: the first ten records, then how many more there are; empty when there is none.
QString NumberFaultsMessage(const std::vector<std::pair<QString, QStringList>>& harnesses);
// Shows that text once, as a warning; nothing when it is empty.
void ReportNumberFaults(const std::vector<std::pair<QString, QStringList>>& harnesses);
