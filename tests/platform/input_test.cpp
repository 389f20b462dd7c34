// Device input: SDL events into the input state (copies, order, taps, movement, letterboxing,
// focus loss) and keyboard keys holding on-screen buttons through key fingers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/collider2d.h"
#include "platform/device_input.h"
#include "platform/key_bindings.h"
#include "platform/log.h"
#include "platform/scene_manager.h"
#include "platform/world.h"
#include "sdl_events.h"

namespace lf {
namespace {
using namespace lf::testing;
using ids = std::vector<int64_t>;

// Keeps the order of the touches, so comparing two lists also checks which finger came first.
ids finger_ids(const input_state& in) {
    ids out;
    for (const touch& t : in.touches()) out.push_back(t.id);
    return out;
}

class device_test : public ::testing::Test {
protected:
    // Members are built before this body runs, so dev is ready to be added. It is declared after w
    // and destroyed before it, which is why the destructor takes it out of the world.
    device_test() { w.add_service(dev); }
    ~device_test() override { w.remove_service(dev); }
    // Runs no frame, so a whole batch counts as arriving between two frames. Tests call frame()
    // before they read in().
    void send(const std::vector<SDL_Event>& events) {
        for (const SDL_Event& e : events) dev.handle(e);
    }
    void frame() { w.frame(1.0 / 60); }
    // A reference to the current state, not a copy: values needed after a later frame() must be
    // saved first, as the tests do with finger_ids().
    const input_state& in() { return w.input(); }

