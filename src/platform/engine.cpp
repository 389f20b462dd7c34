#include "platform/engine.h"

#include <chrono>
#include <cmath>
#include <memory>

#include "platform/asset_paths.h"
#include "platform/component_registry.h"
#include "platform/input_script.h"
#include "platform/log.h"
#include "platform/profile_store.h"
#include "platform/random.h"
#include "platform/scene_dump.h"
#include "platform/scene_loader.h"
#include "platform/scene_manager.h"
#include "platform/world.h"

namespace lf {
namespace {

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

}  // namespace

int run(const run_options& o, const std::function<void(component_registry&)>& register_game) {
    world w;
    register_game(w.registry());
    std::unique_ptr<profile_store> profile;
    try {
        profile = std::make_unique<profile_store>(o.profile ? *o.profile : profile_store::default_path());
    } catch (const std::exception& e) {
        throw usage_error(std::string("profile: ") + e.what());
    }
    w.set_profile(profile.get());
    random::seed(o.seed ? *o.seed
                        : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));

    std::unique_ptr<input_script_player> script;
    if (o.input) {
        try {
            script = std::make_unique<input_script_player>(read_input_script(*o.input));
        } catch (const input_script_error& e) {
            throw usage_error(e.what());
        }
        w.add_service(*script);
    }
    try {
        load_first_scene(w, o);
    } catch (const scene_error& e) {
        throw usage_error(e.what());
    }

    const double dt = o.dt ? *o.dt : 1.0 / 60.0;
    int64_t frames = default_headless_frames;
    if (o.frames) frames = *o.frames;
    else if (o.seconds) frames = static_cast<int64_t>(std::ceil(*o.seconds / dt - 1e-9));
    for (int64_t i = 0; i < frames; ++i) w.frame(dt);

    if (o.dump) {
        try {
            write_dump(w, *o.dump);
        } catch (const std::exception& e) {
            throw usage_error(e.what());
        }
    }
    if (script) w.remove_service(*script);
    return 0;
}

}  // namespace lf
