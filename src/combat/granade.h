#pragma once
// A thrown grenade: rolls under the physics until its fuse runs out, then blows up and hurts
// every body near it through their armour. Its markers stay upright while it rolls.
#include <vector>

#include "platform/animation_player.h"
#include "platform/component.h"
#include "platform/component_ref_field.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/rigidbody2d.h"
#include "platform/sound_source.h"
#include "platform/template_store.h"

namespace lf::combat {

/// How long the hero and the stand-alone thrower rest after each throw, in seconds.
inline constexpr double throw_rest = 15;

/// Spawns grenade template `t` at `position` and `rotation` and throws it with `impulse`. Inline:
/// the hero, in the subsystem below this one, throws with it too.
inline void lob(const template_ref& t, vec3 position, quat rotation, vec2 impulse) {
    game_object* thrown = instantiate(t, position, rotation);
    thrown->get_component<rigidbody2d>()->add_impulse(impulse);
}

class granade final : public component {
    LF_COMPONENT(granade)
public:
    /// The blast reach is fixed; this laid-out value is kept for the scenes only.
    float radius = 0;
    /// Dealt to each body the blast reaches.
    int damage = 0;
    /// The grenade's own sound source: the blast.
    ref<sound_source> audio;
    /// Fuse: seconds from creation to the blast.
    float livetime = 3;
    /// A marker held at its starting orientation, hidden at the blast.
    object_ref alert;
    /// That orientation, as world Euler degrees.
    vec3 alertrot;
    /// Seconds from the blast to the removal.
    float animtime = 1;
    /// Further parts held upright with the marker.
    std::vector<object_ref> notrotating;
    /// Plays the blast (its default clip); the grenade's own when not laid out.
    ref<animation_player> anim;

    void describe(field_visitor& v) override;
    void start() override;
    void update() override;

    /// Waits out the fuse, blows up, and removes the grenade when the blast has played.
    routine blast();
};

}  // namespace lf::combat
