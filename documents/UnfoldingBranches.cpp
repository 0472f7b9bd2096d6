// The branch phases of the unfolding build.
#include "documents/UnfoldingBranches.h"

#include "components/SetAsCord.h"
#include "connections/records.h"
#include "journal/Journal.h"
#include "frame/DebugLog.h"
#include "frame/MaterialTube.h"
#include "frame/SafeFiles.h"
#include "journal/attributes.h"
#include "frame/globals.h"
#include "frame/pickedobjects.h"
#include "frame/tolerances.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <cmath>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>
#include <unordered_map>
#include <unordered_set>

using namespace qxapi;

namespace {

// The first polyline of a part: a branch part holds exactly one.
IPolyLinePtr branchPolyline(const IPartPtr& part)
{
    const IModelContainerPtr container = part ? part->GetModelContainer() : IModelContainerPtr();
    const std::vector<IModelObjectPtr> lines = container ? container->GetObjects(qx3d_polyline) : std::vector<IModelObjectPtr>();
    return lines.empty() ? IPolyLinePtr() : IPolyLinePtr(lines.front());
}

IModelObjectPtr branchVertexObject(const IPolyLinePtr& line, int index)
{
    const ICurveVertexParamPtr vertex = line ? line->GetVertexParam(index) : ICurveVertexParamPtr();
    return vertex ? vertex->GetVertexObject() : IModelObjectPtr();
}

IPartPtr unfoldingOwnerPart(const IModelObjectPtr& object)
{
    return object ? object->GetPart() : IPartPtr();
}

// Mating points carry "direct" or "key" in their names (exact case, anywhere in the name).
bool matingPointName(const IModelObjectPtr& object)
{
    if (!object)
        return false;
    const QString name = QString::fromStdWString(object->GetName());
    return name.contains(QStringLiteral("direct")) || name.contains(QStringLiteral("key"));
}

Written deleteUnfoldingObject(const IQuorixDocument3DPtr& doc, const IQuorixAPIObjectPtr& object)
{
    return !doc || !object || DeleteModelObjects(doc, {object});
}

bool markedUnfoldingPart(const IModelObjectPtr& object)
{
    const IPartPtr part = unfoldingOwnerPart(object);
    return part && GetCountAttributes(IQuorixAPIObjectPtr(part)) > 0;
}

// A mate as the fan reads it: its type and objects, each read once.
struct UnfoldingMateView {
    IMateConstraint3DPtr mate;
    int type = -1;
    IModelObjectPtr first, second;
    IAPIObjectPtr firstId, secondId;
};

std::vector<UnfoldingMateView> readUnfoldingMates(const IMateConstraints3DPtr& mates, int count)
{
    std::vector<UnfoldingMateView> out(std::size_t(std::max(count, 0)));
    for (int k = 0; k < count; ++k) {
        UnfoldingMateView& v = out[std::size_t(k)];
        v.mate = mates->GetItem(k);
        if (!v.mate)
            continue;
        v.type = v.mate->GetType();
        v.first = v.mate->GetFirstObject();
        v.second = v.mate->GetSecondObject();
        v.firstId = v.first ? Identity(v.first) : IAPIObjectPtr();
        v.secondId = v.second ? Identity(v.second) : IAPIObjectPtr();
    }
    return out;
}

bool sameUnfoldingId(const IAPIObjectPtr& a, const IAPIObjectPtr& b)
{
    return a && b && a.get() == b.get();
}

} // namespace

QString UnfoldingRouteTitle(const QString& name, const QString& id)
{
    return name.isEmpty() ? QStringLiteral("№") + id : name;
}

QString UnfoldingRouteTitle(const IModelObjectPtr& contour, const QString& params)
{
    return UnfoldingRouteTitle(contour ? QString::fromStdWString(contour->GetName()) : QString(), ParseRouteSnapshot(params).id);
}

UnfoldingAssembly OpenUnfoldingAssembly(const IQuorixDocument3DPtr& docCord)
{
    UnfoldingAssembly out;
    out.docCord = docCord;
    out.partTop = docCord ? docCord->GetTopPart() : IPartPtr();
    out.planeTop = out.partTop ? out.partTop->GetDefaultObject(qx3d_planeXOY) : IModelObjectPtr();
    out.matesCord = docCord ? docCord->GetMateConstraints() : IMateConstraints3DPtr();
    return out;
}

