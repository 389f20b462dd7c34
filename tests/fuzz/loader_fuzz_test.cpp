// Fuzzing the scene and template loader and the touch-script reader: files mutated from the
// shipped ones are loaded and played for a few frames, each in a child process of its own.
// Each must be refused with a message or run; a crash, a hang or any other exception is a
// finding, kept under build/tests/fuzz_findings/ to be added to cases/. The cases found so far
// are replayed first. LF_FUZZ_SECONDS (default 4) bounds the mutation run, LF_FUZZ_SEED seeds it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/game_components.h"
#include "mutator.h"
#include "platform/asset_paths.h"
#include "platform/component_registry.h"
#include "platform/input_script.h"
#include "platform/log.h"
#include "platform/profile_store.h"
#include "platform/scene_loader.h"
#include "platform/scene_manager.h"
#include "platform/world.h"
#include "support/child_process.h"

namespace lf {
namespace {
namespace fs = std::filesystem;

enum class kind { scene, template_file, script };

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

/// An assets folder that links to the shipped one, so a template file can be swapped for a
/// mutated one without touching the shipped files.
class fuzz_assets {
public:
    fuzz_assets() : root_(fs::temp_directory_path() / ("lf_fuzz_" + std::to_string(getpid()))) {
        fs::remove_all(root_);
        fs::create_directories(root_ / "templates");
        fs::create_directories(root_ / "scenes");
        const fs::path shipped = LF_ASSET_DIR;
        for (auto& e : fs::directory_iterator(shipped))
            if (e.path().filename() != "templates" && e.path().filename() != "scenes")
                fs::create_directory_symlink(e.path(), root_ / e.path().filename());
        for (auto& e : fs::directory_iterator(shipped / "templates"))
            link_template(e.path().stem().string());
        for (auto& e : fs::directory_iterator(shipped / "scenes"))
            fs::create_symlink(e.path(), root_ / "scenes" / e.path().filename());
    }
    /// Puts `text` in place of the link (or file) at `p`; never writes through a link.
    static void replace(const fs::path& p, const std::string& text) {
        fs::remove(p);
        std::ofstream(p, std::ios::binary) << text;
    }
    ~fuzz_assets() { fs::remove_all(root_); }
    const fs::path& root() const { return root_; }
    fs::path scene() const { return root_ / "scenes" / "fuzzed.json"; }
    fs::path template_file(const std::string& name) const {
        return root_ / "templates" / (name + ".json");
    }
    void link_template(const std::string& name) const {
        fs::remove(template_file(name));
        fs::create_symlink(fs::path(LF_ASSET_DIR) / "templates" / (name + ".json"),
                           template_file(name));
    }

private:
    fs::path root_;
};

/// What a fuzz input is, ready to run.
struct input {
    kind what;
    std::string text;
    std::string template_name;  ///< for template files: which one it replaces
};

constexpr const char* camera_object =
    R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "camera"}]})";

/// In the child: loads and plays the input. Returns normally when it was handled.
void play(const input& in, const fuzz_assets& assets) {
    asset_paths::set_root(assets.root());
    profile_store profile(assets.root() / "profile.db");
    world w;
    w.set_profile(&profile);
    app::register_game_components(w.registry());
    w.scenes().load_build_list(asset_paths::build_list());
    std::unique_ptr<input_script_player> player;
    if (in.what == kind::script) {
        player = std::make_unique<input_script_player>(parse_input_script(in.text, "fuzzed.txt"));
        w.add_service(*player);
        w.scenes().load("battle");
    } else {
        std::string scene = in.text;
        if (in.what == kind::template_file)
            scene = std::string(R"({"objects": [)") + camera_object +
                    R"(, {"name": "copy", "template": ")" + in.template_name + R"("}]})";
        fuzz_assets::replace(assets.scene(), scene);
        w.scenes().load_file(assets.scene());
    }
    for (int i = 0; i < 40; ++i) w.frame(1.0 / 60);
    w.clear_scene();
    if (player) w.remove_service(*player);
}

/// Exit status of a child whose input was refused with a message.
constexpr int refused = 4;

/// How the inputs went.
struct counts {
    int ran = 0, refused = 0;
};
counts tally;

