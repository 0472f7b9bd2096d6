#include "connections/routeupkeep.h"

#include "connections/pathparams.h"
#include "connections/records.h"
#include "connections/routename.h"
#include "connections/usableroutes.h"
#include "journal/Journal.h"
#include "journal/attributes.h"
#include "frame/globals.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/partsearch.h"

#include <QMap>

#include <cstdint>

using namespace qxapi;

RouteTraces RouteTracesOf(const IPartPtr& part, const QStringList& ids, bool links)
{
    RouteTraces traces;
    const auto gather = [&](qxObj3dTypeEnum kind, const QString& key, QHash<QString, QList<IModelObjectPtr>>& into) {
        for (const auto& [object, id] : GetObjectsByAttributes(part, kind, key, ids)) {
            QList<IModelObjectPtr>& objects = into[id];
            // An object whose rows name the id twice is one trace.
            if (objects.isEmpty() || !SameObject(objects.back(), object))
                objects.append(object);
        }
    };
    gather(qx3d_Contour3D, QStringLiteral("trassa_id"), traces.contours);
    if (links)
        gather(qx3d_spline, QStringLiteral("id"), traces.links);
    return traces;
}

IModelObjectPtr RouteTraces::first() const
{
    for (const QHash<QString, QList<IModelObjectPtr>>* kind : {&contours, &links})
        for (const QList<IModelObjectPtr>& objects : *kind)
            if (!objects.isEmpty())
                return objects.front();
    return {};
}

bool RouteTraces::empty() const { return !first(); }

bool DeleteRouteTrace(const IQuorixDocument3DPtr& doc, RouteTraces& traces, const QString& id)
{
    if (!doc)
        return false;
    bool route = false;
    for (QHash<QString, QList<IModelObjectPtr>>* kind : {&traces.contours, &traces.links}) {
        const auto found = kind->find(id);
        if (found != kind->end() && !found->isEmpty()) {
            // One the host keeps is the open journal's to name; it is no trace gone.
            const bool deleted = static_cast<bool>(DeleteModelObjects(doc, {ApiObject(found->takeFirst())}));
            route = route || (deleted && kind == &traces.contours);
        }
    }
    return route;
}

QStringList ConnectionIdsOf(const QList<std::pair<QString, QString>>& connections, const QString& harness)
{
    QStringList ids;
    for (const auto& [name, id] : connections)
        if (name == harness)
            ids.append(id);
    return ids;
}

