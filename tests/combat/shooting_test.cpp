// Guns: damage by upgrade level, volleys and their pace, the ammunition display, the sniper's
// two-stage trigger and scope, the grenade launcher's facing rule, and bot guns' sight.
#include "combat/shooting.h"

#include <gtest/gtest.h>

#include <optional>

#include "combat/upgrade_level.h"
#include "gun_fixture.h"
#include "platform/sound_source.h"

namespace lf::testing {
namespace {

using combat::bullet;

// Adds a frame-by-frame wait to the gun fixture, which the hero's guns, the launcher and the bot
// guns all build on. Time moves only when a test runs frames, so a test can look at the world
// between one shot and the next.
class shooting_test : public gun_fixture {
protected:
    /// Frames until the number of live shots changes (at most `limit`); returns the frames run.
    int frames_until_shot(int limit = 200) {
        // The comparison is with the number of live shots at the call, so shots left over from
        // earlier steps do not matter. A change in either direction ends the wait.
        const size_t before = shots().size();
        for (int n = 1; n <= limit; ++n) {
            frames();
            if (shots().size() != before) return n;
        }
        // The -1 marks a wait that ran out. Callers assert a result above 0, which stops a test
        // whose gun stays silent instead of letting it loop on.
        return -1;
    }
};

// Damage ------------------------------------------------------------------------------------

TEST(upgraded_damage, grows_by_the_level_in_whole_numbers_truncated_toward_zero) {
    // The rows with damage 10 show the factors: 1.2 at level 2, 1.6 at level 3, 2.2 at level 4 and
    // 3 at level 5. Levels 0 and 1 leave the damage alone.
    struct damage_case {
        int damage, level, expected;
    };
    // Three rows pin down the truncation. 7 at level 2 is 8.4 and gives 8; 3 at level 2 is 3.6 and
    // gives 3, where rounding would give 4; -7 at level 2 is -8.4 and gives -8, where rounding
    // down would give -9.
    const damage_case cases[] = {
        {25, 1, 25}, {25, 3, 40}, {7, 2, 8},  {10, 4, 22}, {10, 2, 12},
        {10, 3, 16}, {10, 5, 30}, {3, 2, 3},  {-7, 2, -8}, {10, 0, 10},
    };
    for (const damage_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.damage) + " at level " + std::to_string(c.level));
        EXPECT_EQ(combat::upgraded_damage(c.damage, c.level), c.expected);
    }
}

TEST_F(shooting_test, an_upgradable_gun_raises_its_damage_once_at_creation_by_its_stored_level) {
    // An empty `stored` stands for a profile that has no entry for the gun yet. Such a gun counts
    // as level 1, so its damage stays as laid out.
    struct level_case {
        std::optional<int> stored;
        int damage, expected;
    };
    const level_case cases[] = {{std::nullopt, 25, 25}, {1, 25, 25}, {3, 25, 40}, {2, 7, 8}, {4, 10, 22}};
    int n = 0;
    for (const level_case& c : cases) {
        // Each case gets a key of its own, since the profile lives through the whole loop and a
        // level stored by one case would otherwise reach the next.
        const std::string key = "upgrade" + std::to_string(++n);
        SCOPED_TRACE(key);
        if (c.stored) profile.write(key, *c.stored);
        hero_gun g = make_gun({.damage = c.damage, .isupgrade = true, .upgrade_key = key});
        EXPECT_EQ(g.gun->damage, c.expected);
        EXPECT_EQ(profile.read(key), c.stored.value_or(1)) << "a missing level is stored as 1";
        // Switching the gun off and on must not apply the level again: 25 at level 3 becomes 40,
        // and a second raise would make it 64.
        g.object->set_active(false);
        g.object->set_active(true);
        frames();
        EXPECT_EQ(g.gun->damage, c.expected) << "raised only once";
    }
}

