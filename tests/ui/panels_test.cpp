// The scrolling panel, its window onto the text, the button click and the timed press.
#include <gtest/gtest.h>

#include <optional>

#include "platform/sound_source.h"
#include "platform/text_label.h"
#include "ui/ui_fixture.h"

namespace lf::testing {
namespace {

using nlohmann::json;

/// Moves a finger during the frame's input stage, as a device would, so the frame counts the move.
struct finger_mover : world_service {
    std::optional<std::pair<int64_t, vec2>> next;
    void sample_input() override {
        if (next) world::current().input().move(next->first, next->second);
        next.reset();
    }
};

class panels_test : public ui_fixture {
protected:
    finger_mover mover;
    scoped_service mover_stage{w, mover};

    /// A panel at local height `y` under an unscaled viewport, with a line 1 above it.
    void panel_at(float y) {
        scene("menu",
              {{{"name", "viewport"},
                {"components", {{{"type", "lineclip"}, {"height", 2}}}},
                {"children",
                 {{{"name", "panel"},
                   {"position", {0, y, 0}},
                   {"components",
                    {{{"type", "box_collider2d"}, {"size", {4, 1000}}}, {{"type", "log"}}}},
                   {"children",
                    {{{"name", "line"},
                      {"position", {0, 1, 0}},
                      {"components", {{{"type", "text_label"}, {"text", "hello"}}}}}}}}}}}});
        load("menu");
    }
    float panel_y() { return w.find("panel")->local_position().y; }
    /// Presses at the origin and drags the finger up by `pixels` over a few frames.
    void drag(float pixels, int steps = 4) {
        vec2 at = screen_of({0, 0});
        w.input().press(1, at);
        frames();
        for (int i = 1; i <= steps; ++i) {
            mover.next = {1, at + vec2{0, pixels * float(i) / float(steps)}};
            frames();
        }
        lift(1);
        frames();
    }
};

TEST_F(panels_test, dragging_moves_the_panel_a_tenth_of_the_pointer_movement_within_its_limits) {
    struct row {
        float start, pixels, end;
    } rows[] = {
        {0, 100, 10},     // up: a tenth of the movement
        {0, -100, -10},   // and down
        {179, 100, 189},  // the limit is tested before each move: one move beyond it
        {180, 100, 180},  // at the limit, no further
        {-210, -100, -210},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.start);
        panel_at(r.start);
        drag(r.pixels, 1);
        EXPECT_NEAR(panel_y(), r.end, 1e-3);
    }
}

TEST_F(panels_test, the_window_draws_only_the_lines_inside_it) {
    panel_at(0);
    frames();
    auto& line = *w.find("line")->get_component<text_label>();
    EXPECT_TRUE(line.enabled());
    w.find("panel")->set_local_position({0, 0.5f, 0});  // the line at 1.5, beyond the half height
    frames();
    EXPECT_FALSE(line.enabled());
}

TEST_F(panels_test, a_button_clicks_when_pressed) {
    scene("menu", {button("b", 0,
                          {{{"type", "sound_source"}, {"clip", "click"}},
                           {{"type", "presssound"}, {"sound", "b"}}})});
    load("menu");
    auto& sound = *w.find("b")->get_component<sound_source>();
    frames();
    EXPECT_FALSE(sound.is_playing());
    finger(1, {0, 0});
    frames();
    EXPECT_TRUE(sound.is_playing());
}

TEST_F(panels_test, a_timed_press_uses_the_buttons_own_behaviour_after_its_delay) {
    scene("loading", {button("back", 0,
                             {{{"type", "gotoscene"}, {"scenename", "menu"}},
                              {{"type", "autopress"}, {"delay", 2}}})});
    load("loading");
    run_for(1.9);
    EXPECT_EQ(current(), "loading");
    run_for(0.2);
    EXPECT_EQ(current(), "menu");
}

}  // namespace
}  // namespace lf::testing
