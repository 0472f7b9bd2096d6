// The bare work a route search stands beside, for baselines: every route curve's two ends read from
// the host in one pass, the curves joined where their ends meet (to 0.1 mm), and one breadth-first
// search per connection between its two curves (or the chain it finds, or the shortest by Dijkstra's
// search). No library code.
#pragma once

#include <qxapi/qxapi.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <queue>
#include <utility>
#include <vector>

class RawCurveNetwork {
public:
    using Node = std::array<long long, 3>;

    explicit RawCurveNetwork(const std::vector<qxapi::IModelObjectPtr>& splines)
    {
        for (const qxapi::IModelObjectPtr& object : splines) {
            qxapi::ISpline3DPtr spline(object);
            const int count = spline->GetVertexCount();
            const std::array<Node, 2> e{nodeAt(spline->GetVertexParam(0)), nodeAt(spline->GetVertexParam(count - 1))};
            for (const Node& n : e)
                curvesAt_[n].push_back(static_cast<int>(ends_.size()));
            indexOf_[object.get()] = static_cast<int>(ends_.size());
            ends_.push_back(e);
            curves_.push_back(object);
        }
    }

    // The curve's position in the pass; -1 for a curve it did not read.
    int indexOf(const qxapi::IModelObjectPtr& curve) const
    {
        const auto it = indexOf_.find(curve.get());
        return it == indexOf_.end() ? -1 : it->second;
    }

    // The curves read, in the pass's order.
    const qxapi::IModelObjectPtr& curve(int index) const { return curves_[std::size_t(index)]; }

    // The curves with an end at the point (to 0.1 mm).
    const std::vector<int>& endingAt(double x, double y, double z) const
    {
        static const std::vector<int> none;
        const auto it = curvesAt_.find(Node{std::llround(x * 10), std::llround(y * 10), std::llround(z * 10)});
        return it == curvesAt_.end() ? none : it->second;
    }

    // A chain of curves from one curve to the other, both ends included, found by a breadth-first
    // search that calls walked with every curve it walks on from; empty when none joins them.
    std::vector<int> chain(int from, int to, const std::function<void(int)>& walked = {}) const
    {
        if (from < 0 || to < 0)
            return {};
        std::vector<int> before(ends_.size(), -2);
        std::deque<int> queue{from};
        before[std::size_t(from)] = -1;
        while (!queue.empty() && before[std::size_t(to)] == -2) {
            const int curve = queue.front();
            queue.pop_front();
            if (walked)
                walked(curve);
            for (const Node& n : ends_[std::size_t(curve)])
                for (int next : curvesAt_.at(n))
                    if (before[std::size_t(next)] == -2) {
                        before[std::size_t(next)] = curve;
                        queue.push_back(next);
                    }
        }
        std::vector<int> out;
        if (before[std::size_t(to)] == -2)
            return out;
        for (int c = to; c >= 0; c = before[std::size_t(c)])
            out.push_back(c);
        std::reverse(out.begin(), out.end());
        return out;
    }

    // The chain of least total length from one curve to the other, both ends included (Dijkstra's
    // search, a curve's length asked of length once, when the search first reaches it); empty when
    // none joins them.
    std::vector<int> shortestChain(int from, int to, const std::function<double(int)>& length) const
    {
        if (from < 0 || to < 0)
            return {};
        constexpr double unknown = -1;
        std::vector<double> lengths(ends_.size(), unknown), reached(ends_.size(), std::numeric_limits<double>::infinity());
        std::vector<int> before(ends_.size(), -1);
        const auto lengthOf = [&](int curve) {
            double& l = lengths[std::size_t(curve)];
            if (l == unknown)
                l = length(curve);
            return l;
        };
        using Entry = std::pair<double, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
        reached[std::size_t(from)] = lengthOf(from);
        queue.emplace(reached[std::size_t(from)], from);
        while (!queue.empty()) {
            const auto [at, curve] = queue.top();
            queue.pop();
            if (at > reached[std::size_t(curve)])
                continue;
            if (curve == to)
                break;
            for (const Node& n : ends_[std::size_t(curve)])
                for (int next : curvesAt_.at(n))
                    if (const double l = at + lengthOf(next); l < reached[std::size_t(next)]) {
                        reached[std::size_t(next)] = l;
                        before[std::size_t(next)] = curve;
                        queue.emplace(l, next);
                    }
        }
        std::vector<int> out;
        if (reached[std::size_t(to)] == std::numeric_limits<double>::infinity())
            return out;
        for (int c = to; c >= 0; c = c == from ? -1 : before[std::size_t(c)])
            out.push_back(c);
        std::reverse(out.begin(), out.end());
        return out;
    }

