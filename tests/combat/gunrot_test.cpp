// Gun aiming: the hero's gun after the aim stick, a bot's gun after its controller, each held
// within its tilt limit; the target search; the model turned toward the target and the facing
// written to the owner's health; and look-at pivots.
#include "combat/gunrot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "gun_fixture.h"

namespace lf::testing {
namespace {

/// The signed tilt about z of a rotation that turns about z only, in degrees.
float tilt_of(quat q) { return 2 * std::atan2(q.z, q.w) * 180 / 3.14159265f; }

/// A rotation about x with the given x component, as the stick pivot or a controller shows it.
quat with_x_component(float qx) { return {qx, 0, 0, std::sqrt(1 - qx * qx)}; }

class aiming : public gun_fixture {
protected:
    game_object* pivot = nullptr;

    aiming() {
        pivot = &w.create("pivot", &stick->object());
        stick->rotating = pivot;
    }

    /// An aiming component on a new object at `at`, laid out by `lay_out` before it wakes.
    template <class LayOut>
    combat::gunrot& make_aim(vec2 at, LayOut lay_out) {
        game_object& o = asleep("gun");
        o.set_position({at.x, at.y, 0});
        auto& g = o.add_component<combat::gunrot>();
        lay_out(g);
        o.set_active(true);
        return g;
    }

    /// A bot's gun at the origin copying a level controller, owned by `owner`, turning its model.
    combat::gunrot& make_follower(combat::hp& owner, bool teammate_gun = false) {
        game_object& controller = w.create("controller");
        game_object& model = w.create("model", &owner.object());
        return make_aim({0, 0}, [&](combat::gunrot& r) {
            r.AI = true;
            r.bot_controller = &controller;
            r.playerteammate = teammate_gun;
            r.owner = &owner.object();
            r.charactermodel = &model;
        });
    }
};

// Tilt limits -------------------------------------------------------------------------------

TEST_F(aiming, the_heros_gun_follows_the_stick_within_about_25_degrees) {
    struct tilt_case {
        float computed, expected;
    };
    // The stick's x component q gives -90 q degrees; beyond about 25.11 the tilt is held at 25.
    const tilt_case cases[] = {{0, 0},       {12, 12},      {25, 25},   {25.11f, 25.11f}, {-25.11f, -25.11f},
                               {25.2f, 25},  {-25.2f, -25}, {40, 25},   {-70, -25}};
    combat::gunrot& g = make_aim({0, 0}, [&](combat::gunrot& r) { r.joystick = &stick->object(); });
    for (const tilt_case& c : cases) {
        SCOPED_TRACE(c.computed);
        pivot->set_rotation(with_x_component(-c.computed / 90));
        frames();
        EXPECT_NEAR(tilt_of(g.object().local_rotation()), c.expected, 0.002f);
    }
}

TEST_F(aiming, the_stick_at_rest_holds_the_gun_level_and_a_steep_aim_holds_it_at_the_limit) {
    struct aim_case {
        const char* what;
        vec3 toward;
        float expected;
    };
    const aim_case cases[] = {
        {"at rest", {}, 0}, {"steeply up", {0.2f, 1, 0}, 25}, {"steeply down", {0.2f, -1, 0}, -25}};
    combat::gunrot& g = make_aim({0, 0}, [&](combat::gunrot& r) { r.joystick = &stick->object(); });
    for (const aim_case& c : cases) {
        SCOPED_TRACE(c.what);
        pivot->set_euler_angles({0, 90, 0});  // the stick's rest pose
        if (c.toward != vec3{}) pivot->look_at(pivot->position() + c.toward);
        frames();
        EXPECT_NEAR(tilt_of(g.object().local_rotation()), c.expected, 0.002f);
    }
}

TEST_F(aiming, a_bots_gun_copies_its_controller_within_its_maxangle) {
    struct follow_case {
        float maxangle, computed, expected;
    };
    // The controller's x component q gives -163 q degrees; the limit is passed at 110 z > maxangle.
    const follow_case cases[] = {{25, 0, 0},   {25, 26, 26},  {25, 27, 25},  {25, -26, -26}, {25, -27, -25},
                                 {40, 42, 42}, {40, 44, 40},  {40, -44, -40}};
    game_object& controller = w.create("controller");
    for (const follow_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.maxangle) + " / " + std::to_string(c.computed));
        combat::gunrot& g = make_aim({0, 0}, [&](combat::gunrot& r) {
            r.AI = true;
            r.bot_controller = &controller;
            r.maxangle = c.maxangle;
        });
        controller.set_rotation(with_x_component(-c.computed / 163));
        frames();
        EXPECT_NEAR(tilt_of(g.object().local_rotation()), c.expected, 0.002f);
        g.object().set_active(false);
    }
}

