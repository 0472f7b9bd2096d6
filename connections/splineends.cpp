#include "connections/splineends.h"

#include "frame/geometry.h"
#include "frame/tolerances.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace qxapi;

namespace {

// The grid's cell: eight times the widest tolerance of a search, so the box around a point meets at
// most two cells on each axis and mostly one (two cells a side would make every search at the widest
// tolerance look up eight cells, scattered over a large table), while ends a cell apart are few.
constexpr double cellSize = 8 * curvesMeetTolerance;

SplineEndIndexes* scopeState = nullptr;

} // namespace

bool SplineEndIndex::readEnds(const IModelObjectPtr& object, std::array<double, 3>& first,
                              std::array<double, 3>& last)
{
    ISpline3DPtr spline(object);
    const int count = spline ? spline->GetVertexCount() : 0;
    if (count < 1)
        return false;
    ICurveVertexParamPtr a = spline->GetVertexParam(0);
    ICurveVertexParamPtr b = spline->GetVertexParam(count - 1);
    if (!a || !b)
        return false;
    double r = 0;
    a->GetPoint(first[0], first[1], first[2], r);
    b->GetPoint(last[0], last[1], last[2], r);
    return true;
}

SplineEndIndex::SplineEndIndex(const IPartPtr& part) : part_(part), ends_(cellSize)
{
    IModelContainerPtr container = part ? part->GetModelContainer() : IModelContainerPtr();
    if (!container)
        return;
    const std::vector<IModelObjectPtr> objects = container->GetObjects(qx3d_spline);
    splines_.reserve(objects.size());
    for (const IModelObjectPtr& object : objects) {
        Spline s{object, {}, {}};
        if (readEnds(object, s.first, s.last))
            splines_.push_back(std::move(s));
    }
    index(0);
}

SplineEndIndex::SplineEndIndex(std::vector<Spline> splines) : splines_(std::move(splines)), ends_(cellSize) { index(0); }

bool SplineEndIndex::Append(const IModelObjectPtr& curve)
{
    Spline s{curve, {}, {}};
    if (!readEnds(curve, s.first, s.last))
        return false;
    splines_.push_back(std::move(s));
    index(splines_.size() - 1);
    return true;
}

void SplineEndIndex::index(std::size_t from)
{
    std::vector<PointGrid<std::uint32_t>::Item> placed;
    placed.reserve(2 * (splines_.size() - from));
    for (std::size_t at = from; at < splines_.size(); ++at) {
        const Spline& s = splines_[at];
        const bool in1 = ends_.fits(s.first), in2 = ends_.fits(s.last);
        const auto position = static_cast<std::uint32_t>(at);
        if (in1)
            placed.push_back({s.first, position});
        if (in2)
            placed.push_back({s.last, position});
        if (!in1 || !in2)
            outside_.push_back(at);
    }
    ends_.add(std::move(placed));
}

std::vector<std::size_t> SplineEndIndex::endingNear(double x, double y, double z, double tolerance) const
{
    const std::array<double, 3> p{x, y, z};
    if (!(tolerance > 0))
        return {};
    auto near = [&](const std::array<double, 3>& q) { return PointsMeet(p, q, tolerance); };
    std::vector<std::size_t> found;
    for (std::size_t i : outside_)
        if (near(splines_[i].first) || near(splines_[i].last))
            found.push_back(i);
    // A tolerance is cut to half a cell.
    ends_.near(p, std::min(tolerance, cellSize / 2), [&](const std::array<double, 3>& q, std::uint32_t spline) {
        if (near(q))
            found.push_back(spline);
    });
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

SplineEndIndexes::SplineEndIndexes() = default;
SplineEndIndexes::~SplineEndIndexes() = default;

SplineEndScope::SplineEndScope() : memo_(scopeState) {}

SplineEndScope::SplineEndScope(SplineEndIndexes& kept) : memo_(scopeState, kept) {}

SplineEndScope::~SplineEndScope() = default;

const SplineEndIndex* SplineEndScope::indexFor(const IPartPtr& part)
{
    if (!scopeState || !part)
        return nullptr;
    for (const auto& index : scopeState->indexes_)
        if (SameObject(index->part(), part))
            return index.get();
    scopeState->indexes_.push_back(std::make_unique<SplineEndIndex>(part));
    return scopeState->indexes_.back().get();
}

void SplineEndScope::SplinesChanged()
{
    if (scopeState)
        scopeState->indexes_.clear();
}
