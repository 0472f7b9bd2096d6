#include "connections/usableroutes.h"

#include "connections/pathparams.h"
#include "connections/records.h"
#include "connections/routeends.h"
#include "journal/attributes.h"
#include "frame/globals.h"
#include "journal/storages.h"

#include <QStringList>

#include <algorithm>
#include <utility>

using namespace qxapi;

UsableRoutes::UsableRoutes(IPartPtr part, const std::vector<ConnectionRecord>& table) : part_(std::move(part)), table_(table)
{
    records_.reserve(qsizetype(table.size()));
    const std::vector<QStringList> tableFaults = RecordTableFaults(table);
    // The first record of an id is the connection's, as the table lists it.
    for (std::size_t i = 0; i < table.size(); ++i)
        if (!table[i].id.isEmpty() && !records_.contains(table[i].id))
            records_.insert(table[i].id, {&table[i], tableFaults[i]});
}

namespace {

QString endsKey(const QString& cord, const QString& begin, const QString& end) { return cord + u'\x1f' + begin + u'\x1f' + end; }

// The harness and the harness-side ends a route's own rows name, as forming wrote them from its record.
QStringList namedEnds(const IModelObjectPtr& contour, const std::vector<QString>* pathParams)
{
    QStringList rows;
    if (pathParams && pathParams->size() >= std::size_t(pathParamCount))
        rows = {(*pathParams)[pathCord], (*pathParams)[pathCordBeginField], (*pathParams)[pathCordEndField]};
    else
        ReadRowsAttribute(IQuorixAPIObjectPtr(contour), 0, {QStringLiteral("cord_name"), QStringLiteral("refBegin"), QStringLiteral("refEnd")}, &rows);
    return rows;
}

} // namespace

bool NamesEndsOf(const QStringList& named, const std::vector<QString>& adress)
{
    const bool namesNone = std::all_of(named.cbegin(), named.cend(), [](const QString& row) { return row.isEmpty(); });
    return namesNone || adress.size() < std::size_t(adressCount) ||
           named == QStringList{adress[adrCord], adress[adrCordBeginField], adress[adrCordEndField]};
}

bool RouteNamesEndsOf(const IModelObjectPtr& contour, const std::vector<QString>& adress)
{
    return NamesEndsOf(namedEnds(contour, nullptr), adress);
}

const ConnectionRecord* UsableRoutes::recordOfEnds(const IModelObjectPtr& contour, const std::vector<QString>* pathParams)
{
    if (!recordsByEnds_) {
        recordsByEnds_.emplace();
        for (const ConnectionRecord& record : table_) {
            const std::vector<QString> adress = GetConnectionAdress(record);
            if (adress.size() == std::size_t(adressCount))
                recordsByEnds_->insert(endsKey(adress[adrCord], adress[adrCordBeginField], adress[adrCordEndField]), &record);
        }
    }
    if (recordsByEnds_->isEmpty())
        return nullptr;
    const QStringList rows = namedEnds(contour, pathParams);
    if (rows.size() < 3 || rows[0].isEmpty())
        return nullptr;
    return recordsByEnds_->value(endsKey(rows[0], rows[1], rows[2]), nullptr);
}

bool UsableRoutes::cableIdsOfOthers(const IModelObjectPtr& contour)
{
    if (!sharedCableIds_) {
        static const QStringList cableKeys{QStringLiteral("ID_Cable"), QStringLiteral("cable_name"), QStringLiteral("doc"),
                                           QStringLiteral("n_thread"), QStringLiteral("diam")};
        struct Holders {
            CableIdentity identity;
            std::vector<const void*> routes;
            bool shared = false;
        };
        QHash<int, Holders> cables;
        const IModelContainerPtr container = part_ ? part_->GetModelContainer() : IModelContainerPtr();
        for (const IModelObjectPtr& route : container ? container->GetObjects(qx3d_Contour3D) : std::vector<IModelObjectPtr>()) {
            QString id;
            ReadRowAttribute(IQuorixAPIObjectPtr(route), 0, QStringLiteral("trassa_id"), &id);
            if (records_.contains(id) || recordOfEnds(route, nullptr))
                continue;
            held_.push_back(route);
            for (const QStringList& rows : ReadRowsOfTables(IQuorixAPIObjectPtr(route), 1, cableKeys)) {
                const int cable = SharedCableId(rows.value(0));
                if (cable == 0)
                    continue;
                const CableIdentity identity{rows.value(1), rows.value(2), rows.value(3), rows.value(4)};
                Holders& holders = cables[cable];
                if (holders.routes.empty())
                    holders.identity = identity;
                holders.shared = holders.shared || !(holders.identity == identity);
                holders.routes.push_back(Identity(route).get());
            }
        }
        sharedCableIds_.emplace();
        for (const Holders& holders : std::as_const(cables))
            if (holders.shared || int(holders.routes.size()) > holders.identity.cores())
                for (const void* route : holders.routes)
                    sharedCableIds_->insert(route);
    }
    return sharedCableIds_->contains(Identity(contour).get());
}

const std::unordered_map<const void*, CurveEnds>& UsableRoutes::curves()
{
    if (!curves_) {
        curves_.emplace();
        if (const SplineEndIndex* index = SplineEndScope::indexFor(part_)) {
            curves_->reserve(index->splines().size());
            held_.reserve(index->splines().size());
            for (const SplineEndIndex::Spline& s : index->splines()) {
                held_.push_back(s.curve);
                curves_->emplace(Identity(s.curve).get(), CurveEnds{s.first, s.last});
            }
        }
    }
    return *curves_;
}

