// The shop's layout against the battles': every gun item names the same upgrade key and base
// damage as the hero's gun in both battles, every gun has one item, and every skin picture laid
// out in the shop and on the hero exists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "core/gun_table.h"

namespace lf::testing {
namespace {
using nlohmann::json;

const std::filesystem::path assets = LF_ASSET_DIR;

// A file that is absent or malformed makes parse throw, so the test fails there instead of going
// on with an empty scene.
json load(const std::string& name) {
    return json::parse(std::ifstream(assets / name));
}

/// Calls `visit(path, component)` for every component of type `type` in a scene.
void each_component(const json& scene, const std::string& type,
                    const std::function<void(const std::string&, const json&)>& visit) {
    // The walk goes depth first and is held in a std::function so that the lambda can call itself
    // through the captured reference. A root object passes an empty parent and gets no leading
    // slash, so nested names read like "Player/model/hand/ak".
    std::function<void(const json&, const std::string&)> walk = [&](const json& o,
                                                                    const std::string& parent) {
        const std::string path = parent.empty() ? o["name"].get<std::string>()
                                                : parent + "/" + o["name"].get<std::string>();
        for (const json& c : o.value("components", json::array()))
            if (c["type"] == type) visit(path, c);
        for (const json& child : o.value("children", json::array())) walk(child, path);
    };
    for (const json& o : scene["objects"]) walk(o, "");
}

/// The shop gun item of each shop gun number.
std::map<int, json> gun_items() {
    std::map<int, json> items;
    // The scene is a temporary that dies when this call ends, so the visitor must copy each
    // component it wants to keep.
    each_component(
        load("scenes/shop.json"), "customizator", [&](const std::string& path, const json& c) {
            // An item without the "forgun" field counts as not being a gun.
            if (!c.value("forgun", false)) return;
            // A duplicate is reported without stopping the walk; the later item then replaces the
            // earlier one, so the map still holds one entry per number.
            EXPECT_FALSE(items.count(c["gunnumber"])) << path << ": a second item for one gun";
            items[c["gunnumber"]] = c;
        });
    return items;
}

TEST(shop_scene, every_gun_has_one_item_with_the_battle_guns_key_and_damage) {
    const std::map<int, json> items = gun_items();
    // Together with the lookup of each gun's number below, equal sizes also rule out an item for a
    // number no gun has, as long as the table's numbers are distinct.
    EXPECT_EQ(items.size(), core::all_guns().size());
    for (const char* battle : {"scenes/battle.json", "scenes/battle2.json"}) {
        std::map<std::string, json> hero_guns;
        each_component(load(battle), "shooting", [&](const std::string& path, const json& c) {
            // The prefix is 18 characters long, so substr(18) leaves just the gun's name:
            // "Player/model/hand/ak" is stored under "ak".
            if (path.starts_with("Player/model/hand/")) hero_guns[path.substr(18)] = c;
        });
        for (const core::gun_entry& gun : core::all_guns()) {
            SCOPED_TRACE(std::string(battle) + " " + std::string(gun.name));
            // These two stop the test, since the at() calls below would throw for an absent entry;
            // the guns and the battle still to come then go unchecked.
            ASSERT_TRUE(items.count(gun.shop_number));
            ASSERT_TRUE(hero_guns.count(std::string(gun.name)));
            const json& item = items.at(gun.shop_number);
            const json& shooting = hero_guns.at(std::string(gun.name));
            EXPECT_EQ(item["thingname"], "gun");
            EXPECT_EQ(item["thingcolor"], gun.shop_number);
            EXPECT_EQ(item["gun"], shooting["gun"]);
            if (shooting["damage"] == 0) {
                // The launcher's hit is its grenade's, which no upgrade raises.
                EXPECT_FALSE(item["isupgradeble"]);
            } else {
                EXPECT_EQ(item["damage"], shooting["damage"]);
                EXPECT_TRUE(item["isupgradeble"]);
            }
        }
    }
    EXPECT_EQ(items.at(1)["price"], 0) << "the deagle is owned from the start";
}

TEST(shop_scene, every_skin_picture_exists_and_each_part_has_five_or_more) {
    std::map<std::string, std::set<int>> numbers;
    for (const char* scene : {"scenes/shop.json", "scenes/battle.json", "scenes/battle2.json"}) {
        int appliers = 0;
        each_component(load(scene), "skinapplier", [&](const std::string& path, const json& c) {
            ++appliers;
            // Numbers may have gaps: an absent field is skipped. The sets gather numbers over all
            // three scenes, and a picture used by both legs or in several scenes counts once.
            for (int n = 1; n <= 15; ++n) {
                const std::string field = "skin_" + std::to_string(n);
                if (!c.contains(field)) continue;
                EXPECT_TRUE(std::filesystem::exists(assets / c[field].get<std::string>()))
                    << scene << " " << path << " " << field;
                numbers[c["thing"]].insert(n);
            }
        });
        EXPECT_EQ(appliers, 6) << scene << ": two legs, two arms, the body and the head wear skins";
    }
    // Indexing creates an empty set for a part that no component named, so such a part fails here
    // with a size of 0.
    for (const char* part : {"head", "body", "legs"}) EXPECT_GE(numbers[part].size(), 5u) << part;
}

TEST(shop_scene, the_quest_skins_cannot_be_bought) {
    std::set<std::string> achievements;
    each_component(load("scenes/shop.json"), "customizator",
                   [&](const std::string&, const json& c) {
                       // The price alone picks the items. Name and colour are then joined, so
                       // "head" with colour 6 becomes "head6".
                       if (c["price"] == 667)
                           achievements.insert(c["thingname"].get<std::string>() +
                                               std::to_string(c["thingcolor"].get<int>()));
                   });
    // Comparing whole sets catches both a quest skin that lost this price and another item that
    // gained it.
    EXPECT_EQ(achievements, (std::set<std::string>{"head6", "body6"}));
}

}  // namespace
}  // namespace lf::testing
