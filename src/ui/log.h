#pragma once
// A panel the player scrolls up and down by dragging it.
#include "platform/component.h"

namespace lf::ui {

class log final : public component {
    LF_COMPONENT(log)
public:
    void on_pointer_drag(const pointer_event&) override;
};

}  // namespace lf::ui
