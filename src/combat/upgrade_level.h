#pragma once
// A gun's upgrade level, kept in the profile under the gun's own key, and the damage it gives.
#include <string_view>

namespace lf::combat {

/// The level stored under `key`, first written as 1 (not upgraded) when the key is missing.
int upgrade_level(std::string_view key);
/// Damage raised by the level in whole numbers: damage + L x (L - 1) x damage / 10, truncated.
int upgraded_damage(int damage, int level);

}  // namespace lf::combat
