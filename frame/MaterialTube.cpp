#include "frame/MaterialTube.h"

#include "journal/Journal.h"
#include "frame/MaterialNumbers.h"
#include "frame/MaterialTables.h"
#include "journal/attributes.h"
#include "frame/blockmarks.h"
#include "frame/globals.h"
#include "frame/partsearch.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace qxapi;

namespace {

// Deletes tubes of part through the document that holds part, inside an in-place edit of part
// unless the active document edits it already: the user may have made another document active
// meanwhile, which holds none of them. An edit the host does not open deletes nothing: false,
// nothing noted (the caller names the tubes kept).
Written deleteTubesOf(const IPartPtr& part, const std::vector<IQuorixAPIObjectPtr>& tubes)
{
    if (!part)
        return tubes.empty();
    const IQuorixDocument3DPtr active = ActiveDocument3D();
    const bool editing = active && SameObject(active->GetPartInEdit(), part);
    const IQuorixDocument3DPtr edited = editing ? active : part->BeginEdit(NewOpenDocumentParam());
    if (!edited)
        return false;
    const Written deleted = DeleteModelObjects(edited, tubes);
    if (!editing)
        part->EndEdit(true);
    return deleted;
}

} // namespace

bool NameMaterialTubeBodies(const IModelObjectPtr& pipe, const std::wstring& name, bool* refused)
{
    const IFeaturePtr feature(pipe);
    const std::vector<IBodyPtr> bodies = feature ? feature->GetBodies() : std::vector<IBodyPtr>();
    for (const IBodyPtr& body : bodies) {
        if (!body)
            continue;
        body->SetName(name);
        body->SetOption(false);
        if (const IMassInertiaParamPtr mass = body->GetMassInertiaParam()) {
            mass->SetMass(0.0);
            mass->SetSecondValue(0.0);
            mass->SetMassMode(qxManualMass);
        }
        if (!body->Update() && refused)
            *refused = true;
    }
    return !bodies.empty();
}

namespace {

// The bodies of a pipe given the names they had, nothing else touched; false when it made none.
bool nameBodies(const IModelObjectPtr& pipe, const std::vector<std::wstring>& names)
{
    const IFeaturePtr feature(pipe);
    const std::vector<IBodyPtr> bodies = feature ? feature->GetBodies() : std::vector<IBodyPtr>();
    for (std::size_t k = 0; k < bodies.size() && k < names.size(); ++k)
        if (bodies[k] && bodies[k]->GetName() != names[k])
            bodies[k]->SetName(names[k]);
    return !bodies.empty();
}

// Lays the pipes with table 0 holding exactly rows (see BuildMaterialTubes); bodies named as given,
// else as the pick names them.
Written layTubes(const IPartPtr& part, const std::vector<ISpline3DPtr>& pathObject, const QString& name, double rmin,
                 double rmax, long color, const std::vector<AttributeRow>& rows, const std::vector<std::wstring>& bodyNames,
                 int* laid)
{
    if (laid)
        *laid = 0;
    // Sizes that give a pipe no body (no outer size, an inner one not below it) lay nothing.
    if (pathObject.empty() || !part || !(std::isfinite(rmin) && std::isfinite(rmax) && rmax > 0 && rmin < rmax))
        return true;
    // The document that holds part lays them, whichever is active.
    const IQuorixDocument3DPtr edited = part->BeginEdit(NewOpenDocumentParam());
    // Written for the harness's own document: its path curves stand in its model.
    const IQuorixAPIObjectPtr inModel = ApiObject(pathObject.front());
    if (!edited) {
        Journal::noteRefused(IQuorixDocumentPtr(ActiveDocument3D()), inModel);
        return false;
    }
    // Every pipe made, with its rows, goes again when the host refuses a write of any.
    Journal journal;
    const IModelContainerPtr container = part->GetModelContainer();
    const std::wstring wname = name.toStdWString();
    int made = 0;
    bool refused = !container;
    for (const ISpline3DPtr& curve : pathObject) {
        if (refused)
            break;
        const IModelObjectPtr object = MakeModelObject(
            edited, container, qx3d_PipeElement,
            {inModel, false, [part](const IQuorixAPIObjectPtr& tube) { return deleteTubesOf(part, {tube}); }});
        const IPipeElementPtr pipe(object);
        if (!pipe) {
            refused = true;
            break;
        }
        const IQuorixAPIObjectPtr tube = ApiObject(object);
        pipe->SetDiameter(2 * rmax);
        pipe->SetInnerDiameter(2 * rmin);
        pipe->SetTrajectory({IModelObjectPtr(curve)});
        if (const IColorParamPtr colour = object->GetColorParam())
            colour->SetColor(static_cast<std::uint32_t>(color));
        object->SetName(wname);
        pipe->SetOperationResult(qxOperationNewBody);
        // Its sizes give a body: a pipe the host does not update is a tube short.
        if (!object->Update()) {
            Journal::noteRefused(IQuorixDocumentPtr(edited), tube);
            refused = true;
            break;
        }
        const bool bodied = bodyNames.empty() ? NameMaterialTubeBodies(object, wname, &refused) : nameBodies(object, bodyNames);
        if (!bodied) {
            // A pipe without a body shows nothing and would only be found again by Del; one the host
            // keeps is a write refused.
            refused = !DeleteModelObjects(edited, {tube}) || refused;
            continue;
        }
        if (refused)
            Journal::noteRefused(IQuorixDocumentPtr(edited), tube);
        ++made;
        // Nor would one whose rows the host refused: Del finds a tube by its material's id.
        refused = refused || AddRowsAttribute(tube, 0, rows, true) != static_cast<int>(rows.size());
    }
    // A material's tubes are laid whole or not at all.
    if (refused)
        journal.giveUp("a write refused: taken back whole, the caller tells it");
    else
        journal.commit();
    part->EndEdit(true);
    if (laid && !refused)
        *laid = made;
    return !refused;
}

} // namespace

