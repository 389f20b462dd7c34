#include "core/gun_table.h"

#include <algorithm>
#include <array>

#include "core/profile_keys.h"
#include "platform/profile_store.h"

namespace lf::core {
namespace {

constexpr std::array<gun_entry, 11> guns{{
    {"deagle", 1, 11, ""},  // 11 in the loadout only; as a pickup 11 is medicine
    {"ump", 2, 12, ""},     // 12 in the loadout only, so a first find does not drop it
    {"minigun", 3, 3, "minigun"},
    {"awm", 4, 4, "awm"},
    {"scorpion", 5, 5, "scorpion"},
    {"vss", 6, 6, "vss"},
    {"ak", 7, 2, "ak"},
    {"pushka", 8, 1, "Pushka"},
    {"groza", 9, 9, ""},
    {"rpg", 10, 7, "rpg"},
    {"granade_launcher", 12, 8, "granade_launcher"},
}};

struct pickup {
    std::string_view tag;
    int slot;
};
constexpr std::array<pickup, 2> other_pickups{{{"Bullets", ammo_slot}, {"med", medicine_slot}}};

template <class Member, class Value>
const gun_entry* find_gun(Member member, const Value& value) {
    const auto it = std::ranges::find(guns, value, member);
    return it == guns.end() ? nullptr : &*it;
}

}  // namespace

std::span<const gun_entry> all_guns() {
    return guns;
}

const gun_entry* gun_by_name(std::string_view name) {
    return find_gun(&gun_entry::name, name);
}

const gun_entry* gun_by_shop_number(int number) {
    return find_gun(&gun_entry::shop_number, number);
}

const gun_entry* gun_by_slot_number(int number) {
    return find_gun(&gun_entry::slot_number, number);
}

int pickup_slot_for_tag(std::string_view tag) {
    if (tag.empty()) return 0;  // guns without a pickup have an empty tag
    if (const gun_entry* gun = find_gun(&gun_entry::pickup_tag, tag)) return gun->slot_number;
    const auto it = std::ranges::find(other_pickups, tag, &pickup::tag);
    return it == other_pickups.end() ? 0 : it->slot;
}

// Every gun the shop sells starts the battle in hand, the rpg and the launcher included: a
// bought gun that left the scene's gun in hand would be money paid for nothing.
std::optional<std::string_view> hero_gun_for_shop_number(int number) {
    const gun_entry* gun = gun_by_shop_number(number);
    return gun ? std::optional(gun->name) : std::nullopt;
}

std::optional<int> loadout_slot_for_shop_number(int number) {
    const gun_entry* gun = gun_by_shop_number(number);
    if (!gun) return std::nullopt;
    return gun->slot_number;
}

int equipped_gun(profile_store& profile) {
    constexpr int deagle = 1;
    if (!profile.exists(keys::gun)) profile.write(keys::gun, deagle);
    return profile.read(keys::gun);
}

}  // namespace lf::core
