// Route contours follow the records they were built from. Whatever changes a routed record (the
// table of connections, the import, a rename) goes through here: a record whose wires or cables
// changed loses its route, so that forming builds it anew; a record whose names alone changed has
// its route named anew as forming names it, and the route stays.
#pragma once

#include "connections/records.h"
#include "journal/Written.h"

#include <qxapi/qxapi.h>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <utility>
#include <vector>

// The route contours and link lines of some connections in one harness part, by connection id in
// the part's order: one walk of the part serves every connection of a click. An empty id has none.
struct RouteTraces {
    QHash<QString, QList<qxapi::IModelObjectPtr>> contours;
    QHash<QString, QList<qxapi::IModelObjectPtr>> links;
    // Whether no connection has a trace left.
    bool empty() const;
    // A trace left, of any connection (null when none): it names the harness's file.
    qxapi::IModelObjectPtr first() const;
};
RouteTraces RouteTracesOf(const qxapi::IPartPtr& part, const QStringList& ids, bool links = true);

// Deletes the first route contour and the first link line of the connection left in traces; true
// when a route contour went (its tube goes with it). One the host keeps is noted in the open journal.
bool DeleteRouteTrace(const qxapi::IQuorixDocument3DPtr& doc, RouteTraces& traces, const QString& id);

// The ids of the connections of a harness among pairs of harness and id.
QStringList ConnectionIdsOf(const QList<std::pair<QString, QString>>& connections, const QString& harness);

// What a change takes of each of its connections: the first route contour and link line (Delete,
// Move), or every route contour and no link line (a change of the wires: the links join the same
// pins, and a route left over would stand for the connection as built).
enum class TracesTaken { FirstOfEach, EveryRoute };

// Deletes the traces of connections given as pairs of harness and id: each harness part is opened
// once for all its connections, walked for them once, and the document refreshed once at the end.
// The names of the harnesses that lost a route.
QStringList DeleteRouteTraces(const QList<std::pair<QString, QString>>& connections, TracesTaken taken);

// A record as stored before a change and as the change leaves it (same id).
struct RecordEdit {
    ConnectionRecord before;
    ConnectionRecord after;
};

// A record a change replaced in a table of records: as it was stored (its text, read only when
// weighed), and the row of the table that holds what replaced it.
struct ReplacedRecord {
    QString before;
    std::size_t row = 0;
};

// What keeping the routes of changed records true came to.
struct RoutesKept {
    // The harnesses that lost a route, for the message asking to form them again.
    QStringList rerouted;
    // The harnesses whose routes the host did not let take their new names (RoutesNotRenamedText):
    // their routes of those records go, and the harness is among rerouted when one went.
    QStringList notRenamed;
    // The harnesses whose routes took new names.
    QStringList renamed;
};

// Keeps the routes of changed records true: a record whose wires or cables changed, or that left a
// harness still in the assembly, loses every route contour (and tube) it has there; a record whose
// colour, addresses, chain or harness name (a renamed harness) alone changed has its route contours
// named anew (RenameRoutes), and they stay; those of a harness whose rename the host refused keep
// the rows they had, which no longer name their records, and go like rewired ones. The deletions
// come last; what the host refused, or kept, is noted in the open journal.
RoutesKept KeepRoutesTrue(const std::vector<RecordEdit>& edits);
// The same for records replaced in table, each one read, as it was and as its row holds it, when weighed.
RoutesKept KeepRoutesTrue(const std::vector<ReplacedRecord>& replaced, const std::vector<QString>& table);

// The route contours of records whose names alone changed, given by harness and then by id with the
// record's edit, take what forming would give them from the record as the edit leaves it: the naming
// rows; the name ("Трасса_<from>_<to>") when the edit changes the one forming gives; the tubes'
// colour when it changes. Each harness part in one edit and one journal that writes all of it or
// nothing: a write the host refuses undoes what that edit wrote. The harnesses whose edit the host
// refused; those whose routes took their names go to renamed, when given.
QStringList RenameRoutes(const QHash<QString, QHash<QString, RecordEdit>>& edits, QStringList* renamed = nullptr);

// Gives the tubes laid along a route contour the colour code (a decimal integer, 0 when it is none);
// the tubes of shared stretches ("Common") keep theirs. False when the host refused a tube's update.
Written ColourRouteTubes(const qxapi::IModelObjectPtr& contour, const QString& code);

// The text that tells the user routes of changed wires were deleted, before the harnesses' names.
QString RoutesDroppedText();
// "Трассы жгута <harness> не переименованы.", translated: a harness whose routes did not take their
// new names.
QString RoutesNotRenamedText(const QString& harness);
