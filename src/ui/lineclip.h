#pragma once
// A window onto scrolled text: of the text labels below it, only those whose middle lies within
// `height` / 2 of its own height are drawn, so lines scrolled out of a panel disappear.
#include "platform/component.h"
#include "platform/fields.h"

namespace lf::ui {

class lineclip final : public component {
    LF_COMPONENT(lineclip)
public:
    /// World units.
    float height = 2;

    void describe(field_visitor& v) override { v("height", height); }
    void late_update() override;
};

}  // namespace lf::ui
