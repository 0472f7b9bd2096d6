#include "routing/WireBrush.h"

#include "connections/records.h"
#include "connections/usableroutes.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "journal/Journal.h"
#include "frame/PropertyPanels.h"
#include "journal/attributes.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/pickedobjects.h"
#include "journal/storages.h"
#include "frame/tolerances.h"
#include "routing/cordlisting.h"
#include "routing/tangentdirection.h"
#include "routing/unroutedconnections.h"
#include "routing/wirebrushnames.h"

#include <optional>
#include <utility>

using namespace qxapi;

namespace {

const std::wstring wireBrushCaption = L"Построить кисточку";
// The component list's first item: no component, the whole connector or device.
const std::wstring wholePartItem = L"----";

// Designation ':' name: the text of the connector and component lists' items, by which an item
// leads back to its part.
QString brushPartItem(const std::pair<IPartPtr, QString>& entry)
{
    return entry.second + QLatin1Char(':') + (entry.first ? QString::fromStdWString(entry.first->GetName()) : QString());
}

std::vector<std::wstring> brushPartItems(const PartList& parts)
{
    std::vector<std::wstring> items;
    items.reserve(parts.size());
    for (const auto& entry : parts)
        items.push_back(brushPartItem(entry).toStdWString());
    return items;
}

IQuorixAPIObjectPtr brushApiObject(const IModelObjectPtr& object) { return IQuorixAPIObjectPtr(object); }

// The rows of the harness that have no route their records can use, as forming and the documents
// name them; none for a part that is no harness of the active assembly.
QStringList rowsWithoutUsableRoute(const IPartPtr& part)
{
    const IQuorixDocument3DPtr doc = ActiveDocument3D();
    const QString cord = part ? ReadPartMark(part, "cord_name") : QString();
    if (!doc || cord.isEmpty())
        return {};
    const std::vector<ConnectionRecord> table = ParseConnectionRecords(GetStoragesData(doc, ConnectionTableStorage()));
    return UnroutedConnections(table, cord, UsableRouteIds(part, table));
}

void setBrushChecked(const IPropertyCheckBoxPtr& box, bool checked)
{
    if (box)
        box->SetChecked(checked);
}

// One pick mode at a time, and once chosen one of them always: the changed box, now on, takes the
// other off; now off, it goes on again.
void keepOneBrushMode(const IPropertyCheckBoxPtr& changed, const IPropertyCheckBoxPtr& other)
{
    if (IsPanelBoxChecked(changed))
        setBrushChecked(other, false);
    else
        setBrushChecked(changed, true);
}

// The first vertex that the feature lists; empty without feature or vertex.
IModelObjectPtr firstBrushVertex(const IFeaturePtr& feature)
{
    if (!feature)
        return {};
    const std::vector<IModelObjectPtr> vertices = feature->GetObjects({qx3d_vertex});
    return vertices.empty() ? IModelObjectPtr() : vertices.front();
}

// Gives end index of the spline a tangency to edge, not reversed.
void constrainBrushEnd(const ISpline3DPtr& spline, int index, const IModelObjectPtr& edge)
{
    spline->SetTransitionType(index, qxSTTConstraint);
    spline->SetConstraintKind(index, qxNByPBPCTangent);
    spline->SetConstraintObject(index, edge);
    spline->SetConstraintReverse(index, false);
}

// The vertex's point in the part's coordinates; none without vertex or part.
std::optional<Point3D> brushPointIn(const IPartPtr& part, const IVertexPtr& vertex)
{
    const IModelObjectPtr object(vertex);
    if (!part || !vertex || !object)
        return std::nullopt;
    Point3D p;
    vertex->GetPoint(p.x, p.y, p.z);
    part->ConvertPoint(p.x, p.y, p.z, object->GetPart());
    return p;
}

} // namespace

CWireBrush::CWireBrush(const WireBrushInput& input)
    : CProcessPanel(L"CWireBrush"), isCreateSelectPath(input.fixedHarness), selectRefDesCord(input.harness)
{
}

