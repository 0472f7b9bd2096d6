#include "documents/TurnBranches.h"

#include "connections/pinsearch.h"
#include "documents/UnfoldingBranches.h"
#include "documents/UnfoldingNodes.h"
#include "documents/VertexFillets.h"
#include "journal/Journal.h"
#include "frame/globals.h"
#include "frame/pickedobjects.h"
#include "frame/tolerances.h"

#include <QString>

#include <cmath>
#include <numbers>
#include <vector>

using namespace qxapi;

namespace {
const wchar_t* const turnPanelCaption = L"Повернуть ветви развертки";

bool turnPointsMeet(const Point3D& a, const Point3D& b) { return PointsMeet(a, b, pointsCoincideTolerance); }

// A polyline vertex in top-part coordinates.
Point3D turnVertexInTop(const IPartPtr& top, const IPartPtr& part, const ICurveVertexParamPtr& vertex)
{
    Point3D p;
    double r = 0;
    if (vertex)
        vertex->GetPoint(p.x, p.y, p.z, r);
    top->ConvertPoint(p.x, p.y, p.z, part);
    return p;
}

IPartPtr turnObjectPart(const IModelObjectPtr& object) { return object ? object->GetPart() : IPartPtr(); }
} // namespace

IPolyLinePtr BranchPolyline(const IPartPtr& part)
{
    const IModelContainerPtr container = part ? part->GetModelContainer() : IModelContainerPtr();
    if (!container)
        return {};
    const std::vector<IModelObjectPtr> lines = container->GetObjects(qx3d_polyline);
    return lines.empty() ? IPolyLinePtr() : IPolyLinePtr(lines.front());
}

double TurnAngleRadians(const std::wstring& text)
{
    const double degrees = std::fmod(UnfoldingNumber(QString::fromStdWString(text)), 360.0);
    return std::isfinite(degrees) ? degrees * std::numbers::pi / 180.0 : 0.0;
}

CTurnBranches::CTurnBranches() : CProcessPanel(L"CTurnBranches") {}

CTurnBranches::~CTurnBranches() = default;

void CTurnBranches::CreatePanel()
{
    if (!quorixApp || !PrepareProcess(turnPanelCaption, pnEscHelp)) {
        LetGo();
        return;
    }
    eventsFrame = FrameEvents();
    if (eventsFrame)
        eventsFrame->AddDeactivateHandler(handlerOwner, [this] { DocumentDeactivate(); });
    const IPropertyTabsPtr tabs = PanelTabs();
    pTab = tabs ? tabs->AddTab(turnPanelCaption) : IPropertyTabPtr();
    pControls = pTab ? pTab->GetControls() : IPropertyControlsPtr();
    if (!pControls) {
        EndProcess();
        LetGo();
        return;
    }
    segment = AddControl<IPropertyEdit>(pControls, qxControlEditStr, L"Сегмент", qxNoControlId);
    vertex = AddControl<IPropertyList>(pControls, qxControlListStr, L"Вершина", vertexListId);
    if (vertex) {
        vertex->AddItem(L"1");
        vertex->AddItem(L"2");
        vertex->SetCurrent(0);
    }
    angle = AddControl<IPropertyEdit>(pControls, qxControlEditStr, L"Угол поворота", qxNoControlId);
    if (angle)
        angle->SetText(L"5");
    if (segment)
        segment->SetReadOnly(true);
    if (vertex)
        vertex->SetReadOnly(true);
    if (angle)
        angle->SetReadOnly(false);
    buttonTurn = AddControl<IPropertyTextButton>(pControls, qxControlTextButton, L"Повернуть", turnButtonId);
    if (buttonTurn)
        buttonTurn->SetVisible(true);
    pTab->SetVisible(true);

    eventsManager = PanelEvents();
    if (eventsManager)
        eventsManager->AddNotifyHandler(handlerOwner, [] {});
    SubscribePanelCallbacks(this);
    events = ProcessEvents();
    if (events) {
        events->AddObjectPickedHandler(handlerOwner, [this](const IQuorixAPIObjectPtr& o) {
            SelectObjects(o);
            return true;
        });
        // The host may end the process on its own: the fillets must come back then as well.
        events->AddEndHandler(handlerOwner, [this] { return OnStopProcess(); });
        events->AddStopHandler(handlerOwner, [this] { return OnStopProcess(); });
    }
    SetFillets(true);
    RunProcess(pTab);
}