TEST_F(shooting_test, a_gun_without_upgrades_keeps_its_damage_and_its_key) {
    // A stored level of 5 would turn the damage of 10 into 30 if the gun took it into account.
    profile.write("akupgrade", 5);
    hero_gun g = make_gun({.damage = 10, .isupgrade = false});
    EXPECT_EQ(g.gun->damage, 10);
    // An upgradable gun stores level 1 when its key is missing. This one has a key but no
    // upgrades, so creating it must leave the profile without that entry.
    make_gun({.name = "ump", .isupgrade = false, .upgrade_key = "umpupgrade"});
    EXPECT_FALSE(profile.exists("umpupgrade"));
}

// Volleys -----------------------------------------------------------------------------------

TEST_F(shooting_test, a_volley_fires_the_muzzle_points_in_their_listed_order_with_the_guns_values) {
    // The points are listed out of numeric order on purpose. Each projectile's x tells which
    // muzzle it left, so firing in sorted order would give 1, 2, 3 and fail.
    hero_gun g = make_gun({.points = {3, 1, 2}, .damage = 17, .betweenshoots = 0.1f});
    press();
    std::vector<float> xs;
    while (xs.size() < 3) {
        // Checked before every projectile, so a kick that came after the first or second one would
        // be caught. The check after the loop then expects it right after the third.
        EXPECT_FALSE(g.gun->anim->is_playing("recoil")) << "the kick comes after the volley";
        ASSERT_GT(frames_until_shot(), 0);
        auto now = shots();
        ASSERT_EQ(now.size(), xs.size() + 1) << "one projectile per wait";
        xs.push_back(now.back()->position().x);
        const bullet& b = *now.back()->get_component<bullet>();
        EXPECT_EQ(b.damage, 17.0f);
        EXPECT_EQ(b.creator, g.gun->character);
        EXPECT_EQ(b.livetime, bullet_life);
        EXPECT_EQ(b.gunname, "ak");
    }
    EXPECT_EQ(xs, (std::vector<float>{3, 1, 2}));
    EXPECT_TRUE(g.gun->anim->is_playing("recoil"));
}

TEST_F(shooting_test, even_the_first_projectile_waits_and_the_trigger_held_fires_at_the_guns_pace) {
    // With two points per volley the gaps between shots alternate: 0.1 s inside a volley, then 0.1
    // + 0.5 = 0.6 s to the first shot of the next one. Six shots cover three volleys.
    const float between = 0.1f, delay = 0.5f;
    hero_gun g = make_gun({.points = {1, 2}, .betweenshoots = between, .delay = delay});
    press();
    std::vector<double> times;
    const double pressed_at = w.clock().now();
    while (times.size() < 6) {
        ASSERT_GT(frames_until_shot(), 0);
        times.push_back(w.clock().now());
    }
    // A wait can only end on a frame, so a shot may come late by a few frames but never early. The
    // tiny extra absorbs rounding in the summed clock.
    const double frame = step + 1e-6;
    EXPECT_GE(times[0] - pressed_at, between - 1e-6) << "the first shot leaves after one wait";
    EXPECT_LE(times[0] - pressed_at, between + 2 * frame);
    for (size_t i = 0; i + 1 < times.size(); ++i) {
        const double gap = times[i + 1] - times[i];
        // Within a volley the gap is one wait; between volleys the pause comes on top.
        const double nominal = i % 2 == 0 ? between : between + delay;
        // Even `i` is the gap from the first to the second shot of a volley, odd `i` the gap
        // across the pause.
        EXPECT_GE(gap, nominal - 1e-6) << "shot " << i + 1;
        EXPECT_LE(gap, nominal + 3 * frame) << "shot " << i + 1;
    }
    // Six projectiles have left, and each one costs a bullet.
    EXPECT_FLOAT_EQ(g.gun->bullet_count, 24);
}

TEST_F(shooting_test, a_volley_keeps_the_gun_busy_through_its_pause_and_hides_the_charge_meanwhile) {
    // The shot leaves after about 0.05 s and the pause lasts 0.3 s more, so the gun is busy for
    // about 0.35 s. The checks at roughly 0.2 s and 0.5 s fall on either side of that end.
    hero_gun g = make_gun({.points = {1}, .betweenshoots = 0.05f, .delay = 0.3f});
    game_object& charge = w.create("charge", g.object);
    g.gun->objecttospend = &charge;
    press();
    frames();
    // The trigger is let go while the volley is already under way. The volley still fires its shot
    // and keeps its pause, but no second volley follows.
    release();
    EXPECT_TRUE(g.gun->ishot);
    EXPECT_FALSE(charge.active_self());
    run_for(0.2);
    EXPECT_EQ(shots().size(), 1u);
    EXPECT_TRUE(g.gun->ishot) << "the pause after the volley still counts";
    run_for(0.3);
    EXPECT_FALSE(g.gun->ishot);
    EXPECT_TRUE(charge.active_self());
    EXPECT_EQ(shots().size(), 1u) << "a released trigger starts nothing";
}

