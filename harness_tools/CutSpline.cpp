#include "harness_tools/CutSpline.h"

#include "connections/pinsearch.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "journal/Journal.h"
#include "frame/PropertyPanels.h"
#include "frame/MaterialTube.h"
#include "frame/globals.h"
#include "frame/pickedobjects.h"
#include "frame/tolerances.h"
#include "routing/vertexparams.h"

#include <QString>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

using namespace qxapi;

namespace {

const std::wstring cutSplineCaption = L"Разделить траекторию";
// The first item of the harness list: no harness, the document's top part (nine hyphens).
const std::wstring cutNoHarnessItem = L"---------";

// A vertex of a half, given by its coordinates, or bound to a model object.
struct CutVertex {
    std::array<double, 3> point{};
    double r = 0;
    IModelObjectPtr object;
};

IModelObjectPtr cutVertexObject(const ISpline3DPtr& spline, int index)
{
    const ICurveVertexParamPtr vp = spline ? spline->GetVertexParam(index) : ICurveVertexParamPtr();
    return vp ? vp->GetVertexObject() : IModelObjectPtr();
}

double cutVertexRadius(const ICurveVertexParamPtr& vp)
{
    double x = 0, y = 0, z = 0, r = 0;
    if (vp)
        vp->GetPoint(x, y, z, r);
    return r;
}

// A new spline of the container through the vertices, each committed, then updated; empty when
// the host refuses any of it (what was made is recorded in the open journal, to be taken back). A
// refusal is the document's that holds the cut spline.
ISpline3DPtr buildCutHalf(const IQuorixDocument3DPtr& doc, const IModelContainerPtr& container,
                          const std::vector<CutVertex>& vertices, const IModelObjectPtr& cut)
{
    const ISpline3DPtr spline(MakeModelObject(doc, container, qx3d_spline, IQuorixAPIObjectPtr(cut)));
    if (!spline)
        return {};
    for (std::size_t k = 0; k < vertices.size(); ++k) {
        const ICurveVertexParamPtr vp = spline->InsertVertex(static_cast<int>(k));
        if (!vp)
            return {};
        const CutVertex& v = vertices[k];
        if (v.object)
            vp->SetAssociatedObject(v.object, v.r);
        else
            vp->SetPoint(v.point[0], v.point[1], v.point[2], v.r);
        vp->Commit();
    }
    return IModelObjectPtr(spline)->Update() ? spline : ISpline3DPtr();
}

} // namespace

SampleCut CutSamplesAt(std::size_t count, double t, double window, const std::function<double(std::size_t)>& paramOf)
{
    SampleCut cut;
    if (count == 0)
        return cut;
    // The first index in [from, count) whose parameter passes, the parameters rising.
    const auto firstPassing = [&](std::size_t from, const std::function<bool(double)>& passes) {
        std::size_t low = from, high = count;
        while (low < high) {
            const std::size_t mid = low + (high - low) / 2;
            if (passes(paramOf(mid)))
                high = mid;
            else
                low = mid + 1;
        }
        return low;
    };
    cut.firstEnd = std::max<std::size_t>(1, firstPassing(1, [&](double tj) { return t - tj < window; }));
    cut.secondBegin = std::min(count - 1, firstPassing(cut.firstEnd, [&](double tj) { return tj - t >= window; }));
    return cut;
}

