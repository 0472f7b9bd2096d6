// The process "Построить траекторию": the user draws a route trajectory point by point, freely at
// the cursor or along one axis, snapping points to connectors and vertices; the points become splines
// in a harness part. Free mode (command 908) draws into the harness chosen on the panel, and each Enter
// keeps what was drawn and starts a new trajectory. Connection mode (the harness panel's "Построить
// трассу") draws from the start pin of one connection to its end pin, and Enter turns the splines into
// the connection's route contour with its attributes and tube. The object lives on its caller's stack
// for one run of CreatePanel.
#pragma once

#include "connections/records.h"
#include "frame/ProcessPanel.h"
#include "routing/routerules.h"

#include <qxapi/qxapi.h>

#include <QMap>
#include <QString>

#include <utility>
#include <vector>

class CProcessBuildRoute : public CProcessPanel {
public:
    // Ids of the panel's controls; "Плавное вхождение" and the address and harness edits have none.
    enum ControlId : int {
        idCordList = 0,
        idDeletePoint = 1,
        idDirectStart = 2,
        idDirectEnd = 3,
        idTypes = 4,
        idSegments = 5,
    };
    // Building methods, the positions of the method list.
    enum TypeBuild : int { byPoints = 0, alongX = 1, alongY = 2, alongZ = 3 };

    // Free mode (command 908).
    CProcessBuildRoute();
    // Connection mode: the route of the connection record drawn in the harness part, which the
    // caller has open for editing.
    CProcessBuildRoute(const qxapi::IPartPtr& harness, const ConnectionRecord& record, const QMap<int, int>& idCable);
    ~CProcessBuildRoute() override;

    // Builds the panel, registers the handlers and runs the process; returns when it has ended. In
    // connection mode a connection without both connector parts and both pins opens nothing.
    void CreatePanel();

    // The handlers.
    bool OnEndProcess();
    bool OnStopProcess();
    bool SelectPart(const qxapi::IQuorixAPIObjectPtr&) { return true; }
    bool ExecuteCommand(int) { return true; }
    // One pick (an empty object: a click on nothing). False for the first point of a free trajectory,
    // for a refused pick and for every pick once the end pin is reached.
    bool SelectObjects(const qxapi::IQuorixAPIObjectPtr& object);
    // Enter and Esc; false for Enter in free mode and for Enter in connection mode before the end pin
    // is reached (with a message), which keep the process running.
    bool ButtonClick(int button);
    void ChangeControlValue(const qxapi::IPropertyControlPtr& control);
    void ControlCommand(const qxapi::IPropertyControlPtr& control, int code);
    void CheckItemControl(const qxapi::IPropertyControlPtr&, int, bool) {}
    bool OnBeginPaintGl(unsigned int, const qxapi::IOpenGLObjectPtr& gl);
    void OnClosePaintGl(unsigned int, const qxapi::IOpenGLObjectPtr& gl);
    bool OnMouseMoveHandler(const qxapi::IPressedKeysPtr& keys, int x, int y);
    bool OnMouseDownHandler(const qxapi::IPressedKeysPtr&, int, int) { return true; }

    // Makes the harness chosen in cordList the part drawn into (the top part for "---------").
    void ReadCord();
    // Takes the last point back; nothing while no spline is drawn.
    void DeletePoint();
    // Adds the point of object2 (a free point at the cursor when empty) to the trajectory, from
    // object1. False when no point was placed (the spline could not be rebuilt with it); a spline the
    // host did not make or rebuild is told, unless the point lies on the one before.
    bool CreateSpline();

    // What the drawing stands at, for the harness panel and the checks.
    bool Started() const { return startBuild; }
    bool EndPinReached() const { return flStop; }
    bool ReverseAtStart() const { return constraintReverse1; }
    bool ReverseAtEnd() const { return constraintReverse2; }
    // Where the next piece starts.
    const qxapi::IModelObjectPtr& NextStart() const { return object1; }
    const std::vector<qxapi::IModelObjectPtr>& SelectedObjects() const { return selectedObjects; }
    int Method() const { return typeBuild; }
    // The cursor, the last placed point and the end pin's point, in the top part's coordinates.
    Point3D Cursor() const { return {xdoc, ydoc, zdoc}; }
    Point3D Previous() const { return {xdocPrev, ydocPrev, zdocPrev}; }
    Point3D EndPoint() const { return {xdocEnd, ydocEnd, zdocEnd}; }
    // Both ends of every spline in the harness part when drawing began.
    const std::vector<Point3D>& SnapPoints() const { return snapPoints; }
    const qxapi::IPartPtr& DrawnPart() const { return partCord; }
    // Start connector part, start pin, end connector part, end pin (and the two connection points).
    const std::vector<qxapi::IModelObjectPtr>& ConnectionEnds() const { return PartsPins; }
    const std::vector<qxapi::ISpline3DPtr>& Splines() const { return splines; }
    // The spline still open for the next point; empty when none.
    const qxapi::ISpline3DPtr& OpenSpline() const { return splineCreate; }
    const qxapi::IOpenGLObjectPtr& PaintObject() const { return glObjectDoc; }
    // Whether Enter built the connection's route, and the route.
    bool RouteBuilt() const { return returnEnter; }
    // Enter found no route the host builds along the drawing, and nothing was told of it: the caller
    // names the connection.
    bool RouteUnbuilt() const { return enterUnbuilt; }
    const qxapi::IContour3DPtr& Route() const { return route; }
    // The user cancelled the drawing (Esc).
    bool Cancelled() const { return cancelled; }