IMateConstraint3DPtr MakeUnfoldingMate(const UnfoldingAssembly* unfolding, int type)
{
    const IMateConstraints3DPtr& mates = unfolding->matesCord;
    return MakeObject(unfolding->docCord, [&] { return mates ? mates->AddMate(type) : IMateConstraint3DPtr(); }, {{}, true});
}

IPartPtr UnfoldingPartByName(UnfoldingAssembly* unfolding, const std::wstring& name)
{
    if (!unfolding->partsIndexed) {
        unfolding->partsIndexed = true;
        const IPartsPtr parts = unfolding->partTop ? unfolding->partTop->GetParts() : IPartsPtr();
        const int count = parts ? parts->GetCount() : 0;
        for (int i = 0; i < count; ++i)
            if (const IPartPtr part = parts->GetItem(i))
                unfolding->partsByName.emplace(part->GetName(), part);
    }
    const auto it = unfolding->partsByName.find(name);
    return it == unfolding->partsByName.end() ? IPartPtr() : it->second;
}

QString MakeBranchParts(UnfoldingAssembly* unfolding, const QList<QStringList>& listScans, const QString& targetFile)
{
    const IDocumentsPtr docs = quorixApp ? quorixApp->GetDocuments() : IDocumentsPtr();
    if (!unfolding->partTop || !docs)
        return QStringLiteral("Развертку построить нельзя: нет сборки развертки");
    // The part files never take a name the user may hold in the target folder. A folder a killed
    // build left there goes first.
    const QString branchFolders = QStringLiteral("vivev-branches-");
    RemoveStrayFoldersBeside(targetFile, branchFolders, 6);
    QTemporaryDir folder(QDir(QFileInfo(targetFile).absolutePath()).filePath(branchFolders + QStringLiteral("XXXXXX")));
    if (!folder.isValid())
        folder = QTemporaryDir();
    if (!folder.isValid())
        return QStringLiteral("Развертку построить нельзя: не удалось создать временную папку");
    int fileNumber = 0;
    int rank = 0;
    QSet<QString> seen;
    for (int i = 0; i < listScans.size(); ++i) {
        const IPartsPtr parts = unfolding->partTop->GetParts();
        if (!parts)
            continue;
        const QStringList& node1 = listScans[i];
        qCDebug(vivevLog) << "unfolding branch list" << i << node1;
        for (int j = 0; j + 1 < node1.size(); ++j) {
            const NodeEntry param1 = ParseNodeEntry(node1[j]);
            const QString& name = param1.segment;
            // Each segment stands in many walks: its part is looked for once.
            if (seen.contains(name))
                continue;
            seen.insert(name);
            if (UnfoldingPartByName(unfolding, name.toStdWString()))
                continue;
            const double p0 = UnfoldingNumber(param1.first);
            const double p2 = UnfoldingNumber(param1.last);
            const QString problem = QStringLiteral("Развертку построить нельзя: не удалось создать деталь ветви ") + name;
            const IQuorixDocument3DPtr docLocal(docs->Create(qxDocumentPart, false));
            const IPartPtr partLocal = docLocal ? docLocal->GetTopPart() : IPartPtr();
            if (!partLocal) {
                if (docLocal)
                    IQuorixDocumentPtr(docLocal)->Close(qxCloseDiscard);
                return problem;
            }
            const IOpenDocumentParamPtr docParam = docs->CreateOpenDocumentParam();
            if (docParam && !partLocal->BeginEdit(docParam)) {
                IQuorixDocumentPtr(docLocal)->Close(qxCloseDiscard);
                return problem;
            }
            partLocal->SetPartFlag(false);
            const IModelContainerPtr modelCont = partLocal->GetModelContainer();
            const IModelObjectPtr lineObject = MakeModelObject(IQuorixDocument3DPtr(docLocal), modelCont, qx3d_polyline, {{}, true});
            const IPolyLinePtr line(lineObject);
            const ICurveVertexParamPtr vp1 = line ? line->InsertVertex(0) : ICurveVertexParamPtr();
            const ICurveVertexParamPtr vp2 = line ? line->InsertVertex(1) : ICurveVertexParamPtr();
            if (!vp1 || !vp2) {
                partLocal->EndEdit(false);
                IQuorixDocumentPtr(docLocal)->Close(qxCloseDiscard);
                return problem;
            }
            vp1->SetPoint(0, 0, 0, 0);
            vp1->Commit();
            vp2->SetPoint(p2 - p0, 0, 0, 0);
            vp2->Commit();
            lineObject->SetName(name.toStdWString());
            // A segment of no length makes no line to update.
            if (!lineObject->Update() && std::abs(p2 - p0) >= pointsCoincideTolerance) {
                partLocal->EndEdit(false);
                IQuorixDocumentPtr(docLocal)->Close(qxCloseDiscard);
                return problem;
            }
            partLocal->SetName(name.toStdWString());
            partLocal->EndEdit(true);
            const QString nameLocal = folder.filePath(QStringLiteral("branch-%1.qxp").arg(++fileNumber));
            const IQuorixDocumentPtr localDocument(docLocal);
            if (!localDocument->SaveAs(nameLocal.toStdWString())) {
                localDocument->Close(qxCloseDiscard);
                return problem;
            }
            if (!CloseKeepingChanges(localDocument))
                return NotSavedMessage(nameLocal);
            const IPartPtr part =
                MakeObject(unfolding->docCord, [&] { return parts->AddFromFile(nameLocal.toStdWString(), false, false); }, {{}, true});
            QFile::remove(nameLocal);
            if (!part)
                return problem;
            if (const IPlacement3DPtr place = part->GetPlacement())
                place->SetOrigin(p0, 0, 0);
            part->SetName(name.toStdWString());
            unfolding->partsByName.emplace(name.toStdWString(), part);
            unfolding->laid.emplace(name.toStdWString(), LaidBranch{rank++, p0, p2, UnfoldingNumber(param1.length)});
            part->SetPartFlag(false);
            // The branches of the longest route hold the layout in place.
            if (i == 0)
                part->SetFixed(true);
            if (!part->Update())
                return problem;
            part->ApplyPlacement(false);
            const IModelObjectPtr planeLocal = part->GetDefaultObject(qx3d_planeXOY);
            if (!unfolding->matesCord)
                continue;
            // A branch the host does not hold parallel to the line would lie anywhere.
            const IMateConstraint3DPtr mate = MakeUnfoldingMate(unfolding, mc_Parallel);
            if (!mate)
                return problem;
            mate->SetFirstObject(unfolding->planeTop);
            mate->SetSecondObject(planeLocal);
            mate->SetValue(0.0);
        }
    }
    return {};
}

