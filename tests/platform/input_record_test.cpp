// Recording a live session as an input script, and replaying it into the same touches.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/device_input.h"
#include "platform/input_recorder.h"
#include "platform/input_script.h"
#include "platform/key_bindings.h"
#include "platform/scene_manager.h"
#include "platform/world.h"
#include "sdl_events.h"

namespace lf {
namespace {
using namespace lf::testing;

/// What game code can read of the input state after one frame.
struct snapshot {
    std::vector<touch> touches;
    vec2 pointer;
    // Upward movement of the first finger within the frame; zero when it rests or nothing is down.
    float delta_y = 0;
};

// Copies the touches, because the next frame changes the world's input state.
snapshot take(const input_state& in) {
    return {in.touches(), in.pointer_position(), in.pointer_delta_y()};
}

// Recorded screen points pass through text with two decimals, so positions may differ by 0.01; the
// movement is a difference of two positions and gets twice that. The size check is an ASSERT
// because the loop indexes both lists by the live size. It leaves only this helper, so the caller
// goes on to the next frame.
void expect_same(const snapshot& live, const snapshot& replay, size_t frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    ASSERT_EQ(live.touches.size(), replay.touches.size());
    for (size_t i = 0; i < live.touches.size(); ++i) {
        EXPECT_EQ(live.touches[i].id, replay.touches[i].id);
        EXPECT_NEAR(live.touches[i].position.x, replay.touches[i].position.x, 0.01);
        EXPECT_NEAR(live.touches[i].position.y, replay.touches[i].position.y, 0.01);
    }
    EXPECT_NEAR(live.pointer.x, replay.pointer.x, 0.01);
    EXPECT_NEAR(live.pointer.y, replay.pointer.y, 0.01);
    EXPECT_NEAR(live.delta_y, replay.delta_y, 0.02);
}

/// The same little scene in the live world and in the replay: a camera and one button.
game_object& build_scene(world& w, const std::filesystem::path& scene) {
    w.scenes().load_file(scene);
    game_object& cam = w.create("camera");
    cam.set_tag("MainCamera");
    cam.add_component<camera>();
    w.create("btnright").set_position({1.5f, -1, 0});
    return cam;
}

std::string read_all(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    // An empty or unopened file only sets a fail flag on s, so the result is then an empty string.
    s << in.rdbuf();
    return s.str();
}

TEST(input_record, replay_of_a_recording_gives_the_same_touches) {
    const auto scene = settings_scene("record", R"({"key_bindings": {"D": "btnright"}})");
    const auto file = temp_file("session.txt");
    // Frame lengths vary as they do live; the replay runs the same ones.
    const std::vector<double> dts = {1.0 / 60, 1.0 / 57, 1.0 / 63, 0.05, 1.0 / 61, 0.02, 1.0 / 30};
    // Seven lengths repeat over 24 frames, so frame 7 runs for dts[0] again.
    auto dt = [&](size_t i) { return dts[i % dts.size()]; };
    // Events arriving before each frame, and camera moves that the key finger must follow.
    std::vector<std::vector<SDL_Event>> events(24);
    events[1] = {mouse_button(SDL_MOUSEBUTTONDOWN, 300, 200)};
    events[2] = {mouse_motion(310, 190), mouse_motion(330, 170)};
    events[3] = {finger_event(SDL_FINGERDOWN, 0.75f, 0.5f, 2), key_event(SDL_KEYDOWN, SDLK_d)};
    events[4] = {finger_event(SDL_FINGERMOTION, 0.7f, 0.45f, 2),
                 mouse_button(SDL_MOUSEBUTTONUP, 330, 170)};
    // Down and up with no frame between: the tap shows for one frame and lifts in the next, and
    // the script has to bring out the same two steps.
    events[6] = {finger_event(SDL_FINGERDOWN, 0.2f, 0.2f, 3),
                 finger_event(SDL_FINGERUP, 0.2f, 0.2f, 3)};
    events[7] = {mouse_button(SDL_MOUSEBUTTONDOWN, 50, 60),
                 mouse_button(SDL_MOUSEBUTTONUP, 50, 60)};
    events[9] = {finger_event(SDL_FINGERMOTION, 0.6f, 0.3f, 2), mouse_motion(700, 500)};
    events[12] = {finger_event(SDL_FINGERUP, 0.6f, 0.3f, 2)};
    // The key is released and pressed again between two frames, while the mouse goes down in the
    // same batch.
    events[14] = {mouse_button(SDL_MOUSEBUTTONDOWN, 640, 360), key_event(SDL_KEYUP, SDLK_d),
                  key_event(SDL_KEYDOWN, SDLK_d)};
    // The mouse button and D are still held here, so the recording must lift both without a
    // release event.
    events[16] = {mouse_motion(600, 400), focus_lost()};
    events[18] = {key_event(SDL_KEYDOWN, SDLK_d)};
    events[21] = {key_event(SDL_KEYUP, SDLK_d)};
    // D is held from frame 3 until focus goes at frame 16, so the moves in frames 10 to 12 shift
    // the button under a held key. The replay makes the same moves, because a key's line names the
    // object and not a screen point.
    auto camera_move = [](size_t frame) {
        return frame >= 10 && frame < 13 ? vec3{0.25f, 0.1f, 0} : vec3{};
    };

    std::vector<snapshot> live;
    {
        world w;
        device_input dev;
        key_bindings keys;
        // Both services write into this one recorder. It is destroyed at the end of the block,
        // before the replay reads the file.
        input_recorder recorder(file);
        dev.set_recorder(&recorder);
        keys.set_recorder(&recorder);
        w.add_service(dev);
        w.add_service(keys);
        game_object& cam = build_scene(w, scene);
        for (size_t i = 0; i < events.size(); ++i) {
            for (const SDL_Event& e : events[i]) {
                dev.handle(e);
                keys.handle(e);
            }
            cam.translate(camera_move(i));
            w.frame(dt(i));
            live.push_back(take(w.input()));
        }
        // The services are declared after w and so destroyed before it; they have to leave the
        // world first.
        w.remove_service(keys);
        w.remove_service(dev);
    }

    std::vector<snapshot> replay;
    {
        world w;
        // The player stands in for both services. No key_bindings is added to this world, so the
        // button's touches can come only from the script's object lines.
        input_script_player player(read_input_script(file));
        w.add_service(player);
        game_object& cam = build_scene(w, scene);
        for (size_t i = 0; i < events.size(); ++i) {
            cam.translate(camera_move(i));
            w.frame(dt(i));
            replay.push_back(take(w.input()));
        }
        w.remove_service(player);
    }

    // The session used every kind of line, and fingers were down in it.
    std::string text = read_all(file);
    // The mouse is finger -1 and touch fingers count from 0, so " move 0" belongs to the long drag
    // and " up 1" to the tap of frame 6. Without this check two sessions with no touches at all
    // would also compare equal.
    for (const char* part : {" down -1 screen ", " move 0 screen ", " up 1", " object btnright "})
        EXPECT_NE(text.find(part), std::string::npos) << part << " missing in\n" << text;
    ASSERT_EQ(live.size(), replay.size());
    for (size_t i = 0; i < live.size(); ++i) expect_same(live[i], replay[i], i);
}

TEST(input_record, points_are_written_for_the_script_screen_at_frame_times) {
    const auto file = temp_file("scaled.txt");
    // The screen size outlives this test, so it is put back before the checks.
    vec2 saved = screen_size::get();
    screen_size::set({1600, 900});
    {
        world w;
        device_input dev;
        input_recorder recorder(file);
        dev.set_recorder(&recorder);
        // Window and picture have the same shape, so there are no bars and one window pixel is one
        // screen point, with y turned over.
        dev.set_letterbox(letterbox::fit({1600, 900}, 16.0f / 9.0f));
        w.add_service(dev);
        w.frame(0.25);
        // The screen point is (800, 900 - 225) = (800, 675); the factor 1280 / 1600 = 0.8 makes it
        // (640, 540). The line carries the time of the frame that follows, not the 0.25 at which
        // the event came in.
        dev.handle(mouse_button(SDL_MOUSEBUTTONDOWN, 800, 225));
        w.frame(1.0 / 3);  // unscaled time 0.58333...: written rounded down
        w.remove_service(dev);
    }
    screen_size::set(saved);
    std::string text = read_all(file);
    EXPECT_EQ(text.substr(0, 1), "#");
    EXPECT_NE(text.find("\n0.5833 down -1 screen 640.00 540.00\n"), std::string::npos) << text;
}

TEST(input_record, unwritable_file_is_an_error) {
    // The failure shows when the recorder is made, not at the first line written.
    EXPECT_THROW(input_recorder("/nonexistent-folder/session.txt"), input_script_error);
}

}  // namespace
}  // namespace lf

