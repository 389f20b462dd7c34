#pragma once
// Finds, among the colliders where they are, the pairs in which one is a trigger whose shapes
// overlap: their bounds are swept along x within bands of height, so a pair is looked at only
// when it shares a band and its x ranges meet. Colliders keep their place in the sweep from
// step to step: only those that moved are placed again, and the order of the last step is
// mended (insertion sort, nearly free when little moved) instead of sorted anew.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/pair_keys.h"
#include "platform/shape_overlap.h"
#include "platform/touching_pair.h"

namespace lf {

class collider2d;

class trigger_sweep {
public:
    /// A collider as the sweep is told of it.
    struct item {
        collider2d* collider = nullptr;
        uint64_t id = 0;  ///< the collider's
        geometry2d::placed_shape where;
        const void* body = nullptr;  ///< shapes on one body never pair
        uint32_t layer_bit = 0;      ///< the collider's layer: exactly one bit
        uint32_t touches = 0;        ///< the layers it pairs with
        bool trigger = false;
        bool fixed = false;  ///< static: two static colliders never pair
    };

    /// Takes a collider where `i` says; returns its slot, which stays its own until removed.
    uint32_t add(const item& i);
    /// The collider in `slot` is now as `i` says (moved, reshaped, another layer).
    void update(uint32_t slot, const item& i);
    void remove(uint32_t slot);
    /// Appends every overlapping pair to `out`, each once: its ids keyed as keys() packs them,
    /// and the slots of its two sides (a list of pairs a third the size of one of pointers and
    /// ids, written every step).
    void find(std::vector<keyed>& out);
    /// A packing of the ids of every pair find() gives.
    pair_keys keys() const;
    /// The colliders and ids of a pair from find(), until a collider is added.
    touching_pair<collider2d> sides(const keyed& k) const {
        const shape_record &a = shapes_[k.at], &b = shapes_[k.with];
        return {a.collider, b.collider, a.id, b.id};
    }

private:
    /// What the sweep reads of an item, packed.
    struct hot {
        float lo_x, hi_x, lo_y, hi_y;
        const void* body;
        uint32_t layer_bit, touches;
        int32_t lo_band, hi_band;  ///< hi_band < lo_band: checked against all
        uint32_t item;
        bool trigger, fixed;
    };
    struct entry {
        int32_t band;
        float lo_x;
        uint32_t item;
    };
    /// What a pair's test reads of an item (the first line alone for boxes along the axes, whose
    /// second is then left unwritten).
    struct alignas(64) shape_record {
        collider2d* collider;
        uint64_t id;
        geometry2d::placed_shape where;
    };
    /// A slot changed since the last find, with its bands as of then.
    struct change {
        uint32_t slot;
        int32_t lo_band, hi_band;
    };
    /// Writes what the sweep keeps of `i`: its shape record and its hot item.
    void store(uint32_t slot, const item& i);
    static hot heat(const item& i, uint32_t slot);
    /// Brings the entries up to the items and into (band, lo_x) order.
    void mend_order();
    void test(const hot& a, const hot& b, const pair_keys& keys, std::vector<keyed>& out) const;

    std::vector<shape_record> shapes_;  // by slot
    std::vector<hot> hot_;              // by slot
    std::vector<uint8_t> state_;        // by slot: what changed since the last find
    std::vector<uint32_t> free_;
    std::vector<change> changed_;
    std::vector<entry> entries_;  // sorted by band, then lo_x, as of the last find
    /// The hot items of one layer in one band, in sweep order, how many a pass has met, and the
    /// layers any of them pairs with.
    struct layer_rows {
        std::vector<hot> all, triggers;  // triggers: only when a solid is among them
        bool has_solid = false;
        size_t met_all = 0, met_triggers = 0;
        uint32_t touches_all = 0, touches_triggers = 0;
    };
    std::array<layer_rows, 32> layers_;
    std::vector<uint32_t> tall_;  // in more bands than is worth listing: checked against all
    bool tall_dirty_ = false;
    uint64_t lowest_id_ = UINT64_MAX, highest_id_ = 0;  // of every collider ever added
};

}  // namespace lf
