/*
 * Keeps touches in press order, with the front one driving the pointer and the frame's vertical
 * movement.
 */
#include "platform/input_state.h"

#include <algorithm>

namespace lf {

touch* input_state::find(int64_t id) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [id](const touch& t) { return t.id == id; });
    return it == touches_.end() ? nullptr : &*it;
}

bool input_state::is_down(int64_t id) const {
    return std::any_of(touches_.begin(), touches_.end(), [id](const touch& t) { return t.id == id; });
}

void input_state::press(int64_t id, vec2 position) {
    if (find(id)) return move(id, position);
    touches_.push_back({id, position});
    if (touches_.size() == 1) pointer_ = position;
}

void input_state::move(int64_t id, vec2 position) {
    touch* t = find(id);
    if (!t) return;
    if (t == &touches_.front()) {
        // Added up before pointer_ is overwritten: moves from y = 10 to 15 to 12 in one frame
        // total 2.
        delta_y_ += position.y - pointer_.y;
        pointer_ = position;
    }
    t->position = position;
}

void input_state::release(int64_t id) {
    std::erase_if(touches_, [id](const touch& t) { return t.id == id; });
    // The next finger takes over the pointer without its jump counting as movement; with none
    // left, the last position stays.
    if (!touches_.empty()) pointer_ = touches_.front().position;
}

void input_state::release_all() { touches_.clear(); }

}  // namespace lf
