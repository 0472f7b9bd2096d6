// The last phases of the unfolding build: the connectors mated to the ends of their branches, the
// material tubes laid along the branches, and the leaders with the contact tables of the connectors
// and the labels of connection ends that lead out of the harness.
#pragma once

#include "documents/UnfoldingBranches.h"

#include "components/PosLeaders.h"
#include "journal/Written.h"

#include <qxapi/qxapi.h>

#include <QList>
#include <QString>

#include <vector>

// A route end without its connector: the route's position in contours and the connector's
// designation; the connector stands elsewhere on the unfolding, or (nowhere) at no route's end.
struct UnplacedConnector {
    int route = 0;
    QString designation;
    bool nowhere = false;
};

// At both ends of every route with a walk: the point of a marked part on the end node (conjunctive
// points first, then control points, then 3D points; the later part wins, a one-segment route
// takes the first part), the part freed, the branch fixed and mated to it (its end vertex to the
// point, its polyline parallel to the point's edge), and one position leader per designation. A
// connector stands at the first end that takes it; a later end of it that the unfolding lays
// farther from that one than the harness does (the harness's loop was cut between them) gets no
// mates and is returned. So is every connector of the unfolding a route names at an end (its rows
// "refdes_1_3" and "refdes_2_3") that no end of the route reached: standing elsewhere, or nowhere.
// A mate or a leader the host refuses ends the placing, *refused (when given) set.
std::vector<UnplacedConnector> PlaceUnfoldingConnectors(UnfoldingAssembly* unfolding,
                                                       const std::vector<qxapi::IModelObjectPtr>& contours,
                                                       const Walks& listContours, bool* refused = nullptr);

// Deletes, in one call, the pipe elements of the unfolding's top part that run along route splines,
// contours or edges (the harness's route, "Common" and material tubes, whose trajectories go with
// the splines) and the harness's "Common" group. The tubes along the route polylines and the
// branches stay. False when the host refused the deletion.
Written DeleteHarnessTubes(const qxapi::IQuorixDocument3DPtr& docCord);

// One material tube per record of every route's list (name;rmin;rmax;colour;…;segment) along the
// polyline of the branch part of that segment. A record of fewer than six fields, or whose segment
// has no branch or polyline, makes none. False when the host refused a tube, its update or its row.
Written MakeUnfoldingMaterialTubes(const qxapi::IPartPtr& partTop, const std::vector<QList<QString>>& pipesParams);

// Leaders on the unfolding whose top part is part: per designated connector with contacts in its
// storage "Contact" + designation a table of its contacts that carry a chain ("name - chain"),
// named designation + "_табл"; per connection end whose address names no part of the assembly a
// label "address chain" at that end of the connection's polyline (routeLines[i] for the route of
// paramsCord[i]; none for a route without one). Each call adds a full set. False when the host
// refused a leader: the set is then short.
Written CreateContactTables(const qxapi::IPartPtr& part, const std::vector<QString>& paramsParts,
                            const std::vector<QString>& paramsCord, const std::vector<qxapi::IModelObjectPtr>& routeLines);

// A leader added with AddLeader3D and taken whole by the host; one whose update the host refused is
// deleted again from docCord. False when none stands.
Written AddUnfoldingLeader(const qxapi::IQuorixDocument3DPtr& docCord, const qxapi::ILeaders3DPtr& leaders,
                           const LeaderPlacement& placement, const QString& text, const QString& name);

// The text of a connector's table: the heading line, then one line per contact with a chain.
QString ContactTableText(const std::vector<QString>& contacts);
// The name of the contact table of the connector of that designation: designation + "_табл".
QString ContactTableName(const QString& designation);
// Where the table of a connector part with these contacts stands; false when it gets none: no
// contacts, or a part without an axis or a box to hold it.
bool ContactTablePlacement(const qxapi::IPartPtr& part, const std::vector<QString>& contacts, LeaderPlacement* placement);
