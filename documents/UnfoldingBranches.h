// The branch phases of the unfolding build: one straight part per segment laid on the unfolding
// line, the route polylines bound to those parts with their tubes, the mates that join the parts at
// their common nodes, the mating taken over from the harness removed, and the branches fanned out
// flat at every junction. Each phase works on what the one before left in the unfolding assembly.
#pragma once

#include "documents/UnfoldingNodes.h"

#include <qxapi/qxapi.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <string>
#include <unordered_map>
#include <vector>

// The unfolding assembly and what the phases hand each other.
struct UnfoldingAssembly {
    qxapi::IQuorixDocument3DPtr docCord;
    qxapi::IPartPtr partTop;
    // The top plane to which every branch part is held parallel.
    qxapi::IModelObjectPtr planeTop;
    qxapi::IMateConstraints3DPtr matesCord;
    // The junction mates: per junction a coincidence mate, then a parallel mate.
    std::vector<qxapi::IMateConstraint3DPtr> mates;
    // Per fixed vertex the vertices of the branches joined to it, in mate order.
    std::vector<qxapi::IModelObjectPtr> objectsFix;
    std::vector<std::vector<qxapi::IModelObjectPtr>> objectsRotate;
    // The top part's parts by name, the first of each name as the parts collection lists them: read
    // once when first asked, kept up to date as the branch parts are added.
    std::unordered_map<std::wstring, qxapi::IPartPtr> partsByName;
    bool partsIndexed = false;
};

// The part of the unfolding's top part with that name, as the parts collection's search by name
// finds it, from the index of the build.
qxapi::IPartPtr UnfoldingPartByName(UnfoldingAssembly* unfolding, const std::wstring& name);

// Takes the top part, its plane and the mates of an unfolding document.
UnfoldingAssembly OpenUnfoldingAssembly(const qxapi::IQuorixDocument3DPtr& docCord);

// A number of a node entry or a route's parameters: C-locale text, 0 when unreadable.
double UnfoldingNumber(const QString& text);

// One branch part per segment of the node lists (closing entries and segments that have their part
// already make none), placed on the unfolding line and held parallel to the top plane. The part
// files live in a fresh temporary folder beside targetFile, removed on every path. Returns an empty
// string, or the message why a part could not be made.
QString MakeBranchParts(UnfoldingAssembly* unfolding, const QList<QStringList>& listScans, const QString& targetFile);

// One polyline per route contour in the top part, its vertices bound to the branch vertices of the
// walk, with its tube and its rows "trassa_id", "diam" and "radius".
void MakeRoutePolylines(UnfoldingAssembly* unfolding, const std::vector<qxapi::IModelObjectPtr>& contours,
                        const Walks& listContours, const Walks& listContoursCommons,
                        const std::vector<QString>& paramsCord, bool isRounding);

// The tube of a route polyline: diameter 2·r, the colour and the name, its bodies named alike, off
// and of manual mass 0.
bool CreateUnfoldingTube(const qxapi::IPartPtr& part, const qxapi::IModelObjectPtr& path, double r, long color,
                         const QString& name);

// A material tube along path: outer diameter 2·rmax, inner 2·rmin, the colour and the name, and a
// table with the row "material" holding the name, by which a rebuild finds it; always true.
bool CreateUnfoldingMaterialTube(const qxapi::IPartPtr& part, const std::vector<qxapi::IModelObjectPtr>& path,
                                 double rmin, double rmax, long color, const QString& name);

// A coincidence and a parallel mate at every common node of consecutive segments of an ordinary
// route, each junction once.
void MakeJunctionMates(UnfoldingAssembly* unfolding, const QList<QStringList>& listScans, const Walks& listContours);

// Deletes the mates that hold marked parts (not those on the top plane) with their mating points,
// and the top part's own mating points.
void RemoveConnectorMating(UnfoldingAssembly* unfolding);

// For every junction coincidence mate: which end stays fixed and which branch turns about it.
void ChooseJunctionEnds(UnfoldingAssembly* unfolding);

// Turns the second and later branches at every fixed vertex by angle mates in place of their
// parallel mates, alternating sides; a branch that came to lie on the fixed one is turned over.
void FanOutBranches(UnfoldingAssembly* unfolding);

// The turn of the k-th turned branch (k from 1) of n joined ones, in degrees in [0, 360).
double FanAngle(int n, int k);
