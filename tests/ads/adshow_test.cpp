// The free-case button on the desktop's advertisement stand-in: a press shows the waiting
// indicator and asks once a frame until an advertisement fills, which then covers the screen and
// takes every touch; watched to the end it leaves one case, closed early none.
#include "ads/adshow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ads_standin.h"
#include "platform/collider2d.h"
#include "platform/log.h"
#include "platform/pointer_router.h"
#include "platform/profile_store.h"
#include "player/movebotton.h"
#include "support/game_fixture.h"
#include "support/temporary_assets.h"

namespace lf::testing {
namespace {

constexpr vec2 button_at{2, 0};
constexpr const char* unit = "test-unit";

// The fixture lends its own pointer router to the world and collects error lines from the log, so
// tests can press objects by position and count what was logged.
class adshow_test : public game_fixture {
protected:
    pointer_router pointers;
    temporary_assets assets{"lf_ads", {"art"}};
    std::vector<std::string> errors;

    adshow_test() {
        w.add_service(pointers);
        log::set_sink([this](log::level l, std::string_view m) {
            if (l == log::level::error) errors.emplace_back(m);
        });
    }
    // Both hooks refer to members of this fixture, so they are undone here, before those members
    // are destroyed and while the base fixture's world still exists.
    ~adshow_test() override {
        log::reset_sink();
        w.remove_service(pointers);
    }

    // The cast is to a reference, so a world running any other advertisement service throws here
    // instead of yielding null.
    ads_standin& standin() { return dynamic_cast<ads_standin&>(w.ads()); }

