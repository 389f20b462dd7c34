/*
 * Turns held keyboard keys into virtual fingers resting on scene objects. Events are only queued
 * as they arrive; sampling first matches the bindings to the current scene's settings, then
 * applies the queue to the list of held keys. That list decides which fingers are pressed, moved
 * or lifted on the world's input state, and a recorder, when set, gets the same changes. Fingers
 * belong to object names, not to keys.
 */
#include "platform/key_bindings.h"

#include <algorithm>

#include "platform/body_geometry2d.h"
#include "platform/camera.h"
#include "platform/collider2d.h"
#include "platform/input_recorder.h"
#include "platform/log.h"
#include "platform/scene_manager.h"

namespace lf {
namespace {
/// Where a key finger rests: the centre of the object's collider, else the object itself.
vec3 hold_point(const game_object& o) {
    vec3 p = o.position();
    if (auto* c = o.get_component<collider2d>()) {
        vec2 centre = geometry2d::to_vec2(geometry2d::basis_of(o).apply(c->offset()));
        return {centre.x, centre.y, p.z};
    }
    return p;
}

/// The names a binding gives: one string, or a list of strings; empty when it is neither.
std::vector<std::string> object_names(const nlohmann::json& target) {
    if (target.is_string()) return {target.get<std::string>()};
    std::vector<std::string> names;
    if (!target.is_array() || target.empty()) return names;
    for (const auto& n : target) {
        // One entry that is not a string rejects the whole list: ["a", 3] gives no names, so
        // follow_scene reports the key instead of binding half of it.
        if (!n.is_string()) return {};
        names.push_back(n.get<std::string>());
    }
    return names;
}
}  // namespace

void key_bindings::handle(const SDL_Event& e) {
    using kind = queued_input::kind;
    if (lifts_every_finger(e)) {
        queue_.push_back({kind::lift_all, 0, {}});
    } else if ((e.type == SDL_KEYDOWN && !e.key.repeat) || e.type == SDL_KEYUP) {
        queue_.push_back({e.type == SDL_KEYDOWN ? kind::down : kind::up, e.key.keysym.sym, {}});
    }
}

const std::string* key_bindings::target_of(SDL_Keycode key) const {
    auto it = bindings_.find(key);
    if (it == bindings_.end()) return nullptr;
    // The pointer returned points into bindings_, so it holds only until follow_scene next
    // rebuilds the map.
    for (const std::string& name : it->second)
        if (world::current().find(name)) return &name;
    // follow_scene stores no empty list, so there is a last name to return.
    return &it->second.back();
}

void key_bindings::follow_scene(world& w) {
    static const nlohmann::json none = nlohmann::json::object();
    const nlohmann::json& settings = w.scenes().settings();
    auto it = settings.find("key_bindings");
    const nlohmann::json& now = it == settings.end() ? none : *it;
    // Compared by value, and stored before it is checked, so malformed settings are reported once
    // and not on every sample. held_ is left alone: a key kept down across a scene change takes
    // hold of its new target.
    if (now == source_) return;
    source_ = now;
    bindings_.clear();
    std::string where = "scene '" + w.scenes().current_name() + "': key_bindings";
    if (!now.is_object()) {
        log::error(where + ": expected an object of key names to object names");
        return;
    }
    for (auto& [key, target] : now.items()) {
        SDL_Keycode code = SDL_GetKeyFromName(key.c_str());
        if (code == SDLK_UNKNOWN)
            log::error(where + ": unknown key name '" + key + "'; it is skipped");
        else if (auto names = object_names(target); names.empty())
            log::error(where + ": key '" + key + "' must name an object or a list of objects");
        else
            bindings_[code] = std::move(names);
    }
}

void key_bindings::lift(input_state& in, finger& f) {
    // The entry stays in fingers_ after lifting, so the next press of this object reuses its id.
    if (!f.down) return;
    f.down = false;
    in.release(f.id);
    if (recorder_) recorder_->finger(script_event::action::up, f.id);
}

void key_bindings::place(world& w) {
    input_state& in = w.input();
    // The objects held, in the order their first key went down.
    std::vector<const std::string*> held;
    for (SDL_Keycode key : held_)
        if (const std::string* t = target_of(key); t && std::ranges::find(held, t) == held.end())
            held.push_back(t);
    // Lifts come before presses, so when a key's target changes, the old object is let go before
    // the new one is pressed. Two keys naming the same object share its finger, which stays down
    // until neither holds it.
    for (auto& [name, f] : fingers_)
        if (std::ranges::find_if(held, [&](auto* t) { return *t == name; }) == held.end())
            lift(in, f);
    camera* cam = camera::main();
    for (const std::string* name : held) {
        auto [it, added] = fingers_.try_emplace(*name);
        finger& f = it->second;
        // try_emplace has already grown the map: the first name gets -1000000, the second
        // -1000001. Entries are never erased, so no id is given out twice.
        if (added) f.id = first_key_finger - static_cast<int64_t>(fingers_.size() - 1);
        game_object* o = w.find(*name);
        if (!o || !cam) {
            lift(in, f);  // a missing object holds nothing
            continue;
        }
        vec3 point = hold_point(*o);
        vec2 screen = cam->world_to_screen(point).xy();
        // A finger that stays at the same screen point sends no move and records nothing.
        if (f.down && screen == f.screen) continue;
        auto what = f.down ? script_event::action::move : script_event::action::down;
        if (f.down)
            in.move(f.id, screen);
        else
            in.press(f.id, screen);
        f.down = true;
        f.screen = screen;
        if (recorder_) recorder_->object_finger(what, f.id, *name, (point - o->position()).xy());
    }
}

void key_bindings::sample_input() {
    world& w = world::current();
    follow_scene(w);
    // Unbound keys enter held_ too; target_of gives nullptr for them until a scene binds them.
    apply_with_taps(queue_, [&](const queued_input& q) {
        auto key = static_cast<SDL_Keycode>(q.id);
        if (q.what == queued_input::kind::lift_all)
            held_.clear();
        else if (q.what == queued_input::kind::down && std::ranges::find(held_, key) == held_.end())
            held_.push_back(key);
        else if (q.what == queued_input::kind::up)
            std::erase(held_, key);
    });
    place(w);
}

}  // namespace lf