TEST_F(shooting_test, each_projectile_is_turned_by_a_random_spread_within_the_diffusion) {
    // The 100 bullets outlast the 40 shots sampled below, and the short waits keep the run brief.
    make_gun({.points = {1}, .bullets = 100, .betweenshoots = 0.03f, .delay = 0.03f, .diffusion = 10});
    press();
    float lowest = 0, highest = 0;
    for (int i = 0; i < 40; ++i) {
        ASSERT_GT(frames_until_shot(), 0);
        float z = shots().back()->euler_angles().z;
        // Euler angles may come back in the range 0 to 360, so a turn of -10 degrees reads as 350.
        // Subtracting 360 restores the sign before the limit is checked.
        if (z > 180) z -= 360;
        EXPECT_LE(std::abs(z), 10.001f);
        // Both extremes start at 0, so the two checks after the loop need real samples on each
        // side of straight ahead.
        lowest = std::min(lowest, z);
        highest = std::max(highest, z);
    }
    EXPECT_LT(lowest, -2) << "the spread goes both ways";
    EXPECT_GT(highest, 2);
}

TEST_F(shooting_test, a_disabled_gun_cuts_its_volley_short_and_starts_afresh) {
    hero_gun g = make_gun({.points = {1, 2, 3}, .betweenshoots = 0.1f, .delay = 0.5f});
    game_object& charge = w.create("charge", g.object);
    g.gun->objecttospend = &charge;
    press();
    ASSERT_GT(frames_until_shot(), 0);
    // Only one of the three projectiles is out at this point. Disabling must drop the other two
    // and clear the busy flag together, or the gun would come back still marked as firing.
    g.object->set_active(false);
    EXPECT_FALSE(g.gun->ishot);
    // One second is longer than the remaining waits and the pause together, so a volley that kept
    // running in the background would show itself here.
    run_for(1);
    EXPECT_EQ(shots().size(), 1u);
    EXPECT_FALSE(charge.active_self()) << "a cut-off volley never shows its charge again";
    // The trigger has been held since the first press, so enabling the gun is enough to start a
    // new volley.
    g.object->set_active(true);
    ASSERT_GT(frames_until_shot(), 0) << "the next volley starts at once";
}

// Ammunition --------------------------------------------------------------------------------

TEST_F(shooting_test, the_count_shows_whole_and_fractional_numbers_over_the_full_load) {
    struct label_case {
        float count;
        const char* text;
        float bar;
    };
    // The bar is the count divided by the full load, as in 7.5 / 30 = 0.25, and stops at 0 for a
    // negative count, while the text still shows -2. No count here exceeds 30, so the full load
    // stays the same through all the cases.
    const label_case cases[] = {
        {30, "30 / 30", 1}, {29, "29 / 30", 29.0f / 30}, {0, "0 / 30", 0},
        {7.5f, "7.5 / 30", 0.25f}, {-2, "-2 / 30", 0},
    };
    hero_gun g = make_gun({.bullets = 30});
    for (const label_case& c : cases) {
        SCOPED_TRACE(c.text);
        g.gun->bullet_count = c.count;
        frames();
        EXPECT_EQ(g.count->text(), c.text);
        EXPECT_FLOAT_EQ(g.bar->value(), c.bar);
        EXPECT_EQ(g.indicator->active_self(), c.count > 0);
    }
}