CWireBrush::~CWireBrush() = default;

void CWireBrush::CreatePanel()
{
    drawn = {};
    if (!PrepareProcess(wireBrushCaption, pnEscHelp))
        return;
    // The nodes get a highlight group of their own, so that moving the node leaves the pins lit.
    chooseConnect = doc->GetChooseManager();
    IPropertyTabsPtr tabs = PanelTabs();
    IPropertyTabPtr tab = tabs ? tabs->AddTab(wireBrushCaption) : IPropertyTabPtr();
    if (!tab)
        return;
    pControls = tab->GetControls();

    cordList = AddControl<IPropertyList>(pControls, qxControlListStr, L"Жгуты/кабели", brushCordListId);
    partCords = GetCords(QString(), &index);
    if (cordList) {
        std::vector<std::wstring> names;
        for (const auto& entry : partCords)
            names.push_back(entry.second.toStdWString());
        cordList->AddItems(names);
        cordList->SetListOption(1);
        cordList->SetCurrent(0);
    }
    apparatList = AddControl<IPropertyList>(pControls, qxControlListStr, L"Соединители в жгуте/кабеле и аппараты",
                                            brushApparatListId);
    partList = AddControl<IPropertyList>(pControls, qxControlListStr, L"Компоненты в аппарате", brushPartListId);
    listPins = AddControl<IPropertyEditList>(pControls, qxControlEditList, L"Пины", brushPinListId);
    if (listPins)
        listPins->SetListType(qxCheckList);
    checkPins = AddControl<IPropertyCheckBox>(pControls, qxControlCheckBox, L"Указать пины", brushCheckPinsId);
    connectList = AddControl<IPropertyList>(pControls, qxControlListStr, L"Узел кисточки", brushNodeListId);
    checkConnect = AddControl<IPropertyCheckBox>(pControls, qxControlCheckBox, L"Указать узел", brushCheckNodeId);
    enterSmoothly =
        AddControl<IPropertyCheckBox>(pControls, qxControlCheckBox, L"Плавно входить в маршрут", brushSmoothId);
    for (const IPropertyCheckBoxPtr& box : {checkPins, checkConnect, enterSmoothly})
        setBrushChecked(box, false);
    butWireBrush = AddControl<IPropertyTextButton>(pControls, qxControlTextButton, L"Построить кисточку", brushButtonId);
    for (const IPropertyListPtr& list : {apparatList, partList, connectList})
        if (list)
            list->SetListOption(1);

    if (isCreateSelectPath && !selectRefDesCord.isEmpty() && cordList) {
        // A name the list does not hold keeps the first harness.
        const int preset = cordList->IndexOf(selectRefDesCord.toStdWString());
        if (preset >= 0)
            cordList->SetCurrent(preset);
        cordList->SetEnabled(false);
    }
    // The lists below the harnesses are filled after the translation: their items are model names
    // and the keys the callbacks read back.
    TranslatePropertyTab({}, process, processParam, tab);
    ReadCord();
    GetPinsConnect();
    tab->SetVisible(true);

    SubscribeCallbacks(this);
    process->SetParams(processParam);
    process->Run(1, 1);
    LetGo();
}

bool CWireBrush::OnEndProcess()
{
    if (chooseConnect)
        chooseConnect->UnchooseAll();
    EndProcess();
    isCreateSelectPath = false;
    selectRefDesCord.clear();
    return true;
}

