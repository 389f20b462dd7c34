#pragma once
// Owns the run: the world, the profile, the first scene, the loop (init, iterate, quit), and
// what happens at the end (the dump). The command line fills run_options.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace lf {

class component_registry;

struct run_options {
    bool headless = false;
    /// Headless frames follow the wall clock: each of dt game seconds takes dt real seconds.
    bool realtime = false;
    std::optional<std::filesystem::path> profile;
    std::optional<std::string> scene;
    std::optional<std::filesystem::path> scene_file;
    std::optional<uint64_t> seed;
    std::optional<int64_t> frames;
    std::optional<double> seconds;
    std::optional<double> dt;
    std::optional<std::filesystem::path> input, record, dump, screenshot;
    /// Frame times are measured, printed at the end and put in the dump.
    bool stats = false;
};

/// A bad argument or file: the one-line message says what; the program exits with status 2.
struct usage_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Frames a headless run takes when neither --frames nor --seconds is given.
inline constexpr int64_t default_headless_frames = 60;

/// Runs the game; `register_game` adds the game's components. Returns the exit status;
/// throws usage_error for bad files.
int run(const run_options& options, const std::function<void(component_registry&)>& register_game);

}  // namespace lf
