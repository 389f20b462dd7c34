#pragma once
// The touch state that game code reads: fingers in the order they went down, the primary
// pointer, the vertical pointer movement of the frame. Devices and input scripts write it.
#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace lf {

struct touch {
    int64_t id = 0;
    vec2 position;  ///< screen pixels, origin at the bottom left, y up
};

class input_state {
public:
    /// Fingers down, in the order they went down.
    const std::vector<touch>& touches() const { return touches_; }
    int touch_count() const { return static_cast<int>(touches_.size()); }
    const touch& get_touch(int i) const { return touches_.at(static_cast<size_t>(i)); }
    /// The primary pointer is held while any finger is down.
    bool primary_held() const { return !touches_.empty(); }
    /// Position of the first finger (or the last one lifted).
    vec2 pointer_position() const { return pointer_; }
    /// Raw vertical pointer movement during this frame, in pixels (up positive).
    float pointer_delta_y() const { return delta_y_; }

    /// Puts finger `id` down at `position` (a finger already down moves there).
    void press(int64_t id, vec2 position);
    void move(int64_t id, vec2 position);
    void release(int64_t id);
    /// Lifts every finger (focus lost, app in the background).
    void release_all();
    bool is_down(int64_t id) const;
    /// Starts a new frame's movement count.
    void begin_frame() { delta_y_ = 0; }

private:
    touch* find(int64_t id);
    std::vector<touch> touches_;
    vec2 pointer_;
    float delta_y_ = 0;
};

}  // namespace lf
