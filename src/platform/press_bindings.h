#pragma once
// Keys, and the loss of the window's focus, that tap an on-screen button as the pointer would:
// its press, release and click callbacks. Settings "key_presses": {"Escape": "pause", ...} name
// the object each key taps; "focus_press": "pause" names the one tapped when the window loses
// focus or the app goes to the background (what a phone does when the player leaves).
#include <SDL.h>

#include <string>
#include <vector>

#include "platform/world.h"

namespace lf {

class press_bindings : public world_service {
public:
    /// Queues key presses and focus losses.
    void handle(const SDL_Event& e);
    /// Stage 3: taps the objects named for what was queued.
    void pointer_stage() override;

private:
    std::vector<SDL_Keycode> keys_;
    bool focus_lost_ = false;
};

}  // namespace lf
