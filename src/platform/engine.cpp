/*
 * Runs the program once from its options: opens sound and the profile, builds the world, registers
 * the game's components, loads the first scene, then steps frames until a limit or a closed window
 * ends them. Headless and windowed runs have their own loops but share timed_frame, so both
 * measure the same call. The declaration order in run matters, since locals are destroyed in
 * reverse and the world is given pointers to things made before it. Several kinds of failure are
 * turned into usage_error for the caller.
 */
#include "platform/engine.h"

#include <chrono>
#include <cstdio>
#include <cmath>
#include <memory>
#include <optional>
#include <thread>

#include "platform/aim_bindings.h"
#include "platform/asset_paths.h"
#include "platform/audio_device.h"
#include "platform/component_registry.h"
#include "platform/device_input.h"
#include "platform/display.h"
#include "platform/frame_stats.h"
#include "platform/input_recorder.h"
#include "platform/input_script.h"
#include "platform/key_bindings.h"
#include "platform/log.h"
#include "platform/pointer_router.h"
#include "platform/press_bindings.h"
#include "platform/profile_store.h"
#include "platform/random.h"
#include "platform/scene_dump.h"
#include "platform/scene_loader.h"
#include "platform/scene_manager.h"
#include "platform/world.h"

namespace lf {
namespace {

// A scene file wins over a scene name, and both over the build list. The list is loaded first even
// for a scene file, whose build index is looked up by its file name without the extension.
void load_first_scene(world& w, const run_options& o) {
    auto& scenes = w.scenes();
    if (std::filesystem::exists(asset_paths::build_list())) scenes.load_build_list(asset_paths::build_list());
    if (o.scene_file) {
        if (!std::filesystem::exists(*o.scene_file))
            throw usage_error("--scene-file: no such file '" + o.scene_file->string() + "'");
        scenes.load_file(*o.scene_file, scenes.build_index_of(o.scene_file->stem().string()));
        return;
    }
    if (o.scene) {
        if (scenes.build_index_of(*o.scene) < 0) throw usage_error("--scene: no scene named '" + *o.scene + "'");
        scenes.load(*o.scene);
        return;
    }
    // The first scene of the build list whose file exists.
    for (auto& name : scenes.build_list())
        if (std::filesystem::exists(asset_paths::scene_file(name))) return scenes.load(name);
    throw usage_error("no scene to start: the build list names no existing scene file");
}

using stats_clock = std::chrono::steady_clock;

double milliseconds_since(stats_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(stats_clock::now() - start).count();
}

/// One frame of the world, its time (every stage, drawing included) added to `stats` if any.
void timed_frame(world& w, double dt, frame_stats* stats) {
    if (!stats) return w.frame(dt);
    const auto start = stats_clock::now();
    w.frame(dt);
    stats->add(milliseconds_since(start));
}

/// Fixed frames of --dt (1/60 s unless given), as many as --frames or --seconds ask; with
/// --realtime frame i starts no earlier than i * dt after the first (a late frame is not repeated
/// or skipped, the next ones just start at once).
void run_headless(world& w, const run_options& o, frame_stats* stats) {
    const double dt = o.dt ? *o.dt : 1.0 / 60.0;
    int64_t frames = default_headless_frames;
    if (o.frames) frames = *o.frames;
    else if (o.seconds) frames = static_cast<int64_t>(std::ceil(*o.seconds / dt - 1e-9));
    const auto begin = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < frames; ++i) {
        // Each deadline counts from the start rather than from the last frame, so delays do not
        // add up: with a dt of 0.02, frame 50 is due 1 s after the beginning.
        if (o.realtime)
            std::this_thread::sleep_until(begin + std::chrono::duration<double>(static_cast<double>(i) * dt));
        timed_frame(w, dt, stats);
    }
}

/// Frames of real time (or of --dt) until the window closes or --frames/--seconds are done.
void run_in_window(world& w, const run_options& o, frame_stats* stats, stats_clock::time_point run_start) {
    device_input devices;  // before the window, so SDL's touch and mouse copies stay off
    display screen(w);
    key_bindings keys;
    aim_bindings aim(devices);
    press_bindings presses;
    // Declared after the objects they are given, so they are destroyed first, while the services
    // and the world still exist.
    scoped_service device_stage(w, devices), key_stage(w, keys), aim_stage(w, aim), press_stage(w, presses);
    std::unique_ptr<input_recorder> recorder;
    if (o.record) {
        try {
            recorder = std::make_unique<input_recorder>(*o.record);
        } catch (const input_script_error& e) {
            throw usage_error(e.what());
        }
        devices.set_recorder(recorder.get());
        keys.set_recorder(recorder.get());
        aim.set_recorder(recorder.get());
    }
    using clock = std::chrono::steady_clock;
    // Read after the scene is loaded and the window is open, so the first frame's step leaves that
    // time out.
    auto last = clock::now();
    double elapsed = 0;
    for (int64_t frame = 0;; ++frame) {
        // Whichever limit is reached first ends this loop, while a headless run lets --frames
        // override --seconds.
        if (o.frames && frame >= *o.frames) break;
        // Summed steps can land just under the target; the tolerance prevents one extra frame.
        if (o.seconds && elapsed >= *o.seconds - 1e-9) break;
        screen.poll_events([&](const SDL_Event& e) {
            devices.handle(e);
            keys.handle(e);
            aim.handle(e);
            presses.handle(e);
        });
        if (screen.quit_requested()) break;
        screen.screen().refresh_view();
        // Refreshed after polling, since an event may have resized the window; the events of this
        // round were still converted with the previous letterbox.
        devices.set_letterbox(screen.screen().view(), screen.screen().points());
        auto now = clock::now();
        // A fixed --dt also drives elapsed, so --seconds then counts game time rather than real
        // time.
        const double dt = o.dt ? *o.dt : std::chrono::duration<double>(now - last).count();
        last = now;
        elapsed += dt;
        timed_frame(w, dt, stats);
        screen.present();
        if (stats && frame == 0) stats->first_frame_shown(milliseconds_since(run_start));
    }
    if (recorder && recorder->failed())
        throw usage_error("--record: '" + o.record->string() + "' could not be written to the end");
    if (o.screenshot && !screen.save_screenshot(*o.screenshot))
        throw usage_error("cannot write the screenshot '" + o.screenshot->string() + "'");
}

}  // namespace

