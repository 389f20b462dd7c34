// Press feedback on plain buttons: grey (or the laid-out pressed colour) and a click while the
// finger is down, the laid-out colour again once it is lifted anywhere.
#include "shop/colorchange.h"

#include <gtest/gtest.h>

#include "shop_fixture.h"

namespace lf::testing {
namespace {

class colour_change : public shop_fixture {
protected:
    static constexpr color laid_out{0.2f, 0.6f, 1.0f, 0.5f};
    game_object& button = plate("button", {1, 1});
    sound_source& click = click_on(button);
    shop::colorchange& change = button.add_component<shop::colorchange>();
    sprite_renderer& sprite = *button.get_component<sprite_renderer>();

    colour_change() { sprite.set_color(laid_out); }
    void wake() {
        button.set_active(true);
        frames();
    }
};

TEST_F(colour_change, zero_pressed_colour_greys_while_pressed_and_keeps_alpha) {
    wake();
    finger(1, {1, 1});
    frames(3);
    EXPECT_EQ(sprite.color(), (color{0.784f, 0.784f, 0.784f, 0.5f}));
    EXPECT_TRUE(click.is_playing());
    finger(1, {-5, -3});  // dragged off the button before lifting
    frames();
    lift(1);
    frames();
    EXPECT_EQ(sprite.color(), laid_out);
}

TEST_F(colour_change, a_laid_out_pressed_colour_is_used_as_it_is) {
    change.needcolor = {1, 0, 0, 1};
    wake();
    finger(1, {1, 1});
    frames();
    EXPECT_EQ(sprite.color(), (color{1, 0, 0, 1}));
}

TEST_F(colour_change, disabling_while_pressed_restores_the_colour) {
    wake();
    finger(1, {1, 1});
    frames();
    change.set_enabled(false);
    EXPECT_EQ(sprite.color(), laid_out);
}

TEST_F(colour_change, a_press_elsewhere_changes_nothing) {
    wake();
    finger(1, {-4, -2});
    frames();
    EXPECT_EQ(sprite.color(), laid_out);
    EXPECT_FALSE(click.is_playing());
}

}  // namespace
}  // namespace lf::testing
