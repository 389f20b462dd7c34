// The level rule and the displays of level, experience, money, counts and league.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/slider.h"
#include "platform/sprite_renderer.h"
#include "platform/text_label.h"
#include "progression/displaytext.h"
#include "progression/leaguemanager.h"
#include "progression/levelhelper.h"
#include "progression/moneyhelper.h"
#include "support/error_log.h"
#include "support/game_fixture.h"

namespace lf::testing {
namespace {

using progression::levelhelper;

// Checks the level rule and the small displays by writing profile keys, running frames and reading
// back keys, labels and sliders. The level fixture builds a complete screen around one level rule
// and can replace it within a test, while the profile carries over from screen to screen.
// Experience is the input: on a frame the rule compares it with the threshold, moves the level by
// one step and pays money and a case for a level not paid before. The other displays are simpler
// and only follow a stored value.
class level_test : public game_fixture {
protected:
    object_ref screen, popup;
    ref<text_label> reward_sum, exp_text;
    ref<slider> bar;
    ref<levelhelper> rule;

    /// A new screen with the level rule (the last one closed), its pop-up hidden with `laid_out`
    /// as its text.
    levelhelper& open(const std::string& laid_out = "0") {
        // The old screen must be gone before the new one is built, or two level rules would act on
        // the same profile in the next frame. The flush carries out the destruction now. On the
        // first call there is no screen to close.
        if (screen) w.destroy(*screen);
        w.flush_destroys();
        game_object& s = w.create("screen");
        screen = &s;
        popup = &w.create("reward", &s);
        popup->set_active(false);
        reward_sum = &w.create("sum", popup.get()).add_component<text_label>();
        reward_sum->set_text(laid_out);
        bar = &w.create("bar", &s).add_component<slider>();
        exp_text = &w.create("exp text", &s).add_component<text_label>();
        rule = &s.add_component<levelhelper>();
        rule->expslider = bar;
        rule->lvl_text = exp_text;
        rule->reward_log = popup;
        rule->reward_txt = reward_sum;
        return *rule;
    }
    int32_t key(const char* k) { return profile.read(k); }
};

TEST_F(level_test, a_fresh_profile_starts_at_level_one_with_an_empty_bar) {
    open();
    frames();
    EXPECT_EQ(key("exp"), 0);
    EXPECT_EQ(key("level"), 1);
    // Tells a stored zero from a key that was never written, which the comparison with 0 above
    // does not.
    EXPECT_TRUE(profile.exists("exp"));
    EXPECT_FLOAT_EQ(rule->needexp, 2000);
    EXPECT_FLOAT_EQ(bar->value(), 0);
    EXPECT_EQ(exp_text->text(), "0 / 0");  // the threshold of the frame before the first
    frames();
    EXPECT_EQ(exp_text->text(), "0 / 2000");
    EXPECT_FALSE(popup->active_self());
}

TEST_F(level_test, thresholds_pay_each_new_level_once) {
    struct row {
        int32_t exp, level_after, money, cases;
        float bar;
    } rows[] = {
        {1999, 1, 0, 0, 0.9995f},
        {2000, 2, 90, 1, 1},  // the bar reads full on the frame of the level-up
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.exp);
        // The profile outlives the screen, so each row clears what the last one left. "level2"
        // records that reaching level 2 has been paid; left at 1, it would suppress the reward.
        for (const char* k : {"exp", "level", "money", "rankchest", "level2"}) profile.write(k, 0);
        profile.write("exp", r.exp);
        profile.write("level", 1);
        open();
        frames();
        EXPECT_EQ(key("level"), r.level_after);
        EXPECT_EQ(key("money"), r.money);
        EXPECT_EQ(key("rankchest"), r.cases);
        EXPECT_FLOAT_EQ(bar->value(), r.bar);
        EXPECT_EQ(popup->active_self(), r.cases > 0);
    }
    // Holds because the row that levels up comes last; the loop clears this key at the start of
    // each row.
    EXPECT_EQ(key("level2"), 1);
    frames();
    // One frame later the bar measures from the start of level 2, and 2000 experience is exactly
    // that start.
    EXPECT_FLOAT_EQ(bar->value(), 0);
}

// Level n is reached at 2000 * (n - 1) experience, so 10000 is exactly enough for level 6: five
// steps from level 1, one case each.
TEST_F(level_test, far_above_the_level_climbs_one_level_a_frame_and_the_popup_sums_the_rewards) {
    profile.write("exp", 10000);
    open("7");
    // Each reward is 45 times the level reached: 45 * 2 = 90 up to 45 * 6 = 270, together 900.
    const int32_t paid[] = {90, 135, 180, 225, 270};
    int32_t total = 0;
    for (int frame = 0; frame < 5; ++frame) {
        frames();
        total += paid[frame];
        EXPECT_EQ(key("level"), frame + 2);
        EXPECT_EQ(key("money"), total);
        // The sum starts from the number already in the label, so the text runs 97, 232, 412, 637,
        // 907.
        EXPECT_EQ(reward_sum->text(), std::to_string(7 + total));
    }
    // Extra frames show that the climb stops at level 6 and that nothing is paid again.
    frames(3);
    EXPECT_EQ(key("level"), 6);
    EXPECT_EQ(key("money"), 900);
    EXPECT_EQ(key("rankchest"), 5);
    EXPECT_TRUE(popup->active_self());
}

TEST_F(level_test, a_level_lost_and_regained_pays_nothing_the_second_time) {
    profile.write("exp", 4100);
    open();
    // Two frames climb from level 1 to 3, as 4100 is above 4000; the third finds nothing to do.
    frames(3);
    ASSERT_EQ(key("level"), 3);
    const int32_t money = key("money"), cases = key("rankchest");
    // Below the 4000 that level 3 needs, so the level falls back by one. The record of levels
    // already paid stays, which is why returning to 4000 earns nothing.
    profile.write("exp", 3900);
    frames();
    EXPECT_EQ(key("level"), 2);
    profile.write("exp", 4000);
    frames(2);
    EXPECT_EQ(key("level"), 3);
    EXPECT_EQ(key("money"), money);
    EXPECT_EQ(key("rankchest"), cases);
}

TEST_F(level_test, a_stored_level_of_zero_or_below_is_repaired_before_the_first_frame) {
    // Experience is 0 here, which belongs to level 1, so the frame after the repair leaves the
    // level alone.
    for (int32_t stored : {0, -3}) {
        profile.write("level", stored);
        open();
        frames();
        EXPECT_EQ(key("level"), 1) << stored;
    }
}

TEST_F(level_test, a_reward_text_that_is_no_whole_number_counts_as_zero) {
    error_log errors;
    profile.write("exp", 2000);
    open("lots");
    frames();
    // The unreadable text counts as 0, so the first reward gives 0 + 90. The error quotes the
    // text, letting a maintainer find the label.
    EXPECT_EQ(reward_sum->text(), "90");
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("'lots'"), std::string::npos);
}

