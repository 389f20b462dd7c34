/*
 * Turns SDL events into queued finger changes and feeds them to the world's input state once per
 * frame. handle translates an event as it arrives, giving touches an id and converting positions
 * to game pixels, and appends it to the queue; sample_input later runs the queue through
 * apply_with_taps, which holds back what would hide a short tap. Two views of what is held exist:
 * one follows the events, the other only what has been applied.
 */
#include "platform/device_input.h"

#include <set>

#include "platform/input_recorder.h"

namespace lf {

// A down, move and up queued for one id in the same frame apply the down and the move and keep the
// up. A second down behind it waits too, so the next frame applies the up and the one after that
// the down.
void apply_with_taps(std::vector<queued_input>& queue,
                     const std::function<void(const queued_input&)>& apply) {
    using kind = queued_input::kind;
    std::vector<queued_input> later;
    std::set<int64_t> changed, waiting;
    for (const queued_input& q : queue) {
        if (q.what == kind::lift_all) {
            // Everything is lifted now, so nothing needs to wait.
            later.clear();
            changed.clear();
            waiting.clear();
            apply(q);
        } else if (waiting.contains(q.id) || (q.what != kind::move && changed.contains(q.id))) {
            // Moves wait as well once their id waits, or they would overtake the change before
            // them.
            later.push_back(q);
            waiting.insert(q.id);
        } else {
            if (q.what != kind::move) changed.insert(q.id);
            apply(q);
        }
    }
    queue = std::move(later);
}

bool lifts_every_finger(const SDL_Event& e) {
    if (e.type == SDL_APP_WILLENTERBACKGROUND) return true;
    return e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST;
}

device_input::device_input() {
    // We read touches and the mouse each on their own; the copies would count twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

void device_input::set_letterbox(const letterbox& box, vec2 window_points) {
    box_ = box;
    if (window_points.x <= 0 || window_points.y <= 0) window_points = box.window;
    // A drawable 2560 wide in a window of 1280 points gives 2, so a mouse x of 100 becomes pixel
    // 200.
    mouse_scale_ = {box.window.x / window_points.x, box.window.y / window_points.y};
}

vec2 device_input::from_normalised(float x, float y) const {
    return box_.window_to_screen({x * box_.window.x, y * box_.window.y});
}

vec2 device_input::from_mouse(int x, int y) const {
    return box_.window_to_screen(
        {static_cast<float>(x) * mouse_scale_.x, static_cast<float>(y) * mouse_scale_.y});
}

void device_input::finger_event(const SDL_TouchFingerEvent& f, queued_input::kind what) {
    if (f.touchId == SDL_MOUSE_TOUCHID) return;  // SDL's copy of a mouse event
    auto key = std::make_pair(f.touchId, f.fingerId);
    auto it = fingers_.find(key);
    // Our own ids, never reused: two touch devices may both report a finger 0.
    if (what == queued_input::kind::down) {
        if (it != fingers_.end()) return;
        // Ids count up from 0 and so never meet mouse_finger, which is -1.
        it = fingers_.emplace(key, next_finger_++).first;
    } else if (it == fingers_.end()) {
        return;  // a finger lifted by focus loss, or one that went down before we listened
    }
    queue_.push_back({what, it->second, from_normalised(f.x, f.y)});
    // Erased after the push, which reads the id through the iterator.
    if (what == queued_input::kind::up) fingers_.erase(it);
}

void device_input::handle(const SDL_Event& e) {
    using kind = queued_input::kind;
    switch (e.type) {
        case SDL_FINGERDOWN:
            return finger_event(e.tfinger, kind::down);
        case SDL_FINGERMOTION:
            return finger_event(e.tfinger, kind::move);
        case SDL_FINGERUP:
            return finger_event(e.tfinger, kind::up);
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const auto& b = e.button;
            if (b.which == SDL_TOUCH_MOUSEID) return;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // The position and the right button change at once, ahead of the queued changes.
            mouse_at_ = from_mouse(b.x, b.y);
            if (b.button == SDL_BUTTON_RIGHT) right_down_ = down;
            if (b.button != SDL_BUTTON_LEFT) return;
            // A release after focus loss finds the button already up here and queues nothing.
            if (down == mouse_down_) return;
            mouse_down_ = down;
            queue_.push_back({down ? kind::down : kind::up, mouse_finger, from_mouse(b.x, b.y)});
            return;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            mouse_at_ = from_mouse(e.motion.x, e.motion.y);
            if (!mouse_down_) return;
            queue_.push_back({kind::move, mouse_finger, from_mouse(e.motion.x, e.motion.y)});
            return;
        default:
            if (!lifts_every_finger(e)) return;
            // Forgetting the fingers here makes their later motion and up events leave
            // finger_event unqueued.
            fingers_.clear();
            mouse_down_ = false;
            right_down_ = false;
            queue_.push_back({kind::lift_all, 0, {}});
    }
}

void device_input::apply(input_state& in, const queued_input& q) {
    using action = script_event::action;
    auto note = [&](action what, int64_t id, vec2 p) {
        if (recorder_) recorder_->finger(what, id, p);
    };
    switch (q.what) {
        case queued_input::kind::down:
            in.press(q.id, q.position);
            mine_.push_back(q.id);
            return note(action::down, q.id, q.position);
        case queued_input::kind::move:
            in.move(q.id, q.position);
            return note(action::move, q.id, q.position);
        case queued_input::kind::up:
            in.release(q.id);
            std::erase(mine_, q.id);
            return note(action::up, q.id, {});
        case queued_input::kind::lift_all:
            // Only presses already applied are in mine_, so holds under other ids stay. Each
            // finger is recorded as an up of its own.
            for (int64_t id : mine_) {
                in.release(id);
                note(action::up, id, {});
            }
            mine_.clear();
    }
}

void device_input::sample_input() {
    input_state& in = world::current().input();
    apply_with_taps(queue_, [&](const queued_input& q) { apply(in, q); });
}

}  // namespace lf
