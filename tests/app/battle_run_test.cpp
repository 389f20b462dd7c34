// The first battle, played by a script: the hero walks right, climbs a stair to the second
// storey, walks on and jumps; the dump shows where everything ended.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "run_game.h"

namespace lf {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

json component_fields(const json& object, const std::string& type) {
    for (const auto& c : object["components"])
        if (c["type"] == type) return c["fields"];
    return nullptr;
}

struct climb_case {
    const char* script;
    double seconds;
    int storey;          ///< where the hero ends: its level and the camera's
    float low_y, high_y; ///< the hero's height there
    float low_x, high_x;
};

class battle_run : public ::testing::TestWithParam<climb_case> {};

TEST_P(battle_run, the_hero_ends_on_the_storey_it_climbed_to_and_the_camera_follows) {
    const climb_case& c = GetParam();
    const fs::path dir = fs::temp_directory_path() / ("lf_battle_" + std::to_string(::getpid()) + "_" + c.script);
    fs::create_directories(dir);
    const std::string dump = (dir / "dump.json").string();
    auto r = testing::run_game("--headless --scene battle --seconds " + std::to_string(c.seconds) + " --seed 1 --input " +
                               std::string(LF_TEST_DIR) + "/" + c.script + " --dump " + dump + " --profile " +
                               (dir / "p.db").string());
    ASSERT_EQ(r.status, 0) << r.output;
    const json doc = json::parse(std::ifstream(dump));
    std::map<std::string, json> objects;
    for (const auto& o : doc["objects"]) objects[o["path"]] = o;
    fs::remove_all(dir);

    const json& player = objects["Player"];
    const float x = player["position"][0], y = player["position"][1];
    EXPECT_GT(y, c.low_y);
    EXPECT_LT(y, c.high_y);
    EXPECT_GT(x, c.low_x);
    EXPECT_LT(x, c.high_x);
    EXPECT_EQ(component_fields(player, "hero")["mylevel"], c.storey);
    EXPECT_EQ(component_fields(objects["Player/rig"], "camerabehaviour")["curlevel"], c.storey);
    // The hero's creation wrote the armour grade default, and the armour came off without one.
    EXPECT_EQ(doc["profile"]["armor"], 1);
    EXPECT_FALSE(objects.count("Player/model/vest"));
}

// Up: walk right onto the first stair, climb, walk on right and jump. Down: the same, then back
// left to that stair and down it, standing at its foot.
INSTANTIATE_TEST_SUITE_P(scripts, battle_run,
                         ::testing::Values(climb_case{"climb.txt", 6, 2, 4.0f, 6.5f, -4.5f, 4.0f},
                                           climb_case{"climb_down.txt", 9, 1, 0.7f, 1.0f, -5.6f, -4.3f}),
                         [](const auto& p) { return std::string(p.index ? "down" : "up"); });

}  // namespace
}  // namespace lf
