// Grenades: the fuse, the blast that hurts every body in reach through its armour, and the
// three throwers: the hero's button, the grenade launcher and the stand-alone thrower.
#include "combat/granade.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "combat/granadethrow.h"
#include "combat/shooting.h"
#include "combat_fixture.h"
#include "core/profile_keys.h"
#include "platform/animation_player.h"
#include "platform/collider2d.h"
#include "platform/rigidbody2d.h"
#include "platform/sound_source.h"
#include "platform/template_store.h"
#include "player/hero_fixture.h"

namespace lf::testing {
namespace {

constexpr int blast_damage = 25;
constexpr float throw_force = 4;

clip_ref clip(const char* name, float length) {
    return {name, std::make_shared<const animation_clip>(animation_clip{name, length, false, {}})};
}

/// What a grenade template lays out; the fuse and clear times keep their defaults unless set.
struct grenade_layout {
    float livetime = 3;
    float animtime = 1;
    float gravity = 0;  ///< still where it is put, unless thrown
};

/// Builds grenade templates and counts the grenades in play.
class grenade_maker {
public:
    explicit grenade_maker(world& w) : w_(w) {}

    template_ref make(const grenade_layout& g = {}) {
        game_object& root = w_.create("granade");
        root.set_active(false);
        w_.templates().adopt("granade", root);
        root.set_active(true);  // the holder keeps it asleep
        auto& rb = root.add_component<rigidbody2d>();
        rb.set_gravity_scale(g.gravity);
        root.add_component<circle_collider2d>().set_radius(0.2f);
        root.add_component<sound_source>().set_clip(sound_kind::explosion);
        root.add_component<animation_player>().clips = {clip("blast", 0.5f)};
        game_object& marker = w_.create("alert", &root);
        game_object& tail = w_.create("tail", &root);
        auto& n = root.add_component<combat::granade>();
        n.damage = blast_damage;
        if (g.livetime != 3) n.livetime = g.livetime;
        if (g.animtime != 1) n.animtime = g.animtime;
        n.alert = &marker;
        n.notrotating = {&tail};
        return {"granade", &root};
    }

    /// The grenades copied into the scene and not yet removed.
    std::vector<combat::granade*> live() const {
        std::vector<combat::granade*> out;
        for (game_object* o : w_.all_objects()) {
            auto* n = o->get_component<combat::granade>();
            if (n && o->active_in_hierarchy()) out.push_back(n);
        }
        return out;
    }

private:
    world& w_;
};

class grenade_test : public combat_fixture {
protected:
    grenade_maker maker{w};

