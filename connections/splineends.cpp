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
// Cells are centred on multiples of their size: round coordinates, 0 above all, lie inside a cell,
// not on its border.
std::int64_t cellNumber(double v) { return static_cast<std::int64_t>(std::floor((v + cellSize / 2) / cellSize)); }
// Coordinates beyond this do not fit a cell number.
constexpr double farthest = 1e15;

SplineEndIndexes* scopeState = nullptr;

} // namespace

std::size_t SplineEndIndex::hashOf(const Cell& c)
{
    std::uint64_t h = 0;
    for (std::int64_t v : c)
        h = (h ^ static_cast<std::uint64_t>(v)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

bool SplineEndIndex::cellOf(const std::array<double, 3>& p, Cell& cell)
{
    for (std::size_t i = 0; i < 3; ++i) {
        if (!std::isfinite(p[i]) || std::abs(p[i]) > farthest)
            return false;
        cell[i] = cellNumber(p[i]);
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
    splines_.reserve(objects.size());
    for (const IModelObjectPtr& object : objects) {
        Spline s{object, {}, {}};
        if (readEnds(object, s.first, s.last))
            splines_.push_back(std::move(s));
    }
    index(0);
}

SplineEndIndex::SplineEndIndex(std::vector<Spline> splines) : splines_(std::move(splines)) { index(0); }

bool SplineEndIndex::Append(const IModelObjectPtr& curve)
{
    Spline s{curve, {}, {}};
    if (!readEnds(curve, s.first, s.last))
        return false;
    splines_.push_back(std::move(s));
    index(splines_.size() - 1);
    return true;
}

std::size_t SplineEndIndex::slotOf(const Cell& c) const
{
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hashOf(c) & mask;
    while (slots_[i].head != none && slots_[i].cell != c)
        i = (i + 1) & mask;
    return i;
}

void SplineEndIndex::grow(std::size_t cells)
{
    // At most half full, so that a probe ends within a few slots.
    if (2 * cells <= slots_.size())
        return;
    std::size_t size = 16;
    while (size < 2 * cells)
        size *= 2;
    std::vector<Slot> old(size);
    old.swap(slots_);
    for (const Slot& s : old)
        if (s.head != none)
            slots_[slotOf(s.cell)] = s;
}

void SplineEndIndex::link(const Cell& c, const End& end)
{
    grow(cells_ + 1);
    Slot& slot = slots_[slotOf(c)];
    if (slot.head == none) {
        slot.cell = c;
        ++cells_;
    }
    ends_.push_back(end);
    ends_.back().next = slot.head;
    slot.head = static_cast<std::uint32_t>(ends_.size() - 1);
}

void SplineEndIndex::index(std::size_t from)
{
    struct Placed {
        Cell cell;
        End end;
    };
    std::vector<Placed> placed;
    placed.reserve(2 * (splines_.size() - from));
    for (std::size_t at = from; at < splines_.size(); ++at) {
        const Spline& s = splines_[at];
        Cell c1{}, c2{};
        const bool in1 = cellOf(s.first, c1), in2 = cellOf(s.last, c2);
        const auto position = static_cast<std::uint32_t>(at);
        if (in1)
            placed.push_back({c1, {s.first, position, none}});
        if (in2)
            placed.push_back({c2, {s.last, position, none}});
        if (!in1 || !in2)
            outside_.push_back(at);
    }
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.cell < b.cell; });
    std::size_t cells = 0;
    for (std::size_t k = 0; k < placed.size(); ++k)
        cells += k == 0 || placed[k].cell != placed[k - 1].cell ? 1 : 0;
    grow(cells_ + cells);
    ends_.reserve(ends_.size() + placed.size());
    for (const Placed& p : placed)
        link(p.cell, p.end);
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
    if (slots_.empty())
        return found;
    Cell c{};
    if (cellOf(p, c)) {
        // The cells the box around the point meets, on each axis (a tolerance is cut to half a cell).
        const double reach = std::min(tolerance, cellSize / 2);
        Cell low{}, high{};
        for (std::size_t i = 0; i < 3; ++i) {
            low[i] = cellNumber(p[i] - reach);
            high[i] = cellNumber(p[i] + reach);
        }
        for (std::int64_t cx = low[0]; cx <= high[0]; ++cx)
            for (std::int64_t cy = low[1]; cy <= high[1]; ++cy)
                for (std::int64_t cz = low[2]; cz <= high[2]; ++cz)
                    for (std::uint32_t e = slots_[slotOf(Cell{cx, cy, cz})].head; e != none; e = ends_[e].next)
                        if (near(ends_[e].point))
                            found.push_back(ends_[e].spline);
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
