// The command line: bad arguments exit 2 with one line; a headless run writes the dump.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "app/command_line.h"
#include "run_game.h"
#include "support/scratch_path.h"

namespace lf {
namespace {
namespace fs = std::filesystem;

using testing::run_game;

// The fixture's tests run the game through run_game and judge it by its exit status, its output
// and the dump file it leaves, while the last test calls app::parse_command_line directly. SetUp
// makes a scratch folder and TearDown deletes it with everything the runs wrote. A test writes its
// scene and input files there before the run that reads them, points --profile and --dump into the
// same folder, and parses a dump only after checking that the run exited with 0. Runs within one
// test that name the same p.db share its contents.
class command_line : public ::testing::Test {
protected:
    void SetUp() override {
        dir = lf::testing::scratch_path("lf_cli");
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Only builds the name and creates nothing, so a path such as "no/such/dir/d.json" stays
    // unwritable because its folders do not exist.
    std::string path(const char* name) { return (dir / name).string(); }
    fs::path dir;
};

// Runs each case and checks three things: exit status 2, the expected fragment in the output, and
// exactly one line printed.
TEST_F(command_line, bad_arguments_exit_2_with_one_line) {
    // The unnamed stream is destroyed at the end of its statement, which flushes and closes the
    // file before any run opens it.
    std::ofstream(path("bad.json")) << R"({"objects": [{"name": "a", "components": [{"type": "nosuch"}]}]})";
    std::ofstream(path("bad.txt")) << "0 down 1 screen 10\n";
    std::ofstream(path("ok.json")) << R"({"objects": []})";
    // Files the loader refuses, each with the place it names.
    const std::pair<const char*, std::string> bad_files[] = {
        {"unset.json", R"({"objects": [{"name": "clock", "components": [{"type": "timer"}]}]})"},
        {"nobullet.json", R"({"templates": {"shot": {"name": "shot"}},
            "objects": [{"name": "gun", "components": [{"type": "animation_player"},
              {"type": "shooting", "AI": true, "bullet": "shot", "anim": "gun"}]}]})"},
        {"far.json", R"({"objects": [{"name": "far", "position": [1e39, 0, 0]}]})"},
        {"overflow.json", R"({"objects": [{"name": "a", "position": [1e999, 0, 0]}]})"},
        {"deep.json", [] {
             // Builds valid JSON so that only the depth can be refused. With 2 rounds instead of
             // 100 it would read {"objects": [{"name": "n", "children": [{"name": "n", "children":
             // []}]}]}. At 100 levels it passes the limit of 64 that the message names.
             std::string t = R"({"objects": [)";
             for (int i = 0; i < 100; ++i) t += R"({"name": "n", "children": [)";
             for (int i = 0; i < 100; ++i) t += "]}";
             return t + "]}";
         }()},
    };
    for (const auto& [name, text] : bad_files) std::ofstream(path(name)) << text;
    struct case_t {
        // `says` is a fragment looked for anywhere in the output, so it may be shorter than the
        // full message.
        std::string args, says;
    };
    // Several values sit just past a limit. 1e39 fits a double but not a float, whose maximum is
    // about 3.4e38, so the loader can still name the object, while 1e999 does not fit even a
    // double and fails as JSON. 1e308 s in frames of 0.0166667 s overflows a double, and 1e16 s in
    // frames of 0.001 s is 1e19 frames, more than a signed 64-bit count holds.
    // 18446744073709551616 is 2^64, one above the largest seed. /dev/full opens normally and fails
    // on writing, unlike a path in a folder that does not exist.
    const case_t cases[] = {
        {"--bogus", "unknown argument '--bogus'"},
        {"--frames", "--frames: missing value"},
        {"--frames -3", "--frames: expected a whole number of at least 0"},
        {"--frames abc", "--frames: expected a whole number"},
        {"--dt 0", "--dt: must be at least 0.000001"},
        {"--seconds x", "--seconds: expected a number"},
        {"--scene a --scene-file b", "cannot be used together"},
        {"--frames 1 --seconds 1", "cannot be used together"},
        {"--headless --scene nosuchscene", "--scene: no scene named 'nosuchscene'"},
        {"--headless --scene-file " + path("missing.json"), "no such file"},
        {"--headless --scene-file " + path("bad.json"), "unknown component type 'nosuch'"},
        {"--headless --scene-file " + path("ok.json") + " --input " + path("bad.txt"), "line 1: expected X Y"},
        {"--headless --scene-file " + path("ok.json") + " --input " + path("nothing.txt"), "cannot be read"},
        {"--headless --scene-file " + path("ok.json") + " --dump " + path("no/such/dir/d.json"), "cannot write the dump"},
        {"--headless --record x.txt", "--record needs a window"},
        {"--realtime", "--realtime paces headless runs"},
        {"--headless --scene-file " + path("unset.json"), "object 'clock': component 'timer': field 'ttimer': must be set"},
        {"--headless --scene-file " + path("nobullet.json"), "component 'shooting': field 'bullet': 'shot' has no 'bullet' component"},
        {"--headless --scene-file " + path("far.json"), "object 'far': 'position': the number 1e+39 is beyond the range of a float"},
        {"--headless --scene-file " + path("overflow.json"), "overflow.json': not valid JSON"},
        {"--headless --scene-file " + path("deep.json"), "nested deeper than 64 levels"},
        {"--headless --seconds 1e308", "--seconds: too long to run in frames of 0.0166667 s"},
        {"--headless --seconds 1e16 --dt 0.001", "--seconds: too long to run in frames of 0.001 s"},
        {"--headless --dt 1e-300", "--dt: must be at least 0.000001"},
        {"--headless --seconds nan", "--seconds: expected a number"},
        {"--headless --seed -1", "--seed: expected a whole number from 0 to 18446744073709551615"},
        {"--headless --seed 18446744073709551616", "--seed: expected a whole number"},
        {"--headless --scene-file " + path("ok.json") + " --input " + dir.string(), "is a folder, not a file"},
        {"--headless --scene-file " + path("ok.json") + " --dump /dev/full", "cannot write the dump"},
        {"--headless --scene-file " + path("ok.json") + " --profile ''", "--profile: the path is empty"},
        {"--headless --scene-file " + path("ok.json") + " --profile " + dir.string(), "is a folder, not a file"},
    };
    // These cases have no --headless and reach the point of writing a picture or a recording, so
    // they need a display.
    std::vector<case_t> windowed{
        {"--scene-file " + path("ok.json") + " --frames 2 --screenshot /dev/full", "cannot write the screenshot"},
        {"--scene-file " + path("ok.json") + " --frames 2 --record /dev/full", "--record: cannot write"},
    };
    std::vector<case_t> all(std::begin(cases), std::end(cases));
    // Without a display the windowed cases are left out and the rest still run.
    if (std::getenv("DISPLAY")) all.insert(all.end(), windowed.begin(), windowed.end());
    // A window run on a machine without a sound card says so in a line of its own.
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (const auto& c : all) {
        // A case naming its own profile is given no other.
        const bool own = c.args.find("--profile") != std::string::npos;
        // The profile goes last, so the bare "--frames" case really runs as "--frames --profile
        // ...": the option that follows must not be taken as the frame count, or "missing value"
        // would not be reported.
        auto r = run_game(c.args + (own ? "" : " --profile " + path("p.db")));
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
        // Counts newlines, so an extra warning fails the case, and so does a message that does not
        // end its line.
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << c.args << "\n" << r.output;
    }
}

// Asking for help is a success, so the status is 0 where a bad argument gives 2.
TEST_F(command_line, help_prints_usage_and_succeeds) {
    auto r = run_game("--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.output.find("usage: ledgefire"), std::string::npos);
}

TEST_F(command_line, realtime_paces_headless_frames_to_the_wall_clock) {
    std::ofstream(path("ok.json")) << R"({"objects": []})";
    // A steady clock is not moved by changes to the system time, which could otherwise fake or
    // hide the wait.
    const auto begin = std::chrono::steady_clock::now();
    auto r = run_game("--headless --realtime --frames 31 --dt 0.05 --scene-file " + path("ok.json") + " --profile " +
                      path("p.db"));
    // The time includes starting and ending the game. That can only lengthen it, so a lower bound
    // still holds, while an upper one would depend on the machine's load.
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    ASSERT_EQ(r.status, 0) << r.output;
    // Frame 30 starts 1.5 s after the first; without pacing the run takes a few milliseconds.
    EXPECT_GE(took, 1.5);
    EXPECT_NE(run_game("--help").output.find("--realtime"), std::string::npos);
}

// Two runs share one profile: the first creates it, money is then inserted by hand, and the second
// must show that money in its dump together with the scene's objects.
TEST_F(command_line, headless_run_dumps_profile_and_objects) {
    std::ofstream(path("scene.json")) << R"({"objects": [
      {"name": "cam", "tag": "MainCamera", "components": [{"type": "camera", "view_size": 4}]},
      {"name": "crate", "tag": "chest", "layer": 3, "position": [1.5, -2, 0],
       "children": [{"name": "lid", "position": [0, 0.5, 0], "active": false}]}]})";
    // Seed the profile, as an earlier session would have.
    {
        sqlite3* db = nullptr;
        // This one-frame run creates the database and its profile table, without which the INSERT
        // below would fail.
        ASSERT_EQ(run_game("--headless --frames 1 --scene-file " + path("scene.json") + " --profile " + path("p.db")).status, 0);
        ASSERT_EQ(sqlite3_open(path("p.db").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "INSERT INTO profile(key, value) VALUES('money', 250)", nullptr, nullptr, nullptr), SQLITE_OK);
        // Closes the connection before the second run opens the same file.
        sqlite3_close(db);
    }
    auto r = run_game("--headless --scene-file " + path("scene.json") + " --frames 10 --seed 7 --dump " +
                      path("d.json") + " --profile " + path("p.db"));
    ASSERT_EQ(r.status, 0) << r.output;
    auto dump = nlohmann::json::parse(std::ifstream(path("d.json")));
    EXPECT_EQ(dump["profile"]["money"], 250);
    // Indexes the dumped objects by path, in which a child's name follows its parent's after a
    // slash, as in "crate/lid".
    std::map<std::string, nlohmann::json> by_path;
    for (auto& o : dump["objects"]) by_path[o["path"]] = o;
    // Stops here if the lid is missing, because operator[] on the map would quietly add a null
    // entry for it.
    ASSERT_TRUE(by_path.count("crate/lid"));
    EXPECT_EQ(by_path["crate"]["tag"], "chest");
    EXPECT_EQ(by_path["crate"]["layer"], 3);
    EXPECT_EQ(by_path["crate/lid"]["active"], false);
    // The dump gives the position in the world, not relative to the parent: the crate's (1.5, -2,
    // 0) plus the lid's (0, 0.5, 0) is (1.5, -1.5, 0).
    EXPECT_EQ(by_path["crate/lid"]["position"], nlohmann::json({1.5, -1.5, 0.0}));
    auto cam = by_path["cam"]["components"][0];
    EXPECT_EQ(cam["type"], "camera");
    EXPECT_EQ(cam["enabled"], true);
    EXPECT_EQ(cam["fields"]["view_size"], 4.0);
}

