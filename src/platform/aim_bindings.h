#pragma once
// Desktop aiming on the touch logic: while the right mouse button is down, a virtual finger rests
// on the aim stick's rim in the direction from the aiming object to the mouse pointer; while a
// fire key is down (and the mouse does not aim), it rests on the rim toward the side the facing
// object looked at when the key went down. Settings "aim_bindings": {"stick": NAME, "from": PATH,
// "facing": PATH, "reach": UNITS, "fire_keys": [KEY ...]}.
#include <SDL.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/device_input.h"
#include "platform/key_bindings.h"
#include "platform/world.h"

namespace lf {

/// The finger the aim puts down; a key finger, so it never acts as the pointer.
inline constexpr int64_t aim_finger = 2 * first_key_finger;

class aim_bindings : public world_service {
public:
    /// Reads the mouse (pointer position, right button) from `mouse`.
    explicit aim_bindings(const device_input& mouse) : mouse_(mouse) {}
    /// Notes fire keys going down and up; focus loss lets go of them.
    void handle(const SDL_Event& e);
    /// The aim finger put down, moved or lifted is also written here (or nowhere when null).
    void set_recorder(input_recorder* r) { recorder_ = r; }

    /// Stage 1, after the devices and the keys: places or lifts the aim finger.
    void sample_input() override;

private:
    struct setup {
        std::string stick, from, facing;
        float reach = 1;  ///< world units from the stick's centre
        std::vector<SDL_Keycode> fire_keys;
    };
    void follow_scene(world& w);
    /// Where the finger goes in world units, or none while nothing aims.
    std::optional<vec2> aim_point(world& w);

    const device_input& mouse_;
    std::optional<setup> setup_;
    nlohmann::json source_ = nlohmann::json::object();
    std::vector<SDL_Keycode> held_;
    std::optional<float> fire_side_;  ///< -1 or 1 while a fire key aims
    bool down_ = false;
    vec2 screen_;
    input_recorder* recorder_ = nullptr;
};

}  // namespace lf
