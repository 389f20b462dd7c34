/*
 * Charges health on entering gas, not for time spent inside it.
 */
#include "combat/gaseffect.h"

#include "platform/game_object.h"

namespace lf::combat {
namespace {

constexpr const char* gas_tag = "gas";
constexpr float gas_damage = 10;

}  // namespace

void gaseffect::on_trigger_enter_3d(collider3d& other) {
    if (other.object().tag() != gas_tag) return;
    anim->play();
    // Can go below zero, 5 to -5; hp::die() acts on it at its next 0.2 s check.
    herohp->currhp -= gas_damage;
}

}  // namespace lf::combat
