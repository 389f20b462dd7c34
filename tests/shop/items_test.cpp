// Shop items and the buy box: what the box shows for an equipped, owned, for-sale and
// achievement item, what a press on it buys or equips, and the item kinds (consumables, next
// values, conditions) with their previews.
#include <gtest/gtest.h>

#include <string>

#include "item_fixture.h"

namespace lf::testing {
namespace {

// Taps items and the buy box in a simulated shop and checks the labels, the price and the profile
// keys that result. A tap writes a preview value under "test" plus the item's name and puts the
// item in the box, which works out labels and cost from the profile. A press on the box then
// equips or buys: it stores the item's value under its name, takes the cost and marks the item
// owned under name plus value. The box lets a bought item go, so a repeat purchase needs a new tap
// on the item first.
class items : public item_fixture {};

struct state_case {
    const char* name;
    int stored_value;  ///< K; the item is V = 3
    int owned_flag;    ///< K + V; -1 leaves it absent
    int price;
    bool equipbutton;
    const char* labels;
    int cost;
};

class item_states : public items, public ::testing::WithParamInterface<state_case> {};

TEST_P(item_states, the_box_shows_the_items_state) {
    const state_case c = GetParam();
    set_key("hat", c.stored_value);
    // A flag of -1 skips the write, so the row tests an item whose ownership key does not exist
    // yet.
    if (c.owned_flag >= 0) set_key("hat3", c.owned_flag);
    box.equipbutton = c.equipbutton;
    auto& hat = item("hat", 3, c.price);
    tap(hat.object());
    EXPECT_EQ(labels(), c.labels);
    EXPECT_EQ(box.cost, c.cost);
    EXPECT_EQ(price_text.text(), std::to_string(c.cost));
}

// The equipped row has an ownership flag of 0 and still costs 0, so wearing an item is enough to
// make it free. The achievement row differs from for_sale only in its price: 667 brings up the
// notice in place of the buy label, and an ownership flag of 1 turns that into confirm.
INSTANTIATE_TEST_SUITE_P(
    table, item_states,
    ::testing::Values(state_case{"for_sale", 1, -1, 500, false, "buy cost", 500},
                      state_case{"owned", 1, 1, 500, false, "confirm", 0},
                      state_case{"equipped", 3, 0, 500, false, "confirm", 0},
                      state_case{"equipped_on_an_equip_button", 3, 1, 500, true, "equipped", 0},
                      state_case{"owned_on_an_equip_button", 1, 1, 500, true, "confirm", 0},
                      state_case{"achievement", 1, -1, 667, false, "achievement", 667},
                      state_case{"achievement_unlocked", 1, 1, 667, false, "confirm", 0}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(items, with_600_money_a_500_item_is_bought_then_free) {
    set_key("money", 600);
    auto& hat = item("hat", 3, 500);
    EXPECT_FALSE(box_object.active_self()) << "an empty box hides itself";
    tap(hat.object());
    EXPECT_EQ(key("hat3"), 0) << "the ownership flag is created when the box first shows it";
    press_box();
    EXPECT_EQ(key("hat"), 3);
    EXPECT_EQ(money(), 100);
    EXPECT_EQ(key("hat3"), 1);
    EXPECT_FALSE(box_object.active_self()) << "after a buy the box lets its item go";
    // The item is now both worn and owned, so the box offers it at 0 and the second press leaves
    // the remaining 600 - 500 = 100 alone.
    tap(hat.object());
    EXPECT_EQ(box.cost, 0);
    press_box();
    EXPECT_EQ(money(), 100);
}

TEST_F(items, with_400_money_the_box_flashes_and_writes_nothing) {
    set_key("money", 400);
    set_key("hat", 1);
    auto& hat = item("hat", 3, 500);
    tap(hat.object());
    press_box();
    EXPECT_TRUE(flash_clip.is_playing("not_enough"));
    // A refused purchase must leave all three keys as they were: the worn value, the money and the
    // ownership flag.
    EXPECT_EQ(key("hat"), 1);
    EXPECT_EQ(money(), 400);
    EXPECT_EQ(key("hat3"), 0);
}

TEST_F(items, an_achievement_item_is_greyed_and_silent_until_its_flag_is_1) {
    // More than the 667 price, so the refusal below cannot come from a lack of money.
    set_key("money", 5000);
    auto& head = item("head", 6, 667);
    tap(head.object());
    const color grey{0.784f, 0.784f, 0.784f, 1};
    EXPECT_EQ(box_object.get_component<sprite_renderer>()->color(), grey);
    press_box();
    EXPECT_FALSE(flash_clip.is_playing());
    EXPECT_EQ(money(), 5000);
    EXPECT_NE(key("head"), 6);

    // The item is still in the box and is not tapped again: one frame is enough for the box to
    // notice the new flag and bring back its own colour.
    set_key("head6", 1);  // the quest that unlocks it has paid out
    frames();
    EXPECT_EQ(labels(), "confirm");
    EXPECT_EQ(box_object.get_component<sprite_renderer>()->color(), box_colour)
        << "the button no longer looks disabled";
    press_box();
    EXPECT_EQ(key("head"), 6);
    EXPECT_EQ(money(), 5000);
}

TEST_F(items, a_consumable_costs_its_price_on_every_buy) {
    set_key("money", 250);
    auto& dose = item("extramed", 1, 100);
    dose.notpermanent = true;
    for (int buy = 0; buy < 2; ++buy) {
        // The tap belongs inside the loop because a purchase empties the box. Two purchases take
        // 250 to 150 and then 50, so the third, at 100, is refused.
        tap(dose.object());
        EXPECT_EQ(labels(), "buy cost");
        press_box();
    }
    EXPECT_EQ(money(), 50);
    EXPECT_EQ(key("extramed1"), 1) << "each buy still writes the ownership flag";
    tap(dose.object());
    press_box();
    EXPECT_EQ(money(), 50);
    EXPECT_TRUE(flash_clip.is_playing());
}

TEST_F(items, a_plus_item_offers_the_next_value) {
    set_key("money", 1000);
    set_key("medbag", 2);
    auto& bag = item("medbag", 0, 300);
    bag.plus = true;
    // The flag was set after the item woke, so a frame has to pass before the laid-out 0 is
    // replaced by the stored value plus one, 2 + 1 = 3.
    frames();
    EXPECT_EQ(bag.thingcolor, 3);
    tap(bag.object());
    press_box();
    EXPECT_EQ(key("medbag"), 3);
    EXPECT_EQ(money(), 700);
    frames();
    EXPECT_EQ(bag.thingcolor, 4);
    tap(bag.object());
    // Owning value 3 does not cover value 4, which has an ownership key of its own, so the full
    // price returns.
    EXPECT_EQ(box.cost, 300) << "the next value is for sale again";
}

TEST_F(items, conditions_that_make_a_press_do_nothing) {
    set_key("hat", 3);
    auto& worn = item("hat", 3, 500, {3, 1});
    worn.onlywhenno = true;
    auto& locked = item("coat", 2, 500, {-3, 1});
    locked.hashideparametr = true;
    locked.parametrname = "armor";
    locked.parametr = 2;
    set_key("armor", 1);
    // A worn item enters the box when it is shown, without a tap. Emptying the box by hand means
    // that anything found in it later came from a tap.
    box.sell = nullptr;
    frames();

    tap(worn.object());
    tap(locked.object());
    EXPECT_FALSE(box_object.active_self());
    // A missing preview key shows that the tap stopped before the preview, and also that entering
    // the box on being shown writes none.
    EXPECT_FALSE(profile.exists("testhat"));
    EXPECT_FALSE(profile.exists("testcoat"));

    // With "armor" at 1 the item ignored the tap; at the 2 it asks for, the same tap writes the
    // preview and fills the box.
    set_key("armor", 2);
    tap(locked.object());
    EXPECT_EQ(key("testcoat"), 2);
    EXPECT_EQ(box.sell.get(), &locked.object());
}

TEST_F(items, a_banned_item_resets_the_preview_and_empties_the_box) {
    set_key("hat", 1);
    auto& hat = item("hat", 3, 500, {3, 1});
    auto& banned = item("hat", 4, 500, {-3, 1});
    banned.ban = true;
    tap(hat.object());
    EXPECT_EQ(key("testhat"), 3);
    tap(banned.object());
    // Back to the worn value 1: neither the 3 tried on before nor the banned item's own 4 remains.
    EXPECT_EQ(key("testhat"), 1);
    EXPECT_FALSE(box_object.active_self());
}

TEST_F(items, leaving_the_page_resets_the_preview_and_the_box) {
    set_key("hat", 1);
    game_object& page = w.create("page");
    // Left asleep so that it can be placed under the page before it wakes; hiding the page then
    // hides the item too.
    auto& hat = item("hat", 3, 500, {3, 1}, false);
    hat.object().set_parent(&page);
    hat.object().set_active(true);
    frames();
    tap(hat.object());
    EXPECT_EQ(key("testhat"), 3);
    // No frame runs before the checks, so the reset must be done as part of hiding the page.
    page.set_active(false);
    EXPECT_EQ(key("testhat"), 1);
    EXPECT_FALSE(box.sell);
}

TEST_F(items, an_equipped_item_enters_the_box_when_shown) {
    set_key("hat", 3);
    auto& hat = item("hat", 3, 500);
    EXPECT_EQ(box.sell.get(), &hat.object());
    EXPECT_TRUE(box_object.active_self());
}

TEST_F(items, an_ownership_flag_other_than_0_or_1_is_never_charged_unseen) {
    set_key("money", 600);
    set_key("hat", 1);
    auto& for_sale = item("hat", 4, 500, {3, 1});
    auto& odd = item("hat", 3, 500, {-3, 1});
    set_key("hat3", 2);  // a prize that added to the flag
    // Tapping the 500 item first gives the box a cost to carry over. The second tap must replace
    // it with 0, or the press would charge for an item shown as free.
    tap(for_sale.object());
    tap(odd.object());
    EXPECT_EQ(box.cost, 0);
    press_box();
    EXPECT_EQ(money(), 600) << "the box showed 0, so it takes 0";
    EXPECT_EQ(key("hat"), 3);
}

// An upgrade level and the damage shown for it. From a base of 20 the steps grow by 4 each time:
// 20 + 4 = 24, + 8 = 32, + 12 = 44, + 16 = 60.
struct damage_case {
    int level;
    int shown;
};

class damage_line : public items, public ::testing::WithParamInterface<damage_case> {};

TEST_P(damage_line, base_20_at_each_level) {
    set_key("ak_upgrade", GetParam().level);
    set_key("gun", 1);
    game_object& line = w.create("damage");
    game_object& upgrade_button = w.create("upgrade");
    upgrade_button.set_active(false);
    // Created asleep so that the gun fields are complete before activation.
    auto& ak = item("gun", 7, 500, {3, 1}, false);
    ak.forgun = true;
    ak.gunnumber = 7;
    ak.isupgradeble = true;
    // Names the profile key that holds this gun's upgrade level, the one written at the top of the
    // test.
    ak.gun = "ak_upgrade";
    ak.damage = 20;
    ak.statistic = &line.add_component<text_label>();
    ak.upgradebutton = &upgrade_button;
    ak.object().set_active(true);
    frames();
    tap(ak.object());
    EXPECT_EQ(key("testgun"), 7);
    EXPECT_EQ(ak.statistic->text(), "DAMAGE : " + std::to_string(GetParam().shown));
    EXPECT_TRUE(upgrade_button.active_self());
}

INSTANTIATE_TEST_SUITE_P(levels, damage_line,
                         ::testing::Values(damage_case{1, 20}, damage_case{2, 24},
                                           damage_case{3, 32}, damage_case{4, 44},
                                           damage_case{5, 60}));

TEST_F(items, a_gun_that_cannot_be_upgraded_shows_its_base_damage_and_no_button) {
    // A stored level of 4 would raise the figure if it were used. `isupgradeble` is left unset
    // here, so the line shows the plain 60.
    set_key("rpg_upgrade", 4);
    game_object& upgrade_button = w.create("upgrade");
    auto& rpg = item("gun", 10, 900, {3, 1}, false);
    rpg.forgun = true;
    rpg.gunnumber = 10;
    rpg.gun = "rpg_upgrade";
    rpg.damage = 60;
    rpg.statistic = &w.create("damage").add_component<text_label>();
    rpg.upgradebutton = &upgrade_button;
    rpg.object().set_active(true);
    tap(rpg.object());
    EXPECT_EQ(rpg.statistic->text(), "DAMAGE : 60");
    // The button was created visible, so the tap or the waking of the item has to hide it.
    EXPECT_FALSE(upgrade_button.active_self());
}

}  // namespace
}  // namespace lf::testing
