#pragma once
// A battle-sized world for game component tests: every component registered, a profile on a
// temporary file, a main camera, fingers on the screen and frames of one physics step each.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/game_components.h"
#include "platform/camera.h"
#include "platform/component_registry.h"
#include "platform/game_object.h"
#include "platform/profile_store.h"
#include "platform/world.h"

namespace lf::testing {

/// A file name in the temporary folder, removed (with SQLite's side files) when done.
struct temporary_file {
    std::filesystem::path path;
    explicit temporary_file(const std::string& stem)
        : path(std::filesystem::temp_directory_path() /
               (stem + "_" + std::to_string(::getpid()) + "_" + std::to_string(next()) + ".db")) {
        remove();  // left by a killed run whose process id came round again
    }
    ~temporary_file() { remove(); }
    void remove() const {
        for (const char* side : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + side);
    }
    static int next() {
        static int n = 0;
        return ++n;
    }
};

class game_fixture : public ::testing::Test {
protected:
    static constexpr double step = 0.02;  ///< one frame is one physics step

    temporary_file profile_file{"lf_game"};    // first: outlives the store that uses it
    profile_store profile{profile_file.path};  // outlives the world, whose teardown may still write
    world w;
    camera* cam = nullptr;

    game_fixture() {
        w.set_profile(&profile);
        app::register_game_components(w.registry());
        game_object& c = w.create("Main Camera");
        c.set_tag("MainCamera");
        c.set_position(vec3{0, 0, -10});
        cam = &c.add_component<camera>();
    }

    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) w.frame(step);
    }
    /// Runs frames until `seconds` of game time have passed (at time scale 1).
    void run_for(double seconds) { frames(static_cast<int>(seconds / step + 0.5)); }

    /// Where a world point shows on the screen, in pixels.
    vec2 screen_of(vec2 world_point) const {
        vec3 s = cam->world_to_screen(vec3{world_point.x, world_point.y, 0});
        return {s.x, s.y};
    }
    /// Finger `id` goes down (or moves) on the world point `at`.
    void finger(int64_t id, vec2 at) { w.input().press(id, screen_of(at)); }
    void lift(int64_t id) { w.input().release(id); }
};

}  // namespace lf::testing