UsableRoutes::Verdict UsableRoutes::ask(const IModelObjectPtr& contour)
{
    QString id;
    if (!ReadRowAttribute(IQuorixAPIObjectPtr(contour), 0, QStringLiteral("trassa_id"), &id))
        return {};
    return ask(contour, id);
}

UsableRoutes::Verdict UsableRoutes::ask(const IModelObjectPtr& contour, const QString& id) { return judge(contour, id, nullptr); }

UsableRoutes::Verdict UsableRoutes::ask(const IModelObjectPtr& contour, const std::vector<QString>& pathParams)
{
    return judge(contour, pathParams.size() > std::size_t(pathId) ? pathParams[pathId] : QString(), &pathParams);
}

UsableRoutes::Verdict UsableRoutes::judge(const IModelObjectPtr& contour, const QString& id, const std::vector<QString>* pathParams)
{
    Verdict verdict;
    verdict.id = id;
    const Record listed = id.isEmpty() ? Record() : records_.value(id);
    const ConnectionRecord* record = listed.record;
    verdict.recorded = record != nullptr;
    if (!record && recordOfEnds(contour, pathParams)) {
        verdict.recorded = true;
        verdict.fault = Fault::otherRecords;
        return verdict;
    }
    const std::vector<QString> adress = record ? GetConnectionAdress(*record) : std::vector<QString>();
    if (record && IsJumper(adress))
        return verdict;
    if (record && !RecordFaults(*record, listed.tableFaults).isEmpty()) {
        verdict.fault = Fault::badNumbers;
        return verdict;
    }
    // A route that names other ends than its record's was laid for another connection, one the
    // record no longer is: it is no route of the record's until forming lays it anew.
    if (record && !NamesEndsOf(namedEnds(contour, pathParams), adress)) {
        verdict.fault = Fault::otherEnds;
        return verdict;
    }
    // A route's own numbers are all its readers have of a route without a record; one with a record
    // is judged by its curves first, which forming keeps when its numbers alone cannot be used. Its
    // cables are its record's, by their ids.
    const auto ownNumbers = [&] {
        QStringList cableIds;
        const bool numbersFit =
            (pathParams ? RouteNumberFaults(*pathParams, &cableIds) : RouteNumberFaults(IContour3DPtr(contour), &cableIds)).isEmpty();
        QStringList recordIds;
        if (record)
            for (const CableEntry& entry : CableEntriesOf(record->cables))
                if (entry.fieldCount >= 2)
                    recordIds.append(entry.id);
        if (!numbersFit || (record ? cableIds != recordIds : cableIdsOfOthers(contour)))
            verdict.fault = Fault::badRouteNumbers;
        return verdict;
    };
    if (!record)
        return ownNumbers();
    // Each segment one of the harness's curves, its ends as the search reads them.
    const IContour3DPtr route(contour);
    const std::vector<IModelObjectPtr> segments = route ? route->GetSegments() : std::vector<IModelObjectPtr>();
    std::vector<CurveEnds> ends;
    ends.reserve(segments.size());
    const auto& known = curves();
    for (const IModelObjectPtr& segment : segments) {
        const auto found = known.find(Identity(segment).get());
        if (found == known.end())
            break;
        ends.push_back(found->second);
    }
    if (segments.empty() || ends.size() != segments.size()) {
        verdict.fault = Fault::offCurves;
        return verdict;
    }
    if (!EndsAtConnection(part_, adress, ends, &verdict.connector)) {
        verdict.fault = Fault::offEnds;
        return verdict;
    }
    return ownNumbers();
}

RouteAnswers AskEveryRoute(const IPartPtr& part, std::vector<ConnectionRecord> table, std::vector<IModelObjectPtr> contours,
                           const std::vector<QString>& ids)
{
    RouteAnswers answers;
    answers.table = std::move(table);
    answers.contours = std::move(contours);
    answers.verdicts.reserve(answers.contours.size());
    UsableRoutes usable(part, answers.table);
    for (std::size_t k = 0; k < answers.contours.size(); ++k)
        answers.verdicts.push_back(k < ids.size() ? usable.ask(answers.contours[k], ids[k]) : usable.ask(answers.contours[k]));
    return answers;
}

QSet<int> UsableRouteIds(const IPartPtr& part, const std::vector<ConnectionRecord>& table)
{
    QSet<int> ids;
    const IModelContainerPtr container = part ? part->GetModelContainer() : IModelContainerPtr();
    if (!container)
        return ids;
    UsableRoutes usable(part, table);
    for (const IModelObjectPtr& contour : container->GetObjects(qx3d_Contour3D))
        if (const UsableRoutes::Verdict verdict = usable.ask(contour); verdict.fault == UsableRoutes::Fault::none && !verdict.id.isEmpty())
            ids.insert(ConnectionIdValue(verdict.id));
    return ids;
}

std::vector<bool> UsableInActiveAssembly(const IPartPtr& part, const std::vector<IModelObjectPtr>& contours)
{
    const IQuorixDocument3DPtr doc = ActiveDocument3D();
    const RouteAnswers answers = AskEveryRoute(
        part, doc ? ParseConnectionRecords(GetStoragesData(doc, ConnectionTableStorage())) : std::vector<ConnectionRecord>(), contours);
    std::vector<bool> usable(contours.size());
    for (std::size_t k = 0; k < usable.size(); ++k)
        usable[k] = answers.usable(k);
    return usable;
}
