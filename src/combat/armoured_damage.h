#pragma once
// How enemy bullets and grenades hurt a body: worn armour takes each hit in full and lets only
// a share of it through to health, until it is used up.
namespace lf::combat {

class hp;

/// The armour grade the player owns: 1 (or less) none, 2 and 3 the two grades.
int armour_grade();

/// Takes a hit of `damage` points on `body`, through its armour while the armour holds.
void apply_armoured_damage(hp& body, float damage);

}  // namespace lf::combat
