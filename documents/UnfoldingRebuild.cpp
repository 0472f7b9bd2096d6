// The rebuild of an unfolding: what is read from the harness, the unfolding found or opened, and
// the three changes made to it. The unfolding is left open and unsaved for the user to look at.
#include "documents/UnfoldingRebuild.h"
#include "documents/CCableScanning.h"
#include "documents/UnfoldingBranches.h"
#include "documents/UnfoldingFinishing.h"
#include "documents/UnfoldingTarget.h"

#include "components/PosLeaders.h"
#include "components/SetAsCord.h"
#include "connections/contacts.h"
#include "connections/pinsearch.h"
#include "connections/records.h"
#include "connections/splineends.h"
#include "connections/usableroutes.h"
#include "journal/Journal.h"
#include "frame/AdviseAppEvent.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/LocalPartTexts.h"
#include "frame/PropertyList.h"
#include "journal/attributes.h"
#include "frame/globals.h"
#include "frame/partsearch.h"
#include "frame/pickedobjects.h"
#include "journal/storages.h"
#include "frame/tolerances.h"
#include "materials/LocalParts.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

using namespace qxapi;

namespace {

const wchar_t* const rebuildMacroName = L"SpcObjects";

double rebuildCurveLength(const IModelObjectPtr& object)
{
    const IMathCurve3DPtr curve = object ? object->GetMathCurve() : IMathCurve3DPtr();
    return curve ? curve->GetLength(qxLUnMM) : 0.0;
}

// A zero has no direction; the branch then grows along +X.
double rebuildSign(double v) { return v < 0 ? -1.0 : 1.0; }

std::vector<IModelObjectPtr> rebuildMaterialTubes(const IPartPtr& partTop)
{
    std::vector<IModelObjectPtr> out;
    const IModelContainerPtr container = partTop ? partTop->GetModelContainer() : IModelContainerPtr();
    for (const IModelObjectPtr& pipe : container ? container->GetObjects(qx3d_PipeElement) : std::vector<IModelObjectPtr>()) {
        QString material;
        if (ReadRowAttribute(IQuorixAPIObjectPtr(pipe), 0, "material", &material))
            out.push_back(pipe);
    }
    return out;
}

// False when the host refused: what it keeps is noted in the open journal, and the update tells
// the unfolding's document.
Written deleteAll(const IQuorixDocument3DPtr& docCord, const std::vector<IQuorixAPIObjectPtr>& objects)
{
    return objects.empty() || DeleteModelObjects(docCord, objects);
}

bool sameRows(const std::vector<AttributeRow>& a, const std::vector<AttributeRow>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const AttributeRow& x, const AttributeRow& y) {
        return x.code == y.code && x.data == y.data && x.descript == y.descript;
    });
}

// True when the unfolding's top part holds a branch part named after one of the harness's routes.
bool rebuildHasBranchOf(const IQuorixDocument3DPtr& docCord, const QList<QPair<QString, double>>& listLength)
{
    const IPartPtr partTop = docCord ? docCord->GetTopPart() : IPartPtr();
    const IPartsPtr parts = partTop ? partTop->GetParts() : IPartsPtr();
    if (!parts)
        return false;
    for (const auto& entry : listLength)
        if (parts->FindByName(entry.first.toStdWString()))
            return true;
    return false;
}

// The branches a route polyline of the unfolding passes, in order: the part of each vertex's
// bound object, once for the vertices that stand on one branch.
QStringList unfoldingRouteBranches(const IModelObjectPtr& line)
{
    QStringList branches;
    const IPolyLinePtr polyline(line);
    const int count = polyline ? polyline->GetVertexCount() : 0;
    for (int v = 0; v < count; ++v) {
        const ICurveVertexParamPtr vertex = polyline->GetVertexParam(v);
        const IModelObjectPtr bound = vertex ? vertex->GetAssociatedObject() : IModelObjectPtr();
        const IPartPtr branch = bound ? bound->GetPart() : IPartPtr();
        if (!branch)
            continue;
        const QString name = QString::fromStdWString(branch->GetName());
        if (branches.isEmpty() || branches.back() != name)
            branches << name;
    }
    return branches;
}

// The routes an unfolding holds: its top part's route polylines (those with a "trassa_id" row), each
// as often as it stands there, with the branches they pass; *lines gets the polylines alike.
QList<LaidUnfoldingRoute> laidUnfoldingRoutes(const IQuorixDocument3DPtr& docCord, std::vector<IModelObjectPtr>* lines)
{
    QList<LaidUnfoldingRoute> laid;
    const IPartPtr partTop = docCord ? docCord->GetTopPart() : IPartPtr();
    const IModelContainerPtr container = partTop ? partTop->GetModelContainer() : IModelContainerPtr();
    for (const IModelObjectPtr& line : container ? container->GetObjects(qx3d_polyline) : std::vector<IModelObjectPtr>()) {
        QString id;
        if (!ReadRowAttribute(IQuorixAPIObjectPtr(line), 0, QStringLiteral("trassa_id"), &id))
            continue;
        laid.append({{UnfoldingRouteTitle(QString::fromStdWString(line->GetName()), id), id}, unfoldingRouteBranches(line)});
        lines->push_back(line);
    }
    return laid;
}

} // namespace

QList<int> PairUnfoldingRoutes(const QList<UpdateRoute>& harness, const QList<UpdateRoute>& unfolding)
{
    // A route's key: its record, else its title among the routes without one.
    const auto key = [](const UpdateRoute& route) {
        return route.connectionId.isEmpty() ? QStringLiteral("title ") + route.title : QStringLiteral("record ") + route.connectionId;
    };
    QHash<QString, QList<int>> waiting;
    for (qsizetype i = 0; i < unfolding.size(); ++i)
        waiting[key(unfolding[i])].append(int(i));
    QList<int> pairs;
    for (const UpdateRoute& route : harness) {
        QList<int>& of = waiting[key(route)];
        pairs.append(of.isEmpty() ? -1 : of.takeFirst());
    }
    return pairs;
}

