#include "player/buttonscript.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/world.h"
#include "player/touch_probe.h"

namespace lf {

void buttonscript::update() {
    int looked = std::min(world::current().input().touch_count(), 3);
    if (looked == 0) {
        start_routine(False());
        return;
    }
    ref<collider2d>* rays[] = {&ray_1, &ray_2, &ray_3};
    bool on_button = false;
    bool all_on_others = true;  // every finger looked at rests on another layer-10 object
    for (int i = 0; i < looked; ++i) {
        ref<collider2d>& ray = *rays[i];
        ray = player::collider_under_touch(i, layermask);
        bool mine = player::belongs_to(ray, object());
        on_button = on_button || mine;
        all_on_others = all_on_others && ray && !mine;
    }
    if (on_button)
        isclicked = true;
    else if (all_on_others)
        start_routine(False());
}

void buttonscript::on_pointer_click(const pointer_event&) {
    start_routine(False());
}

// Drags are reported wherever the pointer has gone since the press: only one over this button
// holds it, so sliding onto another button still releases it.
void buttonscript::on_pointer_drag(const pointer_event& e) {
    if (player::belongs_to(player::collider_at(e.world.xy(), layermask), object()))
        isclicked = true;
}

routine buttonscript::False() {
    co_await seconds(0.2);
    isclicked = false;
}

}  // namespace lf
