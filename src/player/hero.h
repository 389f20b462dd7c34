#pragma once
// The hero's controller: each physics step it turns the on-screen hold buttons into walking,
// jumping off platforms and climbing stairs, keeps the storey it stands on for the bots, and
// plays the walk while it moves.
#include <array>
#include <string_view>
#include <vector>

#include "combat/hp.h"
#include "platform/animation_player.h"
#include "platform/collider2d.h"
#include "platform/component.h"
#include "platform/component_ref_field.h"
#include "platform/fields.h"
#include "platform/handle.h"
#include "platform/rigidbody2d.h"
#include "platform/sound_source.h"
#include "platform/template_store.h"
#include "player/backpak.h"
#include "player/step.h"
#include "player/trigger.h"

namespace lf {

class hero final : public component {
    LF_COMPONENT(hero)
public:
    /// The hero's own body, fetched before the first step.
    ref<rigidbody2d> rb;
    /// Walking speed in world units per second; stairs are climbed 2 slower.
    float speed = 0;
    /// Objects carrying the hold buttons (movebotton) of walking, jumping, the stair, the swap
    /// and the grenade. The stair button shows only while the hero touches a stair.
    object_ref btnright, btnleft, btnjump;
    object_ref btnstep;
    object_ref btnchange;
    object_ref btngranade;
    /// The visible body; its local yaw (0 or 180, set by charmodel) decides `side`.
    object_ref charactermodel;
    /// The hero's own animation player; its default clip is the walk.
    ref<animation_player> anim;
    /// The gun in the hero's hands.
    object_ref gun;
    /// Touching a stair, and which one.
    bool onsteps = false;
    object_ref steps;
    /// The stair direction, latched by the first held step until the stair is lost.
    bool isuping = false;
    bool isdowning = false;
    /// The hero's position at the end of the previous physics step.
    vec3 lastpos;
    /// The object carrying the ground sensor.
    object_ref trigger;

private:
    /// The jump lock, held for 0.2 s after each jump.
    bool one = false;

public:
    /// Storey and place along it of the platform last stood on (read by the bots).
    int mylevel = 0;
    object_ref pushka, ump, minigun, awm, scorpion, vss, ak, deagle, rpg, granade_launcher, groza;
    /// The object carrying the pickup sensor; live only inside a chest.
    object_ref guncollect;
    int index = 0;
    /// Upward impulse of a jump.
    float jumpforce = 0;
    /// The chest the hero is inside, or none.
    object_ref chest;
    /// A grenade was thrown and the grenade button is not ready again.
    bool throwen = false;
    /// Grenade template, throw strength and throw origin.
    template_ref granade;
    float throwforce = 0;
    object_ref throwplace;
    /// 1 while the model faces right, -1 while it faces left.
    int side = 1;
    /// The hero's own sound source: the footsteps.
    ref<sound_source> audio;
    /// The two-gun loadout; absent or disabled in scenes without one.
    ref<backpak> backpack;
    /// Thrown-down gun templates, entry n - 1 for battle slot n.
    std::vector<template_ref> inv;
    /// The first slot's gun is not thrown down when it is replaced.
    bool havenoextra = false;
    /// The refill animation on the grenade button.
    ref<animation_player> granadefillanim;
    /// The chest sensor and the stair sensor.
    ref<lf::trigger> chestchecker;
    ref<step> stephelper;

    void describe(field_visitor& v) override;
    void start() override;
    void fixed_update() override;

    /// The way the stair button would climb now: 1 up, -1 down, 0 neither (off a stair, or level
    /// with it and not yet climbing).
    int stair_direction() const;

    /// The jump lock: sets `one` at once and clears it 0.2 s of game time later.
    routine wait();
    /// Throws a grenade up and forward toward `a` (1 right, -1 left), then rests.
    routine granadethrow(int a);

    /// The hero's gun field for a name of the gun table, or null.
    object_ref* gun_named(std::string_view name);

private:
    lf::trigger& ground_sensor() const;
    void read_ground();
    void reset_body();
    void walk();
    void read_side();
    void jump();
    void throw_on_button();
    void read_stair();
    void climb();
    void move_on_stair(float vertical);
    void read_chest();
    void play_walk();

    ref<box_collider2d> body_collider;
    ref<combat::hp> health;
};

/// The hero's gun objects under the names of the gun table.
struct hero_gun {
    std::string_view name;
    object_ref hero::*field;
};
extern const std::array<hero_gun, 11> hero_guns;

}  // namespace lf