namespace {

// The tubes laid along a route contour; the tubes of shared stretches ("Common") are not its own.
std::vector<IModelObjectPtr> OwnTubes(const IModelObjectPtr& contour)
{
    std::vector<IModelObjectPtr> tubes;
    if (!contour)
        return tubes;
    for (const IModelObjectPtr& related : contour->GetRelatedObjects(qxRelDependents)) {
        if (!ApiObject(related) || ApiObject(related)->GetAPIObjectType() != qxObjectPipeElement)
            continue;
        if (!QString::fromStdWString(related->GetName()).contains(QLatin1String("Comm")))
            tubes.push_back(related);
    }
    return tubes;
}

// A tube's colour, as it has it.
std::uint32_t ColourOf(const IModelObjectPtr& tube)
{
    const IColorParamPtr colour = tube->GetColorParam();
    return colour ? colour->GetColor() : 0;
}

// Gives a tube that colour; false when the host refused its update, the tube then given back the
// colour it showed, so that it does not show one its route was not given.
Written Recolour(const IModelObjectPtr& tube, std::uint32_t colour)
{
    const IColorParamPtr param = tube->GetColorParam();
    const std::uint32_t was = param ? param->GetColor() : 0;
    if (param)
        param->SetColor(colour);
    if (tube->Update())
        return true;
    if (param)
        param->SetColor(was);
    return false;
}

// Gives a model object that name; false when the host refused its update.
Written Rename(const IModelObjectPtr& object, const std::wstring& name)
{
    object->SetName(name);
    return object->Update();
}

// The value of the row that a rewrite of key rewrites (the last with the key); null when none has it.
const QString* RowValue(const std::vector<AttributeRow>& rows, const QString& key)
{
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        if (row->code == key)
            return &row->data;
    return nullptr;
}

// Gives one route contour the names forming gives it from its record, each write recorded in the
// open journal; false when the host refused one.
Written NameRoute(const IModelObjectPtr& contour, const RecordEdit& edit, const IQuorixDocument3DPtr& doc)
{
    const std::vector<QString> adress = GetConnectionAdress(edit.after);
    const QMap<QString, QString> rows = ConnectionNameRows(GetConnectionParams(edit.after), adress);
    const std::vector<AttributeRow> had = ReadAttributeRowsForDocument(doc, ApiObject(contour), 0);
    // Only the rows that change are written: fewer writes the host may refuse.
    QMap<QString, QString> changed;
    for (auto row = rows.cbegin(); row != rows.cend(); ++row)
        if (const QString* now = RowValue(had, row.key()); !now || *now != row.value())
            changed.insert(row.key(), row.value());
    if (!changed.isEmpty() && !WriteConnectionNameRows(IContour3DPtr(contour), changed))
        return false;
    const IQuorixDocumentPtr written(doc);
    // A change that gives the record another name than forming gave it renames its route; a name
    // the route was given otherwise stays while the record's stays.
    const QString name = RoutePathName(adress);
    if (const std::wstring was = contour->GetName();
        name != RoutePathName(GetConnectionAdress(edit.before)) && QString::fromStdWString(was) != name) {
        Journal::record(written, {JournalSubject::Object, ApiObject(contour), {}}, [contour, was] { return Rename(contour, was); });
        if (!Rename(contour, name.toStdWString())) {
            Journal::noteRefused(written, ApiObject(contour));
            return false;
        }
    }
    // The tubes take the colour the route's row names, as forming lays them.
    if (const auto colour = changed.constFind(QStringLiteral("color")); colour != changed.cend())
        for (const IModelObjectPtr& tube : OwnTubes(contour)) {
            const auto code = static_cast<std::uint32_t>(colour->toInt());
            const std::uint32_t was = ColourOf(tube);
            if (was == code)
                continue;
            Journal::record(written, {JournalSubject::Object, ApiObject(tube), {}}, [tube, was] { return Recolour(tube, was); });
            if (!Recolour(tube, code)) {
                Journal::noteRefused(written, ApiObject(tube));
                return false;
            }
        }
    return true;
}

// The routes of one harness part named from their records by id, in one edit of the part and one
// journal; false, every route of the part as it was, when the host refused a write.
Written RenameRoutesOf(const IPartPtr& part, const QHash<QString, RecordEdit>& edits, bool* edited)
{
    const ObjectList contours = GetObjectsByAttributes(part, qx3d_Contour3D, QStringLiteral("trassa_id"), edits.keys());
    // A harness not formed yet has nothing to rename, nor an edit to open.
    if (contours.empty())
        return true;
    const IQuorixDocument3DPtr doc = ActiveDocument3D();
    if (!part->BeginEdit(NewOpenDocumentParam())) {
        Journal::noteRefused(IQuorixDocumentPtr(doc), ApiObject(part));
        return false;
    }
    *edited = true;
    Journal journal;
    Written whole = true;
    IModelObjectPtr last;
    for (const auto& [contour, id] : contours) {
        // An object whose rows name the id twice is one route; one laid for other ends than the
        // record had is no route of it, and takes none of its names.
        if (!contour || (last && SameObject(last, contour)))
            continue;
        last = contour;
        if (!RouteNamesEndsOf(contour, GetConnectionAdress(edits.value(id).before)))
            continue;
        whole = NameRoute(contour, edits.value(id), doc);
        if (!whole)
            break;
    }
    // Undone inside the edit that wrote it.
    if (whole)
        journal.commit();
    else
        journal.giveUp("a write refused: taken back whole, the caller tells it");
    part->EndEdit(false);
    return whole;
}

} // namespace

QStringList RenameRoutes(const QHash<QString, QHash<QString, RecordEdit>>& edits, QStringList* renamed)
{
    QStringList refused;
    if (edits.isEmpty())
        return refused;
    bool edited = false;
    for (const auto& [part, name] : GetCords(QString(), nullptr)) {
        const auto ofHarness = edits.constFind(name);
        if (!part || name.isEmpty() || ofHarness == edits.cend())
            continue;
        bool routes = false;
        if (!RenameRoutesOf(part, *ofHarness, &routes)) {
            if (!refused.contains(name))
                refused.append(name);
        } else if (routes && renamed && !renamed->contains(name)) {
            renamed->append(name);
        }
        edited = edited || routes;
    }
    if (edited)
        if (const IQuorixDocument3DPtr doc = ActiveDocument3D())
            doc->Refresh();
    return refused;
}

