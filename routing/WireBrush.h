// Command 595, "Построить кисточку": wires fan out from the pins of a connector or device to one
// node. The user chooses a harness, a connector or device and a component in it, ticks pins, found
// by their names or picked in the model, and chooses the node; each press of the button draws in
// the harness part one spline per ticked pin, from the node to the pin, tangent to the pin's lead-out
// and, on request, to the node's direction. The harness builder opens the same panel, fixed to its
// harness, for contacts drawn by hand.
#pragma once

#include "frame/ProcessPanel.h"
#include "journal/Written.h"
#include "frame/partsearch.h"

#include <qxapi/qxapi.h>

#include <QString>
#include <QStringList>

#include <cstddef>
#include <vector>

// The harness builder's preset: the harness list fixed to the harness of that name (the first one
// when the list holds no such name). Command 595 gives none.
struct WireBrushInput {
    bool fixedHarness = false;
    QString harness;
};

// What a run drew: the splines of every press of the button, in order.
struct WireBrushResult {
    std::vector<qxapi::IModelObjectPtr> splines;
};

class CWireBrush : public CProcessPanel {
public:
    // Ids of the panel's controls.
    enum BrushControlId : int {
        brushCordListId = 0,
        brushApparatListId = 1,
        brushPartListId = 2,
        brushPinListId = 3,
        brushCheckPinsId = 4,
        brushNodeListId = 5,
        brushCheckNodeId = 6,
        brushSmoothId = 7,
        brushButtonId = 8,
    };

    explicit CWireBrush(const WireBrushInput& input = {});
    ~CWireBrush() override;

    // Builds the panel, fills its lists and runs the process; returns when it has ended.
    void CreatePanel();
    // What the last run drew.
    const WireBrushResult& Result() const { return drawn; }

    // The harness part of the harness list's current name (the top part without one).
    const qxapi::IPartPtr& Harness() const { return partCord; }
    // The connector or device chosen in the connector list; empty when its text names none.
    const qxapi::IPartPtr& ChosenDevice() const { return selectApparat; }
    // The pins and nodes listed, entry i standing for item i of its list, and the current node.
    const std::vector<qxapi::IModelObjectPtr>& ListedPins() const { return selectedPins; }
    const std::vector<qxapi::IModelObjectPtr>& ListedNodes() const { return selectedConnections; }
    const qxapi::IModelObjectPtr& CurrentNode() const { return selectedConnection; }
    // The highlight group of the nodes; the pins' is the base's choose.
    const qxapi::IChooseManagerPtr& NodeHighlight() const { return chooseConnect; }

    bool OnEndProcess();
    bool OnStopProcess() { return true; }
    bool SelectPart(const qxapi::IQuorixAPIObjectPtr&) { return true; }
    bool ExecuteCommand(int) { return true; }
    bool ButtonClick(int) { return true; }
    // Adds the picked vertex (of an edge's feature, a vertex, a conjunctive point) as a pin or as
    // the node, as the ticked check box says. False only for an empty pick.
    bool SelectObjects(const qxapi::IQuorixAPIObjectPtr& object);
    void ChangeControlValue(const qxapi::IPropertyControlPtr& control);
    // The button builds the brush; always false.
    bool ControlCommand(const qxapi::IPropertyControlPtr& control, int code);
    // Brings the pins' highlight in line with their ticks.
    void CheckItemControl(const qxapi::IPropertyControlPtr& control, int index, bool checked);
    // The button is usable with a pin, a node and a ticked pin.
    void CheckEnableCreate();

    // The harness part of the harness list's current name, its connectors and the devices of the
    // assembly into the connector list, then ReadParts.
    void ReadCord();
    // The components of the connector or device chosen in the connector list.
    void ReadParts();
    // The pins and nodes of the chosen component (or connector or device), by their names.
    void GetPinsConnect();

    // One spline per ticked pin from the current node; when the host does not make one of them,
    // none of this press stays, and that is told: the press's failure where the harness lacks some of
    // its splines, and every spline the host keeps. The rows whose routes the splines standing leave
    // unusable (a spline now reaches a pin their route does not end at) are named once, as the
    // documents name a row without route.
    void CreateWireBrush();
    // The first vertex and the first edge of the object's feature (of the feature owning it, for a
    // vertex); each empty when there is none.
    static void GetVertexEdgeObject(qxapi::IModelObjectPtr object, qxapi::IVertexPtr& vertex, qxapi::IEdgePtr& edge);
    // A spline in the harness part from vertex1 (the node) to vertex2 (the pin), each end tangent to
    // its edge in the shorter sense; the node end only with smooth entry. Nothing without both
    // vertices or the harness part, or for a pin on the node itself. False when the host did not
    // open the harness, make the spline or build it: a spline made and not built is left, as
    // unbuilt, for the press's journal to take back with the press's other splines.
    Written CreateSplineBrush(qxapi::IVertexPtr vertex1, qxapi::IEdgePtr edge1, qxapi::IVertexPtr vertex2,
                              qxapi::IEdgePtr edge2);
    // Whether a spline goes from node to pin: both given, the harness part known, the pin not on the
    // node itself.
    bool DrawsBrushSpline(const qxapi::IVertexPtr& node, const qxapi::IVertexPtr& pin) const;

private:
    void ChooseComponent();
    // Names the rows whose routes the splines now standing leave unusable, beyond those before.
    void ReportRowsLeftUnrouted(const QStringList& unroutedBefore) const;
    void ChooseNode();

    // The preset of the input; cleared at the end of a run.
    bool isCreateSelectPath = false;
    QString selectRefDesCord;

    qxapi::IPropertyControlsPtr pControls;
    qxapi::IPropertyListPtr cordList, apparatList, partList, connectList;
    qxapi::IPropertyEditListPtr listPins;
    qxapi::IPropertyCheckBoxPtr checkPins, checkConnect, enterSmoothly;
    qxapi::IPropertyTextButtonPtr butWireBrush;
    // The nodes' highlight group; the pins' is the base's choose.
    qxapi::IChooseManagerPtr chooseConnect;
    int index = 0;

    PartList partCords;
    qxapi::IPartPtr partCord;
    PartList blockCords, apparats, blockApparats;
    qxapi::IPartPtr apparat, selectApparat, selectBlock;
    // Entry i stands for item i of listPins (of connectList).
    std::vector<qxapi::IModelObjectPtr> selectedPins, selectedConnections;
    qxapi::IModelObjectPtr selectedConnection;
    WireBrushResult drawn;
    // The spline the last CreateSplineBrush made and the host did not build, and whether it was
    // made whole (its ends bound and turned) with only its rebuild refused.
    struct Unbuilt {
        qxapi::IModelObjectPtr spline;
        bool whole = false;
    } unbuilt;
};

// The handler of command 595.
void CreateWireBrushCommand();
