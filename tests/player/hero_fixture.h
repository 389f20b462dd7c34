#pragma once
// A battle storey for the hero's tests: the hero laid out as in the battle scenes (body,
// sensors, health, guns, facing model, walk clip and footsteps), its hold buttons and the aim
// stick in front of the camera, and a platform far above the controls.
#include <cctype>
#include <memory>
#include <string>

#include "combat/hp.h"
#include "platform/animation_clip.h"
#include "platform/animation_player.h"
#include "platform/collider2d.h"
#include "platform/rigidbody2d.h"
#include "platform/slider.h"
#include "platform/sound_source.h"
#include "platform/text_label.h"
#include "player/charmodel.h"
#include "player/hero.h"
#include "player/joystick.h"
#include "player/movebotton.h"
#include "player/platformscript.h"
#include "player/step.h"
#include "player/trigger.h"
#include "support/game_fixture.h"

namespace lf::testing {

/// Reads the hero's body on both sides of the simulation: just after the hero's own physics
/// step, and at the end of the frame. One frame is one step, so the two bracket each step.
class step_probe : public component {
    LF_COMPONENT(step_probe)
public:
    const rigidbody2d* body = nullptr;
    vec2 acted;      ///< velocity as the hero left it, before the simulation
    vec2 simulated;  ///< velocity after the simulation
    vec2 previous;   ///< `simulated` of the frame before

