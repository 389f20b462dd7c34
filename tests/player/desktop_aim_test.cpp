// Desktop aiming on the touch logic: the right mouse button and the fire keys put a virtual
// finger on the stick's rim, so the stick aims and fires exactly as under a thumb there.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "hero_fixture.h"
#include "platform/aim_bindings.h"
#include "platform/device_input.h"
#include "platform/scene_manager.h"
#include "platform/sdl_events.h"

namespace lf::testing {
namespace {

constexpr float reach = 0.75f;  // within the fixture stick's collider, past its free radius

class desktop_aim : public hero_fixture {
protected:
    device_input mouse;
    aim_bindings aim{mouse};

    desktop_aim() {
        for (game_object* o : w.all_objects()) w.keep_across_loads(*o);
        w.scenes().load_file(settings_scene(
            "aim",
            R"({"aim_bindings": {"stick": "stick", "from": "Player", "facing": "Player/model",
                       "reach": 0.75, "fire_keys": ["F"]}})"));
        w.add_service(mouse);
        w.add_service(aim);
        settle();
    }
    ~desktop_aim() override {
        w.remove_service(aim);
        w.remove_service(mouse);
    }

    struct stick_state {
        bool isshot;
        vec2 knob;
        vec3 aim;
    };
    stick_state read() const {
        return {stick->isshot, stick->joystick_point->position().xy(),
                stick->rotating->rotation() * vec3{0, 0, 1}};
    }
    /// What the stick does under a real finger resting `offset` from its centre.
    stick_state under_touch(vec2 offset) {
        finger(7, stick->object().position().xy() + offset);
        frames(5);  // past a spring-back still pending
        stick_state s = read();
        lift(7);
        run_for(0.1);  // sprung back
        return s;
    }
    void send(const SDL_Event& e) {
        mouse.handle(e);
        aim.handle(e);
    }
    /// A mouse event at the world point `at`, in window pixels.
    SDL_Event mouse_at(Uint32 type, vec2 at) const {
        const vec2 s = screen_of(at);
        const int x = static_cast<int>(s.x), y = static_cast<int>(720 - s.y);
        return type == SDL_MOUSEMOTION ? mouse_motion(x, y)
                                       : mouse_button(type, x, y, 0, SDL_BUTTON_RIGHT);
    }
    static void expect_same(const stick_state& got, const stick_state& want) {
        EXPECT_EQ(got.isshot, want.isshot);
        EXPECT_NEAR(got.knob.x, want.knob.x, 0.01f);
        EXPECT_NEAR(got.knob.y, want.knob.y, 0.01f);
        EXPECT_NEAR(got.aim.x, want.aim.x, 0.01f);
        EXPECT_NEAR(got.aim.y, want.aim.y, 0.01f);
    }
};

TEST_F(desktop_aim, the_right_button_aims_from_the_hero_toward_the_pointer) {
    const vec2 hero = body->position().xy();
    struct pointer_case {
        vec2 pointer;    ///< world point of the mouse
        vec2 direction;  ///< from the hero
    };
    const std::vector<pointer_case> cases{{hero + vec2{4, 3}, {0.8f, 0.6f}},
                                          {hero + vec2{-2, 0}, {-1, 0}},
                                          {hero + vec2{0, -5}, {0, -1}}};
    for (const pointer_case& c : cases) {
        const stick_state want = under_touch(c.direction * reach);
        ASSERT_TRUE(want.isshot);
        send(mouse_at(SDL_MOUSEBUTTONDOWN, c.pointer));
        frames(5);  // past a spring-back still pending
        expect_same(read(), want);
        send(mouse_at(SDL_MOUSEBUTTONUP, c.pointer));
        frames();
        EXPECT_FALSE(stick->isshot) << "released, the finger lifts";
        run_for(0.1);
    }
}

TEST_F(desktop_aim, moving_the_pointer_with_the_button_held_turns_the_aim) {
    const vec2 hero = body->position().xy();
    const stick_state want = under_touch(vec2{0, 1} * reach);
    send(mouse_at(SDL_MOUSEBUTTONDOWN, hero + vec2{3, 0}));
    frames(5);  // past a spring-back still pending
    send(mouse_at(SDL_MOUSEMOTION, hero + vec2{0, 3}));
    frames(5);  // past a spring-back still pending
    expect_same(read(), want);
}

TEST_F(desktop_aim, the_fire_key_aims_and_fires_toward_the_side_faced) {
    for (float yaw : {0.0f, 180.0f}) {
        const stick_state want = under_touch(vec2{yaw == 0 ? 1.0f : -1.0f, 0} * reach);
        model->set_euler_angles({0, yaw, 0});
        send(key_event(SDL_KEYDOWN, SDLK_f));
        frames(5);  // past a spring-back still pending
        expect_same(read(), want);
        send(key_event(SDL_KEYUP, SDLK_f));
        frames();
        EXPECT_FALSE(stick->isshot);
        run_for(0.1);
    }
}

TEST_F(desktop_aim, losing_focus_lets_go_of_the_aim) {
    send(key_event(SDL_KEYDOWN, SDLK_f));
    send(mouse_at(SDL_MOUSEBUTTONDOWN, body->position().xy() + vec2{2, 2}));
    frames(5);
    ASSERT_TRUE(stick->isshot);
    send(focus_lost());
    frames();
    EXPECT_FALSE(stick->isshot);
    EXPECT_EQ(w.input().touch_count(), 0);
}

}  // namespace
}  // namespace lf::testing
