/*
 * Turns finger actions into script_event values and appends each as a line of text. The two public
 * calls only fill in the event; write() stamps the time and needs a current world.
 */
#include "platform/input_recorder.h"

#include <cmath>

#include "platform/camera.h"

namespace lf {

input_recorder::input_recorder(const std::filesystem::path& file) : out_(file) {
    if (!out_) throw input_script_error("--record: cannot write '" + file.string() + "'");
    vec2 screen = screen_size::get();
    out_ << "# live session recorded by ledgefire; screen " << screen.x << " x " << screen.y
         << " written as " << script_screen.x << " x " << script_screen.y << "\n";
    // Flushed so that a failed write shows in the check below, not later from the buffer.
    out_.flush();
    if (!out_) throw input_script_error("--record: cannot write '" + file.string() + "'");
}

void input_recorder::finger(script_event::action what, int64_t id, vec2 screen) {
    vec2 size = screen_size::get();
    script_event e;
    e.what = what;
    e.finger = id;
    // Scales to the script's screen: x = 960 on a screen 1920 wide is written as 640.
    e.point = {screen.x * script_screen.x / size.x, screen.y * script_screen.y / size.y};
    write(std::move(e));
}

void input_recorder::object_finger(script_event::action what, int64_t id, const std::string& object,
                                   vec2 offset) {
    script_event e;
    e.what = what;
    e.finger = id;
    e.where = script_event::space::object;
    e.point = offset;
    e.object = object;
    write(std::move(e));
}

// Time 1.23456 becomes 1.2345; the added 1e-6 keeps a product just under a whole number from
// losing a step.
void input_recorder::write(script_event e) {
    // Rounded down to the written precision, so a replay takes the event in the same frame.
    e.time = std::floor(world::current().clock().unscaled_now() * 1e4 + 1e-6) / 1e4;
    out_ << format_script_event(e) << "\n";
    out_.flush();
}

}  // namespace lf
