#pragma once
// A windowed run's screen: opens the window, draws the world into it at stage 6 of every
// frame, hands SDL's events on, presents frames and says when the player closed the window.
// Per frame: poll_events(), then world::frame(), then present().
#include <filesystem>
#include <functional>

#include "platform/renderer.h"
#include "platform/window.h"

namespace lf {

class world;

class display {
public:
    /// Opens the window and adds the renderer to `w`; throws std::runtime_error without video.
    explicit display(world& w, const window_options& options = {});
    ~display();
    display(const display&) = delete;
    display& operator=(const display&) = delete;

    /// Takes every pending event: the window sees it first (full screen keys, resizes), then
    /// `on_event` (the input layer); a close request sets quit_requested().
    void poll_events(const std::function<void(const SDL_Event&)>& on_event);
    bool quit_requested() const { return quit_; }
    /// Shows the frame the world drew, paced to 60 frames a second.
    void present() { window_.present(); }
    /// Draws the world as it stands after its last frame once more and writes it as a PNG.
    bool save_screenshot(const std::filesystem::path& file);

    window& screen() { return window_; }
    renderer& drawing() { return renderer_; }

private:
    world& world_;
    window window_;
    renderer renderer_;
    bool quit_ = false;
};

}  // namespace lf
