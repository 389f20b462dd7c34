#include "bots/botdisapperar.h"

#include <string_view>

#include "platform/game_object.h"

namespace lf::bots {
namespace {
constexpr std::string_view zone_tag = "zone";
}  // namespace

void botdisapperar::describe(field_visitor& v) {
    v("hp", hp)("bot", bot)("tooff", tooff)("off_col", off_col)("rig_off", rig_off)("one", one);
}

void botdisapperar::start() {
    if (one) return;
    set_awake(false);
    one = true;
}

void botdisapperar::on_trigger_enter_3d(collider3d& other) {
    if (other.object().tag() == zone_tag) set_awake(true);
}

// Leaving one of two overlapping zones is enough to fall asleep.
void botdisapperar::on_trigger_exit_3d(collider3d& other) {
    if (other.object().tag() == zone_tag) set_awake(false);
}

void botdisapperar::set_awake(bool awake) {
    // Enabling the controller starts an enemy's targeting routines.
    if (hp) hp->set_enabled(awake);
    if (bot) bot->set_enabled(awake);
    for (const object_ref& part : tooff)
        if (part) part->set_active(awake);
    if (off_col) off_col->set_enabled(awake);
    if (rig_off) rig_off->set_kinematic(!awake);
}

}  // namespace lf::bots
