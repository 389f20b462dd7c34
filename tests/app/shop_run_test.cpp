// The shop played by scripts of touches, headless, on a profile with savings; then the battle on
// the same profile: what was bought, equipped and upgraded is what the hero fights with.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "run_game.h"

namespace lf {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

/// One profile through several runs of the game.
class session {
public:
    // The process id and the session name keep test processes and sessions out of one another's
    // folders. The folder is emptied first, because a process id can come round again and an old
    // profile would change where the run starts.
    explicit session(const std::string& name)
        : dir_(fs::temp_directory_path() / ("lf_shop_" + std::to_string(::getpid()) + "_" + name)) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~session() { fs::remove_all(dir_); }

    /// A value from earlier sessions (savings, the first run done), written straight into the file.
    void set_key(const std::string& key, int value) {
        // The game makes the profile table, so a missing file is first created by a short run of
        // the shop. Opening it here would only give an empty database, in which the insert fails.
        if (!fs::exists(profile())) run("shop", "", 0.1);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(profile().c_str(), &db), SQLITE_OK);
        const std::string sql = "INSERT OR REPLACE INTO profile(key, value) VALUES('" + key +
                                "', " + std::to_string(value) + ")";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    /// Runs `scene` with `script` (in this folder, or none); the dump's objects by path.
    std::map<std::string, json> run(const std::string& scene, const std::string& script,
                                    double seconds) {
        const std::string dump = (dir_ / "dump.json").string();
        std::string args = "--headless --scene " + scene + " --seconds " + std::to_string(seconds) +
                           " --seed 3 --profile " + profile() + " --dump " + dump;
        if (!script.empty()) args += " --input " + std::string(LF_TEST_DIR) + "/" + script;
        const auto r = testing::run_game(args);
        EXPECT_EQ(r.status, 0) << r.output;
        std::map<std::string, json> objects;
        // Runs share one dump.json, so after a failure it may be missing or left from the run
        // before. The map stays empty and the profile values stay those of the last good run.
        if (r.status != 0) return objects;
        const json doc = json::parse(std::ifstream(dump));
        profile_ = doc["profile"];
        for (const auto& o : doc["objects"]) objects[o["path"]] = o;
        return objects;
    }
    // A reference to values that the next successful run replaces, so a test checks them before it
    // starts another run or reads them after the last one.
    const json& profile_values() const { return profile_; }

private:
    std::string profile() const { return (dir_ / "p.db").string(); }
    fs::path dir_;
    json profile_;
};

TEST(shop_run, a_gun_bought_and_upgraded_is_the_one_the_hero_fires_harder) {
    session s("ak");
    s.set_key("money", 600);
    auto shop = s.run("shop", "buy_ak.txt", 2.5);
    const json& p = s.profile_values();
    EXPECT_EQ(p["gun"], 7);
    EXPECT_EQ(p["gun7"], 1);
    // The level is 1 once the gun has been shown, so one upgrade makes it 2.
    EXPECT_EQ(p["ak_upgrade"], 2);
    EXPECT_EQ(p["money"], 600 - 300 - 60);
    EXPECT_EQ(testing::component_fields(shop["guns/damage 7"], "text_label")["text"],
              "DAMAGE : 16");

    auto battle = s.run("battle", "fire.txt", 1.2);
    // Looking up a missing path would add a null object to the map, so the gun's presence is
    // settled before its fields are read.
    ASSERT_TRUE(battle.count("Player/model/hand/ak"));
    EXPECT_TRUE(battle["Player/model/hand/ak"]["active"]);
    EXPECT_FALSE(battle["Player/model/hand/ump"]["active"]) << "the scene's own gun stays put away";
    // 14 at level 2: 14 + 2 x 1 x 14 / 10
    EXPECT_EQ(testing::component_fields(battle["Player/model/hand/ak"], "shooting")["damage"], 16);
    int bullets = 0;
    for (const auto& [path, o] : battle) {
        const json b = testing::component_fields(o, "bullet");
        // The null check comes first: an object without a bullet gives null, which has no gunname
        // to look up.
        if (b.is_null() || b["gunname"] != "ak") continue;
        ++bullets;
        EXPECT_EQ(b["damage"], 16) << path;
    }
    // The loop also passes when it meets no bullet, so the count proves that there was something
    // to check.
    EXPECT_GT(bullets, 0) << "the ak fired";
}

TEST(shop_run, armour_medicine_and_a_skin_bought_hold_in_the_battle) {
    session s("gear");
    s.set_key("money", 1000);
    s.run("shop", "buy_gear.txt", 4);
    const json& p = s.profile_values();
    EXPECT_EQ(p["armor"], 2);
    EXPECT_EQ(p["extramed"], 1);
    EXPECT_EQ(p["body"], 3);
    EXPECT_EQ(p["money"], 1000 - 400 - 60 - 200);
    EXPECT_EQ(p["testbody"], 3) << "leaving the shop puts the previews back to the choice";

    int doses = 2;  // the laid-out one and first aid, which only the first battle gets
    // Both battles run on the one profile, so their order matters: the count expected is 2 in the
    // first and 1 in the second.
    for (const char* scene : {"battle", "battle2"}) {
        SCOPED_TRACE(scene);
        auto battle = s.run(scene, "", 0.5);
        const json hp = testing::component_fields(battle["Player"], "hp");
        EXPECT_TRUE(hp["hasarmor"]);
        EXPECT_EQ(hp["med_count"], doses--);
        EXPECT_EQ(testing::component_fields(battle["Player"], "armorhp")["maxhp"], 150)
            << "grade 2 triples the base of 50";
        EXPECT_TRUE(battle.count("Player/model/vest"));
        EXPECT_EQ(
            testing::component_fields(battle["Player/model/body"], "sprite_renderer")["sprite"],
            "art/hero_torso_3.svg");
        EXPECT_EQ(testing::component_fields(battle["Player/model/arm_front/art"],
                                            "sprite_renderer")["sprite"],
                  "art/hero_arm_3.svg");
        EXPECT_EQ(
            testing::component_fields(battle["Player/model/head"], "sprite_renderer")["sprite"],
            "art/hero_head_1.svg");
    }
}

TEST(shop_run, previews_return_to_the_choice_when_the_shop_is_left) {
    session s("preview");
    s.run("shop", "buy_ak.txt", 2.5);  // no money: the ak is only looked at
    EXPECT_EQ(s.profile_values()["testgun"], 7);
    // A tenth of a second in another scene is enough for the preview to go from 7 back to 1.
    s.run("battle", "", 0.1);
    const json& p = s.profile_values();
    EXPECT_EQ(p["gun"], 1);
    EXPECT_EQ(p["testgun"], 1);
    EXPECT_EQ(p["gun7"], 0);
    EXPECT_EQ(p["ak_upgrade"], 1) << "shown once, never bought";
}

TEST(shop_run, the_menus_shop_button_opens_the_shop_and_its_back_button_returns) {
    session s("menu");
    // The profile doesn't exist yet, so writing the key first runs the shop for a moment.
    s.set_key("needscene", 2);  // the first run's loading scene was seen
    auto menu = s.run("menu", "shop_and_back.txt", 3.5);
    // The dump shows the scene open when the 3.5 s end, so an object of the menu present and one
    // of the shop absent mean the way back was taken.
    EXPECT_TRUE(menu.count("league")) << "back in the menu";
    EXPECT_FALSE(menu.count("tab guns"));
    const json& p = s.profile_values();
    EXPECT_EQ(p["ak_upgrade"], 1) << "the ak was looked at in the shop";
    EXPECT_EQ(p["testgun"], 1) << "and is no longer previewed";
    EXPECT_TRUE(menu["hero/hand/deagle"]["active"]);
    EXPECT_FALSE(menu["hero/hand/ak"]["active"]);
}

}  // namespace
}  // namespace lf
