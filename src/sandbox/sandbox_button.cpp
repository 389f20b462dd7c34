/*
 * Checks the touches on each update and compares the result with the previous one, so that the
 * sound and the count follow a new press while the colour and the bar follow the held state.
 */
#include "sandbox/sandbox_button.h"

#include <algorithm>
#include <string>

#include "platform/game_clock.h"
#include "platform/game_object.h"
#include "platform/sound_source.h"
#include "platform/sprite_renderer.h"
#include "platform/world.h"
#include "player/touch_probe.h"

namespace lf::sandbox {

void sandbox_button::describe(field_visitor& v) {
    v("label", label)("bar", bar)("idle_color", idle_color)("held_color", held_color)("fill_rate", fill_rate);
}

bool sandbox_button::finger_on_me() const {
    // Limits the probe to the object's own layer; layer 3 gives the mask 8.
    const int mask = 1 << object().layer();
    for (int i = 0; i < world::current().input().touch_count(); ++i)
        if (player::belongs_to(player::collider_under_touch(i, mask), object())) return true;
    return false;
}

void sandbox_button::update() {
    const bool now = finger_on_me();
    if (now && !held_) {
        ++presses_;
        if (auto* sound = object().get_component<sound_source>()) sound->play();
        if (label) label->set_text("pressed " + std::to_string(presses_) + (presses_ == 1 ? " time" : " times"));
    }
    held_ = now;
    if (auto* sprite = object().get_component<sprite_renderer>()) sprite->set_color(held_ ? held_color : idle_color);
    if (bar) {
        const float dt = world::current().clock().delta();
        // At a fill rate of 0.5, a 0.1 s frame moves the bar by 0.05, up or down, and the clamp
        // stops it at either end.
        bar->set_value(std::clamp(bar->value() + (held_ ? fill_rate : -fill_rate) * dt, 0.0f, 1.0f));
    }
}

}  // namespace lf::sandbox
