// The pass-through sensor (who blocks it, what it does to the bot with and without a running
// controller) and the zone sensor that keeps a bot asleep until it meets a "zone".
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "bots/botdisapperar.h"
#include "platform/box_collider3d.h"
#include "team_fixture.h"

namespace lf::testing {
namespace {

class pass_through : public team_fixture {};

enum class entrant { hero, teammate, enemy };

// blocks is the expected value of both the sensor's flag and the owner's trigger state while the
// entrant is inside. Once it has left, both must be false in every case.
struct entry_case {
    std::string name;
    bool owner_is_teammate;
    entrant who;
    bool blocks;
    friend void PrintTo(const entry_case& c, std::ostream* os) { *os << c.name; }
};

class sensor_entry : public team_fixture, public ::testing::WithParamInterface<entry_case> {
protected:
    /// Brings the entrant's body into the sensor of a bot standing at x = 0, clear of its body.
    void enter(entrant who) {
        if (who == entrant::hero) {
            hero_to(beside);
            return;
        }
        team_layout l;
        l.teammate = who == entrant::teammate;
        l.name = l.teammate ? "Player_" : "bot";
        l.at = {-3, 0};
        // The visitor is built out of reach at x = -3 and given frames to settle before it moves
        // in, so the sensor sees it enter rather than finding it inside from the start.
        visitor = make_bot(l);
        frames();
        move_to(visitor, -0.9f);
    }
    void leave(entrant who) {
        if (who == entrant::hero) hero_to(hero_away.x);
        else move_to(visitor, -4);
    }
    // Filled by enter for a teammate or an enemy only. leave must get the same entrant as enter
    // did, or it would move a bot that was never made.
    team_bot visitor{};
};

TEST_P(sensor_entry, counts_the_hero_always_and_a_teammate_only_on_an_enemy) {
    const entry_case& c = GetParam();
    team_layout l;
    l.teammate = c.owner_is_teammate;
    l.name = c.owner_is_teammate ? "Player_" : "bot";
    team_bot owner = make_bot(l);
    frames();

    enter(c.who);
    frames(2);
    // The flag is the sensor's own finding, and the trigger state is what the bot does about it.
    // Checking both shows that the finding reaches the body.
    EXPECT_EQ(owner.sensor->isconnectedtoplayer, c.blocks);
    EXPECT_EQ(owner.col->is_trigger(), c.blocks);

    leave(c.who);
    frames(2);
    EXPECT_FALSE(owner.sensor->isconnectedtoplayer);
    EXPECT_FALSE(owner.col->is_trigger());
}

// The two teammate entrants differ only in the owner: an enemy lets the teammate through, another
// teammate stays solid. The hero counts for either kind of owner.
INSTANTIATE_TEST_SUITE_P(
    who_walks_in, sensor_entry,
    ::testing::Values(entry_case{"hero_into_enemy", false, entrant::hero, true},
                      entry_case{"hero_into_teammate", true, entrant::hero, true},
                      entry_case{"teammate_into_enemy", false, entrant::teammate, true},
                      entry_case{"teammate_into_teammate", true, entrant::teammate, false},
                      entry_case{"enemy_into_enemy", false, entrant::enemy, false}),
    case_label<entry_case>);

TEST_F(pass_through, a_running_bot_turns_into_a_weightless_trigger_and_back_to_its_own_gravity) {
    team_bot enemy = make_bot();
    frames(2);
    ASSERT_FALSE(enemy.col->is_trigger());
    // A scale other than 1, so the check at the end proves that the bot gets its own gravity back
    // and not a default.
    ASSERT_FLOAT_EQ(enemy.rb->gravity_scale(), 1.5f);

    hero_to(beside);
    frames(2);
    EXPECT_TRUE(enemy.col->is_trigger());
    // A trigger collider rests on nothing, so gravity has to go to zero along with it, or the bot
    // would sink through the floor.
    EXPECT_FLOAT_EQ(enemy.rb->gravity_scale(), 0);
    EXPECT_FALSE(enemy.rb->is_kinematic()) << "the controller leaves the body type alone";

    hero_to(hero_away.x);
    frames(2);
    EXPECT_FALSE(enemy.col->is_trigger());
    EXPECT_FLOAT_EQ(enemy.rb->gravity_scale(), 1.5f);
}

TEST_F(pass_through, the_hero_walks_through_a_standing_enemy_which_neither_moves_nor_sinks) {
    team_bot enemy = make_bot();
    hero_to(-3);
    frames(10);  // both settle on the floor
    const float enemy_y = enemy.y();

    for (int i = 0; i < 100 && hero_object->position().x < 2; ++i) {
        // Only the horizontal speed is forced, anew at each step; the vertical part is passed
        // through so that gravity and the floor still act on the hero. The loop ends after 100
        // steps even if the enemy holds him back.
        hero_rb->set_velocity({3, hero_rb->velocity().y});
        frames();
        EXPECT_NEAR(enemy.y(), enemy_y, 0.02) << "step " << i;
    }
    // The enemy stands at x = 0, so a hero beyond 2 has passed right through it.
    EXPECT_GT(hero_object->position().x, 2) << "the enemy blocked the hero";
    EXPECT_NEAR(enemy.x(), 0, 0.02);
}

TEST_F(pass_through, a_teammate_leaving_a_teammates_sensor_frees_it_while_the_hero_is_still_in) {
    team_bot owner = make_bot({.name = "Player_", .teammate = true});
    team_bot other = make_bot({.name = "Player_", .at = {-4, 0}, .teammate = true});
    hero_to(beside);
    frames(2);
    ASSERT_TRUE(owner.sensor->isconnectedtoplayer);

    move_to(other, -0.9f);
    frames(2);
    EXPECT_TRUE(owner.sensor->isconnectedtoplayer);
    // The second teammate's entry changed nothing, since teammates do not count for a teammate's
    // sensor, but its exit still clears the flag. The owner turns solid although the hero never
    // left.
    move_to(other, -4);
    frames(2);
    EXPECT_FALSE(owner.sensor->isconnectedtoplayer) << "one flag, not a count";
    EXPECT_FALSE(owner.col->is_trigger());
}

enum class stop { never_enabled, dead };

// A bot whose controller is off, either from the start or through death. alwaysstatic decides
// which body type the sensor leaves behind when the hero goes.
struct stopped_case {
    std::string name;
    stop how;
    bool alwaysstatic;
    friend void PrintTo(const stopped_case& c, std::ostream* os) { *os << c.name; }
};

class stopped_bot : public team_fixture, public ::testing::WithParamInterface<stopped_case> {};

TEST_P(stopped_bot, is_switched_by_the_sensor_itself_while_the_hero_is_inside) {
    const stopped_case& c = GetParam();
    // Kept asleep so that the controller can be disabled before it ever runs in the never_enabled
    // cases.
    team_bot b = make_bot({.alwaysstatic = c.alwaysstatic}, false);
    if (c.how == stop::never_enabled) b.controller->set_enabled(false);
    b.object->set_active(true);
    frames(5);
    if (c.how == stop::dead) {
        b.health->currhp = 0;
        // Long enough for the death check to stop the controller, and far shorter than the time
        // after which a dead body is removed.
        run_for(0.3);
        ASSERT_FALSE(b.controller->enabled()) << "the death check stops the controller";
    }
    ASSERT_FALSE(b.col->is_trigger());
    ASSERT_FALSE(b.rb->is_kinematic());

    hero_to(beside);
    frames(2);
    EXPECT_TRUE(b.sensor->isconnectedtoplayer);
    EXPECT_TRUE(b.col->is_trigger());
    // With no controller running, the sensor holds the body still by making it kinematic, where a
    // running controller sets gravity to zero and keeps the body type.
    EXPECT_TRUE(b.rb->is_kinematic());

    hero_to(hero_away.x);
    frames(2);
    EXPECT_FALSE(b.sensor->isconnectedtoplayer);
    EXPECT_FALSE(b.col->is_trigger());
    // The exit sets the body type from alwaysstatic instead of restoring the earlier one. An
    // always-static bot was not kinematic before the visit, as asserted above, yet it is kinematic
    // after it.
    EXPECT_EQ(b.rb->is_kinematic(), c.alwaysstatic);
}

INSTANTIATE_TEST_SUITE_P(
    controller_not_running, stopped_bot,
    ::testing::Values(stopped_case{"never_enabled", stop::never_enabled, false},
                      stopped_case{"never_enabled_always_static", stop::never_enabled, true},
                      stopped_case{"dead", stop::dead, false},
                      stopped_case{"dead_always_static", stop::dead, true}),
    case_label<stopped_case>);

// Zone sensor ---------------------------------------------------------------------------------

class zone_sensor : public team_fixture {
protected:
    static constexpr vec3 far_away{40, 0, 0};

