#include "platform/display.h"

#include <SDL.h>

#include "platform/world.h"

namespace lf {

display::display(world& w, const window_options& options)
    : world_(w), window_(options), renderer_(window_) {
    world_.add_service(renderer_);
}

display::~display() { world_.remove_service(renderer_); }

void display::poll_events(const std::function<void(const SDL_Event&)>& on_event) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        window_.handle_event(e);
        if (e.type == SDL_QUIT) quit_ = true;
        if (on_event) on_event(e);
    }
}

bool display::save_screenshot(const std::filesystem::path& file) {
    // The back buffer after a present is undefined, so the frame is drawn again (unpresented).
    renderer_.draw();
    return window_.save_screenshot(file);
}

}  // namespace lf
