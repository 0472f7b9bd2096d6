#include "documents/CCableScanning.h"

#include "connections/tablestorage.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/MaterialTube.h"
#include "frame/attributes.h"
#include "frame/globals.h"
#include "frame/partsearch.h"
#include "frame/storages.h"

#include <algorithm>
#include <unordered_map>

using namespace qxapi;

CCableScanning cableScanning;

namespace {
const wchar_t* const panelCaption = L"Создать/обновить развертку жгута/кабеля";
// The two edits show the chosen harness only; they carry no id of their own.
constexpr int displayId = 0;
} // namespace

CCableScanning::CCableScanning() : CProcessPanel(L"CCableScanning") {}

CCableScanning::~CCableScanning() = default;

void CCableScanning::CreatePanel()
{
    flRequest = false;
    isRounding = true;
    isTable = true;
    if (!quorixApp || !PrepareProcess(panelCaption, pnEscHelp)) {
        LetGo();
        return;
    }
    m_parent = quorixApp->GetActiveDocument().get();
    eventsFrame = FrameEvents();
    if (eventsFrame)
        eventsFrame->AddDeactivateHandler(handlerOwner, [this] { OnStopProcess(); });

    pTabs = PanelTabs();
    pTab = pTabs ? pTabs->AddTab(panelCaption) : IPropertyTabPtr();
    pControls = pTab ? pTab->GetControls() : IPropertyControlsPtr();
    if (!pControls) {
        OnStopProcess();
        ProcessRunEnded();
        LetGo();
        return;
    }
    cordList = AddControl<IPropertyList>(pControls, qxControlListStr, L"БЦО жгута", cordListId);
    nameBox = AddControl<IPropertyEdit>(pControls, qxControlEditStr, L"Наименование", displayId);
    markBox = AddControl<IPropertyEdit>(pControls, qxControlEditStr, L"Обозначение", displayId);
    for (const IPropertyControlPtr& field : {IPropertyControlPtr(cordList), IPropertyControlPtr(nameBox), IPropertyControlPtr(markBox)})
        if (field)
            field->SetReadOnly(true);
    butRounding = AddControl<IPropertyCheckBox>(pControls, qxControlCheckBox, L"Скругления", roundingId);
    butTable = AddControl<IPropertyCheckBox>(pControls, qxControlCheckBox, L"Таблицы распайки", tableId);
    for (const IPropertyCheckBoxPtr& box : {butRounding, butTable})
        if (box)
            box->SetChecked(true);
    buttonBuildPlaneCord = AddControl<IPropertyTextButton>(pControls, qxControlTextButton, L"Создать развертку", buildButtonId);
    buttonReBuildPlaneCord =
        AddControl<IPropertyTextButton>(pControls, qxControlTextButton, L"Обновить развертку", rebuildButtonId);
    for (const IPropertyTextButtonPtr& button : {buttonBuildPlaneCord, buttonReBuildPlaneCord})
        if (button)
            button->SetEnabled(true);
    pTab->SetVisible(true);

    eventsManager = PanelEvents();
    if (eventsManager)
        eventsManager->AddNotifyHandler(handlerOwner, [] {});
    SubscribePanelCallbacks(this);

    parts = FindParts(doc->GetTopPart(), QString(), QString(), true);
    int cordIndex = 0;
    partCords = GetCords(QString(), &cordIndex);
    tableConnections = GetStoragesData(doc, ConnectionTableStorage());
    if (cordList) {
        for (const auto& cord : partCords)
            cordList->AddItem(cord.second.toStdWString());
        if (cordList->GetCount() > 0) {
            cordList->SetCurrent(0);
            ReadCord(tableConnections);
        }
    }
    RunProcess(pTab);
}

void CCableScanning::ProcessRunEnded()
{
    // The document may close once the run is over; the build works from partCord and the snapshot.
    m_parent = nullptr;
    eventsFrame = {};
}

bool CCableScanning::OnStopProcess()
{
    EndProcess();
    select = doc ? doc->GetSelectionManager() : ISelectionManagerPtr();
    return true;
}

bool CCableScanning::ButtonClick(int code)
{
    if (code == pbEsc)
        OnStopProcess();
    return true;
}

void CCableScanning::ChangeControlValue(const IPropertyControlPtr& control)
{
    if (!control)
        return;
    switch (control->GetId()) {
    case roundingId:
        if (butRounding)
            isRounding = butRounding->IsChecked();
        break;
    case tableId:
        if (butTable)
            isTable = butTable->IsChecked();
        break;
    case cordListId:
        ReadCord(tableConnections);
        break;
    default:
        break;
    }
}

void CCableScanning::ControlCommand(const IPropertyControlPtr& control, int)
{
    if (!control)
        return;
    const int id = control->GetId();
    if ((id != buildButtonId && id != rebuildButtonId) || !partCord)
        return;
    // The unfolding of a harness file shown by two harnesses would list its routes once per harness.
    if (cordList && RefuseSharedHarnessFile(QString::fromStdWString(cordList->GetCurrentText()))) {
        OnStopProcess();
        return;
    }
    flRebuild = id == rebuildButtonId;
    fileCord = QString::fromStdWString(partCord->GetSourceFileName());
    // The snapshot is taken while the panel is still open.
    ReadParamsCord(partCord);
    flRequest = true;
    OnStopProcess();
}

