#pragma once
// The hero's pickup of a chest's item with the swap button: a gun goes into the two-gun loadout
// (or, in scenes without one, replaces the gun in hand), ammunition refills, medicine adds a dose.
namespace lf {
class hero;
}

namespace lf::player {

/// Takes what the pickup sensor reports, then removes that item and the hero's chest.
void take_pickup(hero& h);

}  // namespace lf::player
