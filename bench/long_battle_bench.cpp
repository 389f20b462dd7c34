// A battle left running for an hour, headless, as the battle scene lays it out (timed spawner,
// map spawner): the number of objects and the cost of a frame at marks along the way, with the
// live-copy limits the scene sets and with them taken off.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/game_components.h"
#include "bots/spawner.h"
#include "level/mapspawner.h"
#include "platform/asset_paths.h"
#include "platform/component_registry.h"
#include "platform/log.h"
#include "platform/profile_store.h"
#include "platform/random.h"
#include "platform/scene_manager.h"
#include "platform/world.h"

namespace {
using namespace lf;
namespace fs = std::filesystem;

constexpr double frame_time = 1.0 / 60;
/// Frames timed at each mark.
constexpr int timed_frames = 600;

void take_off_limits(world& w) {
    for (game_object* o : w.all_objects()) {
        for (auto* s : o->get_components<bots::spawner>()) s->maxcopies = 0;
        for (auto* s : o->get_components<level::mapspawner>()) s->maxcopies = 0;
    }
}

void long_battle(benchmark::State& state) {
    const bool limited = state.range(0) != 0;
    const int minutes = static_cast<int>(state.range(1));
    log::set_sink([](log::level, std::string_view) {});
    for (auto _ : state) {
        const fs::path dir =
            fs::temp_directory_path() / ("lf_long_battle_" + std::to_string(getpid()));
        fs::create_directories(dir);
        {
            profile_store profile(dir / "profile.db");
            world w;
            w.set_profile(&profile);
            app::register_game_components(w.registry());
            random::seed(5);
            w.scenes().load_build_list(asset_paths::build_list());
            w.scenes().load("battle");
            if (!limited) take_off_limits(w);
            double now = 0;
            for (int mark : {1, 10, 30, 60}) {
                if (mark > minutes) break;
                for (; now < mark * 60.0; now += frame_time) w.frame(frame_time);
                const auto start = std::chrono::steady_clock::now();
                for (int i = 0; i < timed_frames; ++i) w.frame(frame_time);
                now += timed_frames * frame_time;
                const double ms = std::chrono::duration<double, std::milli>(
                                      std::chrono::steady_clock::now() - start)
                                      .count();
                const std::string at = std::to_string(mark) + "min";
                state.counters["objects_" + at] = static_cast<double>(w.all_objects().size());
                state.counters["frame_ms_" + at] = ms / timed_frames;
            }
            w.clear_scene();
        }
        fs::remove_all(dir);
    }
    log::reset_sink();
}
// An hour with the scene's limits, and an hour without them.
BENCHMARK(long_battle)->Args({1, 60})->Args({0, 60})->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
