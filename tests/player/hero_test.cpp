// The hero on foot: its starting gun, walking, jumping off platforms, stair climbing and the
// walking feedback; and the sensors that tell it where it stands.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/profile_keys.h"
#include "hero_fixture.h"
#include "player/stairkeys.h"
#include "player/stopsuicide.h"

namespace lf::testing {
namespace {

// Adds jump counting to the fixture. Most suites of the hero derive from it, and each test gets a
// newly built storey, so profile, tags and platforms changed in one test don't reach the next.
class hero_test : public hero_fixture {
protected:
    /// Frames run, one step each, in which the hero jumped.
    std::vector<int> jump_frames(int frames_to_run) {
        std::vector<int> out;
        // The probe remembers just the latest step, so it is asked after every single frame;
        // running the frames in one go would show the last step alone. Index 0 is the first step
        // after the call.
        for (int i = 0; i < frames_to_run; ++i) {
            frames();
            if (probe->jumped(jump_impulse)) out.push_back(i);
        }
        return out;
    }
};

// Starting gun -------------------------------------------------------------------------------

struct start_case {
    const char* name;
    std::optional<int> equipped;  ///< the profile's "gun", none when absent
    // Name of the game object expected in the hero's hand, compared by text.
    const char* in_hand;
};

class hero_start : public hero_test, public ::testing::WithParamInterface<start_case> {};

TEST_P(hero_start, takes_the_equipped_gun_in_hand_and_only_that_one) {
    const start_case& c = GetParam();
    // The fixture's constructor has already woken the hero, and the profile is written only now.
    // The case therefore relies on the hero reading its gun no earlier than the first frame, run
    // next.
    if (c.equipped) profile.write(core::keys::gun, *c.equipped);
    frames();
    ASSERT_TRUE(h->gun);
    EXPECT_EQ(h->gun->name(), c.in_hand);
    // The lookup by name doubles as the test for being active: an inactive gun is expected to come
    // back as null. Turning one operand into a std::string makes the comparison one of text, not
    // of pointers.
    for (const char* name : {"pushka", "ump", "minigun", "awm", "scorpion", "vss", "ak", "deagle",
                             "rpg", "granade_launcher", "groza"}) {
        game_object* gun = w.find(name);
        EXPECT_EQ(gun != nullptr, name == std::string(c.in_hand)) << name << " active";
    }
    // The fixture lays this sensor out active, so finding it inactive proves that the hero itself
    // switched it off.
    EXPECT_FALSE(h->guncollect->active_self()) << "the pickup sensor waits for a chest";
}

// The fixture puts the rpg in hand beforehand. Zero, -1 and 10 end with that rpg still there,
// while an absent entry ends with the deagle, just as number 1 does.
INSTANTIATE_TEST_SUITE_P(
    by_shop_number, hero_start,
    ::testing::Values(start_case{"absent", std::nullopt, "deagle"}, start_case{"zero", 0, "rpg"},
                      start_case{"deagle", 1, "deagle"}, start_case{"ump", 2, "ump"},
                      start_case{"minigun", 3, "minigun"}, start_case{"awm", 4, "awm"},
                      start_case{"scorpion", 5, "scorpion"}, start_case{"vss", 6, "vss"},
                      start_case{"ak", 7, "ak"}, start_case{"pushka", 8, "pushka"},
                      start_case{"groza", 9, "groza"}, start_case{"rpg_number", 10, "rpg"},
                      start_case{"launcher_number", 12, "granade_launcher"}, start_case{"negative", -1, "rpg"}),
    case_name<start_case>);

// Walking -----------------------------------------------------------------------------------

struct walk_case {
    const char* name;
    bool right, left;
    float velocity;  ///< sideways, as the hero sets it
    // 0 after walking right, 180 after walking left.
    float facing;    ///< hp.y
};

class hero_walk : public hero_test, public ::testing::WithParamInterface<walk_case> {};

TEST_P(hero_walk, sets_the_walking_velocity_and_the_facing_of_the_death_pose) {
    const walk_case& c = GetParam();
    settle();
    // Written after settling and before any button is held, so the value found later comes from
    // the walking steps.
    health->y = 90;  // neither value, so that the hero's write shows
    const float start_x = hero_at().x;
    if (c.right) hold(btnright);
    if (c.left) hold(btnleft);
    // The first frame lets the button see its finger, the second lets the hero's step read the
    // button. With one frame the velocity would not be set yet.
    frames(2);
    EXPECT_FLOAT_EQ(probe->acted.x, c.velocity);
    EXPECT_EQ(health->y, c.facing);
    // The probe reads the velocity before the simulation, so the same value ten steps later shows
    // that the hero sets it anew and friction doesn't wear it down.
    frames(10);
    EXPECT_FLOAT_EQ(probe->acted.x, c.velocity);
    // The product is positive when both signs agree, so one check serves both ways: a shift of
    // -0.8 at velocity -4 gives 3.2.
    EXPECT_GT((hero_at().x - start_x) * c.velocity, 0) << "moved the way it walks";
}

INSTANTIATE_TEST_SUITE_P(
    buttons, hero_walk,
    ::testing::Values(walk_case{"right", true, false, hero_fixture::walk_speed, 0},
                      walk_case{"left", false, true, -hero_fixture::walk_speed, 180},
                      walk_case{"both_left_wins", true, true, -hero_fixture::walk_speed, 180}),
    case_name<walk_case>);

TEST_F(hero_test, with_no_walking_button_held_the_sideways_velocity_is_kept) {
    body->set_position({0, floor_top + 20, 0});  // in the air: nothing slows it
    // One frame passes before the values are planted, so nothing the hero sets up in its first
    // frame can overwrite them.
    frames();
    health->y = 180;
    // 1.5 is neither zero nor the walking speed of 4, so both a stop and a walk would be noticed.
    hero_body().set_velocity({1.5f, 0});
    frames(10);
    EXPECT_FLOAT_EQ(hero_body().velocity().x, 1.5f);
    EXPECT_EQ(health->y, 180) << "the facing stays as the last walk left it";
}

// Walking into the side of a chest or a wall in mid-air: the hero slides down it to the floor
// instead of hanging there, however rough the side (both friction 1).
struct side_case {
    const char* name;
    bool moving_body;  ///< a chest has a heavy body of its own; a wall has none
};

// Derives from the fixture directly, as it has no jumps to count.
class side_contact : public hero_fixture, public ::testing::WithParamInterface<side_case> {};

TEST_P(side_contact, the_hero_pressing_into_a_side_falls_to_the_floor_within_a_second) {
    game_object& block = w.create(GetParam().moving_body ? "chest" : "wall");
    block.set_tag(GetParam().moving_body ? "chest" : "wall");
    // The block is 1 wide and 3 high, so its near side is at x 0.8 and its foot on the floor. The
    // hero is 0.6 wide and touches that side with its centre at x 0.5.
    block.set_position({1.3f, floor_top + 1.5f, 0});
    // Fifty times the hero's mass, so the chest hardly gives way when the hero pushes against it.
    if (GetParam().moving_body) block.add_component<rigidbody2d>().set_mass(50);
    auto& side = block.add_component<box_collider2d>();
    side.set_size({1, 3});
    side.set_friction(1);
    hero_box().set_friction(1);
    settle();
    // With its centre 2.2 above the floor and half a height of 0.8, the hero's feet start 1.4 up.
    // At gravity scale 0.5 a free fall from there takes about 0.76 s, so the one second run below
    // leaves little room for hanging on.
    body->set_position({0.5f, floor_top + 2.2f, 0});  // beside it, feet well off the floor
    hold(btnright);
    run_for(1);
    // Contact is at x 0.5; the extra 0.05 allows for a slight overlap or a nudge of the chest.
    EXPECT_LT(body->position().x, 0.55f) << "pressed against the side";
    EXPECT_NEAR(body->position().y, floor_top + half_height, 0.1f) << "and down on the floor";
}

INSTANTIATE_TEST_SUITE_P(sides, side_contact,
                         ::testing::Values(side_case{"chest", true}, side_case{"wall", false}),
                         case_name<side_case>);

// Yaw 180 gives side -1 and yaw 0 gives 1; anything between leaves the side alone. The rows 90,
// 179.5 and 0.5 each follow a row that set the side, so a value that was rounded or picked by the
// nearer half would show. 360 counts as 0.
TEST_F(hero_test, side_follows_the_model_only_at_a_yaw_of_exactly_0_or_180) {
    struct case_ {
        float yaw;
        int side;
    };
    // In order: each row starts from the side the row before left.
    const case_ cases[] = {{180, -1}, {90, -1},   {0, 1},  {179.5f, 1},
                           {180, -1}, {0.5f, -1}, {360, 1}};
    settle();
    for (const case_& c : cases) {
        SCOPED_TRACE("yaw " + std::to_string(c.yaw));
        model->set_local_euler_angles({0, c.yaw, 0});
        frames();
        EXPECT_EQ(h->side, c.side);
    }
}

// Jumping -----------------------------------------------------------------------------------

TEST_F(hero_test, a_held_jump_button_jumps_once_and_not_again_until_landed) {
    settle();
    hold(btnjump);
    frames();  // the button sees the finger
    // Up and down again at gravity scale 0.5 takes 2 x 5 / 4.905 s, about 102 steps.
    EXPECT_EQ(jump_frames(95), std::vector<int>{0}) << "one jump, none in the air";
    // At most 94 steps have passed since the jump, when the feet are still some 0.7 above the
    // floor and the sensor reaches just 0.1 below them. Another 20 frames go beyond the landing.
    ASSERT_FALSE(ground->triggerobj) << "still in the air";
    EXPECT_FALSE(jump_frames(20).empty()) << "jumps again once landed";
}

TEST_F(hero_test, while_the_ground_sensor_still_reports_the_platform_jumps_are_0_2_s_apart) {
    // A ceiling just above the head keeps the feet on the platform after each jump.
    platform("ceiling", {0, floor_top + 2 * half_height + 0.05f + 0.25f}, {4, 0.5f}, {1, 0, 1},
             "Untagged");
    // The ceiling's underside is 0.05 above the standing hero's head. The ground sensor reaches
    // 0.1 below the feet, so even with the head against the ceiling it still overlaps the
    // platform, and the delay between jumps is all that holds the next one back.
    settle();
    hold(btnjump);
    frames();
    const std::vector<int> jumps = jump_frames(60);
    // Sixty steps with at most 12 between jumps give five, at 0, 12, 24, 36 and 48. The guard
    // keeps the loop below from passing with no gaps to compare.
    ASSERT_GE(jumps.size(), 4u);
    for (size_t i = 1; i < jumps.size(); ++i) {
        // Gaps are counted in steps of 0.02 s, so the lock of 0.2 s is 10 steps. The two steps
        // above that leave time for the hero to notice that the lock has ended.
        const int gap = jumps[i] - jumps[i - 1];
        EXPECT_GE(gap, 10) << "locked for 0.2 s after jump " << i;
        EXPECT_LE(gap, 12) << "free again soon after 0.2 s";
    }
}

struct floor_case {
    const char* name;
    const char* tag;
    bool jumps;
};

class hero_floor : public hero_test, public ::testing::WithParamInterface<floor_case> {};

TEST_P(hero_floor, jumps_only_off_platforms) {
    // No frame has run yet, so the sensor meets the floor under its new tag from the first contact
    // on.
    floor->set_tag(GetParam().tag);
    settle();
    hold(btnjump);
    frames();
    // A jump lasts about 102 steps, so 20 steps have room for one at most and the count can be
    // exact.
    EXPECT_EQ(jump_frames(20).size(), GetParam().jumps ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(tags, hero_floor,
                         ::testing::Values(floor_case{"platform", "platform", true},
                                           floor_case{"chest", "chest", false},
                                           floor_case{"untagged", "Untagged", false},
                                           floor_case{"wall", "wall", false}),
                         case_name<floor_case>);

struct intruder_case {
    const char* name;
    const char* tag;
};

class hero_ground_lost : public hero_test, public ::testing::WithParamInterface<intruder_case> {};

// Any object leaving the sensor clears the ground, even while the hero still stands on its
// platform. The hero's step runs before that frame's contacts are reported, so the loss costs it
// one step without ground, and the jump comes one step later.
TEST_P(hero_ground_lost, when_anything_leaves_the_ground_sensor_until_it_reports_again) {
    settle();
    ASSERT_EQ(ground->triggerobj.get(), floor);
    game_object& passer = w.create("passer");
    passer.set_tag(GetParam().tag);
    // The sensor of the standing hero spans 0.1 above and below the floor's top, so a box centred
    // there lies inside it. Being a trigger, the box doesn't push the hero.
    passer.set_position({0, floor_top, 0});
    auto& box = passer.add_component<box_collider2d>();
    box.set_size({0.2f, 0.2f});
    box.set_trigger(true);
    // One frame for the box to enter and one for it to be reported as staying. The check that
    // follows shows that the passer doesn't take the floor's place, whatever its tag.
    frames(2);
    ASSERT_EQ(ground->triggerobj.get(), floor);

    passer.set_position({0, floor_top + 30, 0});
    hold(btnjump);
    frames();  // the passer leaves; the button sees the finger
    // The floor has not moved, yet it is forgotten along with the passer.
    EXPECT_FALSE(ground->triggerobj);
    EXPECT_FALSE(ground->inchest);
    frames();
    EXPECT_FALSE(probe->jumped(jump_impulse)) << "no ground in this step";
    EXPECT_EQ(ground->triggerobj.get(), floor) << "reported again by this step's stay";
    // The floor was reported again at the end of the step before, so this step finds both the
    // ground and the held button.
    frames();
    EXPECT_TRUE(probe->jumped(jump_impulse));
}

INSTANTIATE_TEST_SUITE_P(passers, hero_ground_lost,
                         ::testing::Values(intruder_case{"bullet", "Untagged"},
                                           intruder_case{"bot", "Player"},
                                           intruder_case{"chest", "chest"}),
                         case_name<intruder_case>);

TEST_F(hero_test, keeps_the_storey_and_place_of_the_platform_last_stood_on) {
    settle();
    // Level 1 and index 0 are the data the fixture gave its own floor.
    EXPECT_EQ(h->mylevel, 1);
    EXPECT_EQ(h->index, 0);
    // This platform spans x 27 to 33 and the fixture's floor ends at 10, so the hero can't touch
    // both. Level 2 and index 5 differ from the floor's data in both fields.
    game_object& other = platform("other", {30, floor_top - 0.5f}, {6, 1}, {2, 5, 1});
    body->set_position({30, floor_top + half_height + 0.05f, 0});
    settle();
    ASSERT_EQ(ground->triggerobj.get(), &other);
    EXPECT_EQ(h->mylevel, 2);
    EXPECT_EQ(h->index, 5);
    hold(btnjump);
    frames(10);
    ASSERT_FALSE(ground->triggerobj) << "in the air";
    // The sensor has no ground now, and the storey and index still hold: they change on touching a
    // platform, not on leaving one.
    EXPECT_EQ(h->mylevel, 2);
    EXPECT_EQ(h->index, 5);
}

// Stairs ------------------------------------------------------------------------------------

struct stair_case {
    const char* name;
    float stair_above;  ///< the stair object's height over the hero's
    float speed;
    bool up, down;
    // Speed less 2, with its sign turned when climbing down.
    float climb;  ///< vertical velocity while climbing
};

class hero_stair : public hero_test, public ::testing::WithParamInterface<stair_case> {};

TEST_P(hero_stair, picks_the_direction_from_the_stair_height_and_climbs_at_speed_less_2) {
    const stair_case& c = GetParam();
    // Set before the first frame, so the hero never acts at another speed.
    h->speed = c.speed;
    game_object& s = stair({0, floor_top + 1}, floor_top - 1, floor_top + 5);
    settle();
    ASSERT_TRUE(h->onsteps);
    ASSERT_EQ(h->steps.get(), &s);
    ASSERT_TRUE(btnstep->active_self()) << "shown on a stair";
    hold(btnstep);
    // The button sees the finger in this frame; the hero acts on it in the next. The stair is
    // moved in between, just before the step that picks the direction.
    frames();
    // The box moves with its object and reaches from 2 below it to 4 above, so at heights from -1
    // to 1 it still covers the hero and contact isn't lost. Placing it from the hero's present
    // height makes the level row exactly equal.
    s.set_position({0, hero_at().y + c.stair_above, 0});
    frames();
    EXPECT_EQ(h->isuping, c.up);
    EXPECT_EQ(h->isdowning, c.down);
    const bool climbing = c.up || c.down;
    // When neither way is picked the hero is left to gravity, so its vertical velocity is not
    // compared.
    if (climbing) {
        EXPECT_FLOAT_EQ(probe->acted.y, c.climb);
    }
    EXPECT_EQ(hero_box().is_trigger(), climbing) << "passes through platforms while climbing";
    EXPECT_EQ(hero_body().gravity_scale(), climbing ? 0 : 0.5f);
}

// Speed 4 climbs at 2 and speed 2 stands still, though still latched upwards. At 1.5 the
// difference is -0.5, so a hero climbing up sinks and one climbing down rises.
INSTANTIATE_TEST_SUITE_P(
    heights_and_speeds, hero_stair,
    ::testing::Values(stair_case{"above_climbs_up", 1, 4, true, false, 2},
                      stair_case{"below_climbs_down", -1, 4, false, true, -2},
                      stair_case{"speed_2_stands_still", 1, 2, true, false, 0},
                      stair_case{"slow_hero_sinks_climbing_up", 1, 1.5f, true, false, -0.5f},
                      stair_case{"slow_hero_rises_climbing_down", -1, 1.5f, false, true, 0.5f},
                      stair_case{"level_picks_neither", 0, 4, false, false, 0}),
    case_name<stair_case>);

// The climbing keys' markers show the way the stair button would climb, and keep showing the
// latched way when the stair's height says otherwise, as the climb itself does.
class climb_keys : public hero_test, public ::testing::WithParamInterface<float> {};

TEST_P(climb_keys, their_markers_show_the_way_the_stair_button_would_climb) {
    const float stair_above = GetParam();  // 1: the stair is above the hero, -1: below
    // Both markers hang under the stair button. The checks read a marker's own flag, which doesn't
    // depend on whether the button above it is shown.
    game_object& up = w.create("climb up", btnstep);
    game_object& down = w.create("climb down", btnstep);
    auto& keys = w.create("stair keys").add_component<stairkeys>();
    keys.Player = h;
    keys.up = &up;
    keys.down = &down;
    game_object& s = stair({0, floor_top + 1}, floor_top - 1, floor_top + 5);
    settle();
    // No button is held yet, so the markers have to work out the way from the stair's height
    // alone.
    s.set_position({0, hero_at().y + stair_above, 0});
    frames();
    EXPECT_EQ(up.active_self(), stair_above > 0);
    EXPECT_EQ(down.active_self(), stair_above < 0);

    hold(btnstep);
    frames(2);  // the button's press reaches the hero's next step, which latches the way
    // The stair is now on the hero's other side, where a fresh choice would swap the markers.
    s.set_position({0, hero_at().y - stair_above, 0});
    frames();
    EXPECT_EQ(up.active_self(), stair_above > 0) << "the latched way";
    EXPECT_EQ(down.active_self(), stair_above < 0);
}

// Names are given in words because a test name can't hold the minus sign or the point of a number,
// and these bare floats have no name field for case_name to read.
INSTANTIATE_TEST_SUITE_P(stairs, climb_keys, ::testing::Values(1.0f, -1.0f), [](const auto& p) {
    return std::string(p.param > 0 ? "above" : "below");
});

class stair_storeys : public hero_test {
protected:
    // Halfway between the two storeys: the hero finds the stair above it from the lower one and
    // below it from the upper one.
    static constexpr float stair_y = floor_top + 2;
    static constexpr float upper_top = floor_top + 4;
    game_object* upper = nullptr;

    stair_storeys() {
        upper = &platform("upper", {1, upper_top - 0.25f}, {6, 0.5f}, {2, 0, 2});
        // The trigger box runs from 1 below the lower floor to 1 above the upper one, so the stair
        // sensor touches it from either storey.
        stair({0, stair_y}, floor_top - 1, upper_top + 1);
    }
    /// Runs frames until `done` holds, at most `limit`; false when it never did.
    template <class F>
    bool run_until(F done, int limit = 300) {
        // The condition is asked before every frame, so one that already holds runs none, and it
        // is asked once more at the end. It has to be free of side effects. The default limit is 6
        // s of steps.
        for (int i = 0; i < limit && !done(); ++i) frames();
        return done();
    }
};

struct latch_case {
    const char* name;
    bool up;
};

class stair_latch : public stair_storeys, public ::testing::WithParamInterface<latch_case> {};

TEST_P(stair_latch, the_direction_holds_past_the_stair_and_across_releases_until_it_is_lost) {
    const bool up = GetParam().up;
    // Sign of the climb: it turns the velocity and the distance past the stair, so one body of
    // checks serves both ways.
    const float way = up ? 1.0f : -1.0f;
    const float climb = walk_speed - 2;
    // True when the flag of this way is set and the other is not; both set would fail.
    auto latched = [&] { return up ? h->isuping && !h->isdowning : h->isdowning && !h->isuping; };
    if (!up) body->set_position({0, upper_top + half_height + 0.05f, 0});
    settle();
    ASSERT_TRUE(h->onsteps);

    hold(btnstep);
    frames(2);
    EXPECT_TRUE(latched());
    EXPECT_FLOAT_EQ(probe->acted.y, way * climb);
    // Past the stair's own height, where a fresh choice would go the other way.
    ASSERT_TRUE(run_until([&] { return (hero_at().y - stair_y) * way > 0.3f; }));
    // One more step after the crossing, so the velocity checked was chosen with the stair already
    // behind the hero.
    frames();
    EXPECT_TRUE(latched());
    EXPECT_FLOAT_EQ(probe->acted.y, way * climb);

    release(btnstep);
    // Time for the button to lose its finger and the hero's step to see that. Going up, the hero
    // is near 2.3 above the floor with its head at 3.1, under the upper platform's underside at
    // 3.5, so it turns solid clear of both storeys.
    frames(3);
    EXPECT_FALSE(hero_box().is_trigger()) << "solid again once the button is released";
    EXPECT_EQ(hero_body().gravity_scale(), 0.5f);
    EXPECT_TRUE(latched());
    hold(btnstep);
    frames(2);
    EXPECT_FLOAT_EQ(probe->acted.y, way * climb) << "pressing again goes on the same way";

    // The stair button stays held here, so what clears the direction below is losing the stair and
    // not a release.
    hold(btnleft);  // walks off the stair sideways
    // The stair is 1 wide and its sensor 0.4, so they part after 0.7 sideways. At 0.08 a step that
    // takes about 9 of the 60 frames.
    ASSERT_TRUE(run_until([&] { return !h->onsteps; }, 60));
    EXPECT_FALSE(h->isuping);
    EXPECT_FALSE(h->isdowning);
    EXPECT_FALSE(h->steps);
    EXPECT_FALSE(btnstep->active_self());
    EXPECT_FALSE(hero_box().is_trigger());
}

INSTANTIATE_TEST_SUITE_P(ways, stair_latch,
                         ::testing::Values(latch_case{"up", true}, latch_case{"down", false}),
                         case_name<latch_case>);

TEST_F(stair_storeys, holding_the_stair_button_takes_the_hero_up_to_the_next_storey) {
    settle();
    ASSERT_EQ(h->mylevel, 1);
    hold(btnstep);
    ASSERT_TRUE(run_until([&] { return h->isuping; }));
    // The sensor leaves the box when the hero has climbed about 5, which takes some 125 frames at
    // speed 2.
    ASSERT_TRUE(run_until([&] { return !h->onsteps; })) << "climbs off the top of the stair";
    // Released before the hero drops back: its fall to the platform leads through the stair's box
    // again, where a held button would start another climb.
    release(btnstep);
    run_for(2);
    EXPECT_EQ(ground->triggerobj.get(), upper);
    EXPECT_EQ(h->mylevel, 2);
    EXPECT_NEAR(hero_at().y, upper_top + half_height, 0.05f) << "stands on the upper platform";
}

// Walking feedback ----------------------------------------------------------------------------

struct feedback_case {
    const char* name;
    // How the hero is moved: left on the floor, dropped, given a velocity with no button held, or
    // walked by the button.
    enum { stand, fall, pushed, walk } what;
    bool plays;
};

class hero_feedback : public hero_test, public ::testing::WithParamInterface<feedback_case> {};

TEST_P(hero_feedback, walk_clip_and_footsteps_start_only_when_the_hero_moved_sideways) {
    const feedback_case& c = GetParam();
    // The falling hero is not settled first, and its feet start 3.2 up, so it is still in the air
    // when the five frames end.
    if (c.what == feedback_case::fall)
        body->set_position({0, floor_top + 4, 0});
    else
        settle();
    // No button is held, so this row shows that the feedback comes from the sideways movement and
    // not from the controls.
    if (c.what == feedback_case::pushed) hero_body().set_velocity({2, 0});
    if (c.what == feedback_case::walk) hold(btnright);
    frames(5);
    EXPECT_EQ(body->get_component<animation_player>()->is_playing(), c.plays);
    EXPECT_EQ(body->get_component<sound_source>()->is_playing(), c.plays);
}

INSTANTIATE_TEST_SUITE_P(
    motions, hero_feedback,
    ::testing::Values(feedback_case{"standing", feedback_case::stand, false},
                      feedback_case{"falling_straight_down", feedback_case::fall, false},
                      feedback_case{"pushed_sideways", feedback_case::pushed, true},
                      feedback_case{"walking", feedback_case::walk, true}),
    case_name<feedback_case>);

// Sensors -----------------------------------------------------------------------------------

class sensors_test : public game_fixture {
protected:
    /// A floating body (no gravity) carrying a trigger box; its components are the sensor.
    game_object& sensor_body(vec2 at) {
        game_object& o = w.create("sensor");
        o.set_position({at.x, at.y, 0});
        // Without gravity the sensor stays where it was put, and contacts change only when a test
        // moves something.
        o.add_component<rigidbody2d>().set_gravity_scale(0);
        o.add_component<box_collider2d>().set_trigger(true);
        return o;
    }
    /// A static trigger box tagged `tag`.
    game_object& thing(const std::string& tag, vec2 at) {
        game_object& o = w.create(tag);
        o.set_tag(tag);
        o.set_position({at.x, at.y, 0});
        o.add_component<box_collider2d>().set_trigger(true);
        return o;
    }
    static void move_away(game_object& o) { o.set_position(o.position() + vec3{0, 50, 0}); }
};

TEST_F(sensors_test, a_sensor_names_the_pickup_it_touches_and_keeps_it_after_leaving) {
    struct case_ {
        const char* tag;
        int slot;
    };
    // The tags are matched with their case: "Pushka" fills slot 1 and "pushka" none. Slot 0 stands
    // for no pickup, and then no object is kept either.
    const case_ cases[] = {{"Pushka", 1},   {"ak", 2},      {"minigun", 3}, {"awm", 4},
                           {"scorpion", 5}, {"vss", 6},     {"rpg", 7},     {"granade_launcher", 8},
                           {"Bullets", 10}, {"med", 11},    {"pushka", 0},  {"deagle", 0},
                           {"chest", 0},    {"Untagged", 0}};
    std::vector<trigger*> sensors;
    std::vector<game_object*> pickups;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Sensors stand 10 apart, so all the cases share one world and no sensor reaches another's
        // pickup.
        const vec2 at{10.0f * static_cast<float>(i), 100};
        sensors.push_back(&sensor_body(at).add_component<trigger>());
        pickups.push_back(&thing(cases[i].tag, at));
    }
    frames(2);  // touching from the first step, reported as staying from the second
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].tag);
        EXPECT_EQ(sensors[i]->gun, cases[i].slot);
        EXPECT_EQ(sensors[i]->gunobj.get(), cases[i].slot ? pickups[i] : nullptr);
        move_away(*pickups[i]);
    }
    // All pickups were moved in the loop above, so this single frame reports every leaving at
    // once.
    frames();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].tag);
        EXPECT_EQ(sensors[i]->gun, cases[i].slot) << "cleared only by the one who takes it";
        EXPECT_EQ(sensors[i]->gunobj.get(), cases[i].slot ? pickups[i] : nullptr);
    }
}