namespace {

// A line of fewer than two points is no curve: the host builds nothing on it, and its update's
// false is no refusal.
bool buildableLine(const IPolyLinePtr& line) { return line && line->GetVertexCount() >= 2; }

// Nor is a tube of no wall, or along such a line.
bool buildablePipe(const std::vector<IModelObjectPtr>& path, double outer, const double* inner)
{
    if (!std::isfinite(outer) || outer <= 0 || (inner && !(*inner >= 0 && *inner < outer)))
        return false;
    return std::none_of(path.begin(), path.end(), [](const IModelObjectPtr& curve) {
        const IPolyLinePtr line(curve);
        return !curve || (line && !buildableLine(line));
    });
}

// A pipe element along path in part's container: the diameters (an inner one only when given), the
// colour and the name; marked with the row "material" when a material name is given; its bodies
// named alike, off and of manual mass 0. False when the host refused the pipe, its update or its row:
// the caller then drops what was made.
Written layUnfoldingPipe(const IPartPtr& part, const std::vector<IModelObjectPtr>& path, double outer,
                         const double* inner, long color, const QString& name, const QString* material)
{
    const IModelContainerPtr container = part ? part->GetModelContainer() : IModelContainerPtr();
    const IModelObjectPtr object = MakeModelObject({}, container, qx3d_PipeElement, {{}, true});
    const IPipeElementPtr pipe(object);
    if (!pipe)
        return false;
    pipe->SetDiameter(outer);
    if (inner)
        pipe->SetInnerDiameter(*inner);
    pipe->SetTrajectory(path);
    if (const IColorParamPtr colour = object->GetColorParam())
        colour->SetColor(static_cast<std::uint32_t>(color));
    object->SetName(name.toStdWString());
    pipe->SetOperationResult(qxOperationNewBody);
    if (!object->Update() && buildablePipe(path, outer, inner))
        return false;
    // The row is what a rebuild finds the tube by.
    const Written marked = !material || (CreateAttribute(IQuorixAPIObjectPtr(object)) &&
                                         AddRowAttribute(IQuorixAPIObjectPtr(object), 0, QStringLiteral("material"), *material,
                                                         QStringLiteral("material")));
    NameMaterialTubeBodies(object, name.toStdWString());
    return marked;
}

} // namespace

