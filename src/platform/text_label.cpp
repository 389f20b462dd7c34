/*
 * Reads and writes a label's alignment as a word, lists its fields for a visitor and leaves the
 * drawing to the renderer.
 */
#include "platform/text_label.h"

#include "platform/renderer.h"

namespace lf {
namespace {
// In the order of text_align, since load and dump convert between index and enumerator: "right" is
// 2.
constexpr const char* align_names[] = {"left", "center", "right"};
}

void field_traits<text_align>::load(const nlohmann::json& j, text_align& v, load_context&) {
    for (int i = 0; i < 3; ++i)
        if (j == align_names[i]) {
            v = static_cast<text_align>(i);
            return;
        }
    throw field_error(R"(expected "left", "center" or "right")");
}

nlohmann::json field_traits<text_align>::dump(const text_align& v) {
    return align_names[static_cast<int>(v)];
}

void text_label::describe(field_visitor& v) {
    v("text", text_)("color", color_)("font_size", font_size)("bold", bold)("alignment", alignment)(
        "sort_order", sort_order);
}

void text_label::draw(renderer& r) { r.draw_text(*this); }

}  // namespace lf