    struct zoned_bot {
        team_bot body;
        bots::botdisapperar* sensor;
        /// A part that only shows (a helmet), so that a test may remove it.
        game_object* helmet;
    };

    /// An enemy hanging in the air at (0, 3), hidden and asleep until it meets a zone.
    zoned_bot make_zoned_bot(bool one = false) {
        zoned_bot z{make_bot({.at = {0, 3}}, false), nullptr, nullptr};
        team_bot& b = z.body;
        z.helmet = &w.create("helmet", b.object);
        // This 3D box is what meets the areas, which carry 3D boxes too. The sensor switches off
        // only the 2D collider given as off_col, so a sleeping bot can still notice a zone.
        b.object->add_component<box_collider3d>().set_size({0.6f, 1.8f, 1});
        z.sensor = &b.object->add_component<bots::botdisapperar>();
        z.sensor->hp = b.health;
        z.sensor->bot = b.controller;
        z.sensor->tooff = {b.model, b.gun_object, z.helmet};
        z.sensor->off_col = b.col;
        z.sensor->rig_off = b.rb;
        z.sensor->one = one;
        // Woken last, because the sensor puts the bot to sleep through the references set above.
        b.object->set_active(true);
        return z;
    }

    game_object& make_area(const std::string& tag) {
        game_object& o = w.create(tag);
        o.set_tag(tag);
        o.set_position(far_away);
        o.add_component<box_collider3d>().set_size({6, 10, 4});
        return o;
    }
    // Centred on the origin, the 6 by 10 box reaches from -3 to 3 across and from -5 to 5 in
    // height, which takes in the bot at (0, 3).
    static void cover_bot(game_object& area) { area.set_position({0, 0, 0}); }

