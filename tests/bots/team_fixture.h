#pragma once
// Bots laid out as in the battle scenes, for the pass-through, zone and hire tests: a floor, the
// hero's body, and enemies or teammates with controller, health, gun, sensors and a walk clip.
#include <memory>
#include <string>

#include "bots/bot.h"
#include "bots/bottofone.h"
#include "combat/gunrot.h"
#include "combat/hp.h"
#include "combat/shooting.h"
#include "platform/animation_clip.h"
#include "platform/animation_player.h"
#include "platform/collider2d.h"
#include "platform/pointer_router.h"
#include "platform/rigidbody2d.h"
#include "platform/slider.h"
#include "player/hero.h"
#include "player/trigger.h"
#include "support/game_fixture.h"

namespace lf::testing {

/// A parameterised case's name for the test list (cases name themselves in identifier form).
template <class Case>
std::string case_label(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

/// What the scene lays out on one bot.
struct team_layout {
    std::string name = "bot";
    vec2 at{0, 0};
    bool teammate = false;
    /// Bots stand still unless a test wants one to walk.
    float speed = 0;
    /// The body's gravity scale in the scene, which the controller restores.
    float gravity = 1.5f;
    bool alwaysstatic = false;
};

struct team_bot {
    game_object* object;
    bots::bot* controller;
    combat::hp* health;
    combat::shooting* gun;
    box_collider2d* col;
    rigidbody2d* rb;
    bots::bottofone* sensor;
    /// Parts a zone or a hire button shows and hides.
    game_object* model;
    game_object* gun_object;

    float x() const { return object->position().x; }
    float y() const { return object->position().y; }
};

class team_fixture : public game_fixture {
protected:
    static constexpr vec2 body_size{0.6f, 1.8f};
    static constexpr vec2 sensor_size{2, 2};
    static constexpr vec2 hero_size{0.4f, 1.8f};
    /// Floor top, where a body of height 1.8 centred at y = 0 stands.
    static constexpr float floor_top = -0.9f;
    /// The hero waits here, far from every bot, until a test moves him.
    static constexpr vec2 hero_away{12, 0};
    /// Inside the sensor of a bot at x = 0, clear of its body.
    static constexpr float beside = 0.8f;

    // As in the game, the first finger also acts as the pointer.
    pointer_router pointers;
    scoped_service pointer_stage{w, pointers};
    game_object* hero_object = nullptr;
    rigidbody2d* hero_rb = nullptr;

    team_fixture() {
        game_object& floor = w.create("floor");
        floor.set_tag("platform");
        floor.set_position({0, floor_top - 0.5f, 0});
        floor.add_component<box_collider2d>().set_size({80, 1});
        make_hero();
    }

    /// An object whose components are laid out before it wakes.
    game_object& asleep(const std::string& name, game_object* parent = nullptr) {
        game_object& o = w.create(name, parent);
        o.set_active(false);
        return o;
    }

    /// A complete bot, laid out while asleep; `wake` is false to add more before it wakes.
    team_bot make_bot(const team_layout& l = {}, bool wake = true) {
        team_bot b{};
        game_object& body = asleep(l.name);
        b.object = &body;
        body.set_tag("Player");
        body.set_position({l.at.x, l.at.y, 0});
        b.rb = &body.add_component<rigidbody2d>();
        b.rb->set_gravity_scale(l.gravity);
        b.col = &body.add_component<box_collider2d>();
        b.col->set_size(body_size);
        body.add_component<animation_player>().clips = {clip("walk", 0.5f)};

        b.health = &body.add_component<combat::hp>();
        b.health->maxhp = 100;
        b.health->AI = true;
        b.health->playerteammate = l.teammate;
        b.health->hpslider = &w.create("bar", &body).add_component<slider>();

        b.model = &w.create("model", &body);
        b.gun_object = &w.create("gun", &body);
        auto& aim = b.gun_object->add_component<combat::gunrot>();
        aim.AI = true;
        aim.playerteammate = l.teammate;
        aim.owner = &body;
        aim.charactermodel = b.model;
        b.gun = &b.gun_object->add_component<combat::shooting>();
        b.gun->AI = true;
        b.gun->playerteammate = l.teammate;
        b.gun->character = &body;

        game_object& ground = w.create("trigger", &body);
        ground.add_component<lf::trigger>();

        game_object& tofone = w.create("tofone", &body);
        auto& sensor_box = tofone.add_component<box_collider2d>();
        sensor_box.set_size(sensor_size);
        sensor_box.set_trigger(true);
        b.sensor = &tofone.add_component<bots::bottofone>();
        b.sensor->playerteammate = l.teammate;
        b.sensor->alwaysstatic = l.alwaysstatic;

        b.controller = &body.add_component<bots::bot>();
        b.controller->charactermodel = b.model;
        b.controller->speed = l.speed;
        b.controller->trigger = &ground;
        b.controller->bottofon = b.sensor;
        b.controller->playersteammate = l.teammate;
        b.controller->firedistance = 5;
        b.controller->rot_gun = &aim;
        b.sensor->botscript = b.controller;

        if (wake) body.set_active(true);
        return b;
    }

    /// Puts the hero's body at `x`, standing on the floor.
    void hero_to(float x) { hero_object->set_position({x, 0, 0}); }
    void move_to(const team_bot& b, float x) { b.object->set_position({x, b.y(), 0}); }

    static clip_ref clip(const char* name, float length) {
        return {name, std::make_shared<animation_clip>(animation_clip{name, length, false, {}})};
    }

private:
    /// The hero's body as the bots see it: named "Player", with its health and controller,
    /// both switched off so that he only stands where a test puts him.
    void make_hero() {
        game_object& body = asleep("Player");
        hero_object = &body;
        body.set_tag("Player");
        body.set_position({hero_away.x, hero_away.y, 0});
        hero_rb = &body.add_component<rigidbody2d>();
        body.add_component<box_collider2d>().set_size(hero_size);
        auto& health = body.add_component<combat::hp>();
        health.set_enabled(false);
        body.add_component<hero>().set_enabled(false);
        body.set_active(true);
    }
};

}  // namespace lf::testing
