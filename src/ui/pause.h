#pragma once
// The pause button (shows the pause menu, game time crawls) and the resume button (hides it).
#include <vector>

#include "platform/component.h"
#include "platform/fields.h"
#include "platform/handle.h"

namespace lf::ui {

/// Pausing slows game time to this rather than stopping it.
inline constexpr float paused_time_scale = 0.000001f;

class pause final : public component {
    LF_COMPONENT(pause)
public:
    bool isresume = false;
    /// The pause menu.
    std::vector<object_ref> todo;

    void describe(field_visitor& v) override { v("isresume", isresume)("todo", todo); }
    void on_pointer_down(const pointer_event&) override;
    /// Leaving the scene (or hiding the button) never leaves the game paused.
    void on_disable() override;
};

}  // namespace lf::ui