QString UnfoldingRoutesProblem(const QList<UpdateRoute>& harness, const QList<UpdateRoute>& unfolding, const QList<int>& pairs)
{
    QList<bool> paired(unfolding.size(), false);
    for (const int i : pairs)
        if (i >= 0 && i < paired.size())
            paired[i] = true;
    for (qsizetype i = 0; i < unfolding.size(); ++i)
        if (!paired[i])
            return QStringLiteral("Развертку обновить нельзя: трассы %1 развертки нет в жгуте").arg(unfolding[i].title);
    for (qsizetype k = 0; k < harness.size(); ++k)
        if (harness[k].usable && pairs.value(k, -1) < 0)
            return QStringLiteral("Развертку обновить нельзя: трассы %1 жгута нет в развертке; постройте развертку заново")
                .arg(harness[k].title);
    return {};
}

QString RouteOnOtherCurves(const QList<UpdateRoute>& harness, const QList<RouteCurveChain>& chains,
                           const QList<LaidUnfoldingRoute>& laid, const QList<int>& pairs, const QSet<QString>& branchNames)
{
    for (qsizetype k = 0; k < harness.size() && k < chains.size(); ++k) {
        if (!harness[k].usable)
            continue;
        const int at = pairs.value(k, -1);
        if (at < 0 || at >= laid.size())
            return harness[k].title;
        const QStringList& built = laid[at].branches;
        QStringList now;
        for (const QString& curve : chains[k].curves)
            if (!chains[k].named || branchNames.contains(curve))
                now << curve;
        QStringList back = now;
        std::reverse(back.begin(), back.end());
        if (built != now && built != back)
            return harness[k].title;
    }
    return {};
}

QList<UpdateRoute> CCableScanning::HarnessRoutesOfUnfolding(const std::vector<RouteLayoutReading>& routes,
                                                            const std::vector<IModelObjectPtr>& contours, QString* broken,
                                                            QList<RouteCurveChain>* chains, QList<std::size_t>* positions)
{
    QList<UpdateRoute> out;
    for (std::size_t k = 0; k < contours.size() && k < routes.size(); ++k) {
        const RouteLayoutReading& route = routes[k];
        if (route.segments.isEmpty())
            continue;
        const QString params = k < paramsCord.size() ? paramsCord[k] : QString();
        const QString title = UnfoldingRouteTitle(contours[k], params);
        if (!WalkCoversSegments(route.walk, int(route.segments.size()))) {
            *broken = title;
            return {};
        }
        out.append({title, ParseRouteSnapshot(params).id});
        positions->append(k);
        if (!chains)
            continue;
        // The pairs but the closing one, which stands on the last segment again.
        RouteCurveChain chain;
        for (qsizetype b = 0; b + 1 < route.walk.size(); ++b)
            chain.curves << route.segments.value(route.walk[b].first).name;
        chain.named = !route.commonLine.isEmpty();
        chains->append(chain);
    }
    return out;
}

QList<QPair<QString, double>> RouteSplineLengths(const IPartPtr& partCord)
{
    QList<QPair<QString, double>> listLength;
    const IModelContainerPtr container = partCord ? partCord->GetModelContainer() : IModelContainerPtr();
    for (const IModelObjectPtr& object : container ? container->GetObjects(qx3d_spline) : std::vector<IModelObjectPtr>()) {
        if (!ISpline3DPtr(object))
            continue;
        const IColorParamPtr colour = object->GetColorParam();
        if (colour && colour->GetColor() == connectionLineMarkerColour)
            continue;
        const QString name = QString::fromStdWString(object->GetName());
        if (name.contains(QStringLiteral("Del")))
            continue;
        listLength.append({name, rebuildCurveLength(object)});
    }
    return listLength;
}

SpecificationCopies SaveSpecificationCopies(const IPartPtr& partCord, const QString& folder,
                                            const QList<QString>& namePropertyes, const QList<IPropertyPtr>& propertyes)
{
    SpecificationCopies copies;
    const IMacroObject3DPtr macro =
        partCord ? IMacroObject3DPtr(partCord->FindObjectByName(rebuildMacroName, qx3d_MacroObject, true, false))
                 : IMacroObject3DPtr();
    if (!macro || !quorixApp)
        return copies;
    const IDocumentsPtr docs = quorixApp->GetDocuments();
    const QString quantity = translateTextToQString(L"Количество");
    const QString length = translateTextToQString(L"Длина");
    const std::vector<IModelObjectPtr> spcparts = macro->GetObjects();
    for (std::size_t i = 0; i < spcparts.size(); ++i) {
        const IPartPtr spcpart(spcparts[i]);
        if (!spcpart)
            continue;
        // Without a folder the copy would have gone to the temporary folder's place.
        const QString namePart = QDir(folder.isEmpty() ? QDir::tempPath() : folder)
                                     .filePath(QString::number(i) + (spcpart->IsDetail() ? ".qxp" : ".qxa"));
        // One copy missing makes the list untrue: none after it is needed.
        if (folder.isEmpty()) {
            copies.unwritten = namePart;
            break;
        }
        const IOpenDocumentParamPtr docParam = docs ? docs->CreateOpenDocumentParam() : IOpenDocumentParamPtr();
        if (docParam)
            docParam->SetInPlace(false);
        const IQuorixDocumentPtr docPart(spcpart->BeginEdit(docParam));
        const bool saved = docPart && docPart->SaveAs(namePart.toStdWString());
        if (docPart)
            docPart->Close(qxCloseDiscard);
        if (!saved) {
            copies.unwritten = namePart;
            break;
        }
        copies.files.append(namePart);
        const IPropertyKeeperPtr keeper(spcpart);
        for (qsizetype j = 0; j < namePropertyes.size() && j < propertyes.size(); ++j) {
            if (namePropertyes[j] != quantity && namePropertyes[j] != length)
                continue;
            PropertyValue valueIn;
            bool fromSource = false;
            if (keeper && propertyes[j])
                keeper->GetValue(propertyes[j], valueIn, true, fromSource);
            const QString text = QString::fromStdWString(valueIn.GetString());
            if (namePropertyes[j] == quantity)
                copies.counts.append(PlainNumber(text));
            else
                copies.lengths.append(text.trimmed().isEmpty() ? std::nullopt : std::optional<double>(valueIn.GetDouble()));
        }
    }
    return copies;
}

