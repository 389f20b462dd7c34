#pragma once
// The bots' route rules: whom a bot follows, when it chases and which stair it walks to
// between storeys. Shared by a teammate's physics step and an enemy's timed routines.
#include <string>
#include <string_view>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"

namespace lf::combat {
class hp;
}

namespace lf::bots {

class bot;

/// A fighter counts as alive while its health component is enabled and its object active.
bool fighter_alive(const object_ref& fighter);
/// The same, given its health (or none).
bool fighter_alive(const combat::hp* health);
/// The fighter is the hero (the one health component not driven by the game).
bool is_hero(const object_ref& fighter);

/// The name of the stair from storey `lower` to the one above it, "steps 1-2" for 1.
std::string stair_name(int lower);
/// The stair called `name` nearest to `from`; the earlier of two equally near ones; none if
/// no stair has that name.
object_ref nearest_stair(const std::vector<object_ref>& stairs, std::string_view name, vec2 from);

/// Copies the storeys and platform places of the bot's ground and of the hero's.
void read_levels(bot& b);
/// Chase when on the hero's storey, else walk to and climb the stair toward it; an enemy that
/// is not smart always chases. Expects `b` and `alivetarget` to have just been cleared.
void route_decision(bot& b);
/// A teammate's decision in each physics step: take up the gun's target, then route.
void teammate_targeting(bot& b);
/// An enemy takes up the fighter its gun aims at when that one is alive and near enough.
void follow_gun_target(bot& b);

}  // namespace lf::bots
