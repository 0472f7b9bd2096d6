// The branch phases of the unfolding build: one straight part per segment laid on the unfolding
// line, the route polylines bound to those parts with their tubes, the mates that join the parts at
// their common nodes, the mating taken over from the harness removed, and the branches fanned out
// flat at every junction. Each phase works on what the one before left in the unfolding assembly.
#pragma once

#include "documents/UnfoldingNodes.h"

#include "journal/Written.h"

#include <qxapi/qxapi.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// A branch as the node lists lay it: in which order it was laid among all branches, the positions
// of its first and last vertex on the unfolding line and its length.
struct LaidBranch {
    int rank = 0;
    double first = 0;
    double last = 0;
    double length = 0;
};

// One end of a branch: the branch's name and 0 for its first vertex, 1 for its last.
struct BranchEnd {
    std::wstring name;
    int vertex = 0;
};

// The unfolding assembly and what the phases hand each other.
struct UnfoldingAssembly {
    qxapi::IQuorixDocument3DPtr docCord;
    qxapi::IPartPtr partTop;
    // The top plane to which every branch part is held parallel.
    qxapi::IModelObjectPtr planeTop;
    qxapi::IMateConstraints3DPtr matesCord;
    // The branch parts made, by name.
    std::unordered_map<std::wstring, LaidBranch> laid;
    // The junction mates: per junction a coincidence mate, then a parallel mate.
    std::vector<qxapi::IMateConstraint3DPtr> mates;
    // The branch ends each junction coincidence mate joins, in the order of those mates.
    std::vector<std::array<BranchEnd, 2>> junctionEnds;
    // Per fixed vertex the vertices of the branches meeting it at its node, in the order laid: the
    // first stays in line (empty when none does), the others turn about it.
    std::vector<qxapi::IModelObjectPtr> objectsFix;
    std::vector<std::vector<qxapi::IModelObjectPtr>> objectsRotate;
    // The top part's parts by name, the first of each name as the parts collection lists them: read
    // once when first asked, kept up to date as the branch parts are added.
    std::unordered_map<std::wstring, qxapi::IPartPtr> partsByName;
    bool partsIndexed = false;
    // The route polyline laid for each route, in the order of the layout; null for a route not drawn.
    std::vector<qxapi::IModelObjectPtr> routeLines;
};

// How the user is told a route: by its name, else "№" and its id.
QString UnfoldingRouteTitle(const QString& name, const QString& id);
// The same for a route contour with its entry of the harness snapshot.
QString UnfoldingRouteTitle(const qxapi::IModelObjectPtr& contour, const QString& params);

// The part of the unfolding's top part with that name, as the parts collection's search by name
// finds it, from the index of the build.
qxapi::IPartPtr UnfoldingPartByName(UnfoldingAssembly* unfolding, const std::wstring& name);

// Takes the top part, its plane and the mates of an unfolding document.
UnfoldingAssembly OpenUnfoldingAssembly(const qxapi::IQuorixDocument3DPtr& docCord);

// A new mate of type among the unfolding's mates, made through the journal's maker; empty when the
// host refused it, which the caller tells as the unfolding's.
qxapi::IMateConstraint3DPtr MakeUnfoldingMate(const UnfoldingAssembly* unfolding, int type);

// One branch part per segment of the node lists (closing entries and segments that have their part
// already make none), placed on the unfolding line and held parallel to the top plane. The part
// files live in a fresh temporary folder beside targetFile, removed on every path. Returns an empty
// string, or the message why a part could not be made (the host refused its document, edit, update,
// file or mate).
QString MakeBranchParts(UnfoldingAssembly* unfolding, const QList<QStringList>& listScans, const QString& targetFile);

// One polyline per route contour its record can use (usable, by position) in the top part, its
// vertices bound to the branch vertices of the walk, with its tube and its rows "trassa_id", "diam"
// and "radius"; each kept in unfolding->routeLines. A route its record cannot use is neither laid nor
// tubed. False when the host refused a polyline, its update, its tube or a row: the unfolding is then
// no unfolding a rebuild can read.
Written MakeRoutePolylines(UnfoldingAssembly* unfolding, const std::vector<qxapi::IModelObjectPtr>& contours,
                           const Walks& listContours, const Walks& listContoursCommons,
                           const std::vector<QString>& paramsCord, const std::vector<bool>& usable, bool isRounding);

// The colour of a route's tube: its entry's, 0 when unreadable.
long RouteTubeColour(const RouteSnapshot& route);
// The radius of a route's tube: half its entry's diameter, 0 when no reader may size from it.
double RouteTubeRadius(const RouteSnapshot& route);

// The tube of a route polyline from its route's entry of the harness snapshot: its diameter, colour
// and the name of the route's own tube. False as for CreateUnfoldingTube.
Written LayRouteTube(const qxapi::IPartPtr& partTop, const qxapi::IModelObjectPtr& line, const RouteSnapshot& route);

// The tube of a route polyline: diameter 2·r, the colour and the name, its bodies named alike, off
// and of manual mass 0. False when the host refused the tube or its update: what it made of the tube
// is the caller's to drop.
Written CreateUnfoldingTube(const qxapi::IPartPtr& part, const qxapi::IModelObjectPtr& path, double r, long color,
                            const QString& name);

// A material tube along path: outer diameter 2·rmax, inner 2·rmin, the colour and the name, and a
// table with the row "material" holding the name, by which a rebuild finds it. False when the host
// refused the tube, its update or that row.
Written CreateUnfoldingMaterialTube(const qxapi::IPartPtr& part, const std::vector<qxapi::IModelObjectPtr>& path,
                                    double rmin, double rmax, long color, const QString& name);

// A coincidence and a parallel mate at every common node of consecutive segments of an ordinary
// route, each junction once. False when the host refused a mate or its update.
Written MakeJunctionMates(UnfoldingAssembly* unfolding, const QList<QStringList>& listScans, const Walks& listContours);

// Deletes the mates that hold marked parts (not those on the top plane) with their mating points,
// and the top part's own mating points. False when the host refused a deletion.
Written RemoveConnectorMating(UnfoldingAssembly* unfolding);

// At every node where junction mates join branch ends: the end of the branch laid first stays
// fixed; the first branch laid on the other side of the line and joined to it directly stays in
// line with it (an empty entry when there is none); every other branch meeting there turns about
// it, in the order laid, so that no branch is laid on another.
void ChooseJunctionEnds(UnfoldingAssembly* unfolding);

// Turns the second and later branches at every fixed vertex by angle mates in place of their
// parallel mates at that node, alternating sides; a branch that came to lie on the fixed one is
// turned over. False when the host refused a mate or its update.
Written FanOutBranches(UnfoldingAssembly* unfolding);

// The nodes of the unfolding: branch ends joined by the junction coincidence mates, numbered from
// 0; an end no mate joins is a node of its own.
std::map<std::pair<std::wstring, int>, int> UnfoldingNodes(const UnfoldingAssembly& unfolding);

// The turn of the k-th turned branch (k from 1) of n joined ones, in degrees in [0, 360).
double FanAngle(int n, int k);