TEST(gunrot_defaults, the_tilt_limit_starts_at_25_degrees) { EXPECT_EQ(combat::gunrot{}.maxangle, 25); }

// Target search -----------------------------------------------------------------------------

struct fighter_spec {
    const char* name;
    vec3 at;
    bool ai, teammate;
    bool health_on = true;
};

struct search_case {
    const char* name;
    bool teammate_gun;
    std::vector<fighter_spec> fighters;
    /// Name of the expected target; "Player" is the hero.
    const char* expected;
};

std::string search_name(const ::testing::TestParamInfo<search_case>& c) { return c.param.name; }

class target_search : public aiming, public ::testing::WithParamInterface<search_case> {};

TEST_P(target_search, picks_the_nearest_opponent_within_reach_or_else_the_hero) {
    const search_case& c = GetParam();
    make_hero().health->object().set_position({0.5f, 0, 0});  // nearest of all, never searched
    combat::hp& owner = make_fighter("owner", {0, 0}, true, c.teammate_gun);
    for (const fighter_spec& f : c.fighters) {
        combat::hp& h = make_fighter(f.name, {f.at.x, f.at.y}, f.ai, f.teammate);
        h.object().set_position(f.at);
        h.set_enabled(f.health_on);
    }
    combat::gunrot& g = make_follower(owner, c.teammate_gun);
    ASSERT_TRUE(g.Player);
    EXPECT_EQ(g.Player->name(), c.expected) << "searched as soon as it is enabled";
    run_for(1.1);
    ASSERT_TRUE(g.Player);
    EXPECT_EQ(g.Player->name(), c.expected) << "and the same again on every search";
}

// Enemy guns go for hired teammates; teammates' guns for enemy bots.
INSTANTIATE_TEST_SUITE_P(
    aiming, target_search,
    ::testing::Values(
        search_case{"enemy_gun_nearest_teammate",
                    false,
                    {{"far", {4, 0}, true, true}, {"near", {-3, 0}, true, true}},
                    "near"},
        search_case{"enemy_gun_tie_keeps_the_first",
                    false,
                    {{"first", {3, 0}, true, true}, {"second", {0, 3}, true, true}},
                    "first"},
        search_case{"enemy_gun_teammate_at_6_falls_back", false, {{"mate", {6, 0}, true, true}}, "Player"},
        search_case{"enemy_gun_teammate_at_5_9_kept", false, {{"mate", {5.9f, 0}, true, true}}, "mate"},
        search_case{"enemy_gun_ignores_enemy_bots", false, {{"enemy", {1, 0}, true, false}}, "Player"},
        search_case{"enemy_gun_measures_in_the_plane",
                    false,
                    {{"deep", {3, 0, -50}, true, true}, {"flat", {3.5f, 0, 0}, true, true}},
                    "deep"},
        search_case{"enemy_gun_nearest_without_health_falls_back",
                    false,
                    {{"unhired", {2, 0}, true, true, false}, {"hired", {4, 0}, true, true}},
                    "Player"},
        search_case{"teammate_gun_nearest_enemy",
                    true,
                    {{"enemy_far", {4, 0}, true, false}, {"mate", {1, 0}, true, true},
                     {"enemy_near", {0, -2}, true, false}},
                    "enemy_near"},
        search_case{"teammate_gun_alone_aims_at_the_hero", true, {{"mate", {1, 0}, true, true}}, "Player"}),
    search_name);

TEST_F(aiming, the_owner_is_never_its_own_target) {
    make_hero().health->object().set_position({0.5f, 0, 0});
    // A teammate's gun on a body that the search would otherwise take.
    combat::hp& owner = make_fighter("owner", {1, 0}, true, false);
    combat::gunrot& g = make_follower(owner, true);
    ASSERT_TRUE(g.Player);
    EXPECT_EQ(g.Player->name(), "Player");
}

// A fighter whose position is not a number is never the target, and does not stand in the way:
// a walk over every fighter that met it first kept it as the nearest, and fell back to the hero.
TEST_F(aiming, a_fighter_whose_position_is_not_a_number_is_passed_over) {
    make_hero().health->object().set_position({0.5f, 0, 0});
    combat::hp& owner = make_fighter("owner", {0, 0}, true);
    make_fighter("lost", {0, 0}, true, true).object().set_position({std::nanf(""), 0, 0});
    combat::hp& mate = make_fighter("mate", {2, 0}, true, true);
    combat::gunrot& g = make_follower(owner);
    EXPECT_EQ(g.Player.get(), &mate.object());
}