    combat::granade& drop(vec2 at, const grenade_layout& g = {}) {
        template_ref t = maker.make(g);
        game_object* o = instantiate(t, vec3{at.x, at.y, 0}, quat::identity());
        return *o->get_component<combat::granade>();
    }
    /// A body of `teammate` or an enemy, with one box of 0.5 units at `at`.
    combat::hp& bot_at(vec2 at, bool teammate = false) {
        combat::hp& h = make_bot(100, teammate);
        place(h, at);
        return h;
    }
    static void place(combat::hp& h, vec2 at) {
        h.object().set_position(vec3{at.x, at.y, 0});
        h.object().add_component<box_collider2d>().set_size({0.5f, 0.5f});
    }
    static bool blown(const combat::granade& n) {
        return n.object().get_component<circle_collider2d>()->is_trigger() &&
               n.object().get_component<rigidbody2d>()->is_kinematic() && n.anim->is_playing() &&
               n.audio->is_playing() && !n.alert->active_self();
    }
};

// Timings count from the grenade's first frame.
TEST_F(grenade_test, with_default_values_it_blows_up_after_3_s_and_is_removed_1_s_later) {
    combat::granade& n = drop({});
    object_ref grenade = &n.object();
    frames();
    EXPECT_FLOAT_EQ(n.audio->volume(), 0.5f) << "the blast sounds at half volume";
    run_for(2.96);
    EXPECT_FALSE(blown(n));
    EXPECT_TRUE(n.alert->active_self());
    run_for(0.04);
    EXPECT_TRUE(blown(n));
    run_for(0.96);
    EXPECT_TRUE(grenade);
    run_for(0.04);
    EXPECT_FALSE(grenade);
}

TEST_F(grenade_test, its_markers_stay_as_they_started_while_the_grenade_turns) {
    combat::granade& n = drop({});
    frames();
    game_object* tail = n.notrotating.front().get();
    const vec3 upright = n.alert->euler_angles();
    n.object().set_euler_angles({0, 0, 70});
    frames();
    EXPECT_NEAR(n.alert->euler_angles().z, upright.z, 1e-3f);
    EXPECT_NEAR(tail->euler_angles().z, upright.z, 1e-3f);
}

// Every body with a collider in 1.5 units is hit once per collider; sides do not matter and
// the gun that hurt a body last keeps the credit for its kill.
TEST_F(grenade_test, the_blast_hits_each_collider_in_reach_whatever_its_side) {
    set_grade(1);
    hero_body hero = make_hero();
    place(*hero.health, {1, 0});
    combat::hp& teammate = bot_at({0, 1}, true);
    combat::hp& two_boxes = bot_at({-1, 0});
    two_boxes.object().add_component<box_collider2d>().set_offset({0, 0.1f});
    // Box edges 1.4 and 1.6 units below the grenade.
    combat::hp& near_edge = bot_at({0, -1.65f});
    combat::hp& beyond = bot_at({0, -1.85f});
    for (combat::hp* h : {hero.health, &teammate, &two_boxes, &near_edge, &beyond}) h->gunname = "ak";
    combat::granade& n = drop({}, {.livetime = 0.1f});
    frames();
    run_for(0.12);
    ASSERT_TRUE(blown(n));
    EXPECT_EQ(hero.health->currhp, 100 - blast_damage) << "the thrower's side is hit too";
    EXPECT_EQ(teammate.currhp, 100 - blast_damage);
    EXPECT_EQ(two_boxes.currhp, 100 - 2 * blast_damage);
    EXPECT_EQ(near_edge.currhp, 100 - blast_damage);
    EXPECT_EQ(beyond.currhp, 100);
    for (combat::hp* h : {hero.health, &teammate, &two_boxes, &near_edge, &beyond})
        EXPECT_EQ(h->gunname, "ak") << "the kill stays with the gun";
    run_for(1);
    EXPECT_EQ(two_boxes.currhp, 100 - 2 * blast_damage) << "one blast only";
}

struct armour_case {
    const char* name;
    int grade;
    float health_loss;
    float armour_loss;
};

void PrintTo(const armour_case& c, std::ostream* os) { *os << c.name; }

class grenade_armour : public grenade_test, public ::testing::WithParamInterface<armour_case> {};

TEST_P(grenade_armour, the_hero_by_his_own_grenade_is_hurt_through_his_armour) {
    const armour_case& c = GetParam();
    set_grade(c.grade);
    hero_body hero = make_hero();
    place(*hero.health, {0.8f, 0});
    frames();
    const float armour_before = hero.armour->currhp;
    drop({}, {.livetime = 0.1f});
    frames();
    run_for(0.12);
    EXPECT_EQ(hero.health->maxhp - hero.health->currhp, c.health_loss);
    EXPECT_EQ(armour_before - hero.armour->currhp, c.armour_loss);
}

INSTANTIATE_TEST_SUITE_P(grenades, grenade_armour,
                         ::testing::Values(armour_case{"no_armour", 1, 25, 0},
                                           armour_case{"grade_2", 2, 18, 25},
                                           armour_case{"grade_3", 3, 12, 25}),
                         case_name<armour_case>);

// The stand-alone thrower, a trigger at the hero's level with its throw place above it.
class thrower_test : public grenade_test {
protected:
    void SetUp() override {
        game_object& o = asleep("thrower");
        o.set_position(vec3{20, 0, 0});
        auto& box = o.add_component<box_collider2d>();
        box.set_size({2, 2});
        box.set_trigger(true);
        place_of_throw = &w.create("throwplace", &o);
        place_of_throw->set_local_position({0, 2, 5});
        place_of_throw->set_local_euler_angles({0, 0, 135});  // up and to the left
        thrower = &o.add_component<combat::granadethrow>();
        thrower->granade = maker.make({.livetime = 100});
        thrower->throwplace = place_of_throw;
        thrower->throwforce = throw_force;
        o.set_active(true);
    }
    /// A body named `name` with a small body of its own, walking into the trigger.
    void walk_in(const char* name) {
        game_object& b = w.create(name);
        b.set_tag("Player");
        b.set_position(vec3{20, 0, 0});
        b.add_component<rigidbody2d>().set_gravity_scale(0);
        b.add_component<box_collider2d>().set_size({0.5f, 0.5f});
        frames();
    }