int run(const run_options& o, const std::function<void(component_registry&)>& register_game) {
    const auto run_start = stats_clock::now();
    // The device outlives the world, whose teardown stops the voices on it.
    std::unique_ptr<audio_device> sound = audio_device::open(!o.headless);
    // So is the profile, which components may still write while the world tears down.
    std::unique_ptr<profile_store> profile;
    try {
        profile = std::make_unique<profile_store>(o.profile ? *o.profile : profile_store::default_path());
    } catch (const std::exception& e) {
        throw usage_error(std::string("profile: ") + e.what());
    }
    world w;
    w.set_audio(sound.get());
    w.set_profile(profile.get());
    // Before the first scene, because create_on finds only registered types. A game class under an
    // engine type's name replaces that entry.
    register_game(w.registry());
    // Seeded ahead of scene loading, so numbers drawn during loading come from this seed too.
    random::seed(o.seed ? *o.seed
                        : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));

    pointer_router pointers;
    scoped_service pointer_stage(w, pointers);
    std::unique_ptr<input_script_player> script;
    if (o.input) {
        try {
            script = std::make_unique<input_script_player>(read_input_script(*o.input));
        } catch (const input_script_error& e) {
            throw usage_error(e.what());
        }
    }
    // Empty without --input. Being declared after script, it is destroyed before the player it was
    // given.
    std::optional<scoped_service> script_stage;
    if (script) script_stage.emplace(w, *script);
    try {
        load_first_scene(w, o);
    } catch (const scene_error& e) {
        throw usage_error(e.what());
    }

    frame_stats stats;
    frame_stats* measured = o.stats ? &stats : nullptr;
    if (o.headless) run_headless(w, o, measured);
    else run_in_window(w, o, measured, run_start);

    // Stays an empty object without --stats, so the dump is handed no stats entry.
    nlohmann::json extra = nlohmann::json::object();
    if (o.stats) {
        const frame_stats::summary s = stats.summarise();
        std::printf("ledgefire: %s\n", describe(s).c_str());
        extra["stats"] = to_json(s);
    }
    if (o.dump) {
        try {
            write_dump(w, *o.dump, extra);
        } catch (const std::exception& e) {
            throw usage_error(e.what());
        }
    }
    return 0;
}

}  // namespace lf
