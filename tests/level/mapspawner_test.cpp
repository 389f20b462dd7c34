// The map spawner: one piece at once and one every 10 seconds, at a random x of its world band
// and the height and depth of the drawn slot; a piece landing within 15 of the hero moves 50 on.
#include <set>

#include "level_fixture.h"
#include "platform/random.h"

namespace lf::testing {
namespace {

class spawner_test : public level_fixture {
protected:
    game_object& hero = w.create("Player");

    /// A spawner over the band [from, to] with `t` in every slot at height `y` and depth `z`.
    level::mapspawner& spawner(const template_ref& t, float from, float to, float y = 0, float z = 1) {
        level::mapspawner& s = asleep_spawner(from, to);
        fill(s, t);
        for (float* height : heights(s)) *height = y;
        for (float* depth : depths(s)) *depth = z;
        return wake(s);
    }
    level::mapspawner& asleep_spawner(float from, float to) {
        auto& s = asleep("spawner").add_component<level::mapspawner>();
        s.firstpoint = from;
        s.secondpoint = to;
        s.parent = &scenery;
        return s;
    }
    /// Wakes the spawner and runs its first frame, which places the first piece.
    level::mapspawner& wake(level::mapspawner& s) {
        s.object().set_active(true);
        frames();
        return s;
    }
    static std::vector<float*> heights(level::mapspawner& s) {
        return {&s.a_y, &s.b_y, &s.c_y, &s.d_y, &s.e_y, &s.f_y, &s.g_y, &s.h_y, &s.i_y, &s.j_y};
    }
    static std::vector<float*> depths(level::mapspawner& s) {
        return {&s.a_z, &s.b_z, &s.c_z, &s.d_z, &s.e_z, &s.f_z, &s.g_z, &s.h_z, &s.i_z, &s.j_z};
    }
    /// Runs to the spawner's next placing run, a little over 10 seconds on.
    void next_run() { run_for(10.1); }
};

TEST_F(spawner_test, a_piece_within_15_of_the_hero_moves_50_along_x_once) {
    struct row {
        const char* what;
        vec2 hero;
        float x, y;
        float want_x;
    };
    const row rows[] = {
        {"5 to the side", {40, 0}, 45, 3, 95},
        {"20 to the side", {40, 0}, 60, 3, 60},
        {"exactly 15 away", {40, 0}, 55, 0, 105},
        {"on the hero's left", {40, 0}, 30, 0, 80},
        {"12 to the side and 10 above: 15.6 away", {40, 0}, 52, 10, 52},
        {"12 to the side and 9 above: 15 away", {40, 0}, 52, 9, 102},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        hero.set_position({r.hero.x, r.hero.y, 0});
        level::mapspawner& s = spawner(piece(r.what), r.x, r.x, r.y, 2.5f);
        ASSERT_TRUE(s.obj);
        EXPECT_EQ(s.obj->position(), (vec3{r.want_x, r.y, 2.5f}));
        EXPECT_EQ(s.Player.get(), &hero);
        w.destroy(s.object());
    }
}

TEST_F(spawner_test, each_slot_places_its_own_template_at_its_height_and_depth_inside_the_band) {
    random::seed(3);
    hero.set_position({-1000, 0, 0});
    level::mapspawner& s = asleep_spawner(-15, 15);
    // Where the spawner itself stands does not matter; its rotation is passed on.
    s.object().set_position({400, 7, 3});
    s.object().set_euler_angles({0, 0, 20});
    const auto lettered = lettered_pieces();
    auto slots = slots_of(s);
    auto ys = heights(s), zs = depths(s);
    for (size_t n = 0; n < 10; ++n) {
        *slots[n] = lettered[n];
        *ys[n] = static_cast<float>(n) + 1;
        *zs[n] = static_cast<float>(n) * 0.1f;
    }
    wake(s);
    run_for(305);

    auto placed = pieces();
    ASSERT_EQ(placed.size(), 31u) << "one at once and one every 10 seconds";
    std::set<char> letters;
    for (game_object* p : placed) {
        const auto n = static_cast<size_t>(p->name().back() - 'a');
        letters.insert(p->name().back());
        const vec3 at = p->position();
        EXPECT_GE(at.x, -15);
        EXPECT_LE(at.x, 15);
        EXPECT_EQ(at.y, *ys[n]) << p->name();
        EXPECT_EQ(at.z, *zs[n]) << p->name();
        EXPECT_NEAR(p->euler_angles().z, 20, 1e-3);
    }
    EXPECT_GE(letters.size(), 8u) << "the draws keep to a few slots";
    EXPECT_EQ(s.obj.get(), placed.back());
    EXPECT_EQ(s.spawnumber, placed.back()->name().back() - 'a' + 1);
}

TEST_F(spawner_test, a_limit_of_pieces_stops_the_placing_but_not_the_move_off_the_hero) {
    hero.set_position({-1000, 0, 0});
    level::mapspawner& s = asleep_spawner(0, 10);
    fill(s, piece("rock", {1, 1, 1}));
    s.maxcopies = 3;
    wake(s);
    run_for(60);
    ASSERT_EQ(pieces().size(), 3u);
    game_object* last = s.obj.get();
    ASSERT_TRUE(last);
    const float x = last->position().x;
    hero.set_position(last->position());
    next_run();
    EXPECT_EQ(pieces().size(), 3u);
    EXPECT_FLOAT_EQ(last->position().x, x + 50) << "the last piece still keeps away";
}

TEST_F(spawner_test, places_one_piece_at_once_and_one_every_10_seconds_keeping_its_scale) {
    hero.set_position({-1000, 0, 0});
    spawner(piece("tall", {2, 2, 3}), 0, 10);
    EXPECT_EQ(pieces().size(), 1u);
    run_for(9.9);
    EXPECT_EQ(pieces().size(), 1u);
    run_for(0.2);
    EXPECT_EQ(pieces().size(), 2u);
    run_for(10);
    EXPECT_EQ(pieces().size(), 3u);
    for (game_object* p : pieces()) EXPECT_EQ(p->local_scale(), (vec3{2, 2, 3}));
}

TEST_F(spawner_test, an_empty_draw_moves_the_last_piece_if_the_hero_has_come_near_it) {
    hero.set_position({40, 0, 0});
    level::mapspawner& s = spawner(piece("piece"), 60, 60);
    const object_ref first = s.obj;
    ASSERT_EQ(first->position().x, 60);

    // Every slot is emptied and the hero walks up to the piece.
    fill(s, template_ref{});
    hero.set_position({55, 0, 0});
    next_run();
    EXPECT_EQ(pieces().size(), 1u);
    EXPECT_EQ(s.obj, first);
    EXPECT_EQ(first->position().x, 110);
    // Moved once; far from the hero now, it stays.
    next_run();
    EXPECT_EQ(first->position().x, 110);
}

TEST_F(spawner_test, with_no_piece_yet_or_no_hero_an_empty_draw_or_a_placement_is_harmless) {
    level::mapspawner& empty = spawner(template_ref{}, 0, 10);
    run_for(30);
    EXPECT_FALSE(empty.obj);
    EXPECT_TRUE(pieces().empty());
    w.destroy(empty.object());

    w.destroy(hero);
    frames();
    level::mapspawner& lonely = spawner(piece("piece"), 5, 5);
    run_for(15);
    EXPECT_FALSE(lonely.Player);
    EXPECT_EQ(pieces().size(), 2u);
    for (game_object* p : pieces()) EXPECT_EQ(p->position().x, 5);
}

}  // namespace
}  // namespace lf::testing
