// The connector parts and pins at both ends of a connection, and the route splines of a harness that
// start or end at those pins.
#pragma once

#include "frame/ScopedMemo.h"
#include "frame/geometry.h"
#include "frame/pointgrid.h"

#include <qxapi/qxapi.h>

#include <QString>

#include <array>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// Entries of the vector that GetConnectionPartsPins returns; any may be null.
enum PartsPinsIndex : int {
    ppPartFrom = 0,    // the start connector part
    ppPinFrom = 1,     // the contact point of the start pin
    ppPartTo = 2,      // the end connector part
    ppPinTo = 3,       // the contact point of the end pin
    ppConnectFrom = 4, // the main connection point of the start connector
    ppConnectTo = 5,   // the main connection point of the end connector
};
inline constexpr int partsPinsCount = 6;

// For the address vector of a connection record: the connector parts of both ends, looked for among
// the harness's own parts by their connector designation, else in the active assembly, with the
// vertices of their pins and main connection points. Empty for an empty address vector.
std::vector<qxapi::IModelObjectPtr> GetConnectionPartsPins(qxapi::IPartPtr partCord, std::vector<QString> adress);

// While one lives, GetConnectionPartsPins finds the assembly part of each designation pair in an
// index made from one walk of the part tree, so that a pass over many connections walks it once
// instead of once per connection. The model must not change its designations meanwhile. Scopes may
// nest.
struct PartsPinsMemo;
class PartsPinsSearchScope {
public:
    PartsPinsSearchScope();
    // Reads and fills kept instead of an index of its own, unless a scope is open already.
    explicit PartsPinsSearchScope(PartsPinsMemo& kept);
    ~PartsPinsSearchScope();
    PartsPinsSearchScope(const PartsPinsSearchScope&) = delete;
    PartsPinsSearchScope& operator=(const PartsPinsSearchScope&) = delete;

private:
    ScopedMemo<PartsPinsMemo> memo_;
};

// The pins of a harness's own connectors (its parts that carry a connector designation), in the
// harness part's coordinates: every point a wire may end at (IsPinName), but for those at a
// connector's main connection point, through which routes run. A route's chain ends at a pin and
// never goes on through one.
class HarnessPins {
public:
    explicit HarnessPins(const qxapi::IPartPtr& partCord);
    // Whether a pin lies closer than tolerance (at most 1) to the point on every axis.
    bool near(const Point3D& p, double tolerance) const;
    bool empty() const { return count_ == 0; }

private:
    PointGrid<char> pins_;
    std::size_t count_ = 0;
};

// The pins of the harness; within a PartsPinsSearchScope read once per harness.
std::shared_ptr<const HarnessPins> HarnessPinsOf(const qxapi::IPartPtr& partCord);

// What a scope has found, kept by its holder between scopes while the model's parts and designations
// stay as they are; the holder clears it when they change.
struct PartsPinsMemo {
    void clear() { *this = PartsPinsMemo(); }

    // The assembly's parts by designation pair, filled from one walk on the first search.
    std::map<std::pair<QString, QString>, qxapi::IPartPtr> parts;
    bool partsRead = false;
    // Per harness part its own connectors by designation.
    std::vector<std::pair<qxapi::IPartPtr, std::map<QString, qxapi::IPartPtr>>> harnessConnectors;
    // Per harness part the pins of its connectors.
    std::vector<std::pair<qxapi::IPartPtr, std::shared_ptr<const HarnessPins>>> harnessPins;
};

// The route splines of the harness whose first or last point lies on the start pin (first) and on the
// end pin (second), within 0.1 on every axis. A pin that is missing is replaced by its connector's
// main connection point; with isConnect, a side that no spline touches at its pin takes the spline at
// the main connection point. Several splines at one point: the later in the host's order.
std::pair<qxapi::IModelObjectPtr, qxapi::IModelObjectPtr>
GetConnectionEdges(qxapi::IPartPtr partCord, std::vector<qxapi::IModelObjectPtr> PartsPins, bool isConnect);

// The end splines of GetConnectionEdges with the points of the harness part where they were found:
// the pin (or its stand-in), or the main connection point for a side that isConnect filled from it.
// Every route spline ending at such a point can end the connection's route, so a chain is searched
// between the points rather than between the two splines.
struct ConnectionEnds {
    std::pair<qxapi::IModelObjectPtr, qxapi::IModelObjectPtr> edges;
    std::array<double, 3> from{}, to{};
    // False when either side had neither a pin nor a main connection point.
    bool hasPoints = false;
};
ConnectionEnds GetConnectionEnds(qxapi::IPartPtr partCord, std::vector<qxapi::IModelObjectPtr> PartsPins, bool isConnect);
