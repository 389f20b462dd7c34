// Every component type laid out with nothing set: the loader refuses it, naming a field the
// component cannot work without, or it runs without crashing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/game_components.h"
#include "platform/collider2d.h"
#include "platform/component_registry.h"
#include "platform/log.h"
#include "platform/profile_store.h"
#include "platform/scene_loader.h"
#include "platform/scene_manager.h"
#include "platform/world.h"
#include "support/child_process.h"
#include "support/game_fixture.h"

namespace lf {
namespace {
namespace fs = std::filesystem;

/// Exit statuses of the child that tries one type.
enum outcome { ran = 0, refused = 3 };

/// Loads a scene holding one object with a component of `type` and nothing set, plays it for
/// two seconds with a touch and a press on the way; says on stderr what the loader said.
[[noreturn]] void try_alone(const std::string& type, const fs::path& scene,
                            const fs::path& profile_file) {
    log::set_sink([](log::level, std::string_view) {});
    std::ofstream(scene) << R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "camera"}]},
      {"name": "thing", "components": [{"type": ")"
                         << type << R"("}]}]})";
    profile_store profile(profile_file);
    world w;
    w.set_profile(&profile);
    app::register_game_components(w.registry());
    try {
        w.scenes().load_file(scene);
    } catch (const scene_error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        std::_Exit(refused);
    }
    for (int i = 0; i < 60; ++i) w.frame(1.0 / 60);
    // Touched by the hero and pressed, as a battle or a menu would.
    game_object& toucher = w.create("Player");
    toucher.set_tag("Player");
    auto& body = toucher.add_component<box_collider2d>();
    game_object* thing = w.find("thing");
    if (thing) {
        for (const auto& c : thing->components()) {
            c->on_trigger_enter(body);
            c->on_trigger_stay(body);
            c->on_trigger_exit(body);
            c->on_pointer_down({});
            c->on_pointer_drag({});
            c->on_pointer_up({});
            c->on_pointer_click({});
        }
    }
    for (int i = 0; i < 60; ++i) w.frame(1.0 / 60);
    w.clear_scene();
    std::_Exit(ran);
}

TEST(unset_references, every_component_alone_is_refused_by_name_or_runs) {
    testing::temporary_file scene{"lf_alone_scene"}, profile{"lf_alone"};
    const auto types = [] {
        world probe;  // gone before the children make their own
        app::register_game_components(probe.registry());
        return probe.registry().names();
    }();
    for (const std::string& type : types) {
        const testing::child_end end =
            testing::in_child_process([&] { try_alone(type, scene.path, profile.path); });
        if (!end.exited) {
            ADD_FAILURE() << type << " crashed (signal " << end.code << ")";
            continue;
        }
        const int code = end.code;
        const std::string& said = end.output;
        EXPECT_TRUE(code == ran || code == refused)
            << type << " ended with " << code << ": " << said;
        // Refused for a field left unset or a component missing beside it, by name.
        const bool named = said.find("component '" + type + "': field '") != std::string::npos &&
                           said.find("must be set") != std::string::npos;
        const bool beside = said.find("component '" + type + "': needs a '") != std::string::npos;
        if (code == refused) {
            EXPECT_TRUE(named || beside) << said;
        }
    }
}

}  // namespace
}  // namespace lf
