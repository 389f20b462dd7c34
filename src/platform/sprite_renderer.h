#pragma once
// A picture drawn centred on its object: an SVG or PNG file below assets/, tinted by a colour.
#include <string>

#include "platform/drawable.h"
#include "platform/fields.h"

namespace lf {

/// A sprite asset: a path below assets/ such as "art/hero.svg"; empty draws nothing.
struct sprite_ref {
    std::string path;
    friend bool operator==(const sprite_ref&, const sprite_ref&) = default;
};

/// Scene files write the path as a string (null for none); it may not leave assets/.
template <> struct field_traits<sprite_ref> : plain_field<sprite_ref> {
    static constexpr const char* name = "sprite";
    static void load(const nlohmann::json& j, sprite_ref& v, load_context&);
    static nlohmann::json dump(const sprite_ref& v);
};

class sprite_renderer final : public drawable {
    LF_COMPONENT(sprite_renderer)
public:
    bool flip_x = false;
    /// World units; (0, 0) is the picture's own size at 100 pixels per unit.
    vec2 size;

    void describe(field_visitor& v) override;
    void draw(renderer& r) override;

    const sprite_ref& sprite() const { return sprite_; }
    void set_sprite(sprite_ref s) { sprite_ = std::move(s); }
    /// Multiplies the picture, alpha included; white leaves it as drawn.
    lf::color color() const { return color_; }
    void set_color(lf::color c) { color_ = c; }

private:
    sprite_ref sprite_;
    lf::color color_;
};

}  // namespace lf
