#pragma once
// Finds, among the colliders where they are, the pairs in which one is a trigger whose shapes
// overlap: their bounds are swept along x within bands of height, so a pair is looked at only
// when it shares a band and its x ranges meet.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/shape_overlap.h"

namespace lf {

class collider2d;

class trigger_sweep {
public:
    struct item {
        geometry2d::placed_shape where;
        collider2d* collider = nullptr;
        const void* body = nullptr;  ///< shapes on one body never pair
        uint32_t layer_bit = 0;      ///< the collider's layer
        uint32_t touches = 0;        ///< the layers it pairs with
        bool trigger = false;
        bool fixed = false;          ///< static: two static colliders never pair
    };

    void clear() { items_.clear(); }
    void add(const item& i);
    /// Appends every overlapping pair to `out`, each once.
    void find(std::vector<std::pair<collider2d*, collider2d*>>& out);

private:
    /// What the sweep reads of an item, packed.
    struct hot {
        float lo_x, hi_x, lo_y, hi_y;
        const void* body;
        uint32_t layer_bit, touches;
        int32_t lo_band;
        uint32_t item;
        bool trigger, fixed;
    };
    struct entry {
        int32_t band;
        float lo_x;
        uint32_t item;
    };
    void test(const hot& a, const hot& b, std::vector<std::pair<collider2d*, collider2d*>>& out) const;

    std::vector<item> items_;
    std::vector<hot> hot_, row_;  // by item, and in sweep order
    std::vector<entry> entries_;
    std::vector<uint32_t> tall_;  // in more bands than is worth listing: checked against all
};

}  // namespace lf
