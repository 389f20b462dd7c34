// The battle played by scripts of touches, headless: climbing up and down, and a fight to the
// hero's death; the dump shows where everything ended and what the profile was paid.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "run_game.h"

namespace lf {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

using testing::component_fields;

struct climb_case {
    const char* script;
    double seconds;
    int storey;           ///< where the hero ends: its level and the camera's
    float low_y, high_y;  ///< the hero's height there
    float low_x, high_x;
};

/// Runs the battle headless for `seconds` with `script` (in this folder); the dump by path and
/// the profile after the run.
struct battle_end {
    std::map<std::string, json> objects;
    json profile;
};
battle_end play_battle(const std::string& script, double seconds, int money = 0,
                       const std::string& scene = "battle") {
    const fs::path dir = fs::temp_directory_path() /
                         ("lf_battle_" + std::to_string(::getpid()) + "_" + scene + script);
    fs::create_directories(dir);
    if (money) {  // an earlier session's savings
        EXPECT_EQ(testing::run_game("--headless --frames 1 --scene battle --profile " +
                                    (dir / "p.db").string())
                      .status,
                  0);
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open((dir / "p.db").c_str(), &db), SQLITE_OK);
        const std::string sql = "INSERT OR REPLACE INTO profile(key, value) VALUES('money', " +
                                std::to_string(money) + ")";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    const std::string dump = (dir / "dump.json").string();
    const std::string input =
        script.empty() ? "" : " --input " + std::string(LF_TEST_DIR) + "/" + script;
    auto r = testing::run_game("--headless --scene " + scene + " --seconds " +
                               std::to_string(seconds) + " --seed 5" + input + " --dump " + dump +
                               " --profile " + (dir / "p.db").string());
    EXPECT_EQ(r.status, 0) << r.output;
    battle_end end;
    if (r.status == 0) {
        const json doc = json::parse(std::ifstream(dump));
        for (const auto& o : doc["objects"]) end.objects[o["path"]] = o;
        end.profile = doc["profile"];
    }
    fs::remove_all(dir);
    return end;
}

class battle_run : public ::testing::TestWithParam<climb_case> {};

TEST_P(battle_run, the_hero_ends_on_the_storey_it_climbed_to_and_the_camera_follows) {
    const climb_case& c = GetParam();
    auto [objects, profile] = play_battle(c.script, c.seconds);
    ASSERT_TRUE(objects.count("Player"));
    const json& player = objects["Player"];
    const float x = player["position"][0], y = player["position"][1];
    EXPECT_GT(y, c.low_y);
    EXPECT_LT(y, c.high_y);
    EXPECT_GT(x, c.low_x);
    EXPECT_LT(x, c.high_x);
    EXPECT_EQ(component_fields(player, "hero")["mylevel"], c.storey);
    EXPECT_EQ(component_fields(objects["Player/rig"], "camerabehaviour")["curlevel"], c.storey);
    // The hero's creation wrote the armour grade default, and the armour came off without one.
    EXPECT_EQ(profile["armor"], 1);
    EXPECT_FALSE(objects.count("Player/model/vest"));
}

// Up: walk right onto the first stair, climb, walk on right and jump. Down: the same, then back
// left to that stair and down it, standing at its foot.
INSTANTIATE_TEST_SUITE_P(scripts, battle_run,
                         ::testing::Values(climb_case{"climb.txt", 6, 2, 4.0f, 6.5f, -4.5f, 4.0f},
                                           climb_case{"climb_down.txt", 9, 1, 0.7f, 1.0f, -6.0f,
                                                      -3.9f}),
                         [](const auto& p) { return std::string(p.index ? "down" : "up"); });

// Into the fight: the hero opens the first chest and takes what it holds, shoots the plain bot
// ahead dead, throws a grenade, walks on into the army bot's fire and falls. The end screen
// shows the battle's figures and the profile has them paid.
TEST(battle_fight, a_kill_then_the_heros_death_pays_the_battle_and_shows_the_end_screen) {
    auto [objects, profile] = play_battle("fight.txt", 30);
    ASSERT_TRUE(objects.count("Player"));
    EXPECT_FALSE(objects.count("chest 1")) << "taking its item removes the chest";
    EXPECT_FALSE(objects.count("enemy 1")) << "the dead bot is removed";
    for (const auto& [path, o] : objects) {  // whatever the chest held was taken where it lay
        if (path.starts_with("pickup_")) {
            EXPECT_GT(std::fabs(o["position"][0].get<float>() + 2.0f), 1.5f) << path;
        }
    }
    EXPECT_LE(component_fields(objects["Player"], "hp")["currhp"].get<float>(), 0.0f);
    EXPECT_EQ(objects["Player/rig/endcanvas"]["active"], true);
    EXPECT_EQ(component_fields(objects["Player/rig/endcanvas/kills"], "text_label")["text"],
              "KILLS : 1");
    EXPECT_EQ(component_fields(objects["Player/rig/endcanvas/money"], "text_label")["text"], "5");
    EXPECT_EQ(component_fields(objects["Player/rig/endcanvas/exp"], "text_label")["text"], "20");
    EXPECT_FALSE(objects.count("Player/rig/pause"));
    EXPECT_EQ(profile["money"], 5);
    EXPECT_EQ(profile["exp"], 20);
    EXPECT_EQ(profile["bot"], 1);
    EXPECT_EQ(profile["plain"], 1);
    std::string in_hand;  // the chest's gun, which made the kill
    for (const auto& [path, o] : objects)
        if (path.starts_with("Player/model/hand/") && path.find('/', 18) == std::string::npos &&
            o["active"] == true)
            in_hand = o["name"];
    ASSERT_FALSE(in_hand.empty());
    EXPECT_EQ(profile[in_hand], 1) << "the kill is counted for the gun that made it: " << in_hand;
    EXPECT_EQ(profile["moneyround"], 0);
}

// A new player who does nothing at first is not shot: the bots near the start sleep until he comes
// near, and no bot fires from beyond what the camera shows.
class idle_start : public ::testing::TestWithParam<const char*> {};

TEST_P(idle_start, the_hero_is_unhurt_after_ten_idle_seconds) {
    auto [objects, profile] = play_battle("", 10, 0, GetParam());
    ASSERT_TRUE(objects.count("Player"));
    const json hp = component_fields(objects["Player"], "hp");
    EXPECT_EQ(hp["currhp"], hp["maxhp"]);
}

INSTANTIATE_TEST_SUITE_P(maps, idle_start, ::testing::Values("battle", "battle2"));

// The teammate waiting at the left end is hired for its price and then joins the fight.
TEST(battle_hire, the_hired_teammate_costs_its_price_and_joins_the_fight) {
    auto [objects, profile] = play_battle("hire.txt", 6, 120);
    ASSERT_TRUE(objects.count("Player_")) << "a hired teammate is named as the hero's side";
    EXPECT_EQ(profile["money"], 70);
    EXPECT_EQ(component_fields(objects["hire 1"], "botbuy")["price"], 50);
    EXPECT_EQ(objects["hire 1"]["active"], false);
    for (const char* part : {"bot", "hp"}) {
        bool enabled = false;
        for (const auto& c : objects["Player_"]["components"])
            if (c["type"] == part) enabled = c["enabled"];
        EXPECT_TRUE(enabled) << part << " switched on by the hire";
    }
    EXPECT_GT(objects["Player_"]["position"][0].get<float>(), -12.9f)
        << "he left his post (laid out at -13)";
    EXPECT_FALSE(component_fields(objects["Player_"], "bot")["Player"].is_null())
        << "and follows a fighter";
}

}  // namespace
}  // namespace lf
