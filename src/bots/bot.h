#pragma once
// The controller of a computer-driven fighter (enemy or hired teammate): picks whom to follow,
// walks to that fighter or to a stair, climbs stairs, faces its target and gives way to the hero.
#include <cstdint>
#include <vector>

#include "bots/bottofone.h"
#include "combat/gunrot.h"
#include "combat/hp.h"
#include "platform/animation_player.h"
#include "platform/collider2d.h"
#include "platform/component.h"
#include "platform/component_of.h"
#include "platform/fields.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/rigidbody2d.h"
#include "platform/sound_source.h"
#include "player/hero.h"
#include "player/step.h"
#include "player/trigger.h"

namespace lf::bots {

class bot final : public component {
    LF_COMPONENT(bot)
public:
    // What every physics step reads comes first, beside the component's own flags, then the
    // state kept for the step; what only the route decisions read lies after them.
    /// The visible model, turned to face left or right.
    object_ref charactermodel;
    /// The bot's own animation player; its default clip is the walk.
    ref<animation_player> anim;
    /// The largest move in one physics step; also sets the stair climbing speed.
    float speed = 0;
    ref<rigidbody2d> rb;
    /// The fighter followed and faced; the hero until the targeting picks another.
    object_ref Player;
    /// The position at the end of the previous physics step.
    vec3 lastpos;
    /// The stair the stair sensor touches now.
    object_ref curstep;
    /// On the hero's storey but a neighbouring platform: looking for a stair, not walking.
    bool b = false;
    /// The child carrying the stair sensor.
    object_ref stepcontroller;
    /// The hero's controller.
    ref<hero> playerscript;
    /// The walking sound, if any.
    ref<sound_source> audio;
    /// The pass-through sensor.
    ref<bottofone> bottofon;
    /// The bot's own solid body collider.
    ref<box_collider2d> col;
    bool playersteammate = false;
    /// The gun's aiming; its `Player` is the gun's current target.
    ref<combat::gunrot> rot_gun;
    /// The point to walk to; (nearly) zero means none.
    vec2 target;
    /// The live fighter to chase; while set, `target` is not walked to.
    object_ref alivetarget;
    /// Current stopping distance: 0 for a stair, `firedistance` for a chase, 1 near the hero.
    float stoppingdistance = 0;
    /// The body's gravity scale on creation, restored while the pass-through sensor is free.
    float gravscale = 0;

    void describe(field_visitor& v) override;
    void awake() override;
    void on_enable() override;
    void fixed_update() override;

    /// An enemy's route decision, every 0.5 s (smart) or 2 s while enabled.
    routine targetfind();
    /// Lets an enemy follow the fighter its gun aims at, every 0.5 s while enabled.
    routine switchtarget();
    /// Holds the vertical velocity `speed_this` while the stair sensor touches the chosen stair.
    routine stepgoing(float speed_this);
    /// The route decision's climb: a push now, and a `stepgoing` chain unless one already
    /// climbs at this speed.
    void climb(float speed_this);

private:
    /// Turns the model toward `Player`; left as it is at the same x.
    void face_followed();
    void face(float yaw, float side);
    /// The point walk or the chase, by at most `speed`.
    void walk();
    void play_walk();
    void push(float speed_this);
    /// The default clip (the walk) is the one playing.
    bool walk_playing() const;

    ref<combat::hp> health;
    // Read in every physics step: kept, not searched for each time.
    component_of<lf::step> stair_step_;
    component_of<combat::hp> gun_target_health_;
    /// A stair climb is under way (until the stair is lost or the controller stops).
    bool climbing = false;

public:
    /// The hero's storey and the bot's own.
    int level = 0;
    int mylevel = 0;
    /// The stairs of the last stair search, and the one chosen.
    std::vector<object_ref> steps;
    object_ref mystep;
    /// The world's count of stair changes when `steps` was listed.
    uint64_t steps_listed_at = UINT64_MAX;
    /// The child carrying the ground sensor.
    object_ref trigger;
    /// Place along the storey of the bot's platform and of the hero's.
    int myindex = 0;
    int playerindex = 0;
    /// The ground sensor on `trigger`; fetched for smart bots and teammates only.
    ref<lf::trigger> triggercomp;
    /// Stopping distance when chasing a live fighter: where the gun reaches.
    float firedistance = 0;
    /// An enemy that follows the hero from storey to storey by stairs.
    bool issmart = false;

private:
    /// The speed of the chain under way, and its number: an older chain ends at its next push.
    float climb_speed = 0;
    uint32_t climb_chain = 0;
};

}  // namespace lf::bots
