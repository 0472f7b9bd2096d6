// The route-picking process "Указать маршрут" of the harness-building panel: in one harness part the
// user picks links (the curves that stand for connections), route curves and two end points; a
// link's connection gets the chain of route curves between the route ends nearest to its two
// contacts, and two end points get the shortest chain between them. The chain is listed and
// selected. The object lives on its caller's stack for one run of CreatePanel: the caller gives it
// its input and reads its result afterwards.
#pragma once

#include "connections/records.h"
#include "frame/ProcessPanel.h"
#include "journal/Written.h"

#include "routing/routesearch.h"

#include <qxapi/qxapi.h>

#include <QMap>
#include <QString>

#include <map>
#include <optional>
#include <vector>

// What the harness panel hands the process: the harness part to pick in, the wire counts per cable
// id that a route's size reads, and the records of the table of connections.
struct RoutePickInput {
    qxapi::IPartPtr harness;
    QMap<int, int> cableIds;
    std::vector<ConnectionRecord> records;
};

// What the process hands back: whether "Сформировать жгут" ended it.
struct RoutePickResult {
    bool formHarness = false;
};

class CProcessGetRoute : public CProcessPanel {
public:
    // Ids of the panel's controls; the check box "Автопостроение маршрута" has none.
    enum ControlId : int {
        idListLink = 1,
        idSelectAll = 2,
        idPathAsRoute = 3,
        idTypeBuilding = 4,
        idListSpline = 5,
        idFirstPoint = 6,
        idSecondPoint = 7,
        idCreateCables = 8,
        idRepeat = 9,
        idCreateCord = 10,
    };
    // The command code of an edit list that removes its ticked items.
    static constexpr int codeRemoveItems = 2;

    explicit CProcessGetRoute(const RoutePickInput& input);
    ~CProcessGetRoute() override;

    // Builds the panel in the harness part, registers the handlers and runs the process; returns
    // when it has ended. Without a harness part or a 3D document nothing runs.
    void CreatePanel();
    const RoutePickResult& Result() const { return result; }

    // The handlers.
    bool OnEndProcess();
    bool OnStopProcess();
    bool SelectPart(const qxapi::IQuorixAPIObjectPtr&) { return true; }
    bool ExecuteCommand(int) { return true; }
    // One pick: false for an empty object, one outside the harness part and a discarded curve.
    bool SelectObjects(const qxapi::IQuorixAPIObjectPtr& object);
    bool ButtonClick(int button);
    void ChangeControlValue(const qxapi::IPropertyControlPtr& control);
    // True only after "Сформировать жгут", which ends the process.
    bool ControlCommand(const qxapi::IPropertyControlPtr& control, int button_id);
    void CheckItemControl(const qxapi::IPropertyControlPtr& control, int item, bool state);
    bool OnBeginPaintGl(unsigned int, const qxapi::IOpenGLObjectPtr&) { return true; }
    void OnClosePaintGl(unsigned int, const qxapi::IOpenGLObjectPtr&) {}
    bool OnMouseMoveHandler(const qxapi::IPressedKeysPtr&, int, int) { return true; }
    bool OnMouseDownHandler(const qxapi::IPressedKeysPtr&, int, int) { return true; }

    // Forgets every pick: points, gathered curves, both lists, the chain, selection and highlight.
    void RepeatSelection();
    // The proposed route of the link named nameLink: two temporary splines join its contacts to the
    // nearest route ends, and the chain between them (without the temporaries) is listed and
    // selected. Both temporaries go again when no chain joins them.
    void RouteBuilding(QString nameLink);
    // For the link named nameLink: its connection (by the link's "id" row, the first record with
    // that id) is looked up, and the route ends nearest to
    // its start pin (numLine1, numVertex1) and end pin (numLine2, numVertex2) are found among the
    // part's splines by index and vertex 0 or count - 1. False when any of it is missing; the four
    // integers stay as they were when the link or its record is not found.
    bool FindNearestPoints(QString nameLink, int* numLine1, int* numVertex1, int* numLine2, int* numVertex2);
    // "Использовать связь как маршрут": the first ticked link's connection gets a route of one spline
    // from pin to pin, tangent at each pin to its feature's edge in the shorter direction, with its
    // attributes and tube, in place of its earlier route; the link then leaves the list. A link
    // without a connection or pins stays listed; nothing ticked does nothing.
    void UseConnectionAsRoute();
    // "Создать провода": for every listed link, its connection's route through the picked route
    // curves, joined to each pin by a connecting spline (one already reaching the pin is reused),
    // replaces the connection's earlier route; attributes, tube and visibility follow, then the
    // picks are forgotten. Curves that make no chain build nothing; a link without a connection is
    // skipped; a link without pins ends the run with the lists kept.
    void CreateCables();
    // The same for the named links along the named route curves, the lists left as they are; false
    // when a link without pins ended it.
    bool CreateCables(const std::vector<std::wstring>& links, const std::vector<std::wstring>& curves);

