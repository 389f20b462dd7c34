// Teammate hire: the teammate waits switched off beside its button; a press with enough money
// pays the price from "money" and switches it on for the rest of the battle.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "bots/botbuy.h"
#include "core/profile_keys.h"
#include "team_fixture.h"

namespace lf::testing {
namespace {

namespace keys = core::keys;

constexpr int price = 300;

// Fixture with one teammate and its hire button. make_waiting_teammate fills buy and notenough, so
// it has to run before a test presses the button or reads either pointer.
class hire : public team_fixture {
protected:
    static constexpr vec2 button_at{-2, 2};
    /// The teammate waits at x = 5; the hero stands at the origin.
    static constexpr float waiting_x = 5;

    hire() { hero_to(0); }

    /// A teammate switched off by its hire button, as the battle lays them out.
    team_bot make_waiting_teammate(bool button_first = false) {
        // The false leaves the teammate asleep, as the button is, so the references between the
        // two are all filled in before either of them wakes.
        team_bot t = make_bot({.name = "teammate", .at = {waiting_x, 0}, .teammate = true, .speed = 0.1f,
                               .alwaysstatic = true},
                              false);
        game_object& button = asleep("hirebutton");
        button.set_position({button_at.x, button_at.y, -1});
        button.add_component<box_collider2d>().set_trigger(true);
        notenough = &button.add_component<animation_player>();
        notenough->clips = {clip("notenough", 1)};
        buy = &button.add_component<bots::botbuy>();
        buy->price = price;
        buy->comp = t.controller;
        buy->comp_1 = t.health;
        buy->comp_2 = t.gun;
        buy->toenable = {t.model, t.gun_object};
        buy->bot = t.object;
        buy->col = t.col;
        buy->rig = t.rb;
        buy->notenoughanim = notenough;
        // Decides which of the two wakes first. With button_first the button is already active
        // when the teammate wakes, and the second activation below changes nothing. Otherwise the
        // teammate wakes first and the button follows.
        if (button_first) button.set_active(true);
        t.object->set_active(true);
        button.set_active(true);
        frames();
        return t;
    }

    // Frames run between finger down and finger up so the game sees the touch held before it ends,
    // and again afterwards so the result of the press is in place when the caller checks it.
    void press_button() {
        finger(1, button_at);
        frames();
        lift(1);
        frames();
    }
    int32_t money() const { return profile.read(keys::money); }

    // The object's name tells the two states apart as well: it stays "teammate" until the hire and
    // reads "Player_" afterwards, which expect_hired checks.
    static void expect_waiting(const team_bot& t) {
        EXPECT_FALSE(t.controller->enabled());
        EXPECT_FALSE(t.health->enabled());
        EXPECT_FALSE(t.gun->enabled());
        EXPECT_FALSE(t.col->enabled());
        EXPECT_TRUE(t.rb->is_kinematic());
        EXPECT_FALSE(t.model->active_self());
        EXPECT_FALSE(t.gun_object->active_self());
        EXPECT_EQ(t.object->name(), "teammate");
    }
    static void expect_hired(const team_bot& t) {
        EXPECT_TRUE(t.controller->enabled());
        EXPECT_TRUE(t.health->enabled());
        EXPECT_TRUE(t.gun->enabled());
        EXPECT_TRUE(t.col->enabled());
        EXPECT_FALSE(t.rb->is_kinematic());
        EXPECT_TRUE(t.model->active_self());
        EXPECT_TRUE(t.gun_object->active_self());
        EXPECT_EQ(t.object->name(), "Player_");
    }

