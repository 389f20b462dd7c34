// Between battles, played by scripts of touches on the real scenes: the first-run visit, a battle
// started from the menu and left from its pause menu, paid once, and the money shown back home.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "scripted_run.h"

namespace lf {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// Plays scenes with timed touches and checks the dump that play returns: the scene the run ended
// in, the profile, and the labels on screen. A test usually sets its starting profile with
// prefill, then calls play with a scene, a length in seconds and a script whose lines press and
// release a finger on a named object. The profile outlives each play, so a second play in the same
// test starts from what the first one left.
class menu_flow : public testing::scripted_run {};

// The three plays build on one profile: the first ends in "loading" with needscene at 2, the
// second taps through to the menu, and the third must then stay there.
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
    // No touches are given, so only the scene's own timing can bring the menu back within the 13
    // seconds.
    json d = play("loading", 13);
    EXPECT_EQ(d["scene"]["name"], "menu");
}

TEST_F(menu_flow, play_leave_from_the_pause_menu_is_paid_once_and_shown_in_the_menu) {
    // The round's figures are to be added to the totals: money 100 + 40 = 140, while exp and bot
    // start unset and become 300 and 2.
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
    // Since moneyround was reset to 0, entering the menu again must add nothing; a leftover 40
    // would give 180.
    d = play("menu", 0.5);
    EXPECT_EQ(d["profile"]["money"], 140) << "paid a second time";
}

TEST_F(menu_flow, after_the_heros_death_the_end_screen_button_returns_to_the_menu_with_the_pay) {
    prefill({{"needscene", 2}});
    // The tap on "menu" is appended to the fight's own touches, at 30 s, leaving one second for
    // the change of scene.
    json d = play("battle", 31, script_file("fight.txt") + "30.0 down 9 object menu\n30.1 up 9\n");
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
    // Entering the second map costs 200 here: 4500 - 200 = 4300.
    EXPECT_EQ(d["profile"]["exp"], 4300);
}

TEST_F(menu_flow, a_level_up_in_the_menu_shows_the_reward_and_a_rank_case) {
    // 2100 experience is enough for level 2, so the menu itself must raise the level, pay 90 and
    // give one rank case.
    prefill({{"needscene", 2}, {"exp", 2100}});
    json d = play("menu", 0.5);
    EXPECT_EQ(d["profile"]["level"], 2);
    EXPECT_EQ(d["profile"]["money"], 90);
    EXPECT_EQ(d["profile"]["rankchest"], 1);
    EXPECT_EQ(label_of(d, "reward/sum"), "90");
    EXPECT_EQ(label_of(d, "rank cases/count"), "X1");
    EXPECT_EQ(object_of(d, "reward")["active"], true);
    prefill({{"exp", 4100}});  // the next level, this time closed with its OK button
    d = play("menu", 0.5, "0.2 down 1 object ok\n0.3 up 1\n");
    EXPECT_EQ(d["profile"]["level"], 3);
    EXPECT_EQ(object_of(d, "reward")["active"], false);
}

}  // namespace
}  // namespace lf
