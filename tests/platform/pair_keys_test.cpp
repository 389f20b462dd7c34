// Pairs of ids packed into one word sort as the pairs do, the radix sort agrees with a stable
// comparison sort, and the reports keep pair order when the ids cannot share a word.
#include "platform/pair_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <tuple>

#include "physics_scene.h"
#include "platform/trigger_pairs.h"

namespace lf::testing {
namespace {

constexpr uint64_t top = UINT64_MAX;

TEST(pair_keys, keys_sort_as_their_pairs_and_give_them_back) {
    struct spans {
        uint64_t lo_min, lo_max, hi_min, hi_max;
        bool fits;
    };
    const spans table[] = {
        {1, 1, 2, 2, true},                            // one pair
        {1, 5000, 2, 6000, true},                      // a battle's ids
        {1u << 20, (1u << 20) + 9, 3, 1ull << 40, true},  // far from zero, narrow
        {0, (1ull << 31) - 1, 0, (1ull << 32) - 1, true},  // 63 bits together
        {0, 1ull << 31, 0, (1ull << 32) - 1, false},       // 64 bits together
        {0, top - 1, 1, top, false},
    };
    std::mt19937_64 random(7);
    for (const spans& s : table) {
        SCOPED_TRACE(::testing::Message() << s.lo_min << ".." << s.lo_max << " x " << s.hi_min << ".." << s.hi_max);
        const pair_keys keys(s.lo_min, s.lo_max, s.hi_min, s.hi_max);
        ASSERT_EQ(keys.fits(), s.fits);
        if (!s.fits) continue;
        auto in = [&](uint64_t lo, uint64_t hi) { return lo + random() % (hi - lo + 1); };
        std::vector<std::pair<uint64_t, uint64_t>> pairs = {{s.lo_min, s.hi_min}, {s.lo_max, s.hi_max},
                                                            {s.lo_min, s.hi_max}, {s.lo_max, s.hi_min}};
        for (int i = 0; i < 200; ++i) pairs.push_back({in(s.lo_min, s.lo_max), in(s.hi_min, s.hi_max)});
        for (auto [lo, hi] : pairs) {
            EXPECT_EQ(keys.lo(keys.key(lo, hi)), lo);
            EXPECT_EQ(keys.hi(keys.key(lo, hi)), hi);
        }
        for (auto& p : pairs)
            for (auto& q : pairs) EXPECT_EQ(keys.key(p.first, p.second) < keys.key(q.first, q.second), p < q);
    }
}

TEST(pair_keys, the_radix_sort_orders_as_a_stable_sort_does) {
    std::mt19937_64 random(11);
    // Keys differing in a few low bits, in bits 11 to 40 only, in every bit; none, one, many.
    const std::tuple<size_t, uint64_t, uint64_t> table[] = {
        {0, 0, 0}, {1, 5, 0}, {2000, 0xff, 0}, {3000, 0xffffff800ull, 1ull << 50}, {5000, top, 0}, {40, 0, 9},
    };
    for (auto [count, varies, base] : table) {
        SCOPED_TRACE(::testing::Message() << count << " keys varying in " << std::hex << varies);
        std::vector<keyed> v, scratch;
        for (uint32_t i = 0; i < count; ++i) v.push_back({base | (random() & varies), i});
        std::vector<keyed> expected = v;
        std::stable_sort(expected.begin(), expected.end(), [](const keyed& a, const keyed& b) { return a.key < b.key; });
        sort_by_key(v, scratch);
        ASSERT_EQ(v.size(), expected.size());
        for (size_t i = 0; i < v.size(); ++i) {
            EXPECT_EQ(v[i].key, expected[i].key);
            EXPECT_EQ(v[i].at, expected[i].at);  // equal keys keep their order
        }
    }
}

// Reports follow the ids the finder gives, whether or not those ids can share a word: the same
// steps with small ids and with ids far apart tell the same, in the same order.
TEST(pair_keys, reports_keep_pair_order_with_ids_too_far_apart_to_pack) {
    const std::vector<uint64_t> id_sets[] = {
        {40, 30, 10, 20},                                  // zone, a, b, c
        {1ull << 62, top - 5, 3, top - 9},                 // spans beyond one word
    };
    std::vector<std::string> told;
    for (const auto& ids : id_sets) {
        physics_scene s;
        std::vector<collider2d*> c;
        for (const char* name : {"zone", "a", "b", "c"})
            c.push_back(s.box(name, {0, static_cast<float>(c.size()) * 100}, body_kind::none, true).get_component<box_collider2d>());
        trigger_pairs<collider2d> pairs({&component::on_trigger_enter, hook_trigger_enter},
                                        {&component::on_trigger_stay, hook_trigger_stay},
                                        {&component::on_trigger_exit, hook_trigger_exit});
        auto with_zone = [&](std::initializer_list<int> others) {
            std::vector<touching_pair<collider2d>> out;
            for (int k : others) out.push_back({c[0], c[k], ids[0], ids[k]});
            return out;
        };
        const std::vector<touching_pair<collider2d>> steps[] = {
            with_zone({1, 2, 3}), with_zone({3, 1, 1, 2}), with_zone({2}), {},
        };
        for (const auto& touching : steps) {
            ++s.step;
            pairs.update(touching);
        }
        std::ostringstream out;
        for (const report& r : s.reports) out << r << " ";
        told.push_back(out.str());
    }
    // Small ids: every pair's lower id is the other side's, b (10) before c (20) before a (30).
    EXPECT_EQ(told[0],
              "1:b.enter(zone) 1:zone.enter(b) 1:c.enter(zone) 1:zone.enter(c) 1:a.enter(zone) 1:zone.enter(a) "
              "2:b.stay(zone) 2:zone.stay(b) 2:c.stay(zone) 2:zone.stay(c) 2:a.stay(zone) 2:zone.stay(a) "
              "3:b.stay(zone) 3:zone.stay(b) 3:c.exit(zone) 3:zone.exit(c) 3:a.exit(zone) 3:zone.exit(a) "
              "4:b.exit(zone) 4:zone.exit(b) ");
    // Far ids: b (3) first, then the zone (2^62) is the lower of its pairs with a and c, c before a.
    EXPECT_EQ(told[1],
              "1:b.enter(zone) 1:zone.enter(b) 1:zone.enter(c) 1:c.enter(zone) 1:zone.enter(a) 1:a.enter(zone) "
              "2:b.stay(zone) 2:zone.stay(b) 2:zone.stay(c) 2:c.stay(zone) 2:zone.stay(a) 2:a.stay(zone) "
              "3:b.stay(zone) 3:zone.stay(b) 3:zone.exit(c) 3:c.exit(zone) 3:zone.exit(a) 3:a.exit(zone) "
              "4:b.exit(zone) 4:zone.exit(b) ");
}

}  // namespace
}  // namespace lf::testing
