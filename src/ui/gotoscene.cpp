/*
 * A press, or with `needthis` a single finger held on the button, either hides the `toclose`
 * objects or starts loadscene() and takes `cost` from the stored experience. update() refreshes a
 * non-zero cost and its label from the profile's level before it looks at touches, so a load begun
 * by a held finger charges the figure just computed.
 */
#include "ui/gotoscene.h"

#include "core/profile_keys.h"
#include "platform/game_object.h"
#include "platform/physics2d.h"
#include "platform/profile_store.h"
#include "platform/scene_manager.h"
#include "platform/text_format.h"
#include "platform/world.h"
#include "platform/wrapping.h"
#include "player/touch_probe.h"

namespace lf::ui {

namespace keys = core::keys;

namespace {
void hide_all(const std::vector<object_ref>& objects) {
    for (const object_ref& o : objects)
        if (o) o->set_active(false);
}
}  // namespace

void gotoscene::describe(field_visitor& v) {
    v("scenename", scenename)("isclosing", isclosing)("toclose", toclose)("time", time)("cost",
                                                                                        cost);
    v("costtext", costtext)("needthis", needthis)("loading", loading);
}

void gotoscene::update() {
    world& w = world::current();
    if (cost != 0) {
        const int32_t level = w.profile().read(keys::level);
        // At level 3 this gives 225 + 75 - 100 = 200, the two levels above the first at 100 each.
        cost = wrapping_sub(wrapping_add(wrapping_mul(level, 75), wrapping_mul(level, 25)), 100);
        if (costtext) costtext->set_text(to_text(cost));
    }
    if (w.input().touch_count() != 1 || !needthis) return;
    ray_1 = player::collider_under_touch(0, static_cast<int>(all_layers));
    if (!player::belongs_to(ray_1, object())) return;
    // A resting finger repeats this every frame; `loading` lets only the first frame load.
    w.clock().set_scale(1);
    if (isclosing)
        hide_all(toclose);
    else if (!loading)
        begin_load();
}

void gotoscene::on_pointer_down(const pointer_event&) {
    // loadscene() waits in game seconds, so a clock still slowed by the pause button would stretch
    // the delay enormously.
    world::current().clock().set_scale(1);
    if (isclosing)
        hide_all(toclose);
    else if (!(needthis && loading))
        begin_load();
}

void gotoscene::begin_load() {
    start_routine(loadscene());
    profile_store& p = world::current().profile();
    p.write(keys::exp, wrapping_sub(p.read(keys::exp), cost));
}

// `loading` stays true for the whole wait, which is what keeps update() from starting and charging
// again.
routine gotoscene::loadscene() {
    loading = true;
    co_await seconds(time);
    world::current().scenes().request(scenename);
    loading = false;
}

}  // namespace lf::ui
