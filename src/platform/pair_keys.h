#pragma once
// Pairs of ids packed into one 64-bit key that sorts as the pair does, (lo, hi) by lo then hi:
// the ids of one step's pairs span a few thousand each, so both fit in one word, and sorting a
// word and an index moves a third less than sorting two words and an index.
#include <bit>
#include <cstdint>
#include <vector>

namespace lf {

/// A key and where its finder keeps the pair: an index, or the places of its two sides.
struct keyed {
    uint64_t key;
    uint32_t at, with = 0;
};

class pair_keys {
public:
    /// A packing of every pair with lo in [lo_min, lo_max] and hi in [hi_min, hi_max].
    pair_keys(uint64_t lo_min, uint64_t lo_max, uint64_t hi_min, uint64_t hi_max)
        : lo0_(lo_min), hi0_(hi_min), hi_bits_(static_cast<int>(std::bit_width(hi_max - hi_min))),
          fits_(static_cast<int>(std::bit_width(lo_max - lo_min)) + hi_bits_ < 64) {}
    /// Whether the two spans share a word; when not, there are no keys.
    bool fits() const { return fits_; }
    uint64_t key(uint64_t lo, uint64_t hi) const { return (lo - lo0_) << hi_bits_ | (hi - hi0_); }
    uint64_t lo(uint64_t key) const { return (key >> hi_bits_) + lo0_; }
    uint64_t hi(uint64_t key) const { return (key & ((uint64_t{1} << hi_bits_) - 1)) + hi0_; }

private:
    uint64_t lo0_, hi0_;
    int hi_bits_;
    bool fits_;
};

/// Sorts `v` by key, equal keys in the order they came: a radix sort over the digits in which
/// the keys differ, a few linear passes. `scratch` is reused from call to call.
void sort_by_key(std::vector<keyed>& v, std::vector<keyed>& scratch);

}  // namespace lf
