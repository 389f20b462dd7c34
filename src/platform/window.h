#pragma once
// The game's window: an SDL window and renderer, resizable, the 16:9 picture letterboxed in
// it with black bars, F11 and Alt+Enter for full screen, 60 frames a second.
#include <chrono>
#include <filesystem>
#include <string>

#include "platform/letterbox.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace lf {

struct window_options {
    std::string title = "Ledgefire";
    int width = 1280, height = 720;
    /// Wait for the display's refresh (or cap at 60 fps without it); false presents at once.
    bool vsync = true;
};

class window {
public:
    static constexpr float aspect = 16.0f / 9.0f;
    static constexpr double frame_time = 1.0 / 60;

    /// Opens the window (accelerated renderer, else software); throws std::runtime_error.
    explicit window(const window_options& options = {});
    ~window();
    window(const window&) = delete;
    window& operator=(const window&) = delete;

    /// F11 and Alt+Enter toggle full screen; size changes refit the picture.
    void handle_event(const SDL_Event& e);
    /// Where the picture lies in the window's drawable pixels.
    letterbox view() const { return view_; }
    /// Re-reads the drawable size; refits the picture (and screen_size) when it changed.
    void refresh_view();
    /// The window's size in the units of SDL's mouse events (less than view().window on
    /// high-density displays).
    vec2 points() const;

    bool fullscreen() const;
    /// Desktop full screen on or off.
    void set_fullscreen(bool on);

    /// Shows what has been drawn; waits out the rest of 1/60 s when vsync does not.
    void present();
    /// Writes the whole window as drawn since the last present (bars included) as a PNG;
    /// false, with the reason logged, when it cannot.
    bool save_screenshot(const std::filesystem::path& file) const;

    SDL_Window* sdl_window() const { return window_; }
    SDL_Renderer* sdl_renderer() const { return renderer_; }
    /// The SDL render driver in use ("opengl", "software" ...).
    std::string driver() const;

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    letterbox view_;
    bool vsync_ = false, capped_ = false;
    int presents_ = 0;
    std::chrono::steady_clock::time_point last_present_, first_present_;
};

}  // namespace lf