    static void expect_asleep(const team_bot& b) {
        EXPECT_FALSE(b.health->enabled());
        EXPECT_FALSE(b.controller->enabled());
        EXPECT_FALSE(b.model->active_self());
        EXPECT_FALSE(b.gun_object->active_self());
        EXPECT_FALSE(b.col->enabled());
        EXPECT_TRUE(b.rb->is_kinematic());
    }
    static void expect_awake(const team_bot& b) {
        EXPECT_TRUE(b.health->enabled());
        EXPECT_TRUE(b.controller->enabled());
        EXPECT_TRUE(b.model->active_self());
        EXPECT_TRUE(b.gun_object->active_self());
        EXPECT_TRUE(b.col->enabled());
        EXPECT_FALSE(b.rb->is_kinematic());
    }
};

TEST_F(zone_sensor, keeps_a_bot_hidden_and_motionless_until_it_meets_a_zone) {
    zoned_bot z = make_zoned_bot();
    make_area("zone");
    run_for(1);
    expect_asleep(z.body);
    // Laid out as false, the flag turns true once the sensor has done its first switching off.
    EXPECT_TRUE(z.sensor->one);
    EXPECT_FALSE(z.helmet->active_self());
    EXPECT_FLOAT_EQ(z.body.y(), 3) << "an asleep bot hangs where it was laid out";
}

TEST_F(zone_sensor, wakes_the_bot_inside_a_zone_and_puts_it_back_to_sleep_outside) {
    zoned_bot z = make_zoned_bot();
    game_object& zone = make_area("zone");
    frames(2);
    // Cleared so that finding the hero here later proves that waking chose the target, not
    // something left over from the layout.
    z.body.controller->alivetarget = nullptr;

    cover_bot(zone);
    run_for(0.5);
    expect_awake(z.body);
    EXPECT_TRUE(z.helmet->active_self());
    EXPECT_LT(z.body.y(), 3) << "awake, the body falls to the floor";
    EXPECT_EQ(z.body.controller->alivetarget.get(), hero_object) << "the enemy's targeting started";

    zone.set_position(far_away);
    frames(2);
    expect_asleep(z.body);
}

TEST_F(zone_sensor, ignores_areas_with_any_other_tag) {
    zoned_bot z = make_zoned_bot();
    game_object& gas = make_area("gas");
    frames(2);
    cover_bot(gas);
    run_for(0.5);
    expect_asleep(z.body);
}

TEST_F(zone_sensor, a_bot_laid_out_as_already_switched_off_once_is_left_as_it_is) {
    // With the flag already true, the sensor skips its first switching off, so the bot runs
    // although there is no zone in the scene at all.
    zoned_bot z = make_zoned_bot(true);
    run_for(0.5);
    expect_awake(z.body);
}

TEST_F(zone_sensor, leaving_one_of_two_overlapping_zones_puts_the_bot_to_sleep) {
    zoned_bot z = make_zoned_bot();
    game_object& first = make_area("zone");
    game_object& second = make_area("zone");
    frames(2);
    cover_bot(first);
    cover_bot(second);
    frames(2);
    expect_awake(z.body);

    // The second zone still covers the bot. As with the pass-through sensor, no count of overlaps
    // is kept, so a single exit is enough to put it to sleep.
    first.set_position(far_away);
    frames(2);
    expect_asleep(z.body);
}

TEST_F(zone_sensor, a_part_removed_while_awake_is_skipped_when_the_bot_falls_asleep) {
    zoned_bot z = make_zoned_bot();
    game_object& zone = make_area("zone");
    frames(2);
    cover_bot(zone);
    frames(2);
    // The sensor's tooff list keeps its entry for the helmet, which reads as empty from now on.
    // z.helmet is a plain pointer and must not be used after this, so only the other parts are
    // checked below.
    w.destroy(*z.helmet);
    frames();

    zone.set_position(far_away);
    frames(2);
    EXPECT_FALSE(z.body.model->active_self());
    EXPECT_FALSE(z.body.gun_object->active_self());
    EXPECT_FALSE(z.body.controller->enabled());
}

}  // namespace
}  // namespace lf::testing
