#include "harness_tools/CopyCurves.h"

#include "frame/globals.h"
#include "routing/vertexparams.h"

#include <QString>

using namespace qxapi;

namespace {

const std::wstring copyCurvesCaption = L"Копировать/преобразовать кривые";
// The first item of both harness lists: no harness, the document's top part.
const std::wstring noHarnessItem = L"-------";
constexpr double copyApproximation = 0.1;

IQuorixAPIObjectPtr copyApiObject(const IModelObjectPtr& object) { return IQuorixAPIObjectPtr(object); }

void clearEditList(const IPropertyEditListPtr& list)
{
    if (!list)
        return;
    for (int i = list->GetCount() - 1; i >= 0; --i)
        list->RemoveItem(i);
}

IModelObjectPtr copyVertexObject(const ISpline3DPtr& spline, int index)
{
    const ICurveVertexParamPtr vp = spline->GetVertexParam(index);
    return vp ? vp->GetVertexObject() : IModelObjectPtr();
}

} // namespace

CCopyCurves::CCopyCurves() : CProcessPanel(L"CCopyCurves")
{
    if (!PrepareProcess(copyCurvesCaption, pnEscHelp))
        return;
    IPropertyTabsPtr tabs = PanelTabs();
    IPropertyTabPtr tab = tabs ? tabs->AddTab(copyCurvesCaption) : IPropertyTabPtr();
    if (!tab)
        return;
    IPropertyControlsPtr controls = tab->GetControls();
    const PartList cords = GetCords(QString(), &index);
    auto harnessList = [&](const std::wstring& caption, int id) {
        IPropertyListPtr list = AddControl<IPropertyList>(controls, qxControlListStr, caption, id);
        if (!list)
            return list;
        list->SetReadOnly(true);
        list->AddItem(noHarnessItem);
        // Without harnesses GetCords answers the top part under an empty name: no item for it.
        for (const auto& [part, name] : cords)
            if (!name.isEmpty())
                list->AddItem(name.toStdWString());
        list->SetListOption(1);
        list->SetCurrent(0);
        return list;
    };
    listBoxCord = harnessList(L"Копировать из жгута", idSourceList);
    listCurves = AddControl<IPropertyEditList>(controls, qxControlEditList, L"Список кривых", idCurveList);
    if (listCurves)
        listCurves->SetListType(qxCheckList);
    butSelectAllSplines = AddControl<IPropertyTextButton>(controls, qxControlTextButton, L"Выбрать все сплайны",
                                                          idSelectAllSplines);
    butHiddenCurves =
        AddControl<IPropertyTextButton>(controls, qxControlTextButton, L"Скрыть/показать кривые", idHiddenCurves);
    listBoxCord1 = harnessList(L"Копировать в жгут", idTargetList);
    butRemove = AddControl<IPropertyCheckBox>(controls, qxControlCheckBox, L"Удалять в исходном", idRemove);
    if (butRemove)
        butRemove->SetChecked(false);
    butCopyCurves = AddControl<IPropertyTextButton>(controls, qxControlTextButton, L"Копировать кривые", idCopyCurves);
    tab->SetVisible(true);

    const IPartPtr topPart = doc->GetTopPart();
    partOut = {{topPart, QString()}};
    partTo = partOut;
    SubscribeCallbacks(this);
    RunProcess(tab);
}

CCopyCurves::~CCopyCurves() = default;

bool CCopyCurves::OnEndProcess()
{
    EndProcess();
    return true;
}

ISelectionManagerPtr CCopyCurves::Selection()
{
    if (!select && doc)
        select = doc->GetSelectionManager();
    return select;
}

bool CCopyCurves::SelectObjects(const IQuorixAPIObjectPtr& object)
{
    if (!object)
        return false;
    const IModelObjectPtr modelObject(object);
    const IFeaturePtr feature = modelObject ? modelObject->GetFeature() : IFeaturePtr();
    if (!feature)
        return false;
    const std::vector<IModelObjectPtr> edges = feature->GetObjects({qx3d_edge});
    if (edges.empty())
        return false;
    if (partOut.empty() || !SameObject(object->GetParent(), IQuorixAPIObjectPtr(partOut.front().first)))
        return false;
    select = doc->GetSelectionManager();
    if (!listCurves)
        return true;
    for (int i = 0; i < listCurves->GetCount(); ++i)
        listCurves->SetItemChecked(i, false);
    const std::wstring name = feature->GetName();
    bool listed = false;
    for (int i = 0; i < listCurves->GetCount(); ++i)
        if (listCurves->GetItemText(i) == name) {
            listCurves->SetItemChecked(i, true);
            listed = true;
        }
    if (!listed) {
        if (select)
            for (const IModelObjectPtr& edge : edges)
                select->Select({copyApiObject(edge)});
        listCurves->AddItem(name);
    }
    return true;
}

