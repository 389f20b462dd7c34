#pragma once
// Scripted runs of the program on one profile kept for the test: each run starts from a scene (or
// the game's own start) with a touch script and hands back the dump.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "platform/profile_store.h"
#include "run_game.h"
#include "support/scratch_path.h"

namespace lf::testing {
namespace fs = std::filesystem;
using nlohmann::json;

class scripted_run : public ::testing::Test {
protected:
    const fs::path dir = scratch_path("lf_run");
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path profile() const { return dir / "p.db"; }

    /// Runs headless from `first` ("" for the game's own start) with the touch `script`; the dump.
    json play(const std::string& first, double seconds, const std::string& script = "") {
        std::string args = "--headless --seed 7 --seconds " + std::to_string(seconds) +
                           " --profile " + profile().string() + " --dump " +
                           (dir / "dump.json").string();
        if (!first.empty()) args += " --scene " + first;
        if (!script.empty()) {
            std::ofstream(dir / "touches.txt") << script;
            args += " --input " + (dir / "touches.txt").string();
        }
        auto r = testing::run_game(args);
        EXPECT_EQ(r.status, 0) << r.output;
        return json::parse(std::ifstream(dir / "dump.json"));
    }
    static std::string label_of(const json& dump, const std::string& path) {
        for (const json& o : dump["objects"])
            if (o["path"] == path)
                for (const json& c : o["components"])
                    if (c["type"] == "text_label") return c["fields"]["text"];
        return "(no label at " + path + ")";
    }
    /// The object at `path` in a dump, or null.
    static json object_of(const json& dump, const std::string& path) {
        for (const json& o : dump["objects"])
            if (o["path"] == path) return o;
        return nullptr;
    }
    /// A touch script of this folder, as text.
    static std::string script_file(const std::string& name) {
        std::ifstream in(std::string(LF_TEST_DIR) + "/" + name);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void prefill(std::initializer_list<std::pair<const char*, int32_t>> values) {
        profile_store p(profile());
        for (auto [k, v] : values) p.write(k, v);
    }
};

}  // namespace lf::testing
