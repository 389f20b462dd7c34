#pragma once
// Presses its own object after a delay, as a finger would: a scene button that also goes by
// itself (the first-run scene returns to the menu after a while).
#include "platform/component.h"
#include "platform/fields.h"

namespace lf::ui {

class autopress final : public component {
    LF_COMPONENT(autopress)
public:
    /// Game seconds from the first frame to the press.
    float delay = 10;

    void describe(field_visitor& v) override { v("delay", delay); }
    void start() override { start_routine(press_later()); }

    routine press_later();
};

}  // namespace lf::ui
