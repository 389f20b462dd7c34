#include "app/command_line.h"

#include <cmath>
#include <limits>

namespace lf::app {
namespace {

double parse_number(const std::string& flag, const std::string& text) {
    try {
        size_t used = 0;
        double v = std::stod(text, &used);
        if (used == text.size() && std::isfinite(v)) return v;
    } catch (const std::exception&) {
    }
    throw usage_error(flag + ": expected a number, got '" + text + "'");
}

int64_t parse_whole(const std::string& flag, const std::string& text, int64_t min) {
    try {
        size_t used = 0;
        long long v = std::stoll(text, &used);
        if (used == text.size() && v >= min) return v;
    } catch (const std::exception&) {
    }
    throw usage_error(flag + ": expected a whole number of at least " + std::to_string(min) + ", got '" + text + "'");
}

}  // namespace

std::string usage_text() {
    return "usage: ledgefire [--headless] [--profile PATH] [--scene NAME | --scene-file PATH] [--seed N]\n"
           "                 [--frames N | --seconds S] [--dt S] [--input FILE] [--record FILE]\n"
           "                 [--dump PATH] [--screenshot PATH] [--stats] [--help]\n"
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
           "  --stats           print the frame times (mean, p50, p99, max, frames over 16.7 ms)\n"
           "                    at the end, and put them in the dump\n";
}

run_options parse_command_line(const std::vector<std::string>& args, bool& wants_help) {
    run_options o;
    wants_help = false;
    for (auto& a : args)
        if (a == "--help" || a == "-h") {
            wants_help = true;
            return o;
        }
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
                throw usage_error(flag + ": missing value");
            return args[++i];
        };
        if (flag == "--headless") o.headless = true;
        else if (flag == "--profile") o.profile = value();
        else if (flag == "--scene") o.scene = value();
        else if (flag == "--scene-file") o.scene_file = value();
        else if (flag == "--seed") o.seed = static_cast<uint64_t>(parse_whole(flag, value(), 0));
        else if (flag == "--frames") o.frames = parse_whole(flag, value(), 0);
        else if (flag == "--seconds") {
            o.seconds = parse_number(flag, value());
            if (*o.seconds < 0) throw usage_error("--seconds: must not be negative");
        } else if (flag == "--dt") {
            o.dt = parse_number(flag, value());
            if (*o.dt <= 0 || *o.dt > 1) throw usage_error("--dt: must be above 0 and at most 1 second");
        } else if (flag == "--input") o.input = value();
        else if (flag == "--record") o.record = value();
        else if (flag == "--dump") o.dump = value();
        else if (flag == "--screenshot") o.screenshot = value();
        else if (flag == "--stats") o.stats = true;
        else throw usage_error("unknown argument '" + flag + "' (see --help)");
    }
    if (o.scene && o.scene_file) throw usage_error("--scene and --scene-file cannot be used together");
    if (o.frames && o.seconds) throw usage_error("--frames and --seconds cannot be used together");
    if (o.headless && o.record) throw usage_error("--record needs a window: it cannot be used with --headless");
    if (o.headless && o.screenshot) throw usage_error("--screenshot needs a window: it cannot be used with --headless");
    return o;
}

}  // namespace lf::app
