// Scene buttons, the first-run redirect and pause.
#include <gtest/gtest.h>

#include "platform/text_label.h"
#include "ui/gotoscene.h"
#include "ui/pause.h"
#include "ui/ui_fixture.h"

namespace lf::testing {
namespace {

using nlohmann::json;
using ui::gotoscene;

class navigation_test : public ui_fixture {
protected:
    /// The menu with one scene button at the origin going to "next".
    gotoscene& menu_with_button(json fields) {
        // Set after the caller's fields, so these two win over anything passed in. The text label
        // shares the button's object, which lets a test name "go" as its own costtext.
        fields["type"] = "gotoscene";
        fields["scenename"] = "next";
        scene("menu", {button("go", 0, {fields, {{"type", "text_label"}}})});
        load("menu");
        return only<gotoscene>();
    }
};

// The expected price is (level - 1) * 100: level 4 shows 300 and leaves 700 of 1000, while level 1
// is free and leaves all 1000.
TEST_F(navigation_test, a_charging_button_costs_100_per_level_above_the_first) {
    struct row {
        int32_t level, shown, exp_after;
    } rows[] = {{4, 300, 700}, {1, 0, 1000}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.level);
        // Written before the menu loads. Each row loads the menu anew, so the cost settled for one
        // level cannot carry over into the next row.
        profile.write("level", r.level);
        profile.write("exp", 1000);
        gotoscene& go = menu_with_button({{"cost", 1}, {"costtext", "go"}});
        frames();
        EXPECT_EQ(go.cost, r.shown);
        EXPECT_EQ(w.find("go")->get_component<text_label>()->text(), std::to_string(r.shown));
        tap({0, 0});
        EXPECT_EQ(profile.read("exp"), r.exp_after);
        EXPECT_EQ(current(), "next");
    }
}

// Zero is final for the open scene: at level 6 a newly loaded button would show 500, but this one
// has already settled on 0 at level 1.
TEST_F(navigation_test, a_cost_that_showed_zero_stays_zero_while_the_scene_is_open) {
    profile.write("level", 1);
    gotoscene& go = menu_with_button({{"cost", 1}, {"time", 5}});
    frames();
    ASSERT_EQ(go.cost, 0);
    profile.write("level", 6);
    frames();
    EXPECT_EQ(go.cost, 0);
}

TEST_F(navigation_test, a_delayed_load_comes_after_its_time_and_each_press_starts_one) {
    profile.write("level", 3);
    profile.write("exp", 1000);
    menu_with_button({{"time", 1}, {"cost", 1}});
    frames();  // the cost follows the level from the first frame on
    tap({0, 0});
    tap({0, 0});  // a second press inside that second: a second load routine, a second charge
    // Level 3 costs 200 a press, so two presses take 1000 down to 600. The charge falls at the
    // press, not when the load happens.
    EXPECT_EQ(profile.read("exp"), 600);
    // Stops short of the one-second delay; the 0.2 s below carries it past.
    run_for(0.9);
    EXPECT_EQ(current(), "menu");
    run_for(0.2);
    EXPECT_EQ(current(), "next");
}

// The finger stays down for the whole test. Level 2 costs 100, so 500 must drop to 400 once and
// stay there, although the button is held over many frames.
TEST_F(navigation_test, a_finger_resting_on_a_needthis_button_starts_one_load) {
    profile.write("level", 2);
    profile.write("exp", 500);
    gotoscene& go = menu_with_button({{"time", 0.5}, {"cost", 1}, {"needthis", true}});
    frames();
    finger(1, {0, 0});
    frames(10);
    EXPECT_TRUE(go.loading);
    EXPECT_EQ(profile.read("exp"), 400);
    run_for(0.5);
    EXPECT_EQ(current(), "next");
    // Read again after the load to catch a late second charge. `go` is not used any more here, as
    // its scene has been replaced.
    EXPECT_EQ(profile.read("exp"), 400);
}

// The button has a scene name and a cost as well, so the test shows that isclosing overrules both.
// At level 5 a charge would have taken 400.
TEST_F(navigation_test, a_closing_button_hides_its_group_and_never_loads_or_charges) {
    profile.write("level", 5);
    profile.write("exp", 1000);
    scene("menu", {{{"name", "popup"}},
                   button("close", 0,
                          {{{"type", "gotoscene"},
                            {"scenename", "next"},
                            {"isclosing", true},
                            {"toclose", {"popup"}},
                            {"cost", 1}}})});
    load("menu");
    tap({0, 0});
    run_for(1);
    // find() passes over inactive objects, so null here means hidden; the pause test below relies
    // on the same.
    EXPECT_EQ(w.find("popup"), nullptr);
    EXPECT_EQ(current(), "menu");
    EXPECT_EQ(profile.read("exp"), 1000);
}

TEST_F(navigation_test, a_scene_missing_from_the_build_list_keeps_the_current_scene) {
    scene("menu", {button("go", 0, {{{"type", "gotoscene"}, {"scenename", "nowhere"}}})});
    load("menu");
    tap({0, 0});
    frames(2);
    EXPECT_EQ(current(), "menu");
    // The button still being there shows that the old scene was not torn down before the missing
    // one was noticed.
    EXPECT_NE(w.find("go"), nullptr);
}

TEST_F(navigation_test, a_fresh_profile_visits_the_first_run_scene_once) {
    scene("menu", {{{"name", "redirect"}, {"components", {{{"type", "loadscene"}}}}}});
    load("menu");
    // Read before any frame has run: loading the menu alone does not mark the visit, the first
    // frame does.
    EXPECT_EQ(profile.read("needscene"), 0);
    frames();
    EXPECT_EQ(profile.read("needscene"), 2);
    EXPECT_EQ(current(), "loading");
    load("menu");
    // With needscene already at 2, several frames pass in the menu without a second redirect.
    frames(3);
    EXPECT_EQ(current(), "menu");
    EXPECT_EQ(profile.read("needscene"), 2);
}

// The resume button is a child of the hidden menu, so it can be tapped only once pausing has shown
// it. The two buttons sit at -2 and 2 to keep the taps apart.
TEST_F(navigation_test, pause_shows_its_menu_and_crawls_resume_hides_it) {
    scene("menu",
          {button("pause", -2, {{{"type", "pause"}, {"todo", {"pause menu"}}}}),
           {{"name", "pause menu"},
            {"active", false},
            {"children",
             {button("resume", 2,
                     {{{"type", "pause"}, {"isresume", true}, {"todo", {"pause menu"}}}})}}}});
    load("menu");
    tap({-2, 0});
    EXPECT_FLOAT_EQ(w.clock().scale(), ui::paused_time_scale);
    EXPECT_NE(w.find("pause menu"), nullptr);
    const double before = w.clock().now();
    frames(60);
    // Time is slowed, not stopped: 60 frames may add less than a tenth of a millisecond. The
    // resume tap still has to work at that scale.
    EXPECT_LT(w.clock().now() - before, 1e-4);
    tap({2, 0});
    EXPECT_FLOAT_EQ(w.clock().scale(), 1);
    EXPECT_EQ(w.find("pause menu"), nullptr);
}

// Nobody resumes here, so the scene change itself must restore the scale, or the next scene would
// crawl.
TEST_F(navigation_test, a_scene_left_while_paused_starts_the_next_at_full_speed) {
    scene("menu", {button("pause", 0, {{{"type", "pause"}}})});
    load("menu");
    tap({0, 0});
    ASSERT_FLOAT_EQ(w.clock().scale(), ui::paused_time_scale);
    w.scenes().request("next");
    frames();
    EXPECT_EQ(current(), "next");
    EXPECT_FLOAT_EQ(w.clock().scale(), 1);
}

}  // namespace
}  // namespace lf::testing