void CCopyCurves::ChangeControlValue(const IPropertyControlPtr& control)
{
    if (!control)
        return;
    const int id = control->GetId();
    if (id != idSourceList && id != idTargetList)
        return;
    if (id == idSourceList) {
        clearEditList(listCurves);
        if (listBoxCord)
            partOut = GetCords(QString::fromStdWString(listBoxCord->GetCurrentText()), &index);
    } else if (listBoxCord1) {
        partTo = GetCords(QString::fromStdWString(listBoxCord1->GetCurrentText()), &index);
    }
    select = doc->GetSelectionManager();
    if (select)
        select->UnselectAll();
}

IModelObjectPtr CCopyCurves::ListedCurve(int item)
{
    const IPartPtr source = partOut.empty() ? IPartPtr() : partOut.front().first;
    if (!source || !listCurves)
        return {};
    return source->FindObjectByName(listCurves->GetItemText(item), 0, true, false);
}

bool CCopyCurves::ControlCommand(const IPropertyControlPtr& control, int button_id)
{
    if (!control)
        return false;
    const int id = control->GetId();
    if (id == idCurveList) {
        if (button_id == 0)
            SelectCheckedCurve();
        return false;
    }
    if (id == idCopyCurves)
        CopyListedCurves();
    else if (id == idHiddenCurves)
        ToggleHiddenCurves();
    else if (id == idSelectAllSplines)
        SelectAllSplines();
    return false;
}

void CCopyCurves::SelectCheckedCurve()
{
    const ISelectionManagerPtr selection = Selection();
    if (!listCurves || !selection)
        return;
    for (int i = 0; i < listCurves->GetCount(); ++i) {
        if (!listCurves->IsItemChecked(i))
            continue;
        const IModelObjectPtr curve = ListedCurve(i);
        selection->UnselectAll();
        if (curve)
            selection->Select({copyApiObject(curve)});
    }
}

void CCopyCurves::SelectAllSplines()
{
    select = doc->GetSelectionManager();
    if (!select)
        return;
    select->UnselectAll();
    const IPartPtr source = partOut.empty() ? IPartPtr() : partOut.front().first;
    const IModelContainerPtr container = source ? source->GetModelContainer() : IModelContainerPtr();
    if (!container || !listCurves)
        return;
    for (const IModelObjectPtr& spline : container->GetObjects(qx3d_spline)) {
        if (!spline)
            continue;
        const std::wstring name = spline->GetName();
        if (QString::fromStdWString(name).contains(QLatin1String("del"), Qt::CaseInsensitive))
            continue;
        bool listed = false;
        for (int j = 0; j < listCurves->GetCount() && !listed; ++j)
            listed = listCurves->GetItemText(j) == name;
        if (listed)
            continue;
        select->Select({copyApiObject(spline)});
        listCurves->AddItem(name);
    }
}

void CCopyCurves::ToggleHiddenCurves()
{
    const ISelectionManagerPtr selection = Selection();
    if (!listCurves)
        return;
    for (int i = 0; i < listCurves->GetCount(); ++i) {
        const IModelObjectPtr curve = ListedCurve(i);
        if (!curve)
            continue;
        if (curve->IsHidden()) {
            curve->SetHidden(false);
            if (selection)
                selection->Select({copyApiObject(curve)});
        } else {
            curve->SetHidden(true);
            if (selection)
                selection->Unselect({copyApiObject(curve)});
        }
        curve->Update();
    }
}

void CCopyCurves::CopySpline(const ISpline3DPtr& source, std::vector<ISpline3DPtr>& splines)
{
    const IPartPtr sourcePart = partOut.front().first;
    const IPartPtr targetPart = partTo.front().first;
    const IModelContainerPtr container = targetPart->GetModelContainer();
    const ISpline3DPtr spline = container ? ISpline3DPtr(container->CreateObject(qx3d_spline)) : ISpline3DPtr();
    if (!spline)
        return;
    const int count = source->GetVertexCount();
    for (int j = 0; j < count; ++j) {
        const ICurveVertexParamPtr from = source->GetVertexParam(j);
        const ICurveVertexParamPtr to = spline->GetVertexParam(j);
        if (!from || !to)
            continue;
        double x = 0, y = 0, z = 0, r = 0;
        from->GetPoint(x, y, z, r);
        targetPart->ConvertPoint(x, y, z, sourcePart);
        to->SetPoint(x, y, z, r);
        to->Commit();
    }
    IModelObjectPtr(spline)->Update();
    SetParamsVertexes(spline, source);
    splines.push_back(spline);
}

void CCopyCurves::ConvertCurve(const IModelObjectPtr& curve, std::vector<ISpline3DPtr>& splines)
{
    const IFeaturePtr feature = curve->GetFeature();
    if (!feature)
        return;
    const IPartPtr sourcePart = partOut.front().first;
    const IPartPtr targetPart = partTo.front().first;
    const IModelContainerPtr container = targetPart->GetModelContainer();
    if (!container)
        return;
    for (const IModelObjectPtr& edge : feature->GetObjects({qx3d_edge})) {
        const IMathCurve3DPtr math = edge ? edge->GetMathCurve() : IMathCurve3DPtr();
        if (!math)
            continue;
        const std::vector<float> points = math->Approximate(copyApproximation);
        // Fewer than one point makes no spline: an empty one would have no ends to join.
        if (points.size() < 3)
            continue;
        const ISpline3DPtr spline(container->CreateObject(qx3d_spline));
        if (!spline)
            continue;
        const int count = static_cast<int>(points.size() / 3);
        for (int j = 0; j < count; ++j) {
            double x = points[3 * j], y = points[3 * j + 1], z = points[3 * j + 2];
            targetPart->ConvertPoint(x, y, z, sourcePart);
            const ICurveVertexParamPtr vp = spline->GetVertexParam(j);
            if (!vp)
                continue;
            vp->SetPoint(x, y, z, 0.0);
            vp->Commit();
        }
        IModelObjectPtr(spline)->Update();
        splines.push_back(spline);
    }
}

