/*
 * Checks the gun table against a second copy of its numbering that is written out by hand, so a
 * wrong edit to the table cannot also change what is expected. Each gun is looked up by name
 * first, and the entry found must be the very one that its shop and slot numbers lead to. The
 * other tests cover lookups that must find nothing, the slots given by pickup tags, and the
 * starting gun for each shop number.
 */
#include "core/gun_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

namespace {

using namespace lf::core;

// Shop and slot numbers are separate series: the ak is 7 in the shop but slot 2. An empty tag
// marks a gun without a pickup of its own, and tags may differ from names in case, as "Pushka"
// does from "pushka".
struct gun_row {
    std::string_view name;
    int shop, slot;
    std::string_view tag;
};

// The reference numbering, written out independently of the table under test.
const std::vector<gun_row> reference{
    {"deagle", 1, 11, ""},
    {"ump", 2, 12, ""},
    {"minigun", 3, 3, "minigun"},
    {"awm", 4, 4, "awm"},
    {"scorpion", 5, 5, "scorpion"},
    {"vss", 6, 6, "vss"},
    {"ak", 7, 2, "ak"},
    {"pushka", 8, 1, "Pushka"},
    {"groza", 9, 9, ""},
    {"rpg", 10, 7, "rpg"},
    {"granade_launcher", 12, 8, "granade_launcher"},
};

TEST(gun_table, every_gun_is_found_by_each_of_its_numbers) {
    // Comparing the sizes catches a gun added to the table but not to the reference, which the
    // loop below would never look at.
    ASSERT_EQ(all_guns().size(), reference.size());
    for (const gun_row& row : reference) {
        SCOPED_TRACE(row.name);
        const gun_entry* by_name = gun_by_name(row.name);
        ASSERT_NE(by_name, nullptr);
        EXPECT_EQ(by_name->shop_number, row.shop);
        EXPECT_EQ(by_name->slot_number, row.slot);
        EXPECT_EQ(by_name->pickup_tag, row.tag);
        // Compares pointers, so both lookups must return the same entry and not merely one with
        // equal values.
        EXPECT_EQ(gun_by_shop_number(row.shop), by_name);
        if (row.slot != 0) {
            EXPECT_EQ(gun_by_slot_number(row.slot), by_name);
        }
        // Guns without a tag are skipped, because an empty tag gives slot 0 and not the gun's
        // slot.
        if (!row.tag.empty()) {
            EXPECT_EQ(pickup_slot_for_tag(row.tag), row.slot);
        }
    }
}

TEST(gun_table, unused_numbers_and_unknown_names_find_nothing) {
    // The shop series has a gap at 11, between the rpg at 10 and the granade_launcher at 12. Slot
    // 10 is likewise no gun, although the "Bullets" tag leads to it.
    for (int shop : {0, 11, 13, -1, 100}) EXPECT_EQ(gun_by_shop_number(shop), nullptr) << shop;
    for (int slot : {0, 10, 13, -1}) EXPECT_EQ(gun_by_slot_number(slot), nullptr) << slot;
    // Names must match exactly: a capital letter, a trailing space or a different spelling finds
    // nothing.
    for (std::string_view name : {"", "Deagle", "pushka ", "Pushka", "grenade_launcher"})
        EXPECT_EQ(gun_by_name(name), nullptr) << name;
}

TEST(gun_table, pickup_tags_give_battle_slots) {
    // Ammunition and medicine have slots too, though they are no guns. Tags are case-sensitive,
    // and 0 is the answer for an unknown one, including the names of guns that have no pickup tag.
    const std::vector<std::pair<std::string_view, int>> tags{
        {"Pushka", 1},   {"ak", 2},    {"minigun", 3}, {"awm", 4},
        {"scorpion", 5}, {"vss", 6},   {"rpg", 7},     {"granade_launcher", 8},
        {"Bullets", 10}, {"med", 11},  {"", 0},        {"pushka", 0},
        {"deagle", 0},   {"groza", 0}, {"bullets", 0}, {"Player", 0}};
    for (const auto& [tag, slot] : tags) EXPECT_EQ(pickup_slot_for_tag(tag), slot) << tag;
}

TEST(gun_table, starting_guns_by_shop_number) {
    struct start_case {
        int shop;
        std::optional<std::string_view> hero;
        std::optional<int> loadout;
    };
    // Both lookups must agree on which numbers are valid. 11, 0 and -3 give no value at all, so a
    // caller can tell a missing gun from a real slot.
    const std::vector<start_case> cases{{1, "deagle", 11},
                                        {2, "ump", 12},
                                        {3, "minigun", 3},
                                        {4, "awm", 4},
                                        {5, "scorpion", 5},
                                        {6, "vss", 6},
                                        {7, "ak", 2},
                                        {8, "pushka", 1},
                                        {9, "groza", 9},
                                        {10, "rpg", 7},
                                        {11, std::nullopt, std::nullopt},
                                        {12, "granade_launcher", 8},
                                        {0, std::nullopt, std::nullopt},
                                        {-3, std::nullopt, std::nullopt}};
    for (const start_case& c : cases) {
        EXPECT_EQ(hero_gun_for_shop_number(c.shop), c.hero) << c.shop;
        EXPECT_EQ(loadout_slot_for_shop_number(c.shop), c.loadout) << c.shop;
    }
}

}  // namespace
