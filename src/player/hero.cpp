#include "player/hero.h"

#include <array>

#include "combat/granade.h"
#include "core/gun_table.h"
#include "core/profile_keys.h"
#include "platform/game_object.h"
#include "platform/profile_store.h"
#include "platform/world.h"
#include "player/gun_pickup.h"
#include "player/movebotton.h"

namespace lf {
namespace {

constexpr std::string_view platform_tag = "platform";
constexpr float body_gravity = 0.5f;
constexpr float stair_slowdown = 2;  // stairs are climbed this much slower than walking
constexpr double jump_lock = 0.2;
constexpr float facing_right_yaw = 0;
constexpr float facing_left_yaw = 180;



}  // namespace

const std::array<hero_gun, 11> hero_guns{{
    {"deagle", &hero::deagle},
    {"ump", &hero::ump},
    {"minigun", &hero::minigun},
    {"awm", &hero::awm},
    {"scorpion", &hero::scorpion},
    {"vss", &hero::vss},
    {"ak", &hero::ak},
    {"pushka", &hero::pushka},
    {"groza", &hero::groza},
    {"rpg", &hero::rpg},
    {"granade_launcher", &hero::granade_launcher},
}};

void hero::describe(field_visitor& v) {
    // Taken from its own object before the first frame.
    for (const char* needed : {"rigidbody2d", "box_collider2d", "hp", "animation_player", "sound_source"})
        v.companion(needed);
    constexpr field_rule button = required_with("movebotton");
    v("rb", rb)("speed", speed)("btnright", btnright, button)("btnleft", btnleft, button);
    v("btnjump", btnjump, button)("btnstep", btnstep, button)("btnchange", btnchange, button);
    v("btngranade", btngranade, button)("charactermodel", charactermodel, required)("anim", anim);
    v("gun", gun)("onsteps", onsteps)("steps", steps)("isuping", isuping)("isdowning", isdowning);
    v("lastpos", lastpos)("trigger", trigger, required_with("trigger"))("mylevel", mylevel)("pushka", pushka)("ump", ump)("minigun", minigun);
    v("awm", awm)("scorpion", scorpion)("vss", vss)("ak", ak)("deagle", deagle)("rpg", rpg);
    v("granade_launcher", granade_launcher)("groza", groza);
    v("guncollect", guncollect, required)("index", index)("jumpforce", jumpforce)("chest", chest);
    v("throwen", throwen)("granade", granade, required_with("rigidbody2d"))("throwforce", throwforce);
    v("throwplace", throwplace, required);
    v("side", side)("audio", audio)("backpack", backpack)("inv", inv)("havenoextra", havenoextra);
    v("granadefillanim", granadefillanim, required)("chestchecker", chestchecker, required);
    v("stephelper", stephelper, required);
}

void hero::start() {
    const int equipped = core::equipped_gun(world::current().profile());
    if (auto name = core::hero_gun_for_shop_number(equipped))
        if (const object_ref* chosen = gun_named(*name)) gun = *chosen;
    if (gun) gun->set_active(true);
    audio = object().get_component<sound_source>();
    rb = object().get_component<rigidbody2d>();
    anim = object().get_component<animation_player>();
    lastpos = object().position();
    // The pickup sensor is live only inside a chest.
    if (guncollect) guncollect->set_active(false);
    body_collider = object().get_component<box_collider2d>();
    health = object().get_component<combat::hp>();
}

// The sensors were written by the previous step's touch reports.
void hero::fixed_update() {
    read_ground();
    reset_body();
    walk();
    read_side();
    jump();
    throw_on_button();
    read_stair();
    if (held(btnstep) && onsteps) climb();
    read_chest();
    if (held(btnchange)) player::take_pickup(*this);
    play_walk();
    lastpos = object().position();
}

routine hero::wait() {
    one = true;
    co_await seconds(jump_lock);
    one = false;
}

// Up and forward at 45 degrees, from the throw place, unrotated.
routine hero::granadethrow(int a) {
    throwen = true;
    combat::lob(granade, throwplace->position(), quat::identity(),
                vec2{static_cast<float>(a), 1} * throwforce);
    co_await seconds(combat::throw_rest);
    throwen = false;
}

lf::trigger& hero::ground_sensor() const {
    return *trigger->get_component<lf::trigger>();
}

object_ref* hero::gun_named(std::string_view name) {
    for (const hero_gun& g : hero_guns)
        if (g.name == name) return &(this->*g.field);
    return nullptr;
}

// In the air the storey and place keep their last values.
void hero::read_ground() {
    if (const platformscript* p = ground_sensor().platform()) {
        mylevel = p->level;
        index = p->index;
    }
}

// Solid with some gravity in every step; only climbing changes that for the rest of a step.
void hero::reset_body() {
    body_collider->set_trigger(false);
    rb->set_gravity_scale(body_gravity);
}

// Left wins over right; with neither held the physics keeps its horizontal velocity.
void hero::walk() {
    if (held(btnright)) {
        rb->set_velocity({speed, rb->velocity().y});
        health->y = facing_right_yaw;
    }
    if (held(btnleft)) {
        rb->set_velocity({-speed, rb->velocity().y});
        health->y = facing_left_yaw;
    }
}

// During a turn the model's yaw is neither, and the side stays as it was.
void hero::read_side() {
    const float yaw = charactermodel->local_euler_angles().y;
    if (yaw == facing_right_yaw) side = 1;
    if (yaw == facing_left_yaw) side = -1;
}

void hero::jump() {
    const object_ref& ground = ground_sensor().triggerobj;
    if (ground && held(btnjump) && ground->tag() == platform_tag && !one) {
        rb->add_impulse({0, jumpforce});
        start_routine(wait());
    }
}

void hero::throw_on_button() {
    if (!held(btngranade) || throwen) return;
    start_routine(granadethrow(side));
    if (!granadefillanim->is_playing()) granadefillanim->play();
}

void hero::read_stair() {
    onsteps = static_cast<bool>(stephelper->curstep);
    steps = stephelper->curstep;
    btnstep->set_active(onsteps);
    if (!onsteps) {
        isuping = false;
        isdowning = false;
    }
}

// The first held step picks the direction from the stair's height; it then holds, also across
// releases of the button, until the stair is lost. A stair level with the hero picks neither.
int hero::stair_direction() const {
    if (!onsteps || !steps) return 0;
    const float stair = steps->position().y, self = object().position().y;
    if ((stair > self || isuping) && !isdowning) return 1;
    if ((stair < self || isdowning) && !isuping) return -1;
    return 0;
}

// A direction, once taken, holds until the stair is lost, also across releases of the button.
void hero::climb() {
    const int direction = stair_direction();
    if (direction > 0) {
        isuping = true;
        move_on_stair(speed - stair_slowdown);
    } else if (direction < 0) {
        isdowning = true;
        move_on_stair(stair_slowdown - speed);
    }
}

// Through the platforms, without gravity, for the rest of this step.
void hero::move_on_stair(float vertical) {
    rb->set_velocity({rb->velocity().x, vertical});
    body_collider->set_trigger(true);
    rb->set_gravity_scale(0);
}

// The pickup sensor and the swap button are live only inside a chest; leaving it also drops
// a press of the hidden button.
void hero::read_chest() {
    const bool inside = chestchecker->inchest;
    guncollect->set_active(inside);
    btnchange->set_active(inside);
    if (!inside) btnchange->get_component<movebotton>()->isclicked = false;
    chest = inside ? chestchecker->chest : object_ref{};
}

// Any sideways change counts, a push by physics as much as walking.
void hero::play_walk() {
    if (lastpos.x == object().position().x) return;
    if (!anim->is_playing()) anim->play();
    if (!audio->is_playing()) audio->play();
}

}  // namespace lf