void CTurnBranches::ProcessRunEnded()
{
    OnStopProcess();
    eventsFrame = {};
    eventsManager = {};
    events = {};
    point = {};
    vertexLine = {};
}

void CTurnBranches::SetFillets(bool zero)
{
    if (!quorixApp || !doc || !SameObject(IQuorixDocument3DPtr(quorixApp->GetActiveDocument()), doc))
        return;
    // The radii are stored as each vertex is committed; an update the host refuses only leaves the
    // polyline unbuilt until the next rebuild, which loses nothing the unfolding keeps.
    static_cast<void>(SetRadiusNodes(zero));
}

bool CTurnBranches::OnStopProcess()
{
    if (stopped_)
        return true;
    stopped_ = true;
    SetFillets(false);
    EndProcess();
    if (doc) {
        select = doc->GetSelectionManager();
        DeleteMarker();
    }
    return true;
}

bool CTurnBranches::ButtonClick(int code)
{
    if (code == pbEsc)
        OnStopProcess();
    return true;
}

void CTurnBranches::DeleteMarker()
{
    // A marker the host keeps is named.
    if (point && doc)
        DropModelObjects(doc, {IQuorixAPIObjectPtr(point)});
}

bool CTurnBranches::PlaceMarker()
{
    const IPolyLinePtr line = BranchPolyline(segmentPart);
    const IPartPtr top = doc ? doc->GetTopPart() : IPartPtr();
    if (!line || !top || !vertex)
        return false;
    const int index = QString::fromStdWString(vertex->GetCurrentText()).toInt() - 1;
    if (index < 0 || index >= line->GetVertexCount())
        return false;
    vertexLine = line->GetVertexParam(index);
    DeleteMarker();
    point = {};
    const Point3D p = turnVertexInTop(top, segmentPart, vertexLine);
    const IModelContainerPtr container = top->GetModelContainer();
    // A marker of the pick: it goes again, and a refusal of it loses nothing stored.
    const IModelObjectPtr object = MakeModelObject(IQuorixDocument3DPtr(doc), container, qx3d_controlPoint, {{}, true});
    point = IControlPointPtr(object);
    if (!point)
        return false;
    point->AttachTo(vertexLine ? vertexLine->GetVertexObject() : IModelObjectPtr());
    point->SetPoint(p.x, p.y, p.z);
    point->Commit();
    return true;
}

void CTurnBranches::ChangeControlValue(const IPropertyControlPtr& control)
{
    if (!control || control->GetId() != vertexListId || !segmentPart)
        return;
    if (PlaceMarker() && select)
        select->Select({IQuorixAPIObjectPtr(point)});
}

bool CTurnBranches::SelectObjects(const IQuorixAPIObjectPtr& object)
{
    const IPartPtr top = doc ? doc->GetTopPart() : IPartPtr();
    const IPartsPtr parts = top ? top->GetParts() : IPartsPtr();
    if (!object || object->GetAPIObjectType() != qxObjectEdge)
        return true;
    if (select)
        select->UnselectAll();
    const IEdgePtr edge(object);
    const IPartPtr owner = turnObjectPart(IModelObjectPtr(object));
    if (!edge || !owner || !parts)
        return true;
    Point3D a, b;
    edge->GetEndPoint(1, a.x, a.y, a.z);
    edge->GetEndPoint(0, b.x, b.y, b.z);
    top->ConvertPoint(a.x, a.y, a.z, owner);
    top->ConvertPoint(b.x, b.y, b.z, owner);
    const int count = parts->GetCount();
    bool ownerMatched = false;
    for (int i = 0; i < count; ++i) {
        const IPartPtr part = parts->GetItem(i);
        const IPolyLinePtr line = BranchPolyline(part);
        if (!line || line->GetVertexCount() < 2)
            continue;
        const Point3D v0 = turnVertexInTop(top, part, line->GetVertexParam(0));
        const Point3D v1 = turnVertexInTop(top, part, line->GetVertexParam(1));
        // Of branches lying on one another, the one whose edge was picked is the one meant.
        if (((turnPointsMeet(a, v0) && turnPointsMeet(b, v1)) || (turnPointsMeet(b, v0) && turnPointsMeet(a, v1))) && !ownerMatched) {
            segmentPart = part;
            ownerMatched = SameObject(part, owner);
        }
    }
    if (!segmentPart)
        return true;
    if (segment)
        segment->SetText(segmentPart->GetName());
    if (PlaceMarker() && select)
        select->Select({IQuorixAPIObjectPtr(segmentPart), object, IQuorixAPIObjectPtr(point)});
    return true;
}

