#pragma once
// A horizontal bar filled from the left by its value (health, armour, ammunition).
#include "platform/drawable.h"
#include "platform/fields.h"

namespace lf {

class slider final : public drawable {
    LF_COMPONENT(slider)
public:
    /// World units, centred on the object.
    vec2 size{2, 0.2f};
    color back_color{0.06f, 0.09f, 0.13f, 0.7f};
    color fill_color{0.3f, 0.85f, 0.4f, 1};

    void describe(field_visitor& v) override;
    void draw(renderer& r) override;

    /// The filled part, 0 to 1.
    float value() const { return value_; }
    /// Clamps into 0..1 (not a number counts as 0).
    void set_value(float v);

private:
    float value_ = 1;
};

}  // namespace lf