// An empty gun tells the player so: its count turns red, and each pull of the stick (not each
// frame it is held) plays the dry click that sits on the count.
TEST_F(shooting_test, an_empty_gun_shows_a_red_count_and_clicks_dry_on_each_pull) {
    hero_gun g = make_gun({.bullets = 1});
    // The click is looked up on the object that carries the count label, so the sound source goes
    // there and not on the gun.
    auto& dry = g.count->object().add_component<sound_source>();
    dry.set_clip(sound_kind::dry_click);
    const color white{1, 1, 1, 1};
    EXPECT_EQ(g.count->color(), white);
    press();
    frames();
    EXPECT_FALSE(dry.is_playing()) << "a loaded gun fires";
    // The trigger stays held while the single bullet leaves and the count reaches 0. The gun turns
    // empty within this pull, which must not count as a pull on an empty gun.
    run_for(1);
    release();
    frames();
    ASSERT_EQ(g.gun->bullet_count, 0);
    EXPECT_NE(g.count->color(), white) << "empty";
    EXPECT_GT(g.count->color().r, 2 * g.count->color().g) << "red";
    EXPECT_FALSE(dry.is_playing()) << "running dry mid-pull clicks nothing";

    for (int pull = 0; pull < 2; ++pull) {
        press();
        frames();
        EXPECT_TRUE(dry.is_playing()) << "pull " << pull;
        // Stopping the sound by hand makes a repeat visible: if the click were started on every
        // held frame, it would be playing again after the next five.
        dry.stop();
        frames(5);
        EXPECT_FALSE(dry.is_playing()) << "held, it clicks once";
        release();
        frames();
    }
    // The red follows the count from frame to frame, so a refill alone brings back the white.
    g.gun->bullet_count = 10;
    frames();
    EXPECT_EQ(g.count->color(), white) << "refilled";
}

TEST_F(shooting_test, a_three_point_gun_with_one_bullet_fires_all_three_and_shows_minus_two) {
    hero_gun g = make_gun({.points = {1, 2, 3}, .bullets = 30});
    // The count is looked at when a volley starts, not before each projectile. One bullet
    // therefore lets all three points fire, and 1 - 3 leaves -2.
    g.gun->bullet_count = 1;
    press();
    run_for(0.3);
    EXPECT_EQ(shots().size(), 3u);
    EXPECT_FLOAT_EQ(g.gun->bullet_count, -2);
    EXPECT_EQ(g.count->text(), "-2 / 30");
    EXPECT_FALSE(g.indicator->active_self());
    // The trigger is still held here, so it is the negative count that keeps the next volley from
    // starting.
    run_for(1);
    EXPECT_EQ(shots().size(), 3u) << "no volley below zero";
}

TEST_F(shooting_test, an_empty_gun_does_not_fire_and_hides_its_indicator) {
    hero_gun g = make_gun({.bullets = 0});
    press();
    run_for(1);
    EXPECT_TRUE(shots().empty());
    EXPECT_FALSE(g.indicator->active_self());
    EXPECT_FALSE(g.gun->ishot);
}

TEST_F(shooting_test, the_full_load_follows_a_count_raised_above_it_and_a_refill_fills_the_bar) {
    hero_gun g = make_gun({.bullets = 30});
    EXPECT_FLOAT_EQ(g.gun->maxbullets, 30) << "taken from the count at creation";
    // A count above the full load raises the full load with it, while the later drop to 3 does not
    // lower it. The refill therefore goes to 40, not back to the 30 of the creation.
    g.gun->bullet_count = 40;
    frames();
    EXPECT_FLOAT_EQ(g.gun->maxbullets, 40);
    EXPECT_EQ(g.count->text(), "40 / 40");
    EXPECT_FLOAT_EQ(g.bar->value(), 1);
    g.gun->bullet_count = 3;
    frames();
    g.gun->bullet_count = g.gun->maxbullets;  // a pickup's refill
    frames();
    EXPECT_EQ(g.count->text(), "40 / 40");
}

// Two-stage trigger and scope ---------------------------------------------------------------

