// Whom a bot follows and how it changes storey: the stair it chooses, standing still on a
// neighbouring platform, the climb itself, the gun's target taken up within 7 or 8 units, and
// the timed decisions that stop while the controller is switched off.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bot_fixture.h"

namespace lf::testing {
namespace {

class targeting : public bot_fixture {
protected:
    /// The bots' storeys, far below the hero's: only their numbers tie them to his.
    static constexpr float lower_top = 20;
    static constexpr float upper_top = 24;

    /// A wide storey under the bot with the given number and place.
    game_object& bot_floor(int level, int index = 0, float top = lower_top) {
        return storey("storey " + std::to_string(level), 0, top, 40, level, index);
    }
    /// A stair whose trigger reaches from just under the lower storey's top to `to_y`.
    game_object& low_stair(const std::string& name, float x, float to_y = lower_top + 2) {
        return named_stair(name, x, lower_top - 0.4f, to_y);
    }
    /// Lets the hero land and the hero's storey be read, then wakes the bot.
    bots::bot& bot_after_settling(const controller_layout& l) {
        settle();
        return make_bot(l);
    }
};

// The stair chosen ---------------------------------------------------------------------------

struct named_x {
    const char* name;
    float x;
};

struct choice_case {
    const char* name;
    int bot_level, hero_level;
    float bot_x;
    std::vector<named_x> stairs;
    size_t chosen;
};

class stair_choice : public targeting, public ::testing::WithParamInterface<choice_case> {};

TEST_P(stair_choice, up_nearest_to_the_bot_down_nearest_to_the_followed_fighter_ties_to_the_first) {
    const choice_case& c = GetParam();
    put_hero_on(c.hero_level, 0);
    bot_floor(c.bot_level);
    std::vector<game_object*> stairs;
    for (const named_x& s : c.stairs) stairs.push_back(&low_stair(s.name, s.x));
    bots::bot& b = bot_after_settling({.at = standing(c.bot_x, lower_top), .smart = true});
    run_for(0.52);  // the second decision, the first one with the ground read
    ASSERT_EQ(b.mylevel, c.bot_level);
    ASSERT_EQ(b.level, c.hero_level);
    EXPECT_EQ(b.mystep.get(), stairs[c.chosen]);
    EXPECT_EQ(b.steps.size(), stairs.size());
    EXPECT_FLOAT_EQ(b.target.x, stairs[c.chosen]->position().x);
    EXPECT_EQ(b.stoppingdistance, 0);
    EXPECT_FALSE(b.alivetarget);

    const float start = at(b).x;
    frames(8);
    const float way = stairs[c.chosen]->position().x - start;
    EXPECT_NEAR(at(b).x - start, std::copysign(std::min(std::abs(way), 8 * b.speed), way), 1e-4f)
        << "walks toward it";
}

INSTANTIATE_TEST_SUITE_P(
    storeys, stair_choice,
    ::testing::Values(
        choice_case{"up_the_nearer_on_the_right", 1, 2, 0, {{"steps 1-2", -10}, {"steps 1-2", 4}}, 1},
        choice_case{"up_the_nearer_on_the_left", 1, 2, 0, {{"steps 1-2", -3}, {"steps 1-2", 6}}, 0},
        choice_case{"up_equally_near_keeps_the_first", 1, 2, 0, {{"steps 1-2", -4}, {"steps 1-2", 4}}, 0},
        choice_case{"up_equally_near_other_order", 1, 2, 0, {{"steps 1-2", 4}, {"steps 1-2", -4}}, 0},
        choice_case{"up_only_the_wanted_name", 1, 3, 0, {{"steps 2-3", 1}, {"steps 1-2", 8}}, 1},
        choice_case{"down_nearest_to_the_hero_not_the_bot", 2, 1, 8, {{"steps 1-2", 7}, {"steps 1-2", -2}},
                    1},
        choice_case{"down_equally_near_the_hero_keeps_the_first", 2, 1, 8,
                    {{"steps 1-2", 2}, {"steps 1-2", -2}}, 0},
        choice_case{"down_from_storey_3", 3, 1, 0, {{"steps 1-2", 1}, {"steps 2-3", 5}}, 1}),
    case_name<choice_case>);

TEST_F(targeting, with_no_stair_of_the_wanted_name_the_bot_keeps_walking_to_its_last_point) {
    put_hero_on(2, 0);
    bot_floor(1);
    low_stair("steps 2-3", 2);
    bots::bot& b = bot_after_settling({.at = standing(0, lower_top), .smart = true});
    run_for(0.1);
    b.target = {-6, at(b).y};
    run_for(1.2);  // two decisions
    EXPECT_NEAR(at(b).x, -6, 1e-4f);
    EXPECT_FALSE(b.alivetarget) << "and does not chase";
    EXPECT_FALSE(b.mystep);
}

// The stairs are listed again only when one changed: each change must show at the next search.
TEST_F(targeting, a_stair_that_comes_moves_goes_out_or_is_renamed_counts_from_the_next_decision) {
    put_hero_on(2, 0);
    bot_floor(1);
    game_object& far = low_stair("steps 1-2", 12);
    bots::bot& b = bot_after_settling({.at = standing(0, lower_top), .smart = true});
    b.speed = 0;  // stands where it is, so that only the stairs change
    run_for(0.52);
    ASSERT_EQ(b.mystep.get(), &far);
    game_object& near = low_stair("steps 1-2", 3);
    run_for(0.5);
    EXPECT_EQ(b.mystep.get(), &near) << "a new stair";
    EXPECT_EQ(b.steps.size(), 2u);
    near.set_position({-20, near.position().y, 0});
    run_for(0.5);
    EXPECT_EQ(b.mystep.get(), &far) << "a stair moved away";
    far.set_active(false);
    run_for(0.5);
    EXPECT_EQ(b.mystep.get(), &near) << "a stair switched off";
    EXPECT_EQ(b.steps.size(), 1u);
    far.set_active(true);
    near.set_name("steps 2-3");
    run_for(0.5);
    EXPECT_EQ(b.mystep.get(), &far) << "a stair renamed";
    w.destroy(far);
    run_for(0.5);
    EXPECT_FALSE(b.mystep) << "the last of its name destroyed";
    EXPECT_EQ(b.steps.size(), 1u);
}

// A stair at a place that is no number: the list's rule, whose comparisons it never wins once
// chosen, still decides.
TEST_F(targeting, a_stair_placed_at_no_number_keeps_the_choice_of_the_list_rule) {
    put_hero_on(2, 0);
    bot_floor(1);
    game_object& lost = w.create("steps 1-2");  // a marker alone: no collider to place
    lost.set_tag("Finish");
    lost.set_position({std::nanf(""), lower_top, 0});
    low_stair("steps 1-2", 2);
    bots::bot& b = bot_after_settling({.at = standing(0, lower_top), .smart = true});
    b.speed = 0;
    run_for(0.52);
    EXPECT_EQ(b.mystep.get(), &lost) << "the first of the name, as no distance is smaller than none";
}

// The hero's storey ----------------------------------------------------------------------------

struct same_level_case {
    const char* name;
    int bot_index;
    bool looks_for_a_stair;
};

class same_level : public targeting, public ::testing::WithParamInterface<same_level_case> {};

TEST_P(same_level, on_a_neighbouring_platform_looks_for_the_stair_up_and_stands_else_chases) {
    const same_level_case& c = GetParam();
    put_hero_on(1, 3);
    bot_floor(1, c.bot_index);
    game_object& up = low_stair("steps 1-2", 3);
    bots::bot& b = bot_after_settling({.at = standing(9, lower_top), .smart = true});
    run_for(0.52);
    EXPECT_EQ(b.b, c.looks_for_a_stair);
    const float start = at(b).x;
    run_for(1);
    if (c.looks_for_a_stair) {
        EXPECT_EQ(b.mystep.get(), &up);
        EXPECT_EQ(at(b).x, start) << "does not walk to it";
        EXPECT_FALSE(b.alivetarget);
    } else {
        EXPECT_TRUE(b.alivetarget == object_ref(body));
        EXPECT_EQ(b.stoppingdistance, b.firedistance);
        EXPECT_NEAR(at(b).x, hero_at().x + b.firedistance, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(indexes, same_level,
                         ::testing::Values(same_level_case{"next_place_up", 4, true},
                                           same_level_case{"next_place_down", 2, true},
                                           same_level_case{"two_places_apart", 5, false},
                                           same_level_case{"same_place", 3, false}),
                         case_name<same_level_case>);

TEST_F(targeting, on_a_neighbouring_platform_a_bot_already_on_the_stair_climbs_it) {
    put_hero_on(1, 0);
    bot_floor(1, 1);
    low_stair("steps 1-2", 9);
    bots::bot& b = bot_after_settling({.at = standing(9, lower_top), .smart = true});
    run_for(0.52);
    ASSERT_TRUE(b.b);
    frames();
    EXPECT_FLOAT_EQ(probe_of(b).seen.y, b.speed + 3);
}

TEST_F(targeting, an_enemy_that_is_not_smart_chases_horizontally_on_another_storey) {
    put_hero_on(2, 0);
    bot_floor(1);
    low_stair("steps 1-2", 7);
    bots::bot& b = bot_after_settling({.at = standing(9, lower_top)});
    run_for(2.5);
    EXPECT_TRUE(b.alivetarget == object_ref(body)) << "chases whatever the storeys";
    EXPECT_NEAR(at(b).x, hero_at().x + b.firedistance, 1e-4f);
    EXPECT_NEAR(at(b).y, standing(0, lower_top).y, 0.05f) << "on its own storey";
    EXPECT_FALSE(b.mystep) << "never looks for a stair";
    EXPECT_EQ(b.mylevel, 0) << "nor reads the storeys";
}

// The climb ------------------------------------------------------------------------------------

struct climb_case {
    const char* name;
    bool up;
};

class stair_climb : public targeting, public ::testing::WithParamInterface<climb_case> {};

TEST_P(stair_climb, holds_speed_plus_3_up_or_minus_speed_down_until_the_stair_is_lost) {
    const bool up = GetParam().up;
    put_hero_on(up ? 2 : 1, 0);
    // Down: the bot stands on the upper storey over the stair's top.
    bot_floor(up ? 1 : 2, 0, up ? lower_top : upper_top);
    if (up) low_stair("steps 1-2", 0);
    else named_stair("steps 1-2", 0, upper_top - 2, upper_top + 0.4f);
    bots::bot& b = bot_after_settling({.at = standing(0, up ? lower_top : upper_top), .smart = true,
                                       .speed = 1.5f});
    const float climb = up ? b.speed + 3 : -b.speed;
    ASSERT_TRUE(run_until([&] { return probe_of(b).seen.y == climb; }, 40));
    int held = 0;
    while (b.curstep && held < 200) {
        EXPECT_FLOAT_EQ(probe_of(b).seen.y, climb);
        EXPECT_TRUE(b.col->is_trigger()) << "passes through the platforms";
        frames();
        ++held;
    }
    EXPECT_GT(held, 10) << "moved along the stair";
    EXPECT_LT(held, 200) << "left the stair";
    frames(2);
    EXPECT_LT(probe_of(b).seen.y, climb - 0.1f) << "no push once the stair is lost";
}

INSTANTIATE_TEST_SUITE_P(ways, stair_climb,
                         ::testing::Values(climb_case{"up", true}, climb_case{"down", false}),
                         case_name<climb_case>);

// A teammate decides in every physics step and a smart enemy every 0.5 s; each decision on the
// stair pushes, but one chain of pushes runs however many decisions come.
struct one_chain_case {
    const char* name;
    bool teammate;
};

class one_climb : public targeting, public ::testing::WithParamInterface<one_chain_case> {};

TEST_P(one_climb, decisions_on_the_stair_keep_one_climb_going) {
    const bool teammate = GetParam().teammate;
    put_hero_on(2, 0);
    bot_floor(1);
    low_stair("steps 1-2", 0, lower_top + 60);  // long enough for many decisions
    bots::bot& b = bot_after_settling({.at = standing(0, lower_top), .teammate = teammate,
                                       .smart = !teammate, .speed = 0.1f});
    const size_t before = w.routines().live_count();
    const float climb = b.speed + 3;
    ASSERT_TRUE(run_until([&] { return probe_of(b).seen.y == climb; }, 60));
    for (int frame = 0; frame < 150; ++frame) {
        ASSERT_TRUE(b.curstep) << "still on the stair at frame " << frame;
        EXPECT_LE(w.routines().live_count(), before + 1) << "frame " << frame;
        EXPECT_FLOAT_EQ(probe_of(b).seen.y, climb);
        frames();
    }
}

INSTANTIATE_TEST_SUITE_P(sides, one_climb,
                         ::testing::Values(one_chain_case{"teammate", true}, one_chain_case{"smart_enemy", false}),
                         case_name<one_chain_case>);

TEST_F(targeting, a_teammate_walking_to_a_stair_stops_once_the_gap_is_below_1) {
    put_hero_on(2, 0);
    bot_floor(1);
    game_object& up = low_stair("steps 1-2", 6);
    bots::bot& b = bot_after_settling({.at = standing(0, lower_top), .teammate = true});
    run_for(1);
    EXPECT_EQ(b.mystep.get(), &up);
    EXPECT_EQ(b.stoppingdistance, 1) << "following the hero overrides the stair's 0";
    EXPECT_NEAR(up.position().x - at(b).x, 0.75f, 1e-4f);
}

// Changing storey in a battle's layout: the upper storey runs on over the stair, whose trigger
// reaches from just over the lower platform to a little above the upper one. A teammate stops
// short of a stair point by up to 1, so it needs a stair wider than the battle's.
struct storey_case {
    const char* name;
    bool up;
    bool teammate;
    float stair_width;
};

class storey_change : public targeting, public ::testing::WithParamInterface<storey_case> {};

TEST_P(storey_change, a_bot_walks_to_the_stair_and_ends_standing_on_the_hero_storey) {
    const storey_case& c = GetParam();
    put_hero_on(c.up ? 2 : 1, 0);
    storey("lower", 0, lower_top, 16, 1, 0);
    game_object& upper = storey("upper", 0, upper_top, 16, 2, 0);
    game_object& lower = *w.find("lower");
    game_object& s = named_stair("steps 1-2", 5, lower_top + 0.2f, upper_top + 0.4f);
    auto& box = *s.get_component<box_collider2d>();
    box.set_size({c.stair_width, box.size().y});
    bots::bot& b = bot_after_settling({.at = standing(0, c.up ? lower_top : upper_top),
                                       .teammate = c.teammate, .smart = !c.teammate, .speed = 0.1f});
    game_object& goal = c.up ? upper : lower;
    const float goal_y = (c.up ? upper_top : lower_top) + bot_half_height;
    const bool arrived = run_until(
        [&] { return b.triggercomp->triggerobj.get() == &goal && std::abs(at(b).y - goal_y) < 0.05f; },
        1000);
    EXPECT_TRUE(arrived) << "stuck at " << at(b).x << ", " << at(b).y;
    run_for(2);
    EXPECT_EQ(b.mylevel, c.up ? 2 : 1);
    EXPECT_NEAR(at(b).y, goal_y, 0.05f) << "stands on it";
}

INSTANTIATE_TEST_SUITE_P(ways, storey_change,
                         ::testing::Values(storey_case{"enemy_up", true, false, 1},
                                           storey_case{"enemy_down", false, false, 1},
                                           storey_case{"teammate_up_by_a_wide_stair", true, true, 2},
                                           storey_case{"teammate_down_by_a_wide_stair", false, true, 2}),
                         case_name<storey_case>);

// Whom an enemy or a teammate follows -----------------------------------------------------------

struct follow_case {
    const char* name;
    bool teammate;
    enum { other_side, hero } aimed;
    float distance;
    bool alive;
    bool follows;
};

class follow_gun_target : public targeting, public ::testing::WithParamInterface<follow_case> {};

TEST_P(follow_gun_target, takes_up_what_the_gun_aims_at_within_7_for_an_enemy_8_for_a_teammate) {
    const follow_case& c = GetParam();
    put_hero_on(1, 0);
    bot_floor(1, 5);  // far along the hero's storey: both sides simply chase
    bots::bot& b = bot_after_settling({.at = standing(0, lower_top), .teammate = c.teammate,
                                       .firedistance = 50});
    frames(5);
    const vec3 here = at(b);
    object_ref aimed = body;
    if (c.aimed == follow_case::other_side) {
        combat::hp& f = fighter("fighter", {here.x + c.distance, here.y}, !c.teammate);
        f.set_enabled(c.alive);
        aimed = &f.object();
    }
    // A teammate already follows someone else when its gun falls back to the hero.
    object_ref before = body;
    if (c.aimed == follow_case::hero) {
        before = &fighter("enemy", {here.x + 3, here.y}, false).object();
        b.Player = before;
    }
    b.rot_gun->Player = aimed;
    run_for(0.6);
    EXPECT_TRUE(b.Player == (c.follows ? aimed : before));
}

INSTANTIATE_TEST_SUITE_P(
    distances, follow_gun_target,
    ::testing::Values(follow_case{"enemy_at_7", false, follow_case::other_side, 7, true, true},
                      follow_case{"enemy_at_7_5", false, follow_case::other_side, 7.5f, true, false},
                      follow_case{"enemy_near_but_dead", false, follow_case::other_side, 3, false, false},
                      follow_case{"teammate_at_8", true, follow_case::other_side, 8, true, true},
                      follow_case{"teammate_at_8_5", true, follow_case::other_side, 8.5f, true, false},
                      follow_case{"teammate_near_but_dead", true, follow_case::other_side, 3, false, false},
                      follow_case{"teammate_takes_the_hero_at_any_distance", true, follow_case::hero, 30,
                                  true, true}),
    case_name<follow_case>);

TEST_F(targeting, a_chased_fighter_removed_between_decisions_leaves_its_point_to_walk_to) {
    put_hero_on(2, 0);
    bot_floor(1);
    settle();
    const vec2 start = standing(0, lower_top);
    combat::hp& f = fighter("teammate", {6, start.y}, true);
    bots::bot& b = make_bot({.at = start, .firedistance = 2});
    b.rot_gun->Player = &f.object();
    ASSERT_TRUE(run_until([&] { return b.alivetarget == object_ref(&f.object()); }, 150));
    frames(4);
    w.destroy(f.object());
    frames();  // removed at the end of this frame
    ASSERT_FALSE(b.Player);
    frames();
    EXPECT_TRUE(b.Player == object_ref(body)) << "the hero again, at the next physics step";
    EXPECT_FALSE(b.alivetarget);
    frames(30);
    EXPECT_EQ(at(b).x, 6 - 1.75f) << "the point walk stops once the gap is under 2, not at 2";
    ASSERT_TRUE(run_until([&] { return b.alivetarget == object_ref(body); }, 120)) << "next decision";
}

// The timed decisions -----------------------------------------------------------------------------

struct period_case {
    const char* name;
    bool smart;
    double period;
};

class decision_period : public targeting, public ::testing::WithParamInterface<period_case> {};

TEST_P(decision_period, an_enemy_decides_every_0_5_s_when_smart_else_every_2_s) {
    const period_case& c = GetParam();
    put_hero_on(1, 0);
    bot_floor(1, 5);
    bots::bot& b = bot_after_settling({.at = standing(9, lower_top), .smart = c.smart});
    // A smart bot's first decision comes before its ground sensor has reported.
    ASSERT_TRUE(run_until([&] { return static_cast<bool>(b.alivetarget); }, 30));
    b.alivetarget = nullptr;
    run_for(c.period - 0.1);
    EXPECT_FALSE(b.alivetarget);
    run_for(0.2);
    EXPECT_TRUE(b.alivetarget == object_ref(body));
}

INSTANTIATE_TEST_SUITE_P(kinds, decision_period,
                         ::testing::Values(period_case{"smart", true, 0.5}, period_case{"plain", false, 2}),
                         case_name<period_case>);

TEST_F(targeting, the_decisions_stop_while_the_controller_is_off_and_start_again_when_it_is_on) {
    put_hero_on(1, 0);
    bot_floor(1, 5);
    bots::bot& b = bot_after_settling({.at = standing(9, lower_top), .smart = true});
    combat::hp& f = fighter("teammate", {12, at(b).y}, true);
    run_for(0.1);
    b.set_enabled(false);
    run_for(0.6);  // the wait under way ends, and with it both chains
    b.alivetarget = nullptr;
    b.rot_gun->Player = &f.object();
    const float off_x = at(b).x;
    run_for(2);
    EXPECT_FALSE(b.alivetarget) << "no route decision";
    EXPECT_TRUE(b.Player == object_ref(body)) << "nor the gun's target taken up";
    EXPECT_EQ(at(b).x, off_x) << "and no physics step";

    b.set_enabled(true);
    EXPECT_TRUE(b.Player == object_ref(&f.object())) << "both run at once on enabling";
    EXPECT_TRUE(b.alivetarget == object_ref(body)) << "the decision came first";
    frames();
    EXPECT_NE(at(b).x, off_x);
}

// A bot switched off (asleep outside its zone) while it follows a fighter that is then removed:
// switched on again, its first decision comes before any physics step has found the hero again.
struct woken_case {
    const char* name;
    bool smart;  ///< above the hero: looks for the stair down, near the fighter it follows
};

class woken_after_removal : public targeting, public ::testing::WithParamInterface<woken_case> {};

TEST_P(woken_after_removal, decides_without_the_removed_fighter_then_follows_the_hero) {
    const woken_case& c = GetParam();
    put_hero_on(1, 0);
    bot_floor(2);
    low_stair("steps 1-2", -6);
    bots::bot& b = bot_after_settling({.at = standing(0, lower_top), .smart = c.smart});
    combat::hp& f = fighter("teammate", {3, at(b).y}, true);
    b.rot_gun->Player = &f.object();
    ASSERT_TRUE(run_until([&] { return b.Player == object_ref(&f.object()); }, 30));
    b.set_enabled(false);
    w.destroy(f.object());
    frames();
    b.rot_gun->Player = nullptr;
    b.set_enabled(true);  // the decision runs now, with no one to follow
    EXPECT_FALSE(b.Player);
    EXPECT_FALSE(b.alivetarget);
    frames();
    EXPECT_TRUE(b.Player == object_ref(body));
    ASSERT_TRUE(run_until([&] { return b.alivetarget == object_ref(body) || b.mystep; }, 120))
        << "the next decision follows the hero";
}

INSTANTIATE_TEST_SUITE_P(kinds, woken_after_removal,
                         ::testing::Values(woken_case{"plain_chases", false},
                                           woken_case{"smart_looks_for_the_stair_down", true}),
                         case_name<woken_case>);

}  // namespace
}  // namespace lf::testing
