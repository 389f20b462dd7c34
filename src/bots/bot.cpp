#include "bots/bot.h"

#include <cmath>

#include "bots/bot_targeting.h"
#include "combat/hp.h"
#include "platform/game_object.h"
#include "platform/world.h"
#include "player/step.h"

namespace lf::bots {
namespace {

constexpr const char* hero_name = "Player";
/// Below this squared length a point counts as no point at all.
constexpr float no_point = 1e-10f;
constexpr float walking_volume_share = 0.5f;
constexpr double smart_decision_period = 0.5;
constexpr double plain_decision_period = 2;
constexpr double follow_period = 0.5;
/// How close a teammate following the hero comes to him.
constexpr float hero_stopping_distance = 1;

/// From `from` toward `to` by at most `limit`.
float step_toward(float from, float to, float limit) {
    if (std::abs(to - from) <= limit) return to;
    return to > from ? from + limit : from - limit;
}

}  // namespace

void bot::describe(field_visitor& v) {
    // Taken from its own object when it wakes.
    for (const char* needed : {"rigidbody2d", "box_collider2d", "hp", "animation_player"}) v.companion(needed);
    v("charactermodel", charactermodel, required)("anim", anim)("speed", speed)("rb", rb)("Player", Player);
    v("level", level)("mylevel", mylevel)("steps", steps)("mystep", mystep)("lastpos", lastpos);
    v("curstep", curstep)("trigger", trigger, issmart || playersteammate ? required_with("trigger") : field_rule{})("myindex", myindex)("playerindex", playerindex);
    v("b", b)("stepcontroller", stepcontroller, field_rule{.component = "step"})("triggercomp", triggercomp);
    v("playerscript", playerscript)("audio", audio)("bottofon", bottofon, required)("col", col);
    v("playersteammate", playersteammate)("firedistance", firedistance)("rot_gun", rot_gun, required);
    v("target", target)("alivetarget", alivetarget)("stoppingdistance", stoppingdistance);
    v("gravscale", gravscale)("issmart", issmart);
}

// On creation, so that the first route decision of on_enable already finds everything.
void bot::awake() {
    game_object& self = object();
    rb = self.get_component<rigidbody2d>();
    anim = self.get_component<animation_player>();
    Player = world::current().find(hero_name);
    lastpos = self.position();
    if (issmart || playersteammate) triggercomp = trigger->get_component<lf::trigger>();
    if (Player) playerscript = Player->get_component<hero>();
    col = self.get_component<box_collider2d>();
    audio = self.get_component<sound_source>();
    if (audio) audio->set_volume(audio->volume() * walking_volume_share);
    gravscale = rb->gravity_scale();
    health = self.get_component<combat::hp>();
}

void bot::on_enable() {
    climbing = false;
    if (playersteammate) return;
    start_routine(targetfind());
    start_routine(switchtarget());
}

void bot::fixed_update() {
    if (!Player) Player = world::current().find(hero_name);
    // A bot woken before the hero existed takes the hero's controller once the hero is found.
    if (!playerscript && Player) playerscript = Player->get_component<hero>();
    if (!bottofon->isconnectedtoplayer) {
        // A climb goes through the platforms, so its collider stays a trigger in the simulation.
        col->set_trigger(climbing);
        rb->set_kinematic(false);
        rb->set_gravity_scale(gravscale);
    }
    if (stepcontroller) curstep = stair_step_.get(stepcontroller)->curstep;
    if (playersteammate) teammate_targeting(*this);
    if (playersteammate && is_hero(Player)) stoppingdistance = hero_stopping_distance;
    if (!fighter_alive(gun_target_health_.get(rot_gun->Player))) face_followed();
    walk();
    if (bottofon->isconnectedtoplayer) {
        col->set_trigger(true);
        rb->set_gravity_scale(0);
    }
    play_walk();
    lastpos = object().position();
}

routine bot::targetfind() {
    do {
        alivetarget = nullptr;
        b = false;
        if (issmart) read_levels(*this);
        route_decision(*this);
        co_await seconds(issmart ? smart_decision_period : plain_decision_period);
    } while (is_active_and_enabled());
}

routine bot::switchtarget() {
    do {
        follow_gun_target(*this);
        co_await seconds(follow_period);
    } while (is_active_and_enabled());
}

void bot::climb(float speed_this) {
    // Every decision on the stair pushes at once; one chain keeps pushing once per frame.
    if (climbing && climb_speed == speed_this) {
        push(speed_this);
        return;
    }
    start_routine(stepgoing(speed_this));
}

void bot::push(float speed_this) {
    rb->set_velocity({rb->velocity().x, speed_this});
    col->set_trigger(true);
}

// One push per frame; it goes on while the stair sensor touches the stair chosen, until a
// decision for the other way starts a chain of its own.
routine bot::stepgoing(float speed_this) {
    const uint32_t chain = ++climb_chain;
    climb_speed = speed_this;
    do {
        climbing = true;
        push(speed_this);
        co_await end_of_frame();
        if (chain != climb_chain) co_return;
        climbing = mystep && curstep == mystep && is_active_and_enabled();
    } while (climbing);
}

// The gun turns the model itself while it has a live target. A turn already made is not made
// again: every change of the model's pose rebuilds the colliders below it (the gun's sight).
void bot::face_followed() {
    if (!Player) return;
    const float followed_x = Player->position().x;
    const float own_x = object().position().x;
    if (followed_x > own_x) face(0, 1);
    if (followed_x < own_x) face(180, -1);
}

void bot::face(float yaw, float side) {
    const vec3 turned{0, yaw, 0};
    if (charactermodel->local_euler_angles() != turned) charactermodel->set_local_euler_angles(turned);
    health->y = side;
}

// Both walks set the position directly; gravity and collisions act between the steps. Both keep
// the bot's current height: a point chosen in mid-air (just off the top of a stair) would
// otherwise hold the bot up there at that height.
void bot::walk() {
    if (b) return;
    game_object& self = object();
    const vec3 at = self.position();
    const bool has_point = target.x * target.x + target.y * target.y >= no_point;
    float to_x = at.x;
    if (!alivetarget && has_point && std::abs(target.x - at.x) >= stoppingdistance) to_x = target.x;
    if (alivetarget && std::abs(alivetarget->position().x - at.x) > stoppingdistance)
        to_x = alivetarget->position().x;
    if (to_x != at.x) self.set_position({step_toward(at.x, to_x, speed), at.y, 0});
}

// Any sideways change counts, a push as much as walking. A walk already playing runs on: started
// again from its first pose on every step, it would never show its motion while the bot walks.
void bot::play_walk() {
    if (lastpos.x == object().position().x) return;
    if (!walk_playing()) anim->play();
    if (audio && !audio->is_playing()) audio->play();
}

bool bot::walk_playing() const {
    return !anim->clips.empty() && anim->is_playing(anim->clips.front().name);
}

}  // namespace lf::bots
