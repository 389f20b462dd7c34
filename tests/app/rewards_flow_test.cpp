// Rewards between battles, played by scripts of touches on the real scenes: a quest advanced by a
// battle's kills and collected, a rank case earned by a level-up and opened, and a free case
// given by a watched advertisement and opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "scripted_run.h"

namespace lf {
namespace {
using nlohmann::json;

// Checks quests, cases and advertisements in two ways. The rewards_flow tests prefill a profile,
// play scripted touches and compare the dumped profile with what the screen shows; for a case,
// shown_prize finds the prize on display and prize_of looks up its key and amount, so the tests
// hold whichever prize is drawn. The reward_screens tests run the same kind of scenes in a window
// instead and check that the pictures load and a screenshot is written.
class rewards_flow : public testing::scripted_run {
protected:
    /// The prize a case opening shows: the index of its only active display.
    static int shown_prize(const json& dump, const std::string& opening) {
        // Stays -1 when no prize is on display, which callers must rule out before using the
        // result as an index.
        int shown = -1;
        for (int i = 1; i <= 6; ++i) {
            json o = object_of(dump, opening + "/prize " + std::to_string(i));
            // The type is checked first because an object absent from the dump comes back as
            // something other than a JSON object.
            if (o.is_object() && o["active"] == true) {
                EXPECT_EQ(shown, -1) << "two prizes shown";
                shown = i;
            }
        }
        return shown;
    }
    // `key` names the profile entry the prize pays into. With `plus` the amount is added to what
    // is held, otherwise it replaces it: holding 90, a prize of 50 gives 140 or 50.
    struct prize {
        std::string key;
        bool plus = false;
        int amount = 0;
    };
    /// Prize `i` (1-based) as the case lays it out.
    static prize prize_of(const json& dump, const std::string& opening, int i) {
        const json box = object_of(dump, opening + "/case");
        for (const json& c : box["components"])
            if (c["type"] == "chestcase") {
                const json& f = c["fields"];
                // Prizes count from 1 but the lists from 0, so prize 1 reads entry 0 of all three.
                return {f["value"][i - 1], f["plus"][i - 1], f["prize_int"][i - 1]};
            }
        // No profile entry has this key, so the caller's comparison fails and prints the reason.
        return {"(no case)"};
    }
};

TEST_F(rewards_flow, kills_in_a_battle_advance_a_quest_that_is_then_collected) {
    prefill({{"needscene", 2}, {"bot", 9}});  // nine kills from earlier battles
    json d = play("battle", 30, script_file("fight.txt"));
    ASSERT_GE(d["profile"]["bot"], 10) << "the fight's kill reaches the robot quest's target";
    // Read after the battle, which may pay money and experience itself, so the checks below
    // measure the quest's reward alone.
    const int money = d["profile"]["money"], exp = d["profile"]["exp"];

    d = play("quests", 1, "0.3 down 1 object \"collect 1\"\n0.5 up 1\n");
    EXPECT_EQ(d["profile"]["quest1"], 2);
    EXPECT_EQ(d["profile"]["money"], money + 100);
    EXPECT_EQ(d["profile"]["exp"], exp + 40);
    EXPECT_EQ(object_of(d, "collected")["active"], true);
    EXPECT_EQ(label_of(d, "collected/amount"), "40");
    EXPECT_EQ(label_of(d, "quests/quest 1/goal"), "25") << "stage 2 asks 10 x 2.5 kills";
    EXPECT_EQ(label_of(d, "quests/quest 1/stage 2"), "STAGE 2 / 5");
    EXPECT_EQ(object_of(d, "quests/quest 1/stage 2")["active"], true);
    EXPECT_EQ(d["profile"]["quest5"], 1) << "a quest on another counter waits";
}

TEST_F(rewards_flow, a_level_ups_rank_case_opens_in_the_cases_scene_and_pays_its_prize) {
    prefill({{"needscene", 2}, {"exp", 2000}});
    // Kept whole because the prize is not known yet, and its key's earlier value is needed once
    // the case is opened.
    const json before_opening = play("menu", 0.5);
    ASSERT_EQ(before_opening["profile"]["rankchest"], 1);

    json d = play("menu", 2,
                  "0.3 down 1 object \"cases button\"\n0.4 up 1\n"
                  "1.0 down 1 object \"open rank\"\n1.1 up 1\n");
    EXPECT_EQ(d["scene"]["name"], "cases");
    EXPECT_EQ(d["profile"]["rankchest"], 0);
    const int shown = shown_prize(d, "rank opening");
    // Stops on -1, which prize_of would turn into a negative list index.
    ASSERT_GE(shown, 1);
    const prize p = prize_of(d, "rank opening", shown);
    // A key the profile has never held counts as 0.
    const int before = before_opening["profile"].value(p.key, 0);
    EXPECT_EQ(d["profile"][p.key], p.plus ? before + p.amount : p.amount) << p.key;
    EXPECT_EQ(object_of(d, "board")["active"], false) << "the board waits behind the opening";
}

TEST_F(rewards_flow, a_watched_advertisement_gives_a_free_case_that_opens) {
    prefill({{"needscene", 2}});
    // The case is opened at 7.5 s, so the advertisement started at 0.3 s must have ended by itself
    // before then.
    json d = play("cases", 8.5,
                  "0.3 down 1 object \"watch ad\"\n0.4 up 1\n"
                  "7.5 down 1 object \"open ad\"\n7.6 up 1\n");
    EXPECT_TRUE(object_of(d, "ad overlay").is_null()) << "the advertisement ended";
    EXPECT_EQ(d["profile"]["adchest"], 0) << "the case it gave was opened";
    const int shown = shown_prize(d, "ad opening");
    ASSERT_GE(shown, 1);
    const prize p = prize_of(d, "ad opening", shown);
    EXPECT_EQ(d["profile"][p.key], p.amount) << p.key << ": a fresh profile holds nothing before";
}

TEST_F(rewards_flow, an_advertisement_closed_early_gives_nothing) {
    prefill({{"needscene", 2}});
    // Here the advertisement is closed at 3.0 s, before it ends. The adchest entry must then be
    // absent, not merely 0, and the button that opens the case must stay hidden.
    json d = play("cases", 8,
                  "0.3 down 1 object \"watch ad\"\n0.4 up 1\n"
                  "3.0 down 2 object \"ad close\"\n3.1 up 2\n");
    EXPECT_TRUE(object_of(d, "ad overlay").is_null());
    EXPECT_FALSE(d["profile"].contains("adchest"));
    EXPECT_EQ(object_of(d, "board/ad tile/open ad")["active"], false);
}

struct screen_case {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    const char* scene;
    double seconds;
    const char* script;
};

// Takes the parameter through WithParamInterface because scripted_run is already a test fixture;
// TestWithParam would bring in a second ::testing::Test base.
class reward_screens : public testing::scripted_run,
                       public ::testing::WithParamInterface<screen_case> {};

// Drawn in a window, every picture of the screens loads (a missing one is logged as not loading).
TEST_P(reward_screens, draw_with_every_picture_found) {
    const screen_case& c = GetParam();
    // The rank case is there for the "rank_case_opened" screen to open.
    prefill({{"needscene", 2}, {"rankchest", 1}});
    std::ofstream(dir / "touches.txt") << c.script;
    // Runs without --headless so that the pictures are really drawn. The fixed frame time and seed
    // keep the runs alike.
    auto r = testing::run_game(std::string("--scene ") + c.scene + " --dt 0.0166667 --seconds " +
                               std::to_string(c.seconds) + " --seed 3 --profile " +
                               profile().string() + " --input " + (dir / "touches.txt").string() +
                               " --screenshot " + (dir / "shot.png").string());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("does not load"), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::exists(dir / "shot.png"));
}

// The lengths choose the moment to capture: 1.5 s leaves the rank case open on screen, and 3 s
// falls while the advertisement is still playing.
INSTANTIATE_TEST_SUITE_P(
    screens, reward_screens,
    ::testing::Values(screen_case{"quests", "quests", 0.5, ""},
                      screen_case{"cases", "cases", 0.5, ""},
                      screen_case{"rank_case_opened", "cases", 1.5,
                                  "0.3 down 1 object \"open rank\"\n0.4 up 1\n"},
                      screen_case{"advertisement", "cases", 3,
                                  "0.3 down 1 object \"watch ad\"\n0.4 up 1\n"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace lf
