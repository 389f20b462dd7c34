#pragma once
// Faces the hero's visible body right (yaw 0) or left (yaw 180): at once toward the side the
// aim stick points to, else toward the walking direction 0.1 s after a walking button is held.
#include "platform/component.h"
#include "platform/component_ref_field.h"
#include "platform/fields.h"
#include "platform/handle.h"
#include "player/joystick.h"

namespace lf {

class charmodel final : public component {
    LF_COMPONENT(charmodel)
public:
    /// Objects carrying the walking hold buttons (the hero's own).
    object_ref btnright, btnleft;
    ref<lf::joystick> joystick;
    /// A delayed turn is pending.
    bool turnpending = false;

    void describe(field_visitor& v) override;
    void update() override;

    /// The walking turn: to yaw `yaw` after 0.1 s, unless the stick aims to a side by then.
    routine rotate(float yaw);

private:
    /// Sets the world yaw, keeping the angle about z; the angle about x becomes 0.
    void turn_to(float yaw);
};

}  // namespace lf