TEST_F(shooting_test, enabling_a_gun_sets_the_sticks_sniper_mode_and_the_normal_view) {
    struct mode_case {
        const char* name;
        const char* tag;
        bool forsniper;
    };
    // The vss carries the sniper tag but fires like an ordinary gun. The tag decides whether the
    // scope is shown, and the stick's sniper mode has to be decided by more than the tag.
    const mode_case cases[] = {{"awm", "sniper", true}, {"vss", "sniper", false}, {"ak", "Untagged", false}};
    for (const mode_case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stick, view and scope are first put in states that most cases must change, so the
        // expected values have to come from enabling the gun and not from the case before.
        stick->forsniper = !c.forsniper;
        cam->view_size = 4;
        scope->set_active(true);
        hero_gun g = make_gun({.name = c.name, .tag = c.tag});
        EXPECT_EQ(stick->forsniper, c.forsniper);
        EXPECT_EQ(cam->view_size, 3);
        EXPECT_EQ(scope->active_self(), std::string(c.tag) == "sniper") << "shown by scoped guns only";
        // Leaves only the gun of the current case active, since all of them share the stick, the
        // camera and the scope.
        g.object->set_active(false);
    }
}

TEST_F(shooting_test, a_sniper_aims_while_pressed_and_fires_on_release) {
    hero_gun g = make_gun({.name = "awm", .tag = "sniper", .bullets = 5});
    press();
    // Half a second of holding would be ample for an ordinary gun to fire, so the empty list shows
    // that the press alone does not shoot.
    run_for(0.5);
    EXPECT_TRUE(shots().empty()) << "pressing only aims";
    EXPECT_TRUE(g.gun->issniping);
    EXPECT_TRUE(g.laser->active_self());
    release();
    frames();
    EXPECT_TRUE(g.gun->ishot) << "the volley starts on the frame of the release";
    EXPECT_FALSE(g.gun->issniping);
    EXPECT_FALSE(g.laser->active_self());
    run_for(0.2);
    EXPECT_EQ(shots().size(), 1u);
    // Firing ends the aiming, so with the stick at rest there is nothing left to start a second
    // volley.
    run_for(1);
    EXPECT_EQ(shots().size(), 1u) << "one shot per release";
}

TEST_F(shooting_test, a_vss_fires_while_pressed_like_an_ordinary_gun) {
    hero_gun g = make_gun({.name = "vss", .tag = "sniper"});
    press();
    run_for(0.2);
    EXPECT_EQ(shots().size(), 1u);
    EXPECT_FALSE(g.gun->issniping);
}

TEST_F(shooting_test, an_empty_sniper_stays_aiming_without_its_sight_and_fires_once_refilled) {
    hero_gun g = make_gun({.name = "awm", .tag = "sniper", .bullets = 5});
    g.gun->bullet_count = 0;
    press();
    frames(3);
    EXPECT_TRUE(g.gun->issniping);
    EXPECT_FALSE(g.laser->active_self()) << "no sight line without a bullet";
    // The release finds no bullet, so the aiming state is kept instead of being cleared. That kept
    // state is what fires the gun later, with the stick already at rest.
    release();
    run_for(0.5);
    EXPECT_TRUE(shots().empty()) << "released at 0 bullets: no shot";
    EXPECT_TRUE(g.gun->issniping) << "still aiming";
    EXPECT_FALSE(g.laser->active_self());
    g.gun->bullet_count = g.gun->maxbullets;
    frames();
    EXPECT_TRUE(g.gun->ishot) << "fires on the first frame with bullets, without a new press";
    run_for(0.2);
    EXPECT_EQ(shots().size(), 1u);
}

TEST_F(shooting_test, one_press_of_the_scope_toggles_the_view_once_however_long_it_is_held) {
    make_gun({.name = "awm", .tag = "sniper"});
    // The view starts at 3, and each press swaps it between 3 and 4, so three presses give 4, 3,
    // 4. Ten held frames that toggled each time would end where they began and fail the check.
    const float expected[] = {4, 3, 4};
    for (float view : expected) {
        scope_button->isclicked = true;
        frames(10);
        EXPECT_EQ(cam->view_size, view);
        scope_button->isclicked = false;
        // The gun needs a frame with the button up, or it would take the next press for the same
        // one still held.
        frames();
        EXPECT_EQ(cam->view_size, view) << "letting go changes nothing";
    }
    EXPECT_TRUE(scope->active_self());
}

