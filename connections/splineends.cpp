#include "connections/splineends.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace qxapi;

namespace {

// The grid's cell: no tolerance of a search is wider, so a near end lies in a neighbouring cell.
constexpr double cellSize = 1.0;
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
    for (const IModelObjectPtr& object : container->GetObjects(qx3d_spline))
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
    std::vector<std::size_t> candidates = outside_;
    Cell c{};
    if (cellOf(p, c))
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy)
                for (std::int64_t dz = -1; dz <= 1; ++dz)
                    if (auto it = grid_.find(Cell{c[0] + dx, c[1] + dy, c[2] + dz}); it != grid_.end())
                        candidates.insert(candidates.end(), it->second.begin(), it->second.end());
    auto near = [&](const std::array<double, 3>& q) {
        return std::abs(p[0] - q[0]) < tolerance && std::abs(p[1] - q[1]) < tolerance && std::abs(p[2] - q[2]) < tolerance;
    };
    std::vector<std::size_t> found;
    for (std::size_t i : candidates)
        if (near(splines_[i].first) || near(splines_[i].last))
            found.push_back(i);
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
