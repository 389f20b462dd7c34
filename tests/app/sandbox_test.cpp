// The sandbox scene: a scripted press of its button, falling bodies and the lit trigger, the same
// headless and in a window (the window run needs a display, e.g. under xvfb-run).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "run_game.h"
#include "support/scratch_path.h"

namespace lf {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

class sandbox : public ::testing::Test {
protected:
    void SetUp() override {
        dir = lf::testing::scratch_path("lf_sandbox");
        fs::create_directories(dir);
        // Two presses of the button: a finger held half a second, then a short tap.
        std::ofstream(path("presses.txt")) << "0.5 down 1 object \"try button\"\n"
                                              "1.0 up 1\n"
                                              "2.0 down 2 object \"try button\" 0.3 0.3\n"
                                              "2.1 up 2\n";
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string path(const char* name) const { return (dir / name).string(); }

    /// Runs the sandbox for 3 s of 1/60 s frames and returns the dump by object path.
    std::map<std::string, json> run(const std::string& mode, const char* dump) {
        auto r = testing::run_game(mode + " --scene sandbox --frames 180 --dt 0.0166666667 --seed 3 --input " +
                                   path("presses.txt") + " --dump " + path(dump) + " --profile " + path("p.db"));
        EXPECT_EQ(r.status, 0) << r.output;
        std::map<std::string, json> by_path;
        const json doc = json::parse(std::ifstream(path(dump)));
        for (auto& o : doc["objects"]) by_path[o["path"]] = o;
        return by_path;
    }
    static json field(const json& object, const std::string& type, const std::string& name) {
        for (auto& c : object["components"])
            if (c["type"] == type) return c["fields"][name];
        return nullptr;
    }
    fs::path dir;
};

TEST_F(sandbox, scripted_presses_falling_bodies_and_the_lit_pad) {
    auto objects = run("--headless", "headless.json");
    EXPECT_EQ(field(objects["presses"], "text_label", "text"), "pressed 2 times");
    // The barrel falls into the pad and rests on the ground below it.
    const float barrel_y = objects["barrel"]["position"][1];
    EXPECT_NEAR(barrel_y, -4.2f + 0.4f + 0.4f, 0.05f);
    EXPECT_EQ(field(objects["light pad"], "sprite_renderer", "color"),
              field(objects["light pad"], "touch_light", "lit_color"));
    // The crates left where they were dropped and came to rest on the tilted ledge.
    EXPECT_LT(objects["crate 1"]["position"][1].get<float>(), 3.0f);
    EXPECT_GT(objects["crate 1"]["position"][1].get<float>(), 0.5f);
}

TEST_F(sandbox, a_window_run_ends_in_the_same_state_as_a_headless_one) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run the tests under xvfb-run)";
    auto headless = run("--headless", "headless.json");
    auto windowed = run("--screenshot " + path("shot.png"), "window.json");
    EXPECT_EQ(headless, windowed);
    EXPECT_GT(fs::file_size(path("shot.png")), 10000u);
}

}  // namespace
}  // namespace lf
