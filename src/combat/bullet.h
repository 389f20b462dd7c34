#pragma once
// A projectile spawned by a gun: an ordinary bullet that hurts the first enemy body it touches,
// or a rocket that blows up and hurts every body near it. The shooter's side decides who is hit.
#include <string>

#include "platform/animation_player.h"
#include "platform/component.h"
#include "platform/component_ref_field.h"
#include "platform/handle.h"
#include "platform/physics2d.h"
#include "platform/sound_source.h"

namespace lf::combat {

class hp;

class bullet final : public component {
    LF_COMPONENT(bullet)
public:
    /// Dealt by a hit or an explosion; set by the gun at spawn.
    float damage = 0;
    /// World units per second along the bullet's own x axis; 0 once a rocket has exploded.
    float speed = 0;
    /// The bullet's own transform, cached at creation.
    object_ref my;
    raycast_hit hit;
    vec2 lastpos;
    /// The shooter's body; set by the gun at spawn.
    object_ref creator;
    /// Seconds from creation to removal (or, for a rocket, to its explosion).
    float livetime = 0;
    /// The blast reach is fixed; this laid-out value is kept for the scenes only.
    float radius = 0;
    /// A rocket: explodes instead of hitting one body.
    bool rpg = false;
    /// Plays "firestyle" while a rocket flies and "boom" when it explodes.
    ref<animation_player> anim;
    /// The firing gun's name, passed on to every body it damages.
    std::string gunname;
    /// Moves only once armed, a moment after creation.
    bool canfly = false;
    /// Fired by an enemy bot.
    bool isbot = false;
    /// A rocket's own sound source: the explosion.
    ref<sound_source> audio;

    void describe(field_visitor& v) override;
    void start() override;
    void update() override;
    void on_trigger_enter(collider2d& other) override;

    /// Waits `del` seconds, then blows up and removes the rocket a moment later.
    routine explosion(float del);
    /// Shows and frees the bullet shortly after creation.
    routine arming();

private:
    /// A hit past any armour, credited to the firing gun.
    void hurt(hp& body) const;
};

}  // namespace lf::combat
