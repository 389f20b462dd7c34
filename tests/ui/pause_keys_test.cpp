// Esc and P, and the window losing focus (a phone's player leaving the game), tap the battle's
// pause button: the pause menu shows and game time crawls until the player resumes.
#include <gtest/gtest.h>

#include <string>

#include "platform/press_bindings.h"
#include "platform/sdl_events.h"
#include "ui/pause.h"
#include "ui_fixture.h"

namespace lf::testing {
namespace {

// `name` becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. `pauses` is false for input that must change nothing.
struct press_case {
    const char* name;
    SDL_Event event;
    bool pauses;
};

class pause_keys : public ui_fixture, public ::testing::WithParamInterface<press_case> {
protected:
    // Declared before press_stage, which refers to it; members are destroyed in reverse, so the
    // bindings outlive their registration.
    press_bindings presses;
    scoped_service press_stage{w, presses};

    // The last argument of scene() binds both keys and the loss of focus to the object named
    // "pause".
    pause_keys() {
        scene("next",
              {button("pause", 2, {{{"type", "pause"}, {"todo", {"menu panel"}}}}),
               {{"name", "menu panel"}, {"active", false}}},
              {{"key_presses", {{"Escape", "pause"}, {"P", "pause"}}}, {"focus_press", "pause"}});
        load("next");
        frames();
    }
    // Exact comparison works because pausing sets the scale to this very constant.
    bool paused() { return w.clock().scale() == ui::paused_time_scale; }
    bool menu_shown() { return w.find("menu panel") != nullptr; }
};

TEST_P(pause_keys, taps_the_pause_button_and_the_battle_stays_paused) {
    // The event is handed over first and shows its effect in the frame that follows.
    presses.handle(GetParam().event);
    frames();
    EXPECT_EQ(paused(), GetParam().pauses);
    EXPECT_EQ(menu_shown(), GetParam().pauses);

    // Regaining focus must leave the state as it was: paused cases stay paused, the others stay
    // running.
    SDL_Event back{};
    back.type = SDL_WINDOWEVENT;
    back.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    presses.handle(back);
    frames(3);
    EXPECT_EQ(paused(), GetParam().pauses) << "coming back does not resume";
}

// The last two cases guard against reacting to any key at all and to the release of a bound one.
INSTANTIATE_TEST_SUITE_P(
    inputs, pause_keys,
    ::testing::Values(press_case{"escape", key_event(SDL_KEYDOWN, SDLK_ESCAPE), true},
                      press_case{"p", key_event(SDL_KEYDOWN, SDLK_p), true},
                      press_case{"focus_lost", focus_lost(), true},
                      press_case{"app_to_background", to_background(), true},
                      press_case{"an_unbound_key", key_event(SDL_KEYDOWN, SDLK_q), false},
                      press_case{"a_key_going_up", key_event(SDL_KEYUP, SDLK_ESCAPE), false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace lf::testing
