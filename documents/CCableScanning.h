// The unfolding command's process object: its panel (the harness list, the two options and the two
// buttons), the snapshot of the chosen harness that the build reads, and the first phases of the
// build itself: the guarded copy of the harness file, the order of its routes, their walks and the
// node lists that lay every segment on one line.
#pragma once

#include "documents/UnfoldingNodes.h"
#include "documents/UnfoldingRebuild.h"
#include "frame/ProcessPanel.h"

#include "journal/Written.h"

#include <qxapi/qxapi.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <utility>
#include <vector>

class SplineEndIndex;
struct LeftOutRows;
struct RouteAnswers;

class CCableScanning : public CProcessPanel {
public:
    // Control ids of the panel.
    static constexpr int cordListId = 1;
    static constexpr int buildButtonId = 2;
    static constexpr int rebuildButtonId = 3;
    static constexpr int roundingId = 4;
    static constexpr int tableId = 5;

    CCableScanning();
    ~CCableScanning() override;

    // Builds the panel over the active assembly, runs it and returns when it has ended. Afterwards
    // flRequest tells whether one of the two buttons ended it in this run.
    void CreatePanel();
    // Ends the run: handlers, highlighting, selection, the process.
    bool OnStopProcess();
    bool DocumentDeactivate() { return OnStopProcess(); }
    bool ProcessDeactivate() { return true; }
    // Esc (2) ends the run without a request; every code is answered true.
    bool ButtonClick(int code);
    void ChangeControlValue(const qxapi::IPropertyControlPtr& control);
    void ControlCommand(const qxapi::IPropertyControlPtr& control, int code);
    void CheckItemControl(const qxapi::IPropertyControlPtr&, int, bool) {}
    // Shows and selects the harness that is current in the list.
    void ReadCord();

    // The snapshot of a harness: per route contour its parameters and the material tubes on its
    // segments, and per child part its connector designation. With kept (the update), the route
    // contours, their segments and "name" rows read for it are kept there.
    void ReadParamsCord(qxapi::IPartPtr part, HarnessRouteObjects* kept = nullptr);

    // The build: the guarded copy of the harness file, the routes ordered and walked, the node lists
    // laid out and checked, the branches made, joined and fanned out, the connectors placed, and the
    // unfolding finished and saved. Returns the opened unfolding, or an empty handle when nothing was
    // built (cancel, an unfolding already open, a refusal), the refusal told in one message that
    // names the harness's bill of materials, laid before, as kept.
    qxapi::IQuorixDocument3DPtr BuildScanCord(QString harnessFile);
    // The build from the choice of its file on: the unfolding put in place and opened, or an empty
    // handle (cancelled, or its refusal shown or gathered).
    qxapi::IQuorixDocument3DPtr LayUnfolding(const QString& harnessFile, std::vector<RouteLayoutReading>& readings,
                                             const QString& cord, QString* unplaced);

    // The routes of a harness part as the model holds them, in the host's order: each one's length,
    // its segments with their ends, its walk over the part's own route curves (the placeholder for a
    // route without segments) and, for a route with a walk, its "name" row.
    std::vector<RouteLayoutReading> ReadHarnessRoutes(const qxapi::IPartPtr& part);
    // The same for the update, which lays out no route, over the contours, segments and "name" rows
    // ReadParamsCord kept: no length is read, and the walks use the spline ends of an open
    // SplineEndScope where there is one.
    std::vector<RouteLayoutReading> ReadHarnessRoutes(const qxapi::IPartPtr& part, const HarnessRouteObjects& kept);
    // The routes of the harness that an unfolding of it holds (those with segments; readings and
    // contours as ReadHarnessRoutes gives them, titled and keyed from paramsCord) in the host's
    // order, with the position of each one's contour in *positions; empty, with *broken the title, at
    // the first whose segments do not join end to end. With chains, each route's curves as its walk
    // passes them, by name.
    QList<UpdateRoute> HarnessRoutesOfUnfolding(const std::vector<RouteLayoutReading>& routes,
                                                const std::vector<qxapi::IModelObjectPtr>& contours, QString* broken,
                                                QList<RouteCurveChain>* chains, QList<std::size_t>* positions);
    // The rebuild of an unfolding chosen in the open dialog from partCord: branch ends moved to the
    // route lengths, "SpcObjects" replaced, material tubes laid again; the unfolding is left open
    // and unsaved. Nothing changes when the dialog is cancelled, the file is no unfolding of it, a
    // route of the harness does not join end to end, or the unfolding's routes are not the
    // harness's.
    UnfoldingRebuildResult ReBuildScanCord(QString harnessFile);