QList<BranchLengthChange> MoveUnfoldingBranchEnds(const IPartPtr& partTop, const QList<QPair<QString, double>>& listLength,
                                                  bool* refused)
{
    const auto refuse = [refused] {
        if (refused)
            *refused = true;
    };
    QList<BranchLengthChange> changes;
    const IPartsPtr parts = partTop ? partTop->GetParts() : IPartsPtr();
    if (!parts)
        return changes;
    for (int i = 0; i < parts->GetCount(); ++i)
        if (const IPartPtr part = parts->GetItem(i))
            part->SetUpdateEnabled(false);
    const IOpenDocumentParamPtr docParam = NewOpenDocumentParam();
    const QHash<QString, IPartPtr> branches = ChildPartsByName(parts);
    for (const auto& [name, l] : listLength) {
        const IPartPtr part = branches.value(name);
        const IModelContainerPtr container = part ? part->GetModelContainer() : IModelContainerPtr();
        const std::vector<IModelObjectPtr> lines = container ? container->GetObjects(qx3d_polyline) : std::vector<IModelObjectPtr>();
        const IPolyLinePtr line = lines.empty() ? IPolyLinePtr() : IPolyLinePtr(lines.front());
        if (!line || !lines.front()->GetMathCurve())
            continue;
        const double before = rebuildCurveLength(lines.front());
        if (std::abs(before - l) <= lengthKeptTolerance)
            continue;
        const ICurveVertexParamPtr v0 = line->GetVertexParam(0);
        const ICurveVertexParamPtr v1 = line->GetVertexParam(1);
        if (!v0 || !v1)
            continue;
        if (!part->BeginEdit(docParam)) {
            refuse();
            continue;
        }
        double x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0, r1 = 0, r2 = 0;
        v0->GetPoint(x1, y1, z1, r1);
        v1->GetPoint(x2, y2, z2, r2);
        const std::array<double, 4> first{x1, y1, z1, r1}, last{x2, y2, z2, r2};
        if (std::abs(x1) < pointsCoincideTolerance)
            x2 = l * rebuildSign(x2);
        else
            x1 = l * rebuildSign(x1);
        v0->SetPoint(x1, y1, z1, 0);
        v1->SetPoint(x2, y2, z2, 0);
        const bool moved = lines.front()->Update();
        if (!moved) {
            // The branch keeps its length; the user is told either way.
            v0->SetPoint(first[0], first[1], first[2], first[3]);
            v1->SetPoint(last[0], last[1], last[2], last[3]);
            (void)lines.front()->Update();
            refuse();
        }
        part->EndEdit(true);
        part->SetUpdateEnabled(true);
        part->Rebuild(true);
        part->SetUpdateEnabled(false);
        if (moved)
            changes.append({name, before, l});
    }
    return changes;
}

int ReplaceUnfoldingSpecification(const IQuorixDocument3DPtr& docCord, const SpecificationCopies& copies,
                                  const QList<QString>& namePropertyes, const QList<IPropertyPtr>& propertyes, bool* refused)
{
    const IPartPtr partTop = docCord ? docCord->GetTopPart() : IPartPtr();
    const IPartsPtr parts = partTop ? partTop->GetParts() : IPartsPtr();
    const IModelContainerPtr container = partTop ? partTop->GetModelContainer() : IModelContainerPtr();
    if (!parts || !container) {
        for (const QString& file : copies.files)
            QFile::remove(file);
        return 0;
    }
    // The new group is made whole before the old one goes: a list the host does not take leaves the
    // one the unfolding had. What is made stands in a journal of its own, given up when it is not
    // whole; what the host keeps of it is noted in the open journal.
    const IModelObjectPtr previous = partTop->FindObjectByName(rebuildMacroName, qx3d_MacroObject, true, false);
    Journal making;
    const IModelObjectPtr created = MakeModelObject(docCord, container, qx3d_MacroObject, {{}, true});
    const IMacroObject3DPtr macroScan(created);
    Written whole = bool(macroScan);
    if (macroScan)
        created->SetName(rebuildMacroName);
    const QString quantity = translateTextToQString(L"Количество");
    const QString length = translateTextToQString(L"Длина");
    std::vector<IModelObjectPtr> macroObjects;
    for (qsizetype i = 0; i < copies.files.size(); ++i) {
        const IPartPtr added =
            whole ? MakeObject(docCord, [&] { return parts->AddFromFile(copies.files[i].toStdWString(), false, true); }, {{}, true})
                  : IPartPtr();
        QFile::remove(copies.files[i]);
        if (!added) {
            whole = false;
            continue;
        }
        macroObjects.push_back(IModelObjectPtr(added));
        const IPropertyKeeperPtr keeper(added);
        for (qsizetype j = 0; keeper && j < namePropertyes.size() && j < propertyes.size(); ++j) {
            // A list shorter than the parts leaves the value unwritten, and so does a part without a
            // length.
            std::optional<double> value;
            if (namePropertyes[j] == quantity && i < copies.counts.size())
                value = copies.counts[i];
            else if (namePropertyes[j] == length && i < copies.lengths.size())
                value = copies.lengths[i];
            if (value && propertyes[j])
                whole &= WriteProperty(keeper, propertyes[j], NumberText(*value));
        }
    }
    if (whole) {
        macroScan->AddObjects(macroObjects);
        whole &= created->Update();
    }
    if (!whole) {
        // Told refused either way.
        making.giveUp("a list the host does not take leaves the one the unfolding had");
        if (refused)
            *refused = true;
        return 0;
    }
    // The parts of the old group go with it, as they do in the harness. An old group the host keeps
    // takes the new one back: the unfolding keeps the list it had, and is told.
    if (!RemovePreviousRun(docCord, {previous})) {
        making.giveUp("an old group the host keeps takes the new one back");
        if (refused)
            *refused = true;
        return 0;
    }
    making.commit();
    return int(macroObjects.size());
}

