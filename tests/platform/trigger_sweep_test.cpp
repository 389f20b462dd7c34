// The banded sweep that pairs triggers finds exactly the pairs that checking every pair finds:
// small and tall shapes, shapes spanning bands, far-flung ones, bodies, layers and static sides.
#include "platform/trigger_sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <set>

namespace lf::testing {
namespace {

using pair_set = std::set<std::pair<const void*, const void*>>;

/// What the sweep finds, each pair's sides looked up and its key checked against their ids.
std::vector<touching_pair<collider2d>> find_pairs(trigger_sweep& sweep) {
    std::vector<keyed> found;
    sweep.find(found);
    const pair_keys keys = sweep.keys();
    std::vector<touching_pair<collider2d>> out;
    for (const keyed& k : found) {
        const touching_pair<collider2d> p = sweep.sides(k);
        EXPECT_TRUE(keys.fits());
        EXPECT_EQ(k.key, keys.key(std::min(p.id_a, p.id_b), std::max(p.id_a, p.id_b)));
        out.push_back(p);
    }
    return out;
}

struct scene {
    std::deque<b2PolygonShape> shapes;
    std::deque<b2Transform> places;
    std::vector<trigger_sweep::item> items;
    std::vector<char> names = std::vector<char>(4096);  // one address per collider

    void add(b2Vec2 at, b2Vec2 half, float angle, int body, int layer, uint32_t touches, bool trigger, bool fixed) {
        shapes.emplace_back().SetAsBox(half.x, half.y);
        places.emplace_back(at, b2Rot(angle));
        trigger_sweep::item i;
        i.where = geometry2d::place(shapes.back(), places.back());
        i.collider = reinterpret_cast<collider2d*>(&names.at(items.size()));
        i.id = items.size() + 1;
        i.body = &names.at(names.size() - 1 - static_cast<size_t>(body));
        i.layer_bit = 1u << layer;
        i.touches = touches;
        i.trigger = trigger;
        i.fixed = fixed;
        items.push_back(i);
    }

    static std::pair<const void*, const void*> key(const void* a, const void* b) {
        return a < b ? std::pair{a, b} : std::pair{b, a};
    }

    /// Every pair of the items that `live` marks (all of them when it is empty).
    pair_set every_pair_checked(const std::vector<bool>& live = {}) const {
        pair_set out;
        auto counts = [&](size_t i) { return live.empty() || live[i]; };
        for (size_t i = 0; i < items.size(); ++i)
            for (size_t j = i + 1; j < items.size(); ++j) {
                if (!counts(i) || !counts(j)) continue;
                const auto &a = items[i], &b = items[j];
                if (!(a.trigger || b.trigger) || a.body == b.body || (a.fixed && b.fixed)) continue;
                if (!(a.touches & b.layer_bit) || !(b.touches & a.layer_bit)) continue;
                if (geometry2d::shapes_overlap(a.where, b.where)) out.insert(key(a.collider, b.collider));
            }
        return out;
    }

