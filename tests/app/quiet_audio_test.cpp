// A window run on a machine without a sound card: one line says the game runs silent, and none
// of the sound library's own complaints reach the terminal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "run_game.h"

namespace lf {
namespace {
namespace fs = std::filesystem;

TEST(quiet_audio, a_missing_sound_device_is_one_line_not_the_librarys_errors) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run the tests under xvfb-run)";
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = before ? before : "";
    // The ALSA driver on a machine with no card is what printed a screen of errors.
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    const fs::path profile =
        fs::temp_directory_path() / ("lf_quiet_" + std::to_string(::getpid()) + ".db");
    auto r = testing::run_game("--scene battle --frames 3 --profile " + profile.string());
    if (before)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    for (const char* ext : {"", "-wal", "-shm"}) fs::remove(profile.string() + ext);

    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("ALSA"), std::string::npos) << r.output;
    int audio_lines = 0;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("audio") == std::string::npos) continue;
        ++audio_lines;
        EXPECT_NE(line.find("runs silent"), std::string::npos) << line;
    }
    EXPECT_LE(audio_lines, 1) << r.output;  // none where a sound card answers
}

}  // namespace
}  // namespace lf
