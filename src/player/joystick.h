#pragma once
// Aim-and-fire stick of the battle screen: the knob follows a finger on the stick's layer-9
// collider, the pivot looks at the knob (its rotation is the aim), and pulling the knob out far
// enough raises isshot. Without a finger on it the stick springs back to aim right.
#include "platform/camera.h"
#include "platform/collider2d.h"
#include "platform/component.h"
#include "platform/fields.h"

namespace lf {

class joystick final : public component {
    LF_COMPONENT(joystick)
public:
    /// The pivot at the pad's centre; its world rotation is the aim.
    object_ref rotating;
    /// The knob; its parent is expected to be centred on the pivot, unrotated and unscaled.
    object_ref joystick_point;
    /// Fire request for the player's gun.
    bool isshot = false;
    /// Colliders under the first and second touch in the latest frame.
    ref<collider2d> ray_1, ray_2;
    /// The main camera; its view size scales the knob's rim.
    ref<camera> ccam;
    /// The aim points to the +x side / the -x side this frame.
    bool right = false;
    bool left = false;
    /// A spring-back is pending: no firing and no further spring-back meanwhile.
    bool can = false;
    /// Set by a sniper gun: isshot then stays up until the finger leaves the stick.
    bool forsniper = false;

    void describe(field_visitor& v) override;
    void start() override;
    void update() override;

    /// Spring-back: after `delay` seconds the knob returns to the pivot and the aim to the right.
    routine wait(double delay);

private:
    void give_up();
    void follow_touch(int index);

    int layermask = 512;
};

}  // namespace lf
