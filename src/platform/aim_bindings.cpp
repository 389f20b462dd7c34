/*
 * Turns the right mouse button or a held fire key into one virtual finger on the aim stick. handle
 * keeps the list of keys that are down. sample_input first takes over changed scene settings, then
 * asks aim_point for a world position and presses, moves or lifts the finger to match. down_ and
 * screen_ hold what was last sent, so that only changes reach the input state and the recorder.
 */
#include "platform/aim_bindings.h"

#include <algorithm>
#include <string_view>

#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/input_recorder.h"
#include "platform/log.h"
#include "platform/scene_manager.h"

namespace lf {
namespace {
/// The object at `path` ("Player/model"): an active object by its name, then its descendants.
game_object* find_path(world& w, std::string_view path) {
    // Without a slash this is npos, and the substr below then yields the whole path.
    const size_t slash = path.find('/');
    game_object* root = w.find(path.substr(0, slash));
    if (!root || slash == std::string_view::npos) return root;
    return root->descendant(path.substr(slash + 1));
}

vec2 direction(vec2 from, vec2 to) {
    const float d = distance(from, to);
    // Two points in the same place have no direction; pointing right avoids a division by zero.
    return d > 0 ? (to - from) * (1 / d) : vec2{1, 0};
}
}  // namespace

void aim_bindings::handle(const SDL_Event& e) {
    if (lifts_every_finger(e)) {
        held_.clear();
    } else if (e.type == SDL_KEYDOWN && !e.key.repeat) {
        // Keys of every kind are noted, not just fire keys, so one already down when a scene
        // brings new settings counts at once.
        if (std::ranges::find(held_, e.key.keysym.sym) == held_.end())
            held_.push_back(e.key.keysym.sym);
    } else if (e.type == SDL_KEYUP) {
        std::erase(held_, e.key.keysym.sym);
    }
}

void aim_bindings::follow_scene(world& w) {
    static const nlohmann::json none = nlohmann::json::object();
    const nlohmann::json& settings = w.scenes().settings();
    auto it = settings.find("aim_bindings");
    const nlohmann::json& now = it == settings.end() ? none : *it;
    if (now == source_) return;
    // Stored before it is parsed, so a bad block is logged once and not on every frame.
    source_ = now;
    setup_.reset();
    if (it == settings.end()) return;
    const std::string where = "scene '" + w.scenes().current_name() + "': aim_bindings";
    try {
        setup s{now.at("stick"), now.at("from"), now.at("facing"), now.value("reach", 1.0f), {}};
        for (const std::string& key : now.value("fire_keys", std::vector<std::string>{})) {
            SDL_Keycode code = SDL_GetKeyFromName(key.c_str());
            if (code == SDLK_UNKNOWN)
                log::error(where + ": unknown key name '" + key + "'; it is skipped");
            else
                s.fire_keys.push_back(code);
        }
        // Reached only when every field was read; after an exception setup_ stays empty from the
        // reset above, and nothing aims.
        setup_ = std::move(s);
    } catch (const nlohmann::json::exception&) {
        log::error(
            where +
            ": expects the strings \"stick\", \"from\", \"facing\", a number \"reach\" and a list "
            "\"fire_keys\"; the aim is off");
    }
}

// Call only with setup_ set. The mouse wins over the fire keys, and it drops fire_side_, so a key
// still held afterwards reads the facing afresh.
std::optional<vec2> aim_bindings::aim_point(world& w) {
    camera* cam = camera::main();
    game_object* stick = w.find(setup_->stick);
    if (!cam || !stick) return std::nullopt;
    const vec2 centre = stick->position().xy();
    if (mouse_.right_button_held()) {
        fire_side_.reset();
        game_object* from = find_path(w, setup_->from);
        if (!from) return std::nullopt;
        const vec2 pointer =
            cam->screen_to_world({mouse_.mouse_position().x, mouse_.mouse_position().y, 0}).xy();
        // With the stick at (2, 1), a reach of 1 and the pointer straight above the aiming object,
        // the finger goes to (2, 2).
        return centre + direction(from->position().xy(), pointer) * setup_->reach;
    }
    const bool firing = std::ranges::any_of(setup_->fire_keys, [&](SDL_Keycode k) {
        return std::ranges::find(held_, k) != held_.end();
    });
    if (!firing) {
        fire_side_.reset();
        return std::nullopt;
    }
    // The side is read once, when the key goes down: the aim itself turns the model, and a
    // side read every frame would follow the stick's old aim instead of the player's facing.
    if (!fire_side_) {
        game_object* facing = find_path(w, setup_->facing);
        if (!facing) return std::nullopt;
        // A model turned to yaw 180 looks toward -x; anything else counts as facing right.
        fire_side_ = std::fabs(wrap_degrees(facing->euler_angles().y) - 180) < 90 ? -1.0f : 1.0f;
    }
    return centre + vec2{*fire_side_ * setup_->reach, 0};
}

void aim_bindings::sample_input() {
    world& w = world::current();
    follow_scene(w);
    input_state& in = w.input();
    const std::optional<vec2> at = setup_ ? aim_point(w) : std::nullopt;
    using action = script_event::action;
    if (!at) {
        if (down_) {
            in.release(aim_finger);
            if (recorder_) recorder_->finger(action::up, aim_finger, {});
        }
        down_ = false;
        return;
    }
    // aim_point gives no position without a main camera, so the camera exists here.
    const vec2 screen = camera::main()->world_to_screen({at->x, at->y, 0}).xy();
    // Compared on the screen, not in the world: a camera that moves past a resting stick still has
    // to move the finger.
    if (down_ && screen == screen_) return;
    if (down_)
        in.move(aim_finger, screen);
    else
        in.press(aim_finger, screen);
    // down_ still tells the previous frame's state here, which separates the first press from
    // later moves; update it only afterwards.
    if (recorder_) recorder_->finger(down_ ? action::move : action::down, aim_finger, screen);
    down_ = true;
    screen_ = screen;
}

}  // namespace lf
