/*
 * Checks the names under which the profile keeps its values, both the fixed ones and those put
 * together from a word and a number or from two words. The expected texts are literals, so a
 * changed constant fails here instead of quietly pointing the game at a different entry.
 */
#include "core/profile_keys.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

using lf::core::built_key;
namespace keys = lf::core::keys;

TEST(profile_keys, built_keys_join_word_and_plain_decimal) {
    struct key_case {
        std::string_view word;
        int32_t number;
        const char* key;
    };
    // The number is joined without separator or padding, and a minus sign is kept, as in "skin-4".
    // An empty word leaves the digits alone, and the largest 32-bit number checks that all ten
    // digits fit.
    const std::vector<key_case> cases{
        {keys::quest, 3, "quest3"},
        {keys::completedquest, 12, "completedquest12"},
        {keys::level, 1, "level1"},
        {keys::level, 10, "level10"},
        {"armor", 0, "armor0"},
        {"skin", -4, "skin-4"},
        {"", 42, "42"},
        {"big", std::numeric_limits<int32_t>::max(), "big2147483647"},
    };
    for (const key_case& c : cases) EXPECT_EQ(built_key(c.word, c.number), c.key) << c.key;
}

TEST(profile_keys, built_keys_join_two_names) {
    EXPECT_EQ(built_key(keys::test, keys::gun), "testgun");
    EXPECT_EQ(built_key(keys::test, "armor"), "testarmor");
    // An empty second name adds nothing, not even a separator.
    EXPECT_EQ(built_key("hat", ""), "hat");
    // The shop's preview of "gun" is the same entry as the fixed key.
    EXPECT_EQ(built_key(keys::test, keys::gun), keys::testgun);
}

TEST(profile_keys, fixed_keys_are_the_stored_names_and_distinct) {
    const std::vector<std::pair<std::string_view, const char*>> fixed{
        {keys::money, "money"},       {keys::exp, "exp"},
        {keys::level, "level"},       {keys::rankchest, "rankchest"},
        {keys::adchest, "adchest"},   {keys::moneyround, "moneyround"},
        {keys::expround, "expround"}, {keys::botround, "botround"},
        {keys::bot, "bot"},           {keys::plain, "plain"},
        {keys::army, "army"},         {keys::blackops, "blackops"},
        {keys::armor, "armor"},       {keys::gun, "gun"},
        {keys::testgun, "testgun"},   {keys::needscene, "needscene"},
    };
    std::set<std::string_view> seen;
    for (const auto& [key, name] : fixed) {
        EXPECT_EQ(key, name);
        // The insertion reports false for a text already in the set, so two constants that share
        // one stored entry are caught.
        EXPECT_TRUE(seen.insert(key).second) << key;
    }
}

}  // namespace
