#pragma once
// The plainest menu button: a click on its collider hides one list of objects, then shows
// another (opening and closing pop-ups and panels).
#include <vector>

#include "platform/component.h"
#include "platform/fields.h"

namespace lf {

class show_hide_button final : public component {
    LF_COMPONENT(show_hide_button)
public:
    /// Hidden first, so an object in both lists ends shown.
    std::vector<object_ref> hide;
    std::vector<object_ref> show;

    void describe(field_visitor& v) override { v("hide", hide)("show", show); }
    void on_pointer_click(const pointer_event&) override;
};

}  // namespace lf
