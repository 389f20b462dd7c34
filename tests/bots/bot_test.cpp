// A bot on its feet: the chase and the point walk with their stopping distances, standing still
// while it looks for a stair, facing whom it follows, giving way to the hero, walking feedback,
// and stopping when it dies.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bot_fixture.h"

namespace lf::testing {
namespace {

class bot_test : public bot_fixture {
protected:
    static constexpr float hero_floor = floor_top;
    /// A storey of its own, far from the hero's, where the hero's level is not the bot's.
    static constexpr float side_floor = 20;

    /// Gap along x from the hero, signed.
    float gap(const bots::bot& b) const { return at(b).x - hero_at().x; }
};

// The chase ----------------------------------------------------------------------------------

struct chase_case {
    const char* name;
    bool teammate;
    float firedistance;
    // Both gaps are signed like gap(): negative is left of the hero. The bot is placed at this x,
    // which works as a gap because the hero stands at x 0.
    float start_gap;
    float end_gap;
    // Frames in which x changed at all, so a bot that should stand must keep its x exactly.
    int moving_steps;
};

class bot_chase : public bot_test, public ::testing::WithParamInterface<chase_case> {};

TEST_P(bot_chase, walks_by_speed_until_the_first_step_that_ends_within_the_stopping_distance) {
    const chase_case& c = GetParam();
    settle();
    bots::bot& b = make_bot({.at = standing(c.start_gap, hero_floor), .teammate = c.teammate,
                             .firedistance = c.firedistance});
    std::vector<float> moves;
    // The longest walk in the table takes 8 frames; the rest of the 40 show that the bot stays
    // where it stopped.
    for (int i = 0; i < 40; ++i) {
        const float before = at(b).x;
        frames();
        if (at(b).x != before) moves.push_back(std::abs(at(b).x - before));
    }
    EXPECT_NEAR(gap(b), c.end_gap, 1e-4f);
    EXPECT_EQ(static_cast<int>(moves.size()), c.moving_steps);
    for (float m : moves) EXPECT_NEAR(m, 0.25f, 1e-4f) << "one step of `speed` at a time";
    // Reaching the stopping distance ends the steps, not the pursuit: the hero is still the one
    // followed.
    EXPECT_TRUE(b.alivetarget == object_ref(body));
}

// The gap is tested before a step and a step is not shortened. From 5.5 the bot goes to 5.25 and 5
// and stops; from 5.6 it goes to 5.35, 5.1 and 4.85, as 5.1 is still too far. A teammate stops at
// 1 whatever its firing distance: from 3 that is 8 steps of 0.25.
INSTANTIATE_TEST_SUITE_P(
    stopping_distances, bot_chase,
    ::testing::Values(chase_case{"enemy_within_reach_stays", false, 5, 3, 3, 0},
                      chase_case{"enemy_at_5_5_stops_at_5", false, 5, 5.5f, 5, 2},
                      chase_case{"enemy_at_5_6_passes_5_once", false, 5, 5.6f, 4.85f, 3},
                      chase_case{"enemy_from_the_left", false, 5, -5.5f, -5, 2},
                      chase_case{"teammate_stops_1_from_the_hero", true, 5, 3, 1, 8},
                      chase_case{"teammate_with_a_short_reach_too", true, 0.5f, 3, 1, 8}),
    case_name<chase_case>);

// The point walk -----------------------------------------------------------------------------

/// A smart enemy on a storey of its own numbered 0, below the hero's storey 1. No stair leads
/// up from storey 0, so its decisions leave the point it walks to as the test sets it.
class point_walk : public bot_test {
protected:
    /// The bot's storey lies so that a bot standing on it has its centre near y = 0.
    static constexpr float low_floor = -bot_half_height - 0.02f;

