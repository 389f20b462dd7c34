#include "platform/pointer_router.h"

#include <algorithm>

#include "platform/camera.h"
#include "platform/collider2d.h"
#include "platform/key_bindings.h"

namespace lf {
namespace {
using hook = void (component::*)(const pointer_event&);

/// The screen point and the world point under it (the screen point itself without a camera).
pointer_event event_at(vec2 screen) {
    camera* cam = camera::main();
    return {screen, cam ? cam->screen_to_world({screen.x, screen.y, 0}) : vec3(screen)};
}

collider2d* collider_under(world& w, const pointer_event& e) {
    if (!camera::main()) return nullptr;
    return w.physics().overlap_point(e.world.xy(), all_layers);
}

/// Calls `h` on every enabled component of `o` while `o` is active.
void send(game_object* o, hook h, const pointer_event& e) {
    if (!o) return;
    // Components added by a callback wait for the next event; the count is read once.
    for (size_t i = 0, n = o->components().size(); i < n; ++i)
        if (component& c = *o->components()[i]; c.is_active_and_enabled()) (c.*h)(e);
}

const touch* find_finger(const input_state& in, int64_t id) {
    auto it = std::ranges::find(in.touches(), id, &touch::id);
    return it == in.touches().end() ? nullptr : &*it;
}
}  // namespace

void tap(game_object& o) {
    camera* cam = camera::main();
    const vec3 at = o.position();
    const pointer_event e{cam ? cam->world_to_screen(at).xy() : at.xy(), at};
    send(&o, &component::on_pointer_down, e);
    send(&o, &component::on_pointer_up, e);
    send(&o, &component::on_pointer_click, e);
}

void pointer_router::begin(world& w, const touch& t) {
    pointer_event e = event_at(t.position);
    collider2d* hit = collider_under(w, e);
    press_ = press{t.id, hit ? &hit->object() : nullptr, hit, t.position};
    send(press_->target.get(), &component::on_pointer_down, e);
}

void pointer_router::end(world& w) {
    press p = std::move(*press_);
    press_.reset();
    pointer_event e = event_at(p.last);
    send(p.target.get(), &component::on_pointer_up, e);
    // The up callback may have destroyed or moved things: look again.
    collider2d* hit = p.target ? collider_under(w, e) : nullptr;
    if (hit && hit == p.collider.get()) send(p.target.get(), &component::on_pointer_click, e);
}

void pointer_router::pointer_stage() {
    world& w = world::current();
    const input_state& in = w.input();
    if (press_) {
        if (const touch* f = find_finger(in, press_->finger)) {
            press_->last = f->position;
            send(press_->target.get(), &component::on_pointer_drag, event_at(f->position));
        } else {
            end(w);
        }
    }
    auto pointer =
        std::ranges::find_if(in.touches(), [](const touch& t) { return !is_key_finger(t.id); });
    if (!press_ && pointer != in.touches().end() &&
        std::ranges::find(down_before_, pointer->id) == down_before_.end())
        begin(w, *pointer);
    down_before_.clear();
    for (const touch& t : in.touches()) down_before_.push_back(t.id);
}

}  // namespace lf
