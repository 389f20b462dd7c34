/*
 * Each frame the button falls back to unpressed, probes up to two touches and lets a hit set the
 * flag and the tint; other components poll the result through held().
 */
#include "player/movebotton.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/world.h"
#include "player/pressed_tint.h"
#include "player/touch_probe.h"

namespace lf {

bool held(const object_ref& button) {
    const movebotton* b = button ? button->get_component<movebotton>() : nullptr;
    return b && b->isclicked;
}

void movebotton::awake() {
    sprite = object().get_component<sprite_renderer>();
    if (sprite) startcol = sprite->color();
}

void movebotton::update() {
    if (sprite) sprite->set_color(startcol);
    isclicked = false;
    // Only the first two fingers count; the flag is decided afresh every frame.
    int looked = std::min(world::current().input().touch_count(), 2);
    ref<collider2d>* rays[] = {&ray_1, &ray_2};
    for (int i = 0; i < looked; ++i) {
        *rays[i] = player::collider_under_touch(i, layermask);
        if (player::belongs_to(*rays[i], object())) press();
    }
}

void movebotton::press() {
    isclicked = true;
    // The alpha comes from the colour update() has just restored, so a second finger on the same
    // button leaves the tint unchanged.
    if (sprite) sprite->set_color(player::pressed_tint(sprite->color()));
}

}  // namespace lf
