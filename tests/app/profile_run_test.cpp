// The game's runs against a shared or unwritable profile: two copies paying into one profile at
// once lose neither payment; a battle on a profile that cannot be written runs to its end, says
// so once, and pays nothing twice once the file takes writes again.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/log.h"
#include "platform/profile_store.h"
#include "run_game.h"
#include "support/scratch_path.h"
#include "support/child_process.h"

namespace lf {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

/// A hero whose battle is paid as the run ends, and an outpost without bots, which is captured
/// at once and pays 50 into the battle's money.
constexpr const char* paying_scene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "camera"}]},
  {"name": "Player", "tag": "Player",
   "components": [{"type": "hp", "maxhp": 100, "hpslider": "Player/bar", "med_button": "med",
                   "medlog": "Player/medlog"}],
   "children": [{"name": "bar", "components": [{"type": "slider"}]},
                {"name": "medlog", "components": [{"type": "text_label"}]}]},
  {"name": "med", "layer": 9, "components": [{"type": "box_collider2d"}, {"type": "movebotton"}]},
  {"name": "outpost", "components": [{"type": "avanpostmanager", "toopen": ["flag"]}]},
  {"name": "flag", "active": false}]})";

class profile_runs : public ::testing::Test {
protected:
    void SetUp() override {
        dir = lf::testing::scratch_path("lf_runs");
        fs::remove_all(dir);
        fs::create_directories(dir);
        log::set_sink([](log::level, std::string_view) {});
    }
    void TearDown() override {
        log::reset_sink();
        fs::remove_all(dir);
    }
    int32_t stored(const std::string& key) { return profile_store(dir / "p.db").read(key); }
    fs::path dir;
};

TEST_F(profile_runs, two_copies_paying_into_one_profile_at_once_lose_neither_payment) {
    std::ofstream(dir / "pay.json") << paying_scene;
    const std::string args = " --headless --scene-file " + (dir / "pay.json").string() +
                             " --frames 20000 --profile " + (dir / "p.db").string() + " 2>&1";
    // Both start before either ends, each with the profile as it was when it started.
    FILE* first = popen((std::string(LF_BINARY) + args).c_str(), "r");
    FILE* second = popen((std::string(LF_BINARY) + args).c_str(), "r");
    ASSERT_TRUE(first && second);
    for (FILE* run : {first, second}) {
        char line[512];
        std::string said;
        while (fgets(line, sizeof line, run)) said += line;
        const int status = pclose(run);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
    }
    EXPECT_EQ(stored("money"), 100);
    EXPECT_EQ(stored("moneyround"), 0);
}

/// Runs the game as a user that cannot write what root owns (or, without root, after taking
/// the write permission away); its exit status and output.
testing::result run_unable_to_write(const fs::path& locked, const std::string& args) {
    const bool root = geteuid() == 0;
    if (!root) fs::permissions(locked, fs::perms::owner_write, fs::perm_options::remove);
    const testing::child_end end = testing::in_child_process([&] {
        constexpr uid_t nobody = 65534;
        if (root && (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0))
            _exit(99);
        execl("/bin/sh", "sh", "-c", (std::string(LF_BINARY) + " " + args).c_str(), nullptr);
        _exit(98);
    });
    if (!root) fs::permissions(locked, fs::perms::owner_write, fs::perm_options::add);
    return {end.exited ? end.code : -1, end.output};
}

TEST_F(profile_runs, a_battle_on_a_profile_that_cannot_be_written_runs_on_and_pays_nothing_twice) {
    const fs::path profile = dir / "saves" / "p.db";
    fs::create_directories(profile.parent_path());
    {
        profile_store store(profile);
        store.write("money", 100);
    }
    // Where the run may write its dump.
    fs::create_directories(dir / "out");
    fs::permissions(dir / "out", fs::perms::all);
    fs::permissions(dir, fs::perms::all);
    const fs::path dump = dir / "out" / "dump.json";
    const testing::result r = run_unable_to_write(
        profile.parent_path(), "--headless --scene battle --seconds 30 --seed 5 --input " +
                                   std::string(LF_TEST_DIR) + "/fight.txt --dump " + dump.string() +
                                   " --profile " + profile.string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("cannot be written"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("progress not saved"), std::string::npos) << "said once, at start:\n"
                                                                      << r.output;
    const json seen = json::parse(std::ifstream(dump))["profile"];
    EXPECT_EQ(seen["money"], 105) << "the game saw its own payment";
    EXPECT_EQ(seen["moneyround"], 0);
    fs::permissions(profile.parent_path(), fs::perms::all);

    profile_store after(profile);
    EXPECT_EQ(after.read("money"), 100) << "nothing reached the file";
    EXPECT_EQ(after.read("moneyround"), 0);
    // The next start on a writable file pays a battle left alive its own figures only.
    ASSERT_EQ(testing::run_game("--headless --scene battle --seconds 2 --seed 5 --profile " +
                                profile.string())
                  .status,
              0);
    EXPECT_EQ(profile_store(profile).read("money"), 100);
}

}  // namespace
}  // namespace lf
