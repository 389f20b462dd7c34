// Cost of a drawn frame in a window: 2,000 sprites and 200 text labels through the main camera,
// presented without vsync. Needs a display; run it under Xvfb with
//   xvfb-run -a -s "-screen 0 1280x720x24" build/draw_bench
// Without one every benchmark reports "no display" and nothing is measured.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/display.h"
#include "platform/sprite_renderer.h"
#include "platform/text_label.h"
#include "platform/world.h"

namespace {
using namespace lf;

constexpr int sprite_count = 2000, label_count = 200;
const char* const art[] = {"art/hero.svg",     "art/bot_army.svg", "art/crate.svg",  "art/barrel.svg",
                           "art/ak.svg",       "art/bullet.svg",   "art/bush.svg",   "art/medkit.svg",
                           "art/platform.svg", "art/grenade.svg",  "art/sign.svg",   "art/ammo_box.svg"};

/// One world drawn into one window for the whole run (only one world may exist at a time).
struct battle {
    world w;
    std::unique_ptr<display> screen;
    std::vector<text_label*> labels;

    battle() {
        if (!std::getenv("DISPLAY")) return;
        try {
            screen = std::make_unique<display>(w, window_options{"draw bench", 1280, 720, false});
        } catch (const std::exception&) {
            return;
        }
        auto& cam = w.create("camera");
        cam.set_tag("MainCamera");
        cam.set_local_position({0, 0, -10});
        cam.add_component<camera>().view_size = 5;
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> x(-8.5f, 8.5f), y(-4.8f, 4.8f), z(0, 10), turn(0, 360);
        for (int i = 0; i < sprite_count; ++i) {
            auto& o = w.create("sprite");
            o.set_local_position({x(rng), y(rng), z(rng)});
            o.set_local_euler_angles({0, i % 2 ? 180.0f : 0.0f, turn(rng)});
            auto& s = o.add_component<sprite_renderer>();
            s.set_sprite({art[i % std::size(art)]});
            s.sort_order = i % 3;
        }
        for (int i = 0; i < label_count; ++i) {
            auto& o = w.create("label");
            o.set_local_position({x(rng), y(rng), -1});
            auto& label = o.add_component<text_label>();
            label.set_text(std::to_string(i) + " / 30");
            label.font_size = 0.3f;
            label.sort_order = 5;
            labels.push_back(&label);
        }
        // Warm up: textures loaded, the GL driver's shaders compiled.
        for (int i = 0; i < 60; ++i) {
            w.frame(1.0 / 60);
            screen->present();
        }
    }
};

battle& the_battle() {
    static battle b;
    return b;
}

void frame(battle& b, benchmark::State& state) {
    b.w.frame(1.0 / 60);
    b.screen->present();
    state.counters["quads"] = b.screen->drawing().stats().quads;
}

// Baseline: clearing and presenting an empty window.
void BM_present_only(benchmark::State& state) {
    battle& b = the_battle();
    if (!b.screen) return state.SkipWithError("no display: run under xvfb-run");
    for (auto _ : state) {
        SDL_RenderClear(b.screen->screen().sdl_renderer());
        b.screen->present();
    }
    state.SetLabel(b.screen->screen().driver());
}
BENCHMARK(BM_present_only)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_draw_sprites_and_labels(benchmark::State& state) {
    battle& b = the_battle();
    if (!b.screen) return state.SkipWithError("no display: run under xvfb-run");
    for (auto _ : state) frame(b, state);
    state.SetLabel(b.screen->screen().driver());
}
BENCHMARK(BM_draw_sprites_and_labels)->Unit(benchmark::kMillisecond)->UseRealTime();

// Our share of a frame: the draw stage queues every quad; presenting (the GPU's work, done
// by the CPU under Xvfb) is left out of the timing.
void BM_draw_stage_only(benchmark::State& state) {
    battle& b = the_battle();
    if (!b.screen) return state.SkipWithError("no display: run under xvfb-run");
    for (auto _ : state) {
        b.screen->drawing().draw();
        state.PauseTiming();
        b.screen->present();
        state.ResumeTiming();
    }
    state.SetLabel(b.screen->screen().driver());
}
BENCHMARK(BM_draw_stage_only)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every label shows a new number each frame: each text is rendered again.
void BM_draw_with_every_label_changing(benchmark::State& state) {
    battle& b = the_battle();
    if (!b.screen) return state.SkipWithError("no display: run under xvfb-run");
    int n = 0;
    for (auto _ : state) {
        ++n;
        for (size_t i = 0; i < b.labels.size(); ++i) b.labels[i]->set_text(std::to_string(n + static_cast<int>(i)) + " / 30");
        frame(b, state);
    }
    state.SetLabel(b.screen->screen().driver());
}
BENCHMARK(BM_draw_with_every_label_changing)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
