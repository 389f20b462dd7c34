// The plain menu button: a click hides one list and then shows the other; a press that is not
// a click, or a listed object that is gone, changes nothing.
#include "platform/show_hide_button.h"

#include <gtest/gtest.h>

#include "platform/camera.h"
#include "platform/collider2d.h"
#include "platform/pointer_router.h"
#include "platform/world.h"

namespace lf {
namespace {

// Each test taps the screen through the world's input instead of calling the button, so a press
// passes through the pointer router before the lists change. The fixture places a camera, a button
// with a box collider and three listed objects, one of them in both lists so that the order of
// hiding and showing can be seen. Results are read from each object's own active flag once the
// tap's frames have run.
class show_hide_button_test : public ::testing::Test {
protected:
    world w;
    pointer_router router;
    show_hide_button* button = nullptr;
    game_object *panel = nullptr, *popup = nullptr, *both = nullptr;
    static constexpr vec2 on_button{640, 360}, elsewhere{100, 100};

    show_hide_button_test() {
        w.add_service(router);
        game_object& cam = w.create("camera");
        cam.set_position({0, 0, -10});
        cam.add_component<camera>();
        game_object& b = w.create("open");
        b.add_component<box_collider2d>();
        button = &b.add_component<show_hide_button>();
        panel = &w.create("panel");
        popup = &w.create("popup");
        popup->set_active(false);
        both = &w.create("both");
        button->hide = {panel, both};
        button->show = {popup, both};
    }
    // The router is declared after the world and so is destroyed first; it is taken out here while
    // both still exist.
    ~show_hide_button_test() override { w.remove_service(router); }

    void tap(vec2 down, vec2 up) {
        w.input().press(0, down);
        // Press, move and release each get their own frame, so they arrive as separate steps.
        w.frame(1.0 / 60);
        w.input().move(0, up);
        w.frame(1.0 / 60);
        w.input().release(0);
        w.frame(1.0 / 60);
    }
};

TEST_F(show_hide_button_test, a_click_hides_then_shows) {
    tap(on_button, on_button);
    EXPECT_FALSE(panel->active_self());
    EXPECT_TRUE(popup->active_self());
    EXPECT_TRUE(both->active_self()) << "in both lists: shown last";
}

TEST_F(show_hide_button_test, a_press_released_elsewhere_changes_nothing) {
    tap(on_button, elsewhere);
    EXPECT_TRUE(panel->active_self());
    EXPECT_FALSE(popup->active_self());
}

TEST_F(show_hide_button_test, objects_gone_are_skipped) {
    w.destroy(*popup);
    w.frame(1.0 / 60);
    tap(on_button, on_button);
    EXPECT_FALSE(panel->active_self());
}

}  // namespace
}  // namespace lf
