#pragma once
// SDL events built by hand, as a window would deliver them, for headless input tests.
#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace lf::testing {

inline SDL_Event finger_event(Uint32 type, float x, float y, SDL_FingerID finger,
                              SDL_TouchID device = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

inline SDL_Event mouse_button(Uint32 type, int x, int y, Uint32 which = 0,
                              Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

inline SDL_Event mouse_motion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

inline SDL_Event key_event(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

inline SDL_Event focus_lost() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    return e;
}

inline SDL_Event to_background() {
    SDL_Event e{};
    e.type = SDL_APP_WILLENTERBACKGROUND;
    return e;
}

/// A file in this test run's own folder under the temp directory (removed at exit).
inline std::filesystem::path temp_file(const std::string& name) {
    struct folder {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("lf_input_" + std::to_string(::getpid()));
        folder() { std::filesystem::create_directories(path); }
        ~folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static folder f;
    return f.path / name;
}

/// A scene file holding only settings, so key bindings can be loaded like a real scene's.
inline std::filesystem::path settings_scene(const std::string& name, const std::string& settings) {
    auto file = temp_file(name + ".json");
    std::ofstream(file) << R"({"settings": )" << settings << R"(, "objects": []})";
    return file;
}

}  // namespace lf::testing
