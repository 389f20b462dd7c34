/*
 * Chains touch to world point, point to collider and collider to owner, so a control can ask
 * whether a finger rests on it.
 */
#include "player/touch_probe.h"

#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/world.h"

namespace lf::player {

vec2 touch_world_point(int index) {
    vec2 screen = world::current().input().get_touch(index).position;
    return camera::main()->screen_to_world(vec3{screen.x, screen.y, 0}).xy();
}

ref<collider2d> collider_at(vec2 point, int layermask) {
    return world::current().physics().overlap_point(point, static_cast<uint32_t>(layermask));
}

ref<collider2d> collider_under_touch(int index, int layermask) {
    return collider_at(touch_world_point(index), layermask);
}

bool belongs_to(const ref<collider2d>& hit, const game_object& owner) {
    // Identity is by object address, and an empty hit gives false before it is dereferenced.
    return hit && &hit->object() == &owner;
}

}  // namespace lf::player