CCutSpline::CCutSpline() : CProcessPanel(L"CCutSpline")
{
    if (!PrepareProcess(cutSplineCaption, pnEscHelp))
        return;
    IPropertyTabsPtr tabs = PanelTabs();
    IPropertyTabPtr tab = tabs ? tabs->AddTab(cutSplineCaption) : IPropertyTabPtr();
    if (!tab)
        return;
    IPropertyControlsPtr controls = tab->GetControls();
    cordList = AddControl<IPropertyList>(controls, qxControlListStr, L"БЦО жгута", idCordList);
    const auto nameEdit = [&](const std::wstring& caption) {
        IPropertyEditPtr edit(controls ? controls->AddControl(qxControlEditStr) : IPropertyControlPtr());
        if (edit) {
            edit->SetCaption(caption);
            edit->SetReadOnly(true);
        }
        return edit;
    };
    nameBox = nameEdit(L"Наименование");
    markBox = nameEdit(L"Обозначение");
    int index = 0;
    partCords = GetCords(QString(), &index);
    if (cordList) {
        cordList->SetReadOnly(true);
        cordList->AddItem(cutNoHarnessItem);
        for (const auto& [part, name] : partCords)
            cordList->AddItem(name.toStdWString());
        cordList->SetListOption(1);
        cordList->SetCurrent(0);
    }
    selectSpline = AddControl<IPropertyEdit>(controls, qxControlEditStr, L"Укажите сплайн", idSelectSpline);
    if (selectSpline)
        selectSpline->SetReadOnly(true);
    selectVertex = AddControl<IPropertyEdit>(controls, qxControlEditStr, L"Укажите вершину сплайна", idSelectVertex);
    if (selectVertex)
        selectVertex->SetReadOnly(true);
    butAccurate = AddControl<IPropertyCheckBox>(controls, qxControlCheckBox, L"Точная форма", idAccurate);
    if (butAccurate) {
        butAccurate->SetChecked(false);
        butAccurate->SetVisible(true);
    }
    butCutSpline = AddControl<IPropertyTextButton>(controls, qxControlTextButton, L"Разделить", idCutSpline);
    if (butCutSpline)
        butCutSpline->SetEnabled(false);
    tab->SetVisible(true);

    SubscribeCallbacks(this);
    partCord = doc->GetTopPart();
    HiddenModels(partCord, {qx3d_spline}, false);
    HiddenModels(partCord, {qx3d_Contour3D}, true);
    drawMode = doc->GetDrawMode();
    RunProcess(tab);
}

CCutSpline::~CCutSpline() = default;

bool CCutSpline::OnEndProcess()
{
    if (partCord && doc)
        doc->SetDrawMode(drawMode);
    if (editedPart) {
        editedPart->EndEdit(true);
        editedPart = {};
    }
    EndProcess();
    return true;
}

bool CCutSpline::ControlCommand(const IPropertyControlPtr& control, int)
{
    if (!control || control->GetId() != idCutSpline)
        return false;
    if (RefuseSharedHarnessFile(PanelListText(cordList))) {
        ClearPicks();
        return false;
    }
    // The cut keeps what it made; what the host kept of what it took back or replaced is named.
    Journal journal;
    const CutOutcome outcome = CutSpline();
    if (outcome == CutOutcome::Made) {
        journal.commit();
        OnEndProcess();
        return false;
    }
    const wchar_t* reason = outcome == CutOutcome::OutsideHarness   ? L"Сплайн не принадлежит выбранному жгуту"
                            : outcome == CutOutcome::TooFewVertices ? L"У сплайна меньше трёх вершин"
                                                                    : L"Сплайн не удалось разделить";
    // A refused write names the document the cut was for beside the reason.
    const bool refused = journal.refused();
    journal.commit(refused ? translateTextToQString(reason) + u'\n' + NotWrittenMessage(ModelDocumentName(IQuorixDocumentPtr(doc), partCord))
                           : QString());
    if (!refused && quorixApp)
        quorixApp->MessageBox(translateTextToWString(reason), captionMessage.toStdWString(), qxMessageInformation,
                              qxButtonSetOk, 1);
    ClearPicks();
    return false;
}

void CCutSpline::ClearPicks()
{
    splineSelect = {};
    vertexSelect = {};
    numVertexSelect = 0;
    if (selectSpline)
        selectSpline->SetText(L"");
    if (selectVertex)
        selectVertex->SetText(L"");
    if (butCutSpline)
        butCutSpline->SetEnabled(false);
    if (select)
        select->UnselectAll();
}

