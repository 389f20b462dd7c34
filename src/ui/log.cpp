#include "ui/log.h"

#include "platform/game_object.h"
#include "platform/world.h"

namespace lf::ui {
namespace {
// Local heights the panel may scroll between; tested before each move, so it may end one move
// beyond them.
constexpr float top_limit = 180, bottom_limit = -210;
// Panel movement per unit of the frame's vertical pointer movement.
constexpr float drag_speed = 0.1f;
}  // namespace

void log::on_pointer_drag(const pointer_event&) {
    const float a = world::current().input().pointer_delta_y();
    const float y = object().local_position().y;
    // Along the panel's own vertical axis, in its parent's units (a scaled viewport sets the feel).
    if ((a > 0 && y < top_limit) || (a < 0 && y > bottom_limit))
        object().set_local_position(object().local_position() + vec3{0, a * drag_speed, 0});
}

}  // namespace lf::ui