    // The platform runs from x -8 to -1, which leaves room for a walk from -3 to -6. The bot is
    // laid out 0.02 above the floor, and the frames after that give it time to come to rest before
    // a test notes its position.
    bots::bot& make_walker(float x) {
        storey("low", -4.5f, low_floor, 7, 0, 0);
        settle();
        bots::bot& b = make_bot({.at = standing(x, low_floor), .smart = true});
        frames(5);
        return b;
    }
};

struct near_zero_case {
    const char* name;
    vec2 target;
    bool walked;
};

class near_zero_target : public point_walk, public ::testing::WithParamInterface<near_zero_case> {};

TEST_P(near_zero_target, a_point_whose_squared_length_is_below_1e_10_is_no_point) {
    const near_zero_case& c = GetParam();
    bots::bot& b = make_walker(-3);
    b.target = c.target;
    const float start = at(b).x;
    // Four steps of 0.25 take the bot from -3 to -2. More of them would bring it near the
    // platform's edge at -1.
    frames(4);
    EXPECT_EQ(at(b).x != start, c.walked);
    if (c.walked) {
        EXPECT_NEAR(at(b).x, start + 4 * b.speed, 1e-3f);
    }
}

// The limit lies between the last two cases: 2 x (7e-6)^2 is 9.8e-11, just below 1e-10, and
// (1.1e-5)^2 is 1.21e-10, just above. The points lie this close to the origin because the whole
// length counts, not the distance from the bot.
INSTANTIATE_TEST_SUITE_P(
    targets, near_zero_target,
    ::testing::Values(near_zero_case{"origin", {0, 0}, false},
                      near_zero_case{"squared_length_9_8e_11", {7e-6f, 7e-6f}, false},
                      near_zero_case{"squared_length_1_21e_10", {0, 1.1e-5f}, true}),
    case_name<near_zero_case>);

struct point_case {
    const char* name;
    float stopping;
    // Offsets from where the bot came to rest, not places in the world; negative is to the left.
    float target_dx;
    float end_dx;
};

class point_stop : public point_walk, public ::testing::WithParamInterface<point_case> {};

TEST_P(point_stop, walks_while_the_gap_is_at_least_the_stopping_distance) {
    const point_case& c = GetParam();
    bots::bot& b = make_walker(-3);
    const vec3 start = at(b);
    b.target = {start.x + c.target_dx, start.y};
    b.stoppingdistance = c.stopping;
    // Reaching a point 3 away takes 12 steps, so 25 frames also show that the bot doesn't go past
    // it or turn back.
    frames(25);
    EXPECT_NEAR(at(b).x - start.x, c.end_dx, 1e-4f);
}

// With a stopping distance of 1 the bot still steps at a gap of exactly 1, unlike in the chase: 8
// steps bring the gap from 3 to 1, and a ninth ends at 0.75, which is 2.25 from the start. With 0
// it ends on the point itself.
INSTANTIATE_TEST_SUITE_P(
    stopping_distances, point_stop,
    ::testing::Values(point_case{"stair_point_reached_exactly", 0, -3, -3},
                      point_case{"a_gap_of_exactly_1_still_walks", 1, -3, -2.25f},
                      point_case{"already_closer_than_the_stopping_distance", 1, -0.5f, 0}),
    case_name<point_case>);

class point_height : public point_walk, public ::testing::WithParamInterface<float> {};

TEST_P(point_height, a_point_above_or_below_is_walked_to_at_the_bots_own_height) {
    bots::bot& b = make_walker(-3);
    const vec3 start = at(b);
    b.target = {start.x - 3, start.y + GetParam()};
    b.stoppingdistance = 0;
    frames(25);
    // The full 3 along x is covered although the point is 2 higher or lower, so the height neither
    // shortens the walk nor keeps it from ending.
    EXPECT_NEAR(at(b).x, start.x - 3, 1e-4f);
    EXPECT_NEAR(at(b).y, start.y, 0.05f) << "on its floor, whatever the point's height";
}

INSTANTIATE_TEST_SUITE_P(points, point_height, ::testing::Values(2.0f, -2.0f), [](const auto& p) {
    return std::string(p.param > 0 ? "above" : "below");
});

// Looking for a stair: `b` holds the bot still -------------------------------------------------

struct hold_case {
    const char* name;
    bool b;
    bool chasing;  ///< else walks to a point
};

class holding : public point_walk, public ::testing::WithParamInterface<hold_case> {};

TEST_P(holding, while_b_is_set_neither_walk_moves_the_bot) {
    const hold_case& c = GetParam();
    bots::bot& b = make_walker(-3);
    frames(20);  // just after a decision: the next one is 0.5 s away
    b.b = c.b;
    if (c.chasing) {
        // The hero is to the right of the bot and the point set below is to its left, so either
        // walk would show as a change of x.
        b.alivetarget = body;
        b.stoppingdistance = 1;
    }
    b.target = {-6, at(b).y};
    const float start = at(b).x;
    // Kept short so that the run ends before the next decision can replace what the test has set.
    frames(10);
    EXPECT_EQ(at(b).x != start, !c.b);
}

// The two cases without the flag use the same set-up and must move; otherwise standing still in
// the first two would prove nothing.
INSTANTIATE_TEST_SUITE_P(flags, holding,
                         ::testing::Values(hold_case{"b_holds_a_chase", true, true},
                                           hold_case{"b_holds_a_point_walk", true, false},
                                           hold_case{"a_chase_without_b", false, true},
                                           hold_case{"a_point_walk_without_b", false, false}),
                         case_name<hold_case>);

// Facing --------------------------------------------------------------------------------------

struct facing_case {
    const char* name;
    float bot_x;
    enum { none, dead, inactive, alive } gun_target;
    // Expected turn of the model: 180 faces left, 0 faces right, and 90 is the starting value,
    // left alone.
    float yaw;
    float side;
};

class bot_facing : public bot_test, public ::testing::WithParamInterface<facing_case> {};

TEST_P(bot_facing, turns_toward_the_followed_fighter_only_while_the_gun_has_no_live_target) {
    const facing_case& c = GetParam();
    storey("side", 0, side_floor, 30, 1, 0);
    settle();
    // A firing distance of 50 is far more than the gap to the hero, so the bot has no reason to
    // walk and only its facing changes.
    bots::bot& b = make_bot({.at = standing(c.bot_x, side_floor), .firedistance = 50});
    // Neither facing gives 90, so a model that nobody turned can be told from one turned either
    // way.
    b.charactermodel->set_local_euler_angles({0, 90, 0});
    if (c.gun_target != facing_case::none) {
        // The fighter is of the hero's side, hence an enemy of the bot, and stands to its right
        // while the hero is to its left. Turning toward the wrong one would give 0 instead of 180.
        combat::hp& aimed = fighter("teammate", {c.bot_x + 2, side_floor + 1}, true);
        if (c.gun_target == facing_case::dead) aimed.set_enabled(false);
        if (c.gun_target == facing_case::inactive) aimed.object().set_active(false);
        // The gun's own search is switched off by the fixture, so this target stays until the test
        // ends.
        b.rot_gun->Player = &aimed.object();
    }
    frames(3);
    EXPECT_EQ(b.charactermodel->local_euler_angles().y, c.yaw);
    EXPECT_EQ(b.object().get_component<combat::hp>()->y, c.side);
}

INSTANTIATE_TEST_SUITE_P(
    gun_targets, bot_facing,
    ::testing::Values(facing_case{"hero_to_the_left", 3, facing_case::none, 180, -1},
                      facing_case{"hero_to_the_right", -3, facing_case::none, 0, 1},
                      facing_case{"gun_target_dead", 3, facing_case::dead, 180, -1},
                      facing_case{"gun_target_inactive", 3, facing_case::inactive, 180, -1},
                      facing_case{"gun_target_alive_leaves_it_to_the_gun", 3, facing_case::alive, 90, 0},
                      facing_case{"same_x_as_the_hero", 0, facing_case::none, 90, 0}),
    case_name<facing_case>);

// Giving way to the hero ------------------------------------------------------------------------

TEST_F(bot_test, the_hero_walks_through_a_bot_that_neither_blocks_him_nor_falls) {
    settle();
    // The long firing distance keeps the bot standing, so it is the hero alone who closes the gap.
    bots::bot& b = make_bot({.at = standing(3, hero_floor), .firedistance = 50});
    frames(10);
    const float rest_y = at(b).y;
    hold(btnright);
    ASSERT_TRUE(run_until([&] { return b.bottofon->isconnectedtoplayer; }, 60));
    // The sensor's flag is set first; one more frame lets the bot act on it.
    frames();
    EXPECT_TRUE(b.col->is_trigger());
    // A trigger is not held up by the floor, so without this the bot would drop through it.
    EXPECT_EQ(b.rb->gravity_scale(), 0);
    EXPECT_FALSE(b.rb->is_kinematic()) << "the blocked sensor leaves the kinematic flag";
    // The sensor reaches 1 to each side of the bot, so the hero's centre is then just beyond its
    // edge.
    ASSERT_TRUE(run_until([&] { return hero_at().x > at(b).x + 1.05f; }, 60)) << "walks past the bot";
    release(btnright);
    ASSERT_TRUE(run_until([&] { return !b.bottofon->isconnectedtoplayer; }, 30));
    EXPECT_NEAR(at(b).y, rest_y, 1e-3f) << "did not sink while it had no gravity";
    frames();
    EXPECT_FALSE(b.col->is_trigger());
    EXPECT_EQ(b.rb->gravity_scale(), 1.5f) << "the scale read on creation";
}

TEST_F(bot_test, a_free_sensor_makes_a_kinematic_body_move_again) {
    settle();
    bots::bot& b = make_bot({.at = standing(3, hero_floor), .firedistance = 50});
    b.rb->set_kinematic(true);  // as the sensor leaves a bot switched off while the hero was near
    b.col->set_trigger(true);
    // The hero is 3 away and the sensor reaches only 1, so it is free and a single frame is enough
    // to undo both settings.
    frames();
    EXPECT_FALSE(b.rb->is_kinematic());
    EXPECT_FALSE(b.col->is_trigger());
}

// Walking feedback ------------------------------------------------------------------------------

struct feedback_case {
    const char* name;
    float start_gap;
    bool footsteps;
    float walk_length;
    bool walk_loops;
    bool walks;
};

class bot_feedback : public bot_test, public ::testing::WithParamInterface<feedback_case> {};

TEST_P(bot_feedback, the_walk_plays_while_the_bot_moves_and_runs_on_when_it_stands) {
    const feedback_case& c = GetParam();
    settle();
    bots::bot& b = make_bot({.at = standing(c.start_gap, hero_floor), .with_footsteps = c.footsteps,
                             .walk_length = c.walk_length, .walk_loops = c.walk_loops});
    // These 8 frames and the 5 counted below make at most 13 steps, from 9 to 5.75, so a walking
    // bot has not yet reached its stopping distance of 5 while it is watched.
    frames(8);
    // A short walk ends now and then, between one step and the next that starts it again.
    int playing = 0;
    for (int i = 0; i < 5; ++i) {
        frames();
        playing += b.anim->is_playing("walk") ? 1 : 0;
    }
    EXPECT_GE(playing, c.walks ? 4 : 0);
    EXPECT_LE(playing, c.walks ? 5 : 0);
    if (c.walks && c.walk_loops) {
        // A clip started again at each step would stay near time 0, while one left running has 13
        // frames behind it.
        EXPECT_GT(b.anim->time(), 10 * step) << "a walk playing is not started over";
    }
    if (b.audio) {
        EXPECT_EQ(b.audio->is_playing(), c.walks);
    }
    // Already true for the standing bot, which starts at 3.
    ASSERT_TRUE(run_until([&] { return gap(b) <= 5; }, 40));
    frames(20);
    ASSERT_NEAR(gap(b), c.walks ? 5.0f : c.start_gap, 1e-4f);
    // The short clip that doesn't loop runs out by itself while the bot stands, so it can't show
    // whether standing stops a walk.
    if (c.walk_loops) {
        EXPECT_EQ(b.anim->is_playing("walk"), c.walks) << "standing stops nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(
    motions, bot_feedback,
    ::testing::Values(feedback_case{"walking", 9, true, 1, true, true},
                      feedback_case{"walking_without_a_sound_source", 9, false, 1, true, true},
                      feedback_case{"walking_with_a_short_walk_clip", 9, true, 0.1f, false, true},
                      feedback_case{"standing", 3, true, 1, true, false}),
    case_name<feedback_case>);

// Death ---------------------------------------------------------------------------------------

TEST_F(bot_test, a_bot_killed_mid_walk_stops_and_lies_with_its_die_clip) {
    settle();
    // Going from 9 to 1 at 0.05 a step takes 160 steps, so the bot would still be walking through
    // all the frames below if death didn't stop it.
    bots::bot& b = make_bot({.at = standing(9, hero_floor), .speed = 0.05f, .firedistance = 1});
    frames(5);
    ASSERT_TRUE(b.anim->is_playing("walk"));
    // Health is set directly, without a hit, so the bot is switched off only once a later check
    // finds it at 0.
    b.object().get_component<combat::hp>()->currhp = 0;
    ASSERT_TRUE(run_until([&] { return !b.enabled(); }, 15)) << "the death check switches it off";
    const float dead_x = at(b).x;
    frames(30);
    EXPECT_EQ(at(b).x, dead_x);
    EXPECT_TRUE(b.anim->is_playing("die")) << "not replaced by the walk";
}

}  // namespace
}  // namespace lf::testing