    pair_set swept(size_t& found) const {
        trigger_sweep sweep;
        for (const auto& i : items) sweep.add(i);
        const std::vector<touching_pair<collider2d>> pairs = find_pairs(sweep);
        found = pairs.size();
        pair_set out;
        for (const auto& p : pairs) {
            EXPECT_EQ(p.id_a, static_cast<uint64_t>(reinterpret_cast<const char*>(p.a) - names.data()) + 1);
            out.insert(key(p.a, p.b));
        }
        return out;
    }
};

TEST(trigger_sweep, finds_each_overlapping_pair_once_and_nothing_else) {
    struct case_ {
        const char* name;
        float spread_y;  ///< how far apart in height the shapes lie
        float tallest;   ///< the largest half height
        float far;       ///< a third of the shapes lie this far up, a third this far down
    };
    const case_ cases[] = {
        {"storeys of small shapes", 12, 1, 0},
        {"shapes spanning several bands", 30, 9, 0},
        {"towers taller than the listed bands", 200, 120, 0},
        {"far above and below", 12, 2, 3e9f},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(11);
        std::uniform_real_distribution<float> x(-30, 30), y(-c.spread_y, c.spread_y), half_w(0.1f, 4),
            half_h(0.1f, c.tallest), turn(-0.5f, 0.5f), unit(0, 1);
        scene s;
        for (int i = 0; i < 600; ++i)
            s.add({x(random), y(random) + c.far * static_cast<float>(i % 3 - 1)}, {half_w(random), half_h(random)}, unit(random) < 0.3f ? turn(random) : 0,
                  static_cast<int>(unit(random) * 200), unit(random) < 0.2f ? 1 : 0, unit(random) < 0.1f ? 1u : 3u,
                  unit(random) < 0.5f, unit(random) < 0.3f);
        size_t found = 0;
        const pair_set expected = s.every_pair_checked();
        EXPECT_EQ(s.swept(found), expected);
        EXPECT_EQ(found, expected.size()) << "a pair was reported twice";
        EXPECT_GT(expected.size(), 20u);
    }
}

// The sweep keeps its order from step to step and hears only of what changed: after any mix of
// moves (small steps, jumps across bands, into the tall list and out), removals and additions,
// it finds what checking every pair finds.
TEST(trigger_sweep, kept_from_step_to_step_it_finds_what_checking_every_pair_finds) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> x(-30, 30), y(-12, 12), unit(0, 1), nudge(-0.3f, 0.3f);
    scene s;
    auto add_random = [&] {
        const bool tall = unit(random) < 0.03f;
        s.add({x(random), y(random)}, {0.2f + 2 * unit(random), tall ? 40.0f : 0.2f + 2 * unit(random)}, 0,
              static_cast<int>(unit(random) * 300), unit(random) < 0.2f ? 1 : 0, unit(random) < 0.1f ? 1u : 3u,
              unit(random) < 0.5f, unit(random) < 0.3f);
    };
    for (int i = 0; i < 400; ++i) add_random();
    trigger_sweep sweep;
    std::vector<uint32_t> slots;
    std::vector<bool> live;
    for (const auto& i : s.items) {
        slots.push_back(sweep.add(i));
        live.push_back(true);
    }
    for (int step = 0; step < 60; ++step) {
        SCOPED_TRACE(step);
        for (size_t i = 0; i < s.items.size(); ++i) {
            if (!live[i]) continue;
            const float roll = unit(random);
            if (roll < 0.05f) {
                sweep.remove(slots[i]);
                live[i] = false;
                continue;
            }
            b2Transform& at = s.places[i];
            if (roll < 0.4f) at.p += b2Vec2(nudge(random), nudge(random));
            else if (roll < 0.45f) at.p = b2Vec2(x(random), y(random));  // a jump
            else if (roll < 0.47f) s.shapes[i].SetAsBox(0.5f, unit(random) < 0.5f ? 40.0f : 0.5f);  // tall or not
            else if (roll < 0.5f) s.items[i].layer_bit ^= 3u;
            else continue;
            s.items[i].where = geometry2d::place(s.shapes[i], at);
            sweep.update(slots[i], s.items[i]);
        }
        for (int n = 0; n < 12; ++n) {
            add_random();
            slots.push_back(sweep.add(s.items.back()));
            live.push_back(true);
        }
        const std::vector<touching_pair<collider2d>> pairs = find_pairs(sweep);
        pair_set found;
        for (const auto& p : pairs) found.insert(scene::key(p.a, p.b));
        EXPECT_EQ(found.size(), pairs.size()) << "a pair was reported twice";
        EXPECT_EQ(found, s.every_pair_checked(live));
    }
}

TEST(trigger_sweep, a_shape_with_bounds_that_are_not_numbers_pairs_with_nothing_and_spoils_no_other_pair) {
    scene s;
    s.add({0, 0}, {1, 1}, 0, 1, 0, ~0u, true, false);
    s.add({0.5f, 0.5f}, {1, 1}, 0, 2, 0, ~0u, false, false);
    s.add({std::nanf(""), 0}, {1, 1}, 0, 3, 0, ~0u, true, false);
    size_t found = 0;
    EXPECT_EQ(s.swept(found), (pair_set{scene::key(s.items[0].collider, s.items[1].collider)}));
}

}  // namespace
}  // namespace lf::testing