TEST_F(aiming, the_search_repeats_every_half_second) {
    make_hero().health->object().set_position({0.5f, 0, 0});
    combat::hp& owner = make_fighter("owner", {0, 0}, true);
    combat::hp& mate = make_fighter("mate", {10, 0}, true, true);
    combat::gunrot& g = make_follower(owner);
    frames();
    EXPECT_EQ(g.Player->name(), "Player");
    mate.object().set_position({2, 0, 0});
    frames(20);
    EXPECT_EQ(g.Player->name(), "Player") << "not before the next search";
    run_for(0.5);
    EXPECT_EQ(g.Player.get(), &mate.object());
}

// The search looks only at fighters near the gun; what it picks must be what a walk over every
// fighter picks. Fighters stand on a half-unit lattice, so equal distances and distances of
// exactly 6 come up often; between searches they move, sleep, lose and regain their tag, change
// side and health, and some ride on a group object that moves as a whole.
struct walk_case {
    const char* name;
    bool grouped;  ///< some fighters ride on a group object
};

class search_against_walk : public aiming, public ::testing::WithParamInterface<walk_case> {
protected:
    /// The search as a walk over every fighter in the tag's order.
    game_object* walk_search(const combat::gunrot& g) {
        game_object* best = nullptr;
        float nearest = 0;
        const vec2 here = g.object().position().xy();
        for (game_object* c : w.find_all_with_tag("Player")) {
            if (c == g.owner.get() || c->name() == "Player") continue;
            const combat::hp& side = *c->get_component<combat::hp>();
            if (!(g.playerteammate ? !side.playerteammate : !side.AI || side.playerteammate)) continue;
            const float d = distance(c->position().xy(), here);
            if (!best || d < nearest) {
                best = c;
                nearest = d;
            }
        }
        const bool keep = best && best->get_component<combat::hp>()->is_active_and_enabled() && nearest < 6;
        return keep ? best : w.find("Player");
    }

    std::mt19937 random{20261224};
    vec3 lattice_point(float half_width) {
        const int steps = static_cast<int>(2 * half_width);
        std::uniform_int_distribution<int> half_units(-steps, steps);
        return {static_cast<float>(half_units(random)) / 2, static_cast<float>(half_units(random)) / 2, 0};
    }
    bool chance(double p) { return std::bernoulli_distribution(p)(random); }
};

TEST_P(search_against_walk, picks_what_a_walk_over_every_fighter_picks) {
    const bool grouped = GetParam().grouped;
    make_hero().health->object().set_position({0, 0, 0});
    game_object& group = w.create("group");
    std::vector<combat::hp*> fighters;
    for (int i = 0; i < 80; ++i) {
        const vec3 at = lattice_point(10);
        combat::hp& f = make_fighter("bot" + std::to_string(i), {at.x, at.y}, true, chance(0.4));
        if (grouped && i % 8 == 0) f.object().set_parent(&group);
        fighters.push_back(&f);
    }
    std::vector<combat::gunrot*> guns;
    for (int i = 0; i < 24; ++i) {
        combat::hp& owner = *fighters[static_cast<size_t>(i) * 3];
        game_object& gun = asleep("gun", &owner.object());
        gun.set_local_position({0.5f, 0.25f, 0});
        auto& g = gun.add_component<combat::gunrot>();
        g.AI = true;
        g.bot_controller = &w.create("controller");
        g.owner = &owner.object();
        g.charactermodel = &w.create("model", &owner.object());
        g.playerteammate = owner.playerteammate;
        gun.set_active(true);
        guns.push_back(&g);
    }
    std::uniform_int_distribution<size_t> any_fighter(0, fighters.size() - 1);
    int disagreements = 0, fallbacks = 0, picks = 0;
    for (int round = 0; round < 60; ++round) {
        for (combat::gunrot* g : guns) {
            // A change or two between any two searches: a grid kept from before must not serve.
            for (int change = 0; change < 2; ++change) {
                game_object& f = fighters[any_fighter(random)]->object();
                combat::hp& h = *f.get_component<combat::hp>();
                switch (std::uniform_int_distribution<int>(0, 6)(random)) {
                    case 0: f.set_position(lattice_point(10)); break;
                    case 1: f.set_active(!f.active_self()); break;
                    case 2: f.set_tag(f.tag() == "Player" ? "Untagged" : "Player"); break;
                    case 3: h.set_enabled(!h.enabled()); break;
                    case 4: h.playerteammate = !h.playerteammate; break;
                    case 5: group.set_position(lattice_point(2)); break;
                    default: break;  // nothing: the grid of the last search serves again
                }
            }
            if (!g->object().active_in_hierarchy()) continue;  // its owner sleeps: no search
            g->object().set_active(false);
            g->object().set_active(true);  // searches at once
            game_object* expected = walk_search(*g);
            if (g->Player.get() != expected) ++disagreements;
            (expected == w.find("Player") ? fallbacks : picks)++;
        }
        run_for(0.6);  // the timed searches, with nothing changed in between
        for (combat::gunrot* g : guns)
            if (g->object().active_in_hierarchy() && g->Player.get() != walk_search(*g)) ++disagreements;
    }
    EXPECT_EQ(disagreements, 0);
    EXPECT_GT(picks, 200) << "the cases must include many opponents picked";
    EXPECT_GT(fallbacks, 200) << "and many falls back to the hero";
}