    /// Settings with a fill delay and a length in seconds; the button is made after them.
    ads::adshow& button(double fill_delay, double length, bool no_fill = false,
                        const std::string& settings_unit = unit) {
        assets.write("ads.json", "{\"rewarded_unit\": \"" + settings_unit +
                                     "\", \"fill_delay\": " + std::to_string(fill_delay) +
                                     ", \"length\": " + std::to_string(length) +
                                     ", \"no_fill\": " + (no_fill ? "true" : "false") + "}");
        // The indicator starts hidden, so waiting() turns true only once something activates it.
        game_object& indicator = w.create("loading");
        indicator.set_active(false);
        game_object& o = w.create("ad button");
        o.set_position({button_at.x, button_at.y, 0});
        o.add_component<box_collider2d>().set_trigger(true);
        ads::adshow& a = o.add_component<ads::adshow>();
        a.loading = &indicator;
        return a;
    }
    // The frame between touch and lift lets the game see the finger down. No frame follows the
    // lift, so checks made right after this call see the state the press frame left.
    void press_button() {
        finger(1, button_at);
        frames(1);
        lift(1);
    }
    static bool waiting(const ads::adshow& a) { return a.loading->active_self(); }
    // A failed ASSERT leaves only this helper, not the calling test. Finger 2 keeps this touch
    // distinct from finger 1, which pressed the advertisement button.
    void press_close() {
        game_object* close = w.find("ad close");
        ASSERT_NE(close, nullptr);
        finger(2, close->position().xy());
        frames(1);
        lift(2);
    }
};

TEST_F(adshow_test, a_watched_advertisement_leaves_one_case_and_a_second_still_one) {
    ads::adshow& a = button(0.5, 2);
    press_button();
    EXPECT_TRUE(waiting(a));
    EXPECT_FALSE(standin().showing());
    run_for(0.52);
    EXPECT_TRUE(standin().showing());
    EXPECT_FALSE(waiting(a));
    ASSERT_NE(w.find("ad overlay"), nullptr);
    EXPECT_FALSE(profile.exists("adchest")) << "nothing is paid while it runs";
    run_for(2.1);
    EXPECT_FALSE(standin().showing());
    EXPECT_EQ(w.find("ad overlay"), nullptr);
    EXPECT_EQ(profile.read("adchest"), 1);

    press_button();
    run_for(3);
    EXPECT_EQ(profile.read("adchest"), 1) << "only one case can be pending";
    EXPECT_TRUE(errors.empty());
}

// With no fill delay the advertisement must already show in the press frame. The load count is
// compared again after two idle seconds, which would reveal asking that went on after the showing.
TEST_F(adshow_test, a_ready_advertisement_shows_at_the_press_and_one_press_shows_one) {
    ads::adshow& a = button(0, 1);
    press_button();
    EXPECT_TRUE(standin().showing());
    EXPECT_FALSE(waiting(a));
    frames(10);
    EXPECT_EQ(standin().loads_requested(), 1) << "nothing more is asked for once one showed";
    run_for(1.1);
    EXPECT_EQ(profile.read("adchest"), 1);
    const int loads = standin().loads_requested();
    run_for(2);
    EXPECT_FALSE(standin().showing()) << "no second advertisement without a second press";
    EXPECT_EQ(standin().loads_requested(), loads);
}

// The key is written as 0 first, so the final read compares against a known value. The close comes
// about 1 s into a 3 s showing, and the 4 s after it pass the moment when a full watch would have
// ended.
TEST_F(adshow_test, closing_early_pays_nothing) {
    profile.write("adchest", 0);
    button(0, 3);
    press_button();
    run_for(1);
    ASSERT_TRUE(standin().showing());
    press_close();
    EXPECT_FALSE(standin().showing());
    run_for(4);
    EXPECT_EQ(profile.read("adchest"), 0);
    EXPECT_EQ(w.find("ad overlay"), nullptr);
}

// Finger 3 goes down exactly where the hold button lies, yet neither that button nor the input's
// touch count may notice it while the advertisement is up.
TEST_F(adshow_test, while_it_shows_the_game_sees_no_finger) {
    button(0, 3);
    game_object& hold = w.create("hold");
    hold.set_layer(9);
    hold.set_position({-2, 0, 0});
    hold.add_component<box_collider2d>().set_trigger(true);
    auto& held = hold.add_component<movebotton>();
    press_button();
    ASSERT_TRUE(standin().showing());
    finger(3, {-2, 0});
    frames(3);
    EXPECT_FALSE(held.isclicked);
    EXPECT_EQ(w.input().touch_count(), 0);
    EXPECT_TRUE(standin().showing()) << "a touch away from the close button does not close it";
}

// The first showing serves to find where the close button appears and is watched to its end, which
// pays the one case. The advertisement button is then moved to that spot, so a single finger
// position hits both.
TEST_F(adshow_test, the_finger_that_asked_for_it_does_not_close_it_where_the_close_button_shows) {
    ads::adshow& a = button(0, 2);
    press_button();
    ASSERT_TRUE(standin().showing());
    const vec2 close_at = w.find("ad close")->position().xy();
    run_for(2.1);
    ASSERT_FALSE(standin().showing());
    a.object().set_position({close_at.x, close_at.y, 0});  // the button under the close button

    finger(1, close_at);
    // The finger stays down throughout these frames, so it rests on the close button from the
    // moment the advertisement opens.
    frames(10);
    EXPECT_TRUE(standin().showing()) << "the press that asked for it is no press on it";
    lift(1);
    frames(1);
    finger(1, close_at);
    frames(1);
    EXPECT_FALSE(standin().showing()) << "a new press on the close button ends it";
    EXPECT_EQ(profile.read("adchest"), 1) << "from the first, watched one only";
}

// Without a network nothing fills: the indicator stays and one load is asked each frame, no
// more, also when the button is pressed again; leaving the scene ends the asking.
TEST_F(adshow_test, with_no_fill_the_indicator_stays_and_one_load_is_asked_each_frame) {
    // The count is taken after the press frame, so 30 further frames must add exactly 30 loads.
    // Two more presses follow, and 10 frames must still add 10: if each press started its own
    // asking, the sum would be larger.
    ads::adshow& a = button(0, 1, true);
    press_button();
    int before = standin().loads_requested();
    frames(30);
    EXPECT_EQ(standin().loads_requested() - before, 30);
    press_button();
    press_button();
    before = standin().loads_requested();
    frames(10);
    EXPECT_EQ(standin().loads_requested() - before, 10);
    EXPECT_TRUE(waiting(a));
    EXPECT_FALSE(standin().showing());

    // Deactivating the button's object stands in for leaving the scene.
    a.object().set_active(false);
    before = standin().loads_requested();
    frames(10);
    EXPECT_EQ(standin().loads_requested(), before);
}

// The stray unit is loaded five times but may log one error only. The button's own unit fills
// after 0.1 s and runs for 1 s, so the check at about 0.5 s falls within its showing.
TEST_F(adshow_test, a_unit_this_build_does_not_know_never_fills_and_is_logged_once) {
    ads::adshow& a = button(0.1, 1);
    std::unique_ptr<rewarded_ad> stray = standin().create_rewarded("stray-unit");
    for (int i = 0; i < 5; ++i) stray->load({});
    press_button();
    run_for(0.5);
    EXPECT_FALSE(stray->is_loaded());
    EXPECT_TRUE(standin().showing()) << "the button asks for the unit of the settings";
    EXPECT_FALSE(waiting(a));
    // This is an ASSERT because the next line indexes the first error.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("stray-unit"), std::string::npos) << errors[0];
}

// The button is built by hand because the button() helper would write ads.json. The load is asked
// for directly, without a press, and 3 s pass before the check that nothing filled.
TEST_F(adshow_test, missing_settings_mean_no_fill_and_a_line_in_the_log) {
    game_object& o = w.create("ad button");
    auto& a = o.add_component<ads::adshow>();
    a.advertisement()->load({});
    run_for(3);
    EXPECT_FALSE(a.advertisement()->is_loaded());
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("ads.json"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace lf::testing
