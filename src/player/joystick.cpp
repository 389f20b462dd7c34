#include "player/joystick.h"

#include "platform/game_object.h"
#include "platform/world.h"
#include "player/touch_probe.h"

namespace lf {
namespace {
constexpr float free_radius = 0.6f;  // the knob follows the finger freely within this
constexpr float usual_view = 3;      // view size at which the rim is the free radius
constexpr float aim_dead_zone = 0.15f;
constexpr float fire_distance = 0.4f;
constexpr double spring_back_delay = 0.05;
constexpr vec3 rest_aim{0, 90, 0};  // forward along +x
}  // namespace

void joystick::describe(field_visitor& v) {
    v("rotating", rotating, required)("joystick_point", joystick_point, required)("isshot", isshot)("right", right)(
        "left", left)("can", can)("forsniper", forsniper);
}

void joystick::start() {
    joystick_point->set_position(rotating->position());
    ccam = camera::main();
}

void joystick::update() {
    right = false;
    left = false;
    if (!forsniper) isshot = false;
    int count = world::current().input().touch_count();
    if (count == 0) {
        give_up();
    } else if (count == 1) {
        ray_1 = player::collider_under_touch(0, layermask);
        if (player::belongs_to(ray_1, object()))
            follow_touch(0);
        else
            give_up();
    } else {
        ray_1 = player::collider_under_touch(0, layermask);
        ray_2 = player::collider_under_touch(1, layermask);
        bool first_on = player::belongs_to(ray_1, object());
        bool second_on = player::belongs_to(ray_2, object());
        // One finger elsewhere on the layer and one on nothing leaves the knob where it is.
        if ((ray_1 && ray_2 && !first_on && !second_on) || (!ray_1 && !ray_2)) give_up();
        if (first_on) follow_touch(0);
        if (second_on) follow_touch(1);
    }

    vec3 knob = joystick_point->position();
    float pulled = distance(knob.xy(), rotating->position().xy());
    if (pulled > aim_dead_zone) rotating->look_at(vec3{knob.x, knob.y, 0});
    if (pulled > fire_distance && !can) isshot = true;
    if (!world::current().input().primary_held()) {
        isshot = false;
        right = false;
        left = false;
    }
}

void joystick::give_up() {
    isshot = false;
    if (!can) start_routine(wait(spring_back_delay));
}

void joystick::follow_touch(int index) {
    vec2 finger = player::touch_world_point(index);
    float d = distance(finger, rotating->position().xy());
    joystick_point->set_position(vec3{finger.x, finger.y, 0});
    if (d >= free_radius) {
        // Onto the rim, whose radius grows with the view size (0.6 at 3, 0.8 at 4).
        float shrink = (d / free_radius) / (ccam->view_size / usual_view);
        joystick_point->set_local_position(joystick_point->local_position() / shrink);
    }
    // The pivot's yaw from the previous frame tells the side the aim points to.
    float yaw = rotating->local_euler_angles().y;
    if (yaw - 4 < 90) right = true;
    if (yaw - 4 < 270 && yaw > 95) left = true;
}

routine joystick::wait(double delay) {
    can = true;
    co_await seconds(delay);
    joystick_point->set_position(rotating->position());
    rotating->set_euler_angles(rest_aim);
    can = false;
}

}  // namespace lf