void JoinCopiedSplines(const std::vector<ISpline3DPtr>& splines, const ISelectionManagerPtr& select)
{
    // The ends are read once: a tie binds a vertex to a point it already lies on, so no end moves
    // during the pass, and every pair is then compared without asking the host again.
    struct SplineEnds {
        std::array<double, 3> start{}, end{};
        int last = -1;
    };
    std::vector<SplineEnds> ends(splines.size());
    for (std::size_t k = 0; k < splines.size(); ++k) {
        ends[k].last = splines[k]->GetVertexCount() - 1;
        if (ends[k].last >= 0) {
            ends[k].start = VertexPointOf(splines[k]->GetVertexParam(0));
            ends[k].end = VertexPointOf(splines[k]->GetVertexParam(ends[k].last));
        }
    }
    for (int i = static_cast<int>(splines.size()) - 1; i >= 0; --i) {
        const ISpline3DPtr& spline = splines[static_cast<std::size_t>(i)];
        const SplineEnds& own = ends[static_cast<std::size_t>(i)];
        if (select)
            select->Select({IQuorixAPIObjectPtr(spline)});
        if (own.last < 0)
            continue;
        // Later ties overwrite earlier ones: the earliest spline met last wins, its end before its start.
        IModelObjectPtr startTie, endTie;
        for (int j = i - 1; j >= 0; --j) {
            const SplineEnds& other = ends[static_cast<std::size_t>(j)];
            if (other.last < 0)
                continue;
            const ISpline3DPtr& earlier = splines[static_cast<std::size_t>(j)];
            if (own.start == other.start)
                startTie = copyVertexObject(earlier, 0);
            if (own.start == other.end)
                startTie = copyVertexObject(earlier, other.last);
            if (own.end == other.start)
                endTie = copyVertexObject(earlier, 0);
            if (own.end == other.end)
                endTie = copyVertexObject(earlier, other.last);
        }
        if (startTie)
            if (const ICurveVertexParamPtr first = spline->GetVertexParam(0)) {
                first->SetAssociatedObject(startTie);
                first->Commit();
            }
        if (endTie)
            if (const ICurveVertexParamPtr end = spline->GetVertexParam(own.last)) {
                end->SetAssociatedObject(endTie);
                end->Commit();
            }
        IModelObjectPtr(spline)->Update();
    }
}

void CCopyCurves::CopyListedCurves()
{
    const IDocumentsPtr documents = quorixApp ? quorixApp->GetDocuments() : IDocumentsPtr();
    const IPartPtr sourcePart = partOut.empty() ? IPartPtr() : partOut.front().first;
    const IPartPtr targetPart = partTo.empty() ? IPartPtr() : partTo.front().first;
    if (!documents || !sourcePart || !targetPart || !listCurves)
        return;
    // A target that cannot be edited takes nothing, and the sources stay.
    const IQuorixDocument3DPtr targetDoc = targetPart->BeginEdit(documents->CreateOpenDocumentParam());
    if (!targetDoc)
        return;
    std::vector<ISpline3DPtr> splines;
    for (int i = 0; i < listCurves->GetCount(); ++i) {
        const IModelObjectPtr curve = ListedCurve(i);
        if (!curve)
            continue;
        if (curve->GetType() == qx3d_spline)
            CopySpline(ISpline3DPtr(curve), splines);
        else
            ConvertCurve(curve, splines);
    }
    const ISelectionManagerPtr selection = Selection();
    if (selection)
        selection->UnselectAll();
    JoinCopiedSplines(splines, selection);
    targetPart->Rebuild(true);
    targetPart->EndEdit(false);
    if (butRemove && butRemove->IsChecked())
        DeleteListedCurves(documents);
    clearEditList(listCurves);
}

void CCopyCurves::DeleteListedCurves(const IDocumentsPtr& documents)
{
    const IPartPtr sourcePart = partOut.front().first;
    const IQuorixDocument3DPtr sourceDoc = sourcePart->BeginEdit(documents->CreateOpenDocumentParam());
    const IQuorixDocument3DPtr deleting = sourceDoc ? sourceDoc : doc;
    for (int i = listCurves->GetCount() - 1; i >= 0; --i)
        if (const IModelObjectPtr curve = ListedCurve(i))
            deleting->DeleteObjects({copyApiObject(curve)});
    sourcePart->Rebuild(true);
    if (sourceDoc)
        sourcePart->EndEdit(false);
}

void CopyCurves() { CCopyCurves process; }
