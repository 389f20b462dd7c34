#pragma once
// The battle clock: shows the game seconds since the battle began, with two decimals.
#include "platform/component.h"
#include "platform/component_ref_field.h"
#include "platform/text_label.h"

namespace lf::combat {

class timer final : public component {
    LF_COMPONENT(timer)
public:
    /// Game seconds since the clock started; it follows the time scale and never stops.
    float time = 0;
    ref<text_label> ttimer;

    void describe(field_visitor& v) override { v("time", time)("ttimer", ttimer, required); }
    void start() override;
    void update() override;
};

}  // namespace lf::combat
