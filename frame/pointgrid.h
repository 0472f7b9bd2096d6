// A grid over points of the model, each kept with a value: what lies near a place is found by
// looking only at the cells around it, not at every point.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

template <typename Value>
class PointGrid {
public:
    using Point = std::array<double, 3>;
    struct Item {
        Point at;
        Value value;
    };

    // Cubic cells of the given size, centred on its multiples: round coordinates, 0 above all, lie
    // inside a cell, not on its border.
    explicit PointGrid(double cellSize) : cellSize_(cellSize) {}

    // Whether the point has a cell: a coordinate that is no finite number, or lies too far out for a
    // cell number, has none, and such a point is never kept nor looked around.
    bool fits(const Point& p) const
    {
        Cell c{};
        return cellOf(p, c);
    }

    // Keeps the value at p; false (nothing kept) when p has no cell.
    bool add(const Point& p, Value value)
    {
        Cell c{};
        if (!cellOf(p, c))
            return false;
        grow(cells_ + 1);
        link(c, Item{p, std::move(value)});
        return true;
    }

    // Keeps the items that have a cell, cell by cell, so that the items of one cell lie together.
    void add(std::vector<Item> items)
    {
        std::vector<std::pair<Cell, std::size_t>> placed;
        placed.reserve(items.size());
        for (std::size_t k = 0; k < items.size(); ++k)
            if (Cell c{}; cellOf(items[k].at, c))
                placed.push_back({c, k});
        std::sort(placed.begin(), placed.end());
        std::size_t cells = 0;
        for (std::size_t k = 0; k < placed.size(); ++k)
            cells += k == 0 || placed[k].first != placed[k - 1].first ? 1 : 0;
        grow(cells_ + cells);
        entries_.reserve(entries_.size() + placed.size());
        for (const auto& [cell, k] : placed)
            link(cell, std::move(items[k]));
    }

    // Calls visit(point, value) for what is kept in the cells that the box reaching reach from p on
    // each axis meets: every point closer than reach on each axis, and some farther. False when p has
    // no cell. reach is meant to be about a cell: the cells looked at grow as its cube.
    template <typename Visit>
    bool near(const Point& p, double reach, Visit&& visit) const
    {
        Cell c{};
        if (!cellOf(p, c))
            return false;
        if (slots_.empty())
            return true;
        Cell low{}, high{};
        for (std::size_t i = 0; i < 3; ++i) {
            low[i] = cellNumber(p[i] - reach);
            high[i] = cellNumber(p[i] + reach);
        }
        for (std::int64_t cx = low[0]; cx <= high[0]; ++cx)
            for (std::int64_t cy = low[1]; cy <= high[1]; ++cy)
                for (std::int64_t cz = low[2]; cz <= high[2]; ++cz)
                    for (std::uint32_t e = slots_[slotOf(Cell{cx, cy, cz})].head; e != none; e = entries_[e].next)
                        visit(entries_[e].item.at, entries_[e].item.value);
        return true;
    }

private:
    using Cell = std::array<std::int64_t, 3>;
    static constexpr std::uint32_t none = ~std::uint32_t(0);
    // Cell numbers beyond this could not be told apart once a reach is added.
    static constexpr double farthest = 1e15;
    // One kept item; the items of a cell are linked through next, newest first.
    struct Entry {
        Item item;
        std::uint32_t next;
    };
    // A cell of the open-addressed table and its newest entry (none: the slot is free).
    struct Slot {
        Cell cell{};
        std::uint32_t head = none;
    };

    std::int64_t cellNumber(double v) const { return static_cast<std::int64_t>(std::floor((v + cellSize_ / 2) / cellSize_)); }
    bool cellOf(const Point& p, Cell& cell) const
    {
        for (std::size_t i = 0; i < 3; ++i) {
            if (!std::isfinite(p[i]) || !(std::abs(p[i] / cellSize_) <= farthest))
                return false;
            cell[i] = cellNumber(p[i]);
        }
        return true;
    }
    static std::size_t hashOf(const Cell& c)
    {
        std::uint64_t h = 0;
        for (std::int64_t v : c)
            h = (h ^ static_cast<std::uint64_t>(v)) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
    // The slot of the cell, or the free slot where it would go.
    std::size_t slotOf(const Cell& c) const
    {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = hashOf(c) & mask;
        while (slots_[i].head != none && slots_[i].cell != c)
            i = (i + 1) & mask;
        return i;
    }
    void grow(std::size_t cells)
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
    // Room for the cell is made beforehand (grow).
    void link(const Cell& c, Item item)
    {
        Slot& slot = slots_[slotOf(c)];
        if (slot.head == none) {
            slot.cell = c;
            ++cells_;
        }
        entries_.push_back({std::move(item), slot.head});
        slot.head = static_cast<std::uint32_t>(entries_.size() - 1);
    }

    double cellSize_;
    // Flat, not a map of lists: a large grid's look-ups touch a line or two per cell.
    std::vector<Slot> slots_;
    std::size_t cells_ = 0;
    std::vector<Entry> entries_;
};
