/*
 * Turns the program's arguments into a run_options, or throws a usage_error that names the flag at
 * fault. parse_command_line first looks for a help request, then walks the arguments once, passing
 * numeric values through parsers that accept the whole text or nothing. Rules that involve two
 * flags wait until the walk is over, so the order of the flags doesn't matter. runnable then makes
 * the last checks before the options reach the caller.
 */
#include "app/command_line.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

namespace lf::app {
namespace {

// std::stod stops at the first character it can't use, so `used` must reach the end: "1.5x" reads
// 3 of 4 characters and is refused. It also reads "inf" and "nan", which isfinite turns away.
double parse_number(const std::string& flag, const std::string& text) {
    try {
        size_t used = 0;
        double v = std::stod(text, &used);
        if (used == text.size() && std::isfinite(v)) return v;
    } catch (const std::exception&) {
    }
    // Text that is no number, or is out of range, makes the conversion throw; the empty handler
    // lets it end here with the same message as a partly read one.
    throw usage_error(flag + ": expected a number, got '" + text + "'");
}

// Exponents and fractions fail, since std::stoll reads only the "1" of "1e3". With a `min` of 0,
// "-1" converts but falls below the limit.
int64_t parse_whole(const std::string& flag, const std::string& text, int64_t min) {
    try {
        size_t used = 0;
        long long v = std::stoll(text, &used);
        if (used == text.size() && v >= min) return v;
    } catch (const std::exception&) {
    }
    throw usage_error(flag + ": expected a whole number of at least " + std::to_string(min) + ", got '" + text + "'");
}

/// Any seed an unsigned 64-bit number holds, written in decimal.
uint64_t parse_seed(const std::string& text) {
    // stoull would take a leading minus sign and wrap it round.
    if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0]))) {
        // 2^64 - 1 still fits; one more makes std::stoull throw out_of_range, which ends in the
        // usage_error below.
        try {
            size_t used = 0;
            const unsigned long long v = std::stoull(text, &used);
            if (used == text.size()) return v;
        } catch (const std::exception&) {
        }
    }
    throw usage_error("--seed: expected a whole number from 0 to 18446744073709551615, got '" +
                      text + "'");
}

constexpr double min_frame_time = 1e-6;

/// Frames the game clock can still tell apart: its time (a double) must grow by every frame.
constexpr double most_frames = 4503599627370496.0;  // 2^52

/// `v` with up to 6 significant digits.
std::string shortest(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

/// Refuses a run that cannot be carried out frame by frame.
run_options runnable(run_options o) {
    if (o.profile && o.profile->empty()) throw usage_error("--profile: the path is empty");
    if (o.seconds) {
        // Stands in for a missing --dt in this check only; o.dt stays unset. At 1/60 s the limit
        // of 2^52 frames is about 7.5e13 seconds.
        const double dt = o.dt ? *o.dt : 1.0 / 60.0;
        if (*o.seconds / dt > most_frames)
            throw usage_error("--seconds: too long to run in frames of " + shortest(dt) + " s");
    }
    return o;
}

}  // namespace

std::string usage_text() {
    return "usage: ledgefire [--headless] [--profile PATH] [--scene NAME | --scene-file PATH] [--seed N]\n"
           "                 [--frames N | --seconds S] [--dt S] [--input FILE] [--record FILE]\n"
           "                 [--dump PATH] [--screenshot PATH] [--realtime] [--stats] [--help]\n"
           "  --headless        run without a window or sound (60 frames unless --frames/--seconds)\n"
           "  --profile PATH    the profile file (default: $XDG_DATA_HOME/ledgefire/profile.db)\n"
           "  --scene NAME      start in the scene of that name from the build list\n"
           "  --scene-file PATH start in the scene stored in that file\n"
           "  --seed N          seed of the random generator\n"
           "  --frames N        stop after N frames\n"
           "  --seconds S       stop after S seconds (unscaled)\n"
           "  --dt S            frame duration in seconds (default 1/60 headless)\n"
           "  --input FILE      replay a touch script\n"
           "  --record FILE     write the touches of this session as a touch script\n"
           "  --dump PATH       write the profile and every object as JSON at the end\n"
           "  --screenshot PATH write a PNG of the last frame\n"
           "  --realtime        pace a headless run to the wall clock (frames of --dt at their real rate)\n"
           "  --stats           print the frame times (mean, p50, p99, max, frames over 16.7 ms)\n"
           "                    at the end, and put them in the dump\n";
}

run_options parse_command_line(const std::vector<std::string>& args, bool& wants_help) {
    run_options o;
    wants_help = false;
    // A pass of its own, so that help wins even after a bad argument. It doesn't tell flags from
    // values: "--dump -h" asks for help too.
    for (auto& a : args)
        if (a == "--help" || a == "-h") {
            wants_help = true;
            return o;
        }
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Moves `i` onto the value so the loop doesn't take it for a flag. `flag` still refers to
        // the flag itself, so messages name it. A following word that starts with "--" counts as a
        // missing value, while "-5" goes through to the parser and its range check.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
                throw usage_error(flag + ": missing value");
            return args[++i];
        };
        // A flag given twice keeps its last value, because a later match simply overwrites the
        // earlier one.
        if (flag == "--headless") o.headless = true;
        else if (flag == "--profile") o.profile = value();
        else if (flag == "--scene") o.scene = value();
        else if (flag == "--scene-file") o.scene_file = value();
        else if (flag == "--seed") o.seed = parse_seed(value());
        else if (flag == "--frames") o.frames = parse_whole(flag, value(), 0);
        else if (flag == "--seconds") {
            o.seconds = parse_number(flag, value());
            if (*o.seconds < 0) throw usage_error("--seconds: must not be negative");
        } else if (flag == "--dt") {
            o.dt = parse_number(flag, value());
            // Below a microsecond a frame is no frame of play; 1e-300 would even count as none.
            if (*o.dt < min_frame_time || *o.dt > 1)
                throw usage_error("--dt: must be at least 0.000001 and at most 1 second");
        } else if (flag == "--input") o.input = value();
        else if (flag == "--record") o.record = value();
        else if (flag == "--dump") o.dump = value();
        else if (flag == "--screenshot") o.screenshot = value();
        else if (flag == "--realtime") o.realtime = true;
        else if (flag == "--stats") o.stats = true;
        else throw usage_error("unknown argument '" + flag + "' (see --help)");
    }
    if (o.scene && o.scene_file) throw usage_error("--scene and --scene-file cannot be used together");
    if (o.frames && o.seconds) throw usage_error("--frames and --seconds cannot be used together");
    if (o.headless && o.record) throw usage_error("--record needs a window: it cannot be used with --headless");
    if (o.realtime && !o.headless) throw usage_error("--realtime paces headless runs: use it with --headless");
    if (o.headless && o.screenshot) throw usage_error("--screenshot needs a window: it cannot be used with --headless");
    return runnable(std::move(o));
}

}  // namespace lf::app