    world w;
    device_input dev;
};

TEST_F(device_test, copies_sdl_makes_do_not_count_twice) {
    // Each real event comes with the copy SDL makes of it in the other device's events.
    struct case_ {
        const char* name;
        std::vector<SDL_Event> down, move, up;
        // Either mouse_finger, or 0 to stand for a touch, whose id is then only required not to be
        // negative.
        int64_t finger;
    };
    // SDL puts this mark in the mouse id of events it makes from touches; the mark below is the
    // touch id of finger events it makes from the mouse.
    const Uint32 touch_copy = SDL_TOUCH_MOUSEID;
    const SDL_TouchID mouse_copy = SDL_MOUSE_TOUCHID;
    // In the moves the copy points somewhere else than the real event: the real one goes to window
    // y 300, the copies to 0.1 * 720 = 72 and to 100. A copy that was taken would therefore show
    // in the position as well as in the count.
    std::vector<case_> cases = {
        {"mouse click with a touch copy",
         {mouse_button(SDL_MOUSEBUTTONDOWN, 640, 360),
          finger_event(SDL_FINGERDOWN, 0.5f, 0.5f, 0, mouse_copy)},
         {mouse_motion(640, 300), finger_event(SDL_FINGERMOTION, 0.5f, 0.1f, 0, mouse_copy)},
         {mouse_button(SDL_MOUSEBUTTONUP, 640, 300),
          finger_event(SDL_FINGERUP, 0.5f, 0.1f, 0, mouse_copy)},
         mouse_finger},
        {"touch with a mouse copy",
         {finger_event(SDL_FINGERDOWN, 0.5f, 0.5f, 4),
          mouse_button(SDL_MOUSEBUTTONDOWN, 640, 360, touch_copy)},
         {finger_event(SDL_FINGERMOTION, 0.5f, 300.0f / 720, 4),
          mouse_motion(640, 100, touch_copy)},
         {finger_event(SDL_FINGERUP, 0.5f, 300.0f / 720, 4),
          mouse_button(SDL_MOUSEBUTTONUP, 640, 100, touch_copy)},
         0},
    };
    // The cases share one dev, so each must end with no finger down before the next begins.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        send(c.down);
        frame();
        ASSERT_EQ(in().touch_count(), 1);
        int64_t id = in().get_touch(0).id;
        if (c.finger == mouse_finger)
            EXPECT_EQ(id, mouse_finger);
        else
            EXPECT_GE(id, 0);
        send(c.move);
        frame();
        ASSERT_EQ(in().touch_count(), 1);
        EXPECT_NEAR(in().get_touch(0).position.y, 420, 1e-3);  // window y 300 is screen y 420
        // The press was at window y 360, which is screen y 360; the move to 420 gives 60 upwards.
        EXPECT_NEAR(in().pointer_delta_y(), 60, 1e-3);
        send(c.up);
        frame();
        EXPECT_EQ(in().touch_count(), 0);
    }
}

TEST_F(device_test, touch_copies_leave_a_held_mouse_alone) {
    const Uint32 touch_copy = SDL_TOUCH_MOUSEID;
    // The mouse is held at (100, 100) while a touch and its mouse copies arrive at the window's
    // centre. Taking the copies would drag the mouse finger there.
    send({mouse_button(SDL_MOUSEBUTTONDOWN, 100, 100), finger_event(SDL_FINGERDOWN, 0.5f, 0.5f, 4),
          mouse_motion(640, 360, touch_copy),
          mouse_button(SDL_MOUSEBUTTONDOWN, 640, 360, touch_copy)});
    frame();
    // SDL calls this touch finger 4, but dev gives out its own ids, counting from 0.
    ASSERT_EQ(finger_ids(in()), (ids{mouse_finger, 0}));
    EXPECT_EQ(in().get_touch(0).position, (vec2{100, 620}));
    // The copied button release must not lift the real mouse button, which is still down.
    send({finger_event(SDL_FINGERUP, 0.5f, 0.5f, 4),
          mouse_button(SDL_MOUSEBUTTONUP, 640, 360, touch_copy)});
    frame();
    EXPECT_EQ(finger_ids(in()), (ids{mouse_finger}));
}

TEST_F(device_test, fingers_keep_the_order_they_went_down) {
    // Two touch devices may both report a finger 7: they are different fingers.
    send({finger_event(SDL_FINGERDOWN, 0.1f, 0.5f, 7, 1),
          mouse_button(SDL_MOUSEBUTTONDOWN, 640, 360),
          finger_event(SDL_FINGERDOWN, 0.9f, 0.5f, 7, 2)});
    frame();
    ids before = finger_ids(in());
    ASSERT_EQ(before.size(), 3u);
    EXPECT_EQ(before[1], mouse_finger);
    // The finger number alone cannot tell these two apart; the touch device's id has to be part of
    // the key.
    EXPECT_NE(before[0], before[2]);
    EXPECT_NEAR(in().get_touch(0).position.x, 128, 1e-3);
    EXPECT_NEAR(in().get_touch(2).position.x, 1152, 1e-3);
    EXPECT_TRUE(in().primary_held());

    // Only the finger 7 of device 1 lifts; the one of device 2 stays and keeps its id.
    send({finger_event(SDL_FINGERUP, 0.1f, 0.5f, 7, 1)});
    frame();
    EXPECT_EQ(finger_ids(in()), (ids{mouse_finger, before[2]}));
    EXPECT_NEAR(in().pointer_position().x, 640, 1e-3);  // the mouse is the first finger now

    send({finger_event(SDL_FINGERDOWN, 0.3f, 0.5f, 7, 1)});  // a new finger goes to the back
    frame();
    ids after = finger_ids(in());
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], mouse_finger);
    EXPECT_NE(after[2], before[0]);  // ids are not reused
}