INSTANTIATE_TEST_SUITE_P(layouts, search_against_walk,
                         ::testing::Values(walk_case{"all_at_the_root", false}, walk_case{"some_grouped", true}),
                         [](const auto& c) { return std::string(c.param.name); });

// Facing ------------------------------------------------------------------------------------

class facing : public aiming {
protected:
    combat::hp* owner = nullptr;
    game_object* model = nullptr;
    combat::hp* mate = nullptr;
    combat::gunrot* gun = nullptr;

    void SetUp() override {
        make_hero().health->object().set_position({0, 20, 0});  // out of reach: the teammate is the target
        owner = &make_fighter("owner", {0, 0}, true);
        mate = &make_fighter("mate", {3, 0}, true, true);
        gun = &make_follower(*owner);
        model = gun->charactermodel.get();
    }
    float model_yaw() const { return model->local_euler_angles().y; }
};

TEST_F(facing, a_bots_model_turns_toward_its_target_and_the_facing_goes_to_its_health) {
    struct side_case {
        const char* what;
        vec2 target;
        float yaw, y;
    };
    const side_case cases[] = {
        {"right", {3, 0}, 0, 1}, {"left", {-3, 1}, 180, -1}, {"right again", {0.01f, 0}, 0, 1}};
    for (const side_case& c : cases) {
        SCOPED_TRACE(c.what);
        mate->object().set_position({c.target.x, c.target.y, 0});
        run_for(0.5);
        ASSERT_EQ(gun->Player.get(), &mate->object());
        EXPECT_NEAR(model_yaw(), c.yaw, 0.01f);
        EXPECT_EQ(owner->y, c.y);
    }
}

TEST_F(facing, a_target_level_in_x_or_without_health_turns_nothing) {
    mate->object().set_position({-3, 0, 0});
    run_for(0.5);
    ASSERT_EQ(owner->y, -1);
    mate->object().set_position({0, 2, 0});  // straight above the gun
    run_for(0.5);
    EXPECT_EQ(owner->y, -1);
    EXPECT_NEAR(model_yaw(), 180, 0.01f);

    mate->object().set_position({3, 0, 0});
    frames(30);  // searched: the teammate, to the right
    ASSERT_EQ(owner->y, 1);
    mate->object().set_position({-3, 0, 0});
    mate->set_enabled(false);
    frames(3);  // before the next search drops it
    ASSERT_EQ(gun->Player.get(), &mate->object());
    EXPECT_EQ(owner->y, 1) << "a target whose health is off does not turn the bot";
}

TEST_F(facing, a_look_at_pivot_leaves_the_facing_alone) {
    owner->y = 7;
    gun->bot_controller = nullptr;  // now a look-at pivot
    mate->object().set_position({-3, 0, 0});
    run_for(0.6);
    EXPECT_EQ(owner->y, 7);
    EXPECT_NEAR(model_yaw(), 0, 0.01f);
}

// Look-at pivots ----------------------------------------------------------------------------

TEST_F(aiming, a_look_at_pivot_points_its_forward_axis_at_the_target_and_refills_it) {
    game_object& hero_body = make_hero().health->object();
    hero_body.set_position({4, 3, 0});
    combat::gunrot& g = make_aim({0, 0}, [&](combat::gunrot& r) { r.AI = true; });
    frames();
    vec3 forward = g.object().rotation() * vec3{0, 0, 1};
    EXPECT_NEAR(forward.x, 0.8f, 1e-4f);
    EXPECT_NEAR(forward.y, 0.6f, 1e-4f);
    g.Player = nullptr;
    hero_body.set_position({0, -5, 0});
    frames();
    EXPECT_EQ(g.Player.get(), &hero_body) << "a missing target is the hero again at once";
    forward = g.object().rotation() * vec3{0, 0, 1};
    EXPECT_NEAR(forward.y, -1, 1e-4f);
}

}  // namespace
}  // namespace lf::testing