bool CTurnBranches::ControlCommand(const IPropertyControlPtr& control, int)
{
    if (!control || control->GetId() != turnButtonId || !segmentPart || !vertexLine || !doc)
        return false;
    TurnBranch();
    return false;
}

void CTurnBranches::TurnBranch()
{
    const IPartPtr top = doc->GetTopPart();
    if (!top)
        return;
    // Every part released; only the neighbour across the pivot is held below.
    if (const IPartsPtr parts = top->GetParts())
        for (int i = 0; i < parts->GetCount(); ++i)
            if (const IPartPtr part = parts->GetItem(i))
                part->SetFixed(false);

    // The last coincidence mate at the pivot names the neighbour.
    const IMateConstraints3DPtr mates = doc->GetMateConstraints();
    const int mateCount = mates ? mates->GetCount() : 0;
    IPartPtr partMate1, partMate2;
    for (int k = 0; k < mateCount; ++k) {
        const IMateConstraint3DPtr mate = mates->GetItem(k);
        if (!mate)
            continue;
        const IModelObjectPtr first = mate->GetFirstObject(), second = mate->GetSecondObject();
        const bool atPivot = (first && SameObject(first, vertexLine->GetVertexObject()))
                             || (second && SameObject(second, vertexLine->GetVertexObject()));
        if (atPivot && mate->GetType() == mc_Coincidence) {
            partMate1 = turnObjectPart(first);
            partMate2 = turnObjectPart(second);
        }
    }
    // The other mates of that pair would hold the angle: off. The neighbour stays where it is. A mate
    // the host keeps on would hold the branch: nothing turns, and the mates turned off go on again.
    Journal excluded;
    if (partMate1 && partMate2) {
        for (int k = 0; k < mateCount; ++k) {
            const IMateConstraint3DPtr mate = mates->GetItem(k);
            if (!mate)
                continue;
            const IPartPtr p1 = turnObjectPart(mate->GetFirstObject()), p2 = turnObjectPart(mate->GetSecondObject());
            const bool joinsPair = (SameObject(p1, partMate1) && SameObject(p2, partMate2))
                                   || (SameObject(p1, partMate2) && SameObject(p2, partMate1));
            if (!joinsPair)
                continue;
            if (mate->GetType() != mc_Coincidence) {
                const IFeaturePtr feature{mate};
                if (feature)
                    feature->SetExcluded(true);
                const IQuorixAPIObjectPtr object(mate);
                if (!mate->Update()) {
                    if (feature)
                        feature->SetExcluded(false);
                    Journal::noteRefused(IQuorixDocumentPtr(doc), object);
                    excluded.fail();
                    return;
                }
                Journal::record(IQuorixDocumentPtr(doc), {JournalSubject::Object, object, {}}, [mate, feature] {
                    if (feature)
                        feature->SetExcluded(false);
                    return Written(mate->Update());
                });
            }
            const IPartPtr neighbour = SameObject(partMate1, segmentPart) ? partMate2 : partMate1;
            neighbour->SetFixed(true);
        }
    }

    excluded.commit();
    const std::wstring text = angle ? angle->GetText() : std::wstring();
    if (angle)
        angle->SetText(text);
    const Point3D pivot = turnVertexInTop(top, segmentPart, vertexLine);
    if (const IComponentPositionerPtr positioner = doc->GetComponentPositioner()) {
        // The axis through the vertex square to the board: every branch part is held parallel to the
        // top plane XOY, and the branches fan out in it, so a turn about any other axis would lift
        // the branch out of the unfolding's plane.
        positioner->SetAxis(pivot.x, pivot.y, pivot.z, pivot.x, pivot.y, pivot.z + 10);
        positioner->SetPart(segmentPart, pnRotate);
        positioner->Rotate(TurnAngleRadians(text));
        positioner->Finish();
    }
    doc->Rebuild();
}
