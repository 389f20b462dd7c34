#pragma once
// Real touches and the mouse, from SDL events into the world's input state. Events arrive
// between frames and are queued; stage 1 of the next frame applies them in order.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/letterbox.h"
#include "platform/world.h"

namespace lf {

class input_recorder;

/// The finger id the left mouse button holds.
inline constexpr int64_t mouse_finger = -1;

/// A queued press, move or release of one finger or key; lift_all ends every hold.
struct queued_input {
    enum class kind { down, move, up, lift_all };
    kind what = kind::down;
    int64_t id = 0;
    vec2 position;  ///< game screen pixels (fingers only)
};

/// Applies `queue` in order; each id goes down or up at most once per frame, so a tap is seen
/// for a frame: a second change (and whatever follows for that id) stays queued for the next.
void apply_with_taps(std::vector<queued_input>& queue,
                     const std::function<void(const queued_input&)>& apply);

/// True for the events after which nothing may stay held (focus lost, app to the background).
bool lifts_every_finger(const SDL_Event& e);

class device_input : public world_service {
public:
    /// Turns off SDL's touch-to-mouse and mouse-to-touch copies (best before SDL_Init).
    device_input();

    /// Where the picture lies in the window; `window_points` is the window size in SDL's
    /// mouse units (zero: the same as the drawable size).
    void set_letterbox(const letterbox& box, vec2 window_points = {});
    /// Queues one SDL event; anything but touch, mouse and focus events is ignored.
    void handle(const SDL_Event& e);
    /// Every change applied to the input state is also written here (or nowhere when null).
    void set_recorder(input_recorder* r) { recorder_ = r; }
    /// Where the mouse was last seen, in game screen pixels, with or without a button down.
    vec2 mouse_position() const { return mouse_at_; }
    /// The right mouse button is down (it holds no finger itself).
    bool right_button_held() const { return right_down_; }

    void sample_input() override;

private:
    vec2 from_normalised(float x, float y) const;
    vec2 from_mouse(int x, int y) const;
    void finger_event(const SDL_TouchFingerEvent& f, queued_input::kind what);
    void apply(input_state& in, const queued_input& q);

    letterbox box_ = letterbox::fit({1280, 720}, 16.0f / 9.0f);
    vec2 mouse_scale_{1, 1};
    std::vector<queued_input> queue_;
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int64_t> fingers_;
    int64_t next_finger_ = 0;
    bool mouse_down_ = false;
    bool right_down_ = false;
    vec2 mouse_at_;
    std::vector<int64_t> mine_;  ///< fingers this device has put down and not yet lifted
    input_recorder* recorder_ = nullptr;
};

}  // namespace lf