long RouteTubeColour(const RouteSnapshot& route)
{
    bool colourRead = false;
    const long color = route.color.trimmed().toLong(&colourRead, 10);
    return colourRead ? color : 0;
}

double RouteTubeRadius(const RouteSnapshot& route)
{
    // A diameter no reader may size from (negative, endless) gives the tube no size, as text that is
    // no number does.
    QStringList faults;
    NoteDiameterFault(route.diameter, &faults);
    return faults.isEmpty() ? UnfoldingNumber(route.diameter) * 0.5 : 0.0;
}

Written LayRouteTube(const IPartPtr& partTop, const IModelObjectPtr& line, const RouteSnapshot& route)
{
    return CreateUnfoldingTube(partTop, line, RouteTubeRadius(route), RouteTubeColour(route), route.tubeBody);
}

Written CreateUnfoldingTube(const IPartPtr& part, const IModelObjectPtr& path, double r, long color, const QString& name)
{
    return layUnfoldingPipe(part, {path}, 2 * r, nullptr, color, name, nullptr);
}

Written CreateUnfoldingMaterialTube(const IPartPtr& part, const std::vector<IModelObjectPtr>& path, double rmin,
                                    double rmax, long color, const QString& name)
{
    // The first diameter is the outer one, as on the harness's own material tubes.
    const double inner = 2 * rmin;
    return layUnfoldingPipe(part, path, 2 * rmax, &inner, color, name, &name);
}