int RelayUnfoldingRouteTubes(const IQuorixDocument3DPtr& docCord, const std::vector<RouteLineUpdate>& lines,
                             const std::vector<IModelObjectPtr>& dropped, QStringList* refused, bool* rowsRefused)
{
    const IPartPtr partTop = docCord ? docCord->GetTopPart() : IPartPtr();
    const IModelContainerPtr container = partTop ? partTop->GetModelContainer() : IModelContainerPtr();
    if (!container)
        return 0;
    // The polylines' identities, looked up for every pipe.
    std::vector<IAPIObjectPtr> held;
    std::unordered_map<const IAPIObject*, std::size_t> routeLines;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        held.push_back(Identity(lines[k].line));
        routeLines.emplace(held.back().get(), k);
    }
    for (const IModelObjectPtr& line : dropped) {
        held.push_back(Identity(line));
        routeLines.emplace(held.back().get(), lines.size());
    }
    // A route tube runs along its polyline and carries no "material" row; the tubes along each
    // polyline given, those of the dropped ones last.
    std::vector<std::vector<IModelObjectPtr>> along(lines.size() + 1);
    for (const IModelObjectPtr& pipe : container->GetObjects(qx3d_PipeElement)) {
        const IPipeElementPtr element(pipe);
        QString material;
        if (!element || ReadRowAttribute(IQuorixAPIObjectPtr(pipe), 0, QStringLiteral("material"), &material))
            continue;
        for (const IModelObjectPtr& curve : element->GetTrajectory())
            if (const auto at = curve ? routeLines.find(Identity(curve).get()) : routeLines.end(); at != routeLines.end()) {
                along[at->second].push_back(pipe);
                break;
            }
    }
    // When every tube already is what its route asks, they all stay: an update that changes no route
    // lays no tube again (a tube follows its polyline wherever the branches take it).
    const auto asItIs = [](const std::vector<IModelObjectPtr>& tubes, const IModelObjectPtr& line, const RouteSnapshot& route) {
        if (tubes.size() != 1)
            return false;
        const IPipeElementPtr pipe(tubes.front());
        const IColorParamPtr colour = tubes.front()->GetColorParam();
        QString diameter;
        ReadRowAttribute(IQuorixAPIObjectPtr(line), 0, QStringLiteral("diam"), &diameter);
        return pipe && colour && diameter == route.diameter && pipe->GetDiameter() == 2 * RouteTubeRadius(route) &&
               colour->GetColor() == static_cast<std::uint32_t>(RouteTubeColour(route)) &&
               QString::fromStdWString(tubes.front()->GetName()) == route.tubeBody;
    };
    std::vector<RouteSnapshot> snapshots;
    snapshots.reserve(lines.size());
    bool relay = false;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        snapshots.push_back(ParseRouteSnapshot(lines[k].params));
        relay = relay || !asItIs(along[k], lines[k].line, snapshots.back());
    }
    std::vector<IQuorixAPIObjectPtr> old;
    // The new tubes are laid before the old ones go. The polylines' names and rows, and the tubes
    // laid, are taken back by this journal's undo; what the host does not let back is named by the
    // update's message.
    Journal journal;
    Written whole = true;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const RouteLineUpdate& route = lines[k];
        // A route renamed with its connector is the same route: its polyline takes the new name, or
        // keeps the old one when the host refuses it.
        if (const std::wstring before = route.line->GetName(); QString::fromStdWString(before) != route.name) {
            route.line->SetName(route.name.toStdWString());
            if (!route.line->Update()) {
                // The host kept the polyline as it stood: only the name set here goes back.
                route.line->SetName(before);
                if (refused)
                    refused->append(route.name);
            } else {
                Journal::record(IQuorixDocumentPtr(docCord), {JournalSubject::Object, IQuorixAPIObjectPtr(route.line), {}},
                                [line = route.line, before] {
                                    line->SetName(before);
                                    return Written(line->Update());
                                });
            }
        }
        const RouteSnapshot& snapshot = snapshots[k];
        if (!relay)
            continue;
        old.insert(old.end(), along[k].begin(), along[k].end());
        whole &= LayRouteTube(partTop, route.line, snapshot) &&
                 AddRowAttribute(IQuorixAPIObjectPtr(route.line), 0, QStringLiteral("diam"), snapshot.diameter,
                                 QStringLiteral("diam"));
        if (!whole)
            break;
    }
    // The old tubes go once the new ones are whole, with the polylines of routes no longer usable and
    // their tubes; old ones the host keeps take the new ones back.
    old.insert(old.end(), along.back().begin(), along.back().end());
    old.insert(old.end(), dropped.begin(), dropped.end());
    if (whole && !deleteAll(docCord, old))
        whole = false;
    if (!whole) {
        // Every route keeps the tube, name and diameter it had. The user is told either way, with
        // what the host keeps.
        journal.giveUp("every route keeps the tube, name and diameter it had");
        if (rowsRefused)
            *rowsRefused = true;
        return 0;
    }
    journal.commit();
    return int(lines.size());
}

