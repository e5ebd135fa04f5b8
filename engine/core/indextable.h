// An open-addressed table from 64-bit keys to indices. The container search
// looks keys up millions of times per plan, where a node-based map spends
// most of its time chasing pointers.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace brimloload {

class IndexTable {
public:
    // Room for 2^bits keys; keep it at least twice the keys stored.
    explicit IndexTable(int bits)
        : bits_(bits), keys_(size_t(1) << bits, 0), indices_(size_t(1) << bits, -1) {}

    // The index stored for key, or -1.
    int find(uint64_t key) const {
        for (size_t slot = home(key);; slot = next(slot)) {
            if (indices_[slot] < 0 || keys_[slot] == key) {
                return indices_[slot];
            }
        }
    }

    // Stores an index for a key not yet in the table.
    void insert(uint64_t key, int index) {
        size_t slot = home(key);
        while (indices_[slot] >= 0) {
            slot = next(slot);
        }
        keys_[slot] = key;
        indices_[slot] = index;
    }

    void clear() { std::fill(indices_.begin(), indices_.end(), -1); }

private:
    size_t home(uint64_t key) const {
        return size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - bits_));
    }
    size_t next(size_t slot) const { return (slot + 1) & (indices_.size() - 1); }

    int bits_;
    std::vector<uint64_t> keys_;
    std::vector<int> indices_;
};

} // namespace brimloload
