// Map generators: each places at most one piece from its slots at its own place, sized at random
// and under the scenery parent, and always removes itself.
#include <cmath>
#include <set>

#include "level_fixture.h"
#include "platform/random.h"

namespace lf::testing {
namespace {

// Equal bounds take the chance out of the size; the defaults pin it to 1.
struct layout {
    float minsize = 1, maxsize = 1;
};

class generator_test : public level_fixture {
protected:
    /// A generator that wakes at once with `pieces` in its first slots.
    level::mapgenerator& generator(const std::vector<template_ref>& in_slots, layout l = {},
                                   game_object* holder = nullptr) {
        // The object sleeps until slots, bounds and parent are set, because the generator draws
        // and places as it wakes. Callers read the returned reference before they run a frame,
        // since the generator is gone after one.
        game_object& o = asleep("generator", holder);
        auto& g = o.add_component<level::mapgenerator>();
        auto slots = slots_of(g);
        // Takes ten pieces at most, one per slot; slots past the end of the list stay empty.
        for (size_t n = 0; n < in_slots.size(); ++n) *slots[n] = in_slots[n];
        g.minsize = l.minsize;
        g.maxsize = l.maxsize;
        g.parent = &scenery;
        o.set_active(true);
        return g;
    }
};

TEST_F(generator_test, every_generator_removes_itself_whether_or_not_it_places_a_piece) {
    random::seed(11);
    const std::vector<template_ref> two{piece("piece_a"), piece("piece_b")};
    std::vector<object_ref> generators;
    int drawn_into_a_or_b = 0;
    for (int n = 0; n < 300; ++n) {
        level::mapgenerator& g = generator(two);
        // Kept as a reference that can turn empty, so it can still be asked after the object is
        // destroyed. The drawn number has to be read now, before the frames below remove the
        // generator.
        generators.push_back(&g.object());
        if (g.spawnumber <= 2) ++drawn_into_a_or_b;
    }
    frames();
    for (const object_ref& g : generators) EXPECT_FALSE(g) << "a generator is still in the scene";
    // Only the two filled slots place; about eight in ten draws hit an empty one.
    EXPECT_EQ(static_cast<int>(pieces().size()), drawn_into_a_or_b);
    // With ten equally likely slots, two filled ones should get about 60 of the 300 draws; the
    // limits are 30 and 90, and the fixed seed keeps the count the same from run to run.
    EXPECT_GT(drawn_into_a_or_b, 300 * 0.1);
    EXPECT_LT(drawn_into_a_or_b, 300 * 0.3);
}

TEST_F(generator_test, each_drawn_number_places_the_template_of_its_own_letter_tenth_included) {
    random::seed(5);
    const auto lettered = lettered_pieces();
    std::set<int> drawn;
    for (int n = 0; n < 300; ++n) {
        level::mapgenerator& g = generator(lettered);
        // These two checks stop the test before a bad number is used as an index below, where 1
        // stands for letter a and 10 for j.
        ASSERT_GE(g.spawnumber, 1);
        ASSERT_LE(g.spawnumber, 10);
        drawn.insert(g.spawnumber);
        ASSERT_EQ(pieces().back()->name(), std::string("piece_") + slot_letters[g.spawnumber - 1]);
    }
    EXPECT_EQ(drawn.size(), 10u) << "some slot never comes out, slot j (10) included";
}

TEST_F(generator_test, copies_get_a_local_scale_of_size_size_1_whatever_the_template_had) {
    struct row {
        layout sizes;
        vec3 template_scale;
    };
    // The first two rows have equal bounds and check the exact size; the others let it vary. The
    // uneven template scales would show up in x, y or z if any of them leaked into the copy.
    const row rows[] = {
        {{1.5f, 1.5f}, {1, 1, 1}},
        {{1, 1}, {2, 2, 3}},
        {{0.6f, 1.4f}, {2, 2, 3}},
        {{0.8f, 1.2f}, {0.5f, 4, 0.25f}},
    };
    int made = 0;
    for (const row& r : rows) {
        const template_ref scaled = piece("scaled_" + std::to_string(made++), r.template_scale);
        for (int n = 0; n < 40; ++n) {
            // All ten slots hold the piece, so each draw places one and the last piece is the one
            // just made.
            generator(std::vector<template_ref>(10, scaled), r.sizes);
            const vec3 s = pieces().back()->local_scale();
            EXPECT_EQ(s.x, s.y);
            EXPECT_EQ(s.z, 1.0f);
            EXPECT_GE(s.x, r.sizes.minsize);
            EXPECT_LE(s.x, r.sizes.maxsize);
            if (r.sizes.minsize == r.sizes.maxsize) {
                EXPECT_EQ(s.x, r.sizes.minsize);
            }
        }
    }
}

TEST_F(generator_test, a_copy_takes_the_generators_world_pose_under_the_scenery_parent) {
    // The parent is moved, turned and scaled so that a mix-up of local and world values gives a
    // wrong pose. The spot's world angle is 30 + 15 = 45, and the copy must show 45 in spite of
    // the parent's own 10.
    scenery.set_position({-3, 1, 2});
    scenery.set_euler_angles({0, 0, 10});
    scenery.set_local_scale({2, 2, 1});
    game_object& turned = w.create("turned");
    turned.set_position({5, 2, 0});
    turned.set_euler_angles({0, 0, 30});
    game_object& spot = w.create("spot", &turned);
    spot.set_local_position({1, 0.5f, 1});
    spot.set_local_euler_angles({0, 0, 15});

    generator(std::vector<template_ref>(10, piece("piece")), {1.25f, 1.25f}, &spot);

    game_object& copy = *pieces().back();
    EXPECT_EQ(copy.parent(), &scenery);
    const vec3 want = spot.position(), got = copy.position();
    EXPECT_NEAR(got.x, want.x, 1e-4);
    EXPECT_NEAR(got.y, want.y, 1e-4);
    EXPECT_NEAR(got.z, want.z, 1e-4);
    EXPECT_NEAR(copy.euler_angles().z, 45, 1e-3);
    // The size is the copy's own scale, not multiplied through the parent's.
    EXPECT_EQ(copy.local_scale(), (vec3{1.25f, 1.25f, 1}));
}

}  // namespace
}  // namespace lf::testing
