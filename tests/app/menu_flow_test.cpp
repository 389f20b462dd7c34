// Between battles, played by scripts of touches on the real scenes: the first-run visit, a battle
// started from the menu and left from its pause menu, paid once, and the money shown back home.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/profile_store.h"
#include "run_game.h"

namespace lf {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

class menu_flow : public ::testing::Test {
protected:
    const fs::path dir = fs::temp_directory_path() /
                         ("lf_menu_" + std::to_string(::getpid()) + "_" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path profile() const { return dir / "p.db"; }

    /// Runs headless from `first` ("" for the game's own start) with the touch `script`; the dump.
    json play(const std::string& first, double seconds, const std::string& script = "") {
        std::string args = "--headless --seed 7 --seconds " + std::to_string(seconds) +
                           " --profile " + profile().string() + " --dump " +
                           (dir / "dump.json").string();
        if (!first.empty()) args += " --scene " + first;
        if (!script.empty()) {
            std::ofstream(dir / "touches.txt") << script;
            args += " --input " + (dir / "touches.txt").string();
        }
        auto r = testing::run_game(args);
        EXPECT_EQ(r.status, 0) << r.output;
        return json::parse(std::ifstream(dir / "dump.json"));
    }
    static std::string label_of(const json& dump, const std::string& path) {
        for (const json& o : dump["objects"])
            if (o["path"] == path)
                for (const json& c : o["components"])
                    if (c["type"] == "text_label") return c["fields"]["text"];
        return "(no label at " + path + ")";
    }
    void prefill(std::initializer_list<std::pair<const char*, int32_t>> values) {
        profile_store p(profile());
        for (auto [k, v] : values) p.write(k, v);
    }
};

TEST_F(menu_flow, a_fresh_profile_starts_in_the_menu_visits_the_first_run_scene_once_and_returns) {
    json d = play("", 0.5);
    EXPECT_EQ(d["scene"]["name"], "loading");
    EXPECT_EQ(d["profile"]["needscene"], 2);
    d = play("", 0.5, "0.2 down 1 object continue\n0.3 up 1\n");
    EXPECT_EQ(d["scene"]["name"], "menu") << "the first run went straight to the first-run scene";
    d = play("", 1);
    EXPECT_EQ(d["scene"]["name"], "menu") << "later starts stay in the menu";
    EXPECT_EQ(d["profile"]["level"], 1);
}

TEST_F(menu_flow, the_first_run_scene_returns_to_the_menu_by_itself) {
    prefill({{"needscene", 2}});
    json d = play("loading", 13);
    EXPECT_EQ(d["scene"]["name"], "menu");
}

TEST_F(menu_flow, play_leave_from_the_pause_menu_is_paid_once_and_shown_in_the_menu) {
    prefill(
        {{"needscene", 2}, {"money", 100}, {"moneyround", 40}, {"expround", 300}, {"botround", 2}});
    json d = play("menu", 3,
                  "0.3 down 1 object \"play map 1\"\n0.4 up 1\n"
                  "1.5 down 1 object pause\n1.6 up 1\n"
                  "2.0 down 1 object leave\n2.1 up 1\n");
    EXPECT_EQ(d["scene"]["name"], "menu");
    EXPECT_EQ(d["profile"]["money"], 140);
    EXPECT_EQ(d["profile"]["exp"], 300);
    EXPECT_EQ(d["profile"]["bot"], 2);
    EXPECT_EQ(d["profile"]["moneyround"], 0);
    EXPECT_EQ(label_of(d, "moneylog"), "140");
    d = play("menu", 0.5);
    EXPECT_EQ(d["profile"]["money"], 140) << "paid a second time";
}

TEST_F(menu_flow, after_the_heros_death_the_end_screen_button_returns_to_the_menu_with_the_pay) {
    prefill({{"needscene", 2}});
    std::ifstream fight(std::string(LF_TEST_DIR) + "/fight.txt");
    std::string script((std::istreambuf_iterator<char>(fight)), std::istreambuf_iterator<char>());
    json d = play("battle", 31, script + "30.0 down 9 object menu\n30.1 up 9\n");
    EXPECT_EQ(d["scene"]["name"], "menu");
    const int money = d["profile"]["money"];
    EXPECT_GE(money, 5) << "the fight's kill was not paid";
    EXPECT_EQ(d["profile"]["moneyround"], 0);
    EXPECT_EQ(label_of(d, "moneylog"), std::to_string(money));
}

TEST_F(menu_flow, the_second_map_charges_experience_above_level_one) {
    prefill({{"needscene", 2}, {"exp", 4500}, {"level", 3}});
    json d = play("menu", 1, "0.3 down 1 object \"play map 2\"\n0.4 up 1\n");
    EXPECT_EQ(d["scene"]["name"], "battle2");
    EXPECT_EQ(d["profile"]["exp"], 4300);
}

TEST_F(menu_flow, a_level_up_in_the_menu_shows_the_reward_and_a_rank_case) {
    prefill({{"needscene", 2}, {"exp", 2100}});
    json d = play("menu", 0.5);
    EXPECT_EQ(d["profile"]["level"], 2);
    EXPECT_EQ(d["profile"]["money"], 90);
    EXPECT_EQ(d["profile"]["rankchest"], 1);
    EXPECT_EQ(label_of(d, "reward/sum"), "90");
    EXPECT_EQ(label_of(d, "rank cases/count"), "X1");
    d = play("menu", 0.5, "0.2 down 1 object reward/ok\n0.3 up 1\n");
    for (const json& o : d["objects"])
        if (o["path"] == "reward") EXPECT_FALSE(o["active"]);
}

}  // namespace
}  // namespace lf
