#include "combat/granade.h"

#include "combat/armoured_damage.h"
#include "combat/blast.h"
#include "combat/hp.h"
#include "platform/collider2d.h"
#include "platform/game_object.h"
#include "platform/rigidbody2d.h"
#include "platform/world.h"

namespace lf::combat {

void granade::describe(field_visitor& v) {
    for (const char* needed : {"sound_source", "circle_collider2d", "rigidbody2d"}) v.companion(needed);
    // Without one laid out, the grenade plays the animation on its own object.
    if (!anim) v.companion("animation_player");
    v("radius", radius)("damage", damage)("audio", audio)("livetime", livetime)("alert", alert, required);
    v("alertrot", alertrot)("animtime", animtime)("notrotating", notrotating, required)("anim", anim);
}

void granade::start() {
    if (!anim) anim = object().get_component<animation_player>();
    alertrot = alert->euler_angles();
    start_routine(blast());
    audio = object().get_component<sound_source>();
    audio->set_volume(audio->volume() / 2);
}

// The markers stay upright while the grenade rolls.
void granade::update() {
    alert->set_euler_angles(alertrot);
    for (const object_ref& part : notrotating) part->set_euler_angles(alertrot);
}

// Every body in reach is hit through its armour, the thrower too; the kill stays credited to
// the gun that hurt the body last.
routine granade::blast() {
    co_await seconds(livetime);
    audio->play();
    object().get_component<circle_collider2d>()->set_trigger(true);
    object().get_component<rigidbody2d>()->set_kinematic(true);
    std::vector<hp*> bodies = bodies_in_blast(object().position().xy());
    anim->play();
    alert->set_active(false);
    for (hp* body : bodies) apply_armoured_damage(*body, static_cast<float>(damage));
    co_await seconds(animtime);
    world::current().destroy(object());
}

}  // namespace lf::combat