TEST_F(shooting_test, an_ordinary_gun_hides_the_scope_and_ignores_it) {
    make_gun({.name = "ak"});
    scope_button->isclicked = true;
    frames(3);
    EXPECT_FALSE(scope->active_self());
    EXPECT_EQ(cam->view_size, 3);
}

// Grenade launcher --------------------------------------------------------------------------

class launcher_test : public shooting_test {
protected:
    // Stands for the owner's body. The launcher hangs below it, so turning the model turns the gun
    // as well.
    game_object* model = nullptr;

    hero_gun make_launcher(std::vector<int> points = {1}) {
        model = &w.create("model");
        model->set_position({0, 10, 0});  // clear of the medicine button, into open air
        return make_gun({.name = "granade_launcher", .points = std::move(points), .bullets = 6,
                         .delay = 0.3f, .launcher = true, .parent = model});
    }
    // Sets the yaw only. The tilt of the gun is set apart from it, on the gun's own local angles.
    void face(float yaw) { model->set_euler_angles({0, yaw, 0}); }
};

TEST_F(launcher_test, a_three_point_launcher_throws_three_grenades_at_once_along_its_muzzles) {
    hero_gun g = make_launcher({1, 2, 3});
    press();
    // A single frame is enough for all three grenades, unlike a volley of bullets, which waits
    // before each projectile.
    frames();
    EXPECT_EQ(grenades().size(), 3u) << "no wait between the grenades";
    EXPECT_FLOAT_EQ(g.gun->bullet_count, 3);
    EXPECT_TRUE(g.gun->throwen);
    EXPECT_TRUE(shots().empty());
    frames();
    for (game_object* grenade : grenades())
        EXPECT_GT(grenade->get_component<rigidbody2d>()->velocity().x, 0.5f) << "thrown forward";
    // The trigger stays held. At about 0.2 s the 0.3 s pause is still running, and by about 0.4 s
    // it is over and the second volley of three is out.
    run_for(0.2);
    EXPECT_EQ(grenades().size(), 3u) << "one volley per pause";
    run_for(0.2);
    EXPECT_EQ(grenades().size(), 6u);
}

TEST_F(launcher_test, a_launcher_fires_facing_either_way_but_not_while_its_owner_turns) {
    struct facing_case {
        float yaw, tilt;
        bool fires;
    };
    // Only a yaw of 0 or 180 lets the launcher fire; even 359.9 or 180.1 counts as turning. The
    // tilt has no say: 20 degrees at yaw 0 fires, while 10 degrees at yaw 1 does not.
    const facing_case cases[] = {{0, 0, true},    {180, 0, true},   {0, 20, true},     {180, -25, true},
                                 {90, 0, false},  {179, 0, false},  {1, 10, false},    {359.9f, 0, false},
                                 {270, 0, false}, {180.1f, 0, false}};
    hero_gun g = make_launcher();
    for (const facing_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.yaw) + " tilted " + std::to_string(c.tilt));
        face(c.yaw);
        g.object->set_local_euler_angles({0, 0, c.tilt});
        // Refilled for each case, so an empty gun can never be the reason that nothing is thrown.
        g.gun->bullet_count = 6;
        const size_t before = grenades().size();
        press();
        frames();
        release();
        EXPECT_EQ(grenades().size() - before, c.fires ? 1u : 0u);
        // Outlasts the 0.3 s pause, so a volley of this case cannot block the next one.
        run_for(0.4);
    }
}

TEST_F(launcher_test, an_empty_launcher_throws_nothing) {
    hero_gun g = make_launcher();
    g.gun->bullet_count = 0;
    press();
    run_for(0.5);
    EXPECT_TRUE(grenades().empty());
}

// Bot guns ----------------------------------------------------------------------------------

class bot_gun_test : public shooting_test {
protected:
    game_object* hero_body = nullptr;

    void SetUp() override {
        hero_body = &make_hero().health->object();
        hero_body->set_position({30, 0, 0});  // out of every sight until a test moves it
        // A kinematic body is not moved by gravity or collisions, so the hero stays exactly where
        // a test puts it. The collider gives the guns' sight something to meet.
        hero_body->add_component<rigidbody2d>().set_kinematic(true);
        hero_body->add_component<box_collider2d>();
    }
    void hero_to(vec2 at) { hero_body->set_position({at.x, at.y, 0}); }
};

