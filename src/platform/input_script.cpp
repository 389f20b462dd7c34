/*
 * Converts between script text and events, and plays events back into the world's input state. The
 * parser checks syntax, number ranges and time order, so the player can walk the list with one
 * index and stop at the first event still to come. Screen positions stay in script coordinates
 * until playback, and object names are looked up only then, so both follow the state of the
 * running game.
 */
#include "platform/input_script.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "platform/camera.h"
#include "platform/log.h"

namespace lf {
namespace {
[[noreturn]] void bad(const std::string& file, int line, const std::string& what) {
    throw input_script_error("input script '" + file + "' line " + std::to_string(line) + ": " + what);
}

/// Reads one word as a number; false when there is none or it is no number. A number that
/// cannot be used (nan, inf, beyond the range of numbers) is refused with the line named.
bool read_number(std::istringstream& in, double& out, const std::string& file, int line) {
    std::string word;
    if (!(in >> word)) return false;
    size_t used = 0;
    try {
        out = std::stod(word, &used);
    } catch (const std::out_of_range&) {
        bad(file, line, "'" + word + "' is beyond the range of numbers");
    } catch (const std::exception&) {
        return false;
    }
    // std::stod stops at the first character it cannot use: "12abc" yields 12 with two characters
    // used, and is rejected here.
    if (used != word.size()) return false;
    // Needed because std::stod accepts the words "nan" and "inf".
    if (!std::isfinite(out)) bad(file, line, "'" + word + "' is not a finite number");
    return true;
}

/// A finger id: a whole number an int64_t holds.
bool whole_id(double v) {
    constexpr double limit = 9223372036854775808.0;  // 2^63
    // The range is tested before the caller casts, since converting a double outside int64_t is
    // undefined. 2^63 itself is already one too large, hence the strict comparison.
    return v > -limit && v < limit && v == std::floor(v);
}
}  // namespace

std::vector<script_event> parse_input_script(const std::string& text, const std::string& file) {
    std::vector<script_event> out;
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    while (std::getline(lines, raw)) {
        // Blank and comment lines are counted too, so errors name the line an editor shows.
        ++number;
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream in(raw);
        std::string first;
        if (!(in >> first)) continue;
        script_event e;
        // The first word gets a stream of its own so that the error can still quote it.
        std::istringstream t(first);
        if (!read_number(t, e.time, file, number) || e.time < 0) bad(file, number, "expected a time in seconds, got '" + first + "'");
        // Equal times are allowed, so several fingers can act at one moment. Later ones must
        // follow in order because the player never looks past the first event that is not yet due.
        if (!out.empty() && e.time < out.back().time) bad(file, number, "times must not go backwards");
        std::string action;
        in >> action;
        if (action == "down") e.what = script_event::action::down;
        else if (action == "move") e.what = script_event::action::move;
        else if (action == "up") e.what = script_event::action::up;
        else bad(file, number, "expected down, move or up, got '" + action + "'");
        double id;
        if (!read_number(in, id, file, number) || !whole_id(id))
            bad(file, number, "expected a whole finger id");
        e.finger = static_cast<int64_t>(id);
        // Lifting a finger takes no position; anything written after the id is caught as extra
        // text below.
        if (e.what != script_event::action::up) {
            std::string space;
            in >> space;
            double x = 0, y = 0;
            if (space == "screen" || space == "world") {
                e.where = space == "screen" ? script_event::space::screen : script_event::space::world;
                if (!read_number(in, x, file, number) || !read_number(in, y, file, number))
                    bad(file, number, "expected X Y");
            } else if (space == "object") {
                e.where = script_event::space::object;
                // Accepts a bare word as well as a quoted name with spaces.
                if (!(in >> std::quoted(e.object))) bad(file, number, "expected an object name");
                std::string rest;
                // The offset is optional, so one word is read as a probe. If there is one, the
                // stream is rewound and both numbers are required; if not, x and y stay 0 and the
                // event is at the object's position.
                if (std::streampos at = in.tellg(); (in >> rest)) {
                    in.clear();
                    in.seekg(at);
                    if (!read_number(in, x, file, number) || !read_number(in, y, file, number))
                        bad(file, number, "expected DX DY after the name");
                }
            } else {
                bad(file, number, "expected screen, world or object, got '" + space + "'");
            }
            // Converting a double beyond float's range would be undefined, so this must come
            // before the casts.
            if (std::fabs(x) > FLT_MAX || std::fabs(y) > FLT_MAX)
                bad(file, number, "X Y beyond the range of a float");
            e.point = {static_cast<float>(x), static_cast<float>(y)};
        }
        std::string extra;
        if (in >> extra) bad(file, number, "unexpected '" + extra + "'");
        out.push_back(std::move(e));
    }
    return out;
}

std::vector<script_event> read_input_script(const std::filesystem::path& file) {
    std::error_code ignored;
    // The error code overload does not throw; a path that does not exist passes on to the open
    // check below.
    if (std::filesystem::is_directory(file, ignored))
        throw input_script_error("input script '" + file.string() + "' is a folder, not a file");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw input_script_error("input script '" + file.string() + "': cannot be read");
    std::stringstream buffer;
    buffer << in.rdbuf();
    return parse_input_script(buffer.str(), file.string());
}

std::string format_script_event(const script_event& e) {
    char head[64];
    const char* action = e.what == script_event::action::down ? "down"
                         : e.what == script_event::action::move ? "move" : "up";
    // Four decimals match the precision to which the recorder rounds its times.
    std::snprintf(head, sizeof head, "%.4f %s %lld", e.time, action, static_cast<long long>(e.finger));
    std::string line = head;
    if (e.what == script_event::action::up) return line;
    char xy[64];
    std::snprintf(xy, sizeof xy, " %.2f %.2f", static_cast<double>(e.point.x), static_cast<double>(e.point.y));
    switch (e.where) {
        case script_event::space::screen: return line + " screen" + xy;
        case script_event::space::world: return line + " world" + xy;
        case script_event::space::object: {
            std::ostringstream name;
            // A name with a blank or a quote must be quoted, or the parser would take only its
            // first word as the name and the rest as an offset.
            if (e.object.find_first_of(" \t\"") != std::string::npos) name << std::quoted(e.object);
            else name << e.object;
            return line + " object " + name.str() + xy;
        }
    }
    return line;
}

void input_script_player::sample_input() {
    world& w = world::current();
    double now = w.clock().unscaled_now();
    // Takes every event that has come due, possibly several in one frame. The small tolerance lets
    // an event in when rounding puts its time a hair above the clock.
    while (next_ < events_.size() && events_[next_].time <= now + 1e-9) {
        // The index advances before the event is handled, so one skipped below for want of an
        // object or a camera is logged once and not retried.
        const script_event& e = events_[next_++];
        if (e.what == script_event::action::up) {
            w.input().release(e.finger);
            continue;
        }
        vec2 size = screen_size::get();
        // The reverse of the recorder's scaling: x = 640 becomes 960 on a screen 1920 wide. It
        // holds for screen events only; the others replace it below.
        vec2 screen{e.point.x * size.x / script_screen.x, e.point.y * size.y / script_screen.y};
        if (e.where != script_event::space::screen) {
            camera* cam = camera::main();
            vec3 world_point = e.point;
            if (e.where == script_event::space::object) {
                game_object* o = w.find(e.object);
                if (!o) {
                    log::error("input script: no active object named '" + e.object + "'");
                    continue;
                }
                // The object's position is read at playback, so the touch follows an object that
                // has moved.
                world_point = o->position() + vec3(e.point);
            }
            if (!cam) {
                log::error("input script: no camera to place a world point on the screen");
                continue;
            }
            screen = cam->world_to_screen(world_point).xy();
        }
        if (e.what == script_event::action::down) w.input().press(e.finger, screen);
        else w.input().move(e.finger, screen);
    }
}

}  // namespace lf
