/*
 * Enter and exit reports from the tagged holder switch this object's box between solid and
 * trigger.
 */
#include "player/stopsuicide.h"

#include <string_view>

#include "platform/game_object.h"

namespace lf {
namespace {
constexpr std::string_view holder_tag = "GameController";
}  // namespace

void stopsuicide::on_trigger_enter(collider2d& other) {
    if (other.object().tag() == holder_tag) set_solid(true);
}

void stopsuicide::on_trigger_exit(collider2d& other) {
    if (other.object().tag() == holder_tag) set_solid(false);
}

void stopsuicide::set_solid(bool solid) {
    // The flag is inverted because a trigger collider lets bodies pass: solid means trigger off.
    object().get_component<box_collider2d>()->set_trigger(!solid);
}

}  // namespace lf
