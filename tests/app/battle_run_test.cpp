// The battle played by scripts of touches, headless: climbing up and down, and a fight to the
// hero's death; the dump shows where everything ended and what the profile was paid.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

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
/// the profile after the run. With `windowed`, it runs in a window of 1/60 s frames and keeps a
/// screenshot of the last frame.
struct battle_end {
    std::map<std::string, json> objects;
    json profile;
    uintmax_t screenshot_bytes = 0;
};
battle_end play_battle(const std::string& script, double seconds, int money = 0,
                       const std::string& scene = "battle", bool windowed = false) {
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
    const std::string shot = (dir / "shot.png").string();
    const std::string mode = windowed ? "--dt 0.0166666667 --screenshot " + shot : "--headless";
    auto r = testing::run_game(mode + " --scene " + scene + " --seconds " +
                               std::to_string(seconds) + " --seed 5" + input + " --dump " + dump +
                               " --profile " + (dir / "p.db").string());
    EXPECT_EQ(r.status, 0) << r.output;
    battle_end end;
    if (r.status == 0) {
        const json doc = json::parse(std::ifstream(dump));
        for (const auto& o : doc["objects"]) end.objects[o["path"]] = o;
        end.profile = doc["profile"];
        if (windowed && fs::exists(shot)) end.screenshot_bytes = fs::file_size(shot);
    }
    fs::remove_all(dir);
    return end;
}

class battle_run : public ::testing::TestWithParam<climb_case> {};

TEST_P(battle_run, the_hero_ends_on_the_storey_it_climbed_to_and_the_camera_follows) {
    const climb_case& c = GetParam();
    auto [objects, profile, shot] = play_battle(c.script, c.seconds);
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
    auto [objects, profile, shot] = play_battle("fight.txt", 30);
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
    auto [objects, profile, shot] = play_battle("", 10, 0, GetParam());
    ASSERT_TRUE(objects.count("Player"));
    const json hp = component_fields(objects["Player"], "hp");
    EXPECT_EQ(hp["currhp"], hp["maxhp"]);
}

INSTANTIATE_TEST_SUITE_P(maps, idle_start, ::testing::Values("battle", "battle2"));

// A thumb drifting well past the drawn ring stays on the stick: it keeps firing with the knob
// held on the rim (0.2 x the view size of 3.6), and once lifted the stick springs back.
class stick_drift : public ::testing::TestWithParam<const char*> {};

TEST_P(stick_drift, keeps_firing_with_the_knob_on_the_rim_and_springs_back_when_lifted) {
    struct moment {
        double seconds;
        bool firing;
        float knob_out;  ///< the knob's distance from the pivot
    };
    for (const moment m : {moment{0.95, true, 0.72f}, moment{1.3, false, 0}}) {
        auto [objects, profile, shot] = play_battle("stick_drift.txt", m.seconds, 0, GetParam());
        const json& knob = objects["Player/rig/stick/knob"]["position"];
        const json& pivot = objects["Player/rig/stick/pivot"]["position"];
        const float out = std::hypot(knob[0].get<float>() - pivot[0].get<float>(),
                                     knob[1].get<float>() - pivot[1].get<float>());
        EXPECT_EQ(component_fields(objects["Player/rig/stick"], "joystick")["isshot"], m.firing)
            << m.seconds;
        EXPECT_NEAR(out, m.knob_out, 0.01f) << m.seconds;
    }
}

INSTANTIATE_TEST_SUITE_P(maps, stick_drift, ::testing::Values("battle", "battle2"));

// What a new player sees, in a window: at the start of both maps, halfway up a stair and after
// the climb, the hero and every on-screen control lie wholly inside the camera's view.
struct screen_case {
    const char* name;
    const char* scene;
    const char* script;
    double seconds;
    bool hire_shown;  ///< the HIRE button is on this part of the map
};

class battle_screen : public ::testing::TestWithParam<screen_case> {};

TEST_P(battle_screen, shows_the_hero_and_every_control_whole) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run the tests under xvfb-run)";
    const screen_case& c = GetParam();
    auto end = play_battle(c.script, c.seconds, 0, c.scene, true);
    EXPECT_GT(end.screenshot_bytes, 10000u) << "a drawn frame";
    const json& eye = end.objects["Player/rig/Main Camera"];
    const float view = component_fields(eye, "camera")["view_size"];
    const float half_h = view, half_w = view * 16 / 9;
    const float cx = eye["position"][0], cy = eye["position"][1];
    auto inside = [&](const json& o, float w, float h) {
        const float x = o["position"][0].get<float>() - cx, y = o["position"][1].get<float>() - cy;
        const float eps = 0.01f;
        return std::fabs(x) + w / 2 <= half_w + eps && std::fabs(y) + h / 2 <= half_h + eps;
    };
    EXPECT_TRUE(inside(end.objects["Player"], 0.6f, 1.6f)) << "the hero";
    int controls = 0;
    for (const auto& [path, o] : end.objects) {
        if (!path.starts_with("Player/rig/") || o["active"] != true) continue;
        const json sprite = component_fields(o, "sprite_renderer");
        if (sprite.is_null() || path.find("/endcanvas") != std::string::npos) continue;
        ++controls;
        EXPECT_TRUE(inside(o, sprite["size"][0], sprite["size"][1])) << path << " is cut off";
    }
    EXPECT_GT(controls, 10);
    if (c.hire_shown) {
        EXPECT_TRUE(inside(end.objects["hire 1"], 1.5f, 0.7f)) << "the HIRE button is cut off";
    }
}

INSTANTIATE_TEST_SUITE_P(
    shots, battle_screen,
    ::testing::Values(screen_case{"battle_start", "battle", "", 1, true},
                      screen_case{"battle2_start", "battle2", "", 1, false},
                      screen_case{"halfway_up_a_stair", "battle", "climb.txt", 2.4, false},
                      screen_case{"after_a_climb", "battle", "climb.txt", 4.5, false}),
    [](const auto& p) { return std::string(p.param.name); });

// Every object a battle's keys, aim and focus loss name is in the battle, so no binding is dead.
TEST_P(idle_start, the_input_settings_name_objects_of_the_battle) {
    auto [objects, profile, shot] = play_battle("", 0.1, 0, GetParam());
    std::set<std::string> names;
    for (const auto& [path, o] : objects) names.insert(o["name"].get<std::string>());
    const json settings = json::parse(
        std::ifstream(std::string(LF_ASSET_DIR) + "/scenes/" + GetParam() + ".json"))["settings"];
    std::vector<std::string> named;
    for (const char* table : {"key_bindings", "key_presses"})
        for (const auto& [key, target] : settings[table].items())
            for (const json& name : target.is_array() ? target : json::array({target}))
                named.push_back(name);
    named.push_back(settings["focus_press"]);
    const json& aim = settings["aim_bindings"];
    for (const char* part : {"stick", "from"}) named.push_back(aim[part]);
    const std::string facing = aim["facing"];
    EXPECT_TRUE(objects.count(facing)) << facing;
    for (const std::string& name : named) EXPECT_TRUE(names.count(name)) << name;
    EXPECT_TRUE(objects.count("Player/rig/pause")) << "Esc, P and focus loss tap the pause button";
}

// The teammate waiting at the left end is hired for its price and then joins the fight.
TEST(battle_hire, the_hired_teammate_costs_its_price_and_joins_the_fight) {
    auto [objects, profile, shot] = play_battle("hire.txt", 6, 120);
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