void CWireBrush::ReadCord()
{
    const QString cord = PanelListText(cordList);
    partCord = doc ? doc->GetTopPart() : IPartPtr();
    for (const auto& entry : partCords)
        if (entry.second == cord) {
            partCord = entry.first;
            break;
        }
    // Without a harness the top part stands in, and its connector query would only give the
    // devices a second time.
    blockCords = cord.isEmpty() || !partCord ? PartList() : FindParts(partCord, cord, QString(), true);
    apparats = doc ? FindParts(doc->GetTopPart(), QString(), QString(), true) : PartList();

    if (apparatList) {
        apparatList->Clear();
        std::vector<std::wstring> items = brushPartItems(blockCords);
        for (const auto& entry : apparats) {
            // Harness subassemblies carry a designation as well; they are no devices.
            QString harnessName;
            if (!ReadRowAttribute(ApiObject(entry.first), 0, QStringLiteral("cord_name"), &harnessName))
                items.push_back(brushPartItem(entry).toStdWString());
        }
        apparatList->AddItems(items);
        apparatList->SetCurrent(0);
    }
    ReadParts();
}

void CWireBrush::ReadParts()
{
    const QString text = PanelListText(apparatList);
    // The harness's own connector wins over a device of the same text.
    const std::pair<IPartPtr, QString>* chosen = nullptr;
    for (const auto& entry : apparats)
        if (brushPartItem(entry) == text) {
            chosen = &entry;
            break;
        }
    for (const auto& entry : blockCords)
        if (brushPartItem(entry) == text) {
            chosen = &entry;
            break;
        }
    // A text that names nothing chooses nothing: searching an empty part would list every device
    // of the assembly as a component.
    apparat = chosen ? chosen->first : IPartPtr();
    blockApparats = apparat ? FindParts(apparat, chosen->second, QString(), true) : PartList();

    if (partList) {
        partList->Clear();
        std::vector<std::wstring> items{wholePartItem};
        const std::vector<std::wstring> components = brushPartItems(blockApparats);
        items.insert(items.end(), components.begin(), components.end());
        partList->AddItems(items);
        partList->SetCurrent(0);
    }
    selectApparat = apparat;
    selectBlock = {};
}

void CWireBrush::GetPinsConnect()
{
    if (listPins)
        listPins->Clear();
    if (connectList)
        connectList->Clear();
    if (choose)
        choose->UnchooseAll();
    if (chooseConnect)
        chooseConnect->UnchooseAll();
    selectedPins.clear();
    selectedConnections.clear();
    selectedConnection = {};

    const IPartPtr source = selectBlock ? selectBlock : selectApparat;
    const IModelContainerPtr container = source ? source->GetModelContainer() : IModelContainerPtr();
    if (!container) {
        CheckEnableCreate();
        return;
    }
    std::vector<std::wstring> pinNames, nodeItems;
    std::vector<IQuorixAPIObjectPtr> pinsLit{IQuorixAPIObjectPtr(source)}, nodesLit;
    for (const IModelObjectPtr& object : container->GetObjects(qx3d_unknown)) {
        if (!object)
            continue;
        const std::wstring wname = object->GetName();
        const QString name = QString::fromStdWString(wname);
        if (IsBrushPinName(name)) {
            pinNames.push_back(wname);
            pinsLit.push_back(brushApiObject(object));
            selectedPins.push_back(object);
        }
        if (IsBrushNodeName(name)) {
            nodeItems.push_back(BrushNodeItem(name, int(nodeItems.size()) + 1).toStdWString());
            nodesLit.push_back(brushApiObject(object));
            selectedConnections.push_back(object);
        }
    }
    if (listPins && !pinNames.empty()) {
        listPins->AddItems(pinNames);
        for (int i = 0; i < int(pinNames.size()); ++i)
            listPins->SetItemChecked(i, true);
    }
    if (choose)
        choose->Choose(pinsLit);
    if (connectList && !nodeItems.empty()) {
        connectList->AddItems(nodeItems);
        connectList->SetCurrent(0);
    }
    if (chooseConnect && !nodesLit.empty())
        chooseConnect->Choose(nodesLit);
    if (!selectedConnections.empty())
        selectedConnection = selectedConnections.front();
    CheckEnableCreate();
}

