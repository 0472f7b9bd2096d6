// Command 906, "Копировать/преобразовать кривые": curves picked in a source harness (or all its
// splines) are copied into a target harness as splines, other curves converted edge by edge into
// splines joined where their ends meet; on request the sources are deleted, which with one harness
// as source and target converts in place.
#pragma once

#include "frame/ProcessPanel.h"
#include "frame/partsearch.h"

#include <qxapi/qxapi.h>

#include <QString>
#include <QStringList>

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

// Each object copied in one step (a curve, an edge of a converted one, a vertex of a copied
// spline) with its copy.
using CopiedObjects = std::vector<std::pair<qxapi::IModelObjectPtr, qxapi::IModelObjectPtr>>;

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

    // The source and target harness parts chosen; the top part for "-------", empty before a run.
    qxapi::IPartPtr SourceHarness() const { return partOut.empty() ? qxapi::IPartPtr() : partOut.front().first; }
    qxapi::IPartPtr TargetHarness() const { return partTo.empty() ? qxapi::IPartPtr() : partTo.front().first; }

private:
    qxapi::IPropertyListPtr listBoxCord, listBoxCord1;
    qxapi::IPropertyEditListPtr listCurves;
    qxapi::IPropertyTextButtonPtr butSelectAllSplines, butHiddenCurves, butCopyCurves;
    qxapi::IPropertyCheckBoxPtr butRemove;
    int index = 0;
    // Entry 0 is the source (target) harness part; the top part for "-------".
    PartList partOut, partTo;

    // An item of the curve list with the object it was listed from: the list's own text is only
    // what the user sees, since curves may share a name or have none.
    struct Listed {
        std::wstring text;
        qxapi::IModelObjectPtr object;
    };
    // The objects a part holds now, read once: a listed curve deleted since is not asked anything.
    class LiveObjects {
    public:
        explicit LiveObjects(const qxapi::IPartPtr& part);
        bool Holds(const qxapi::IModelObjectPtr& object) const;

    private:
        std::vector<qxapi::IAPIObjectPtr> held;
        std::unordered_set<qxapi::IAPIObject*> identities;
    };

    // The curve of item i, if it still exists in the source harness.
    qxapi::IModelObjectPtr ListedCurve(int item, const LiveObjects& live);
    void ListCurve(const std::wstring& name, const qxapi::IModelObjectPtr& object);
    void ClearCurveList();
    void SelectCheckedCurve();
    void SelectAllSplines();
    void ToggleHiddenCurves();
    void CopyListedCurves();
    // The new spline appended to splines; false when no whole copy was made.
    bool CopySpline(const qxapi::ISpline3DPtr& source, std::vector<qxapi::ISpline3DPtr>& splines);
    // The document the target part is edited in while a copy runs: the copies are made there.
    qxapi::IQuorixDocument3DPtr targetDoc;
    // One new spline per edge appended to splines, each edge noted with its spline (the curve too
    // when it gave one); false unless every edge gave one.
    bool ConvertCurve(const qxapi::IModelObjectPtr& curve, std::vector<qxapi::ISpline3DPtr>& splines,
                      CopiedObjects& copied);
    // False when the host kept a curve, named then.
    bool DeleteCopiedCurves(const qxapi::IDocumentsPtr& documents, const std::vector<qxapi::IModelObjectPtr>& copied);
    qxapi::ISelectionManagerPtr Selection();
    // Once the process has ended, the documents of the copies made whole while another copy of the
    // same process was refused, named as kept.
    void TellKeptCopies();

    std::vector<Listed> listed;
    // A copy of this process the host refused in part, told when it came.
    bool refusedCopy = false;
    // The curves each copy told nothing of changed, by document, in the order met.
    std::vector<std::pair<QString, QStringList>> untoldCopies;
};

// Notes a spline copied vertex by vertex: the curve and each of its vertices with the copy's.
void NoteCopiedSpline(const qxapi::ISpline3DPtr& source, const qxapi::ISpline3DPtr& copy, CopiedObjects& copied);

// Where the copies' vertices are bound (associated object or constraint) to an object copied in the
// same step, they are bound to its copy instead; a binding to anything else that the target part
// does not hold goes, the vertex keeping its point and a lost constraint leaving its end free. A
// copied set so keeps its own bindings and leans on nothing of another harness, nor on what the
// deletion of the sources takes away.
void RebindCopiedSplines(const CopiedObjects& copied, const std::vector<qxapi::ISpline3DPtr>& copies,
                         const qxapi::IPartPtr& target);

// Ties each spline's ends to the ends of earlier splines that lie at exactly the same point and
// selects them all.
void JoinCopiedSplines(const std::vector<qxapi::ISpline3DPtr>& splines, const qxapi::ISelectionManagerPtr& select);

// The handler of command 906.
void CopyCurves();
