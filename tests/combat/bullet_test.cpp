// Bullets and rockets: who they hurt and pass through by the shooter's side, their arming
// moment, and the rocket's blast, which hurts every body in reach, the shooter included.
#include "combat/bullet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "combat_fixture.h"
#include "platform/animation_player.h"
#include "platform/collider2d.h"
#include "platform/log.h"
#include "platform/rigidbody2d.h"
#include "platform/sound_source.h"
#include "platform/sprite_renderer.h"

namespace lf::testing {
namespace {

// Lays out bodies, scenery and projectiles by hand, runs the world for a set time and reads
// health, the credited gun and whether the projectile still exists. No gun takes part: fire()
// builds the projectile and sets the fields a gun would. Shots are mostly placed right on their
// target, so the touch comes before they start to fly, while the shooter often stands far off to
// keep out of the blast. The tables cover pairs of shooter and target and the life times; the
// single tests cover timing, flight and blast reach.
enum class side { hero, teammate, enemy };
// Adds to the sides the two kinds of scenery, which have a collider but no health to lose.
enum class target_kind { hero, teammate, enemy, platform, wall };

constexpr float shot_damage = 20;
constexpr const char* gun_name = "ak";
constexpr vec2 far_away{-30, 0};

// Works for any case type with a name field. The name becomes part of the test's name, so it must
// be unique within its suite and hold only letters, digits and underscores.
template <class Case>
std::string param_name(const ::testing::TestParamInfo<Case>& c) {
    return c.param.name;
}

/// A box of 0.5 units on `o`, `offset` from its centre.
box_collider2d& add_box(game_object& o, vec2 offset = {}) {
    auto& box = o.add_component<box_collider2d>();
    box.set_size({0.5f, 0.5f});
    box.set_offset(offset);
    return box;
}

class bullet_test : public combat_fixture {
protected:
    // Callers fill this by position, so a change in the order of the fields silently changes what
    // their numbers mean. The angle is in degrees, the speed in units per second and the life time
    // in seconds.
    struct projectile_layout {
        object_ref creator;
        bool rocket = false;
        vec2 at;
        float yaw_about_z = 0;
        float speed = 10;
        float livetime = 5;
    };

    /// A body of `s` at `at` with one collider; the hero wears grade 2 armour.
    combat::hp& body(side s, vec2 at) {
        combat::hp* h = nullptr;
        if (s == side::hero) {
            // Stored before make_hero(), which sizes the armour from it; at this grade a hit of 20
            // costs the hero 14, which tells an armoured hit from a blast.
            set_grade(2);
            h = make_hero().health;
        } else {
            h = &make_bot(100, s == side::teammate);
        }
        h->object().set_position(vec3{at.x, at.y, 0});
        add_box(h->object());
        return *h;
    }

    game_object& scenery(const char* tag, vec2 at) {
        game_object& s = w.create(tag);
        s.set_tag(tag);
        s.set_position(vec3{at.x, at.y, 0});
        add_box(s);
        return s;
    }

    /// A projectile laid out as a template would be, with the fields a gun sets at spawn.
    combat::bullet& fire(const projectile_layout& p) {
        game_object& o = asleep(p.rocket ? "rocket" : "bullet");
        o.set_position(vec3{p.at.x, p.at.y, 0});
        o.set_euler_angles({0, 0, p.yaw_about_z});
        o.add_component<sprite_renderer>().set_enabled(false);
        o.add_component<rigidbody2d>().set_kinematic(true);
        o.add_component<box_collider2d>().set_size({0.2f, 0.1f});
        o.get_component<box_collider2d>()->set_trigger(true);
        auto& b = o.add_component<combat::bullet>();
        b.speed = p.speed;
        b.rpg = p.rocket;
        // The player is handed to the bullet here but the sound source is not: the bullet finds
        // that itself once awake, so its audio field is not to be read before then.
        if (p.rocket) {
            o.add_component<sound_source>().set_clip(sound_kind::explosion);
            auto& anim = o.add_component<animation_player>();
            anim.clips = {clip("firestyle", true), clip("boom", false)};
            b.anim = &anim;
        }
        b.damage = shot_damage;
        b.creator = p.creator;
        b.livetime = p.livetime;
        b.gunname = gun_name;
        // Woken last, so that the bullet starts with its components, creator, damage and life time
        // all in place.
        o.set_active(true);
        return b;
    }