int RelayUnfoldingMaterialTubes(const IQuorixDocument3DPtr& docCord, const std::vector<QList<QString>>& pipesParams,
                                bool* refused)
{
    const IPartPtr partTop = docCord ? docCord->GetTopPart() : IPartPtr();
    if (!partTop)
        return 0;
    std::vector<IQuorixAPIObjectPtr> pipesMaterial;
    for (const IModelObjectPtr& pipe : rebuildMaterialTubes(partTop))
        pipesMaterial.emplace_back(pipe);
    // The new tubes are laid before the old ones go, in a journal of their own: tubes the host does
    // not take leave those the unfolding had. Old tubes the host keeps take the new ones back, as a
    // refused new one does; either way the refusal is told.
    Journal laying;
    if (!MakeUnfoldingMaterialTubes(partTop, pipesParams) || !deleteAll(docCord, pipesMaterial)) {
        laying.giveUp("the unfolding keeps the tubes it had");
        if (refused)
            *refused = true;
    } else {
        laying.commit();
    }
    return int(rebuildMaterialTubes(partTop).size());
}

HarnessOwnConnectors ReadHarnessOwnConnectors(const IPartPtr& partCord, const std::vector<QString>& designations)
{
    HarnessOwnConnectors out;
    if (!partCord || !quorixApp)
        return out;
    // A model the user has open is read as it stands and left open; otherwise it is opened hidden
    // and closed again.
    const QString file = QString::fromStdWString(partCord->GetSourceFileName());
    const bool openBefore = !file.isEmpty() && OpenDocumentOfFile(file);
    const IQuorixDocumentPtr active = quorixApp->GetActiveDocument();
    const IOpenDocumentParamPtr param = NewOpenDocumentParam();
    if (param)
        param->SetInPlace(false);
    const IQuorixDocument3DPtr own = partCord->BeginEdit(param);
    const IPartPtr top = own ? own->GetTopPart() : IPartPtr();
    if (const IPartsPtr children = top ? top->GetParts() : IPartsPtr()) {
        out.read = true;
        for (int i = 0; i < children->GetCount(); ++i) {
            HarnessOwnConnectors::Child child;
            if (const IPartPtr part = children->GetItem(i)) {
                child.source = QFileInfo(QString::fromStdWString(part->GetSourceFileName())).fileName();
                child.name = QString::fromStdWString(part->GetName());
                child.rows = ReadAttributeRowsForDocument(own, IQuorixAPIObjectPtr(part), 0);
            }
            out.children.push_back(std::move(child));
        }
        const StoragesReader storages(own);
        for (const QString& designation : designations)
            if (!designation.isEmpty() && !out.contacts.contains(designation))
                out.contacts.insert(designation, storages.read(ContactStorageName(designation)));
    }
    if (own && !openBefore)
        IQuorixDocumentPtr(own)->Close(qxCloseDiscard);
    if (active && !SameObject(quorixApp->GetActiveDocument(), active))
        active->Activate();
    return out;
}

namespace {

// A connector of the unfolding: its position among the top part's children, the part and the
// designation its first table holds.
struct UnfoldingConnector {
    int child = 0;
    IPartPtr part;
    QString designation;
};

std::vector<UnfoldingConnector> unfoldingConnectors(const IPartPtr& partTop)
{
    std::vector<UnfoldingConnector> out;
    const IPartsPtr parts = partTop ? partTop->GetParts() : IPartsPtr();
    for (int i = 0; parts && i < parts->GetCount(); ++i) {
        const IPartPtr part = parts->GetItem(i);
        if (const QString designation = ReadPartMark(part, "refdes_1"); !designation.isEmpty())
            out.push_back({i, part, designation});
    }
    return out;
}

// The value of the last row of a key, as ReadRowAttribute reads it.
QString rowValue(const std::vector<AttributeRow>& rows, const QString& key)
{
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (it->code == key)
            return it->data;
    return {};
}

// The leaders of the unfolding's top part by name, read before any is renamed.
QHash<QString, std::vector<IModelObjectPtr>> leadersByName(const ILeaders3DPtr& leaders)
{
    QHash<QString, std::vector<IModelObjectPtr>> out;
    for (int k = 0; leaders && k < leaders->GetCount(); ++k)
        if (const IModelObjectPtr leader{leaders->GetItem(k)})
            out[QString::fromStdWString(leader->GetName())].push_back(leader);
    return out;
}

// A leader's name and text.
struct LeaderLabel {
    IModelObjectPtr leader;
    QString name;
    QString text;
};

LeaderLabel labelOf(const IModelObjectPtr& leader)
{
    const ILeaderPtr arrows{leader};
    const ITextPtr label = arrows ? arrows->GetText() : ITextPtr();
    return {leader, QString::fromStdWString(leader->GetName()), label ? QString::fromStdWString(label->GetString()) : QString()};
}

// A leader given a name and a text, each only when it differs; *changed tells whether either did.
// False when the host refused the leader's update: it then has its name and text back.
Written relabel(const IModelObjectPtr& leader, const QString& name, const QString& text, bool* changed)
{
    const LeaderLabel before = labelOf(leader);
    const ILeaderPtr arrows{leader};
    const ITextPtr label = arrows ? arrows->GetText() : ITextPtr();
    *changed = false;
    if (label && before.text != text) {
        label->SetString(text.toStdWString());
        *changed = true;
    }
    if (before.name != name) {
        leader->SetName(name.toStdWString());
        *changed = true;
    }
    if (!*changed)
        return true;
    if (leader->Update()) {
        Journal::record(qxapi::IQuorixDocumentPtr(), {JournalSubject::Object, IQuorixAPIObjectPtr(leader), {}}, [before] {
            bool back = false;
            return relabel(before.leader, before.name, before.text, &back);
        });
        return true;
    }
    if (label)
        label->SetString(before.text.toStdWString());
    leader->SetName(before.name.toStdWString());
    // What stands is what was there: the user is told either way.
    (void)leader->Update();
    *changed = false;
    return false;
}

} // namespace