    // Gives the splines of a harness part pairwise distinct names ("Del" names stay as they are).
    // False when the host refused a spline's update.
    Written RenameSameNamesSplines(qxapi::IPartPtr part);
    // One step of a walk: with no vertex the first spline with a free end, else the first spline
    // other than *spline with an end at the vertex. False leaves the outputs as they were.
    bool GetSplineForPoint(qxapi::IQuorixDocument3DPtr document, qxapi::ICurveVertexParamPtr vertex,
                           std::vector<qxapi::IModelObjectPtr> splines, qxapi::ISpline3DPtr* spline, int* indexSpline,
                           int* indexVertex);
    // Copies into the node list of contour num1 the entries of num2 on the same segments.
    void GetStartEndCommonPoints(std::vector<qxapi::IModelObjectPtr> contours, Walks listContours, int num1, int num2,
                                 int* numStart, int* numEnd);

    // The walk of one route contour from one free end to the other: (segment, entry vertex) pairs
    // closed by the exit pair of the last segment, or the placeholder when no spline was found. With
    // freeEnds (the ends of the document's route curves, read once per build) the free end is found
    // there instead of by GetSplineForPoint's searches of the whole part.
    Walk WalkContour(const qxapi::IQuorixDocument3DPtr& document, const std::vector<qxapi::IModelObjectPtr>& edges,
                     const SplineEndIndex* freeEnds = nullptr);

    // The tube along a route polyline of the unfolding (CreateUnfoldingTube).
    Written CreateTube(qxapi::IPartPtr part, qxapi::IModelObjectPtr path, double r, long color, QString name);

    // A material tube of the unfolding (CreateUnfoldingMaterialTube).
    Written CreateTubeMaterials(qxapi::IPartPtr part, std::vector<qxapi::IModelObjectPtr> path, double rmin, double rmax,
                                long color, QString name);
    // The contact tables and end labels of the unfolding whose top part is part, from paramsParts,
    // paramsCord and the route polyline laid for each route (CreateContactTables).
    Written CreateTablesContacts(qxapi::IPartPtr part, const std::vector<qxapi::IModelObjectPtr>& routeLines);
    // The finishing of a built unfolding: rebuilt, fillets when isRounding, material tubes, the
    // route splines and user-object operations removed, tables when isTable (end labels on the route
    // polylines laid, one per route or none), saved. False when the save failed, or before it when
    // the host refused a write (*refused then set, when given).
    bool FinishScanCord(const qxapi::IQuorixDocument3DPtr& docCord, const std::vector<qxapi::IModelObjectPtr>& routeLines,
                        bool* refused = nullptr);

    // Lets go of every host object (the library is being unloaded).
    void Release();

