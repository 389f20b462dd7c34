#include "ui/pause.h"

#include "platform/game_object.h"
#include "platform/world.h"

namespace lf::ui {

void pause::on_pointer_down(const pointer_event&) {
    game_clock& clock = world::current().clock();
    if (isresume) {
        clock.set_scale(1);
        for (const object_ref& o : todo)
            if (o) o->set_active(false);
        return;
    }
    for (const object_ref& o : todo)
        if (o) o->set_active(true);
    clock.set_scale(paused_time_scale);
}

void pause::on_disable() {
    world::current().clock().set_scale(1);
}

}  // namespace lf::ui
