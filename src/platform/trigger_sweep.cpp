#include "platform/trigger_sweep.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>

#include "platform/prefetch.h"

namespace lf {
namespace {

/// About a storey: most colliders lie in one band or two.
constexpr float band_height = 4;
constexpr int32_t most_bands = 16;
/// Beyond this height bands are not counted; such shapes are checked against all.
constexpr float highest = 1e9f;
/// Box2D counts shapes a hair apart as touching; the bounds leave room for that.
constexpr float slack = 10.0f * b2_epsilon;

/// For |y| below `highest`: the floor of y / band_height (std::floor is a call without SSE 4.1).
int32_t band_of(float y) {
    const float b = y * (1 / band_height);
    const auto truncated = static_cast<int32_t>(b);
    return truncated - (b < static_cast<float>(truncated) ? 1 : 0);
}

enum slot_state : uint8_t { unused, settled, moved, rebanded, added, removed };

bool before(const auto& a, const auto& b) {
    return a.band != b.band ? a.band < b.band : a.lo_x < b.lo_x;
}

}  // namespace

void trigger_sweep::store(uint32_t slot, const item& i) {
    static_assert(sizeof(shape_record) == 128, "two cache lines");
    static_assert(offsetof(shape_record, where.corners[1]) == 64, "the sides in the second line");
    shape_record& r = shapes_[slot];
    r.collider = i.collider;
    r.id = i.id;
    // Most shapes are boxes along the axes: their record's second line is not written at all.
    if (i.where.needs_sides()) {
        r.where = i.where;
    } else {
        r.where.core = i.where.core;
        r.where.radius = i.where.radius;
        r.where.along_axes = i.where.along_axes;
        r.where.four_sided = i.where.four_sided;
        r.where.shape = i.where.shape;
        r.where.xf = i.where.xf;
    }
    hot_[slot] = heat(i, slot);
}

trigger_sweep::hot trigger_sweep::heat(const item& i, uint32_t slot) {
    const b2AABB& core = i.where.core;
    const float r = i.where.radius + slack;
    hot h{core.lowerBound.x - r,
          core.upperBound.x + r,
          core.lowerBound.y - r,
          core.upperBound.y + r,
          i.body,
          i.layer_bit,
          i.touches,
          0,
          -1,
          slot,
          i.trigger,
          i.fixed};
    // Far-flung or broken (not finite) bounds are checked against everything instead.
    if (std::fabs(h.lo_y) < highest && std::fabs(h.hi_y) < highest) {
        const int32_t lo = band_of(h.lo_y), hi = band_of(h.hi_y);
        if (hi - lo < most_bands) {
            h.lo_band = lo;
            h.hi_band = hi;
        }
    }
    return h;
}

uint32_t trigger_sweep::add(const item& i) {
    uint32_t slot;
    if (free_.empty()) {
        slot = static_cast<uint32_t>(shapes_.size());
        shapes_.emplace_back();
        hot_.emplace_back();
        state_.push_back(unused);
    } else {
        slot = free_.back();
        free_.pop_back();
    }
    store(slot, i);
    lowest_id_ = std::min(lowest_id_, i.id);
    highest_id_ = std::max(highest_id_, i.id);
    state_[slot] = added;
    changed_.push_back({slot, 0, 0});
    return slot;
}

void trigger_sweep::update(uint32_t slot, const item& i) {
    if (state_[slot] == settled) {  // else already listed as changed
        state_[slot] = moved;
        changed_.push_back({slot, hot_[slot].lo_band, hot_[slot].hi_band});
    }
    store(slot, i);
}

void trigger_sweep::remove(uint32_t slot) {
    if (state_[slot] == settled) changed_.push_back({slot, hot_[slot].lo_band, hot_[slot].hi_band});
    state_[slot] = removed;  // its slot is free once its entries are gone
}

void trigger_sweep::mend_order() {
    size_t kept = entries_.size();
    if (!changed_.empty()) {
        // Items that left, or moved into other bands, lose their entries; the others keep
        // theirs with their item's new x. Items that came, or changed bands, get new entries.
        std::vector<uint32_t> entering;
        for (const change& c : changed_) {
            const uint32_t slot = c.slot;
            const bool was_tall = state_[slot] != added && c.hi_band < c.lo_band;
            if (state_[slot] == removed) {
                tall_dirty_ |= was_tall;
                continue;
            }
            const hot& now = hot_[slot];
            tall_dirty_ |= was_tall || now.hi_band < now.lo_band;
            if (state_[slot] == added || now.lo_band != c.lo_band || now.hi_band != c.hi_band) {
                if (state_[slot] == moved) state_[slot] = rebanded;
                entering.push_back(slot);
            } else {
                state_[slot] = settled;
            }
        }
        std::erase_if(entries_, [&](const entry& e) {
            return state_[e.item] == removed || state_[e.item] == rebanded;
        });
        for (entry& e : entries_) e.lo_x = hot_[e.item].lo_x;
        for (const change& c : changed_)
            if (state_[c.slot] == removed) {
                state_[c.slot] = unused;
                free_.push_back(c.slot);
            }
        kept = entries_.size();
        for (uint32_t slot : entering) {
            state_[slot] = settled;
            const hot& h = hot_[slot];
            for (int32_t band = h.lo_band; band <= h.hi_band; ++band)
                entries_.push_back({band, h.lo_x, slot});
        }
        changed_.clear();
    }
    // The kept entries are in last step's order: an insertion sort mends it, since a step moves
    // few far (one that moves many is sorted anew). The new ones are sorted and merged in.
    auto order = [](const entry& a, const entry& b) { return before(a, b); };
    const auto fresh = entries_.begin() + static_cast<std::ptrdiff_t>(kept);
    size_t shifts = 0;
    const size_t budget = 4 * kept + 64;
    for (size_t i = 1; i < kept && shifts <= budget; ++i) {
        const entry e = entries_[i];
        size_t j = i;
        for (; j > 0 && before(e, entries_[j - 1]); --j) entries_[j] = entries_[j - 1];
        shifts += i - j;
        entries_[j] = e;
    }
    if (shifts > budget) std::sort(entries_.begin(), fresh, order);
    std::sort(fresh, entries_.end(), order);
    std::inplace_merge(entries_.begin(), fresh, entries_.end(), order);
    if (tall_dirty_) {
        tall_.clear();
        for (uint32_t slot = 0; slot < hot_.size(); ++slot)
            if (state_[slot] == settled && hot_[slot].hi_band < hot_[slot].lo_band)
                tall_.push_back(slot);
        tall_dirty_ = false;
    }
}

pair_keys trigger_sweep::keys() const {
    // Every collider's id lies between the lowest and the highest ever added (ids only grow).
    if (lowest_id_ > highest_id_) return {0, 0, 0, 0};
    return {lowest_id_, highest_id_, lowest_id_, highest_id_};
}

// Inline: the sweep asks it of every candidate pair, and most leave at its first checks.
inline void trigger_sweep::test(const hot& a, const hot& b, const pair_keys& keys,
                                std::vector<keyed>& out) const {
    if (!(a.touches & b.layer_bit) || !(b.touches & a.layer_bit)) return;
    if (b.lo_y > a.hi_y || a.lo_y > b.hi_y) return;
    if (!(a.trigger || b.trigger) || a.body == b.body || (a.fixed && b.fixed)) return;
    const shape_record &ia = shapes_[a.item], &ib = shapes_[b.item];
    if (!geometry2d::shapes_overlap(ia.where, ib.where)) return;
    const uint64_t key = keys.fits() ? keys.key(std::min(ia.id, ib.id), std::max(ia.id, ib.id)) : 0;
    out.push_back({key, a.item, b.item});
}

void trigger_sweep::find(std::vector<keyed>& out) {
    const pair_keys keys = this->keys();
    mend_order();
    // Within a band each layer has a row of its own (and one of its triggers), the bounds side
    // by side in sweep order: a collider looks only along the rows of the layers it touches, a
    // solid only at their triggers. So two solids, or two colliders whose layers do not touch,
    // are never looked at together, however many heap up on one spot.
    const size_t count = entries_.size();
    for (size_t start = 0; start < count;) {
        const int32_t band = entries_[start].band;
        size_t end = start;
        uint32_t present = 0;
        for (; end < count && entries_[end].band == band; ++end) {
            const hot& h = hot_[entries_[end].item];
            // Its pairs' tests read its shape record's first line; asked for now, it arrives
            // while the band's rows are built and walked.
            prefetch(&shapes_[h.item]);
            layer_rows& rows = layers_[static_cast<size_t>(std::countr_zero(h.layer_bit))];
            rows.all.push_back(h);
            rows.touches_all |= h.touches;
            // A layer's triggers row is its whole row until a solid of it comes: sensor layers,
            // most of a battle's colliders, are copied once.
            if (h.trigger) {
                if (rows.has_solid) rows.triggers.push_back(h);
                rows.touches_triggers |= h.touches;
            } else if (!rows.has_solid) {
                rows.has_solid = true;
                for (const hot& earlier : rows.all)
                    if (earlier.trigger) rows.triggers.push_back(earlier);
            }
            present |= h.layer_bit;
        }
        for (size_t i = start; i < end; ++i) {
            const hot& a = hot_[entries_[i].item];
            layer_rows& own = layers_[static_cast<size_t>(std::countr_zero(a.layer_bit))];
            for (uint32_t looked = a.touches & present; looked; looked &= looked - 1) {
                const int layer = std::countr_zero(looked);
                const layer_rows& rows = layers_[static_cast<size_t>(layer)];
                // A row none of whose colliders pairs with a's layer is not walked at all.
                if (!((a.trigger ? rows.touches_all : rows.touches_triggers) & a.layer_bit)) continue;
                // What of that row comes after `a` in sweep order: the row's entries so far met
                // come before it (and `a` itself, when it is of that row).
                const std::vector<hot>& row = a.trigger || !rows.has_solid ? rows.all : rows.triggers;
                const hot* b = row.data() + (a.trigger ? rows.met_all : rows.met_triggers);
                if (&rows == &own && a.trigger) ++b;
                for (const hot* row_end = row.data() + row.size(); b < row_end && b->lo_x <= a.hi_x; ++b)
                    // A pair sharing several bands is looked at in the lowest band of their
                    // overlap.
                    if (std::max(a.lo_band, b->lo_band) == band) test(a, *b, keys, out);
            }
            ++own.met_all;
            if (a.trigger) ++own.met_triggers;
        }
        for (uint32_t used = present; used; used &= used - 1) {
            layer_rows& rows = layers_[static_cast<size_t>(std::countr_zero(used))];
            rows.all.clear();
            rows.triggers.clear();
            rows.met_all = rows.met_triggers = 0;
            rows.has_solid = false;
            rows.touches_all = rows.touches_triggers = 0;
        }
        start = end;
    }
    for (size_t t = 0; t < tall_.size(); ++t)
        for (uint32_t k = 0; k < hot_.size(); ++k) {
            if (state_[k] != settled) continue;
            const bool also_tall = std::binary_search(tall_.begin(), tall_.end(), k);
            if (k == tall_[t] || (also_tall && k < tall_[t])) continue;
            const hot &a = hot_[tall_[t]], &b = hot_[k];
            if (b.lo_x <= a.hi_x && a.lo_x <= b.hi_x) test(a, b, keys, out);
        }
}


}  // namespace lf