void CCutSpline::ReadCord()
{
    const std::wstring text = cordList ? cordList->GetCurrentText() : std::wstring();
    partCord = doc->GetTopPart();
    for (const auto& [part, name] : partCords)
        if (name.toStdWString() == text) {
            if (nameBox)
                nameBox->SetText(part->GetName());
            if (markBox)
                markBox->SetText(part->GetMarking());
            partCord = part;
            break;
        }
}

void CCutSpline::HighlightVertices(const ISpline3DPtr& spline, int from, int to)
{
    if (!choose || !spline)
        return;
    for (int j = from; j < to; ++j)
        if (const IModelObjectPtr vertex = cutVertexObject(spline, j))
            choose->Choose({IQuorixAPIObjectPtr(vertex)});
}

void CCutSpline::ChangeControlValue(const IPropertyControlPtr& control)
{
    if (!control || control->GetId() != idCordList)
        return;
    ReadCord();
    // One edit open at a time: the one begun before ends, keeping its changes, first.
    if (editedPart) {
        editedPart->EndEdit(true);
        editedPart = {};
    }
    // A harness file that two harnesses show is not opened: a cut in it would change both.
    if (RefuseSharedHarnessFile(PanelListText(cordList)))
        return;
    // A harness the host does not open for editing is cut in nowhere: the user hears so at once.
    if (!BeginEditPart(partCord)) {
        ShowNotWritten(IQuorixDocumentPtr(doc), partCord);
        return;
    }
    editedPart = partCord;
    HiddenModels(partCord, {qx3d_spline}, false);
    HiddenModels(partCord, {qx3d_Contour3D}, true);
    if (!drawModeForced) {
        drawMode = doc->GetDrawMode();
        drawModeForced = true;
    }
    doc->SetDrawMode(0);
    const IModelContainerPtr container = partCord->GetModelContainer();
    for (const IModelObjectPtr& object : container ? container->GetObjects(qx3d_spline) : std::vector<IModelObjectPtr>()) {
        const ISpline3DPtr spline(object);
        if (!object->IsHidden())
            HighlightVertices(spline, 0, spline ? spline->GetVertexCount() : 0);
    }
}

bool CCutSpline::SelectObjects(const IQuorixAPIObjectPtr& object)
{
    if (!object)
        return false;
    const int type = object->GetAPIObjectType();
    if (type == qxObjectSpline3D && partCord && SameObject(object->GetParent(), IQuorixAPIObjectPtr(partCord))) {
        const ISpline3DPtr spline(object);
        const IModelObjectPtr model(object);
        if (!spline || !model || model->IsHidden())
            return true;
        if (selectSpline)
            selectSpline->SetText(model->GetName());
        if (select)
            select->Select({object});
        splineSelect = spline;
        if (selectVertex)
            selectVertex->SetText(L"");
        if (butCutSpline)
            butCutSpline->SetEnabled(false);
        HighlightVertices(spline, 0, spline->GetVertexCount());
        return true;
    }
    if (type != qxObjectVertex)
        return true;
    if (select)
        select->UnselectAll();
    const IModelObjectPtr vertexObject(object);
    const IVertexPtr vertex(object);
    const IPartPtr part = vertexObject ? vertexObject->GetPart() : IPartPtr();
    const IModelContainerPtr container = part ? part->GetModelContainer() : IModelContainerPtr();
    if (!vertex || !container)
        return true;
    double x = 0, y = 0, z = 0;
    vertex->GetPoint(x, y, z);
    // Only a shown spline is offered: one an earlier cut hid lies under its halves, and cutting it
    // again would lay each stretch twice.
    for (const IModelObjectPtr& candidate : container->GetObjects(qx3d_spline)) {
        const ISpline3DPtr spline(candidate);
        if (!spline || candidate->IsHidden())
            continue;
        const int count = spline->GetVertexCount();
        for (int j = 1; j < count - 1; ++j) {
            const ICurveVertexParamPtr vp = spline->GetVertexParam(j);
            if (!vp)
                continue;
            HighlightVertices(spline, j, j + 1);
            const auto [x1, y1, z1] = VertexPointOf(vp);
            if (!CoincidenceOfPoint3D(x, y, z, x1, y1, z1, pointsCoincideTolerance))
                continue;
            if (selectSpline)
                selectSpline->SetText(candidate->GetName());
            if (select)
                select->Select({IQuorixAPIObjectPtr(candidate)});
            if (selectVertex)
                selectVertex->SetText(translateTextToWString(L"Вершина:") + std::to_wstring(j + 1));
            if (select)
                select->Select({object});
            splineSelect = spline;
            vertexSelect = vertex;
            numVertexSelect = j;
            if (butCutSpline)
                butCutSpline->SetEnabled(true);
        }
    }
    return true;
}