Written MakeRoutePolylines(UnfoldingAssembly* unfolding, const std::vector<IModelObjectPtr>& contours,
                           const Walks& listContours, const Walks& listContoursCommons,
                           const std::vector<QString>& paramsCord, const std::vector<bool>& usable, bool isRounding)
{
    const IPartPtr partTop = unfolding->partTop;
    const IPartsPtr parts = partTop ? partTop->GetParts() : IPartsPtr();
    const IModelContainerPtr modCord1 = partTop ? partTop->GetModelContainer() : IModelContainerPtr();
    unfolding->routeLines.assign(contours.size(), IModelObjectPtr());
    if (!parts || !modCord1)
        return true;
    Written whole = true;
    for (int i = 0; i < listContours.size() && std::size_t(i) < contours.size(); ++i) {
        // The drawing lists the wires its bill of materials lists.
        if (std::size_t(i) >= usable.size() || !usable[std::size_t(i)])
            continue;
        Walk mapSplines = listContours[i];
        if (IsPlaceholderWalk(mapSplines))
            mapSplines = i < listContoursCommons.size() ? listContoursCommons[i] : Walk();
        // A route without a walk has nothing to draw.
        if (IsPlaceholderWalk(mapSplines))
            continue;
        const IContour3DPtr contour(contours[std::size_t(i)]);
        const std::vector<IModelObjectPtr> splines = contour ? contour->GetSegments() : std::vector<IModelObjectPtr>();
        const IModelObjectPtr lineObject = MakeModelObject({}, modCord1, qx3d_polyline, {{}, true});
        const IPolyLinePtr line(lineObject);
        if (!line)
            return false;
        for (const WalkPair& pair : mapSplines) {
            if (pair.first < 0 || std::size_t(pair.first) >= splines.size() || !splines[std::size_t(pair.first)])
                continue;
            const std::wstring name = splines[std::size_t(pair.first)]->GetName();
            const IPartPtr partLocal = UnfoldingPartByName(unfolding, name);
            const IModelObjectPtr linePartObject =
                partLocal ? partLocal->FindObjectByName(name, qx3d_polyline, true, false) : IModelObjectPtr();
            const IPolyLinePtr linePart(linePartObject);
            const ICurveVertexParamPtr vertexPart =
                linePart ? linePart->GetVertexParam(pair.second > 0 ? 1 : 0) : ICurveVertexParamPtr();
            const IModelObjectPtr vertexObject = vertexPart ? vertexPart->GetVertexObject() : IModelObjectPtr();
            // A walk point without its branch part is left out (a named route's own segment).
            if (!vertexObject)
                continue;
            double x = 0, y = 0, z = 0, r = 0;
            vertexPart->GetPoint(x, y, z, r);
            const ICurveVertexParamPtr vertexLine = line->InsertVertex(line->GetVertexCount());
            if (!vertexLine)
                continue;
            vertexLine->SetPoint(x, y, z, 0);
            vertexLine->SetAssociatedObject(vertexObject);
            vertexLine->Commit();
        }
        lineObject->SetName(contour ? IModelObjectPtr(contour)->GetName() : std::wstring());
        if (!lineObject->Update() && buildableLine(line))
            return false;
        unfolding->routeLines[std::size_t(i)] = lineObject;
        const RouteSnapshot route =
            ParseRouteSnapshot(std::size_t(i) < paramsCord.size() ? QStringView(paramsCord[std::size_t(i)]) : QStringView());
        whole &= LayRouteTube(partTop, lineObject, route);
        // The rows a rebuild reads the route by.
        const IQuorixAPIObjectPtr rowsOwner(lineObject);
        whole &= CreateAttribute(rowsOwner) &&
                 AddRowAttribute(rowsOwner, 0, QStringLiteral("trassa_id"), route.id, QStringLiteral("id")) &&
                 AddRowAttribute(rowsOwner, 0, QStringLiteral("diam"), route.diameter, QStringLiteral("diam")) &&
                 AddRowAttribute(rowsOwner, 0, QStringLiteral("radius"), isRounding ? route.radius : QStringLiteral("0"),
                                 QStringLiteral("radius"));
    }
    return whole;
}

Written MakeJunctionMates(UnfoldingAssembly* unfolding, const QList<QStringList>& listScans, const Walks& listContours)
{
    const IPartsPtr parts = unfolding->partTop ? unfolding->partTop->GetParts() : IPartsPtr();
    if (!parts || !unfolding->matesCord)
        return true;
    QSet<QString> nameParts;
    for (int i = 0; i < listScans.size() && i < listContours.size(); ++i) {
        const QStringList& node1 = listScans[i];
        const Walk& mapSplines = listContours[i];
        if (IsPlaceholderWalk(mapSplines))
            continue;
        for (int j = 0; j + 1 < node1.size() - 1 && j + 1 < mapSplines.size(); ++j) {
            const QString name1 = ParseNodeEntry(node1[j]).segment;
            const QString name2 = ParseNodeEntry(node1[j + 1]).segment;
            if (nameParts.contains(name1 + name2) || nameParts.contains(name2 + name1))
                continue;
            const IPolyLinePtr line1 = branchPolyline(UnfoldingPartByName(unfolding, name1.toStdWString()));
            const IPolyLinePtr line2 = branchPolyline(UnfoldingPartByName(unfolding, name2.toStdWString()));
            const int begin1 = mapSplines[j].second == 0 ? 1 : 0;
            const int begin2 = mapSplines[j + 1].second > 0 ? 1 : 0;
            const IModelObjectPtr vertex1 = branchVertexObject(line1, begin1);
            const IModelObjectPtr vertex2 = branchVertexObject(line2, begin2);
            // A junction without both branch vertices is not made.
            if (!vertex1 || !vertex2)
                continue;
            // A junction the host does not take leaves its branches apart: no unfolding.
            const IMateConstraint3DPtr coincidence = MakeUnfoldingMate(unfolding, mc_Coincidence);
            if (!coincidence)
                return false;
            coincidence->SetFirstObject(vertex1);
            coincidence->SetSecondObject(vertex2);
            coincidence->SetValue(0.0);
            if (!coincidence->Update())
                return false;
            unfolding->mates.push_back(coincidence);
            unfolding->junctionEnds.push_back({BranchEnd{name1.toStdWString(), begin1}, BranchEnd{name2.toStdWString(), begin2}});
            const IMateConstraint3DPtr parallel = MakeUnfoldingMate(unfolding, mc_Parallel);
            if (!parallel)
                return false;
            parallel->SetFirstObject(IModelObjectPtr(line1));
            parallel->SetSecondObject(IModelObjectPtr(line2));
            parallel->SetValue(0.0);
            if (!parallel->Update())
                return false;
            unfolding->mates.push_back(parallel);
            nameParts.insert(name1 + name2);
            nameParts.insert(name2 + name1);
        }
    }
    return true;
}

