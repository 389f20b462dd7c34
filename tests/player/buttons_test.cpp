// Battle-screen buttons under fingers: hold buttons pressed only while one of the first two
// fingers rests on them (and tinted then), sticky buttons released 0.2 s after the fingers
// leave them for nothing or for another sticky button.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "platform/collider2d.h"
#include "platform/pointer_router.h"
#include "platform/sprite_renderer.h"
#include "player/buttonscript.h"
#include "player/movebotton.h"
#include "support/game_fixture.h"

namespace lf {

// Googletest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of color and outside the unnamed one below.
void PrintTo(const color& c, std::ostream* os) {
    *os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

namespace {

// Four different channel values, so a swapped or dropped channel shows up in the tint checks.
constexpr color laid_out{1, 0.5f, 0.25f, 0.8f};
// Alpha is the same 0.8 as in laid_out: a press is expected to change red, green and blue and to
// keep the laid-out transparency.
constexpr color pressed_tint{0.784f, 0.784f, 0.784f, 0.8f};

/// What a gun or the hero sees of a sticky button in its own per-frame step.
class flag_reader : public component {
    LF_COMPONENT(flag_reader)
public:
    // Must be set before the first frame, since update() reads through it unchecked.
    buttonscript* button = nullptr;
    bool seen = false;
    // Copies the flag during the reader's own update, so a test sees what another component saw
    // within the frame, not just what the flag was once the frame had ended.
    void update() override { seen = button->isclicked; }
};

class buttons_test : public testing::game_fixture {
protected:
    // As in the game, the first finger also acts as the pointer.
    pointer_router pointers;

    buttons_test() { w.add_service(pointers); }
    // The router is a member of this fixture and is destroyed before the base class's world, so
    // the world has to let go of it here first.
    ~buttons_test() override { w.remove_service(pointers); }

    /// An object with a 1 x 1 trigger box centred on `at`, on `layer`.
    game_object& boxed(const char* name, vec2 at, int layer) {
        game_object& o = w.create(name);
        o.set_layer(layer);
        o.set_position({at.x, at.y, 0});
        o.add_component<box_collider2d>().set_trigger(true);
        return o;
    }
    movebotton& hold_button(game_object& o) {
        // The renderer and its colour are in place before the button is added. No test assigns the
        // button's sprite, so the button has to find it by itself.
        o.add_component<sprite_renderer>().set_color(laid_out);
        return o.add_component<movebotton>();
    }
    movebotton& hold_button(const char* name, vec2 at) { return hold_button(boxed(name, at, 9)); }
    // Reads through the button's sprite pointer, so call it only after a frame has run, as the
    // tests here do.
    static color tint_of(const movebotton& b) { return b.sprite->color(); }

    /// Fingers 0, 1, ... on these points, in that order; any other finger lifted.
    void fingers_on(const std::vector<vec2>& points) {
        // Sets all eight ids on each call, so nothing is left over from the call before: two
        // points place fingers 0 and 1 and lift 2 to 7, and an empty list lifts them all. Points
        // past the eighth would be ignored.
        for (int64_t id = 0; id < 8; ++id) {
            if (id < static_cast<int64_t>(points.size()))
                finger(id, points[static_cast<size_t>(id)]);
            else
                lift(id);
        }
    }
};

// With boxes 1 wide, the left button covers x from -2.5 to -1.5 and the right one 1.5 to 2.5. The
// point nowhere lies outside these and also outside the boxes of the sticky fixture below.
const vec2 on_left{-2, -2}, on_right{2, -2}, nowhere{0, 1};

TEST_F(buttons_test, hold_buttons_follow_the_first_two_fingers) {
    movebotton& left = hold_button("left", on_left);
    movebotton& right = hold_button("right", on_right);
    struct case_ {
        const char* name;
        std::vector<vec2> fingers;
        bool left_held, right_held;
    };
    // The cases share one pair of buttons and run in order, so each also checks that the state
    // before it is undone: the right button, held by two fingers in the sixth case, must be free
    // in the seventh, where only the third finger touches it.
    const case_ cases[] = {
        {"no finger", {}, false, false},
        {"one finger on a button", {on_left}, true, false},
        {"one finger on empty screen", {nowhere}, false, false},
        {"one finger on each button", {on_left, on_right}, true, true},
        {"the second finger alone", {nowhere, on_right}, false, true},
        {"two fingers on the same button", {on_right, on_right}, false, true},
        {"only the third finger on a button", {nowhere, nowhere, on_right}, false, false},
        {"the first two of three fingers count", {on_left, nowhere, on_right}, true, false},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.name);
        fingers_on(c.fingers);
        // A single frame has to be enough for flag and tint alike; hold buttons have no release
        // delay.
        frames();
        EXPECT_EQ(left.isclicked, c.left_held);
        EXPECT_EQ(right.isclicked, c.right_held);
        EXPECT_EQ(tint_of(left), c.left_held ? pressed_tint : laid_out);
        EXPECT_EQ(tint_of(right), c.right_held ? pressed_tint : laid_out);
    }
}

TEST_F(buttons_test, sliding_from_one_button_onto_another_swaps_them_in_the_same_frame) {
    movebotton& left = hold_button("left", on_left);
    movebotton& right = hold_button("right", on_right);
    finger(0, on_right);
    frames();
    ASSERT_TRUE(right.isclicked);
    // The same finger moves without being lifted, so the right button must notice that the finger
    // has left rather than wait for the touch to end.
    finger(0, on_left);
    frames();
    EXPECT_FALSE(right.isclicked);
    EXPECT_EQ(tint_of(right), laid_out);
    EXPECT_TRUE(left.isclicked);
    EXPECT_EQ(tint_of(left), pressed_tint);
}

TEST_F(buttons_test, a_hidden_hold_button_keeps_its_flag_until_shown_again) {
    movebotton& swap = hold_button("swap", on_left);
    finger(0, on_left);
    frames();
    swap.object().set_active(false);
    lift(0);
    // Five frames pass with no finger down, yet the flag stays true because a hidden button does
    // not refresh it. The first frame after it is shown again clears both flag and tint.
    frames(5);
    EXPECT_TRUE(swap.isclicked);
    swap.object().set_active(true);
    frames();
    EXPECT_FALSE(swap.isclicked);
    EXPECT_EQ(tint_of(swap), laid_out);
}

TEST_F(buttons_test, a_hold_button_without_its_own_layer_9_collider_is_never_pressed) {
    struct case_ {
        const char* name;
        int collider_layer;
        bool collider_on_child;
    };
    // The first two cases have the collider on the button's own object but on the wrong layer. The
    // third has layer 9 on both objects, but the collider belongs to the child.
    const case_ cases[] = {
        {"collider on the sticky layer", 10, false},
        {"collider on the default layer", 0, false},
        {"collider on a child object", 9, true},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.name);
        game_object& o = w.create(c.name);
        o.set_layer(9);
        o.set_position({on_left.x, on_left.y, 0});
        game_object& holder = c.collider_on_child ? w.create("face", &o) : o;
        // When the holder is the button object itself, this replaces the layer 9 set above; with a
        // child, the button object keeps it.
        holder.set_layer(c.collider_layer);
        holder.add_component<box_collider2d>().set_trigger(true);
        movebotton& b = hold_button(o);
        finger(0, on_left);
        frames();
        EXPECT_FALSE(b.isclicked);
        EXPECT_EQ(tint_of(b), laid_out);
        lift(0);
        frames();
        // The next case builds its button at the same point, so this one is removed and a frame
        // run first, or two colliders could lie under the finger.
        w.destroy(o);
        frames();
    }
}

class sticky_button_test : public buttons_test {
protected:
    const vec2 on_scope{0, -2}, on_other{3, 1}, on_hold{-3, 1};
    buttonscript* scope = nullptr;
    flag_reader* reader = nullptr;