Written BuildMaterialTubes(const IPartPtr& part, const std::vector<ISpline3DPtr>& pathObject, const QString& name,
                           double rmin, double rmax, long color, int id, int* laid)
{
    const std::vector<AttributeRow> rows{{QStringLiteral("name"), name, QString()},
                                         {QStringLiteral("rmin"), MaterialSizeText(rmin), QString()},
                                         {QStringLiteral("rmax"), MaterialSizeText(rmax), QString()},
                                         {QStringLiteral("color"), QString::number(color), QString()},
                                         {QStringLiteral("id"), QString::number(id), QString()}};
    return layTubes(part, pathObject, name, rmin, rmax, color, rows, {}, laid);
}

std::vector<IModelObjectPtr> MaterialTubes(const IPartPtr& part, const QString& id)
{
    std::vector<IModelObjectPtr> tubes;
    if (!part || id.isEmpty())
        return tubes;
    for (const auto& found : GetObjectsByAttributes(part, qx3d_PipeElement, QStringLiteral("id"), {id}))
        tubes.push_back(found.first);
    return tubes;
}

quint32 HighestMaterialTubeId(const IPartPtr& part)
{
    quint32 highest = 0;
    const IModelContainerPtr container = part ? part->GetModelContainer() : IModelContainerPtr();
    if (!container)
        return highest;
    for (const IModelObjectPtr& object : container->GetObjects(qx3d_PipeElement))
        highest = std::max(highest, HighestMaterialId(ApiObject(object), 0));
    return highest;
}

Written DeleteMaterialTubes(const IPartPtr& part, const std::vector<QString>& ids)
{
    if (!part)
        return true;
    std::vector<IModelObjectPtr> tubes;
    for (const QString& id : ids)
        for (const IModelObjectPtr& tube : MaterialTubes(part, id))
            tubes.push_back(tube);
    if (tubes.empty())
        return true;
    // The document that holds part deletes them, whichever is active.
    const IQuorixDocument3DPtr doc = part->BeginEdit(NewOpenDocumentParam());
    std::vector<IQuorixAPIObjectPtr> objects;
    for (const IModelObjectPtr& tube : tubes)
        objects.push_back(ApiObject(tube));
    // An edit the host does not open deletes nothing: the tubes stay, named.
    if (!doc) {
        Journal::noteNotDeleted(IQuorixDocumentPtr(ActiveDocument3D()), objects);
        return false;
    }
    Written whole = true;
    for (std::size_t k = 0; k < tubes.size(); ++k) {
        // A tube the command did not make is laid again by the undo, as it reads now.
        std::optional<MaterialTubeLaying> laying;
        const QString document = Journal::recordingFor(objects[k]) ? WrittenDocumentName(IQuorixDocumentPtr(doc), objects[k]) : QString();
        if (!document.isEmpty())
            laying = ReadMaterialTube(tubes[k]);
        const QString title = laying ? JournalObjectTitle(objects[k]) : QString();
        if (!DeleteModelObjects(doc, {objects[k]})) {
            whole = false;
            continue;
        }
        if (laying)
            Journal::record(document, {JournalSubject::Object, {}, title}, [part, laying = std::move(*laying)] { return LayMaterialTube(part, laying); });
    }
    part->EndEdit(true);
    return whole;
}

std::optional<MaterialTubeLaying> ReadMaterialTube(const IModelObjectPtr& pipe)
{
    QStringList rows;
    if (ReadRowsAttribute(ApiObject(pipe), 0, {"name", "rmin", "rmax", "color", "id"}, &rows) <= 0)
        return std::nullopt;
    bool numbered = false;
    MaterialTubeLaying tube;
    tube.id = rows[4].trimmed().toInt(&numbered);
    if (!numbered)
        return std::nullopt;
    tube.name = rows[0];
    tube.rmin = MaterialNumber(rows[1]);
    tube.rmax = MaterialNumber(rows[2]);
    bool coloured = false;
    tube.color = rows[3].trimmed().toLong(&coloured);
    if (!coloured)
        tube.color = 0;
    tube.rows = ReadAttributeRowsForDocument(ActiveDocument3D(), ApiObject(pipe), 0);
    // Bodies named otherwise than the pick names them keep their names.
    const IFeaturePtr feature(pipe);
    for (const IBodyPtr& body : feature ? feature->GetBodies() : std::vector<IBodyPtr>())
        tube.bodyNames.push_back(body ? body->GetName() : std::wstring());
    const std::wstring wname = tube.name.toStdWString();
    if (std::all_of(tube.bodyNames.begin(), tube.bodyNames.end(), [&wname](const std::wstring& n) { return n == wname; }))
        tube.bodyNames.clear();
    const IPipeElementPtr element(pipe);
    for (const IModelObjectPtr& curve : element ? element->GetTrajectory() : std::vector<IModelObjectPtr>())
        if (const ISpline3DPtr spline{curve})
            tube.path.push_back(spline);
    return tube;
}

