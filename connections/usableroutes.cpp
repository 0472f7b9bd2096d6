#include "connections/usableroutes.h"

#include "connections/pathparams.h"
#include "connections/records.h"
#include "connections/routeends.h"
#include "frame/attributes.h"
#include "frame/globals.h"
#include "frame/storages.h"

#include <utility>

using namespace qxapi;

UsableRoutes::UsableRoutes(IPartPtr part, const std::vector<ConnectionRecord>& table) : part_(std::move(part))
{
    records_.reserve(qsizetype(table.size()));
    const std::vector<bool> idFaults = RecordIdFaults(table);
    // The first record of an id is the connection's, as the table lists it.
    for (std::size_t i = 0; i < table.size(); ++i)
        if (!table[i].id.isEmpty() && !records_.contains(table[i].id))
            records_.insert(table[i].id, {&table[i], idFaults[i]});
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
    const std::vector<QString> adress = record ? GetConnectionAdress(*record) : std::vector<QString>();
    if (record && IsJumper(adress))
        return verdict;
    if (record && !RecordFaults(*record, listed.idFault).isEmpty()) {
        verdict.fault = Fault::badNumbers;
        return verdict;
    }
    // A route's own numbers are all its readers have of a route without a record; one with a record
    // is judged by its curves first, which forming keeps when its numbers alone cannot be used.
    const auto ownNumbers = [&] {
        if (!(pathParams ? RouteNumberFaults(*pathParams) : RouteNumberFaults(IContour3DPtr(contour))).isEmpty())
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