QString UnmatchedUnfoldingConnector(const IPartPtr& partTop, const HarnessOwnConnectors& harness)
{
    for (const UnfoldingConnector& connector : unfoldingConnectors(partTop)) {
        const auto i = std::size_t(connector.child);
        if (!harness.read || i >= harness.children.size() ||
            QFileInfo(QString::fromStdWString(connector.part->GetSourceFileName())).fileName() != harness.children[i].source ||
            QString::fromStdWString(connector.part->GetName()) != harness.children[i].name)
            return connector.designation;
    }
    return {};
}

int UpdateUnfoldingConnectors(const IQuorixDocument3DPtr& docCord, const HarnessOwnConnectors& harness,
                              const std::vector<QString>& designations, bool tables, QStringList* refused,
                              bool* labelsRefused)
{
    const IPartPtr partTop = docCord ? docCord->GetTopPart() : IPartPtr();
    const ISymbols3DContainerPtr symbols(partTop);
    const ILeaders3DPtr leaders = symbols ? symbols->GetLeaders() : ILeaders3DPtr();
    if (!partTop || !harness.read)
        return 0;
    const std::vector<UnfoldingConnector> connectors = unfoldingConnectors(partTop);
    const QHash<QString, std::vector<IModelObjectPtr>> byName = leadersByName(leaders);
    std::vector<IQuorixAPIObjectPtr> gone;
    int changed = 0;
    for (const UnfoldingConnector& connector : connectors) {
        const auto i = std::size_t(connector.child);
        if (i >= harness.children.size())
            continue;
        bool touched = false;
        const IQuorixAPIObjectPtr object(connector.part);
        // Each connector whole or as it was: its rows and labels are put back by this journal's
        // undo, and what the host does not let back is named by the update's message.
        Journal journal;
        // The rows the harness's own model gives the connector, the designation among them.
        const std::vector<AttributeRow>& rows = harness.children[i].rows;
        if (!sameRows(ReadAttributeRowsForDocument(docCord, object, 0), rows)) {
            if (!ReplaceAttributeRowsForDocument(docCord, object, 0, rows)) {
                // The host refused a row: the connector keeps its rows and, with them, its labels.
                journal.giveUp("a write refused: taken back whole, the caller tells it");
                if (refused)
                    refused->append(connector.designation);
                continue;
            }
            touched = true;
        }
        // A label the host refuses puts back the connector's rows and the labels relabelled before
        // it; the user is told either way.
        std::vector<IQuorixAPIObjectPtr> goneHere;
        bool labelled = true;
        const auto relabelKept = [&](const IModelObjectPtr& leader, const QString& name, const QString& text) {
            bool relabelledHere = false;
            labelled = labelled && relabel(leader, name, text, &relabelledHere);
            touched = touched || relabelledHere;
        };
        const QString designation = rowValue(rows, QStringLiteral("refdes_1"));
        // Its position leader, named and labelled by the designation; none without one.
        for (const IModelObjectPtr& leader : byName.value(connector.designation)) {
            if (designation.isEmpty()) {
                goneHere.emplace_back(leader);
                touched = true;
            } else if (labelled) {
                relabelKept(leader, designation, designation);
            }
        }
        // Its contact table, under the designation the assembly gives it.
        const QString tableDesignation = i < designations.size() ? designations[i] : QString();
        const std::vector<QString> contacts = harness.contacts.value(tableDesignation);
        LeaderPlacement placement;
        const bool table = tables && !tableDesignation.isEmpty() && ContactTablePlacement(connector.part, contacts, &placement);
        const std::vector<IModelObjectPtr> held = byName.value(ContactTableName(connector.designation));
        for (std::size_t k = 0; k < held.size(); ++k) {
            if (table && k == 0) {
                if (labelled)
                    relabelKept(held[k], ContactTableName(tableDesignation), ContactTableText(contacts));
                continue;
            }
            goneHere.emplace_back(held[k]);
            touched = true;
        }
        if (labelled && table && held.empty()) {
            labelled = bool(AddUnfoldingLeader(docCord, leaders, placement, ContactTableText(contacts), ContactTableName(tableDesignation)));
            touched = true;
        }
        if (!labelled) {
            journal.giveUp("a write refused: taken back whole, the caller tells it");
            if (labelsRefused)
                *labelsRefused = true;
            continue;
        }
        journal.commit();
        gone.insert(gone.end(), goneHere.begin(), goneHere.end());
        changed += touched ? 1 : 0;
    }
    // Labels the host keeps stand beside the new ones: told.
    if (!deleteAll(docCord, gone) && labelsRefused)
        *labelsRefused = true;
    return changed;
}

bool CCableScanning::ReadRoutesForUpdate(const HarnessRouteObjects& harness, const RouteAnswers& answers,
                                         QList<UpdateRoute>* harnessRoutes, QList<RouteCurveChain>* chains,
                                         QList<std::size_t>* contourOf)
{
    const std::vector<RouteLayoutReading> routes = ReadHarnessRoutes(partCord, harness);
    // The unfolding follows the harness's routes only while each joins end to end, as a build
    // would lay it.
    QString broken;
    *harnessRoutes = HarnessRoutesOfUnfolding(routes, harness.contours, &broken, chains, contourOf);
    if (!broken.isEmpty()) {
        ShowHarnessError(QStringLiteral("Развертку обновить нельзя: сегменты трассы %1 не соединены конец с концом").arg(broken));
        return false;
    }
    // Nor over a loop of branches, which no build lays.
    if (const QStringList loop = RoutesBranchLoop(routes); !loop.isEmpty()) {
        ShowHarnessError(BranchLoopMessage(ReadPartMark(partCord, "cord_name"), loop));
        return false;
    }
    // A route its record cannot use is drawn by no build: the unfolding need not hold it.
    for (qsizetype k = 0; k < harnessRoutes->size() && k < contourOf->size(); ++k)
        (*harnessRoutes)[k].usable = answers.usable(contourOf->at(k));
    return true;
}

