#include "combat/bullet.h"

#include <string_view>

#include "combat/armoured_damage.h"
#include "combat/blast.h"
#include "combat/hp.h"
#include "platform/collider2d.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/sprite_renderer.h"
#include "platform/world.h"

namespace lf::combat {
namespace {

constexpr double arming_time = 0.05;
constexpr double blast_clear_time = 0.5;  // the boom plays this long before the rocket goes
constexpr std::string_view hero_name = "Player";
constexpr std::string_view teammate_name = "Player_";
constexpr std::string_view platform_tag = "platform";
constexpr std::string_view wall_tag = "wall";
constexpr std::string_view flight_clip = "firestyle";
constexpr std::string_view blast_clip = "boom";

/// The hero and hired teammates, the only bodies enemy fire hurts.
bool on_heros_side(const game_object& body) {
    return body.name() == hero_name || body.name() == teammate_name;
}

bool is_scenery(const game_object& o) {
    return o.tag() == platform_tag || o.tag() == wall_tag;
}

}  // namespace

void bullet::describe(field_visitor& v) {
    // A rocket sounds and plays its flight and blast on its own.
    if (rpg) v.companion("sound_source");
    v("damage", damage)("speed", speed)("my", my)("lastpos", lastpos)("creator", creator);
    v("livetime", livetime)("radius", radius)("rpg", rpg)("anim", anim, rpg ? required : field_rule{});
    v("gunname", gunname);
    v("canfly", canfly)("isbot", isbot)("audio", audio);
}

// The gun has set damage, creator, life time and name by now.
void bullet::start() {
    if (creator)
        if (const hp* shooter = creator->get_component<hp>())
            isbot = shooter->AI && !shooter->playerteammate;
    if (!rpg) world::current().destroy(object(), livetime);
    my = &object();
    if (rpg) {
        start_routine(explosion(livetime));
        audio = object().get_component<sound_source>();
        audio->set_volume(audio->volume() / 2);
    }
    start_routine(arming());
}

void bullet::update() {
    // Asked every frame, the flight clip keeps running rather than starting over.
    if (rpg && speed != 0 && !anim->is_playing(flight_clip)) anim->play(flight_clip);
    if (canfly) my->translate(my->rotation() * vec3{speed * world::current().clock().delta(), 0, 0});
}

// Removal waits for the end of the frame, so a touch is handled in full, and every touch
// before then counts.
void bullet::on_trigger_enter(collider2d& other) {
    game_object& touched = other.object();
    if (touched.tag() == body_tag && &touched != creator.get()) {
        hp* body = touched.get_component<hp>();
        if (isbot) {
            if (body && on_heros_side(touched)) {
                apply_armoured_damage(*body, damage);
                body->gunname = gunname;
                world::current().destroy(object());
            }
        } else if (!rpg) {
            if (body && !on_heros_side(touched)) {
                hurt(*body);
                world::current().destroy(object());
            }
        } else if (speed != 0) {
            start_routine(explosion(0));
        }
    }
    if (is_scenery(touched)) {
        if (!rpg)
            world::current().destroy(object());
        else if (speed != 0)
            start_routine(explosion(0));
    }
}

// Every body in reach is hurt in full, the shooter and its side too.
routine bullet::explosion(float del) {
    co_await seconds(del);
    speed = 0;
    audio->play();
    std::vector<hp*> bodies = bodies_in_blast(object().position().xy());
    anim->play(blast_clip);
    for (hp* body : bodies) {
        log::debug("yep");
        hurt(*body);
    }
    co_await seconds(blast_clear_time);
    world::current().destroy(object());
}

routine bullet::arming() {
    co_await seconds(arming_time);
    if (auto* sprite = object().get_component<sprite_renderer>()) sprite->set_enabled(true);
    canfly = true;
}

void bullet::hurt(hp& body) const {
    body.currhp -= damage;
    body.gunname = gunname;
}

}  // namespace lf::combat