Written RemoveConnectorMating(UnfoldingAssembly* unfolding)
{
    const IQuorixDocument3DPtr doc = unfolding->docCord;
    if (!doc)
        return true;
    Written whole = true;
    unfolding->matesCord = doc->GetMateConstraints();
    const IMateConstraints3DPtr matesCord = unfolding->matesCord;
    const int count = matesCord ? matesCord->GetCount() : 0;
    for (int k = count - 1; k >= 0; --k) {
        // A deleted object may take further mates with it.
        if (k >= matesCord->GetCount())
            continue;
        const IMateConstraint3DPtr mate = matesCord->GetItem(k);
        if (!mate)
            continue;
        const IModelObjectPtr object1 = mate->GetFirstObject();
        const IModelObjectPtr object2 = mate->GetSecondObject();
        if (SameObject(object1, unfolding->planeTop) || SameObject(object2, unfolding->planeTop))
            continue;
        if (!markedUnfoldingPart(object1) && !markedUnfoldingPart(object2))
            continue;
        whole &= deleteUnfoldingObject(doc, IQuorixAPIObjectPtr(mate));
        if (matingPointName(object1))
            whole &= deleteUnfoldingObject(doc, IQuorixAPIObjectPtr(object1));
        if (matingPointName(object2))
            whole &= deleteUnfoldingObject(doc, IQuorixAPIObjectPtr(object2));
    }
    const IModelContainerPtr container = unfolding->partTop ? unfolding->partTop->GetModelContainer() : IModelContainerPtr();
    if (!container)
        return whole;
    for (int type : {int(qx3d_conjunctivePoint), int(qx3d_controlPoint)}) {
        const std::vector<IModelObjectPtr> points = container->GetObjects(type);
        for (auto it = points.rbegin(); it != points.rend(); ++it)
            if (matingPointName(*it))
                whole &= deleteUnfoldingObject(doc, IQuorixAPIObjectPtr(*it));
    }
    return whole;
}

std::map<std::pair<std::wstring, int>, int> UnfoldingNodes(const UnfoldingAssembly& unfolding)
{
    using Key = std::pair<std::wstring, int>;
    std::map<Key, int> index;
    std::vector<Key> keys;
    std::vector<int> parent;
    const auto add = [&](const Key& key) {
        const auto [it, fresh] = index.emplace(key, int(keys.size()));
        if (fresh) {
            keys.push_back(key);
            parent.push_back(it->second);
        }
        return it->second;
    };
    const auto root = [&](int k) {
        while (parent[std::size_t(k)] != k)
            k = parent[std::size_t(k)] = parent[std::size_t(parent[std::size_t(k)])];
        return k;
    };
    for (const auto& [a, b] : unfolding.junctionEnds) {
        const int ra = root(add({a.name, a.vertex}));
        const int rb = root(add({b.name, b.vertex}));
        parent[std::size_t(std::max(ra, rb))] = std::min(ra, rb);
    }
    // The other branches' ends, in the order laid.
    std::vector<std::pair<int, std::wstring>> byRank;
    for (const auto& [name, branch] : unfolding.laid)
        byRank.emplace_back(branch.rank, name);
    std::sort(byRank.begin(), byRank.end());
    for (const auto& [rank, name] : byRank) {
        add({name, 0});
        add({name, 1});
    }
    // Numbered in the order their first end was met.
    std::map<Key, int> nodes;
    std::vector<int> number(keys.size(), -1);
    int count = 0;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        int& n = number[std::size_t(root(int(k)))];
        if (n < 0)
            n = count++;
        nodes.emplace(keys[k], n);
    }
    return nodes;
}

