#include "connections/routeupkeep.h"

#include "connections/pathparams.h"
#include "connections/records.h"
#include "frame/Journal.h"
#include "frame/attributes.h"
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

// Writes the naming rows into the route contours of connections given by harness and id, each
// harness part opened once, all in one journal: when the host refuses a row, every route takes back
// the rows it had, and the connections named are the routes' whose names are stale (added to
// *stale); true when a contour was written.
bool WriteRouteNames(const QHash<QString, QHash<QString, QMap<QString, QString>>>& names,
                     QList<std::pair<QString, QString>>* stale)
{
    const IOpenDocumentParamPtr param = NewOpenDocumentParam();
    Journal journal;
    bool anyWritten = false;
    bool refused = false;
    std::vector<std::pair<IModelObjectPtr, QString>> recoloured;
    for (const auto& [part, name] : GetCords(QString(), nullptr)) {
        const auto ofHarness = names.constFind(name);
        if (!part || name.isEmpty() || ofHarness == names.cend())
            continue;
        // A harness the host does not open keeps its routes as they are: stale, named.
        if (!part->BeginEdit(param)) {
            for (auto it = ofHarness->cbegin(); it != ofHarness->cend(); ++it)
                stale->append({name, it.key()});
            Journal::noteRefused(IQuorixDocumentPtr(ActiveDocument3D()), ApiObject(part));
            continue;
        }
        for (const auto& [object, id] : GetObjectsByAttributes(part, qx3d_Contour3D, QStringLiteral("trassa_id"), ofHarness->keys())) {
            const QMap<QString, QString> rows = ofHarness->value(id);
            // The tube shows the colour the contour's row names, as the table's colour gives it.
            QString colour;
            ReadRowAttribute(ApiObject(object), 0, QStringLiteral("color"), &colour);
            if (!WriteConnectionNameRows(IContour3DPtr(object), rows)) {
                refused = true;
                break;
            }
            if (rows.contains(QStringLiteral("color")) && rows.value(QStringLiteral("color")) != colour)
                recoloured.emplace_back(object, rows.value(QStringLiteral("color")));
            anyWritten = true;
        }
        part->EndEdit(false);
        if (refused)
            break;
    }
    if (refused) {
        // Every route named here keeps its earlier rows; they no longer name its connection, so it
        // goes like a rewired one and forming builds it anew.
        journal.undo();
        for (auto harness = names.cbegin(); harness != names.cend(); ++harness)
            for (auto it = harness->cbegin(); it != harness->cend(); ++it)
                if (!stale->contains({harness.key(), it.key()}))
                    stale->append({harness.key(), it.key()});
        return false;
    }
    journal.commit();
    // A tube the host does not recolour shows the earlier colour until the route is formed again;
    // the route's rows and the record, which forming reads, hold the new one.
    for (const auto& [object, colour] : recoloured)
        if (!ColourRouteTubes(object, colour))
            Journal::noteRefused(IQuorixDocumentPtr(ActiveDocument3D()), ApiObject(object));
    return anyWritten;
}

} // namespace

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
        part->BeginEdit(param);
        RouteTraces traces = RouteTracesOf(part, ids, taken == TracesTaken::FirstOfEach);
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

QStringList KeepRoutesTrue(const std::vector<RecordEdit>& edits)
{
    QList<std::pair<QString, QString>> rewired;
    QHash<QString, QHash<QString, QMap<QString, QString>>> renamed;
    for (const RecordEdit& edit : edits) {
        if (edit.before == edit.after)
            continue;
        const std::vector<QString> adress = GetConnectionAdress(edit.before);
        const std::vector<QString> params = GetConnectionParams(edit.before);
        const std::vector<QString> newAdress = GetConnectionAdress(edit.after);
        const std::vector<QString> newParams = GetConnectionParams(edit.after);
        if (adress.size() < std::size_t(adressCount) || newAdress.size() < std::size_t(adressCount) ||
            params.size() <= std::size_t(prmId) || newParams.size() <= std::size_t(prmId) || params[prmId].isEmpty())
            continue;
        // The harness part bears its name as the change leaves it: a renamed harness is found under
        // its new designation. A record that left a harness still in the assembly moved: its route
        // there goes.
        const QString& harness = newAdress[adrCord];
        const QString& id = params[prmId];
        int left = -1;
        if (harness != adress[adrCord])
            GetCords(adress[adrCord], &left);
        if (left != -1) {
            rewired.append({adress[adrCord], id});
            continue;
        }
        if (!SameWiresAndCables(edit.before, edit.after) || newParams[prmId] != id) {
            rewired.append({harness, id});
            continue;
        }
        QMap<QString, QString> names = ConnectionNameRows(newParams, newAdress);
        if (names != ConnectionNameRows(params, adress))
            renamed[harness].insert(id, std::move(names));
    }
    if (!renamed.isEmpty() && WriteRouteNames(renamed, &rewired))
        if (const IQuorixDocument3DPtr doc = ActiveDocument3D())
            doc->Refresh();
    // The deletions come last: nothing else is written after them.
    return rewired.isEmpty() ? QStringList() : DeleteRouteTraces(rewired, TracesTaken::EveryRoute);
}

Written ColourRouteTubes(const IModelObjectPtr& contour, const QString& code)
{
    if (!contour)
        return true;
    Written whole = true;
    const auto colour = static_cast<std::uint32_t>(code.toInt());
    for (const IModelObjectPtr& related : contour->GetRelatedObjects(qxRelDependents)) {
        if (!ApiObject(related) || ApiObject(related)->GetAPIObjectType() != qxObjectPipeElement)
            continue;
        if (QString::fromStdWString(related->GetName()).contains(QLatin1String("Comm")))
            continue;
        if (IColorParamPtr param = related->GetColorParam())
            param->SetColor(colour);
        whole &= related->Update();
    }
    return whole;
}

QString RoutesDroppedText()
{
    return translateTextToQString(L"Трассы соединений с измененными проводами удалены. Сформируйте жгут заново:");
}
