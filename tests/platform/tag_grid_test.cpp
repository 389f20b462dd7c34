// The nearest search of a tag's grid picks what one look at every object picks: the nearest of
// those wanted, the first in the tag's order of equally near ones, none when none is wanted;
// for objects close together, spread far apart, far beyond the rings it widens through, and
// around a point outside all of them.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/tag_grid.h"
#include "platform/world.h"

namespace lf {
namespace {

/// What the search must find: the first wanted object of the least distance, in list order.
game_object* nearest_by_looking_at_all(const std::vector<game_object*>& objects, vec2 centre,
                                       const std::string& wanted) {
    game_object* best = nullptr;
    float best_distance = 0;
    for (game_object* o : objects) {
        if (o->name() != wanted) continue;
        const float d = distance(centre, o->position().xy());
        if (!best || d < best_distance) {
            best = o;
            best_distance = d;
        }
    }
    return best;
}

struct layout_case {
    const char* name;
    float spread;    ///< objects lie within this many units of the origin
    float step;      ///< positions are rounded to this step (ties come from it)
    float centre_far;  ///< the searched points lie up to this far from the origin
    int objects;
};

class tag_grid_nearest : public ::testing::TestWithParam<layout_case> {};

TEST_P(tag_grid_nearest, finds_what_looking_at_every_object_finds) {
    const layout_case& c = GetParam();
    world w;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-c.spread, c.spread), point(-c.centre_far, c.centre_far), unit(0, 1);
    auto rounded = [&](float v) { return std::round(v / c.step) * c.step; };
    std::vector<game_object*> objects;
    for (int i = 0; i < c.objects; ++i) {
        game_object& o = w.create(unit(random) < 0.3f ? "wanted" : "other");
        o.set_position({rounded(place(random)), rounded(place(random)), 0});
        objects.push_back(&o);
    }
    tag_grid grid;
    grid.build(objects);
    ASSERT_TRUE(grid.holds_all());
    for (int n = 0; n < 300; ++n) {
        const vec2 centre{rounded(point(random)), rounded(point(random))};
        for (const std::string wanted : {"wanted", "other", "nobody"}) {
            SCOPED_TRACE(wanted + " near " + std::to_string(centre.x) + ", " + std::to_string(centre.y));
            EXPECT_EQ(grid.nearest(centre, [&](const game_object* o) { return o->name() == wanted; }),
                      nearest_by_looking_at_all(objects, centre, wanted));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    layouts, tag_grid_nearest,
    ::testing::Values(layout_case{"a_storeyed_map", 60, 0.5f, 70, 120},
                      layout_case{"on_a_coarse_lattice_with_many_ties", 40, 8, 48, 200},
                      layout_case{"few_far_apart", 5000, 1, 6000, 12},
                      layout_case{"searched_from_far_outside", 10, 0.25f, 1e6f, 40},
                      layout_case{"a_single_object", 3, 1, 20, 1}),
    [](const ::testing::TestParamInfo<layout_case>& c) { return std::string(c.param.name); });

TEST(tag_grid, an_object_placed_at_no_number_is_left_out_and_said_to_be) {
    world w;
    game_object& placed = w.create("a");
    game_object& lost = w.create("a");
    lost.set_position({std::nanf(""), 0, 0});
    tag_grid grid;
    grid.build({&lost, &placed});
    EXPECT_FALSE(grid.holds_all());
    EXPECT_EQ(grid.nearest({0, 0}, [](const game_object*) { return true; }), &placed);
    grid.build({});
    EXPECT_TRUE(grid.holds_all());
    EXPECT_EQ(grid.nearest({0, 0}, [](const game_object*) { return true; }), nullptr);
}

}  // namespace
}  // namespace lf
