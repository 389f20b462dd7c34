#include "platform/slider.h"

#include <algorithm>

#include "platform/renderer.h"

namespace lf {

void slider::describe(field_visitor& v) {
    v("value", value_)("size", size)("back_color", back_color)("fill_color", fill_color)(
        "sort_order", sort_order);
}

void slider::set_value(float v) { value_ = v > 0 ? std::min(v, 1.0f) : 0.0f; }

void slider::draw(renderer& r) {
    r.draw_box(object(), {0, 0}, size, back_color);
    // A value loaded from a file is not clamped on the way in.
    float filled = size.x * std::clamp(value_, 0.0f, 1.0f);
    if (filled > 0) r.draw_box(object(), {(filled - size.x) * 0.5f, 0}, {filled, size.y}, fill_color);
}

}  // namespace lf
