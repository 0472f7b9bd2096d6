// The one question every reader of routes asks of a route contour: is it a route its record can use.
// The record is the one whose connection id the route carries ("trassa_id", never its name); its
// numbers and id must fit (RecordFaults), so must the numbers the route holds of its own
// (RouteNumberFaults) and its cables' ids, which must be the record's, and the route must run on the
// harness's own curves and end at the connection points of the record's connectors. A route that
// fails counts as no route: forming names it and lays it again, the unfolding's update refuses it,
// and the wire table and the bill of materials leave its wire out and name its row. A route whose id
// names no record but whose ends are a record's was built for that record before it took another id,
// or gave its id up to another: it is no route either, its row named as the record's; nor is a route
// whose id names a record but whose rows name other harness ends than the record's (it was laid for
// the connection the record was before its ends changed). Any other route
// whose id names no record is no record's to judge, nor does a jumper's need ends: those stand as
// they are, but for the numbers of a route without a record, which are all its readers have of it,
// and its cables' ids, which must each stand for one cable among such routes of the harness.
#pragma once

#include "connections/curveends.h"
#include "connections/pinsearch.h"
#include "connections/records.h"
#include "connections/splineends.h"

#include <qxapi/qxapi.h>

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class UsableRoutes {
public:
    // badRouteNumbers: the route's own numbers alone cannot be used; a route with a record runs on
    // its curves and ends at its connectors all the same.
    // otherRecords: the route's id names no record, and its ends are a record's.
    // otherEnds: the route's id names a record, and its rows name other harness ends than the record's.
    enum class Fault { none, badNumbers, badRouteNumbers, offCurves, offEnds, otherRecords, otherEnds };
    struct Verdict {
        Fault fault = Fault::none;
        // The connection id the route carries; empty when it carries none.
        QString id;
        // With offEnds: the connector of the first end the route does not reach.
        QString connector;
        // The id, or the ends, name a record of the table: that record's row stands for the route.
        bool recorded = false;
    };

    // The records of the table by their id; the table must outlive this. The harness part's curves
    // and connectors are read once, when first asked, for every route asked while this lives: nothing
    // may add, move or delete a curve or rename a connector meanwhile.
    UsableRoutes(qxapi::IPartPtr part, const std::vector<ConnectionRecord>& table);
    UsableRoutes(const UsableRoutes&) = delete;
    UsableRoutes& operator=(const UsableRoutes&) = delete;

    Verdict ask(const qxapi::IModelObjectPtr& contour);
    // The same for a route whose id its caller has read already.
    Verdict ask(const qxapi::IModelObjectPtr& contour, const QString& id);
    // The same for a route whose whole set its caller has read (GetConnectionPathParams).
    Verdict ask(const qxapi::IModelObjectPtr& contour, const std::vector<QString>& pathParams);

private:
    // The ends of the part's curves by their identity, read from the search's index once.
    const std::unordered_map<const void*, CurveEnds>& curves();

    // The verdict, with the route's own numbers taken from its set when the caller read it.
    Verdict judge(const qxapi::IModelObjectPtr& contour, const QString& id, const std::vector<QString>* pathParams);
    // For a route whose id names no record: the record whose ends it has, or null.
    const ConnectionRecord* recordOfEnds(const qxapi::IModelObjectPtr& contour, const std::vector<QString>* pathParams);
    // For a route without a record: whether one of its cables' ids stands for another cable among
    // such routes of the harness, or for more cores than its cable has.
    bool cableIdsOfOthers(const qxapi::IModelObjectPtr& contour);

    struct Record {
        const ConnectionRecord* record = nullptr;
        QStringList tableFaults;
    };
    qxapi::IPartPtr part_;
    const std::vector<ConnectionRecord>& table_;
    QHash<QString, Record> records_;
    // Read when first asked: the records by their harness-side ends; the routes without a record that
    // carry a cable id no one cable can have, each an id carried for cables that differ, or by more
    // entries than its cable has cores: no such route can tell which of them is its cable's.
    std::optional<QHash<QString, const ConnectionRecord*>> recordsByEnds_;
    std::optional<QSet<const void*>> sharedCableIds_;
    PartsPinsSearchScope samePartsForEveryRoute_;
    SplineEndScope sameSplinesForEveryRoute_;
    std::optional<std::unordered_map<const void*, CurveEnds>> curves_;
    // Held, so that no identity above is taken by another object while this lives.
    std::vector<qxapi::IModelObjectPtr> held_;
};

// Whether a route's own rows (the harness and the harness-side ends, as given, else read from the
// contour) name those of the record's address list; rows that name none, or a list too short to
// have them, are not judged.
bool NamesEndsOf(const QStringList& named, const std::vector<QString>& adress);
bool RouteNamesEndsOf(const qxapi::IModelObjectPtr& contour, const std::vector<QString>& adress);

// The route question asked once for a command of every route contour of a harness part: the
// verdicts by the contours' positions, with the table of connections they were judged by. A command
// hands this to every reader of its routes (the bill of materials, the unfolding's drawing, its
// message) instead of asking again.
struct RouteAnswers {
    std::vector<ConnectionRecord> table;
    std::vector<qxapi::IModelObjectPtr> contours;
    std::vector<UsableRoutes::Verdict> verdicts;

    bool usable(std::size_t k) const { return k < verdicts.size() && verdicts[k].fault == UsableRoutes::Fault::none; }
};

// Asks the question of each contour of the harness part once, by the id in ids at its position (the
// "trassa_id" its caller read with the route's rows), else by the id read from the contour.
RouteAnswers AskEveryRoute(const qxapi::IPartPtr& part, std::vector<ConnectionRecord> table,
                           std::vector<qxapi::IModelObjectPtr> contours, const std::vector<QString>& ids = {});

// The connection ids that the harness part's routes carry and their records can use, each route
// asked once: a row whose route is unusable is a row without route.
QSet<int> UsableRouteIds(const qxapi::IPartPtr& part, const std::vector<ConnectionRecord>& table);

// Per contour of the harness part, by position, whether its record in the table of connections of
// the active assembly can use it; asked once of each.
std::vector<bool> UsableInActiveAssembly(const qxapi::IPartPtr& part, const std::vector<qxapi::IModelObjectPtr>& contours);
