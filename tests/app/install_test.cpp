// Installing like a desktop game: cmake --install puts the program, its assets, a menu entry and
// an icon under the prefix, and the installed program finds the installed assets on its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "run_game.h"

namespace lf {
namespace {
namespace fs = std::filesystem;

std::string read(const fs::path& file) {
    std::ostringstream s;
    s << std::ifstream(file).rdbuf();
    return s.str();
}

TEST(install, puts_the_game_its_assets_a_menu_entry_and_an_icon_under_the_prefix) {
    const fs::path prefix =
        fs::temp_directory_path() / ("lf_install_" + std::to_string(::getpid()));
    const fs::path build = fs::path(LF_BINARY).parent_path();
    const std::string install =
        "cmake --install " + build.string() + " --prefix " + prefix.string() + " >/dev/null";
    ASSERT_EQ(std::system(install.c_str()), 0);

    const fs::path assets = prefix / "share/ledgefire/assets";
    EXPECT_TRUE(fs::exists(prefix / "bin/ledgefire"));
    EXPECT_TRUE(fs::exists(assets / "scenes/battle.json"));
    EXPECT_TRUE(fs::exists(prefix / "share/icons/hicolor/scalable/apps/ledgefire.svg"));
    const std::string entry = read(prefix / "share/applications/ledgefire.desktop");
    EXPECT_NE(entry.find("\nExec=ledgefire\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=ledgefire\n"), std::string::npos) << entry;

    // A scene that only the installed assets hold: the installed program must read those.
    std::ofstream(assets / "scenes/installed_only.json") << R"({"objects": [{"name": "here"}]})";
    std::ofstream(assets / "scenes.json") << R"({"scenes": ["installed_only"]})";
    const std::string run = (prefix / "bin/ledgefire").string() +
                            " --headless --frames 2 --scene installed_only --profile " +
                            (prefix / "p.db").string() + " 2>&1";
    EXPECT_EQ(std::system(run.c_str()), 0);
    auto from_build = testing::run_game("--headless --frames 2 --scene installed_only --profile " +
                                        (prefix / "q.db").string());
    EXPECT_EQ(from_build.status, 2) << "the build tree keeps reading the source assets";
    fs::remove_all(prefix);
}

}  // namespace
}  // namespace lf