    combat::granadethrow* thrower = nullptr;
    game_object* place_of_throw = nullptr;
};

TEST_F(thrower_test, the_hero_walking_in_sets_off_one_throw_then_none_for_15_s) {
    walk_in("Player");
    std::vector<combat::granade*> thrown = maker.live();
    ASSERT_EQ(thrown.size(), 1u);
    EXPECT_TRUE(thrower->throwen);
    game_object& n = thrown.front()->object();
    EXPECT_NEAR(n.position().x, 20, 0.2f);
    EXPECT_EQ(n.position().z, 1) << "at the throw place's x and y, in front of the scenery";
    EXPECT_NEAR(n.euler_angles().z, 135, 1e-3f) << "turned as the throw place";
    // An impulse of 4 on a mass of 1 along the throw place's x axis, up and to the left.
    const vec2 v = n.get_component<rigidbody2d>()->velocity();
    EXPECT_NEAR(v.x, -throw_force * 0.7071f, 1e-3f);
    EXPECT_NEAR(v.y, throw_force * 0.7071f, 1e-3f);

    w.find("Player")->set_position(vec3{50, 0, 0});  // out and back in during the rest
    frames();
    w.find("Player")->set_position(vec3{20, 0, 0});
    run_for(14.9);
    EXPECT_TRUE(thrower->throwen);
    run_for(0.1);
    EXPECT_EQ(maker.live().size(), 1u);
    EXPECT_FALSE(thrower->throwen) << "ready 15 s after the throw";
    w.find("Player")->set_position(vec3{50, 0, 0});
    frames();
    w.find("Player")->set_position(vec3{20, 0, 0});
    frames();
    EXPECT_EQ(maker.live().size(), 2u);
}

TEST_F(thrower_test, teammates_and_bots_do_not_set_it_off) {
    walk_in("Player_");
    walk_in("bot");
    EXPECT_TRUE(maker.live().empty());
    EXPECT_FALSE(thrower->throwen);
}

// The hero's grenade button and the grenade launcher in the hero's hands.
class hero_grenade_test : public hero_fixture {
protected:
    hero_grenade_test() {
        refill = &w.create("grenadefill").add_component<animation_player>();
        refill->clips = {clip("fill", 15)};
        h->granadefillanim = refill;
        h->granade = maker.make({.livetime = 100});
        h->throwforce = throw_force;
        game_object& place = w.create("throwplace", body);
        place.set_local_position({0.6f, 1.2f, 0});  // above the hero's head
        h->throwplace = &place;
    }