void ChooseJunctionEnds(UnfoldingAssembly* unfolding)
{
    using Key = std::pair<std::wstring, int>;
    const std::map<Key, int> nodes = UnfoldingNodes(*unfolding);
    // Each junction end's vertex object, and the ends a mate joins it to directly.
    std::map<Key, IModelObjectPtr> objectOf;
    std::map<Key, std::set<Key>> joined;
    std::vector<std::vector<Key>> atNode;
    std::map<int, std::size_t> nodeSlot;
    std::size_t k = 0;
    for (const IMateConstraint3DPtr& mate : unfolding->mates) {
        if (!mate || mate->GetType() != mc_Coincidence)
            continue;
        if (k >= unfolding->junctionEnds.size())
            break;
        const auto& [a, b] = unfolding->junctionEnds[k++];
        const Key ka{a.name, a.vertex}, kb{b.name, b.vertex};
        for (const auto& [key, object] : {std::pair{ka, mate->GetFirstObject()}, std::pair{kb, mate->GetSecondObject()}}) {
            if (!objectOf.emplace(key, object).second)
                continue;
            const auto [slot, fresh] = nodeSlot.emplace(nodes.at(key), atNode.size());
            if (fresh)
                atNode.emplace_back();
            atNode[slot->second].push_back(key);
        }
        joined[ka].insert(kb);
        joined[kb].insert(ka);
    }
    const auto rankOf = [&](const Key& key) {
        const auto it = unfolding->laid.find(key.first);
        return it == unfolding->laid.end() ? INT_MAX : it->second.rank;
    };
    // Which way from the node the branch runs on the unfolding line.
    const auto sideOf = [&](const Key& key) {
        const auto it = unfolding->laid.find(key.first);
        if (it == unfolding->laid.end())
            return 1;
        const double here = key.second == 0 ? it->second.first : it->second.last;
        const double there = key.second == 0 ? it->second.last : it->second.first;
        return there < here ? -1 : 1;
    };
    for (std::vector<Key>& ends : atNode) {
        if (ends.size() < 2)
            continue;
        std::stable_sort(ends.begin(), ends.end(), [&](const Key& x, const Key& y) { return rankOf(x) < rankOf(y); });
        const Key& fixed = ends.front();
        const std::set<Key>& direct = joined[fixed];
        const auto inLine = std::find_if(ends.begin() + 1, ends.end(), [&](const Key& end) {
            return sideOf(end) != sideOf(fixed) && direct.count(end) > 0;
        });
        std::vector<IModelObjectPtr> turning{inLine == ends.end() ? IModelObjectPtr() : objectOf.at(*inLine)};
        for (auto it = ends.begin() + 1; it != ends.end(); ++it)
            if (it != inLine)
                turning.push_back(objectOf.at(*it));
        unfolding->objectsFix.push_back(objectOf.at(fixed));
        unfolding->objectsRotate.push_back(std::move(turning));
    }
}

double FanAngle(int n, int k)
{
    bool sign = true;
    std::int32_t counter = 0;
    double angle = 0.0;
    for (int j = 1; j <= k; ++j) {
        if (sign) {
            angle = counter * (180.0 / n) + (-90.0);
            sign = false;
        } else {
            angle = -angle;
            ++counter;
            sign = true;
        }
    }
    return angle < 0.0 ? angle + 360.0 : angle;
}

