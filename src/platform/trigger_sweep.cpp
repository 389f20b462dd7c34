#include "platform/trigger_sweep.h"

#include <algorithm>
#include <cmath>

namespace lf {
namespace {

/// About a storey: most colliders lie in one band or two.
constexpr float band_height = 4;
constexpr int64_t most_bands = 16;
/// Box2D counts shapes a hair apart as touching; the bounds leave room for that.
constexpr float slack = 10.0f * b2_epsilon;

int64_t band_of(float y) { return static_cast<int64_t>(std::floor(y / band_height)); }

}  // namespace

void trigger_sweep::add(const item& i) { items_.push_back(i); }

void trigger_sweep::find(std::vector<std::pair<collider2d*, collider2d*>>& out) {
    bounds_.clear();
    entries_.clear();
    tall_.clear();
    for (uint32_t i = 0; i < items_.size(); ++i) {
        const b2AABB& core = items_[i].where.core;
        const float r = items_[i].where.shape->m_radius + slack;
        const bounds b{core.lowerBound.x - r, core.upperBound.x + r, core.lowerBound.y - r, core.upperBound.y + r};
        bounds_.push_back(b);
        // Far-flung or broken (not finite) bounds are checked against everything instead.
        if (!(std::fabs(b.lo_y) < 1e9f && std::fabs(b.hi_y) < 1e9f) || band_of(b.hi_y) - band_of(b.lo_y) >= most_bands) {
            tall_.push_back(i);
            continue;
        }
        for (int64_t band = band_of(b.lo_y); band <= band_of(b.hi_y); ++band) entries_.push_back({band, b.lo_x, i});
    }
    std::sort(entries_.begin(), entries_.end(), [](const entry& a, const entry& b) {
        return a.band != b.band ? a.band < b.band : a.lo_x < b.lo_x;
    });
    for (size_t i = 0; i < entries_.size(); ++i) {
        const entry& e = entries_[i];
        const bounds& a = bounds_[e.item];
        for (size_t j = i + 1; j < entries_.size() && entries_[j].band == e.band && entries_[j].lo_x <= a.hi_x; ++j) {
            const bounds& b = bounds_[entries_[j].item];
            // A pair sharing several bands is looked at in the lowest band of their overlap only.
            if (band_of(std::max(a.lo_y, b.lo_y)) != e.band) continue;
            test(e.item, entries_[j].item, out);
        }
    }
    for (size_t t = 0; t < tall_.size(); ++t)
        for (uint32_t k = 0; k < items_.size(); ++k) {
            const bool also_tall = std::binary_search(tall_.begin(), tall_.end(), k);
            if (k == tall_[t] || (also_tall && k < tall_[t])) continue;
            const bounds &a = bounds_[tall_[t]], &b = bounds_[k];
            if (b.lo_x <= a.hi_x && a.lo_x <= b.hi_x) test(tall_[t], k, out);
        }
}

void trigger_sweep::test(uint32_t ia, uint32_t ib, std::vector<std::pair<collider2d*, collider2d*>>& out) const {
    const item &a = items_[ia], &b = items_[ib];
    if (!(a.trigger || b.trigger) || a.body == b.body || (a.fixed && b.fixed)) return;
    const bounds &ba = bounds_[ia], &bb = bounds_[ib];
    if (bb.lo_y > ba.hi_y || ba.lo_y > bb.hi_y) return;
    if (!(a.touches & b.layer_bit) || !(b.touches & a.layer_bit)) return;
    if (geometry2d::shapes_overlap(a.where, b.where)) out.emplace_back(a.collider, b.collider);
}

}  // namespace lf
