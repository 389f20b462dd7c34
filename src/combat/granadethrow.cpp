#include "combat/granadethrow.h"

#include <string_view>

#include "combat/granade.h"
#include "platform/collider2d.h"
#include "platform/game_object.h"

namespace lf::combat {
namespace {

constexpr std::string_view hero_name = "Player";
constexpr float throw_depth = 1;  // grenades appear at this z, whatever the throw place's

}  // namespace

void granadethrow::describe(field_visitor& v) {
    v("granade", granade, required_with("rigidbody2d"))("throwen", throwen);
    v("throwplace", throwplace, required)("throwforce", throwforce);
}

// Only the hero sets it off; teammates and bots walk by.
void granadethrow::on_trigger_enter(collider2d& other) {
    if (other.object().name() == hero_name && !throwen) start_routine(throwgranade());
}

routine granadethrow::throwgranade() {
    throwen = true;
    const vec3 at = throwplace->position();
    const quat aim = throwplace->rotation();
    lob(granade, vec3{at.x, at.y, throw_depth}, aim, (aim * vec3{1, 0, 0}).xy() * throwforce);
    co_await seconds(throw_rest);
    throwen = false;
}

}  // namespace lf::combat