void CCableScanning::ReadCord(std::vector<QString>)
{
    select = doc ? doc->GetSelectionManager() : ISelectionManagerPtr();
    if (select)
        select->UnselectAll();
    if (!cordList)
        return;
    const QString current = QString::fromStdWString(cordList->GetCurrentText());
    for (const auto& [part, name] : partCords) {
        if (name != current || !part)
            continue;
        if (nameBox)
            nameBox->SetText(part->GetName());
        if (markBox)
            markBox->SetText(part->GetMarking());
        partCord = part;
        if (select)
            select->Select({IQuorixAPIObjectPtr(part)});
        return;
    }
}

void CCableScanning::ReadParamsCord(IPartPtr part)
{
    paramsCord.clear();
    paramsParts.clear();
    pipesParams.clear();
    const IModelContainerPtr modCord = part ? part->GetModelContainer() : IModelContainerPtr();
    if (!modCord)
        return;

    const std::vector<IModelObjectPtr> contours = modCord->GetObjects(qx3d_Contour3D);
    static const QStringList contourKeys{"diam", "color", "refBegin", "refEnd", "chain", "trassa_id"};
    for (const IModelObjectPtr& contour : contours) {
        QStringList rows;
        ReadRowsAttribute(IQuorixAPIObjectPtr(contour), 0, contourKeys, &rows);
        QString sweep;
        if (contour)
            for (const IModelObjectPtr& related : contour->GetRelatedObjects(qxRelDependents))
                if (const IQuorixAPIObjectPtr api{related}; api && api->GetAPIObjectType() == qxObjectEvolution)
                    sweep = QString::fromStdWString(related->GetName());
        const IContour3DPtr shape(contour);
        paramsCord.push_back(ParamsCordEntry(rows, sweep, shape ? shape->GetBendRadius() : 0.0));
    }

    if (const IPartsPtr children = part->GetParts())
        for (int i = 0; i < children->GetCount(); ++i)
            paramsParts.push_back(ReadPartMark(children->GetItem(i), "refdes_2"));

    // Each tube is read once: its rows, and the splines of its trajectory by identity. A tube is
    // listed with the first route that has one of those splines as a segment, once per match there.
    struct Tube {
        QStringList rows;
        std::vector<IModelObjectPtr> splines;
        bool listed = false;
    };
    std::vector<Tube> tubes;
    std::unordered_map<const IAPIObject*, std::vector<std::size_t>> tubesOnSpline;
    std::vector<IAPIObjectPtr> held;
    static const QStringList pipeKeys{"name", "rmin", "rmax", "color"};
    // Only a material the harness stores is drawn: the unfolding shows what its bill of materials lists.
    for (const IModelObjectPtr& pipe : StoredMaterialTubes(part)) {
        const IPipeElementPtr element(pipe);
        Tube tube;
        for (const IModelObjectPtr& curve : element ? element->GetTrajectory() : std::vector<IModelObjectPtr>())
            if (ISpline3DPtr(curve))
                tube.splines.push_back(curve);
        // A tube along no spline lies on no route segment: its rows are not needed.
        if (tube.splines.empty() || ReadRowsAttribute(IQuorixAPIObjectPtr(pipe), 0, pipeKeys, &tube.rows) <= 0)
            continue;
        for (const IModelObjectPtr& spline : tube.splines) {
            held.push_back(Identity(spline));
            std::vector<std::size_t>& on = tubesOnSpline[held.back().get()];
            if (on.empty() || on.back() != tubes.size())
                on.push_back(tubes.size());
        }
        tubes.push_back(std::move(tube));
    }

    for (const IModelObjectPtr& contour : contours) {
        const IContour3DPtr shape(contour);
        const std::vector<IModelObjectPtr> splines = shape ? shape->GetSegments() : std::vector<IModelObjectPtr>();
        QList<QString> strPipeParams;
        if (!tubesOnSpline.empty()) {
            // The route's segments by identity, and the tubes not yet listed on any of them, in
            // the host's order of tubes.
            std::unordered_map<const IAPIObject*, std::vector<std::size_t>> segmentsAt;
            std::vector<std::size_t> candidates;
            for (std::size_t k = 0; k < splines.size(); ++k) {
                held.push_back(Identity(splines[k]));
                const IAPIObject* id = held.back().get();
                if (!id)
                    continue;
                segmentsAt[id].push_back(k);
                if (const auto on = tubesOnSpline.find(id); on != tubesOnSpline.end()) {
                    for (std::size_t t : on->second)
                        if (!tubes[t].listed)
                            candidates.push_back(t);
                    // Every tube on this spline is listed with this route: none is looked at again.
                    tubesOnSpline.erase(on);
                }
            }
            std::sort(candidates.begin(), candidates.end());
            candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
            for (std::size_t t : candidates) {
                Tube& tube = tubes[t];
                for (const IModelObjectPtr& spline : tube.splines) {
                    const auto at = segmentsAt.find(Identity(spline).get());
                    if (at == segmentsAt.end())
                        continue;
                    for (std::size_t k : at->second)
                        strPipeParams.append(PipeParamsEntry(tube.rows, int(k), QString::fromStdWString(splines[k]->GetName())));
                    tube.listed = true;
                }
            }
        }
        pipesParams.push_back(strPipeParams);
    }
}

void CCableScanning::Release()
{
    Unsubscribe();
    ProcessRunEnded();
    LetGo();
    listScans.clear();
    paramsCord.clear();
    paramsParts.clear();
    pipesParams.clear();
    parts.clear();
    partCords.clear();
    tableConnections.clear();
    pTabs = {};
    pTab = {};
    pControls = {};
    eventsManager = {};
    cordList = {};
    nameBox = {};
    markBox = {};
    butRounding = {};
    butTable = {};
    buttonBuildPlaneCord = {};
    buttonReBuildPlaneCord = {};
    partCord = {};
    processParam = {};
}
