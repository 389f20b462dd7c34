/*
 * Turns the two buttons' held state into a clamped step along x, scaled by the frame time.
 */
#include "net/netwalker.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/world.h"

namespace lf::net {

void netwalker::update() {
    // Both buttons held cancel out to 0.
    const int way = (right && right->isclicked ? 1 : 0) - (left && left->isclicked ? 1 : 0);
    if (way == 0) return;
    vec3 p = object().position();
    p.x = std::clamp(p.x + static_cast<float>(way) * speed * world::current().clock().delta(),
                     min_x, max_x);
    object().set_position(p);
}

}  // namespace lf::net
