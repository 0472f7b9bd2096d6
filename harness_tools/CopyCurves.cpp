#include "harness_tools/CopyCurves.h"

#include "journal/Journal.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/PropertyPanels.h"
#include "frame/globals.h"
#include "frame/pickedobjects.h"
#include "frame/tolerances.h"
#include "routing/vertexparams.h"

#include <QString>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

using namespace qxapi;

namespace {

const std::wstring copyCurvesCaption = L"Копировать/преобразовать кривые";
// The first item of both harness lists: no harness, the document's top part.
const std::wstring noHarnessItem = L"-------";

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

void showCopyMessage(const std::wstring& text)
{
    if (quorixApp)
        quorixApp->MessageBox(text, captionMessage.toStdWString(), qxMessageInformation, qxButtonSetOk, 1);
}

// A curve as the messages name it: an unnamed one is said to be so.
std::wstring curveTitle(const std::wstring& name) { return name.empty() ? translateTextToWString(L"(без имени)") : name; }

std::wstring notCopiedText(const std::vector<std::wstring>& notCopied)
{
    std::wstring text = translateTextToWString(L"Не скопированы кривые:");
    for (const std::wstring& name : notCopied)
        text += L"\n" + curveTitle(name);
    return text;
}

// Whether route contours are built on the curve: deleting it takes them away.
bool carriesRouteContour(const IModelObjectPtr& curve)
{
    for (const IModelObjectPtr& related : curve->GetRelatedObjects(2))
        if (const IQuorixAPIObjectPtr object{related}; object && object->GetAPIObjectType() == qxObjectContour3D)
            return true;
    return false;
}

} // namespace

CCopyCurves::LiveObjects::LiveObjects(const IPartPtr& part)
{
    const IModelContainerPtr container = part ? part->GetModelContainer() : IModelContainerPtr();
    if (!container)
        return;
    for (const IModelObjectPtr& object : container->GetObjects(qx3d_unknown))
        if (IAPIObjectPtr identity = Identity(object)) {
            identities.insert(identity.get());
            held.push_back(std::move(identity));
        }
}

bool CCopyCurves::LiveObjects::Holds(const IModelObjectPtr& object) const
{
    const IAPIObjectPtr identity = Identity(object);
    return identity && identities.count(identity.get()) > 0;
}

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
    TellKeptCopies();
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
    const std::wstring name = feature->GetName();
    // The curve itself is the feature; a host that gives no object for it is asked by the name.
    IModelObjectPtr curve(feature);
    if (!curve && !name.empty())
        curve = partOut.front().first->FindObjectByName(name, 0, true, false);
    if (!curve)
        return false;
    select = doc->GetSelectionManager();
    if (!listCurves)
        return true;
    for (int i = 0; i < listCurves->GetCount(); ++i)
        listCurves->SetItemChecked(i, false);
    // An item names this curve when it was listed from it, or bears its name; an empty name
    // names nothing.
    bool found = false;
    for (int i = 0; i < listCurves->GetCount(); ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        const bool same = k < listed.size() && SameObject(listed[k].object, curve);
        if (same || (!name.empty() && listCurves->GetItemText(i) == name)) {
            listCurves->SetItemChecked(i, true);
            found = true;
        }
    }
    if (!found) {
        if (select)
            for (const IModelObjectPtr& edge : edges)
                select->Select({copyApiObject(edge)});
        ListCurve(name, curve);
    }
    return true;
}

void CCopyCurves::ListCurve(const std::wstring& name, const IModelObjectPtr& object)
{
    // An entry is kept only beside an item it describes.
    if (listed.size() != static_cast<std::size_t>(listCurves->GetCount()))
        listed.resize(static_cast<std::size_t>(listCurves->GetCount()));
    listCurves->AddItem(name);
    listed.push_back({name, object});
}

void CCopyCurves::ClearCurveList()
{
    clearEditList(listCurves);
    listed.clear();
}

void CCopyCurves::ChangeControlValue(const IPropertyControlPtr& control)
{
    if (!control)
        return;
    const int id = control->GetId();
    if (id != idSourceList && id != idTargetList)
        return;
    if (id == idSourceList) {
        ClearCurveList();
        if (listBoxCord)
            partOut = GetCords(QString::fromStdWString(listBoxCord->GetCurrentText()), &index);
    } else if (listBoxCord1) {
        partTo = GetCords(QString::fromStdWString(listBoxCord1->GetCurrentText()), &index);
    }
    select = doc->GetSelectionManager();
    if (select)
        select->UnselectAll();
}