void CWireBrush::CheckEnableCreate()
{
    if (!butWireBrush)
        return;
    butWireBrush->SetEnabled(false);
    if (!listPins || !connectList || listPins->GetCount() == 0 || connectList->GetCount() == 0)
        return;
    for (int i = 0; i < listPins->GetCount(); ++i)
        if (listPins->IsItemChecked(i)) {
            butWireBrush->SetEnabled(true);
            return;
        }
}

void CWireBrush::ChangeControlValue(const IPropertyControlPtr& control)
{
    if (!control)
        return;
    switch (control->GetId()) {
    case brushCordListId:
        ReadCord();
        GetPinsConnect();
        break;
    case brushApparatListId:
        ReadParts();
        GetPinsConnect();
        break;
    case brushPartListId:
        ChooseComponent();
        GetPinsConnect();
        break;
    case brushCheckPinsId:
        keepOneBrushMode(checkPins, checkConnect);
        break;
    case brushCheckNodeId:
        keepOneBrushMode(checkConnect, checkPins);
        break;
    case brushNodeListId:
        ChooseNode();
        break;
    default:
        break;
    }
}

void CWireBrush::ChooseComponent()
{
    selectBlock = {};
    const QString text = PanelListText(partList);
    for (const auto& entry : blockApparats)
        if (brushPartItem(entry) == text) {
            selectBlock = entry.first;
            break;
        }
}

void CWireBrush::ChooseNode()
{
    // A node named with ':' of its own shifts nothing: the number is read after the last one, and
    // an item whose number lies outside the list leaves the node as it was.
    const int k = BrushNodeNumber(PanelListText(connectList), int(selectedConnections.size()));
    if (k == 0)
        return;
    if (chooseConnect && selectedConnection)
        chooseConnect->Unchoose({brushApiObject(selectedConnection)});
    selectedConnection = selectedConnections[std::size_t(k - 1)];
    if (chooseConnect)
        chooseConnect->Choose({brushApiObject(selectedConnection)});
}

void CWireBrush::CheckItemControl(const IPropertyControlPtr& control, int, bool)
{
    if (!control || !listPins || !SameObject(control, IPropertyControlPtr(listPins)))
        return;
    std::vector<IQuorixAPIObjectPtr> lit, unlit;
    const int count = listPins->GetCount();
    for (int i = 0; i < count && i < int(selectedPins.size()); ++i)
        (listPins->IsItemChecked(i) ? lit : unlit).push_back(brushApiObject(selectedPins[std::size_t(i)]));
    if (choose) {
        if (!unlit.empty())
            choose->Unchoose(unlit);
        if (!lit.empty())
            choose->Choose(lit);
    }
    CheckEnableCreate();
}

bool CWireBrush::SelectObjects(const IQuorixAPIObjectPtr& object)
{
    if (!object)
        return false;
    IModelObjectPtr vertex;
    switch (object->GetAPIObjectType()) {
    case qxObjectEdge: {
        // The first vertex of the whole curve, whichever edge or end was picked.
        const IModelObjectPtr edge(object);
        vertex = firstBrushVertex(edge ? edge->GetFeature() : IFeaturePtr());
        break;
    }
    case qxObjectVertex:
        vertex = IModelObjectPtr(object);
        break;
    case qxObjectConjunctivePoint:
        vertex = firstBrushVertex(IFeaturePtr(object));
        break;
    default:
        break;
    }
    if (!vertex)
        return true;
    const IFeaturePtr feature = vertex->GetFeature();
    const std::wstring name = feature ? feature->GetName() : std::wstring();

    if (IsPanelBoxChecked(checkPins) && listPins) {
        listPins->AddItem(name);
        const int row = listPins->GetCount() - 1;
        listPins->SetItemChecked(row, true);
        listPins->SetItemSelected(row, true);
        if (choose)
            choose->Choose({brushApiObject(vertex)});
        selectedPins.push_back(vertex);
    }
    if (IsPanelBoxChecked(checkConnect) && connectList) {
        const int count = connectList->GetCount();
        connectList->AddItem(BrushNodeItem(QString::fromStdWString(name), count + 1).toStdWString());
        connectList->SetCurrent(count);
        if (chooseConnect && selectedConnection)
            chooseConnect->Unchoose({brushApiObject(selectedConnection)});
        selectedConnections.push_back(vertex);
        selectedConnection = vertex;
        if (chooseConnect)
            chooseConnect->Choose({brushApiObject(vertex)});
    }
    CheckEnableCreate();
    return true;
}

