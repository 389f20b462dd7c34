/*
 * Counts enters and exits instead of keeping a flag, so when one of two touching colliders leaves,
 * the light stays on.
 */
#include "sandbox/touch_light.h"

#include "platform/game_object.h"
#include "platform/sprite_renderer.h"

namespace lf::sandbox {

void touch_light::on_trigger_enter(collider2d&) {
    ++touching_;
    show();
}

void touch_light::on_trigger_exit(collider2d&) {
    --touching_;
    show();
}

void touch_light::show() {
    if (auto* sprite = object().get_component<sprite_renderer>()) sprite->set_color(lit() ? lit_color : unlit_color);
}

}  // namespace lf::sandbox
