// Engine core costs: per-frame dispatch, routine resumes, loading a large scene file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/component_registry.h"
#include "platform/fields.h"
#include "platform/scene_manager.h"
#include "platform/world.h"

namespace lf {
namespace {

// Measures three engine paths: per-frame update calls, resuming waiting routines and loading a
// scene file. The first two are paired with a baseline doing 10,000 calls or resumes without the
// engine, so the gap between paired counters shows what the engine adds. Each benchmark prepares
// its objects before the timed loop, leaving set-up out of the result.
struct mover : component {
    LF_COMPONENT(mover)
    float x = 0, speed = 1;
    // These names must match the keys scene_load writes, which is how object 7 in the file gets x
    // = 7.
    void describe(field_visitor& v) override { v("x", x)("speed", speed); }
    void update() override { x += speed; }
};

struct idle : component {
    LF_COMPONENT(idle)
};

// One frame with 10,000 updating components spread over 1,000 objects, plus as many
// components that override nothing (they must cost nothing per frame).
void frame_dispatch(benchmark::State& state) {
    world w;
    for (int i = 0; i < 1000; ++i) {
        game_object& o = w.create("o");
        for (int k = 0; k < 10; ++k) {
            o.add_component<mover>();
            o.add_component<idle>();
        }
    }
    // One untimed frame first, so work done only on a component's first frame stays out of the
    // measurement.
    w.frame(1.0 / 60);
    for (auto _ : state) w.frame(1.0 / 60);
    // Rate divides the calls by elapsed time and invert flips it, giving seconds per call: 2
    // iterations in 80 us are 20,000 calls, so 4e-9 s, or 4 ns.
    state.counters["ns_per_component"] =
        benchmark::Counter(10000.0 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(frame_dispatch)->Unit(benchmark::kMicrosecond);

// Baseline: the same 10,000 update calls straight through a vector of pointers.
void baseline_virtual_calls(benchmark::State& state) {
    std::vector<std::unique_ptr<mover>> owned;
    std::vector<component*> list;
    // The list borrows what owned keeps alive; growing owned moves only the smart pointers, so the
    // raw ones stay valid.
    for (int i = 0; i < 10000; ++i) list.push_back(owned.emplace_back(std::make_unique<mover>()).get());
    for (auto _ : state)
        for (component* c : list) c->update();
    state.counters["ns_per_component"] =
        benchmark::Counter(10000.0 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(baseline_virtual_calls)->Unit(benchmark::kMicrosecond);

struct waiter : component {
    LF_COMPONENT(waiter)
    int64_t resumes = 0;
    // Never returns: each resume counts once, then waits again.
    routine loop() {
        for (;;) {
            co_await seconds(0);
            ++resumes;
        }
    }
};

// 10,000 routines each waiting and resuming once per frame.
void routine_resume(benchmark::State& state) {
    world w;
    std::vector<waiter*> all;
    for (int i = 0; i < 1000; ++i) {
        game_object& o = w.create("o");
        for (int k = 0; k < 10; ++k) {
            auto& c = o.add_component<waiter>();
            c.start_routine(c.loop());
            all.push_back(&c);
        }
    }
    // Calls the scheduler directly instead of running a frame, so other frame work is not timed.
    // Asking for a time 1 past now makes the zero-second waits due.
    for (auto _ : state) w.routines().resume_due(w.routines().now() + 1);
    state.counters["ns_per_resume"] =
        benchmark::Counter(10000.0 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(routine_resume)->Unit(benchmark::kMicrosecond);

// Baseline: resuming 10,000 bare suspended coroutines, without any scheduling.
struct bare {
    struct promise_type {
        bare get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    // A plain handle with no destructor: dropping a bare leaves the coroutine alive, and whoever
    // holds the handle must destroy it.
    std::coroutine_handle<promise_type> h;
};
// Keeps a reference to n, which must outlive the coroutine. The first resume only reaches the
// co_await, so three resumes add 2.
bare bare_loop(int64_t& n) {
    for (;;) {
        co_await std::suspend_always{};
        ++n;
    }
}
void baseline_bare_resume(benchmark::State& state) {
    int64_t n = 0;
    std::vector<std::coroutine_handle<bare::promise_type>> all;
    for (int i = 0; i < 10000; ++i) all.push_back(bare_loop(n).h);
    for (auto _ : state)
        for (auto h : all) h.resume();
    // The loops never finish, so their frames are freed only by this.
    for (auto h : all) h.destroy();
    state.counters["ns_per_resume"] =
        benchmark::Counter(10000.0 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(baseline_bare_resume)->Unit(benchmark::kMicrosecond);

// A scene file of 1,000 objects, each with a component of two fields and a child.
void scene_load(benchmark::State& state) {
    auto file = std::filesystem::temp_directory_path() / "lf_bench_scene.json";
    nlohmann::json objects = nlohmann::json::array();
    for (int i = 0; i < 1000; ++i)
        objects.push_back({{"name", "o" + std::to_string(i)},
                           {"tag", "platform"},
                           {"position", {i, 0, 0}},
                           {"components", {{{"type", "mover"}, {"x", i}, {"speed", 2}}}},
                           {"children", {{{"name", "child"}, {"position", {0, 1, 0}}}}}});
    // The temporary stream closes at the end of this statement, so the file is complete before
    // loading.
    std::ofstream(file) << nlohmann::json{{"objects", objects}}.dump();
    world w;
    // Registered before loading, since the file names its components by type.
    w.registry().add<mover>();
    for (auto _ : state) w.scenes().load_file(file);
    std::filesystem::remove(file);
}
BENCHMARK(scene_load)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lf