// A finger that went down since the last frame is kept for one frame even if its release has
// already come. A finger that a frame has already shown lifts at once.
TEST_F(device_test, taps_within_one_frame_are_seen_for_one_frame) {
    struct case_ {
        const char* name;
        std::vector<SDL_Event> before, batch;
        std::vector<int> counts;  ///< fingers down after each frame, from the batch's frame on
    };
    auto tdown = finger_event(SDL_FINGERDOWN, 0.5f, 0.5f, 1);
    auto tmove = finger_event(SDL_FINGERMOTION, 0.6f, 0.5f, 1);
    auto tup = finger_event(SDL_FINGERUP, 0.6f, 0.5f, 1);
    auto mdown = mouse_button(SDL_MOUSEBUTTONDOWN, 100, 100);
    auto mup = mouse_button(SDL_MOUSEBUTTONUP, 100, 100);
    std::vector<case_> cases = {
        {"touch tap", {}, {tdown, tup}, {1, 0}},
        {"tap with a move", {}, {tdown, tmove, tup}, {1, 0}},
        {"mouse double click", {}, {mdown, mup, mdown, mup}, {1, 0, 1, 0}},
        {"a finger already down lifts at once", {tdown}, {tmove, tup}, {0, 0}},
        {"an old finger lifts and a new one taps", {mdown}, {mup, tdown, tup}, {1, 0}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The frame after this makes the earlier fingers already seen, which is what separates the
        // last two cases from plain taps.
        send(c.before);
        frame();
        send(c.batch);
        std::vector<int> seen;
        // No events are sent inside this loop, so counts after the first come from what dev held
        // back. The double click gives 1, 0, 1, 0: the empty frame between lets the game see two
        // presses of the same finger.
        for (size_t i = 0; i < c.counts.size(); ++i) {
            frame();
            seen.push_back(in().touch_count());
        }
        EXPECT_EQ(seen, c.counts);
    }
}

// The press is at x 640 and the move ends at 0.25 * 1280 = 320. The one frame that shows the tap
// must use the later point, although the release has come too.
TEST_F(device_test, tap_keeps_its_last_position_for_its_frame) {
    send({finger_event(SDL_FINGERDOWN, 0.5f, 0.5f, 1),
          finger_event(SDL_FINGERMOTION, 0.25f, 0.5f, 1),
          finger_event(SDL_FINGERUP, 0.25f, 0.5f, 1)});
    frame();
    ASSERT_EQ(in().touch_count(), 1);
    EXPECT_NEAR(in().get_touch(0).position.x, 320, 1e-3);
}

TEST_F(device_test, vertical_movement_of_the_first_finger_per_frame) {
    send(
        {mouse_button(SDL_MOUSEBUTTONDOWN, 100, 500), finger_event(SDL_FINGERDOWN, 0.5f, 0.5f, 1)});
    frame();
    // Appearing is not movement: there is no earlier position to measure from.
    EXPECT_EQ(in().pointer_delta_y(), 0);
    // Window y grows downwards: 500 -> 470 is 30 pixels up. The second finger does not count.
    send({mouse_motion(100, 480), finger_event(SDL_FINGERMOTION, 0.5f, 0.1f, 1),
          mouse_motion(120, 470)});
    // Both mouse moves add up within the frame. The second finger went 0.4 * 720 = 288 pixels up
    // and would spoil the result if it counted.
    frame();
    EXPECT_NEAR(in().pointer_delta_y(), 30, 1e-3);
    // Without new events the movement falls back to zero and is not repeated.
    frame();
    EXPECT_EQ(in().pointer_delta_y(), 0);
    // Movement with the button up is not a finger.
    send({mouse_button(SDL_MOUSEBUTTONUP, 120, 470), finger_event(SDL_FINGERUP, 0.5f, 0.1f, 1)});
    frame();
    // The press is of the right button, which makes no finger either.
    send({mouse_motion(100, 100), mouse_button(SDL_MOUSEBUTTONDOWN, 50, 50, 0, SDL_BUTTON_RIGHT)});
    frame();
    EXPECT_EQ(in().touch_count(), 0);
    EXPECT_EQ(in().pointer_delta_y(), 0);
}

TEST_F(device_test, letterboxed_windows_map_onto_the_picture) {
    struct case_ {
        const char* name;
        vec2 window, points;  ///< drawable pixels; mouse units (zero: the same)
        vec2 at;              ///< in mouse units, origin top left
        vec2 screen;          ///< expected game screen point
    };
    // A 1024x768 window holds a 1024x576 picture with bars of (768 - 576) / 2 = 96. Window y 672
    // is the picture's bottom edge, so y 20 becomes 672 - 20 = 652 and y 760 becomes -88. Points
    // in the bars are not clamped: they lie outside the picture. At 2000x900 the side bars are 200
    // wide, so x 100 becomes -100.
    std::vector<case_> cases = {
        {"16:9 bottom left", {1600, 900}, {}, {0, 900}, {0, 0}},
        {"16:9 top right", {1600, 900}, {}, {1600, 0}, {1600, 900}},
        {"4:3 picture bottom left", {1024, 768}, {}, {0, 672}, {0, 0}},
        {"4:3 picture top right", {1024, 768}, {}, {1024, 96}, {1024, 576}},
        {"4:3 upper bar", {1024, 768}, {}, {512, 20}, {512, 652}},
        {"4:3 lower bar", {1024, 768}, {}, {512, 760}, {512, -88}},
        {"wide window side bar", {2000, 900}, {}, {100, 450}, {-100, 450}},
        {"wide window picture top right", {2000, 900}, {}, {1800, 0}, {1600, 900}},
        {"high density: mouse units are half pixels",
         {1600, 900},
         {800, 450},
         {800, 0},
         {1600, 900}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        letterbox box = letterbox::fit(c.window, 16.0f / 9.0f);
        dev.set_letterbox(box, c.points);
        // Finger events carry fractions of the window, so the point is divided by the window size
        // in the units it is given in.
        vec2 points = c.points.x > 0 ? c.points : c.window;
        // The same point is pressed once with the mouse and once with a finger, and both must land
        // on the same screen point.
        std::vector<std::pair<SDL_Event, SDL_Event>> presses = {
            {mouse_button(SDL_MOUSEBUTTONDOWN, static_cast<int>(c.at.x), static_cast<int>(c.at.y)),
             mouse_button(SDL_MOUSEBUTTONUP, 0, 0)},
            {finger_event(SDL_FINGERDOWN, c.at.x / points.x, c.at.y / points.y, 3),
             finger_event(SDL_FINGERUP, 0, 0, 3)},
        };
        for (auto& [down, up] : presses) {
            send({down});
            frame();
            ASSERT_EQ(in().touch_count(), 1);
            EXPECT_NEAR(in().get_touch(0).position.x, c.screen.x, 0.01);
            EXPECT_NEAR(in().get_touch(0).position.y, c.screen.y, 0.01);
            // The release and its frame leave nothing down, so the next press is again the only
            // touch.
            send({up});
            frame();
        }
    }
}

// Keys and focus ---------------------------------------------------------------------------

class keys_test : public device_test {
protected:
    keys_test() {
        // The base constructor has already added dev, so keys is the second service in the world.
        w.add_service(keys);
        // Two keys share btnright, and "later" names an object that no scene here contains; a test
        // creates it.
        load(
            R"({"key_bindings": {"D": "btnright", "Right": "btnright", "A": "btnleft", "W": "later"}})");
        // 120 pixels per unit (view size 3 on a 720-pixel screen), camera at (2, 1).
        cam = &w.create("camera");
        cam->set_tag("MainCamera");
        cam->add_component<camera>();
        cam->set_position({2, 1, -10});
        // With the camera at (2, 1), x is 640 + (3 - 2) * 120 and y is 360 + (0.5 - 1) * 120.
        w.create("btnright").set_position({3, 0.5f, 0});  // screen (760, 300)
        w.create("btnleft").set_position({1, 0.5f, 0});   // screen (520, 300)
        // Tests load further scenes to change the bindings, and the camera and buttons must
        // outlive that.
        for (game_object* o : w.all_objects()) w.keep_across_loads(*o);
    }
    // Runs before the base destructor and before keys is destroyed, so the world lets go of keys
    // while it still exists.
    ~keys_test() override { w.remove_service(keys); }
    void load(const std::string& settings) {
        // The number gives each load its own scene name. The constructor uses keys_1, so the first
        // load inside a test is keys_2.
        w.scenes().load_file(settings_scene("keys_" + std::to_string(++loads), settings));
    }
    // Goes to keys alone; dev does not see key events in these tests.
    void key(Uint32 type, SDL_Keycode k) { keys.handle(key_event(type, k)); }
    // The index is the order in which fingers went down, not an id. Check touch_count() first.
    vec2 touch_at(int i) { return in().get_touch(i).position; }

    key_bindings keys;
    game_object* cam = nullptr;
    int loads = 0;
};

TEST_F(keys_test, key_holds_its_button_and_follows_the_camera) {
    key(SDL_KEYDOWN, SDLK_d);
    frame();
    ASSERT_EQ(in().touch_count(), 1);
    EXPECT_TRUE(is_key_finger(in().get_touch(0).id));
    EXPECT_NEAR(touch_at(0).x, 760, 1e-3);
    EXPECT_NEAR(touch_at(0).y, 300, 1e-3);
    // No key event follows: the held finger is placed anew in the frame. One unit to the right
    // moves the button 120 pixels left, from 760 to 640.
    cam->translate({1, 0, 0});
    frame();
    EXPECT_NEAR(touch_at(0).x, 640, 1e-3);
    key(SDL_KEYUP, SDLK_d);
    frame();
    EXPECT_EQ(in().touch_count(), 0);
}

TEST_F(keys_test, key_finger_rests_on_the_collider_centre) {
    game_object& right = *w.find("btnright");
    right.set_local_scale({2, 1, 1});
    // The offset is scaled with the object: x is 3 + 0.5 * 2 = 4, y is 0.5 + 0.25. On screen that
    // is 640 + 2 * 120 = 880 and 360 - 0.25 * 120 = 330.
    right.add_component<box_collider2d>().set_offset({0.5f, 0.25f});  // centre at world (4, 0.75)
    key(SDL_KEYDOWN, SDLK_d);
    frame();
    ASSERT_EQ(in().touch_count(), 1);
    EXPECT_NEAR(touch_at(0).x, 880, 1e-3);
    EXPECT_NEAR(touch_at(0).y, 330, 1e-3);
}

TEST_F(keys_test, keys_of_one_button_share_a_finger_and_the_mouse_is_another) {
    key(SDL_KEYDOWN, SDLK_d);
    frame();
    send({mouse_button(SDL_MOUSEBUTTONDOWN, 100, 100)});
    // D already holds btnright, so this adds no finger, while the A key below holds another button
    // and does.
    key(SDL_KEYDOWN, SDLK_RIGHT);
    key(SDL_KEYDOWN, SDLK_a);
    frame();
    ids now = finger_ids(in());
    ASSERT_EQ(now.size(), 3u);  // right, mouse, left: in the order they went down
    EXPECT_EQ(now[1], mouse_finger);
    EXPECT_TRUE(is_key_finger(now[0]) && is_key_finger(now[2]) && now[0] != now[2]);
    EXPECT_NEAR(touch_at(2).x, 520, 1e-3);
    key(SDL_KEYUP, SDLK_d);
    frame();
    // A button's finger lifts when the last of its keys is released, and until then it keeps its
    // id and place.
    EXPECT_EQ(finger_ids(in()), now);  // Right still holds it
    key(SDL_KEYUP, SDLK_RIGHT);
    frame();
    EXPECT_EQ(finger_ids(in()), (ids{mouse_finger, now[2]}));
}

// Keys follow the same rule as taps: the release waits until one frame has shown the finger.
TEST_F(keys_test, key_tapped_within_one_frame_holds_for_one_frame) {
    key(SDL_KEYDOWN, SDLK_d);
    key(SDL_KEYUP, SDLK_d);
    frame();
    EXPECT_EQ(in().touch_count(), 1);
    frame();
    EXPECT_EQ(in().touch_count(), 0);
}

TEST_F(keys_test, missing_object_holds_nothing_until_it_exists) {
    key(SDL_KEYDOWN, SDLK_w);
    frame();
    EXPECT_EQ(in().touch_count(), 0);
    game_object& later = w.create("later");
    later.set_position({2, 1, 0});
    // W is still down, so the finger appears without a new key event. The object sits at the
    // camera's position, the middle of the screen.
    frame();
    ASSERT_EQ(in().touch_count(), 1);
    EXPECT_NEAR(touch_at(0).x, 640, 1e-3);
    later.set_active(false);  // inactive objects are not found
    frame();
    EXPECT_EQ(in().touch_count(), 0);
}

TEST_F(keys_test, bindings_follow_the_scene) {
    key(SDL_KEYDOWN, SDLK_d);
    frame();
    ASSERT_EQ(in().touch_count(), 1);
    // Loading changes what D is bound to but does not release it.
    load(R"({"key_bindings": {"D": "btnleft"}})");
    frame();
    ASSERT_EQ(in().touch_count(), 1);  // the key still down now holds the other button
    EXPECT_NEAR(touch_at(0).x, 520, 1e-3);
    // A scene without bindings leaves D with no button, so its finger lifts though the key is
    // still down.
    load("{}");
    frame();
    EXPECT_EQ(in().touch_count(), 0);
    EXPECT_EQ(keys.target_of(SDLK_d), nullptr);
}

TEST_F(keys_test, bad_bindings_are_logged_naming_the_key_and_skipped) {
    std::vector<std::string> errors;
    // The sink writes into a local vector, so it is reset before the first ASSERT that could leave
    // the test.
    log::set_sink([&](log::level l, std::string_view m) {
        if (l == log::level::error) errors.emplace_back(m);
    });
    // One name that is no key, one value that is no object name, and one good entry that must
    // survive both.
    load(R"({"key_bindings": {"Bogus Key": "btnright", "D": 5, "A": "btnleft"}})");
    frame();
    log::reset_sink();
    ASSERT_EQ(errors.size(), 2u);
    // Joined, so the checks do not depend on which error is logged first.
    std::string all = errors[0] + "\n" + errors[1];
    EXPECT_NE(all.find("'Bogus Key'"), std::string::npos) << all;
    EXPECT_NE(all.find("'D'"), std::string::npos) << all;
    EXPECT_NE(all.find("keys_2"), std::string::npos) << all;  // the scene
    // target_of gives null for an unbound key, so this is checked before it is dereferenced.
    ASSERT_NE(keys.target_of(SDLK_a), nullptr);
    EXPECT_EQ(*keys.target_of(SDLK_a), "btnleft");
    EXPECT_EQ(keys.target_of(SDLK_d), nullptr);
}

TEST_F(keys_test, losing_focus_lifts_every_finger_and_key) {
    for (const SDL_Event& lost : {focus_lost(), to_background()}) {
        send({finger_event(SDL_FINGERDOWN, 0.5f, 0.5f, 1),
              mouse_button(SDL_MOUSEBUTTONDOWN, 10, 10)});
        key(SDL_KEYDOWN, SDLK_d);
        frame();
        ASSERT_EQ(in().touch_count(), 3);
        // dev and keys each remember what is held, so both have to be told.
        dev.handle(lost);
        keys.handle(lost);
        frame();
        EXPECT_EQ(in().touch_count(), 0);
        EXPECT_FALSE(in().primary_held());
        // What the lifted fingers and keys still report after that changes nothing.
        send({finger_event(SDL_FINGERMOTION, 0.2f, 0.5f, 1), mouse_motion(20, 20),
              finger_event(SDL_FINGERUP, 0.2f, 0.5f, 1), mouse_button(SDL_MOUSEBUTTONUP, 20, 20)});
        key(SDL_KEYUP, SDLK_d);
        frame();
        EXPECT_EQ(in().touch_count(), 0);
        // New presses count again.
        send({mouse_button(SDL_MOUSEBUTTONDOWN, 10, 10)});
        frame();
        EXPECT_EQ(finger_ids(in()), (ids{mouse_finger}));
        // Leaves nothing down, so the second pass again counts exactly three fingers.
        send({mouse_button(SDL_MOUSEBUTTONUP, 10, 10)});
        frame();
    }
}

}  // namespace
}  // namespace lf
