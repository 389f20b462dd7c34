#include "sandbox/sandbox_button.h"

#include <algorithm>
#include <string>

#include "platform/camera.h"
#include "platform/collider2d.h"
#include "platform/game_clock.h"
#include "platform/game_object.h"
#include "platform/physics2d.h"
#include "platform/sound_source.h"
#include "platform/sprite_renderer.h"
#include "platform/world.h"

namespace lf::sandbox {

void sandbox_button::describe(field_visitor& v) {
    v("label", label)("bar", bar)("idle_color", idle_color)("held_color", held_color)("fill_rate", fill_rate);
}

bool sandbox_button::finger_on_me() const {
    camera* cam = camera::main();
    if (!cam) return false;
    world& w = world::current();
    const uint32_t mask = 1u << object().layer();
    for (const touch& t : w.input().touches()) {
        vec3 p = cam->screen_to_world({t.position.x, t.position.y, 0});
        collider2d* hit = w.physics().overlap_point({p.x, p.y}, mask);
        if (hit && &hit->object() == &object()) return true;
    }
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
        bar->set_value(std::clamp(bar->value() + (held_ ? fill_rate : -fill_rate) * dt, 0.0f, 1.0f));
    }
}

}  // namespace lf::sandbox
