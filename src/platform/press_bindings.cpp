/*
 * Queues key presses and focus loss as events arrive, then in the pointer stage taps the objects
 * that the scene settings name for them.
 */
#include "platform/press_bindings.h"

#include "platform/device_input.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/pointer_router.h"
#include "platform/scene_manager.h"

namespace lf {
namespace {
// A value that is not a string, or a name that finds no object, taps nothing.
void tap_named(world& w, const nlohmann::json& name) {
    if (!name.is_string()) return;
    if (game_object* o = w.find(name.get<std::string>())) tap(*o);
}
}  // namespace

void press_bindings::handle(const SDL_Event& e) {
    if (lifts_every_finger(e))
        focus_lost_ = true;
    else if (e.type == SDL_KEYDOWN && !e.key.repeat)
        keys_.push_back(e.key.keysym.sym);
}

void press_bindings::pointer_stage() {
    world& w = world::current();
    const nlohmann::json& settings = w.scenes().settings();
    if (focus_lost_ && settings.contains("focus_press")) tap_named(w, settings["focus_press"]);
    // Cleared even when no setting names a target, so an old loss cannot tap after the settings
    // change.
    focus_lost_ = false;
    if (auto it = settings.find("key_presses"); it != settings.end() && it->is_object()) {
        for (SDL_Keycode key : keys_) {
            auto target = it->find(SDL_GetKeyName(key));
            if (target != it->end()) tap_named(w, *target);
        }
    }
    keys_.clear();
}

}  // namespace lf
