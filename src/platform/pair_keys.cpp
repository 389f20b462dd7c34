#include "platform/pair_keys.h"

#include <cstddef>

namespace lf {
namespace {

/// How many passes digits of `bits` need over keys that differ in the bits given.
template <int bits>
int passes(uint64_t varies) {
    constexpr uint64_t mask = (uint64_t{1} << bits) - 1;
    int n = 0;
    for (int shift = 0; shift < 64; shift += bits)
        if ((varies >> shift) & mask) ++n;
    return n;
}

template <int bits>
void radix_sort(std::vector<keyed>& v, std::vector<keyed>& scratch, uint64_t varies) {
    // Least significant digit first; each pass keeps the order of the ones before it. A digit
    // in which no key differs is skipped.
    constexpr uint64_t mask = (uint64_t{1} << bits) - 1;
    scratch.resize(v.size());
    for (int shift = 0; shift < 64; shift += bits) {
        if (((varies >> shift) & mask) == 0) continue;
        auto digit = [shift](const keyed& k) { return (k.key >> shift) & mask; };
        uint32_t start[mask + 2] = {};
        for (const keyed& k : v) ++start[digit(k) + 1];
        for (size_t d = 0; d <= mask; ++d) start[d + 1] += start[d];
        for (const keyed& k : v) scratch[start[digit(k)]++] = k;
        v.swap(scratch);
    }
}

}  // namespace

void sort_by_key(std::vector<keyed>& v, std::vector<keyed>& scratch) {
    if (v.size() < 2) return;
    uint64_t varies = 0;
    for (const keyed& k : v) varies |= k.key ^ v.front().key;
    // Digits of 11 bits take fewer passes over a battle's keys than bytes, each pass with a
    // larger table of counts: worth it for many pairs, not few. A pass costs about four steps a
    // pair and one an entry of its table.
    auto cost = [&](int bits, int n) { return static_cast<size_t>(n) * (4 * v.size() + (size_t{1} << bits)); };
    if (cost(11, passes<11>(varies)) < cost(8, passes<8>(varies)))
        radix_sort<11>(v, scratch, varies);
    else
        radix_sort<8>(v, scratch, varies);
}

}  // namespace lf
