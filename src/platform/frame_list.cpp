/*
 * Stores each component's index in the component itself, so removal needs no search, but closing
 * holes must renumber the rest.
 */
#include "platform/frame_list.h"

#include <algorithm>

namespace lf {

void frame_list::add(component& c) {
    c.frame_slots_[which_] = static_cast<uint32_t>(items_.size());
    items_.push_back(&c);
}

void frame_list::remove(const component& c) {
    items_[c.frame_slots_[which_]] = nullptr;
    ++holes_;
}

void frame_list::tidy() {
    // Of 8 entries, 2 holes stay and 3 are closed.
    if (holes_ * 4 <= items_.size()) return;
    std::erase(items_, nullptr);
    for (size_t i = 0; i < items_.size(); ++i) items_[i]->frame_slots_[which_] = static_cast<uint32_t>(i);
    holes_ = 0;
}

}  // namespace lf