namespace {

// Why the unfolding cannot follow the harness: its routes are others, a route now runs over other
// curves, or one of its connectors is no harness connector's copy; empty when it can. The
// unfolding's route polylines in *lines, each harness route's polyline position in *pairsOut.
QString UnfoldingUpdateProblem(const IQuorixDocument3DPtr& docCord, const QList<UpdateRoute>& harnessRoutes,
                               const QList<RouteCurveChain>& chains, const HarnessOwnConnectors& ownConnectors,
                               std::vector<IModelObjectPtr>* lines, QList<int>* pairsOut)
{
    // Routes pair by their records, whatever their names now.
    const QList<LaidUnfoldingRoute> laid = laidUnfoldingRoutes(docCord, lines);
    QList<UpdateRoute> unfoldingRoutes;
    for (const LaidUnfoldingRoute& route : laid)
        unfoldingRoutes << route.route;
    *pairsOut = PairUnfoldingRoutes(harnessRoutes, unfoldingRoutes);
    const QList<int>& pairs = *pairsOut;
    QString problem = UnfoldingRoutesProblem(harnessRoutes, unfoldingRoutes, pairs);
    if (problem.isEmpty()) {
        QSet<QString> branchNames;
        for (const QString& name : ChildPartsByName(docCord->GetTopPart()->GetParts()).keys())
            branchNames.insert(name);
        if (const QString moved = RouteOnOtherCurves(harnessRoutes, chains, laid, pairs, branchNames); !moved.isEmpty())
            problem = QStringLiteral("Развертку обновить нельзя: трасса %1 проходит по другим кривым; постройте развертку заново").arg(moved);
    }
    // A connector of the unfolding is followed only into the harness connector it was copied from.
    if (problem.isEmpty())
        if (const QString lost = UnmatchedUnfoldingConnector(docCord->GetTopPart(), ownConnectors); !lost.isEmpty())
            problem = QStringLiteral("Развертку обновить нельзя: разъём %1 не найден в жгуте; постройте развертку заново").arg(lost);
    return problem;
}

// What of the update the host did not take, in the order told: the first heads what the update's
// journal noted (refused names a write refused in it).
QStringList UpdateRefusals(const UnfoldingRebuildResult& result, const QString& unwritten, bool specificationRefused, bool refused)
{
    QStringList texts;
    // A name, a route's diameter or a tube's mark the host did not take is what a later rebuild reads
    // wrong.
    const QString notWritten = QStringLiteral("Не удалось записать изменения в документ %1.").arg(result.unfoldingFile);
    if (!result.routeNamesKept.isEmpty() || result.rowsRefused)
        texts << notWritten;
    if (!result.connectorsKept.isEmpty())
        texts << QStringLiteral("Разъёмы развертки %1 не обновлены: не удалось записать их строки (%2).")
                     .arg(result.unfoldingFile, result.connectorsKept.join(QStringLiteral(", ")));
    if (!unwritten.isEmpty())
        texts << QStringLiteral("Объекты спецификации развертки %1 не обновлены: не удалось записать файл «%2».")
                     .arg(result.unfoldingFile, QDir::toNativeSeparators(unwritten));
    else if (specificationRefused)
        texts << QStringLiteral("Объекты спецификации развертки %1 не обновлены: не удалось записать изменения в документ %1.")
                     .arg(result.unfoldingFile);
    if (texts.isEmpty() && refused)
        texts << notWritten;
    return texts;
}

} // namespace