    static clip_ref clip(const char* name, bool loop) {
        return {name, std::make_shared<const animation_clip>(animation_clip{name, 0.3f, loop, {}})};
    }
    // A blast stops the rocket, plays the boom and starts the sound, and all three must hold. The
    // speed is tested first for a reason: a plain bullet has no animation player, and its speed of
    // 10 ends the test before anim is followed.
    static bool exploded(const combat::bullet& rocket) {
        return rocket.speed == 0 && rocket.anim->is_playing("boom") && rocket.audio->is_playing();
    }
};

// One touch at the first physics step: the projectile is placed on what it touches.
struct side_case {
    const char* name;
    side shooter;
    bool rocket;
    target_kind target;
    float loss;  ///< health the target loses
    // True means gone after the first frames(). The test then returns early and does not look at
    // explodes, which is false in those rows.
    bool removed;
    bool explodes;
};

// Makes GoogleTest print the case's name in a failure instead of its raw bytes. It is found
// through the argument's type, so it has to stay in the namespace of side_case.
void PrintTo(const side_case& c, std::ostream* os) { *os << c.name; }

class bullet_sides : public bullet_test, public ::testing::WithParamInterface<side_case> {};

// Rockets differ by side. One from the hero's side blasts at its first touch, even on its own
// side, and costs an armoured hero the full 20. One from an enemy hits the hero or a teammate as a
// bullet does, 14 through grade 2 armour, and is removed without a blast; it blasts only on
// scenery.
TEST_P(bullet_sides, hurt_pass_or_stop_by_the_shooters_side) {
    const side_case& c = GetParam();
    combat::hp& shooter = body(c.shooter, far_away);
    combat::hp* target = nullptr;
    // Scenery leaves target null, which skips the health checks below.
    switch (c.target) {
        case target_kind::hero: target = &body(side::hero, {}); break;
        case target_kind::teammate: target = &body(side::teammate, {}); break;
        case target_kind::enemy: target = &body(side::enemy, {}); break;
        case target_kind::platform: scenery("platform", {}); break;
        case target_kind::wall: scenery("wall", {}); break;
    }
    const float shooter_before = shooter.currhp;
    // Held as an object_ref, which turns false once the object is removed; a plain reference to
    // the bullet would dangle after frames().
    object_ref shot = &fire({&shooter.object(), c.rocket, {}}).object();
    frames();

    if (target) {
        EXPECT_EQ(target->maxhp - target->currhp, c.loss);
        EXPECT_EQ(target->gunname, c.loss > 0 ? gun_name : "") << "the kill goes to the firing gun";
    }
    EXPECT_EQ(shooter.currhp, shooter_before) << "the shooter is far from any blast";
    if (c.removed) {
        EXPECT_FALSE(shot) << "removed at the end of the frame of the touch";
        return;
    }
    ASSERT_TRUE(shot);
    const auto& b = *shot->get_component<combat::bullet>();
    EXPECT_EQ(exploded(b), c.explodes);
    if (c.explodes) {
        run_for(0.52);
        EXPECT_FALSE(shot) << "a rocket is removed 0.5 s after its blast";
    }
}

// Grade 2 armour lets 14 of 20 through to the hero; a teammate wears none.
INSTANTIATE_TEST_SUITE_P(
    bullets, bullet_sides,
    ::testing::Values(
        side_case{"enemy_bullet_hero_through_armour", side::enemy, false, target_kind::hero, 14, true, false},
        side_case{"enemy_bullet_teammate", side::enemy, false, target_kind::teammate, 20, true, false},
        side_case{"enemy_bullet_passes_enemy", side::enemy, false, target_kind::enemy, 0, false, false},
        side_case{"enemy_bullet_platform", side::enemy, false, target_kind::platform, 0, true, false},
        side_case{"enemy_bullet_wall", side::enemy, false, target_kind::wall, 0, true, false},
        side_case{"teammate_bullet_passes_hero", side::teammate, false, target_kind::hero, 0, false, false},
        side_case{"hero_bullet_passes_teammate", side::hero, false, target_kind::teammate, 0, false, false},
        side_case{"hero_bullet_enemy", side::hero, false, target_kind::enemy, 20, true, false},
        side_case{"hero_bullet_platform", side::hero, false, target_kind::platform, 0, true, false},
        side_case{"hero_bullet_wall", side::hero, false, target_kind::wall, 0, true, false},
        side_case{"teammate_rocket_blasts_hero_past_armour", side::teammate, true, target_kind::hero, 20,
                  false, true},
        side_case{"hero_rocket_blasts_teammate", side::hero, true, target_kind::teammate, 20, false, true},
        side_case{"hero_rocket_blasts_enemy", side::hero, true, target_kind::enemy, 20, false, true},
        side_case{"hero_rocket_platform", side::hero, true, target_kind::platform, 0, false, true},
        side_case{"hero_rocket_wall", side::hero, true, target_kind::wall, 0, false, true},
        side_case{"enemy_rocket_hits_hero_through_armour", side::enemy, true, target_kind::hero, 14, true,
                  false},
        side_case{"enemy_rocket_hits_teammate", side::enemy, true, target_kind::teammate, 20, true, false},
        side_case{"enemy_rocket_passes_enemy", side::enemy, true, target_kind::enemy, 0, false, false},
        side_case{"enemy_rocket_wall", side::enemy, true, target_kind::wall, 0, false, true}),
    param_name<side_case>);

TEST_F(bullet_test, the_shooters_own_body_is_never_hit) {
    combat::hp& enemy = body(side::enemy, {});
    object_ref shot = &fire({&enemy.object(), false, {}}).object();
    // Lies on the shooter and on the bullet at once, so this also shows that two projectiles do
    // not set each other off.
    object_ref rocket = &fire({&enemy.object(), true, {}}).object();
    frames();
    EXPECT_EQ(enemy.currhp, 100);
    EXPECT_TRUE(shot);
    ASSERT_TRUE(rocket);
    EXPECT_FALSE(exploded(*rocket->get_component<combat::bullet>()));
}

// Timings count from the projectile's first frame, when it learns its fields from the gun.
TEST_F(bullet_test, hidden_and_still_for_0_05_s_then_flies_along_its_own_x_axis) {
    combat::hp& hero = body(side::hero, far_away);
    // Turned to fly straight up.
    combat::bullet& b = fire({&hero.object(), false, {}, 90, 10});
    game_object& o = b.object();
    auto* sprite = o.get_component<sprite_renderer>();
    frames();
    // The first check falls at 0.04 s and the second at 0.08 s, one on either side of the arming
    // moment.
    run_for(0.04);
    EXPECT_FALSE(sprite->enabled());
    EXPECT_FALSE(b.canfly);
    EXPECT_EQ(o.position(), vec3(0, 0, 0));
    run_for(0.04);
    EXPECT_TRUE(sprite->enabled());
    EXPECT_TRUE(b.canfly);
    // Measured from a moment when the bullet is already flying, so the exact frame it set off in
    // does not matter: 0.2 s at speed 10 makes 2 units.
    const float before = o.position().y;
    run_for(0.2);
    EXPECT_NEAR(o.position().y - before, 10 * 0.2f, 1e-3f);
    EXPECT_NEAR(o.position().x, 0, 1e-4f);
}

TEST_F(bullet_test, a_bullet_that_touches_nothing_is_removed_at_its_life_time) {
    combat::hp& hero = body(side::hero, far_away);
    // The angle is 0, the speed 1 and the life time 0.3 s; the checks come at 0.28 s and 0.32 s.
    object_ref shot = &fire({&hero.object(), false, {}, 0, 1, 0.3f}).object();
    frames();
    run_for(0.28);
    EXPECT_TRUE(shot);
    run_for(0.04);
    EXPECT_FALSE(shot);
}

TEST_F(bullet_test, one_bullet_touching_two_enemies_in_one_step_hurts_both) {
    combat::hp& hero = body(side::hero, far_away);
    combat::hp& first = body(side::enemy, {});
    // Boxes 0.5 wide with centres 0.1 apart both cover the bullet. It is removed only at the end
    // of the frame, so the second touch still counts, and each enemy loses the full 20.
    combat::hp& second = body(side::enemy, {0.1f, 0});
    fire({&hero.object(), false, {}});
    frames();
    EXPECT_EQ(first.currhp, 100 - shot_damage);
    EXPECT_EQ(second.currhp, 100 - shot_damage);
}

TEST_F(bullet_test, a_rocket_in_the_open_explodes_at_its_life_time) {
    combat::hp& hero = body(side::hero, far_away);
    // With a life time of 0.5 s, the checks at 0.48 s and 0.52 s lie on either side of the blast.
    // Removal follows 0.5 s after it, at about 1 s, so the rocket is still there at 0.96 s and
    // gone at 1.02 s.
    combat::bullet& rocket = fire({&hero.object(), true, {}, 0, 1, 0.5f});
    object_ref shot = &rocket.object();
    frames();
    run_for(0.48);
    EXPECT_NE(rocket.speed, 0);
    EXPECT_TRUE(rocket.anim->is_playing("firestyle")) << "flying";
    EXPECT_FALSE(rocket.audio->is_playing());
    run_for(0.04);
    EXPECT_TRUE(exploded(rocket));
    EXPECT_FLOAT_EQ(rocket.audio->volume(), 0.5f) << "the rocket's sound plays at half volume";
    const vec3 stopped_at = rocket.object().position();
    run_for(0.44);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->position(), stopped_at) << "stops at its blast";
    run_for(0.06);
    EXPECT_FALSE(shot);
}

// The blast reaches every collider overlapping 1.5 units around the rocket: the shooter, its
// side, and a body once for each of its colliders; there is no armour and no falloff.
TEST_F(bullet_test, a_rockets_blast_hurts_each_collider_in_reach_the_shooter_included) {
    std::vector<std::string> lines;
    log::set_sink([&](log::level, std::string_view m) { lines.emplace_back(m); });
    combat::hp& hero = body(side::hero, {1, 0});  // grade 2 armour
    combat::hp& teammate = body(side::teammate, {0, 1});
    combat::hp& two_boxes = body(side::enemy, {-1, 0});
    // A second box on the same body, also in reach, doubles its loss to 40.
    add_box(two_boxes.object(), {0, 0.1f});
    // Box edges 1.4 and 1.6 units below the blast.
    combat::hp& near_edge = body(side::enemy, {0, -1.65f});
    // A box reaches 0.25 above its centre, so this one ends at -1.6, out of the blast's 1.5, while
    // the one before ends at -1.4 and is caught.
    combat::hp& beyond = body(side::enemy, {0, -1.85f});
    // A known gun is written first, so that a change by the blast shows, as does its absence on
    // the body out of reach.
    for (combat::hp* h : {&hero, &teammate, &two_boxes, &near_edge, &beyond}) h->gunname = "pistol";
    // Fired upward so that it stays on the line from the two lower bodies.
    combat::bullet& rocket = fire({&hero.object(), true, {}, 90, 0.01f, 0.1f});
    run_for(0.16);
    ASSERT_TRUE(exploded(rocket));
    log::reset_sink();

    EXPECT_EQ(hero.currhp, 100 - shot_damage) << "no armour against a blast";
    EXPECT_EQ(teammate.currhp, 100 - shot_damage);
    EXPECT_EQ(two_boxes.currhp, 100 - 2 * shot_damage);
    EXPECT_EQ(near_edge.currhp, 100 - shot_damage);
    EXPECT_EQ(beyond.currhp, 100);
    for (combat::hp* h : {&hero, &teammate, &two_boxes, &near_edge}) EXPECT_EQ(h->gunname, gun_name);
    EXPECT_EQ(beyond.gunname, "pistol");
    // One each for the hero, the teammate and the near body, and two for the body with two boxes.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "yep"), 5) << "one line per collider hurt";
}

// The blast at the life time still comes if the rocket is there: within 0.5 s of a hit's blast.
struct second_blast_case {
    const char* name;
    float livetime;
    float loss;
};

void PrintTo(const second_blast_case& c, std::ostream* os) { *os << c.name; }

class rocket_life : public bullet_test, public ::testing::WithParamInterface<second_blast_case> {};

// The rocket lies on the enemy, so its first blast comes at once and costs 20, and it stays for
// another 0.5 s. A life time of 0.3 s ends within that stay and blasts again, 40 in all; one of 1
// s ends after the removal, so the loss stays at 20.
TEST_P(rocket_life, a_hit_shortly_before_the_life_time_blasts_twice) {
    const second_blast_case& c = GetParam();
    combat::hp& hero = body(side::hero, far_away);
    combat::hp& enemy = body(side::enemy, {});
    object_ref rocket = &fire({&hero.object(), true, {}, 0, 10, c.livetime}).object();
    // Runs past the longer life time of 1 s, so a late second blast would show in the loss.
    run_for(1.2);
    EXPECT_EQ(enemy.maxhp - enemy.currhp, c.loss);
    EXPECT_FALSE(rocket);
}

INSTANTIATE_TEST_SUITE_P(bullets, rocket_life,
                         ::testing::Values(second_blast_case{"life_time_within_the_boom", 0.3f, 40},
                                           second_blast_case{"life_time_after_removal", 1, 20}),
                         param_name<second_blast_case>);

}  // namespace
}  // namespace lf::testing