Written FanOutBranches(UnfoldingAssembly* unfolding)
{
    const IQuorixDocument3DPtr doc = unfolding->docCord;
    if (!doc || !unfolding->partTop)
        return true;
    unfolding->partTop->SetUpdateEnabled(false);
    unfolding->matesCord = doc->GetMateConstraints();
    const IMateConstraints3DPtr matesCord = unfolding->matesCord;
    if (!matesCord)
        return true;
    // The walks cover the mates that were there at the start; the angle mates come after them.
    const std::vector<UnfoldingMateView> views = readUnfoldingMates(matesCord, matesCord->GetCount());
    for (std::size_t i = 0; i < unfolding->objectsFix.size() && i < unfolding->objectsRotate.size(); ++i) {
        const IPartPtr partFix = unfoldingOwnerPart(unfolding->objectsFix[i]);
        const IPolyLinePtr line1 = branchPolyline(partFix);
        const IMathCurve3DPtr curve = line1 ? IModelObjectPtr(line1)->GetMathCurve() : IMathCurve3DPtr();
        // A fixed vertex whose part holds no polyline cannot be fanned.
        if (!line1 || !curve)
            continue;
        const std::vector<IModelObjectPtr>& objects = unfolding->objectsRotate[i];
        const int n = int(objects.size());
        const bool fixAtStart = SameObject(unfolding->objectsFix[i], branchVertexObject(line1, 0));
        for (int j = 1; j < n; ++j) {
            // The turned branch's end at the node: every parallel mate it has there goes.
            const IModelObjectPtr& vertex = objects[std::size_t(j)];
            const IPartPtr partTurn = unfoldingOwnerPart(vertex);
            const IPolyLinePtr line2 = branchPolyline(partTurn);
            if (!line2)
                continue;
            const IAPIObjectPtr vertexId = Identity(vertex);
            for (std::size_t k = 0; k + 1 < views.size(); ++k) {
                const UnfoldingMateView& v = views[k];
                if (v.type != mc_Coincidence || (!sameUnfoldingId(v.firstId, vertexId) && !sameUnfoldingId(v.secondId, vertexId)))
                    continue;
                const UnfoldingMateView& next = views[k + 1];
                if (!next.mate || next.type != mc_Parallel)
                    continue;
                const IPartPtr first = unfoldingOwnerPart(next.first);
                const IPartPtr second = unfoldingOwnerPart(next.second);
                qCDebug(vivevLog) << "unfolding parallel mate off"
                         << (first ? QString::fromStdWString(first->GetName()) : QString())
                         << (second ? QString::fromStdWString(second->GetName()) : QString());
                if (const IFeaturePtr fmate = IFeaturePtr(next.mate))
                    fmate->SetExcluded(true);
                if (!next.mate->Update())
                    return false;
            }
            // The fan turns the branches about the node: a branch that leaves the node as the fixed
            // one does (both from their first vertex, or both from their last) runs against it, so its
            // polyline is turned half a turn further.
            const bool turnAtStart = SameObject(vertex, branchVertexObject(line2, 0));
            const double value = std::fmod(FanAngle(n, j) + (fixAtStart == turnAtStart ? 180.0 : 0.0), 360.0);
            const IMateConstraint3DPtr mate1 = MakeUnfoldingMate(unfolding, mc_Angle);
            if (!mate1)
                return false;
            mate1->SetAlignment(qxMCAlignmentCooriented);
            mate1->SetFirstObject(IModelObjectPtr(line1));
            mate1->SetSecondObject(IModelObjectPtr(line2));
            mate1->SetValue(value);
            if (!mate1->Update())
                return false;
            const ICurveVertexParamPtr v1 = line2->GetVertexParam(0);
            const ICurveVertexParamPtr v2 = line2->GetVertexParam(1);
            if (!v1 || !v2 || std::fabs(value) == 90.0)
                continue;
            double x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0, r = 0, t1 = 0, t2 = 0;
            v1->GetPoint(x1, y1, z1, r);
            v2->GetPoint(x2, y2, z2, r);
            partFix->ConvertPoint(x1, y1, z1, partTurn);
            partFix->ConvertPoint(x2, y2, z2, partTurn);
            if (curve->IsPointOnCurve(x1, y1, z1, t1, 0) && curve->IsPointOnCurve(x2, y2, z2, t2, 0)) {
                mate1->SetAlignment(qxMCAlignmentOpposite);
                if (!mate1->Update())
                    return false;
            }
        }
    }
    return true;
}
