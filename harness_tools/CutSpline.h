// Command 907, "Разделить траекторию": the user chooses a harness, picks one of its route splines
// and an interior vertex of it, and "Разделить" replaces the spline by two splines meeting
// tangentially at that vertex, built from its vertices or, with "Точная форма", from points along
// its curve. The old spline is kept as "Deleted", hidden; the route contours over it are deleted.
#pragma once

#include "frame/ProcessPanel.h"
#include "frame/partsearch.h"

#include <qxapi/qxapi.h>

#include <cstddef>
#include <functional>

// What became of a cut.
enum class CutOutcome {
    Made,
    OutsideHarness, // the spline lies in another part than the harness worked on
    TooFewVertices, // no inner vertex to cut at
    NotMade,        // the host refused some of it; the model is as it was
};

class CCutSpline : public CProcessPanel {
public:
    // Ids of the panel's controls; the two name edits have none of their own.
    enum ControlId { idCordList = 0, idSelectSpline = 1, idSelectVertex = 2, idCutSpline = 3, idAccurate = 4 };

    // Builds the panel and runs the process; returns when it has ended.
    CCutSpline();
    ~CCutSpline() override;

    // Restores the draw mode, ends the harness edit begun here (keeping its changes) and ends the
    // process.
    bool OnEndProcess();
    bool OnStopProcess() { return true; }
    bool SelectPart(const qxapi::IQuorixAPIObjectPtr&) { return true; }
    bool ExecuteCommand(int) { return true; }
    // A spline of the chosen part, or a vertex lying on an interior vertex of a spline of its part;
    // false only for an empty pick.
    bool SelectObjects(const qxapi::IQuorixAPIObjectPtr& object);
    bool ButtonClick(int) { return true; }
    // The harness list: the part chosen is opened for editing, its splines shown and highlighted.
    void ChangeControlValue(const qxapi::IPropertyControlPtr& control);
    // "Разделить": the split, then the end of the process; a refused split says why and the
    // process goes on with its picks cleared. Always false.
    bool ControlCommand(const qxapi::IPropertyControlPtr& control, int code);
    void CheckItemControl(const qxapi::IPropertyControlPtr&, int, bool) {}

    // Takes over the harness the list shows; the top part when it names none.
    void ReadCord();
    // Replaces splineSelect by two splines meeting at its vertex numVertexSelect; otherwise the
    // model stays as it was.
    CutOutcome CutSpline();

    // The harness worked on, and the spline and the number of its vertex picked (empty and 0 while
    // none is).
    const qxapi::IPartPtr& Harness() const { return partCord; }
    const qxapi::ISpline3DPtr& PickedSpline() const { return splineSelect; }
    int PickedVertex() const { return numVertexSelect; }

private:
    qxapi::IPropertyListPtr cordList;
    qxapi::IPropertyEditPtr nameBox, markBox, selectSpline, selectVertex;
    qxapi::IPropertyTextButtonPtr butCutSpline;
    qxapi::IPropertyCheckBoxPtr butAccurate;
    qxapi::ISpline3DPtr splineSelect;
    qxapi::IVertexPtr vertexSelect;
    int numVertexSelect = 0;
    int drawMode = 0;
    PartList partCords;
    qxapi::IPartPtr partCord;

    // The spline and vertex picked are forgotten, with their edits, and the button disabled.
    void ClearPicks();
    void HighlightVertices(const qxapi::ISpline3DPtr& spline, int from, int to);
    // The part whose in-place edit this process began and has not ended.
    qxapi::IPartPtr editedPart;
    // The user's draw mode is saved once, when the process first forces its own.
    bool drawModeForced = false;
};

// Where the samples of a curve are cut at parameter t: the first part holds the samples [0,
// firstEnd), those at least `window` before t (the first sample always); the second part the
// samples [secondBegin, count - 1), those at least `window` after t, the last sample left to the
// curve's end vertex. paramOf gives a sample's parameter, rising along the samples; it is asked
// O(log count) times.
struct SampleCut {
    std::size_t firstEnd = 0;
    std::size_t secondBegin = 0;
};
SampleCut CutSamplesAt(std::size_t count, double t, double window, const std::function<double(std::size_t)>& paramOf);

// Replaces splineSelect, a spline of partCord (open for editing in doc), by two splines of partCord
// meeting at its vertex m, built from its vertices or, when accurate, from samples along its curve;
// the old spline is renamed "Deleted" and hidden, its material tubes are laid again along the halves
// and the route contours over it are deleted, with one message. Otherwise the model stays as it was.
CutOutcome CutSplineAt(const qxapi::IQuorixDocument3DPtr& doc, const qxapi::IPartPtr& partCord,
                 const qxapi::ISpline3DPtr& splineSelect, int m, bool accurate);

// The handler of command 907.
void CutSpline();
