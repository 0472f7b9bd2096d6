// Items joined into groups as pairs of them are found to belong together: each group answers by one
// root item, paths halved as they are walked.
#pragma once

#include <cstddef>
#include <numeric>
#include <vector>

class DisjointSets {
public:
    explicit DisjointSets(std::size_t count) : parent_(count) { std::iota(parent_.begin(), parent_.end(), std::size_t(0)); }
    std::size_t root(std::size_t i)
    {
        while (parent_[i] != i)
            i = parent_[i] = parent_[parent_[i]];
        return i;
    }
    // The group of a is put under the root of b's.
    void join(std::size_t a, std::size_t b) { parent_[root(a)] = root(b); }

private:
    std::vector<std::size_t> parent_;
};
