#pragma once
// Finds what lies under a finger: the touch's screen point through the main camera, then the
// frontmost collider containing that world point on the given layers.
#include <cstdint>

#include "platform/collider2d.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace lf::player {

/// Touch `index`'s screen point as a world point (x and y) through the main camera.
vec2 touch_world_point(int index);

/// The frontmost collider containing `point` on the layers of `layermask`, or none.
ref<collider2d> collider_at(vec2 point, int layermask);

/// The collider under touch `index` on the layers of `layermask`, or none.
ref<collider2d> collider_under_touch(int index, int layermask);

/// Whether `hit` is a collider of `owner` itself (not of a child or of another object).
bool belongs_to(const ref<collider2d>& hit, const game_object& owner);

}  // namespace lf::player