CutOutcome CCutSpline::CutSpline()
{
    // A harness whose editing could not be begun is not cut in.
    if (!partCord || !doc || (!SameObject(partCord, doc->GetTopPart()) && !(editedPart && SameObject(editedPart, partCord))))
        return CutOutcome::NotMade;
    return CutSplineAt(doc, partCord, splineSelect, numVertexSelect, butAccurate && butAccurate->IsChecked());
}

CutOutcome CutSplineAt(const IQuorixDocument3DPtr& doc, const IPartPtr& partCord, const ISpline3DPtr& splineSelect, int m,
                       bool accurate)
{
    const IModelObjectPtr old(splineSelect);
    if (!old || !partCord || !doc || old->IsHidden())
        return CutOutcome::NotMade;
    // The halves are made in the part worked on: a spline of another part is not cut there.
    if (!SameObject(old->GetPart(), partCord))
        return CutOutcome::OutsideHarness;
    const int count = splineSelect->GetVertexCount();
    if (count < 3)
        return CutOutcome::TooFewVertices;
    if (m < 1 || m > count - 2)
        return CutOutcome::NotMade;
    const IModelContainerPtr container = partCord->GetModelContainer();
    const ICurveVertexParamPtr picked = splineSelect->GetVertexParam(m);
    const IModelObjectPtr pickedObject = picked ? picked->GetVertexObject() : IModelObjectPtr();
    const IModelObjectPtr lastObject = cutVertexObject(splineSelect, count - 1);
    if (!container || !pickedObject || !lastObject)
        return CutOutcome::NotMade;

    // The two halves: the first ends at the picked vertex; the second starts on it and ends on
    // the old spline's last vertex.
    std::vector<CutVertex> first, second;
    const double pickedRadius = cutVertexRadius(picked);
    if (accurate) {
        const IMathCurve3DPtr curve = old->GetMathCurve();
        const std::vector<float> samples = curve ? curve->Approximate(0.0) : std::vector<float>();
        const std::size_t n = samples.size() / 3;
        if (n < 2)
            return CutOutcome::NotMade;
        const std::array<double, 3> at = VertexPointOf(picked);
        double t = 0;
        if (!curve->Project(at[0], at[1], at[2], false, t))
            return CutOutcome::NotMade;
        const auto sample = [&samples](std::size_t j) {
            return std::array<double, 3>{samples[3 * j], samples[3 * j + 1], samples[3 * j + 2]};
        };
        const SampleCut cut = CutSamplesAt(n, t, cutSampleWindow, [&](std::size_t j) {
            const std::array<double, 3> p = sample(j);
            double tj = 0;
            return curve->Project(p[0], p[1], p[2], false, tj) ? tj : 0.0;
        });
        for (std::size_t j = 0; j < cut.firstEnd; ++j)
            first.push_back({sample(j), 0.0, {}});
        first.push_back({at, 0.0, {}});
        second.push_back({{}, 0.0, pickedObject});
        for (std::size_t j = cut.secondBegin; j + 1 < n; ++j)
            second.push_back({sample(j), 0.0, {}});
    } else {
        for (int i = 0; i <= m; ++i) {
            const ICurveVertexParamPtr vp = splineSelect->GetVertexParam(i);
            first.push_back({VertexPointOf(vp), cutVertexRadius(vp), {}});
        }
        second.push_back({{}, pickedRadius, pickedObject});
        for (int i = m + 1; i < count - 1; ++i) {
            const ICurveVertexParamPtr vp = splineSelect->GetVertexParam(i);
            second.push_back({VertexPointOf(vp), cutVertexRadius(vp), {}});
        }
    }
    second.push_back({{}, 0.0, lastObject});

    // Whatever fails from here is taken back, so the model stays as it was: the halves made and the
    // old spline's name and look, in a journal of the cut; halves the host keeps, or an old spline it
    // keeps changed, are named by the command's journal. The cut is not made either way.
    Journal cutting;
    const auto undo = [&] {
        Journal::noteRefused(IQuorixDocumentPtr(doc), IQuorixAPIObjectPtr(old));
        cutting.giveUp("a write refused: taken back whole, the caller tells it");
        return CutOutcome::NotMade;
    };
    const ISpline3DPtr splineNew1 = buildCutHalf(doc, container, first, old);
    const ISpline3DPtr splineNew2 = splineNew1 ? buildCutHalf(doc, container, second, old) : ISpline3DPtr();
    if (!splineNew2)
        return undo();

    const IModelObjectPtr new1(splineNew1), new2(splineNew2);
    doc->MoveFeatures({new1->GetFeature(), new2->GetFeature()}, old->GetFeature());
    const Written bound = InsertAssociatedVertex(splineSelect, splineNew1, splineNew2);
    const ICurveVertexParamPtr joint = splineNew2->GetVertexParam(0);
    const IModelObjectPtr end1 = cutVertexObject(splineNew1, splineNew1->GetVertexCount() - 1);
    if (!bound || !joint || !end1)
        return undo();
    joint->SetAssociatedObject(end1);
    joint->Commit();
    splineNew2->SetTransitionType(0, qxSTTConstraint);
    splineNew2->SetConstraintKind(0, qxNByPBPCTangent);
    splineNew2->SetConstraintObject(0, new1);
    splineNew2->SetConstraintReverse(0, true);
    if (!new2->Update())
        return undo();

    // The undo is judged by what the spline reads once it is done: an update the host refuses after
    // its name and look came back leaves the spline as it was.
    Journal::record(IQuorixDocumentPtr(doc), {JournalSubject::Object, IQuorixAPIObjectPtr(old), {}},
                    [old, name = old->GetName(), hidden = old->IsHidden()] {
                        old->SetName(name);
                        old->SetHidden(hidden);
                        return Written(old->Update() || (old->GetName() == name && old->IsHidden() == hidden));
                    });
    old->SetName(L"Deleted");
    old->SetHidden(true);
    if (!old->Update())
        return undo();
    cutting.commit();
    // A material laid along the old spline goes over to the halves, so that it stays in view. Old
    // tubes and routes the host keeps are named by the command's journal: the cut stands.
    (void)RelayMaterialTubes(doc, partCord, old, {splineNew1, splineNew2});
    bool needRebuildCord = false;
    for (const IModelObjectPtr& related : old->GetRelatedObjects(2)) {
        const IQuorixAPIObjectPtr object(related);
        if (!object || object->GetAPIObjectType() != qxObjectContour3D)
            continue;
        if (DeleteModelObjects(doc, {object}))
            needRebuildCord = true;
    }
    if (needRebuildCord && quorixApp)
        quorixApp->MessageBox(translateTextToWString(L"Необходимо перестроить модель жгута"),
                              captionMessage.toStdWString(), qxMessageInformation, qxButtonSetOk, 1);
    return CutOutcome::Made;
}

void CutSpline() { CCutSpline process; }