    // How many of the (from, to) curve pairs a search joins.
    std::size_t reach(const std::vector<std::pair<int, int>>& pairs) const
    {
        std::size_t reached = 0;
        std::vector<int> seenIn(ends_.size(), -1);
        for (std::size_t c = 0; c < pairs.size(); ++c) {
            const auto [from, to] = pairs[c];
            if (from < 0 || to < 0)
                continue;
            std::deque<int> queue{from};
            seenIn[std::size_t(from)] = int(c);
            while (!queue.empty()) {
                const int curve = queue.front();
                queue.pop_front();
                if (curve == to) {
                    ++reached;
                    break;
                }
                for (const Node& n : ends_[std::size_t(curve)])
                    for (int next : curvesAt_.at(n))
                        if (seenIn[std::size_t(next)] != int(c)) {
                            seenIn[std::size_t(next)] = int(c);
                            queue.push_back(next);
                        }
            }
        }
        return reached;
    }

    // The curves one breadth-first search from from to to takes off its queue, in that order, to
    // itself, and the chain it found (to first); both empty when it does not reach to.
    std::vector<int> walked(int from, int to, std::vector<int>& chain) const
    {
        std::vector<int> order;
        chain.clear();
        if (from < 0 || to < 0)
            return order;
        std::vector<int> cameFrom(ends_.size(), -2);
        std::deque<int> queue{from};
        cameFrom[std::size_t(from)] = -1;
        while (!queue.empty()) {
            const int curve = queue.front();
            queue.pop_front();
            order.push_back(curve);
            if (curve == to) {
                for (int c = to; c >= 0; c = cameFrom[std::size_t(c)])
                    chain.push_back(c);
                return order;
            }
            for (const Node& n : ends_[std::size_t(curve)])
                for (int next : curvesAt_.at(n))
                    if (cameFrom[std::size_t(next)] == -2) {
                        cameFrom[std::size_t(next)] = curve;
                        queue.push_back(next);
                    }
        }
        return {};
    }

private:
    static Node nodeAt(const qxapi::ICurveVertexParamPtr& vertex)
    {
        double x = 0, y = 0, z = 0, r = 0;
        vertex->GetPoint(x, y, z, r);
        return {std::llround(x * 10), std::llround(y * 10), std::llround(z * 10)};
    }

    std::vector<std::array<Node, 2>> ends_;
    std::vector<qxapi::IModelObjectPtr> curves_;
    std::map<Node, std::vector<int>> curvesAt_;
    std::map<qxapi::IModelObject*, int> indexOf_;
};

// The host work a route search does per curve besides reading its ends, raw: whether the curve may be
// walked (its feature's exclusion, its colour, its name), whether the selection holds it, and the
// selection marking it walked; the selection cleared before and after, then the chain selected curve
// by curve. With lengths, each curve's length is read too, as a shortest chain sums them.
inline void RawRouteHostWork(const qxapi::ISelectionManagerPtr& selection, const std::vector<qxapi::IModelObjectPtr>& curves,
                             const std::vector<int>& walked, const std::vector<int>& chain, bool lengths, double& sink)
{
    selection->UnselectAll();
    for (int i : walked) {
        const qxapi::IModelObjectPtr& curve = curves[std::size_t(i)];
        const qxapi::IFeaturePtr feature = curve->GetFeature();
        const qxapi::IColorParamPtr colour = curve->GetColorParam();
        sink += (feature && feature->IsExcluded() ? 1 : 0) + (colour ? colour->GetColor() & 1 : 0) +
                double(curve->GetName().size());
        const qxapi::IQuorixAPIObjectPtr object(curve);
        if (!selection->IsSelected(object))
            selection->Select({object});
        if (lengths)
            if (const qxapi::IMathCurve3DPtr math = curve->GetMathCurve())
                sink += math->GetLength(qxapi::qxLUnMM);
    }
    selection->UnselectAll();
    for (int i : chain)
        selection->Select({qxapi::IQuorixAPIObjectPtr(curves[std::size_t(i)])});
}
