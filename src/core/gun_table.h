#pragma once
// The two numberings of guns: the shop gun number (profile keys "gun", "testgun") and the battle
// slot number (chest pickups and the two loadout slots), with each gun's pickup tag.
#include <optional>
#include <span>
#include <string_view>

namespace lf {
class profile_store;
}

namespace lf::core {

struct gun_entry {
    std::string_view name;        ///< also the gun object's name in the hero
    int shop_number = 0;          ///< 0 when the shop does not number it
    int slot_number = 0;          ///< battle slot; 11 and 12 exist in the loadout only
    std::string_view pickup_tag;  ///< empty when no pickup gives it
};

/// Battle slot numbers of the two pickups that are not guns.
inline constexpr int ammo_slot = 10;      ///< tag "Bullets"
inline constexpr int medicine_slot = 11;  ///< tag "med"; in the loadout, 11 is the deagle

/// All eleven guns, in shop order.
std::span<const gun_entry> all_guns();
/// The gun with that name, or null.
const gun_entry* gun_by_name(std::string_view name);
/// The gun with that shop number (1..10, 12), or null.
const gun_entry* gun_by_shop_number(int number);
/// The gun in that battle slot (11 and 12 are the loadout's deagle and ump), or null.
const gun_entry* gun_by_slot_number(int number);
/// Battle slot number a pickup with this tag gives (guns, "Bullets", "med"); 0 for none.
int pickup_slot_for_tag(std::string_view tag);
/// Name of the gun the hero starts with for a "gun" value; none for numbers without a gun (the
/// scene's gun stays).
std::optional<std::string_view> hero_gun_for_shop_number(int number);
/// Loadout slot for a "gun" value; none for numbers without a gun (the scene's gun stays).
std::optional<int> loadout_slot_for_shop_number(int number);
/// The equipped gun's shop number ("gun"); a battle before any shop visit first writes the
/// shop's default, the deagle, so the starting gun always has a slot.
int equipped_gun(profile_store& profile);

}  // namespace lf::core
