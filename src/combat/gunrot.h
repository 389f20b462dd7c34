#pragma once
// Turns a gun or an aiming pivot in the play plane (after the aim stick, after another object's
// tilt, or straight at the target) and keeps the current target, searched twice a second.
#include "combat/hp.h"
#include "platform/component.h"
#include "platform/component_of.h"
#include "platform/fields.h"
#include "platform/handle.h"

namespace lf::combat {

class gunrot final : public component {
    LF_COMPONENT(gunrot)
public:
    // A bot's gun reads all but the aim stick every frame: those fields come first, so that
    // with the component's own they fill two cache lines.
    /// The object belongs to a bot.
    bool AI = false;
    bool playerteammate = false;
    /// Tilt limit in degrees of a bot's gun.
    float maxangle = 25;
    /// The object whose tilt a bot's gun copies.
    object_ref bot_controller;
    /// The current target, a body tagged "Player".
    object_ref Player;
    /// The owner's body, carrying its hp.
    object_ref owner;
    /// The owner's model, turned toward the target.
    object_ref charactermodel;

    void describe(field_visitor& v) override;
    void on_enable() override;
    void update() override;
    void late_update() override;

    /// Target search, repeated every 0.5 s while the object is active.
    routine enemyfind();

private:
    component_of<hp> target_health_, owner_health_;

public:
    /// The object carrying the aim stick (hero mode).
    object_ref joystick;
};

}  // namespace lf::combat
