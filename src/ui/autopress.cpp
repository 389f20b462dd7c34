/*
 * After the delay, one made-up press at the object's own position is handed in turn to each of its
 * components that is active and enabled at that moment.
 */
#include "ui/autopress.h"

#include "platform/game_object.h"

namespace lf::ui {

routine autopress::press_later() {
    co_await seconds(delay);
    const pointer_event at_object{{}, object().position()};
    for (size_t i = 0, n = object().components().size(); i < n; ++i)
        if (component& c = *object().components()[i]; c.is_active_and_enabled())
            c.on_pointer_down(at_object);
}

}  // namespace lf::ui