bool CWireBrush::ControlCommand(const IPropertyControlPtr& control, int)
{
    // Splines drawn into a harness file that two harnesses show would belong to both.
    if (control && control->GetId() == brushButtonId && !RefuseSharedHarnessFile(PanelListText(cordList)))
        CreateWireBrush();
    return false;
}

void CWireBrush::CreateWireBrush()
{
    IVertexPtr nodeVertex;
    IEdgePtr nodeEdge;
    GetVertexEdgeObject(selectedConnection, nodeVertex, nodeEdge);
    // A node without a point gives no spline at all.
    if (!nodeVertex)
        return;
    const std::size_t drawnBefore = drawn.splines.size();
    // A spline that ends at a pin makes the pin the connection point of its connector's connections:
    // a route that reached the connector's main point is no longer its record's, and the user learns
    // which rows need forming again.
    const QStringList unroutedBefore = rowsWithoutUsableRoute(partCord);
    // The splines of this press stand in its journal; those the host keeps when they are taken back
    // are named in the message.
    Journal journal;
    // The pins that get a spline, in the list's order.
    std::vector<std::pair<IVertexPtr, IEdgePtr>> pins;
    for (int i = 0; listPins && i < listPins->GetCount(); ++i) {
        // A row the list gained behind the panel's back has no pin to draw to.
        if (!listPins->IsItemChecked(i) || i >= int(selectedPins.size()))
            continue;
        IVertexPtr pinVertex;
        IEdgePtr pinEdge;
        GetVertexEdgeObject(selectedPins[std::size_t(i)], pinVertex, pinEdge);
        if (pinVertex && DrawsBrushSpline(nodeVertex, pinVertex))
            pins.emplace_back(pinVertex, pinEdge);
    }
    for (std::size_t k = 0; k < pins.size(); ++k) {
        if (CreateSplineBrush(nodeVertex, nodeEdge, pins[k].first, pins[k].second))
            continue;
        // A fan-out is drawn whole or not at all: the splines of this press, the unbuilt one among
        // them, go again in one edit of the harness. One the host does not open deletes nothing:
        // they stay, named.
        std::vector<IQuorixAPIObjectPtr> pressed(drawn.splines.begin() + std::ptrdiff_t(drawnBefore), drawn.splines.end());
        if (unbuilt.spline)
            pressed.push_back(brushApiObject(unbuilt.spline));
        drawn.splines.resize(drawnBefore);
        const bool opened = static_cast<bool>(BeginEditPart(partCord));
        if (opened) {
            journal.undo();
            partCord->EndEdit(true);
        } else if (!pressed.empty()) {
            // Nothing made, nothing to name.
            Journal::noteNotDeleted(IQuorixDocumentPtr(doc), pressed);
        }
        // The press's own failure is named where the harness file lacks some of its work. Where the
        // host keeps every spline of the press, each whole but the last one unbuilt, the file holds
        // all the press meant to write: the splines it keeps tell what stayed.
        qsizetype kept = 0;
        for (const QStringList& objects : journal.notes().notDeleted)
            kept += objects.size();
        const bool holdsAll = unbuilt.whole && k + 1 == pins.size() && kept == qsizetype(pressed.size());
        const QString own = holdsAll ? QString()
                                     : translateTextToQString(L"Не удалось построить кисточку в документе %1.")
                                           .arg(ModelDocumentName(IQuorixDocumentPtr(doc), partCord));
        if (opened)
            journal.fail(own);
        else
            journal.tellOnly(own);
        // Splines the host keeps end at their pins as drawn ones do.
        ReportRowsLeftUnrouted(unroutedBefore);
        return;
    }
    // The splines drawn are the user's: nothing after the press takes them back.
    journal.keepForGood();
    if (drawn.splines.size() != drawnBefore)
        ReportRowsLeftUnrouted(unroutedBefore);
}

