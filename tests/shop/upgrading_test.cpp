// The upgrade button: the price of the next level, what a press takes and raises, and levels
// that were never written or were lost.
#include "shop/upgrading.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text_label.h"
#include "shop_fixture.h"

namespace lf::testing {
namespace {

// The button sleeps until wake, so a test can store money and a level first. The price is read
// from the label and the refusal from the flash object's clip.
class upgrades : public shop_fixture {
protected:
    static constexpr vec2 button_at{2, 0};
    game_object& button = plate("upgrade", button_at);
    game_object& flash = w.create("notenough");
    animation_player& flash_clip = clips_on(flash, {"not_enough"});
    shop::upgrading& up = button.add_component<shop::upgrading>();

    upgrades() {
        up.upgrade = "ak_upgrade";
        up.price = 10;
        up.cost = &w.create("price").add_component<text_label>();
        up.notenough = &flash;
    }
    // The frame after waking lets the button fill its label before a test reads it.
    void wake() {
        button.set_active(true);
        frames();
    }
    std::string shown() const { return up.cost->text(); }
};

TEST_F(upgrades, the_next_level_costs_base_times_l_plus_1_times_l_plus_2) {
    wake();
    // With the base of 10, level 1 costs 10 * 2 * 3 = 60 and level 5 costs 10 * 6 * 7 = 420. The
    // level changes while the button is awake, so the label must follow within one frame.
    for (auto [level, price] :
         {std::pair{1, "60"}, {2, "120"}, {3, "200"}, {4, "300"}, {5, "420"}}) {
        set_key("ak_upgrade", level);
        frames();
        EXPECT_EQ(shown(), price) << "level " << level;
    }
}

TEST_F(upgrades, a_gun_never_upgraded_starts_at_level_1) {
    wake();
    EXPECT_EQ(key("ak_upgrade"), 1);
    EXPECT_EQ(shown(), "60");
}

TEST_F(upgrades, with_59_money_nothing_changes_and_the_button_flashes) {
    // This is one short of the 60 that level 1 asks for.
    set_key("money", 59);
    wake();
    tap(button_at);
    EXPECT_TRUE(flash_clip.is_playing("not_enough"));
    EXPECT_EQ(key("money"), 59);
    EXPECT_EQ(key("ak_upgrade"), 1);
}

TEST_F(upgrades, with_60_money_the_level_rises_and_the_price_follows) {
    set_key("money", 60);
    wake();
    tap(button_at);
    EXPECT_FALSE(flash_clip.is_playing());
    // Money equal to the price is enough and leaves 0; the next price is then 10 * 3 * 4 = 120.
    EXPECT_EQ(key("money"), 0);
    EXPECT_EQ(key("ak_upgrade"), 2);
    EXPECT_EQ(shown(), "120");
}

TEST_F(upgrades, a_stored_level_0_is_repaired_on_the_next_frame) {
    wake();
    set_key("ak_upgrade", 0);
    frames();
    EXPECT_EQ(key("ak_upgrade"), 1);
    EXPECT_EQ(shown(), "60");
}

TEST_F(upgrades, the_button_follows_the_key_the_previewed_gun_hands_it) {
    set_key("money", 1000);
    set_key("awm_upgrade", 3);
    wake();
    // The key changes while the button is awake. Level 3 costs 10 * 4 * 5 = 200, so 1000 falls to
    // 800, and the first gun keeps the level 1 it got on waking.
    up.upgrade = "awm_upgrade";
    frames();
    EXPECT_EQ(shown(), "200");
    tap(button_at);
    EXPECT_EQ(key("awm_upgrade"), 4);
    EXPECT_EQ(key("ak_upgrade"), 1);
    EXPECT_EQ(key("money"), 800);
}

}  // namespace
}  // namespace lf::testing