    void fixed_update() override {
        previous = simulated;
        acted = body->velocity();
    }
    void late_update() override { simulated = body->velocity(); }
    /// The hero jumped in the latest step: its vertical velocity rose by a jump's impulse.
    bool jumped(float jumpforce) const { return acted.y - previous.y > jumpforce / 2; }
};

/// A parameterised case's name for the test list: its `name` with every other sign as '_'.
template <class Case>
std::string case_name(const ::testing::TestParamInfo<Case>& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

class hero_fixture : public game_fixture {
public:
    static constexpr float walk_speed = 4;

protected:
    // The hero's storey lies far above the controls, so nothing of it touches a button.
    static constexpr float floor_top = 50;
    static constexpr float half_height = 0.8f;  // the hero's feet are this far below its centre
    static constexpr float jump_impulse = 5;

    game_object* btnright = nullptr;
    game_object* btnleft = nullptr;
    game_object* btnjump = nullptr;
    game_object* btnstep = nullptr;
    game_object* btnchange = nullptr;
    game_object* btngranade = nullptr;
    joystick* stick = nullptr;

    game_object* body = nullptr;
    hero* h = nullptr;
    combat::hp* health = nullptr;
    trigger* ground = nullptr;
    lf::step* stair_sensor = nullptr;
    game_object* model = nullptr;
    step_probe* probe = nullptr;
    game_object* floor = nullptr;

    hero_fixture() {
        make_controls();
        floor = &platform("floor", {0, floor_top - 0.5f}, {20, 1}, {1, 0, 1});
        make_hero({0, floor_top + half_height + 0.05f});
    }

    struct platform_data {
        int level, index, cameralevel;
    };
    /// A solid static box tagged `tag` (a platform carries its data).
    game_object& platform(const std::string& name, vec2 centre, vec2 size, platform_data data,
                          const char* tag = "platform") {
        game_object& p = w.create(name);
        p.set_tag(tag);
        p.set_position({centre.x, centre.y, 0});
        p.add_component<box_collider2d>().set_size(size);
        auto& s = p.add_component<platformscript>();
        s.level = data.level;
        s.index = data.index;
        s.cameralevel = data.cameralevel;
        return p;
    }
    /// A stair object at `at` whose trigger box spans `from_y` to `to_y` around it.
    game_object& stair(vec2 at, float from_y, float to_y) {
        game_object& s = w.create("steps 1-2");
        s.set_tag("Finish");
        s.set_position({at.x, at.y, 0});
        auto& box = s.add_component<box_collider2d>();
        box.set_size({1, to_y - from_y});
        box.set_offset({0, (from_y + to_y) / 2 - at.y});
        box.set_trigger(true);
        return s;
    }

    vec3 hero_at() const { return body->position(); }
    rigidbody2d& hero_body() const { return *body->get_component<rigidbody2d>(); }
    box_collider2d& hero_box() const { return *body->get_component<box_collider2d>(); }

    /// A finger of its own rests on the button (a hold button sees it in the next frame,
    /// the hero in the physics step after that).
    void hold(const game_object* button) { finger(finger_of(button), button->position().xy()); }
    void release(const game_object* button) { lift(finger_of(button)); }
    /// The stick's finger, `offset` from its centre.
    void aim(vec2 offset) { finger(stick_finger, stick->object().position().xy() + offset); }
    void stop_aiming() { lift(stick_finger); }

    /// Lets the hero drop onto the floor and its ground sensor report it.
    void settle() { frames(10); }

private:
    static constexpr int64_t stick_finger = 100;
    static int64_t finger_of(const game_object* button) { return button->id().index; }

    game_object& hold_button(const char* name, vec2 at) {
        game_object& b = w.create(name);
        b.set_layer(9);
        b.set_position({at.x, at.y, 0});
        b.add_component<box_collider2d>().set_trigger(true);
        b.add_component<movebotton>();
        return b;
    }

    void make_controls() {
        btnleft = &hold_button("left", {-4.5f, -2.5f});
        btnright = &hold_button("right", {-3.3f, -2.5f});
        btnstep = &hold_button("stair", {3.3f, -2.5f});
        btnjump = &hold_button("jump", {4.5f, -2.5f});
        btngranade = &hold_button("grenade", {3.3f, -1.3f});
        btnchange = &hold_button("swap", {4.5f, -1.3f});

        game_object& pad = w.create("stick");
        pad.set_layer(9);
        pad.set_position({0, -2, 0});
        pad.add_component<box_collider2d>().set_size({1.6f, 1.6f});
        pad.get_component<box_collider2d>()->set_trigger(true);
        game_object& pivot = w.create("rotating", &pad);
        pivot.set_local_euler_angles({0, 90, 0});
        game_object& knob = w.create("knob", &pad);
        stick = &pad.add_component<joystick>();
        stick->rotating = &pivot;
        stick->joystick_point = &knob;
    }

    /// A child of the hero with a trigger box of `size`, centred `offset` from the hero.
    game_object& sensor(const char* name, vec2 offset, vec2 size) {
        game_object& s = w.create(name, body);
        s.set_local_position({offset.x, offset.y, 0});
        auto& box = s.add_component<box_collider2d>();
        box.set_size(size);
        box.set_trigger(true);
        return s;
    }

    void make_hero(vec2 at) {
        body = &w.create("Player");
        body->set_active(false);  // laid out first, then woken, as a scene file does
        body->set_tag("Player");
        body->set_position({at.x, at.y, 0});
        auto& rb = body->add_component<rigidbody2d>();
        rb.set_mass(1);
        body->add_component<box_collider2d>().set_size({0.6f, 2 * half_height});
        body->add_component<sound_source>().set_clip(sound_kind::footstep);
        auto walk = std::make_shared<const animation_clip>(animation_clip{"walk", 1, true, {}});
        body->add_component<animation_player>().clips.push_back(clip_ref{"walk", walk});

        health = &body->add_component<combat::hp>();
        health->maxhp = 100;
        health->hpslider = &w.create("hpbar", body).add_component<slider>();
        health->medlog = &w.create("medlog", body).add_component<text_label>();
        health->med_button = &hold_button("medicine", {4.5f, 2.5f});

        h = &body->add_component<hero>();
        h->speed = walk_speed;
        h->jumpforce = jump_impulse;
        h->btnright = btnright;
        h->btnleft = btnleft;
        h->btnjump = btnjump;
        h->btnstep = btnstep;
        h->btnchange = btnchange;
        h->btngranade = btngranade;

        game_object& feet = sensor("ground", {0, -half_height}, {0.4f, 0.2f});
        ground = &feet.add_component<trigger>();
        h->trigger = &feet;
        h->chestchecker = &sensor("chestchecker", {0, 0}, {0.6f, 1.6f}).add_component<trigger>();
        game_object& pickup = sensor("guncollect", {0, 0}, {0.6f, 1.6f});
        pickup.add_component<trigger>();
        h->guncollect = &pickup;
        stair_sensor = &sensor("stairsensor", {0, 0}, {0.4f, 1.6f}).add_component<lf::step>();
        h->stephelper = stair_sensor;

        for (const auto& g : hero_guns) {
            game_object& gun = w.create(std::string(g.name), body);
            gun.set_active(false);
            h->*g.field = &gun;
        }
        h->gun = h->rpg;  // as laid out: no shop number of the hero's maps to it

        model = &w.create("model", body);
        auto& facing = model->add_component<charmodel>();
        facing.btnright = btnright;
        facing.btnleft = btnleft;
        facing.joystick = stick;
        h->charactermodel = model;

        probe = &body->add_component<step_probe>();
        probe->body = &rb;
        body->set_active(true);
    }
};

}  // namespace lf::testing
