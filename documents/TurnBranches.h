// Command 501: the panel that turns a branch of an unfolding about one of its two ends. The user
// picks an edge of a branch, chooses the pivot end in "Вершина", types the angle and presses
// "Повернуть"; the fillets of the unfolding are off while the panel is open.
#pragma once

#include "frame/ProcessPanel.h"

#include <qxapi/qxapi.h>

#include <string>

class CTurnBranches : public CProcessPanel {
public:
    static constexpr int turnButtonId = 1;
    static constexpr int vertexListId = 2;

    CTurnBranches();
    ~CTurnBranches() override;

    // Builds the panel over the active document, takes the fillets out and runs the process; returns
    // when it has ended, with the fillets given back.
    void CreatePanel();
    // Fillets back, then the process ended, its handlers, highlight and selection gone, the marker
    // deleted. Runs once; always true.
    bool OnStopProcess();
    // Esc (2) ends the process; every code is answered true.
    bool ButtonClick(int code);
    // The vertex list moves the marker to the chosen end of the picked branch.
    void ChangeControlValue(const qxapi::IPropertyControlPtr& control);
    // "Повернуть": turns the picked branch about the chosen end; always false.
    bool ControlCommand(const qxapi::IPropertyControlPtr& control, int buttonId);
    void CheckItemControl(const qxapi::IPropertyControlPtr&, int, bool) {}
    // An edge whose two ends lie on the two ends of a branch polyline chooses that branch.
    bool SelectObjects(const qxapi::IQuorixAPIObjectPtr& object);
    void ProcessDeactivate() {}
    void DocumentDeactivate() { OnStopProcess(); }

    // The branch part picked, and the marker on its pivot vertex (in the top part); empty while
    // none is.
    const qxapi::IPartPtr& Branch() const { return segmentPart; }
    const qxapi::IControlPointPtr& Marker() const { return point; }

private:
    qxapi::IPropertyTabPtr pTab;
    qxapi::IPropertyControlsPtr pControls;
    qxapi::IPropertiesManagerEventsPtr eventsManager;
    qxapi::IDocumentFrameEventsPtr eventsFrame;
    qxapi::IProcess3DEventsPtr events;
    qxapi::IPropertyEditPtr segment;
    qxapi::IPropertyListPtr vertex;
    qxapi::IPropertyEditPtr angle;
    qxapi::IPropertyTextButtonPtr buttonTurn;

    // The picked branch part, the pivot vertex of its polyline and the marker on it (top part).
    qxapi::IPartPtr segmentPart;
    qxapi::ICurveVertexParamPtr vertexLine;
    qxapi::IControlPointPtr point;

    // The pivot named by the list, and the marker created anew on it; false when the branch has no
    // such vertex.
    bool PlaceMarker();
    void DeleteMarker();
    void TurnBranch();
    // The fillets of doc, through the routine that works on the active document; nothing while
    // another document is active.
    void SetFillets(bool zero);
    // However the process ended (also by the host alone), the fillets come back and nothing of it
    // stays; then the object lets go of the document's handles.
    void ProcessRunEnded() override;

    bool stopped_ = false;
};

// The first polyline of a part's model, or empty.
qxapi::IPolyLinePtr BranchPolyline(const qxapi::IPartPtr& part);

// The angle text of the panel in radians: degrees in the C locale, taken modulo 360 before the
// conversion so that a huge one stays finite; 0 when it is no finite number.
double TurnAngleRadians(const std::wstring& text);