    grenade_maker maker{w};
    animation_player* refill = nullptr;
};

struct throw_case {
    const char* name;
    float model_yaw;
    float direction;
};

void PrintTo(const throw_case& c, std::ostream* os) { *os << c.name; }

class hero_throw : public hero_grenade_test, public ::testing::WithParamInterface<throw_case> {};

TEST_P(hero_throw, holding_the_button_throws_one_grenade_toward_the_facing_then_none_for_15_s) {
    const throw_case& c = GetParam();
    settle();
    model->set_euler_angles({0, c.model_yaw, 0});
    hold(btngranade);
    frames(3);
    std::vector<combat::granade*> thrown = maker.live();
    ASSERT_EQ(thrown.size(), 1u);
    EXPECT_TRUE(h->throwen);
    EXPECT_TRUE(refill->is_playing());
    game_object& n = thrown.front()->object();
    EXPECT_EQ(n.euler_angles(), vec3(0, 0, 0)) << "unrotated";
    EXPECT_NEAR(n.position().x, h->throwplace->position().x, 0.2f) << "from the throw place";
    EXPECT_NEAR(n.position().y, h->throwplace->position().y, 0.2f);
    // Up and forward at 45 degrees: an impulse of (side, 1) x 4 on a mass of 1.
    const vec2 v = n.get_component<rigidbody2d>()->velocity();
    EXPECT_NEAR(v.x, c.direction * throw_force, 1e-3f);
    EXPECT_NEAR(v.y, throw_force, 1e-3f);

    run_for(14.9);
    EXPECT_EQ(maker.live().size(), 1u) << "the button rests while held";
    run_for(0.2);
    EXPECT_EQ(maker.live().size(), 2u) << "and throws again once rested";
}

INSTANTIATE_TEST_SUITE_P(grenades, hero_throw,
                         ::testing::Values(throw_case{"facing_right", 0, 1},
                                           throw_case{"facing_left", 180, -1}),
                         case_name<throw_case>);

// A three-point launcher in hand throws one grenade per point at once and takes a round for each.
TEST_F(hero_grenade_test, a_three_point_launcher_throws_three_grenades_and_takes_three_rounds) {
    game_object& gun = *h->granade_launcher;
    gun.add_component<sound_source>();
    auto& recoil = gun.add_component<animation_player>();
    recoil.clips = {clip("recoil", 0.1f)};
    auto& launcher = gun.add_component<combat::shooting>();
    launcher.bullet = h->granade;
    launcher.isgranate_launcher = true;
    launcher.throwforce = throw_force;
    launcher.bullet_count = 10;
    launcher.delay = 1;
    launcher.anim = &recoil;
    launcher.animname = "recoil";
    launcher.character = body;
    launcher.shootbtn = &stick->object();
    launcher.bulletslider = &w.create("ammo bar").add_component<slider>();
    launcher.bullet_text = &w.create("ammo text").add_component<text_label>();
    launcher.fillbullet = &w.create("ammo shown");
    std::vector<vec3> muzzles;
    for (float y : {0.0f, 0.3f, 0.6f}) {
        game_object& point = w.create("muzzle", &gun);
        point.set_local_position({1, y, 0});
        launcher.shootplace.push_back(&point);
    }
    h->gun = &gun;
    profile.write(core::keys::gun, 12);  // the launcher's shop number: the hero keeps its gun
    settle();
    for (const object_ref& p : launcher.shootplace) muzzles.push_back(p->position());
    aim({0.6f, 0});
    frames(3);

    std::vector<combat::granade*> thrown = maker.live();
    ASSERT_EQ(thrown.size(), 3u);
    EXPECT_EQ(launcher.bullet_count, 7);
    for (size_t i = 0; i < thrown.size(); ++i) {
        EXPECT_NEAR(thrown[i]->object().position().y, muzzles[i].y, 0.1f) << "grenade " << i;
        EXPECT_GT(thrown[i]->object().get_component<rigidbody2d>()->velocity().x, 0) << "grenade " << i;
    }
    run_for(0.9);
    EXPECT_EQ(maker.live().size(), 3u) << "no volley during the pause";
}

}  // namespace
}  // namespace lf::testing