UnfoldingRebuildResult CCableScanning::ReBuildScanCord(QString harnessFile)
{
    UnfoldingRebuildResult result;
    if (!partCord || !quorixApp)
        return result;
    // The harness's routes are read once, with the snapshot, for the checks and the work alike; the
    // spline ends once for their walks and their ends.
    HarnessRouteObjects harness;
    ReadParamsCord(partCord, &harness);
    QList<UpdateRoute> harnessRoutes;
    QList<std::size_t> contourOf;
    QList<RouteCurveChain> chains;
    // The route question asked once for the update, for its checks, its drawing and the bill it
    // rebuilds; the spline ends read once for it and the walks.
    RouteAnswers answers;
    {
        const SplineEndScope sameSplinesForEveryCheck;
        std::vector<QString> ids;
        ids.reserve(paramsCord.size());
        for (const QString& params : paramsCord)
            ids.push_back(ParseRouteSnapshot(params).id);
        answers = AskEveryRoute(partCord, ParseConnectionRecords(GetStoragesData(ActiveDocument3D(), ConnectionTableStorage())),
                                harness.contours, ids);
        if (!ReadRoutesForUpdate(harness, answers, &harnessRoutes, &chains, &contourOf))
            return result;
    }
    // What a build would copy of the harness's connectors: their rows and contact lists.
    const HarnessOwnConnectors ownConnectors = ReadHarnessOwnConnectors(partCord, paramsParts);
    // A bill of materials the host refused is not carried into the unfolding (told); one whose part
    // files could not be written leaves the harness's earlier one, and the unfolding keeps its own,
    // told by the unfolding's name.
    bool refused = false;
    QString harnessUnwritten;
    const LeftOutRows left = CreateLocalDetailsForMaterials(partCord, &answers, &refused, &harnessUnwritten);
    if (refused)
        return result;
    // Laid whole, the bill is the harness's now: an update that stops short of it names it as kept.
    const QString kept = harnessUnwritten.isEmpty() ? u'\n' + BillKeptMessage(partCord) : QString();
    // Every reader of the answers has asked: the table and the verdicts go before the unfolding is
    // opened.
    answers = RouteAnswers();
    // Named now: the unfolding is the active document once opened.
    const QString cord = ReadPartMark(partCord, "cord_name");
    // The rows whose wires the bill and the unfolding leave out are named once, after what the
    // update tells, whichever way it ends from here on.
    const struct LeftOutNamed {
        const QString& cord;
        const LeftOutRows& left;
        ~LeftOutNamed() { ReportLeftOutRows({{cord, left}}); }
    } leftOutNamed{cord, left};
    const QList<QPair<QString, double>> listLength = RouteSplineLengths(partCord);
    QList<QString> namePropertyes;
    QList<IPropertyPtr> propertyes;
    GetPropertyes(namePropertyes, propertyes);

    // The copies live in a folder of their own that goes with this call, whatever the path out.
    QTemporaryDir copiesDir;
    SpecificationCopies copies;
    if (harnessUnwritten.isEmpty())
        copies = SaveSpecificationCopies(partCord, copiesDir.isValid() ? copiesDir.path() : QString(), namePropertyes, propertyes);
    else
        copies.unwritten = harnessUnwritten;

    const QString nameScanCord = QFileDialog::getOpenFileName(nullptr, translateTextToQString(L"Выбрать файл жгута"),
                                                              UnfoldingDefaultPath(harnessFile), QStringLiteral("(*.qxa)"));
    if (nameScanCord.isEmpty())
        return result;
    const IQuorixDocumentPtr active = quorixApp->GetActiveDocument();
    IQuorixDocumentPtr docScan = OpenDocumentOfFile(nameScanCord);
    bool openedHere = false;
    if (!docScan) {
        // A folder or a missing file is no document; the host is asked only for a readable file.
        const QFileInfo chosen(nameScanCord);
        const IDocumentsPtr docs = quorixApp->GetDocuments();
        if (docs && chosen.isFile() && chosen.isReadable())
            docScan = docs->Open(nameScanCord.toStdWString(), true, false);
        openedHere = bool(docScan);
    }
    if (!docScan) {
        if (active)
            active->Activate();
        ShowHarnessError(QStringLiteral("Не удалось открыть файл развертки ") + QDir::toNativeSeparators(nameScanCord) + kept);
        return result;
    }
    const IQuorixDocument3DPtr docCord(docScan);
    if (!docCord || !rebuildHasBranchOf(docCord, listLength)) {
        if (openedHere)
            CloseDocumentOpenedToRead(docScan);
        if (active)
            active->Activate();
        ShowHarnessError(QStringLiteral("Файл %1 не является разверткой жгута %2")
                             .arg(QFileInfo(nameScanCord).fileName(), QString::fromStdWString(partCord->GetName())) +
                         kept);
        return result;
    }
    // A harness the host did not open to read its connectors is no reason to call them lost: the
    // unfolding is left as it is, named as not written.
    if (!ownConnectors.read) {
        if (openedHere)
            CloseDocumentOpenedToRead(docScan);
        if (active)
            active->Activate();
        ShowHarnessError(NotWrittenMessage(QFileInfo(nameScanCord).fileName()) + kept);
        return result;
    }
    docScan->Activate();
    // An unfolding of other routes than the harness's, or of routes since laid over other curves,
    // is left as it is (its rows are read in it): only a new build draws them.
    std::vector<IModelObjectPtr> lines;
    QList<int> pairs;
    const QString problem = UnfoldingUpdateProblem(docCord, harnessRoutes, chains, ownConnectors, &lines, &pairs);
    if (!problem.isEmpty()) {
        if (openedHere)
            CloseDocumentOpenedToRead(docScan);
        if (active)
            active->Activate();
        ShowHarnessError(problem + kept);
        return result;
    }

    result.updated = true;
    result.unfoldingFile = QFileInfo(nameScanCord).fileName();
    // The update's parts each keep or put back their own writes; this journal gathers what the host
    // kept of them, told with the update's message, and keeps what was done.
    Journal journal;
    result.changes = MoveUnfoldingBranchEnds(docCord->GetTopPart(), listLength, &result.rowsRefused);
    // Each route polyline takes what its route now is: its name, diameter and colour; that of a route
    // its record cannot use goes, with its tube.
    std::vector<RouteLineUpdate> routeLines;
    std::vector<IModelObjectPtr> dropped;
    for (qsizetype k = 0; k < pairs.size() && k < contourOf.size(); ++k) {
        const std::size_t contour = contourOf[k];
        if (pairs[k] < 0)
            continue;
        const IModelObjectPtr& line = lines[std::size_t(pairs[k])];
        if (!harnessRoutes[k].usable) {
            dropped.push_back(line);
            continue;
        }
        routeLines.push_back({line, QString::fromStdWString(harness.contours[contour]->GetName()),
                              contour < paramsCord.size() ? paramsCord[contour] : QString()});
    }
    result.routeTubes = RelayUnfoldingRouteTubes(docCord, routeLines, dropped, &result.routeNamesKept, &result.rowsRefused);
    // A list that cannot be copied whole is not laid: the unfolding keeps the one it had.
    // Nor one the host does not take whole.
    bool specificationRefused = false;
    if (copies.unwritten.isEmpty())
        result.specificationParts =
            ReplaceUnfoldingSpecification(docCord, copies, namePropertyes, propertyes, &specificationRefused);
    result.specificationKept = !copies.unwritten.isEmpty() || specificationRefused;
    result.materialTubes = RelayUnfoldingMaterialTubes(docCord, pipesParams, &result.rowsRefused);
    result.connectorsChanged =
        UpdateUnfoldingConnectors(docCord, ownConnectors, paramsParts, isTable, &result.connectorsKept, &result.rowsRefused);
    // What the host kept of the objects and put-backs of the update goes with the first message,
    // with what the update keeps all the same.
    QStringList texts = UpdateRefusals(result, copies.unwritten, specificationRefused, journal.refused());
    if (!texts.isEmpty() && !kept.isEmpty())
        journal.tellAlso({kept.mid(1)});
    journal.commit(texts.isEmpty() ? QString() : translateTextToQString(texts.takeFirst().toStdWString()));
    for (const QString& text : std::as_const(texts))
        ShowHarnessError(text);
    return result;
}