namespace lf {
namespace {

TEST(input_script_text, names_with_spaces_survive_a_round_trip) {
    script_event e;
    e.time = 1.5;
    e.what = script_event::action::down;
    e.finger = 3;
    e.where = script_event::space::object;
    // X and Y follow the name on the line, so a name with a space and digits must not be cut short
    // or read as part of the point.
    e.object = "steps 1-2";
    e.point = {0.5f, -1};
    auto back = parse_input_script(format_script_event(e), "mem");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].object, "steps 1-2");
    EXPECT_EQ(back[0].point, (vec2{0.5f, -1}));
}

TEST(input_script_text, numbers_that_cannot_be_used_are_refused_with_the_line_named) {
    struct case_t {
        const char* line;
        const char* says;
    };
    // 1e999 is too large even for a double, while 1e39 fits a double but not a float.
    // 9223372036854775808 is 2^63, one more than a signed 64-bit id can hold.
    const case_t cases[] = {
        {"nan down 1 screen 10 10", "line 2: 'nan' is not a finite number"},
        {"0 down 1 world inf 0", "line 2: 'inf' is not a finite number"},
        {"0 move 1 world 0 -nan", "line 2: '-nan' is not a finite number"},
        {"0 down 1 object hero 1e999 0", "line 2: '1e999' is beyond the range of numbers"},
        {"0 down 1 world 1e39 0", "line 2: X Y beyond the range of a float"},
        {"0 down 1e300 screen 1 1", "line 2: expected a whole finger id"},
        {"0 up 9223372036854775808", "line 2: expected a whole finger id"},
    };
    for (const case_t& c : cases) {
        try {
            parse_input_script(std::string("0 down 1 screen 1 1\n") + c.line + "\n", "s.txt");
            ADD_FAILURE() << c.line << " was taken";
        } catch (const input_script_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    // The accepted side of the limits: negative ids, and large or tiny values that a float can
    // still hold.
    EXPECT_EQ(parse_input_script("0 down -3 world -1e38 1e-30\n", "s.txt")[0].finger, -3);
}

TEST(input_script_text, screen_points_scale_to_the_screen_in_use) {
    world w;
    screen_size::set({1600, 900});
    input_script_player player(parse_input_script("0 down 1 screen 640 360\n", "mem"));
    w.add_service(player);
    w.frame(0.02);
    // Set back before the ASSERT, which could leave the test early. The touch was placed during
    // the frame at 1600 / 1280 = 1.25 times the script's point, (800, 450), and keeps that
    // position.
    screen_size::set({1280, 720});
    ASSERT_EQ(w.input().touch_count(), 1);
    EXPECT_EQ(w.input().get_touch(0).position, (vec2{800, 450}));
    w.remove_service(player);
}

}  // namespace
}  // namespace lf
