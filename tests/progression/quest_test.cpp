// Quest cards: stage targets and rewards growing 2.5, 2 and 2.5 times whichever visit reached the
// stage, collection only while the target is met and the collect button is held, one stage per
// frame, completion, the "level" quest's figures and the collection pop-up.
#include "progression/quest.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/collider2d.h"
#include "platform/profile_store.h"
#include "platform/slider.h"
#include "platform/text_label.h"
#include "player/movebotton.h"
#include "support/game_fixture.h"

namespace lf::testing {
namespace {

using progression::quest;

// Runs one quest card at a time against a profile counter and a collect button pressed by a
// simulated finger. The fixture lays out the card, its labels, its stage objects and the button,
// then activates it, at which point the quest reads its stored stage. From there each frame
// compares the counter with the target, and while the button is held a met target pays the reward
// and raises the stage. The stage and the completion flag live in the profile, so a test can start
// at a chosen stage or check what a collection left behind.
constexpr vec2 button_at{0, -2};

class quest_test : public game_fixture {
protected:
    /// A card of quest 1 on the counter `goal`, laid out for stage 1 as `target`, `money`, `exp`;
    /// `stage`, when not 0, is stored before the card is created.
    quest& card(const std::string& goal, float target, int money, int exp, int stage = 0,
                bool single = false) {
        // Must come before activation, since the card scales its laid-out values by the stage it
        // finds then. Without a stored stage the quest starts itself at 1.
        if (stage) profile.write("quest1", stage);
        game_object& o = w.create("card");
        // Kept inactive while the fields are filled in, so the quest does not start up with
        // missing references; the activation at the end starts it.
        o.set_active(false);
        quest& q = o.add_component<quest>();
        // The number forms the profile keys: "quest1" holds the stage and "completedquest1" the
        // completion flag.
        q.questnumber = 1;
        q.goalname = goal;
        q.goalcount = target;
        q.reward_money = money;
        q.reward_exp = exp;
        q.onlyone = single;
        q.esspesial = "head6";
        q.money_txt = &label("money");
        q.exp_txt = &label("exp");
        q.goal_txt = &label("goal");
        q.progress = &label("progress");
        q.progress_slider = &w.create("bar").add_component<slider>();
        q.get_txt = &label("popup amount");
        q.get_txt->object().set_active(false);
        q.getobjects = {&hidden("popup")};
        q.completed = &hidden("completed");
        q.reward_log = &w.create("reward log");
        q.clickheretocollect = &hidden("collect prompt");
        // There is one object more than there are collections: a single-stage quest ends on object
        // 2 and a five-stage quest on object 5, reached after four collections.
        for (int s = 1; s <= (single ? 2 : 5); ++s)
            q.questobj.push_back(&hidden("stage " + std::to_string(s)));
        q.curactive = q.questobj[0];
        game_object& button = w.create("get");
        button.set_layer(9);
        // The finger is put down at this same point, so moving one without the other would make
        // the presses miss.
        button.set_position({button_at.x, button_at.y, 0});
        button.add_component<box_collider2d>().set_trigger(true);
        q.getbutton = &button.add_component<movebotton>();
        o.set_active(true);
        return q;
    }
    text_label& label(const std::string& name) {
        return w.create(name).add_component<text_label>();
    }
    game_object& hidden(const std::string& name) {
        game_object& o = w.create(name);
        o.set_active(false);
        return o;
    }
    static bool shown(const object_ref& o) { return o->active_self(); }
    // Each held frame can collect one stage, so the argument caps the number of collections. The
    // frame after lifting lets the card settle with the button released. With 0 the finger is
    // lifted before a frame runs, and nothing is collected.
    void hold(int frames_held) {
        finger(1, button_at);
        frames(frames_held);
        lift(1);
        frames(1);
    }
    static std::string text(const ref<text_label>& l) { return l->text(); }
};

// Expected figures at a stage. They are running products of the laid-out ones: the target goes 10
// * 2.5 = 25, 25 * 2 = 50, 50 * 2.5 = 125, and the money and experience grow by the same factors.
struct stage_values {
    int stage;
    float target;
    int money, exp;
};

class quest_stages : public quest_test, public ::testing::WithParamInterface<stage_values> {};

// Laid out as 10 / 100 / 40, each stage asks and pays the same whether it was stored before the
// card was created or collected into on this screen.
TEST_P(quest_stages, every_stage_has_the_same_target_and_rewards_however_it_was_reached) {
    const stage_values& v = GetParam();
    // Far above the highest target in the table, 125, so the counter never limits how many stages
    // can be collected.
    profile.write("bot", 1000);
    quest& before = card("bot", 10, 100, 40, v.stage);
    EXPECT_EQ(before.goalcount, v.target);
    EXPECT_EQ(before.reward_money, v.money);
    EXPECT_EQ(before.reward_exp, v.exp);
    frames(1);
    EXPECT_EQ(text(before.goal_txt), std::to_string(static_cast<int>(v.target)));
    EXPECT_EQ(text(before.money_txt), std::to_string(v.money));
    // Stages count from 1 and the list from 0, so stage 4 shows entry 3.
    EXPECT_TRUE(shown(before.questobj[static_cast<size_t>(v.stage - 1)]));
    // Both cards use the same stage key, so the first must stop running before the second
    // collects, or it could raise the stage as well.
    before.object().set_active(false);

    // Puts the stage back to 1 so that the second card has to climb to the expected stage by
    // collecting.
    profile.write("quest1", 1);
    quest& now = card("bot", 10, 100, 40);
    hold(v.stage - 1);  // one stage a frame while held
    EXPECT_EQ(profile.read("quest1"), v.stage);
    EXPECT_EQ(now.goalcount, v.target);
    EXPECT_EQ(now.reward_money, v.money);
    EXPECT_EQ(now.reward_exp, v.exp);
}

INSTANTIATE_TEST_SUITE_P(laid_out_10_100_40, quest_stages,
                         ::testing::Values(stage_values{1, 10, 100, 40},
                                           stage_values{2, 25, 250, 100},
                                           stage_values{3, 50, 500, 200},
                                           stage_values{4, 125, 1250, 500}),
                         [](const auto& p) { return "stage_" + std::to_string(p.param.stage); });

TEST_F(quest_test, a_counter_short_of_its_target_hides_the_prompt_and_pays_nothing) {
    profile.write("bot", 9);
    quest& q = card("bot", 10, 100, 40);
    // Thirty frames on the button show that holding longer does not make up for the missing count
    // of 1.
    hold(30);
    EXPECT_FALSE(shown(q.clickheretocollect));
    EXPECT_EQ(profile.read("money"), 0);
    EXPECT_EQ(profile.read("exp"), 0);
    EXPECT_EQ(profile.read("quest1"), 1);
    EXPECT_EQ(text(q.progress), "9 / 10");
    EXPECT_FLOAT_EQ(q.progress_slider->value(), 0.9f);
}

// The targets from stage 2 on are 25, 50 and 125, so a counter of 60 covers stages 2 and 3 but not
// 4.
TEST_F(quest_test, a_counter_covering_two_stages_collects_one_per_frame_and_the_next_waits) {
    profile.write("bot", 60);
    quest& q = card("bot", 10, 100, 40, 2);
    // A frame without a finger: the prompt appears, but a met target alone collects nothing.
    frames(1);
    EXPECT_TRUE(shown(q.clickheretocollect));
    finger(1, button_at);
    frames(1);
    EXPECT_EQ(profile.read("quest1"), 3);
    EXPECT_EQ(profile.read("money"), 250);
    EXPECT_EQ(profile.read("exp"), 100);
    frames(1);
    EXPECT_EQ(profile.read("quest1"), 4);
    // Stage 2 paid 250 and 100; stage 3 adds 500 and 200, giving 750 money and 300 experience.
    EXPECT_EQ(profile.read("money"), 750);
    EXPECT_EQ(profile.read("exp"), 300);
    frames(20);
    EXPECT_EQ(profile.read("quest1"), 4) << "stage 4 needs 125";
    EXPECT_EQ(q.goalcount, 125);
    EXPECT_FALSE(shown(q.clickheretocollect));
    EXPECT_EQ(profile.read("bot"), 60) << "collecting never lowers the counter";
}

// A finished quest as it may be stored. The unflagged rows have only the final stage to go by: 5
// for a five-stage quest, 2 for a single-stage one.
struct finished_case {
    const char* name;
    int stage;
    bool single;
    bool flagged;  ///< "completedquest1" stored as 1
};

class finished_quests : public quest_test, public ::testing::WithParamInterface<finished_case> {};

// Finished quests show their mark and never pay, also when a collection was cut short between
// raising the stage and setting the flag.
TEST_P(finished_quests, show_the_completed_mark_and_never_pay) {
    const finished_case& c = GetParam();
    // More than any target, so if nothing is paid it is because the quest is finished and not
    // because the counter is short.
    profile.write("bot", 100000);
    if (c.flagged) profile.write("completedquest1", 1);
    quest& q = card("bot", 10, 100, 40, c.stage, c.single);
    hold(10);
    EXPECT_TRUE(shown(q.completed));
    EXPECT_FALSE(shown(q.reward_log));
    EXPECT_FALSE(shown(q.clickheretocollect));
    EXPECT_EQ(profile.read("money"), 0);
    EXPECT_EQ(profile.read("quest1"), c.stage);
}

INSTANTIATE_TEST_SUITE_P(
    cases, finished_quests,
    ::testing::Values(finished_case{"five_stage", 5, false, true},
                      finished_case{"single_stage", 2, true, true},
                      finished_case{"five_stage_flag_never_written", 5, false, false},
                      finished_case{"single_stage_flag_never_written", 2, true, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(quest_test, the_last_stage_completes_a_five_stage_quest) {
    // Exactly the target of stage 4, which is enough: a target is met at equality.
    profile.write("bot", 125);
    quest& q = card("bot", 10, 100, 40, 4);
    // Held longer than the one collection needs, so a second payment would show in the money
    // below.
    hold(5);
    EXPECT_EQ(profile.read("quest1"), 5);
    EXPECT_EQ(profile.read("completedquest1"), 1);
    EXPECT_EQ(profile.read("money"), 1250);
    EXPECT_TRUE(shown(q.completed));
    EXPECT_FALSE(shown(q.reward_log));
    EXPECT_TRUE(shown(q.questobj[4]));
}

TEST_F(quest_test, a_single_stage_quest_pays_once_and_unlocks_its_key) {
    profile.write("bot", 50);
    quest& q = card("bot", 50, 300, 100, 0, true);
    // The key must not exist before the payment; otherwise finding 1 afterwards would not show
    // that the quest unlocked it.
    EXPECT_FALSE(profile.exists("head6"));
    hold(10);
    EXPECT_EQ(profile.read("head6"), 1);
    EXPECT_EQ(profile.read("completedquest1"), 1);
    EXPECT_EQ(profile.read("quest1"), 2);
    EXPECT_EQ(profile.read("money"), 300);
    EXPECT_EQ(profile.read("exp"), 100);
    EXPECT_TRUE(shown(q.completed));
    EXPECT_TRUE(shown(q.questobj[1]));
}

// Levels start at 1, so the card shows one less on both sides: level 3 of 5 reads "2 / 4" and
// fills the bar to 0.5. Collection compares the unreduced figures, so level 5 meets the target of
// 5.
TEST_F(quest_test, a_level_quest_shows_levels_gained_and_completes_on_the_level_itself) {
    profile.write("level", 3);
    quest& q = card("level", 5, 100, 40);
    hold(5);
    EXPECT_EQ(text(q.progress), "2 / 4");
    EXPECT_EQ(text(q.goal_txt), "4");
    EXPECT_FLOAT_EQ(q.progress_slider->value(), 0.5f);
    EXPECT_EQ(profile.read("quest1"), 1);
    profile.write("level", 5);
    hold(1);
    EXPECT_EQ(profile.read("quest1"), 2);
    EXPECT_EQ(profile.read("money"), 100);
}

// The rewards of one collection and the amount the pop-up should show. In the row with both, 100
// money and 40 experience, the 40 is shown.
struct popup_case {
    int money, exp;
    const char* shows;
};

class quest_popup : public quest_test, public ::testing::WithParamInterface<popup_case> {};

TEST_P(quest_popup, shows_the_experience_when_a_quest_pays_it_else_the_money) {
    const popup_case& c = GetParam();
    profile.write("bot", 10);
    quest& q = card("bot", 10, c.money, c.exp);
    hold(1);
    EXPECT_TRUE(shown(q.getobjects[0]));
    EXPECT_TRUE(q.get_txt->object().active_self());
    EXPECT_EQ(text(q.get_txt), c.shows);
}

INSTANTIATE_TEST_SUITE_P(rewards, quest_popup,
                         ::testing::Values(popup_case{0, 40, "40"}, popup_case{100, 40, "40"},
                                           popup_case{100, 0, "100"}),
                         [](const auto& p) {
                             // GoogleTest needs a unique name for each case, made of letters,
                             // digits and underscores, so the two rewards are spelled into it.
                             return "money_" + std::to_string(p.param.money) + "_exp_" +
                                    std::to_string(p.param.exp);
                         });

TEST_F(quest_test, a_fresh_profile_starts_the_quest_and_its_counter) {
    quest& q = card("ump", 3, 100, 40);
    // Read before any frame has run, so the stage is stored during activation.
    EXPECT_EQ(profile.read("quest1"), 1);
    EXPECT_TRUE(profile.exists("ump"));
    frames(1);
    EXPECT_EQ(text(q.progress), "0 / 3");
    EXPECT_TRUE(shown(q.questobj[0]));
    EXPECT_FALSE(shown(q.completed));
}

}  // namespace
}  // namespace lf::testing