QStringList DeleteRouteTraces(const QList<std::pair<QString, QString>>& connections, TracesTaken taken)
{
    const PartList cords = GetCords(QString(), nullptr);
    const IQuorixDocument3DPtr doc = ActiveDocument3D();
    const IOpenDocumentParamPtr param = NewOpenDocumentParam();
    bool edited = false;
    QStringList routed;
    for (const auto& [part, name] : cords) {
        if (!part || name.isEmpty())
            continue;
        const QStringList ids = ConnectionIdsOf(connections, name);
        if (ids.isEmpty())
            continue;
        // A harness without a trace of these connections (not formed yet) is not opened: there is
        // nothing to delete, and no refusal to tell.
        RouteTraces traces = RouteTracesOf(part, ids, taken == TracesTaken::FirstOfEach);
        if (traces.empty())
            continue;
        // A harness the host does not open keeps its routes, and the refusal is noted for the
        // harness's file, which holds them.
        if (!part->BeginEdit(param)) {
            Journal::noteRefused(IQuorixDocumentPtr(doc), ApiObject(traces.first()));
            continue;
        }
        for (const QString& id : ids) {
            bool route = DeleteRouteTrace(doc, traces, id);
            // Every one is asked for, also past one the host keeps.
            if (taken == TracesTaken::EveryRoute)
                while (!traces.contours.value(id).isEmpty())
                    route = DeleteRouteTrace(doc, traces, id) || route;
            if (route && !routed.contains(name))
                routed.append(name);
        }
        part->EndEdit(false);
        edited = true;
    }
    if (doc && edited)
        doc->Refresh();
    return routed;
}

namespace {

// The changes of records weighed one at a time, and what their routes take: the routes of changed
// wires go, those of changed names are named anew.
class RouteUpkeep {
public:
    void weigh(const ConnectionRecord& before, const ConnectionRecord& after)
    {
        if (before == after)
            return;
        const std::vector<QString> adress = GetConnectionAdress(before);
        const std::vector<QString> params = GetConnectionParams(before);
        const std::vector<QString> newAdress = GetConnectionAdress(after);
        const std::vector<QString> newParams = GetConnectionParams(after);
        if (adress.size() < std::size_t(adressCount) || newAdress.size() < std::size_t(adressCount) ||
            params.size() <= std::size_t(prmId) || newParams.size() <= std::size_t(prmId) || params[prmId].isEmpty())
            return;
        // The harness part bears its name as the change leaves it: a renamed harness is found under
        // its new designation. A record that left a harness still in the assembly moved: its route
        // there goes.
        const QString& harness = newAdress[adrCord];
        const QString& id = params[prmId];
        int left = -1;
        if (harness != adress[adrCord])
            GetCords(adress[adrCord], &left);
        if (left != -1) {
            rewired_.append({adress[adrCord], id});
            return;
        }
        if (!SameWiresAndCables(before, after) || newParams[prmId] != id) {
            rewired_.append({harness, id});
            return;
        }
        if (ConnectionNameRows(newParams, newAdress) != ConnectionNameRows(params, adress))
            renamed_[harness].insert(id, {before, after});
    }

    RoutesKept keep() const
    {
        RoutesKept kept;
        QList<std::pair<QString, QString>> going = rewired_;
        kept.notRenamed = RenameRoutes(renamed_, &kept.renamed);
        // A harness the host refused keeps its routes as they were: their rows no longer name their
        // records, so they go like rewired ones and forming builds them anew.
        for (const QString& harness : kept.notRenamed) {
            const QHash<QString, RecordEdit>& ofHarness = *renamed_.constFind(harness);
            for (auto id = ofHarness.cbegin(); id != ofHarness.cend(); ++id)
                going.append({harness, id.key()});
        }
        // The deletions come last: nothing else is written after them.
        if (!going.isEmpty())
            kept.rerouted = DeleteRouteTraces(going, TracesTaken::EveryRoute);
        return kept;
    }

private:
    QList<std::pair<QString, QString>> rewired_;
    QHash<QString, QHash<QString, RecordEdit>> renamed_;
};

} // namespace

RoutesKept KeepRoutesTrue(const std::vector<RecordEdit>& edits)
{
    RouteUpkeep upkeep;
    for (const RecordEdit& edit : edits)
        upkeep.weigh(edit.before, edit.after);
    return upkeep.keep();
}

RoutesKept KeepRoutesTrue(const std::vector<ReplacedRecord>& replaced, const std::vector<QString>& table)
{
    RouteUpkeep upkeep;
    for (const ReplacedRecord& record : replaced)
        if (record.row < table.size())
            upkeep.weigh(record.before, ParseConnectionRecord(table[record.row]));
    return upkeep.keep();
}

Written ColourRouteTubes(const IModelObjectPtr& contour, const QString& code)
{
    const auto colour = static_cast<std::uint32_t>(code.toInt());
    Written whole = true;
    // A tube of that colour already has nothing to write.
    for (const IModelObjectPtr& tube : OwnTubes(contour))
        if (ColourOf(tube) != colour)
            whole &= Recolour(tube, colour);
    return whole;
}

QString RoutesDroppedText()
{
    return translateTextToQString(L"Трассы соединений с измененными проводами удалены. Сформируйте жгут заново:");
}

QString RoutesNotRenamedText(const QString& harness)
{
    return translateTextToQString(L"Трассы жгута %1 не переименованы.").arg(harness);
}