    // Reads the connection record and takes the state connection mode starts in, without the panel
    // (for a caller that drives the picks itself); false (nothing set) when a connector part or
    // pin is missing.
    bool BeginAtStartPin();
    // Every address field of the connection empty, as Enter names and marks the route by them; the
    // connector parts and pins already found stay.
    void ClearAddresses();

private:
    void AddControls(bool connectionMode);
    // The connection record's addresses, parameters and connector parts and pins.
    void ReadConnection();
    // The start state of connection mode; false (nothing set) when a connector part or pin is missing.
    bool StartAtPin();
    // Both ends of every spline of partCord, as markers.
    void CollectSnapPoints();
    // The cursor in partCord's coordinates.
    void CursorInCord(double& x, double& y, double& z) const;
    // Binds a spline vertex to the object (a vertex), else to the last vertex of its feature.
    static void BindVertex(const qxapi::ICurveVertexParamPtr& vertex, const qxapi::IModelObjectPtr& object);
    // Where a pick puts a point: the main connection point of the picked component, else the picked
    // vertex; empty for anything else.
    static qxapi::IModelObjectPtr PointOfPick(const qxapi::IQuorixAPIObjectPtr& object);
    // True when the point being added (object2's, else the cursor's) lies on object1's.
    bool PointOnPrevious() const;
    // An existing spline of the harness that the last drawn one duplicates takes its place.
    void ReplaceDuplicate(bool freePoint);
    bool IsCreated(const qxapi::ISpline3DPtr& spline) const;
    void DeleteSpline(const qxapi::ISpline3DPtr& spline);
    // Deletes the spline under construction when it never got its second point.
    void DropUnfinishedSpline();
    // Deletes every spline this process made and still owns, and forgets the trajectory.
    void DiscardDrawing();
    void ToggleDirection(bool start);
    // The harness part's in-place edit that a harness choice opened.
    qxapi::IQuorixDocument3DPtr docCord;
    // The object each placed point is bound to, one entry per point (a pick that placed a free point
    // leaves two entries in selectedObjects).
    std::vector<qxapi::IModelObjectPtr> pointObjects;
    // Splines this process made and still owns: a harness spline that took the place of a drawn one
    // is never deleted by the process.
    std::vector<qxapi::ISpline3DPtr> createdSplines;
    // For each reused harness spline, whether it runs the way the drawing went.
    std::vector<std::pair<qxapi::ISpline3DPtr, bool>> reusedSplines;

    // The active document when the panel was built; not owned.
    qxapi::IQuorixDocument* m_parent = nullptr;
    qxapi::IPropertyControlsPtr pControls;

    // One entry per placed point, the start object first: what was picked, or the free vertex.
    std::vector<qxapi::IModelObjectPtr> selectedObjects;
    // Where the next piece starts, and where the piece being added ends (empty: a free point).
    qxapi::IModelObjectPtr object1, object2;

    qxapi::IPropertyEditPtr adressOutBox, adressInBox;
    qxapi::IPropertyTextButtonPtr buttonDeleteVertex, buttonDirect1, buttonDirect2;
    qxapi::IPropertyCheckBoxPtr butTangent, butSegment;
    qxapi::IPropertyListPtr listTypes;
    qxapi::IPropertyListPtr cordList;
    qxapi::IPropertyEditPtr nameBox, markBox;
    int typeBuild = byPoints;

    qxapi::IOpenGLObjectPtr glObjectDoc;
    double xdoc = 0, ydoc = 0, zdoc = 0;
    double xdocPrev = 0, ydocPrev = 0, zdocPrev = 0;
    double xdocEnd = 0, ydocEnd = 0, zdocEnd = 0;

    // The part the splines are drawn in.
    qxapi::IPartPtr partCord;
    QMap<int, int> mapIdCable;
    ConnectionRecord connection;
    std::vector<QString> adress;
    std::vector<QString> params;
    std::vector<qxapi::IModelObjectPtr> PartsPins;
    // The splines of the trajectory, in drawing order.
    std::vector<qxapi::ISpline3DPtr> splines;
    std::vector<Point3D> snapPoints;
    qxapi::IContour3DPtr route;

    bool flStop = false;
    bool constraintReverse1 = false;
    bool constraintReverse2 = false;
    bool returnEnter = false;
    bool enterUnbuilt = false;
    bool cancelled = false;
    bool buildCable = false;
    bool startBuild = false;
    qxapi::ISpline3DPtr splineCreate;
    int drawMode = 0;
    int index = 0;
    std::vector<std::pair<qxapi::IPartPtr, QString>> partCords;
};
