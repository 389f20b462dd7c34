/*
 * Enter and exit reports, filtered by tag, set and clear the one stair reference that the hero
 * reads in its physics step.
 */
#include "player/step.h"

#include <string_view>

#include "platform/game_object.h"

namespace lf {
namespace {
constexpr std::string_view stair_tag = "Finish";
}  // namespace

void step::on_trigger_enter(collider2d& other) {
    if (other.object().tag() == stair_tag) curstep = &other.object();
}

void step::on_trigger_exit(collider2d& other) {
    if (other.object().tag() == stair_tag) curstep = nullptr;
}

}  // namespace lf