TEST_F(sensors_test, a_sensor_is_inside_a_chest_until_the_chest_leaves_it) {
    trigger& t = sensor_body({0, 100}).add_component<trigger>();
    game_object& chest = thing("chest", {0, 100});
    game_object& bullet = thing("Untagged", {0, 100});
    frames(2);
    EXPECT_TRUE(t.inchest);
    EXPECT_EQ(t.chest.get(), &chest);
    // The bullet goes first, while the chest is still inside; with the order turned round its
    // leaving would prove nothing.
    move_away(bullet);
    frames();
    EXPECT_TRUE(t.inchest) << "only the chest's own leaving counts";
    move_away(chest);
    frames();
    EXPECT_FALSE(t.inchest);
    EXPECT_FALSE(t.chest);
}

TEST_F(sensors_test, the_stair_sensor_keeps_the_stair_until_the_stair_itself_leaves) {
    lf::step& s = sensor_body({0, 100}).add_component<lf::step>();
    game_object& stair = thing("Finish", {0, 100});
    game_object& bullet = thing("Untagged", {0, 100});
    // One frame is enough here, unlike for the pickups, because the stair is taken on entering and
    // not on staying.
    frames();
    EXPECT_EQ(s.curstep.get(), &stair) << "from the first touch";
    move_away(bullet);
    frames();
    EXPECT_EQ(s.curstep.get(), &stair);
    move_away(stair);
    frames();
    EXPECT_FALSE(s.curstep);
}

