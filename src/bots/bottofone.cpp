#include "bots/bottofone.h"

#include <string_view>

#include "bots/bot.h"
#include "platform/game_object.h"
#include "platform/rigidbody2d.h"

namespace lf::bots {
namespace {
constexpr std::string_view hero_name = "Player";
constexpr std::string_view teammate_name = "Player_";
}  // namespace

void bottofone::describe(field_visitor& v) {
    v("isconnectedtoplayer", isconnectedtoplayer)("playerteammate", playerteammate);
    v("botscript", botscript, required)("alwaysstatic", alwaysstatic);
}

// A running controller switches the collider itself each step; a stopped one (not hired, asleep
// outside its zone, dead) cannot, so the sensor does it here.
void bottofone::on_trigger_enter(collider2d& other) {
    const std::string& name = other.object().name();
    // Teammates pass through one another without a word: only the hero blocks a teammate's sensor.
    bool counted = name == hero_name || (name == teammate_name && !playerteammate);
    if (!counted) return;
    isconnectedtoplayer = true;
    if (!botscript->is_active_and_enabled()) {
        botscript->col->set_trigger(true);
        botscript->rb->set_kinematic(true);
    }
}

// Any hero or teammate leaving frees the sensor, even if another one is still inside.
void bottofone::on_trigger_exit(collider2d& other) {
    const std::string& name = other.object().name();
    if (name != hero_name && name != teammate_name) return;
    isconnectedtoplayer = false;
    if (!botscript->is_active_and_enabled()) {
        botscript->col->set_trigger(false);
        if (!alwaysstatic) botscript->rb->set_kinematic(false);
    }
}

}  // namespace lf::bots
