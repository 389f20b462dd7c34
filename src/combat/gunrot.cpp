#include "combat/gunrot.h"

#include "combat/hp.h"
#include "platform/game_object.h"
#include "platform/world.h"
#include "player/joystick.h"

namespace lf::combat {
namespace {

constexpr double search_period = 0.5;
/// Beyond this distance a found opponent gives way to the hero.
constexpr float search_reach = 6;
/// Scale from the z component of a tilt to the limit it is compared with.
constexpr float hero_tilt_scale = 115;
constexpr float hero_tilt_limit = 25;
constexpr float follower_tilt_scale = 110;
/// How far a copied tilt is turned per unit of the controller's x component.
constexpr float hero_follow_gain = -90;
constexpr float follower_follow_gain = -163;
constexpr const char* hero_name = "Player";

void tilt(game_object& o, float degrees) { o.set_local_rotation(quat::axis_angle({0, 0, 1}, degrees)); }

/// Tilts `o` by `degrees` about z, then holds it at +-limit once scale x the z component passes it.
void tilt_within(game_object& o, float degrees, float scale, float limit) {
    tilt(o, degrees);
    if (scale * o.local_rotation().z > limit) tilt(o, limit);
    if (scale * o.local_rotation().z < -limit) tilt(o, -limit);
}

object_ref find_hero() { return world::current().find(hero_name); }

}  // namespace

void gunrot::describe(field_visitor& v) {
    // The hero's gun follows the stick; a bot's gun following its controller turns its body.
    v("joystick", joystick, AI ? field_rule{} : required_with("joystick"))("AI", AI);
    v("bot_controller", bot_controller)("Player", Player)("maxangle", maxangle);
    const bool turns_body = AI && bot_controller;
    v("playerteammate", playerteammate)("owner", owner, turns_body ? required_with("hp") : field_rule{});
    v("charactermodel", charactermodel, turns_body ? required : field_rule{});
}

void gunrot::on_enable() {
    if (!playerteammate) Player = find_hero();
    start_routine(enemyfind());
}

void gunrot::update() {
    game_object& self = object();
    if (!AI) {
        game_object& pivot = *joystick->get_component<lf::joystick>()->rotating;
        tilt_within(self, hero_follow_gain * pivot.rotation().x, hero_tilt_scale, hero_tilt_limit);
        return;
    }
    if (bot_controller) {
        tilt_within(self, follower_follow_gain * bot_controller->rotation().x, follower_tilt_scale, maxangle);
        return;
    }
    if (!Player) Player = find_hero();
    if (Player) self.look_at(Player->position());
}

void gunrot::late_update() {
    if (!AI || !bot_controller || !Player) return;
    // Found by name, the target may be some object that carries no health at all.
    const hp* target = target_health_.get(Player);
    if (!target || !target->is_active_and_enabled()) return;
    const float target_x = Player->position().x;
    const float own_x = object().position().x;
    hp& owner_health = *owner_health_.get(owner);
    if (target_x > own_x) {
        charactermodel->set_local_rotation(quat::identity());
        owner_health.y = 1;
    }
    if (target_x < own_x) {
        charactermodel->set_local_euler_angles({0, 180, 0});
        owner_health.y = -1;
    }
}

routine gunrot::enemyfind() {
    for (;;) {
        // The nearest opponent counts only within reach, so only the fighters near enough are
        // looked at; of equally near ones the first in the tag's order wins, as a walk over
        // every fighter would have it.
        Player = nullptr;
        const vec2 here = object().position().xy();
        const game_object* self = owner.get();
        float nearest = 0;
        uint32_t nearest_rank = 0;
        hp* nearest_health = nullptr;
        const tag_grid& fighters = world::current().grid_of_tag(hero_name);
        fighters.visit_near(here, search_reach, [&](game_object* candidate, vec2 at, uint32_t rank) {
            // What the grid knows is asked first: only a fighter nearer than the best so far is
            // read.
            if (candidate == self) return;
            const float d = distance(at, here);
            if (!(d < search_reach)) return;
            if (Player && (d > nearest || (d == nearest && rank > nearest_rank))) return;
            if (candidate->name() == hero_name) return;
            hp* health = candidate->get_component<hp>();
            if (!health) return;  // tagged as a fighter, but none
            hp& side = *health;
            const bool opposes = playerteammate ? !side.playerteammate : !side.AI || side.playerteammate;
            if (!opposes) return;
            Player = candidate;
            nearest = d;
            nearest_rank = rank;
            nearest_health = &side;
        });
        if (!Player || !nearest_health->is_active_and_enabled()) Player = find_hero();
        co_await seconds(search_period);
    }
}

}  // namespace lf::combat