TEST_F(sensors_test, a_stopsuicide_box_holds_bodies_only_while_a_game_controller_is_inside) {
    game_object& guard = thing("Untagged", {0, 100});
    guard.get_component<box_collider2d>()->set_size({4, 0.5f});
    guard.add_component<stopsuicide>();
    const auto& guard_box = *guard.get_component<box_collider2d>();
    // Starts 20 to the side, outside the box. Its own collider is a trigger, so when the box turns
    // solid it isn't pushed out.
    game_object& controller = sensor_body({20, 100});
    controller.set_tag("GameController");
    game_object& passer = sensor_body({0, 100});
    passer.set_tag("Player");
    frames(3);
    EXPECT_TRUE(guard_box.is_trigger()) << "other objects inside change nothing";

    controller.set_position({0, 100, 0});
    frames();
    EXPECT_FALSE(guard_box.is_trigger());
    game_object& faller = w.create("faller");
    faller.set_position({0, 102, 0});
    faller.add_component<rigidbody2d>();
    faller.add_component<box_collider2d>();
    // Checked after every step: a box that turned into a trigger for a moment could still hold the
    // faller at the end and hide it. The 75 frames are 1.5 s, enough to fall 1.25 and come to
    // rest.
    for (int i = 0; i < 75; ++i) {
        frames();
        ASSERT_FALSE(guard_box.is_trigger()) << "solid in every step, frame " << i;
    }
    // The box's top is at 100.25 and the faller's centre is half its height of 1 above that.
    EXPECT_NEAR(faller.position().y, 100.75f, 0.05f) << "rests on the box";

    controller.set_position({20, 100, 0});
    frames();
    EXPECT_TRUE(guard_box.is_trigger());
    run_for(1);
    EXPECT_LT(faller.position().y, 99) << "falls through once the controller has left";
}

}  // namespace
}  // namespace lf::testing
