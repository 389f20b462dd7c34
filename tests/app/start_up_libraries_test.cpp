// What a run loads: SDL, and the sound servers' and windowing systems' libraries it brings, only
// once a window opens; a headless run, scripted or not, never loads them. The dynamic loader's
// own record of every file it opens is written to files, as the game keeps some library output
// off the terminal while a device opens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "run_game.h"
#include "support/scratch_path.h"

namespace lf {
namespace {
namespace fs = std::filesystem;

/// Everything the dynamic loader recorded in `dir` while `args` ran, and the run's result.
std::pair<testing::result, std::string> run_recording_loads(const fs::path& dir, const std::string& args) {
    setenv("LD_DEBUG", "files", 1);
    setenv("LD_DEBUG_OUTPUT", (dir / "loads").c_str(), 1);
    auto r = testing::run_game(args);
    unsetenv("LD_DEBUG");
    unsetenv("LD_DEBUG_OUTPUT");
    std::string record;
    for (const auto& file : fs::directory_iterator(dir))
        if (file.path().filename().string().starts_with("loads")) {
            std::ostringstream text;
            text << std::ifstream(file.path()).rdbuf();
            record += text.str();
        }
    return {r, record};
}

TEST(start_up_libraries, sdl_and_what_it_brings_load_only_with_a_window) {
    const fs::path dir = testing::scratch_path("lf_loads");
    struct run_case {
        const char* what;
        std::string args;
        bool window;
    };
    const std::string common = " --profile " + (dir / "p.db").string();
    const run_case cases[] = {
        {"a headless start", "--headless --frames 1", false},
        {"a headless battle with touches",
         "--headless --scene battle --seconds 3 --input " + std::string(LF_TEST_DIR) + "/fight.txt", false},
        {"a window's first frames", "--frames 2", true},
    };
    for (const run_case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.window && !std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run the tests under xvfb-run)";
        fs::remove_all(dir);
        fs::create_directories(dir);
        const auto [r, loads] = run_recording_loads(dir, c.args + common);
        ASSERT_EQ(r.status, 0) << r.output;
        ASSERT_NE(loads.find("file=libsqlite3.so.0"), std::string::npos) << "no record of the start's own loads";
        for (const char* library : {"libSDL2-2.0.so.0", "libX11.so.6", "libpulse.so.0"})
            EXPECT_EQ(loads.find(std::string("file=") + library) != std::string::npos, c.window) << library;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace lf
