/*
 * Walking buttons start a delayed turn through rotate, while the aim stick turns the body in the
 * same update. Both paths end in turn_to, and turnpending admits one delayed turn at a time.
 */
#include "player/charmodel.h"

#include "platform/game_object.h"
#include "player/movebotton.h"

namespace lf {
namespace {

constexpr float right_yaw = 0;
constexpr float left_yaw = 180;
constexpr double walk_turn_delay = 0.1;


}  // namespace

void charmodel::describe(field_visitor& v) {
    constexpr field_rule button = required_with("movebotton");
    v("btnright", btnright, button)("btnleft", btnleft, button)("joystick", joystick, required);
    v("turnpending", turnpending);
}

// rotate marks itself pending at once, so with both buttons held only the right turn starts.
void charmodel::update() {
    if (held(btnright) && !turnpending) start_routine(rotate(right_yaw));
    if (held(btnleft) && !turnpending) start_routine(rotate(left_yaw));
    // Not gated by turnpending; if both flags were set, left would win by being applied last.
    if (joystick->right) turn_to(right_yaw);
    if (joystick->left) turn_to(left_yaw);
}

routine charmodel::rotate(float yaw) {
    turnpending = true;
    co_await seconds(walk_turn_delay);
    // The button is not read again, so one released during the wait still turns the body.
    if (!joystick->right && !joystick->left) turn_to(yaw);
    turnpending = false;
}

void charmodel::turn_to(float yaw) {
    object().set_euler_angles({0, yaw, object().euler_angles().z});
}

}  // namespace lf
