#include "connections/splineends.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace qxapi;

namespace {

// The grid's cell: twice the widest tolerance of a search, so the box around a point meets at most two
// cells on each axis (eight lookups; one where the tolerance is small and the point inside a cell).
constexpr double cellSize = 2.0;
// Coordinates beyond this do not fit a cell number.
constexpr double farthest = 1e15;

SplineEndIndexes* scopeState = nullptr;

} // namespace

std::size_t SplineEndIndex::CellHash::operator()(const Cell& c) const
{
    std::size_t h = 0;
    for (std::int64_t v : c)
        h = h * 1000003u ^ std::hash<std::int64_t>()(v);
    return h;
}

bool SplineEndIndex::cellOf(const std::array<double, 3>& p, Cell& cell)
{
    for (std::size_t i = 0; i < 3; ++i) {
        if (!std::isfinite(p[i]) || std::abs(p[i]) > farthest)
            return false;
        cell[i] = static_cast<std::int64_t>(std::floor(p[i] / cellSize));
    }
    return true;
}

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

SplineEndIndex::SplineEndIndex(const IPartPtr& part) : part_(part)
{
    IModelContainerPtr container = part ? part->GetModelContainer() : IModelContainerPtr();
    if (!container)
        return;
    const std::vector<IModelObjectPtr> objects = container->GetObjects(qx3d_spline);
    // Sized once: growing a large index step by step churns the heap.
    splines_.reserve(objects.size());
    grid_.reserve(2 * objects.size());
    for (const IModelObjectPtr& object : objects)
        Append(object);
}

bool SplineEndIndex::Append(const IModelObjectPtr& curve)
{
    Spline s{curve, {}, {}};
    if (!readEnds(curve, s.first, s.last))
        return false;
    add(s);
    return true;
}

SplineEndIndex::SplineEndIndex(std::vector<Spline> splines)
{
    for (const Spline& s : splines)
        add(s);
}

void SplineEndIndex::add(const Spline& s)
{
    const std::size_t at = splines_.size();
    splines_.push_back(s);
    Cell c1{}, c2{};
    const bool in1 = cellOf(s.first, c1), in2 = cellOf(s.last, c2);
    if (in1)
        grid_[c1].push_back(at);
    if (in2 && !(in1 && c1 == c2))
        grid_[c2].push_back(at);
    if (!in1 || !in2)
        outside_.push_back(at);
}

std::vector<std::size_t> SplineEndIndex::endingNear(double x, double y, double z, double tolerance) const
{
    const std::array<double, 3> p{x, y, z};
    if (!(tolerance > 0))
        return {};
    auto near = [&](const std::array<double, 3>& q) {
        return std::abs(p[0] - q[0]) < tolerance && std::abs(p[1] - q[1]) < tolerance && std::abs(p[2] - q[2]) < tolerance;
    };
    std::vector<std::size_t> found;
    const auto take = [&](const std::vector<std::size_t>& candidates) {
        for (std::size_t i : candidates)
            if (near(splines_[i].first) || near(splines_[i].last))
                found.push_back(i);
    };
    take(outside_);
    Cell c{};
    if (cellOf(p, c)) {
        // The cells the box around the point meets, on each axis (a tolerance is at most half a cell).
        const double reach = std::min(tolerance, cellSize / 2);
        Cell low{}, high{};
        for (std::size_t i = 0; i < 3; ++i) {
            low[i] = static_cast<std::int64_t>(std::floor((p[i] - reach) / cellSize));
            high[i] = static_cast<std::int64_t>(std::floor((p[i] + reach) / cellSize));
        }
        for (std::int64_t cx = low[0]; cx <= high[0]; ++cx)
            for (std::int64_t cy = low[1]; cy <= high[1]; ++cy)
                for (std::int64_t cz = low[2]; cz <= high[2]; ++cz)
                    if (auto it = grid_.find(Cell{cx, cy, cz}); it != grid_.end())
                        take(it->second);
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

SplineEndIndexes::SplineEndIndexes() = default;
SplineEndIndexes::~SplineEndIndexes() = default;

SplineEndScope::SplineEndScope()
{
    if (!scopeState) {
        own_ = std::make_unique<SplineEndIndexes>();
        scopeState = own_.get();
        opened_ = true;
    }
}

SplineEndScope::SplineEndScope(SplineEndIndexes& kept)
{
    if (!scopeState) {
        scopeState = &kept;
        opened_ = true;
    }
}

SplineEndScope::~SplineEndScope()
{
    if (opened_)
        scopeState = nullptr;
}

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
