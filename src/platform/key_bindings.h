#pragma once
// Keyboard keys that hold on-screen buttons: while a bound key is down, a virtual finger rests
// on the button object's collider centre, placed through the main camera each frame. Bindings
// are the scene file's settings "key_bindings": {"D": "btnright", ...} (SDL key names). A key
// may name a list, ["climb up", "btnjump"]: it holds the first of them that is active.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/device_input.h"
#include "platform/world.h"

namespace lf {

class input_recorder;

/// Key fingers have ids at or below this one, so they never clash with real fingers.
inline constexpr int64_t first_key_finger = -1'000'000;
constexpr bool is_key_finger(int64_t id) {
    return id <= first_key_finger;
}

class key_bindings : public world_service {
public:
    /// Queues key presses and releases; focus loss lets go of every key.
    void handle(const SDL_Event& e);
    /// The name of the object `key` holds in the current scene: the first of its names whose
    /// object is active, else its last name; nullptr for an unbound key.
    const std::string* target_of(SDL_Keycode key) const;
    /// Every key finger put down, moved or lifted is also written here (or nowhere when null).
    void set_recorder(input_recorder* r) { recorder_ = r; }

    /// Stage 1: follows the scene's bindings, applies the keys, places the key fingers.
    void sample_input() override;

private:
    struct finger {
        int64_t id = 0;
        bool down = false;
        vec2 screen;
    };
    void follow_scene(world& w);
    void place(world& w);
    void lift(input_state& in, finger& f);

    std::unordered_map<SDL_Keycode, std::vector<std::string>> bindings_;
    nlohmann::json source_ = nlohmann::json::object();  ///< the bindings as last read
    std::vector<queued_input> queue_;
    std::vector<SDL_Keycode> held_;          ///< keys down, in the order they went down
    std::map<std::string, finger> fingers_;  ///< by object name; ids stay fixed per name
    input_recorder* recorder_ = nullptr;
};

}  // namespace lf
