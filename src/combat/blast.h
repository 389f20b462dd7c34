#pragma once
// The reach of a rocket's or grenade's blast: every fighting body within a fixed distance,
// once for each of its colliders inside it.
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace lf::combat {

class hp;

/// The tag every fighting body carries (hero, enemy bots, hired teammates).
inline constexpr std::string_view body_tag = "Player";

/// The health of each body with a collider within the blast around `centre`, in the order the
/// colliders are found; a body with two colliders inside appears twice.
std::vector<hp*> bodies_in_blast(vec2 centre);

}  // namespace lf::combat
