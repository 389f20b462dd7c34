// Loading a battle from the menu as a player meets it: the frame of the press (the load runs at
// its end, the old scene leaves, the battle is built and wakes) and the battle's first frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "app/game_components.h"
#include "platform/asset_paths.h"
#include "platform/profile_store.h"
#include "platform/random.h"
#include "platform/scene_manager.h"
#include "platform/world.h"

namespace lf {
namespace {

void menu_to_battle(benchmark::State& state, const char* battle) {
    const auto file = std::filesystem::temp_directory_path() / ("lf_load_bench_" + std::to_string(::getpid()) + ".db");
    {
        profile_store profile(file);
        profile.write("needscene", 2);  // no first-run detour
        world w;
        w.set_profile(&profile);
        app::register_game_components(w.registry());
        w.scenes().load_build_list(asset_paths::build_list());
        random::seed(1);
        for (auto _ : state) {
            state.PauseTiming();
            w.scenes().load("menu");
            w.frame(1.0 / 60);
            state.ResumeTiming();
            w.scenes().request(battle);  // what the PLAY button's routine does at the end of its wait
            w.frame(1.0 / 60);
            w.frame(1.0 / 60);
        }
    }
    for (const char* side : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + side);
}
BENCHMARK_CAPTURE(menu_to_battle, battle, "battle")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(menu_to_battle, battle2, "battle2")->Unit(benchmark::kMillisecond);

// The first battle of a run: its templates are read and built as the battle loads (later loads
// reuse them).
void first_menu_to_battle(benchmark::State& state) {
    const auto file = std::filesystem::temp_directory_path() / ("lf_load_bench_f_" + std::to_string(::getpid()) + ".db");
    {
        profile_store profile(file);
        profile.write("needscene", 2);
        for (auto _ : state) {
            state.PauseTiming();
            {
                auto w = std::make_unique<world>();
                w->set_profile(&profile);
                app::register_game_components(w->registry());
                w->scenes().load_build_list(asset_paths::build_list());
                random::seed(1);
                w->scenes().load("menu");
                w->frame(1.0 / 60);
                state.ResumeTiming();
                w->scenes().request("battle");
                w->frame(1.0 / 60);
                w->frame(1.0 / 60);
                state.PauseTiming();
            }
            state.ResumeTiming();
        }
    }
    for (const char* side : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + side);
}
BENCHMARK(first_menu_to_battle)->Unit(benchmark::kMillisecond);

// Baseline: the two frames of a battle already running, to tell the load from the frames.
void battle_frames(benchmark::State& state) {
    const auto file = std::filesystem::temp_directory_path() / ("lf_load_bench_b_" + std::to_string(::getpid()) + ".db");
    {
        profile_store profile(file);
        world w;
        w.set_profile(&profile);
        app::register_game_components(w.registry());
        w.scenes().load_build_list(asset_paths::build_list());
        random::seed(1);
        w.scenes().load("battle");
        w.frame(1.0 / 60);
        for (auto _ : state) {
            w.frame(1.0 / 60);
            w.frame(1.0 / 60);
        }
    }
    for (const char* side : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + side);
}
BENCHMARK(battle_frames)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lf