    bots::botbuy* buy = nullptr;
    animation_player* notenough = nullptr;
};

TEST_F(hire, the_teammate_waits_switched_off_and_in_place_while_its_button_is_shown) {
    team_bot t = make_waiting_teammate();
    // The hero walks past: laid out always static, its collider off, it must not drop away.
    hero_to(waiting_x - beside);
    frames(2);
    hero_to(0);
    run_for(1);
    expect_waiting(t);
    // Both coordinates still equal the laid-out ones, so the hero coming near and leaving has
    // neither pushed the teammate nor let it fall.
    EXPECT_FLOAT_EQ(t.x(), waiting_x);
    EXPECT_FLOAT_EQ(t.y(), 0);
}

TEST_F(hire, a_button_woken_before_its_teammate_still_holds_it_off) {
    team_bot t = make_waiting_teammate(true);
    run_for(0.5);
    expect_waiting(t);
}

struct money_case {
    std::string name;
    int32_t money;
    bool hired;
    // GoogleTest finds this by argument-dependent lookup and prints the case name in a failure
    // instead of the raw bytes of the struct.
    friend void PrintTo(const money_case& c, std::ostream* os) { *os << c.name; }
};

class hire_price : public hire, public ::testing::WithParamInterface<money_case> {};

TEST_P(hire_price, goes_through_from_exactly_the_price_and_only_then) {
    const money_case& c = GetParam();
    profile.write(keys::money, c.money);
    team_bot t = make_waiting_teammate();

    press_button();
    if (c.hired) {
        expect_hired(t);
        // With exactly 300 this leaves 0, and with 599 it leaves 299. The whole price goes in one
        // payment and the rest stays.
        EXPECT_EQ(money(), c.money - price);
        EXPECT_FALSE(buy->object().active_self());
        EXPECT_FALSE(notenough->is_playing()) << "no not-enough feedback on a hire";
    } else {
        expect_waiting(t);
        EXPECT_EQ(money(), c.money);
        EXPECT_TRUE(buy->object().active_self());
        EXPECT_TRUE(notenough->is_playing());
    }
}

// The cases sit on both sides of the limit: 300 hires and 299 does not, so the comparison must
// include the price itself. 599 is one short of two prices, so it can pay for a single hire only.
INSTANTIATE_TEST_SUITE_P(money_against_price, hire_price,
                         ::testing::Values(money_case{"exactly_the_price", price, true},
                                           money_case{"one_below", price - 1, false},
                                           money_case{"nothing", 0, false},
                                           money_case{"leaves_less_than_a_price", 2 * price - 1, true}),
                         case_label<money_case>);

TEST_F(hire, a_second_press_right_after_a_hire_pays_nothing) {
    profile.write(keys::money, 3 * price);
    team_bot t = make_waiting_teammate();
    press_button();
    // The first hire hid the button, so this press lands where nothing waits any more. Money goes
    // 900 to 600; a second charge would show as 300.
    press_button();
    EXPECT_EQ(money(), 2 * price);
    expect_hired(t);
}

TEST_F(hire, a_hired_teammate_walks_to_the_hero_and_stops_a_unit_short) {
    profile.write(keys::money, price);
    team_bot t = make_waiting_teammate();
    press_button();
    run_for(2);
    // From x = 5 the teammate closes in on the hero at 0. The upper bound gives a stop at distance
    // 1 a little room for float rounding, and the lower one lets the last movement carry it up to
    // 0.15 inside that distance.
    EXPECT_LE(t.x(), 1.001f);
    EXPECT_GT(t.x(), 0.85f);
}

TEST_F(hire, showing_the_button_again_switches_the_teammate_off_again) {
    profile.write(keys::money, price);
    team_bot t = make_waiting_teammate();
    press_button();
    // Waking the button is what switches the teammate off, so showing it again undoes a hire as
    // well. The 300 already spent stays spent.
    buy->object().set_active(true);
    frames();
    EXPECT_FALSE(t.controller->enabled());
    EXPECT_FALSE(t.health->enabled());
    EXPECT_FALSE(t.col->enabled());
    EXPECT_TRUE(t.rb->is_kinematic());
    EXPECT_EQ(money(), 0) << "nothing is paid back";
}

}  // namespace
}  // namespace lf::testing
