#pragma once
// Bots laid out as in the battle scenes (body, walk clip and footsteps, health, model, ground,
// stair and pass-through sensors, a gun's aiming) next to the hero of the hero tests, with
// storeys of platforms and stairs built where the tests need them.
#include <memory>
#include <string>

#include "bots/bot.h"
#include "bots/bottofone.h"
#include "combat/gunrot.h"
#include "combat/hp.h"
#include "platform/animation_clip.h"
#include "platform/animation_player.h"
#include "platform/collider2d.h"
#include "platform/rigidbody2d.h"
#include "platform/slider.h"
#include "platform/sound_source.h"
#include "player/hero_fixture.h"
#include "player/step.h"
#include "player/trigger.h"

namespace lf::testing {

/// What a scene lays out on one bot.
struct controller_layout {
    vec2 at;
    bool teammate = false;
    bool smart = false;
    float speed = 0.25f;
    float firedistance = 5;
    /// The body's gravity scale, read by the controller on creation.
    float gravity = 1.5f;
    bool with_stair_sensor = true;
    bool with_footsteps = true;
    /// The walk clip, the animation player's first.
    float walk_length = 1;
    bool walk_loops = true;
};

/// Reads a bot's velocity at the start of each physics step, before anything of that step
/// has touched it: what the frame's routines left.
class velocity_probe : public component {
    LF_COMPONENT(velocity_probe)
public:
    const rigidbody2d* body = nullptr;
    vec2 seen;
    void fixed_update() override { seen = body->velocity(); }
};

class bot_fixture : public hero_fixture {
protected:
    static constexpr float bot_half_height = 0.8f;
    /// Width of the pass-through sensor: the hero touches it before he touches the body.
    static constexpr float passthrough_width = 2;


    /// A bot at `l.at`, awake and enabled.
    bots::bot& make_bot(const controller_layout& l) {
        game_object& self = w.create(l.teammate ? "Player_" : "bot");
        self.set_active(false);  // laid out first, then woken, as a scene file does
        self.set_tag("Player");
        self.set_position({l.at.x, l.at.y, 0});
        velocity_probe& seen = self.add_component<velocity_probe>();
        auto& rb = self.add_component<rigidbody2d>();
        rb.set_mass(1);
        rb.set_gravity_scale(l.gravity);
        seen.body = &rb;
        self.add_component<box_collider2d>().set_size({0.6f, 2 * bot_half_height});
        auto& anim = self.add_component<animation_player>();
        anim.clips = {clip("walk", l.walk_length, l.walk_loops), clip("die", 1, false)};
        if (l.with_footsteps) self.add_component<sound_source>().set_clip(sound_kind::footstep);

        auto& life = self.add_component<combat::hp>();
        life.maxhp = 100;
        life.AI = true;
        life.playerteammate = l.teammate;
        life.hpslider = &w.create("bar", &self).add_component<slider>();
        life.anim = &anim;

        game_object& look = w.create("model", &self);
        game_object& gun = w.create("gun", &look);
        // The gun's own search is off: tests name its target by hand.
        auto& aim = gun.add_component<combat::gunrot>();
        aim.AI = true;
        aim.owner = &self;
        aim.playerteammate = l.teammate;
        aim.set_enabled(false);

        auto& b = self.add_component<bots::bot>();
        b.charactermodel = &look;
        b.speed = l.speed;
        b.firedistance = l.firedistance;
        b.playersteammate = l.teammate;
        b.issmart = l.smart;
        b.rot_gun = &aim;

        game_object& feet = sensor(self, "ground", {0, -bot_half_height}, {0.5f, 0.2f});
        feet.add_component<trigger>();
        b.trigger = &feet;
        if (l.with_stair_sensor) {
            game_object& stairs = sensor(self, "stairsensor", {0, -0.65f}, {0.3f, 0.3f});
            stairs.add_component<lf::step>();
            b.stepcontroller = &stairs;
        }
        game_object& pass = sensor(self, "passthrough", {0, 0}, {passthrough_width, 1.8f});
        auto& sensor_ = pass.add_component<bots::bottofone>();
        sensor_.playerteammate = l.teammate;
        sensor_.botscript = &b;
        b.bottofon = &sensor_;

        self.set_active(true);
        return b;
    }

    /// A bot's feet rest on a platform whose top is at `top`.
    static vec2 standing(float x, float top) { return {x, top + bot_half_height + 0.02f}; }

    /// A platform of `width` whose top is at `top`.
    game_object& storey(const std::string& name, float x, float top, float width, int level, int index) {
        return platform(name, {x, top - 0.25f}, {width, 0.5f}, {level, index, level});
    }
    /// A stair object named `name` at `x` whose trigger box spans `from_y` to `to_y`.
    game_object& named_stair(const std::string& name, float x, float from_y, float to_y) {
        game_object& s = stair({x, (from_y + to_y) / 2}, from_y, to_y);
        s.set_name(name);
        return s;
    }

    /// The hero's storey and place are those of his floor.
    void put_hero_on(int level, int index) {
        auto& data = *floor->get_component<platformscript>();
        data.level = level;
        data.index = index;
    }

    /// A fighter of the other side (or the hero's) for a gun to aim at: health and nothing else.
    combat::hp& fighter(const std::string& name, vec2 at, bool teammate) {
        game_object& o = w.create(name);
        o.set_active(false);
        o.set_tag("Player");
        o.set_position({at.x, at.y, 0});
        auto& life = o.add_component<combat::hp>();
        life.maxhp = 100;
        life.AI = true;
        life.playerteammate = teammate;
        life.hpslider = &w.create("bar", &o).add_component<slider>();
        o.set_active(true);
        return life;
    }

    static vec3 at(const bots::bot& b) { return b.object().position(); }
    static velocity_probe& probe_of(const bots::bot& b) {
        return *b.object().get_component<velocity_probe>();
    }

    /// Runs frames until `done` holds, at most `limit`; false when it never did.
    template <class F>
    bool run_until(F done, int limit = 300) {
        for (int i = 0; i < limit && !done(); ++i) frames();
        return done();
    }

private:
    static clip_ref clip(const char* name, float length, bool loop) {
        return {name, std::make_shared<const animation_clip>(animation_clip{name, length, loop, {}})};
    }
    /// A child of `owner` with a trigger box of `size`, centred `offset` from it.
    game_object& sensor(game_object& owner, const char* name, vec2 offset, vec2 size) {
        game_object& s = w.create(name, &owner);
        s.set_local_position({offset.x, offset.y, 0});
        auto& box = s.add_component<box_collider2d>();
        box.set_size(size);
        box.set_trigger(true);
        return s;
    }
};

}  // namespace lf::testing
