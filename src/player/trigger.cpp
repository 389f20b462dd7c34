#include "player/trigger.h"

#include <string_view>

#include "core/gun_table.h"
#include "platform/game_object.h"

namespace lf {
namespace {
constexpr std::string_view platform_tag = "platform";
constexpr std::string_view chest_tag = "chest";
}  // namespace

void trigger::describe(field_visitor& v) {
    v("triggerobj", triggerobj)("gun", gun)("gunobj", gunobj)("inchest", inchest)("chest", chest);
}

// Stays, not enters: a sensor learns of a platform one step after it first touches it.
void trigger::on_trigger_stay(collider2d& other) {
    game_object& touched = other.object();
    const std::string& tag = touched.tag();
    if (tag == platform_tag) triggerobj = &touched;
    if (tag == chest_tag) {
        inchest = true;
        chest = &touched;
    }
    if (int slot = core::pickup_slot_for_tag(tag); slot != 0) {
        gun = slot;
        gunobj = &touched;
    }
}

// Whatever leaves (a bullet, a bot), the ground counts as lost until the next stay report.
void trigger::on_trigger_exit(collider2d& other) {
    triggerobj = nullptr;
    if (other.object().tag() == chest_tag) {
        chest = nullptr;
        inchest = false;
    }
}

platformscript* trigger::platform() const {
    return triggerobj ? triggerobj->get_component<platformscript>() : nullptr;
}

}  // namespace lf
