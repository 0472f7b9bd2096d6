// Command 906, "Копировать/преобразовать кривые": curves picked in a source harness (or all its
// splines) are copied into a target harness as splines, other curves converted edge by edge into
// splines joined where their ends meet; on request the sources are deleted, which with one harness
// as source and target converts in place.
#pragma once

#include "frame/ProcessPanel.h"
#include "frame/partsearch.h"

#include <qxapi/qxapi.h>

#include <vector>

class CCopyCurves : public CProcessPanel {
public:
    // Ids of the panel's controls.
    enum ControlId {
        idSourceList = 1,
        idCurveList = 2,
        idSelectAllSplines = 3,
        idHiddenCurves = 4,
        idTargetList = 5,
        idRemove = 6,
        idCopyCurves = 7
    };

    // Builds the panel and runs the process; returns when it has ended.
    CCopyCurves();
    ~CCopyCurves() override;

    bool SelectPart(const qxapi::IQuorixAPIObjectPtr&) { return true; }
    bool OnEndProcess();
    bool OnStopProcess() { return true; }
    bool ExecuteCommand(int) { return true; }
    // Lists the curve of an edge picked in the source harness; false when the pick is no curve
    // there.
    bool SelectObjects(const qxapi::IQuorixAPIObjectPtr& object);
    // The two harness lists.
    void ChangeControlValue(const qxapi::IPropertyControlPtr& control);
    // The curve list (code 0 selects the ticked curve) and the three buttons. Always false.
    bool ControlCommand(const qxapi::IPropertyControlPtr& control, int button_id);
    bool ButtonClick(int) { return true; }
    void CheckItemControl(const qxapi::IPropertyControlPtr&, int, bool) {}

    qxapi::IPropertyListPtr listBoxCord, listBoxCord1;
    qxapi::IPropertyEditListPtr listCurves;
    qxapi::IPropertyTextButtonPtr butSelectAllSplines, butHiddenCurves, butCopyCurves;
    qxapi::IPropertyCheckBoxPtr butRemove;
    int index = 0;
    // Entry 0 is the source (target) harness part; the top part for "-------".
    PartList partOut, partTo;

private:
    qxapi::IModelObjectPtr ListedCurve(int item);
    void SelectCheckedCurve();
    void SelectAllSplines();
    void ToggleHiddenCurves();
    void CopyListedCurves();
    // The new splines, in creation order, appended to splines.
    void CopySpline(const qxapi::ISpline3DPtr& source, std::vector<qxapi::ISpline3DPtr>& splines);
    void ConvertCurve(const qxapi::IModelObjectPtr& curve, std::vector<qxapi::ISpline3DPtr>& splines);
    void DeleteListedCurves(const qxapi::IDocumentsPtr& documents);
    qxapi::ISelectionManagerPtr Selection();
};

// Ties each spline's ends to the ends of earlier splines that lie at exactly the same point and
// selects them all.
void JoinCopiedSplines(const std::vector<qxapi::ISpline3DPtr>& splines, const qxapi::ISelectionManagerPtr& select);

// The handler of command 906.
void CopyCurves();