TEST_F(bot_gun_test, an_enemy_gun_fires_at_the_hero_in_its_sight_and_passes_over_other_bots) {
    combat::hp& bot = make_fighter("bot", {-20, 0}, true);
    combat::hp& other = make_fighter("other", {1, 0}, true);
    combat::shooting& gun = make_bot_gun(bot.object(), false);
    run_for(0.5);
    EXPECT_FALSE(gun.targetdetected) << "another enemy bot is no target";
    EXPECT_TRUE(shots().empty());
    (void)other;
    // The other bot is still at x = 1, nearer along the same line, so the gun has to look past it
    // to find the hero at x = 2.
    hero_to({2, 0});
    run_for(0.3);
    EXPECT_TRUE(gun.targetdetected);
    EXPECT_EQ(gun.Player.get(), hero_body);
    EXPECT_FALSE(shots().empty());
    EXPECT_TRUE(shots().front()->get_component<bullet>()->isbot);
    EXPECT_LT(gun.bullet_count, 30);
    hero_to({30, 0});
    run_for(0.1);
    EXPECT_FALSE(gun.targetdetected) << "lost when the hero leaves the sight";
}

TEST_F(bot_gun_test, a_teammates_gun_fires_at_enemy_bots_only) {
    combat::hp& mate = make_fighter("Player_", {-20, 0}, true, true);
    combat::hp& other_mate = make_fighter("mate2", {1, 0}, true, true);
    combat::shooting& gun = make_bot_gun(mate.object(), true);
    hero_to({2, 0});
    run_for(0.5);
    EXPECT_FALSE(gun.targetdetected) << "neither the hero nor a teammate";
    (void)other_mate;
    // The enemy is placed at x = 3, beyond both the teammate at 1 and the hero at 2. Neither of
    // them may be taken as the target or hide the one behind.
    combat::hp& enemy = make_fighter("enemy", {3, 0}, true);
    run_for(0.3);
    EXPECT_TRUE(gun.targetdetected);
    EXPECT_EQ(gun.Player.get(), &enemy.object());
}

TEST_F(bot_gun_test, a_bot_gun_stops_firing_the_frame_after_its_target_dies_or_is_its_own_body) {
    combat::hp& bot = make_fighter("bot", {-20, 0}, true);
    combat::shooting& gun = make_bot_gun(bot.object(), false);
    combat::hp& hero_health = *hero_body->get_component<combat::hp>();
    struct target_case {
        const char* what;
        game_object* target;
        float target_hp;
    };
    // The second case keeps the hero at 100 health, so only the target being the gun's own body
    // can end the firing.
    const target_case cases[] = {{"dead target", hero_body, 0}, {"own body", &bot.object(), 100}};
    for (const target_case& c : cases) {
        SCOPED_TRACE(c.what);
        // The target is set by hand because the hero stands at x = 30, out of sight. Nothing can
        // therefore detect it anew once the gun has dropped it.
        gun.targetdetected = true;
        gun.Player = c.target;
        hero_health.currhp = c.target_hp;
        frames();
        EXPECT_FALSE(gun.targetdetected);
        hero_health.currhp = 100;  // back before any death check could see it
        // A volley already begun may still finish in this half second. The shots are counted after
        // it and must then stay the same for a full second.
        run_for(0.5);
        const size_t fired = shots().size();
        run_for(1);
        EXPECT_EQ(shots().size(), fired);
    }
}

TEST_F(bot_gun_test, a_bot_gun_never_runs_dry) {
    combat::hp& bot = make_fighter("bot", {-20, 0}, true);
    combat::shooting& gun = make_bot_gun(bot.object(), false);
    gun.bullet_count = 1;
    hero_to({2, 0});
    run_for(1.5);
    // Starting from one bullet, three shots bring the count to -2. A hero's gun would have stopped
    // at 0.
    EXPECT_LT(gun.bullet_count, -1);
    EXPECT_GE(shots().size(), 3u);
}

}  // namespace
}  // namespace lf::testing
