/*
 * Polls the hero's climb direction each frame; zero, or no hero, hides both markers.
 */
#include "player/stairkeys.h"

#include "platform/game_object.h"

namespace lf {

void stairkeys::update() {
    const int direction = Player ? Player->stair_direction() : 0;
    up->set_active(direction > 0);
    down->set_active(direction < 0);
}

}  // namespace lf
