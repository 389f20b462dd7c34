#include "platform/trigger_sweep.h"

#include <algorithm>
#include <cmath>

namespace lf {
namespace {

/// About a storey: most colliders lie in one band or two.
constexpr float band_height = 4;
constexpr int32_t most_bands = 16;
/// Beyond this height bands are not counted; such shapes are checked against all.
constexpr float highest = 1e9f;
/// Box2D counts shapes a hair apart as touching; the bounds leave room for that.
constexpr float slack = 10.0f * b2_epsilon;

int32_t band_of(float y) { return static_cast<int32_t>(std::floor(y / band_height)); }

}  // namespace

void trigger_sweep::add(const item& i) { items_.push_back(i); }

void trigger_sweep::find(std::vector<std::pair<collider2d*, collider2d*>>& out) {
    hot_.clear();
    entries_.clear();
    tall_.clear();
    for (uint32_t i = 0; i < items_.size(); ++i) {
        const item& it = items_[i];
        const b2AABB& core = it.where.core;
        const float r = it.where.shape->m_radius + slack;
        hot h{core.lowerBound.x - r, core.upperBound.x + r, core.lowerBound.y - r, core.upperBound.y + r,
              it.body, it.layer_bit, it.touches, 0, i, it.trigger, it.fixed};
        // Far-flung or broken (not finite) bounds are checked against everything instead.
        if (!(std::fabs(h.lo_y) < highest && std::fabs(h.hi_y) < highest) ||
            band_of(h.hi_y) - band_of(h.lo_y) >= most_bands) {
            tall_.push_back(i);
        } else {
            h.lo_band = band_of(h.lo_y);
            for (int32_t band = h.lo_band; band <= band_of(h.hi_y); ++band) entries_.push_back({band, h.lo_x, i});
        }
        hot_.push_back(h);
    }
    std::sort(entries_.begin(), entries_.end(), [](const entry& a, const entry& b) {
        return a.band != b.band ? a.band < b.band : a.lo_x < b.lo_x;
    });
    // The sweep reads the bounds in sweep order, side by side.
    row_.clear();
    for (const entry& e : entries_) row_.push_back(hot_[e.item]);
    for (size_t start = 0; start < entries_.size();) {
        const int32_t band = entries_[start].band;
        size_t end = start;
        while (end < entries_.size() && entries_[end].band == band) ++end;
        for (size_t i = start; i < end; ++i) {
            const hot& a = row_[i];
            for (size_t j = i + 1; j < end && row_[j].lo_x <= a.hi_x; ++j) {
                const hot& b = row_[j];
                // A pair sharing several bands is looked at in the lowest band of their overlap.
                if (std::max(a.lo_band, b.lo_band) != band) continue;
                test(a, b, out);
            }
        }
        start = end;
    }
    for (size_t t = 0; t < tall_.size(); ++t)
        for (size_t k = 0; k < hot_.size(); ++k) {
            const bool also_tall = std::binary_search(tall_.begin(), tall_.end(), static_cast<uint32_t>(k));
            if (k == tall_[t] || (also_tall && k < tall_[t])) continue;
            const hot &a = hot_[tall_[t]], &b = hot_[k];
            if (b.lo_x <= a.hi_x && a.lo_x <= b.hi_x) test(a, b, out);
        }
}

void trigger_sweep::test(const hot& a, const hot& b, std::vector<std::pair<collider2d*, collider2d*>>& out) const {
    if (b.lo_y > a.hi_y || a.lo_y > b.hi_y) return;
    if (!(a.trigger || b.trigger) || a.body == b.body || (a.fixed && b.fixed)) return;
    if (!(a.touches & b.layer_bit) || !(b.touches & a.layer_bit)) return;
    const item &ia = items_[a.item], &ib = items_[b.item];
    if (geometry2d::shapes_overlap(ia.where, ib.where)) out.emplace_back(ia.collider, ib.collider);
}

}  // namespace lf