// Compares three runs: headless with --stats, in a window with --stats, and headless without it.
TEST_F(command_line, stats_prints_the_frame_times_and_puts_them_in_the_dump) {
    std::ofstream(path("scene.json")) << R"({"objects": [{"name": "cam", "components": [{"type": "camera"}]}]})";
    auto r = run_game("--headless --stats --frames 30 --scene-file " + path("scene.json") + " --profile " +
                      path("p.db") + " --dump " + path("d.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("frames 30: mean "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(", over 16.7 ms: "), std::string::npos) << r.output;
    auto stats = nlohmann::json::parse(std::ifstream(path("d.json")))["stats"];
    EXPECT_EQ(stats["frames"], 30);
    EXPECT_GT(stats["max_ms"].get<double>(), 0);
    // Actual times vary by machine, so only their order is checked: the median is at most the 99th
    // percentile, which is at most the maximum.
    EXPECT_LE(stats["p50_ms"].get<double>(), stats["p99_ms"].get<double>());
    EXPECT_LE(stats["p99_ms"].get<double>(), stats["max_ms"].get<double>());
    // How many frames run over depends on the machine, so only the presence of the count is
    // checked.
    EXPECT_TRUE(stats.contains("over_16_7_ms"));
    EXPECT_EQ(stats["first_frame_ms"], 0) << "nothing is shown headless";

    // Without --headless this run shows frames in a window, so the time to the first one must be
    // above 0 and be printed.
    auto shown = run_game("--stats --frames 2 --scene-file " + path("scene.json") + " --profile " + path("p.db") +
                          " --dump " + path("w.json"));
    ASSERT_EQ(shown.status, 0) << shown.output;
    EXPECT_GT(nlohmann::json::parse(std::ifstream(path("w.json")))["stats"]["first_frame_ms"].get<double>(), 0);
    EXPECT_NE(shown.output.find("; first frame shown after "), std::string::npos) << shown.output;
    EXPECT_EQ(r.output.find("first frame"), std::string::npos) << "not said headless";

    // Without --stats neither the printed line nor the dump's "stats" entry may appear.
    auto quiet = run_game("--headless --frames 3 --scene-file " + path("scene.json") + " --profile " + path("p.db") +
                          " --dump " + path("plain.json"));
    ASSERT_EQ(quiet.status, 0) << quiet.output;
    EXPECT_EQ(quiet.output.find("frames 3:"), std::string::npos) << "only when asked";
    EXPECT_FALSE(nlohmann::json::parse(std::ifstream(path("plain.json"))).contains("stats"));
}

// Checks the parsed values themselves, without starting a run. `help` is set through a reference,
// and `seconds` and `dt` are dereferenced because they may be unset.
TEST(command_line_parse, values_reach_the_options) {
    bool help = false;
    auto o = app::parse_command_line({"--headless", "--seed", "42", "--seconds", "2.5", "--dt", "0.01"}, help);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
    EXPECT_DOUBLE_EQ(*o.dt, 0.01);
    EXPECT_FALSE(help);
    // The largest seed, 2^64 - 1, and 0 are both accepted. They are the inner edges of the range
    // whose outer neighbours, 2^64 and -1, are refused above.
    EXPECT_EQ(app::parse_command_line({"--seed", "18446744073709551615"}, help).seed, UINT64_MAX);
    EXPECT_EQ(app::parse_command_line({"--seed", "0"}, help).seed, 0u);
}

}  // namespace
}  // namespace lf