// The repair of a level of 0 happens before the first frame, so it does not undo this drop: the
// frame's own comparison takes the level from 1 to 0.
TEST_F(level_test, negative_experience_lowers_the_level_to_zero) {
    profile.write("exp", -5);
    open();
    frames();
    EXPECT_EQ(key("level"), 0);
}

class displays_test : public game_fixture {};

TEST_F(displays_test, displaytext_shows_a_value_bare_or_as_a_multiplier) {
    struct row {
        bool stored, dontneedx;
        const char* shown;
    } rows[] = {{true, false, "X3"}, {true, true, "3"}, {false, false, "X0"}, {false, true, "0"}};
    for (const row& r : rows) {
        if (r.stored)
            profile.write("rankchest", 3);
        else
            profile.write("other", 0);
        game_object& o = w.create("count");
        auto& label = o.add_component<text_label>();
        label.set_text("laid out");
        auto& d = o.add_component<progression::displaytext>();
        // "nothing" is never written, so these rows show how an absent key is displayed: as 0, not
        // as the laid-out text.
        d.parametrname = r.stored ? "rankchest" : "nothing";
        d.text = &label;
        d.dontneedx = r.dontneedx;
        frames();
        EXPECT_EQ(label.text(), r.shown);
        w.destroy(o);
    }
}

TEST_F(displays_test, moneyhelper_finds_moneylog_and_follows_the_balance) {
    // The display is given no reference to this label and finds it by the object's name, so
    // renaming the object would break the link.
    auto& label = w.create("moneylog").add_component<text_label>();
    w.create("money display").add_component<progression::moneyhelper>();
    frames();
    EXPECT_TRUE(profile.exists("money"));
    EXPECT_EQ(label.text(), "0");
    profile.write("money", -250);
    frames();
    EXPECT_EQ(label.text(), "-250");
}

TEST_F(displays_test, the_league_badge_follows_the_level_and_the_nearest_badge_stands_in) {
    error_log errors;
    game_object& icon = w.create("badge");
    auto& sprite = icon.add_component<sprite_renderer>();
    auto& league = w.create("league").add_component<progression::leaguemanager>();
    league.leagueicon = &icon;
    // Level 1 takes the first badge and level 3 the third, so the index is the level minus one.
    // With three badges, levels 0 and -7 fall back to the first and 9 to the last.
    league.leagues = {{"art/a.svg"}, {"art/b.svg"}, {"art/c.svg"}};
    struct row {
        int32_t level;
        const char* badge;
    } rows[] = {
        {1, "art/a.svg"}, {3, "art/c.svg"}, {0, "art/a.svg"}, {-7, "art/a.svg"}, {9, "art/c.svg"}};
    for (const row& r : rows) {
        profile.write("level", r.level);
        frames();
        EXPECT_EQ(sprite.sprite().path, r.badge) << r.level;
    }
    // Three of the rows have no badge of their own (0, -7 and 9), yet they share a single message.
    EXPECT_EQ(errors.lines.size(), 1u);  // said once, not every frame
}

}  // namespace
}  // namespace lf::testing
