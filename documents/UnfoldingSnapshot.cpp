#include "documents/UnfoldingSnapshot.h"

#include <algorithm>
#include <set>
#include <unordered_map>

std::vector<std::vector<TubeOnSegment>> RouteMaterialTubes(const std::vector<std::vector<CurveKey>>& tubeCurves,
                                                           const std::vector<std::vector<CurveKey>>& routeSegments)
{
    std::vector<std::vector<TubeOnSegment>> listed(routeSegments.size());
    // The tubes on each curve; a curve leaves the map with the first route that has it, since every
    // tube on it is listed there.
    std::unordered_map<CurveKey, std::vector<std::size_t>> tubesOnCurve;
    for (std::size_t t = 0; t < tubeCurves.size(); ++t)
        for (const CurveKey curve : tubeCurves[t]) {
            std::vector<std::size_t>& on = tubesOnCurve[curve];
            if (on.empty() || on.back() != t)
                on.push_back(t);
        }
    std::vector<bool> tubeListed(tubeCurves.size(), false);
    for (std::size_t r = 0; r < routeSegments.size() && !tubesOnCurve.empty(); ++r) {
        const std::vector<CurveKey>& segments = routeSegments[r];
        std::unordered_map<CurveKey, std::vector<int>> segmentsAt;
        std::vector<std::size_t> candidates;
        for (std::size_t k = 0; k < segments.size(); ++k) {
            if (segments[k] == 0)
                continue;
            segmentsAt[segments[k]].push_back(int(k));
            if (const auto on = tubesOnCurve.find(segments[k]); on != tubesOnCurve.end()) {
                for (const std::size_t t : on->second)
                    if (!tubeListed[t])
                        candidates.push_back(t);
                tubesOnCurve.erase(on);
            }
        }
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        for (const std::size_t t : candidates)
            for (const CurveKey curve : tubeCurves[t]) {
                const auto at = segmentsAt.find(curve);
                if (at == segmentsAt.end())
                    continue;
                for (const int k : at->second)
                    listed[r].push_back({t, k});
                tubeListed[t] = true;
            }
    }
    return listed;
}

std::vector<SplineRename> UniqueSplineNames(const std::vector<SplineNaming>& splines)
{
    std::vector<SplineRename> renames;
    std::vector<QString> names;
    std::multiset<QString> used;
    int highest = 0;
    for (const SplineNaming& spline : splines) {
        names.push_back(spline.name);
        used.insert(spline.name);
        bool numbered = false;
        if (const int k = spline.name.startsWith(u'#') ? spline.name.mid(1).toInt(&numbered) : 0; numbered && k > highest)
            highest = k;
    }
    // Spline j takes the first name that next gives and no spline bears.
    const auto rename = [&](std::size_t j, const auto& next) {
        QString fresh;
        do
            fresh = next();
        while (used.count(fresh) > 0);
        used.erase(used.find(names[j]));
        used.insert(fresh);
        names[j] = fresh;
        renames.push_back({j, fresh});
    };
    // A route spline without a name (a half of a cut spline) gets "#k" of its own: a branch of the
    // unfolding is known by its spline's name.
    for (std::size_t i = 0; i < splines.size(); ++i) {
        if (!names[i].isEmpty() || !splines[i].present || splines[i].linkLine)
            continue;
        rename(i, [&highest] { return "#" + QString::number(++highest); });
    }
    // A spline with tables is no base: another one of its name keeps the name where there is one.
    for (std::size_t i = 0; i < splines.size(); ++i) {
        const QString name = names[i];
        if (name.contains(QStringLiteral("Del")) || used.count(name) < 2)
            continue;
        std::vector<std::size_t> group;
        for (std::size_t j = 0; j < splines.size(); ++j)
            if (names[j] == name)
                group.push_back(j);
        std::size_t keeper = group.front();
        for (const std::size_t j : group)
            if (!splines[j].hasTables) {
                keeper = j;
                break;
            }
        int counter = 1;
        for (const std::size_t j : group)
            if (j != keeper)
                rename(j, [&name, &counter] { return name + "#" + QString::number(counter++); });
    }
    return renames;
}