void CWireBrush::ReportRowsLeftUnrouted(const QStringList& unroutedBefore) const
{
    QStringList unusable;
    for (const QString& row : rowsWithoutUsableRoute(partCord))
        if (!unroutedBefore.contains(row))
            unusable << row;
    if (!unusable.isEmpty())
        ReportUnroutedConnections({{ReadPartMark(partCord, "cord_name"), unusable}});
}

void CWireBrush::GetVertexEdgeObject(IModelObjectPtr object, IVertexPtr& vertex, IEdgePtr& edge)
{
    vertex = {};
    edge = {};
    if (!object)
        return;
    IFeaturePtr feature(object);
    const IQuorixAPIObjectPtr api(object);
    if (api && api->GetAPIObjectType() == qxObjectVertex)
        feature = object->GetFeature();
    if (!feature)
        return;
    vertex = IVertexPtr(firstBrushVertex(feature));
    const std::vector<IModelObjectPtr> edges = feature->GetObjects({qx3d_edge});
    if (!edges.empty())
        edge = IEdgePtr(edges.front());
}

bool CWireBrush::DrawsBrushSpline(const IVertexPtr& node, const IVertexPtr& pin) const
{
    // A pin on the node itself gives no spline.
    const std::optional<Point3D> from = brushPointIn(partCord, node), to = brushPointIn(partCord, pin);
    return partCord && node && pin && !(from && to && PointDistance(*from, *to) < pointsCoincideTolerance);
}

Written CWireBrush::CreateSplineBrush(IVertexPtr vertex1, IEdgePtr edge1, IVertexPtr vertex2, IEdgePtr edge2)
{
    unbuilt = {};
    if (!DrawsBrushSpline(vertex1, vertex2))
        return true;
    if (!BeginEditPart(partCord))
        return false;
    const IModelContainerPtr container = partCord->GetModelContainer();
    const ISpline3DPtr spline(MakeModelObject(doc, container, qx3d_spline, brushApiObject(IModelObjectPtr(vertex2))));
    const ICurveVertexParamPtr first = spline ? spline->InsertVertex(0) : ICurveVertexParamPtr();
    const ICurveVertexParamPtr last = first ? spline->InsertVertex(1) : ICurveVertexParamPtr();
    Written tangents = true;
    if (first && last) {
        first->SetAssociatedObject(IModelObjectPtr(vertex1));
        last->SetAssociatedObject(IModelObjectPtr(vertex2));
        const IModelObjectPtr nodeEdge = IsPanelBoxChecked(enterSmoothly) ? IModelObjectPtr(edge1) : IModelObjectPtr();
        const IModelObjectPtr pinEdge(edge2);
        // Both ends are constrained before the node end's sense is tried, and the pin end then
        // compares with the length that decision left.
        if (pinEdge)
            constrainBrushEnd(spline, 1, pinEdge);
        if (nodeEdge)
            tangents &= SetShorterTangent(spline, 0, nodeEdge);
        if (pinEdge)
            tangents &= SetShorterTangent(spline, 1, pinEdge);
    }
    const IModelObjectPtr object(spline);
    const bool defined = object && first && last && bool(tangents);
    const bool built = defined && object->Update();
    if (built)
        drawn.splines.push_back(object);
    // A spline the host did not build, or whose ends it did not turn, is taken back with the press.
    else if (object)
        unbuilt = {object, defined};
    partCord->EndEdit(true);
    return built;
}

void CreateWireBrushCommand()
{
    CWireBrush brush;
    brush.CreatePanel();
}