/// Runs one input in a child process; "" when it was refused with a message or ran, else what
/// went wrong.
std::string try_input(const input& in, const fuzz_assets& assets) {
    if (in.what == kind::template_file)
        fuzz_assets::replace(assets.template_file(in.template_name), in.text);
    const testing::child_end end = testing::in_child_process([&] {
        alarm(20);  // a hang is a finding too
        log::set_sink([](log::level, std::string_view) {});
        try {
            play(in, assets);
        } catch (const scene_error&) {
            std::_Exit(refused);
        } catch (const input_script_error&) {
            std::_Exit(refused);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "exception: %s\n", e.what());
            std::_Exit(3);
        }
    });
    if (in.what == kind::template_file) assets.link_template(in.template_name);
    if (end.exited && (end.code == 0 || end.code == refused)) {
        ++(end.code == 0 ? tally.ran : tally.refused);
        return "";
    }
    if (!end.exited) return "signal " + std::to_string(end.code) + " " + end.output;
    return end.output;
}

/// The name of a case file for `in`; the kind comes first, a template's name second.
std::string case_name(const input& in, uint64_t n) {
    switch (in.what) {
        case kind::scene:
            return "scene-" + std::to_string(n) + ".json";
        case kind::template_file:
            return "template-" + in.template_name + "-" + std::to_string(n) + ".json";
        default:
            return "script-" + std::to_string(n) + ".txt";
    }
}

input input_of_case(const fs::path& file) {
    const std::string name = file.filename().string();
    input in{kind::scene, read_file(file), ""};
    if (name.starts_with("script-")) in.what = kind::script;
    if (name.starts_with("template-")) {
        in.what = kind::template_file;
        const std::string rest = name.substr(9);
        in.template_name = rest.substr(0, rest.rfind('-'));
    }
    return in;
}

TEST(fuzz, the_cases_found_so_far_are_refused_or_run) {
    fuzz_assets assets;
    int cases = 0;
    for (auto& e : fs::directory_iterator(fs::path(LF_TEST_DIR) / "cases")) {
        ++cases;
        const input in = input_of_case(e.path());
        EXPECT_EQ(try_input(in, assets), "") << e.path();
    }
    EXPECT_GT(cases, 0);
}

TEST(fuzz, mutated_shipped_files_are_refused_or_run) {
    fuzz_assets assets;
    const char* seconds_text = std::getenv("LF_FUZZ_SECONDS");
    const char* seed_text = std::getenv("LF_FUZZ_SEED");
    const double seconds = seconds_text ? std::atof(seconds_text) : 4;
    const uint64_t seed = seed_text ? std::strtoull(seed_text, nullptr, 10) : 15;
    fuzz::mutator mutate(seed);
    std::vector<fs::path> scenes, templates, scripts;
    for (auto& e : fs::directory_iterator(fs::path(LF_ASSET_DIR) / "scenes"))
        scenes.push_back(e.path());
    for (auto& e : fs::directory_iterator(fs::path(LF_ASSET_DIR) / "templates"))
        templates.push_back(e.path());
    for (auto& e : fs::directory_iterator(fs::path(LF_TEST_DIR) / ".." / "app"))
        if (e.path().extension() == ".txt") scripts.push_back(e.path());
    std::sort(scenes.begin(), scenes.end());
    std::sort(templates.begin(), templates.end());
    std::sort(scripts.begin(), scripts.end());
    const fs::path findings = fs::current_path() / "fuzz_findings";
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    uint64_t n = 0;
    for (; std::chrono::steady_clock::now() < until; ++n) {
        input in;
        switch (n % 3) {
            case 0:
                in = {kind::scene, mutate.json_text(read_file(scenes[n / 3 % scenes.size()])), ""};
                break;
            case 1: {
                const fs::path& t = templates[n / 3 % templates.size()];
                in = {kind::template_file, mutate.json_text(read_file(t)), t.stem().string()};
                break;
            }
            default:
                in = {kind::script, mutate.script_text(read_file(scripts[n / 3 % scripts.size()])),
                      ""};
        }
        const std::string problem = try_input(in, assets);
        if (problem.empty()) continue;
        fs::create_directories(findings);
        const fs::path kept = findings / case_name(in, n);
        std::ofstream(kept, std::ios::binary) << in.text;
        ADD_FAILURE() << "seed " << seed << " input " << n << ": " << problem << "\nkept as "
                      << kept;
    }
    std::printf("fuzz: %llu inputs in %.1f s (seed %llu): %d ran, %d refused\n",
                static_cast<unsigned long long>(n), seconds, static_cast<unsigned long long>(seed),
                tally.ran, tally.refused);
}

}  // namespace
}  // namespace lf