IModelObjectPtr CCopyCurves::ListedCurve(int item, const LiveObjects& live)
{
    const IPartPtr source = partOut.empty() ? IPartPtr() : partOut.front().first;
    if (!source || !listCurves || item < 0)
        return {};
    const std::wstring text = listCurves->GetItemText(item);
    const std::size_t k = static_cast<std::size_t>(item);
    if (k < listed.size() && listed[k].object && listed[k].text == text)
        return live.Holds(listed[k].object) ? listed[k].object : IModelObjectPtr();
    // An item this process did not list is taken by its name; an empty one names nothing.
    if (text.empty())
        return {};
    return source->FindObjectByName(text, 0, true, false);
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
    if (id == idCopyCurves) {
        // Neither the copies nor the deletion of the sources go into a harness file two harnesses show.
        if (!RefuseSharedHarnessFile(PanelListText(listBoxCord1)) &&
            !(butRemove && butRemove->IsChecked() && RefuseSharedHarnessFile(PanelListText(listBoxCord))))
            CopyListedCurves();
    } else if (id == idHiddenCurves) {
        ToggleHiddenCurves();
    } else if (id == idSelectAllSplines) {
        SelectAllSplines();
    }
    return false;
}

void CCopyCurves::SelectCheckedCurve()
{
    const ISelectionManagerPtr selection = Selection();
    if (!listCurves || !selection)
        return;
    const LiveObjects live(partOut.empty() ? IPartPtr() : partOut.front().first);
    for (int i = 0; i < listCurves->GetCount(); ++i) {
        if (!listCurves->IsItemChecked(i))
            continue;
        const IModelObjectPtr curve = ListedCurve(i, live);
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
    // A spline is listed already when an item was listed from it or bears its name (an empty name
    // names nothing).
    std::unordered_set<IAPIObject*> listedObjects;
    std::vector<IAPIObjectPtr> held;
    for (const Listed& entry : listed)
        if (IAPIObjectPtr identity = Identity(entry.object)) {
            listedObjects.insert(identity.get());
            held.push_back(std::move(identity));
        }
    std::unordered_set<std::wstring> names;
    for (int j = 0; j < listCurves->GetCount(); ++j)
        names.insert(listCurves->GetItemText(j));
    for (const IModelObjectPtr& spline : container->GetObjects(qx3d_spline)) {
        if (!spline)
            continue;
        const std::wstring name = spline->GetName();
        if (QString::fromStdWString(name).contains(QLatin1String("del"), Qt::CaseInsensitive))
            continue;
        const IAPIObjectPtr identity = Identity(spline);
        if ((!name.empty() && names.count(name) > 0) || (identity && listedObjects.count(identity.get()) > 0))
            continue;
        select->Select({copyApiObject(spline)});
        ListCurve(name, spline);
        names.insert(name);
    }
}

void CCopyCurves::ToggleHiddenCurves()
{
    const ISelectionManagerPtr selection = Selection();
    if (!listCurves)
        return;
    const LiveObjects live(partOut.empty() ? IPartPtr() : partOut.front().first);
    for (int i = 0; i < listCurves->GetCount(); ++i) {
        const IModelObjectPtr curve = ListedCurve(i, live);
        if (!curve)
            continue;
        const bool hidden = curve->IsHidden();
        curve->SetHidden(!hidden);
        // A curve the host does not show or hide stays as it was, told.
        if (!curve->Update()) {
            curve->SetHidden(hidden);
            TellRefused(IQuorixDocumentPtr(doc), copyApiObject(curve));
            continue;
        }
        if (selection && hidden)
            selection->Select({copyApiObject(curve)});
        else if (selection)
            selection->Unselect({copyApiObject(curve)});
    }
}

bool CCopyCurves::CopySpline(const ISpline3DPtr& source, std::vector<ISpline3DPtr>& splines)
{
    const IPartPtr sourcePart = partOut.front().first;
    const IPartPtr targetPart = partTo.front().first;
    const IModelContainerPtr container = targetPart->GetModelContainer();
    // Its refusal is named with the curve not copied.
    const ISpline3DPtr spline(MakeModelObject(targetDoc, container, qx3d_spline, {{}, true}));
    if (!spline)
        return false;
    bool whole = true;
    const int count = source->GetVertexCount();
    for (int j = 0; j < count; ++j) {
        const ICurveVertexParamPtr from = source->GetVertexParam(j);
        const ICurveVertexParamPtr to = spline->GetVertexParam(j);
        if (!from || !to) {
            whole = false;
            continue;
        }
        double x = 0, y = 0, z = 0, r = 0;
        from->GetPoint(x, y, z, r);
        targetPart->ConvertPoint(x, y, z, sourcePart);
        to->SetPoint(x, y, z, r);
        to->Commit();
    }
    // The points and the vertices' parameters are stored as committed: a rebuild the host refuses
    // leaves the copy whole, which loses nothing.
    static_cast<void>(IModelObjectPtr(spline)->Update());
    static_cast<void>(SetParamsVertexes(spline, source));
    splines.push_back(spline);
    return whole;
}

bool CCopyCurves::ConvertCurve(const IModelObjectPtr& curve, std::vector<ISpline3DPtr>& splines, CopiedObjects& copied)
{
    const IFeaturePtr feature = curve->GetFeature();
    if (!feature)
        return false;
    const IPartPtr sourcePart = partOut.front().first;
    const IPartPtr targetPart = partTo.front().first;
    const IModelContainerPtr container = targetPart->GetModelContainer();
    if (!container)
        return false;
    const std::vector<IModelObjectPtr> edges = feature->GetObjects({qx3d_edge});
    bool whole = !edges.empty();
    const std::size_t before = splines.size();
    for (const IModelObjectPtr& edge : edges) {
        const IMathCurve3DPtr math = edge ? edge->GetMathCurve() : IMathCurve3DPtr();
        const std::vector<float> points = math ? math->Approximate(curveApproximation) : std::vector<float>();
        // Fewer than one point makes no spline: an empty one would have no ends to join.
        const ISpline3DPtr spline =
            points.size() < 3 ? ISpline3DPtr() : ISpline3DPtr(MakeModelObject(targetDoc, container, qx3d_spline, {{}, true}));
        if (!spline) {
            whole = false;
            continue;
        }
        const int count = static_cast<int>(points.size() / 3);
        for (int j = 0; j < count; ++j) {
            double x = points[3 * j], y = points[3 * j + 1], z = points[3 * j + 2];
            targetPart->ConvertPoint(x, y, z, sourcePart);
            const ICurveVertexParamPtr vp = spline->GetVertexParam(j);
            if (!vp) {
                whole = false;
                continue;
            }
            vp->SetPoint(x, y, z, 0.0);
            vp->Commit();
        }
        // The points are stored as committed: a rebuild the host refuses loses nothing.
        static_cast<void>(IModelObjectPtr(spline)->Update());
        splines.push_back(spline);
        copied.emplace_back(edge, IModelObjectPtr(spline));
    }
    // A curve as a whole stands for its copy only when that copy is one spline.
    if (splines.size() == before + 1)
        copied.emplace_back(curve, IModelObjectPtr(splines.back()));
    return whole;
}

void NoteCopiedSpline(const ISpline3DPtr& source, const ISpline3DPtr& copy, CopiedObjects& copied)
{
    if (!source || !copy)
        return;
    copied.emplace_back(IModelObjectPtr(source), IModelObjectPtr(copy));
    const int count = std::min(source->GetVertexCount(), copy->GetVertexCount());
    for (int j = 0; j < count; ++j)
        copied.emplace_back(copyVertexObject(source, j), copyVertexObject(copy, j));
}

void RebindCopiedSplines(const CopiedObjects& copied, const std::vector<ISpline3DPtr>& copies, const IPartPtr& target)
{
    // Every copied object, by identity, to its copy.
    std::unordered_map<IAPIObject*, IModelObjectPtr> counterpart;
    std::vector<IAPIObjectPtr> held;
    for (const auto& [from, to] : copied)
        if (IAPIObjectPtr identity = Identity(from); identity && to) {
            counterpart.emplace(identity.get(), to);
            held.push_back(std::move(identity));
        }
    // What a binding leads to: the copy of a copied object, the object itself when the target part
    // holds it, else nothing.
    const auto rebound = [&](const IModelObjectPtr& object) -> IModelObjectPtr {
        const IAPIObjectPtr identity = Identity(object);
        if (const auto it = identity ? counterpart.find(identity.get()) : counterpart.end(); it != counterpart.end())
            return it->second;
        for (IPartPtr part = object->GetPart(); part; part = part->GetParentPart())
            if (SameObject(part, target))
                return object;
        return {};
    };
    for (const ISpline3DPtr& copy : copies) {
        if (!copy)
            continue;
        bool changed = false;
        for (int i = 0; i < copy->GetVertexCount(); ++i) {
            if (const IModelObjectPtr constraint = copy->GetConstraintObject(i)) {
                const IModelObjectPtr to = rebound(constraint);
                if (!SameObject(to, constraint)) {
                    copy->SetConstraintObject(i, to);
                    if (!to)
                        copy->SetTransitionType(i, qxSTTFree);
                    changed = true;
                }
            }
            const ICurveVertexParamPtr vp = copy->GetVertexParam(i);
            const IModelObjectPtr bound = vp ? vp->GetAssociatedObject() : IModelObjectPtr();
            if (!bound)
                continue;
            if (const IModelObjectPtr to = rebound(bound); !SameObject(to, bound)) {
                vp->SetAssociatedObject(to);
                vp->Commit();
                changed = true;
            }
        }
        // The bindings are stored as committed, each vertex keeping its point: a rebuild the host
        // refuses leaves the copy as it stands, which loses nothing.
        if (changed)
            static_cast<void>(IModelObjectPtr(copy)->Update());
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
        bool tied = false;
        if (startTie)
            if (const ICurveVertexParamPtr first = spline->GetVertexParam(0)) {
                first->SetAssociatedObject(startTie);
                first->Commit();
                tied = true;
            }
        if (endTie)
            if (const ICurveVertexParamPtr end = spline->GetVertexParam(own.last)) {
                end->SetAssociatedObject(endTie);
                end->Commit();
                tied = true;
            }
        // The ties are stored as committed and move no end: a rebuild the host refuses leaves the
        // spline as it stands, which loses nothing.
        if (tied)
            static_cast<void>(IModelObjectPtr(spline)->Update());
    }
}

void CCopyCurves::CopyListedCurves()
{
    const IDocumentsPtr documents = quorixApp ? quorixApp->GetDocuments() : IDocumentsPtr();
    const IPartPtr sourcePart = partOut.empty() ? IPartPtr() : partOut.front().first;
    const IPartPtr targetPart = partTo.empty() ? IPartPtr() : partTo.front().first;
    if (!documents || !sourcePart || !targetPart || !listCurves)
        return;
    // The listed curves that still exist, each with the text the user sees.
    const LiveObjects live(sourcePart);
    std::vector<std::pair<IModelObjectPtr, std::wstring>> curves;
    for (int i = 0; i < listCurves->GetCount(); ++i)
        if (IModelObjectPtr curve = ListedCurve(i, live))
            curves.emplace_back(std::move(curve), listCurves->GetItemText(i));
    std::vector<IModelObjectPtr> copied;
    std::vector<std::wstring> notCopied;
    bool refused = false;
    // A target that cannot be edited takes nothing, and the sources stay; the list is done with as
    // after a copy, so that a later copy elsewhere does not take these too.
    targetDoc = targetPart->BeginEdit(documents->CreateOpenDocumentParam());
    if (!targetDoc) {
        for (const auto& [curve, text] : curves)
            notCopied.push_back(text);
        ClearCurveList();
    } else {
        std::vector<ISpline3DPtr> splines, splineCopies;
        CopiedObjects counterparts;
        // A curve is copied whole or not at all: the splines made for one the host did not take go
        // again, and what the host keeps of them is named.
        Journal journal;
        for (const auto& [curve, text] : curves) {
            Journal one;
            const std::size_t splinesBefore = splines.size();
            const std::size_t counterpartsBefore = counterparts.size();
            bool made = false;
            if (curve->GetType() == qx3d_spline) {
                made = CopySpline(ISpline3DPtr(curve), splines);
                if (made) {
                    NoteCopiedSpline(ISpline3DPtr(curve), splines.back(), counterparts);
                    splineCopies.push_back(splines.back());
                }
            } else {
                made = ConvertCurve(curve, splines, counterparts);
            }
            if (made) {
                one.commit();
                copied.push_back(curve);
            } else {
                if (splines.size() > splinesBefore)
                    Journal::noteRefused(targetDoc, IQuorixAPIObjectPtr(splines[splinesBefore]));
                one.giveUp("a write refused: taken back whole, the caller tells it");
                splines.resize(splinesBefore);
                counterparts.resize(counterpartsBefore);
                notCopied.push_back(text);
            }
        }
        RebindCopiedSplines(counterparts, splineCopies, targetPart);
        const ISelectionManagerPtr selection = Selection();
        if (selection)
            selection->UnselectAll();
        JoinCopiedSplines(splines, selection);
        targetPart->Rebuild(true);
        targetPart->EndEdit(false);
        const bool removing = butRemove && butRemove->IsChecked() && !copied.empty();
        const bool notDeleted = removing && !DeleteCopiedCurves(documents, copied);
        ClearCurveList();
        // A copy the host refused names the harness file it was for, and what the host kept of it.
        refused = journal.refused();
        journal.commit(refused && !notCopied.empty() ? QString::fromStdWString(notCopiedText(notCopied)) + u'\n' +
                                                           NotWrittenMessage(ModelDocumentName(IQuorixDocumentPtr(doc), targetPart))
                                                     : QString());
        // A copy that tells nothing leaves its documents to be named, should another copy of the
        // process be refused.
        if (!refused && notCopied.empty() && !notDeleted) {
            QStringList texts;
            for (const auto& [curve, text] : curves)
                texts << QString::fromStdWString(curveTitle(text));
            const auto note = [this, &texts](const QString& document) {
                const auto same = [&document](const auto& entry) { return entry.first == document; };
                if (const auto it = std::find_if(untoldCopies.begin(), untoldCopies.end(), same); it != untoldCopies.end())
                    it->second << texts;
                else
                    untoldCopies.emplace_back(document, texts);
            };
            const QString target = ModelDocumentName(IQuorixDocumentPtr(doc), targetPart);
            note(target);
            if (const QString source = ModelDocumentName(IQuorixDocumentPtr(doc), sourcePart); removing && source != target)
                note(source);
        }
        refusedCopy = refusedCopy || refused || notDeleted;
    }
    if (!notCopied.empty() && !refused)
        showCopyMessage(notCopiedText(notCopied));
    refusedCopy = refusedCopy || !notCopied.empty();
}

void CCopyCurves::TellKeptCopies()
{
    if (!refusedCopy || untoldCopies.empty())
        return;
    QStringList lines;
    for (const auto& [document, texts] : untoldCopies)
        lines << KeptMessage(document, translateTextToQString(L"скопированные кривые %1").arg(texts.join(QStringLiteral(", "))));
    untoldCopies.clear();
    ShowNotStored(lines.join(u'\n'));
}

bool CCopyCurves::DeleteCopiedCurves(const IDocumentsPtr& documents, const std::vector<IModelObjectPtr>& copied)
{
    const IPartPtr sourcePart = partOut.front().first;
    const IQuorixDocument3DPtr sourceDoc = sourcePart->BeginEdit(documents->CreateOpenDocumentParam());
    Journal kept;
    // An edit the host does not open deletes nothing: every curve stays beside its copy, named.
    if (!sourceDoc) {
        std::vector<IQuorixAPIObjectPtr> objects;
        for (const IModelObjectPtr& curve : copied)
            objects.push_back(copyApiObject(curve));
        Journal::noteNotDeleted(IQuorixDocumentPtr(doc), objects);
        kept.commit();
        return false;
    }
    const IQuorixDocument3DPtr& deleting = sourceDoc;
    bool needRebuildCord = false;
    // Only curves whose copy was made go, last listed first; those the host keeps stay beside their
    // copies and are named.
    for (auto it = copied.rbegin(); it != copied.rend(); ++it) {
        const bool route = carriesRouteContour(*it);
        if (DeleteModelObjects(deleting, {copyApiObject(*it)}))
            needRebuildCord = route || needRebuildCord;
    }
    const bool whole = !kept.refused();
    kept.commit();
    sourcePart->Rebuild(true);
    sourcePart->EndEdit(false);
    if (needRebuildCord)
        showCopyMessage(translateTextToWString(L"Необходимо перестроить модель жгута"));
    return whole;
}

void CopyCurves() { CCopyCurves process; }
