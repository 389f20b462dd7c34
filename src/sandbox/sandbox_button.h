#pragma once
// The sandbox's try-me button: lit while any finger (touch, mouse or bound key) rests on it,
// clicks and counts each press, and fills a bar while held.
#include "platform/component.h"
#include "platform/component_ref_field.h"
#include "platform/fields.h"
#include "platform/slider.h"
#include "platform/text_label.h"

namespace lf::sandbox {

class sandbox_button final : public component {
    LF_COMPONENT(sandbox_button)
public:
    ref<text_label> label;
    ref<slider> bar;
    color idle_color{1, 1, 1, 1};
    color held_color{1, 0.8f, 0.3f, 1};
    /// Bar filled per second held (and emptied per second released).
    float fill_rate = 0.5f;

    void describe(field_visitor& v) override;
    void update() override;

private:
    bool finger_on_me() const;
    bool held_ = false;
    int presses_ = 0;
};

}  // namespace lf::sandbox