    sticky_button_test() {
        scope = &boxed("scope", on_scope, 10).add_component<buttonscript>();
        // No pointer is kept: this button only serves as another place on layer 10 for fingers to
        // go.
        boxed("other sticky", on_other, 10).add_component<buttonscript>();
        hold_button("jump", on_hold);
        reader = &w.create("gun").add_component<flag_reader>();
        reader->button = scope;
    }
};

TEST_F(sticky_button_test, stays_pressed_for_0_2_s_after_the_finger_lifts) {
    frames();
    EXPECT_FALSE(reader->seen);
    finger(0, on_scope);
    frames();
    EXPECT_TRUE(reader->seen);
    lift(0);
    frames();  // the frame the finger left
    EXPECT_TRUE(reader->seen);
    // At 0.02 s a frame, the 0.2 s delay is ten frames. The checks at 0.16 s and 0.22 s sit on
    // either side of it, so the exact frame of release is left open.
    frames(8);  // 0.16 s later
    EXPECT_TRUE(reader->seen);
    frames(3);  // 0.22 s later
    EXPECT_FALSE(reader->seen);
    EXPECT_FALSE(scope->isclicked);
}

TEST_F(sticky_button_test, fingers_moved_off_release_it_only_onto_other_sticky_buttons) {
    struct case_ {
        const char* name;
        std::vector<vec2> fingers;  ///< where the fingers go after one has pressed the button
        bool held_at_0_1_s, held_at_0_5_s;
    };
    // Only the first three fingers count, and the button lets go when every one of them is on
    // another sticky button. One on empty screen or on a hold button keeps it pressed, so
    // {on_other, nowhere} still holds at 0.5 s. The 0.1 s column is true throughout, as the 0.2 s
    // delay has not run out by then.
    const std::vector<case_> cases = {
        {"slid onto empty screen", {nowhere}, true, true},
        {"slid onto another sticky button", {on_other}, true, false},
        {"slid onto a hold button, another layer", {on_hold}, true, true},
        {"another sticky button and empty screen", {on_other, nowhere}, true, true},
        {"two fingers on other sticky buttons", {on_other, on_other}, true, false},
        {"three fingers on other sticky buttons", {on_other, on_other, on_other}, true, false},
        {"three fingers, one on empty screen", {on_other, on_other, nowhere}, true, true},
        {"a fourth finger on it is not looked at",
         {on_other, on_other, on_other, on_scope},
         true,
         false},
        {"the third of three fingers on it", {nowhere, nowhere, on_scope}, true, true},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.name);
        // Held long enough for the releases started while no finger was down to run out.
        fingers_on({on_scope});
        run_for(0.3);
        ASSERT_TRUE(reader->seen);
        fingers_on(c.fingers);
        run_for(0.1);
        EXPECT_EQ(reader->seen, c.held_at_0_1_s);
        run_for(0.4);
        EXPECT_EQ(reader->seen, c.held_at_0_5_s);
        // Some cases end with the button still held. Lifting everything for 0.5 s outlasts the
        // release delay, so the next case starts unpressed.
        fingers_on({});
        run_for(0.5);
        ASSERT_FALSE(reader->seen);
    }
}

TEST_F(sticky_button_test, a_finger_landing_on_it_later_presses_it) {
    // The touch begins on empty screen, so the later press shows that where a finger is now
    // matters, not where it came down.
    finger(0, nowhere);
    frames(3);
    EXPECT_FALSE(reader->seen);
    finger(0, on_scope);
    frames();
    EXPECT_TRUE(reader->seen);
}

}  // namespace
}  // namespace lf
