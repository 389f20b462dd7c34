#pragma once
// A line (or lines) of text drawn at its object in DejaVu Sans.
#include <string>

#include "platform/drawable.h"
#include "platform/fields.h"

namespace lf {

/// Which point of the text sits on the object: its left end, its middle or its right end.
enum class text_align { left, center, right };

/// Scene files write "left", "center" or "right".
template <> struct field_traits<text_align> : plain_field<text_align> {
    static constexpr const char* name = "alignment";
    static void load(const nlohmann::json& j, text_align& v, load_context&);
    static nlohmann::json dump(const text_align& v);
};

class text_label final : public drawable {
    LF_COMPONENT(text_label)
public:
    /// Height of one line in world units (capital letters are about 0.63 of it).
    float font_size = 0.5f;
    bool bold = false;
    text_align alignment = text_align::center;

    void describe(field_visitor& v) override;
    void draw(renderer& r) override;

    /// UTF-8; "\n" starts a new line.
    const std::string& text() const { return text_; }
    void set_text(std::string text) { text_ = std::move(text); }
    lf::color color() const { return color_; }
    void set_color(lf::color c) { color_ = c; }

private:
    std::string text_;
    lf::color color_;
};

}  // namespace lf
