/*
 * Converts between screen pixels and world points using the camera's position, its view size and
 * one screen size shared by all cameras, and picks the main camera.
 */
#include "platform/camera.h"

#include "platform/world.h"

namespace lf {
namespace {
vec2 current_screen{1280, 720};
}

vec2 screen_size::get() { return current_screen; }
void screen_size::set(vec2 pixels) { current_screen = pixels; }

// With view_size 3 on a 720 pixel high screen this is 3 / 360, about 0.0083.
float camera::units_per_pixel() const { return view_size / (current_screen.y * 0.5f); }

vec3 camera::screen_to_world(vec3 s) const {
    vec3 c = object().position();
    float k = units_per_pixel();
    // Pixel (640, 360) of a 1280 by 720 screen lands on the camera's own x and y; its rotation
    // plays no part.
    return {c.x + (s.x - current_screen.x * 0.5f) * k, c.y + (s.y - current_screen.y * 0.5f) * k, c.z + s.z};
}

vec3 camera::world_to_screen(vec3 w) const {
    vec3 c = object().position();
    float k = units_per_pixel();
    return {(w.x - c.x) / k + current_screen.x * 0.5f, (w.y - c.y) / k + current_screen.y * 0.5f, w.z - c.z};
}

camera* camera::main() {
    world& w = world::current();
    for (game_object* o : w.find_all_with_tag("MainCamera"))
        if (auto* c = o->get_component<camera>(); c && c->enabled()) return c;
    // Reached only when no tagged object has an enabled camera.
    for (game_object* o : w.all_objects())
        if (o->active_in_hierarchy())
            if (auto* c = o->get_component<camera>(); c && c->enabled()) return c;
    return nullptr;
}

}  // namespace lf