Written LayMaterialTube(const IPartPtr& part, const MaterialTubeLaying& tube, int* laid)
{
    if (tube.rows.empty())
        return BuildMaterialTubes(part, tube.path, tube.name, tube.rmin, tube.rmax, tube.color, tube.id, laid);
    return layTubes(part, tube.path, tube.name, tube.rmin, tube.rmax, tube.color, tube.rows, tube.bodyNames, laid);
}

namespace {

// The pipes of part that carry a material id, with the id and the faults of their radii.
struct PipeOfMaterial {
    IModelObjectPtr pipe;
    QString id;
    QStringList faults;
};
std::vector<PipeOfMaterial> PipesOfMaterials(const IPartPtr& part)
{
    std::vector<PipeOfMaterial> pipes;
    const IModelContainerPtr container = part ? part->GetModelContainer() : IModelContainerPtr();
    if (!container)
        return pipes;
    static const QStringList keys{QStringLiteral("id"), QStringLiteral("rmin"), QStringLiteral("rmax")};
    for (const IModelObjectPtr& pipe : container->GetObjects(qx3d_PipeElement)) {
        QStringList rows;
        QList<bool> found;
        if (ReadRowsAttributeFound(ApiObject(pipe), 0, keys, &rows, &found) <= 0 || !found.value(0))
            continue;
        pipes.push_back({pipe, rows[0].trimmed(), MaterialTubeNumberFaults(rows[1], rows[2])});
    }
    return pipes;
}

} // namespace

QHash<QString, QStringList> MaterialTubeFaults(const IPartPtr& part)
{
    QHash<QString, QStringList> faults;
    for (const PipeOfMaterial& pipe : PipesOfMaterials(part))
        for (const QString& fault : pipe.faults)
            if (QStringList& of = faults[pipe.id]; !of.contains(fault))
                of.append(fault);
    return faults;
}

std::vector<IModelObjectPtr> StoredMaterialTubes(const IPartPtr& harness)
{
    std::vector<IModelObjectPtr> tubes;
    const std::vector<PipeOfMaterial> pipes = PipesOfMaterials(harness);
    if (pipes.empty())
        return tubes;
    const QSet<QString> stored = StoredMaterialIds(harness);
    // A material one of whose tubes has radii that cannot be used is left out of the bill with all
    // its tubes.
    QSet<QString> unusable;
    for (const PipeOfMaterial& pipe : pipes)
        if (!pipe.faults.isEmpty())
            unusable.insert(pipe.id);
    for (const PipeOfMaterial& pipe : pipes)
        if (stored.contains(pipe.id) && !unusable.contains(pipe.id))
            tubes.push_back(pipe.pipe);
    return tubes;
}

Written RelayMaterialTubes(const IQuorixDocument3DPtr& doc, const IPartPtr& part, const IModelObjectPtr& from,
                           const std::vector<ISpline3DPtr>& to, int* relaid)
{
    if (relaid)
        *relaid = 0;
    const IModelContainerPtr container = part ? part->GetModelContainer() : IModelContainerPtr();
    if (!doc || !container || !from)
        return true;
    int count = 0;
    std::vector<IQuorixAPIObjectPtr> replaced;
    for (const IModelObjectPtr& pipe : container->GetObjects(qx3d_PipeElement)) {
        std::optional<MaterialTubeLaying> tube = ReadMaterialTube(pipe);
        const auto along = [&from](const ISpline3DPtr& curve) { return SameObject(curve, from); };
        if (!tube || std::none_of(tube->path.begin(), tube->path.end(), along))
            continue;
        std::vector<ISpline3DPtr> path;
        for (const ISpline3DPtr& curve : tube->path) {
            if (!along(curve))
                path.push_back(curve);
            else
                path.insert(path.end(), to.begin(), to.end());
        }
        tube->path = std::move(path);
        int laid = 0;
        if (!LayMaterialTube(part, *tube, &laid) || laid == 0)
            continue;
        replaced.push_back(ApiObject(pipe));
        ++count;
    }
    if (relaid)
        *relaid = count;
    // The old tubes go last: ones the host keeps are named by the journal, the new ones standing.
    return replaced.empty() || DeleteModelObjects(doc, replaced);
}