    // The connection looked up last: its record (empty when none), its fields and its six parts and
    // pins.
    const std::optional<ConnectionRecord>& LookedUpRecord() const { return connection; }
    const std::vector<QString>& LookedUpParams() const { return params; }
    const std::vector<qxapi::IModelObjectPtr>& LookedUpPins() const { return PartsPins; }
    // The end points placed, in the order picked; empty until placed.
    const qxapi::IControlPointPtr& FirstPoint() const { return point1; }
    const qxapi::IControlPointPtr& SecondPoint() const { return point2; }
    // The route curve singled out last: unselected and highlighted.
    const qxapi::IQuorixAPIObjectPtr& SingledOutCurve() const { return unSelectObject; }

private:
    // The connection of a link object: the first record carrying the link's non-empty "id" goes into
    // connection (emptied first), with params, adress and PartsPins (six entries). False when no
    // record carries it.
    bool LookUpConnection(const qxapi::IModelObjectPtr& link);
    // Both pins of the connection looked up are there.
    bool HasBothPins() const;
    // The route contours of the harness part by their non-empty "trassa_id".
    using RoutesById = std::map<QString, std::vector<qxapi::IModelObjectPtr>>;
    RoutesById ReadRoutes() const;
    // Deletes the route contours (and with them their tubes) listed under the looked-up connection's
    // non-empty id other than laid, the route just laid, which takes their place in the list. False
    // when the host kept one: the earlier routes stay listed, and the journal takes laid back.
    Written ReplaceEarlierRoutes(RoutesById& routes, const qxapi::IContour3DPtr& laid);
    // The route laid for link hidden, the link too, and the route's hidden curves shown; an update
    // the host refuses is noted in the open journal.
    void ShowLaid(const qxapi::IModelObjectPtr& contour, const qxapi::IModelObjectPtr& link) const;
    // The connection attributes and the tube of the looked-up connection on its new route contour.
    // The route's rows and tube; false when the host refused a row or did not make the tube whole.
    // The contour, recorded by CreatePath in the open journal (one is), goes with its undo.
    Written DressRoute(const qxapi::IContour3DPtr& path, float diametr);
    // One link of CreateCables along the picked curves between the chain ends; false when the run
    // is to end (a pin missing).
    struct PickedChain;
    bool CreateCable(PickedChain& chain, const std::wstring& nameLink);
    // The contact point of a pin in the harness part's coordinates: the pin itself when it is a
    // vertex, else the first vertex of its feature. False without one.
    static bool PinPoint(const qxapi::IPartPtr& part, const qxapi::IModelObjectPtr& pin, double* x, double* y, double* z);
    // The chain in order from its start curve on, whichever end the search left it at.
    static std::vector<qxapi::IModelObjectPtr> FromStart(std::vector<qxapi::IModelObjectPtr> chain,
                                                         const qxapi::IModelObjectPtr& start);
    void RemoveTickedLinks();
    void SelectAllLinks();
    void RemoveTickedCurves();
    void SingleOutCurve();
    bool PickCurve(const qxapi::IQuorixAPIObjectPtr& object);
    void PickVertex(const qxapi::IQuorixAPIObjectPtr& object);
    // The shortest chain from the first picked point to the second, listed and selected; a chain
    // whose two end curves are both contact segments is not taken.
    void ChooseChain();
    // A control point in the harness part on the picked vertex, at (x, y, z); empty when the host
    // makes none.
    qxapi::IControlPointPtr CreateControlPoint(const qxapi::IModelObjectPtr& vertex, double x, double y, double z);
    // A two-vertex spline from the vertex of the route curve to the pin (of no length, unbuilt, when
    // the vertex lies on the pin); empty, nothing left and told, when the host did not make or build it.
    qxapi::IModelObjectPtr CreateConnectingSpline(const qxapi::IModelObjectPtr& curve, int vertex,
                                                  const qxapi::IModelObjectPtr& pin);
    // The model object of a listed name in the harness part.
    qxapi::IQuorixAPIObjectPtr FindCurve(const std::wstring& name) const;
    // Lists vecPath in listSpline and selects it, nothing else selected or highlighted.
    void ListChain();
    // Empties the list (when given), the selection and the highlighting.
    void ClearShown(const qxapi::IPropertyEditListPtr& list);
    // Deletes the end points placed (the handles stay).
    void DeletePoints();

    qxapi::IPropertyControlsPtr pControls;
    qxapi::IPropertyTextButtonPtr buttonSelect, buttonPathAsRoute;
    qxapi::IPropertyEditListPtr listLink, listSpline;
    qxapi::IPropertyListPtr typeBuilding;
    qxapi::IPropertyCheckBoxPtr butAutoRoute;
    qxapi::IPropertyEditCheckBoxPtr firstPoint, secondPoint;
    qxapi::IPropertyTextButtonPtr buttonRepeat, buttonCreate, buttonCreateCord;
    // The route curve singled out last: unselected and highlighted.
    qxapi::IQuorixAPIObjectPtr unSelectObject;

    // From the input.
    qxapi::IPartPtr partCord;
    QMap<int, int> mapIdCable;
    std::vector<ConnectionRecord> tableConnections;
    // Per record: what makes it no connection of its own beside the others (RecordTableFaults).
    std::vector<QStringList> tableFaults;

    // The connection being worked on.
    std::vector<QString> adress;
    std::vector<QString> params;
    std::vector<qxapi::IModelObjectPtr> PartsPins;
    std::optional<ConnectionRecord> connection;

    // Only "Сформировать жгут" sets its flag.
    RoutePickResult result;

    // The picked end points, where they lie in the harness part, and the curves that end at each.
    qxapi::IControlPointPtr point1, point2;
    RoutePoint at1, at2;
    std::vector<qxapi::IModelObjectPtr> splines1, splines2;
    // The harness part's in-place edit, open while the process runs.
    qxapi::IQuorixDocument3DPtr docCord;
};
