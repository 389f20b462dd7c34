// Reward cases: each showing spends one case, plays the opening, pays one prize drawn evenly
// from the list and shows it 0.3 s later; a case with nothing to spend or with prize lists of
// different lengths opens nothing.
#include "progression/chestcase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/animation_clip.h"
#include "platform/animation_player.h"
#include "platform/log.h"
#include "platform/profile_store.h"
#include "platform/random.h"
#include "support/game_fixture.h"

namespace lf::testing {
namespace {

using progression::chestcase;

// Drives a reward case through the stored profile and the game clock, checking what a showing
// pays, when the prize appears and when the case refuses. The fixture builds a hidden case from a
// list of prize entries and collects error lines from the log. A test then stores a case count,
// makes the object active and reads the keys back. Count and prize change during the activation
// itself, while the display needs running time, so tests that look at displays also advance the
// clock.
struct prize_entry {
    std::string key;
    bool plus;
    int amount;
};

class chestcase_test : public game_fixture {
protected:
    std::vector<std::string> errors;

    chestcase_test() {
        // The sink captures `this`, so the destructor has to put the default one back; otherwise a
        // later error would be appended to a destroyed vector.
        log::set_sink([this](log::level l, std::string_view m) {
            if (l == log::level::error) errors.emplace_back(m);
        });
    }
    ~chestcase_test() override { log::reset_sink(); }

    /// A hidden case object counting "rankchest", with one display per prize.
    chestcase& make_case(const std::vector<prize_entry>& prizes) {
        game_object& o = w.create("rank case");
        o.set_active(false);
        auto clip =
            std::make_shared<const animation_clip>(animation_clip{"case_open", 1, false, {}});
        auto& player = o.add_component<animation_player>();
        player.clips.push_back(clip_ref{"case_open", clip});
        chestcase& c = o.add_component<chestcase>();
        c.anim = &player;
        c.chestname = "rankchest";
        // One prize is spread over four lists that share an index: display, key, plus flag and
        // amount. Every entry is therefore pushed to all four in the same pass.
        for (const prize_entry& p : prizes) {
            game_object& shown = w.create("prize " + p.key, &o);
            shown.set_active(false);
            c.prize.push_back(&shown);
            c.value.push_back(p.key);
            c.plus.push_back(p.plus);
            c.prize_int.push_back(p.amount);
        }
        return c;
    }
    /// Shows the case, lets the prize appear, hides it and its prizes again.
    void open_once(chestcase& c) {
        c.object().set_active(true);
        // Just longer than the 0.3 s wait, so a prize that was going to appear has done so before
        // the case is hidden.
        run_for(0.32);
        c.object().set_active(false);
        for (auto& p : c.prize) p->set_active(false);
    }
};

TEST_F(chestcase_test, each_of_three_prizes_comes_about_a_third_of_the_time) {
    random::seed(12);
    chestcase& c = make_case({{"money", true, 1}, {"exp", true, 1}, {"armor", true, 1}});
    constexpr int openings = 3000;
    profile.write("rankchest", openings);
    // No frame runs between showing and hiding, so this passes only if spending and paying are
    // done by the time activation returns.
    for (int i = 0; i < openings; ++i) {
        c.object().set_active(true);
        c.object().set_active(false);
    }
    EXPECT_EQ(profile.read("rankchest"), 0);
    for (const char* key : {"money", "exp", "armor"}) {
        // 3000 / 3 gives 1000 expected per key, and the tolerance is 1000 * 0.08 = 80, so 920 to
        // 1080 passes. The fixed seed makes the draws repeatable.
        EXPECT_NEAR(profile.read(key), openings / 3, openings / 3 * 0.08) << key;
    }
    // Each prize adds 1, so the three keys sum to the number of openings only if no opening paid
    // twice or not at all.
    EXPECT_EQ(profile.read("money") + profile.read("exp") + profile.read("armor"), openings);
}

struct payment_case {
    const char* name;
    prize_entry prize;
    int before, after;
};

class case_payments : public chestcase_test, public ::testing::WithParamInterface<payment_case> {};

TEST_P(case_payments, a_drawn_prize_adds_or_sets_its_key) {
    const payment_case& p = GetParam();
    profile.write(p.prize.key, p.before);
    profile.write("rankchest", 2);
    // With a single prize in the list the draw has one possible outcome, so no seed is needed.
    chestcase& c = make_case({p.prize});
    c.object().set_active(true);
    EXPECT_TRUE(c.anim->is_playing());
    EXPECT_EQ(profile.read("rankchest"), 1);
    // The two waits straddle the delay: 0.26 s is still short of 0.3 s, and 0.26 + 0.06 = 0.32 s
    // is past it.
    run_for(0.26);
    EXPECT_FALSE(c.prize[0]->active_self()) << "the display waits 0.3 s";
    run_for(0.06);
    EXPECT_TRUE(c.prize[0]->active_self());
    EXPECT_EQ(profile.read(p.prize.key), p.after);
    EXPECT_TRUE(errors.empty());
}

// With the flag true the amount is added, 70 + 500 = 570; with it false it replaces the value, so
// 2 becomes 4 and not 6. The last row wraps: 2147483647 + 10 - 4294967296 = -2147483639.
INSTANTIATE_TEST_SUITE_P(
    prizes, case_payments,
    ::testing::Values(
        payment_case{"plus_500_money", {"money", true, 500}, 70, 570},
        payment_case{"set_armour_4", {"armor", false, 4}, 2, 4},
        payment_case{"set_a_skin_owned", {"legs4", false, 1}, 0, 1},
        payment_case{"plus_wraps_at_the_32_bit_limit", {"exp", true, 10}, 2147483647, -2147483639}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(chestcase_test, leaving_the_screen_during_the_opening_keeps_the_prize_already_paid) {
    profile.write("rankchest", 1);
    chestcase& c = make_case({{"money", true, 500}});
    c.object().set_active(true);
    frames(2);
    c.object().set_active(false);
    // Well past the delay, so a display still pending after the case was hidden would have shown
    // up by now.
    run_for(1);
    EXPECT_EQ(profile.read("rankchest"), 0);
    EXPECT_EQ(profile.read("money"), 500);
    EXPECT_FALSE(c.prize[0]->active_self());
}

struct refusal_case {
    const char* name;
    int count;
    size_t drop_values;  ///< how many entries the "value" list lacks
};

class case_refusals : public chestcase_test, public ::testing::WithParamInterface<refusal_case> {};

TEST_P(case_refusals, open_nothing_keep_the_count_and_say_why) {
    const refusal_case& r = GetParam();
    profile.write("rankchest", r.count);
    chestcase& c = make_case({{"money", true, 500}, {"exp", true, 300}});
    // Dropping 1 of 2 leaves one key against two displays, flags and amounts. Dropping 0 keeps the
    // lists equal, so in those rows the count alone causes the refusal.
    c.value.resize(c.value.size() - r.drop_values);
    open_once(c);
    EXPECT_EQ(profile.read("rankchest"), r.count);
    EXPECT_EQ(profile.read("money") + profile.read("exp"), 0);
    EXPECT_FALSE(c.anim->is_playing());
    for (auto& p : c.prize) EXPECT_FALSE(p->active_self());
    // An assertion that stops the test, because the next line indexes the first error.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("rank case"), std::string::npos) << errors[0];
}

INSTANTIATE_TEST_SUITE_P(cases, case_refusals,
                         ::testing::Values(refusal_case{"count_0", 0, 0},
                                           refusal_case{"count_below_0", -1, 0},
                                           refusal_case{"lists_of_different_length", 3, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace lf::testing
