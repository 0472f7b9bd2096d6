// The rebuild of an existing unfolding from its harness: the route spline lengths and the
// specification parts read from the harness, then the branch ends moved, the "SpcObjects" group
// replaced and the material tubes laid again in the unfolding.
#pragma once

#include "journal/attributes.h"

#include <qxapi/qxapi.h>

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The connection lines the table of connections draws as splines carry this colour; they are no
// routes.
inline constexpr unsigned connectionLineMarkerColour = 0xFF00FFFFu;

// The curves a route of the harness runs on, in the order its walk passes them, by name (the name
// its branch parts in an unfolding carry); named marks a route with a "name" row, whose own
// segments an unfolding lays no branch for.
struct RouteCurveChain {
    QStringList curves;
    bool named = false;
};

// A route on either side of an update: how the user is told it (its name, else "№" and its
// connection id) and the connection id of its "trassa_id" row (empty for a route without one).
struct UpdateRoute {
    QString title;
    QString connectionId;
    // False for a harness route its record cannot use: the unfolding draws it not, so it need not
    // hold it, and one it holds goes.
    bool usable = true;
};

// A route polyline of an unfolding: its route and the branches it passes, in order.
struct LaidUnfoldingRoute {
    UpdateRoute route;
    QStringList branches;
};

// The routes of an unfolding paired with a harness's: per harness route the position of its route
// in the unfolding, -1 for none. A route with a record pairs with the unfolding's route of that
// record whatever the titles (a route renamed with its connector is the same route); one without
// pairs by title with one without. Routes of one key pair in order.
QList<int> PairUnfoldingRoutes(const QList<UpdateRoute>& harness, const QList<UpdateRoute>& unfolding);

// Why an unfolding of these routes cannot be updated from a harness of those, paired so: a route of
// the unfolding the harness no longer has, or a usable one of the harness the unfolding does not
// have; empty when each has its pair.
QString UnfoldingRoutesProblem(const QList<UpdateRoute>& harness, const QList<UpdateRoute>& unfolding, const QList<int>& pairs);

// The first route of the harness (with the chains of curves its walk passes) whose chain is not the
// one its unfolding route was laid over, either way along it, as its title; empty when every one
// is. A usable route without a pair counts as moved; one without a chain, or unusable, is not
// compared. A named route's
// own segments have no branch: its chain is compared over the curves that name a branch of the
// unfolding (branchNames).
QString RouteOnOtherCurves(const QList<UpdateRoute>& harness, const QList<RouteCurveChain>& chains,
                           const QList<LaidUnfoldingRoute>& laid, const QList<int>& pairs, const QSet<QString>& branchNames);

// The route contours of a harness in the host's order with each one's segments and "name" row, read
// once by the update for its checks and its work.
struct HarnessRouteObjects {
    std::vector<qxapi::IModelObjectPtr> contours;
    std::vector<std::vector<qxapi::IModelObjectPtr>> segments;
    std::vector<QString> commonLines;
};

// (name, length) of every route spline of the harness part in the host's order: connection lines
// and splines whose name holds "Del" are skipped.
QList<QPair<QString, double>> RouteSplineLengths(const qxapi::IPartPtr& partCord);

// What the rebuild read from the harness's "SpcObjects" group: one saved copy per part, with its
// quantity and length where the property manager knows those names. A part without a length of its
// own (a material, a lug) has none here either, as a build copies it.
struct SpecificationCopies {
    QStringList files;
    QList<double> counts;
    QList<std::optional<double>> lengths;
    // The first copy that could not be written; empty when every one was.
    QString unwritten;
};

// Saves a copy of each part of the harness's "SpcObjects" group into folder as "<i>.qxp" (a detail)
// or "<i>.qxa" and reads its "Количество" (a text, 0 when not a number) and "Длина" (none when the
// part's text is empty). A part whose own model cannot be opened or saved, or an empty folder (none
// could be made), ends the copying with that copy's file noted as unwritten (in the temporary
// folder's place when there is no folder).
SpecificationCopies SaveSpecificationCopies(const qxapi::IPartPtr& partCord, const QString& folder,
                                            const QList<QString>& namePropertyes,
                                            const QList<qxapi::IPropertyPtr>& propertyes);

// One branch whose segment was moved to its route's length.
struct BranchLengthChange {
    QString name;
    double before = 0;
    double after = 0;
};

// Moves the far end of each branch part of the unfolding whose segment differs from its route's
// length by more than 0.01; both vertices get radius 0. A branch whose edit or update the host
// refuses keeps its length, is not listed, and *refused (when given) is set.
QList<BranchLengthChange> MoveUnfoldingBranchEnds(const qxapi::IPartPtr& partTop,
                                                  const QList<QPair<QString, double>>& listLength, bool* refused = nullptr);