    // What the last run of the panel asked for: a build (or, with RebuildRequested, an update) of the
    // unfolding of HarnessFile. Set only by "Создать развертку" or "Обновить развертку" in that run.
    bool Requested() const { return flRequest; }
    // After a request: the assembly whose table of connections and bill the harness's unfolding is
    // made from, made active. A harness of the active assembly is its own; where the panel offered
    // the active document's top part (no harness in it: a harness's own document, an unfolding, a
    // plain assembly), the open assembly that holds that document's file as a harness is taken, and
    // that harness with it. False, with the message shown and nothing changed, when no open assembly
    // holds it: no table of connections is there to read.
    bool TakeHarnessAssembly();
    bool RebuildRequested() const { return flRebuild; }
    const QString& HarnessFile() const { return fileCord; }
    // The harness the build and the update work on: the one chosen in the panel, or set here.
    const qxapi::IPartPtr& Harness() const { return partCord; }
    void SetHarness(const qxapi::IPartPtr& part) { partCord = part; }
    // The options of the build: fillets and contact tables; each run of the panel starts with both.
    bool Rounding() const { return isRounding; }
    bool Tables() const { return isTable; }
    void SetOptions(bool rounding, bool tables)
    {
        isRounding = rounding;
        isTable = tables;
    }
    // The snapshot ReadParamsCord took (the build keeps it in the order of its routes): per route
    // contour its entry and its material tubes, per child part its connector designation.
    const std::vector<QString>& RouteParams() const { return paramsCord; }
    const std::vector<QList<QString>>& RouteTubes() const { return pipesParams; }
    const std::vector<QString>& PartDesignations() const { return paramsParts; }
    // The node lists of the last build, one per route in the order laid.
    const QList<QStringList>& NodeLists() const { return listScans; }

protected:
    // After the run: the document's handles go with it.
    void ProcessRunEnded() override;

private:
    // The build's phases. The harness renamed in its edit, its routes read and refused over a loop,
    // the route question asked once of each (routesUsable), its bill of materials (the rows it leaves
    // out in *left) and snapshot taken; false when refused (told).
    bool PrepareHarnessForScan(const QString& harnessFile, std::vector<RouteLayoutReading>* readings, QString* cord,
                               LeftOutRows* left);
    // The routes of the copy walked into readings; the refusal, or empty.
    QString WalkCopiedRoutes(const qxapi::IQuorixDocument3DPtr& docCord, const qxapi::IPartPtr& partTop,
                             const std::vector<qxapi::IModelObjectPtr>& contours,
                             std::vector<RouteLayoutReading>& readings);
    // The contours, the snapshot and routesUsable put in the order of the layout, its node lists
    // kept; the refusal of a layout the later phases cannot read, or empty.
    QString OrderRoutesByLayout(std::vector<qxapi::IModelObjectPtr>& contours,
                                const std::vector<RouteLayoutReading>& readings, const QString& cord,
                                UnfoldingLayout* layout);
    // The branches made, joined and fanned out, the polylines of the usable routes laid, the
    // connectors placed and the unfolding finished; *unplaced what the user is told of connectors
    // left off the ends of usable routes. The refusal, or empty.
    QString MakeUnfoldingParts(const qxapi::IQuorixDocumentPtr& docScan, const std::vector<qxapi::IModelObjectPtr>& contours,
                               const UnfoldingLayout& layout, const QString& nameScanCord, const QString& notWritten,
                               QString* unplaced);

    // The update's check of the harness's routes, read once with the spline ends: each joins end to
    // end and they make no loop of branches; each is marked usable as answers has it. False when not
    // (told).
    bool ReadRoutesForUpdate(const HarnessRouteObjects& harness, const RouteAnswers& answers, QList<UpdateRoute>* harnessRoutes,
                             QList<RouteCurveChain>* chains, QList<std::size_t>* contourOf);

    QList<QStringList> listScans;
    std::vector<QString> paramsCord;
    // Per route of the build, in the order of paramsCord, whether its record can use it: only those
    // are drawn.
    std::vector<bool> routesUsable;
    std::vector<QString> paramsParts;
    std::vector<QList<QString>> pipesParams;
    std::vector<std::pair<qxapi::IPartPtr, QString>> partCords;
    qxapi::IPropertyTabsPtr pTabs;
    qxapi::IPropertyTabPtr pTab;
    qxapi::IPropertyControlsPtr pControls;
    qxapi::IPropertiesManagerEventsPtr eventsManager;
    qxapi::IDocumentFrameEventsPtr eventsFrame;
    qxapi::IPropertyListPtr cordList;
    qxapi::IPropertyEditPtr nameBox;
    qxapi::IPropertyEditPtr markBox;
    qxapi::IPropertyCheckBoxPtr butRounding;
    bool isRounding = true;
    qxapi::IPropertyCheckBoxPtr butTable;
    bool isTable = true;
    qxapi::IPropertyTextButtonPtr buttonBuildPlaneCord;
    qxapi::IPropertyTextButtonPtr buttonReBuildPlaneCord;
    qxapi::IPartPtr partCord;
    QString fileCord;
    bool flRebuild = false;
    // Cleared at every start, so an Esc or a closed frame never builds with what an earlier run left.
    bool flRequest = false;
};

// The one process object of the unfolding command, alive as long as the library.
extern CCableScanning cableScanning;
