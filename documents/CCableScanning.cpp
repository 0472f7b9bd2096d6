#include "documents/CCableScanning.h"
#include "documents/UnfoldingSnapshot.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "frame/MaterialTube.h"
#include "journal/attributes.h"
#include "frame/globals.h"
#include "frame/partsearch.h"
#include "components/SetAsCord.h"

#include <QFileInfo>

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
    // The host may end the run by itself (Enter, or the user leaving the process some other way):
    // that is taken as Esc, so no handler outlives the run.
    if (const IProcess3DEventsPtr events = ProcessEvents())
        events->AddStopHandler(handlerOwner, [this] { return OnStopProcess(); });

    int cordIndex = 0;
    partCords = GetCords(QString(), &cordIndex);
    if (cordList) {
        for (const auto& cord : partCords)
            cordList->AddItem(cord.second.toStdWString());
        if (cordList->GetCount() > 0) {
            cordList->SetCurrent(0);
            ReadCord();
        }
    }
    RunProcess(pTab);
}

void CCableScanning::ProcessRunEnded()
{
    // The document may close once the run is over; the build works from partCord and the snapshot.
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
        ReadCord();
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

bool CCableScanning::TakeHarnessAssembly()
{
    if (!partCord || !quorixApp)
        return false;
    // A harness listed by its name is a child of the active assembly.
    if (!(partCords.size() == 1 && partCords.front().second.isEmpty()))
        return true;
    const QString own = QFileInfo(QString::fromStdWString(partCord->GetSourceFileName())).canonicalFilePath();
    const IQuorixDocumentPtr active = quorixApp->GetActiveDocument();
    const IDocumentsPtr docs = quorixApp->GetDocuments();
    for (int i = 0; docs && !own.isEmpty() && i < docs->GetCount(); ++i) {
        const IQuorixDocument3DPtr doc3d(docs->GetItem(i));
        if (!doc3d || SameObject(IQuorixDocumentPtr(doc3d), active))
            continue;
        const IPartPtr top = doc3d->GetTopPart();
        const IPartsPtr children = top ? top->GetParts() : IPartsPtr();
        for (int k = 0; children && k < children->GetCount(); ++k) {
            const IPartPtr part = children->GetItem(k);
            if (!part || PartExcluded(part) || QFileInfo(QString::fromStdWString(part->GetSourceFileName())).canonicalFilePath() != own)
                continue;
            // Read in its own document: it is not the active one yet.
            QString name;
            if (!ReadRowAttributeForDocument(doc3d, IQuorixAPIObjectPtr(part), 0, QStringLiteral("cord_name"), &name) || name.isEmpty())
                continue;
            IQuorixDocumentPtr(doc3d)->Activate();
            // Refused there as in the panel: the unfolding of a file two harnesses show.
            if (RefuseSharedHarnessFile(name)) {
                if (active)
                    active->Activate();
                return false;
            }
            partCord = part;
            fileCord = QString::fromStdWString(part->GetSourceFileName());
            ReadParamsCord(partCord);
            return true;
        }
    }
    const QString file = active ? QFileInfo(QString::fromStdWString(active->GetFilePath())).fileName() : QString();
    ShowHarnessError(QStringLiteral("Документ %1 не входит жгутом ни в одну открытую сборку: развертку строят и обновляют по "
                                    "таблице соединений сборки, в которой размещен жгут. Откройте эту сборку и выберите в ней жгут.")
                         .arg(file));
    return false;
}

void CCableScanning::ReadCord()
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

void CCableScanning::ReadParamsCord(IPartPtr part, HarnessRouteObjects* kept)
{
    paramsCord.clear();
    paramsParts.clear();
    pipesParams.clear();
    const IModelContainerPtr modCord = part ? part->GetModelContainer() : IModelContainerPtr();
    if (!modCord)
        return;

    const std::vector<IModelObjectPtr> contours = modCord->GetObjects(qx3d_Contour3D);
    // The "name" row comes in the same reading, for whoever keeps the routes.
    static const QStringList contourKeys{"diam", "color", "refBegin", "refEnd", "chain", "trassa_id", "name"};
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
        if (kept)
            kept->commonLines.push_back(rows.value(6));
    }

    if (const IPartsPtr children = part->GetParts())
        for (int i = 0; i < children->GetCount(); ++i)
            paramsParts.push_back(ReadPartMark(children->GetItem(i), "refdes_2"));

    // Each tube is read once: its rows, and the splines of its trajectory by identity.
    std::vector<QStringList> tubeRows;
    std::vector<std::vector<CurveKey>> tubeCurves;
    std::vector<IAPIObjectPtr> held;
    const auto keyOf = [&held](const IModelObjectPtr& curve) {
        held.push_back(Identity(curve));
        return reinterpret_cast<CurveKey>(held.back().get());
    };
    static const QStringList pipeKeys{"name", "rmin", "rmax", "color"};
    // Only a material the harness stores is drawn: the unfolding shows what its bill of materials lists.
    for (const IModelObjectPtr& pipe : StoredMaterialTubes(part)) {
        const IPipeElementPtr element(pipe);
        std::vector<IModelObjectPtr> splines;
        for (const IModelObjectPtr& curve : element ? element->GetTrajectory() : std::vector<IModelObjectPtr>())
            if (ISpline3DPtr(curve))
                splines.push_back(curve);
        // A tube along no spline lies on no route segment: its rows are not needed.
        QStringList rows;
        if (splines.empty() || ReadRowsAttribute(IQuorixAPIObjectPtr(pipe), 0, pipeKeys, &rows) <= 0)
            continue;
        tubeRows.push_back(rows);
        tubeCurves.emplace_back();
        for (const IModelObjectPtr& spline : splines)
            tubeCurves.back().push_back(keyOf(spline));
    }

    std::vector<std::vector<IModelObjectPtr>> routeSplines;
    std::vector<std::vector<CurveKey>> routeSegments;
    for (const IModelObjectPtr& contour : contours) {
        const IContour3DPtr shape(contour);
        routeSplines.push_back(shape ? shape->GetSegments() : std::vector<IModelObjectPtr>());
        routeSegments.emplace_back();
        // Without a tube no segment is asked for its identity.
        if (!tubeCurves.empty())
            for (const IModelObjectPtr& spline : routeSplines.back())
                routeSegments.back().push_back(keyOf(spline));
    }
    const std::vector<std::vector<TubeOnSegment>> listed = RouteMaterialTubes(tubeCurves, routeSegments);
    for (std::size_t r = 0; r < contours.size(); ++r) {
        QList<QString> strPipeParams;
        for (const TubeOnSegment& on : listed[r])
            strPipeParams.append(PipeParamsEntry(tubeRows[on.tube], on.segment,
                                                 QString::fromStdWString(routeSplines[r][std::size_t(on.segment)]->GetName())));
        pipesParams.push_back(strPipeParams);
    }
    if (kept) {
        kept->contours = contours;
        kept->segments = std::move(routeSplines);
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
    routesUsable.clear();
    partCords.clear();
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