// Replaces the unfolding's "SpcObjects" group by the saved copies, writing their quantity and length
// as "0.000" texts (a value the lists lack, or a length a part has none of, is not written: the copy
// keeps its own, as a build's copy of the harness does); every copy's file is removed. Returns
// the number of parts added. When the host refuses the group, a part or a value, the unfolding keeps
// its group and parts, 0 is returned and *refused (when given) is set.
int ReplaceUnfoldingSpecification(const qxapi::IQuorixDocument3DPtr& docCord, const SpecificationCopies& copies,
                                  const QList<QString>& namePropertyes, const QList<qxapi::IPropertyPtr>& propertyes,
                                  bool* refused = nullptr);

// A route polyline of an unfolding with what its route of the harness now is: its name and its
// entry of the harness snapshot.
struct RouteLineUpdate {
    qxapi::IModelObjectPtr line;
    QString name;
    QString params;
};

// Lays the tube of every route polyline given again from its route's snapshot entry (the diameter
// and colour the route now has), writes that diameter into the polyline's row "diam" and gives a
// polyline whose route was renamed the route's name; a polyline whose new name the host refuses keeps
// its old one, and the route's name is added to *refused. When each polyline's one tube already has
// the diameter, colour and name its route asks, beside a row "diam" of that diameter, every tube
// stays as it is. The polylines of dropped (routes the unfolding no longer draws) go with their
// tubes. Returns the number of routes given. When the host refuses a tube or a polyline's row, every
// route keeps the polyline, tube, name and rows it had, 0 is returned and *rowsRefused (when given)
// is set.
int RelayUnfoldingRouteTubes(const qxapi::IQuorixDocument3DPtr& docCord, const std::vector<RouteLineUpdate>& lines,
                             const std::vector<qxapi::IModelObjectPtr>& dropped, QStringList* refused = nullptr,
                             bool* rowsRefused = nullptr);

// Deletes every pipe element of the top part with a "material" row and lays the material tubes
// again from the pipe parameters. Returns the number of material tubes afterwards. When the host
// refuses a tube or its row, the unfolding keeps the tubes it had and *refused (when given) is set.
int RelayUnfoldingMaterialTubes(const qxapi::IQuorixDocument3DPtr& docCord,
                                const std::vector<QList<QString>>& pipesParams, bool* refused = nullptr);

// What a build copies of a harness's own model for its connectors: per child part of its top part
// the first table, the source file and the name, in the children's order; and the contact lists of
// the designations asked. read is false when the model could not be had.
struct HarnessOwnConnectors {
    struct Child {
        QString source;
        QString name;
        std::vector<AttributeRow> rows;
    };
    bool read = false;
    std::vector<Child> children;
    QHash<QString, std::vector<QString>> contacts;
};

// The harness's own model read hidden (or as the user has it open), with the contact lists of
// designations; nothing in it is changed.
HarnessOwnConnectors ReadHarnessOwnConnectors(const qxapi::IPartPtr& partCord, const std::vector<QString>& designations);

// The designation of the first connector of the unfolding (a child of its top part whose first
// table has a "refdes_1" row) that is no copy of the harness's child at its position (the same
// source file and name); empty when every one is.
QString UnmatchedUnfoldingConnector(const qxapi::IPartPtr& partTop, const HarnessOwnConnectors& harness);

// Gives every connector of the unfolding what a build gives it from the harness as it is now: the
// first table of its harness child, its position leader's name and text (in place), and its contact
// table under designations[i] (the assembly's designation of child i) when tables are asked for:
// rewritten in place, made or removed. Returns the number of connectors changed. A connector whose
// rows the host refuses keeps its rows and labels, and its designation is added to *refused; one
// whose leader the host refuses keeps them too, and *labelsRefused (when given) is set.
int UpdateUnfoldingConnectors(const qxapi::IQuorixDocument3DPtr& docCord, const HarnessOwnConnectors& harness,
                              const std::vector<QString>& designations, bool tables, QStringList* refused = nullptr,
                              bool* labelsRefused = nullptr);

// What one rebuild did, for whoever reports it; updated is false when no unfolding was touched.
struct UnfoldingRebuildResult {
    bool updated = false;
    QString unfoldingFile;
    QList<BranchLengthChange> changes;
    int routeTubes = 0;
    int specificationParts = 0;
    // The harness's list could not be copied whole, or the host did not take it: the unfolding kept
    // its own.
    bool specificationKept = false;
    int materialTubes = 0;
    int connectorsChanged = 0;
    // The connectors whose rows the host refused: they keep what the unfolding held.
    QStringList connectorsKept;
    // The renamed routes whose new name the host refused: their polylines keep the old one.
    QStringList routeNamesKept;
    // A write the host refused of the branches, the route polylines, the tubes or the connectors'
    // labels: what it was for kept what it had, told with the unfolding's name.
    bool rowsRefused = false;
};
