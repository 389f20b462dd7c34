// The battle settlement against a profile file that fails: a kill of the process at any write
// of the settlement pays the battle exactly once after a restart.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/game_components.h"
#include "core/profile_keys.h"
#include "platform/component_registry.h"
#include "platform/profile_store.h"
#include "platform/scene_manager.h"
#include "platform/world.h"
#include "support/faulty_vfs.h"
#include "support/game_fixture.h"

namespace lf {
namespace {
namespace fs = std::filesystem;
namespace keys = core::keys;
using testing::faulty_vfs;

/// A hero as the battles lay it out, as far as its health needs.
constexpr const char* hero_scene = R"({"objects": [
  {"name": "Player", "tag": "Player",
   "components": [{"type": "hp", "maxhp": 100, "hpslider": "Player/bar", "med_button": "med",
                   "medlog": "Player/medlog"}],
   "children": [{"name": "bar", "components": [{"type": "slider"}]},
                {"name": "medlog", "components": [{"type": "text_label"}]}]},
  {"name": "med", "layer": 9, "components": [{"type": "box_collider2d"}, {"type": "movebotton"}]}]})";

class settlement : public ::testing::Test {
protected:
    settlement() {
        faulty_vfs::install();
        std::ofstream(scene.path) << hero_scene;
        set_profile(100, 40, 7, 15, 60, 3);
    }
    ~settlement() override { faulty_vfs::install(); }

    void set_profile(int32_t money, int32_t exp, int32_t bot, int32_t moneyround, int32_t expround,
                     int32_t botround) {
        profile_store store(profile.path);
        store.transact([&](profile_txn& t) {
            t.set(keys::money, money);
            t.set(keys::exp, exp);
            t.set(keys::bot, bot);
            t.set(keys::moneyround, moneyround);
            t.set(keys::expround, expround);
            t.set(keys::botround, botround);
        });
    }

    /// One run of the battle: the hero is laid out, lives a few frames, and the battle is left
    /// (which pays it). The process is killed before write `kill_at` of the leave, if it comes.
    void play(long kill_at = -1) {
        profile_store store(profile.path);
        world w;
        w.set_profile(&store);
        app::register_game_components(w.registry());
        w.scenes().load_file(scene.path);
        for (int i = 0; i < 3; ++i) w.frame(0.02);
        faulty_vfs::kill_before_write(kill_at);
        w.clear_scene();
        faulty_vfs::kill_before_write(-1);
    }

    testing::temporary_file profile{"lf_settle"}, scene{"lf_settle_scene"};
};

TEST_F(settlement, a_kill_at_any_write_of_the_settlement_then_a_restart_pays_exactly_once) {
    int kills = 0;
    for (long n = 0;; ++n) {
        const pid_t child = fork();
        if (child == 0) {
            play(n);
            std::_Exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;
        {
            profile_store store(profile.path);
            const bool paid = store.read(keys::money) == 115;
            EXPECT_TRUE(paid || store.read(keys::money) == 100) << "write " << n;
            EXPECT_EQ(store.read(keys::exp), paid ? 100 : 40) << "write " << n;
            EXPECT_EQ(store.read(keys::moneyround), paid ? 0 : 15) << "write " << n;
            EXPECT_EQ(store.read(keys::botround), paid ? 0 : 3) << "write " << n;
        }
        play();  // the next start, and a battle left without a kill
        profile_store store(profile.path);
        EXPECT_EQ(store.read(keys::money), 115) << "write " << n;
        EXPECT_EQ(store.read(keys::exp), 100) << "write " << n;
        EXPECT_EQ(store.read(keys::bot), 10) << "write " << n;
        EXPECT_EQ(store.read(keys::moneyround), 0) << "write " << n;
        if (!killed) break;
        ++kills;
        set_profile(100, 40, 7, 15, 60, 3);
    }
    EXPECT_GE(kills, 2);
}

TEST_F(settlement, a_battle_whose_writes_fail_ends_normally_and_pays_once_when_they_are_taken) {
    {
        profile_store store(profile.path);
        world w;
        w.set_profile(&store);
        app::register_game_components(w.registry());
        w.scenes().load_file(scene.path);
        w.frame(0.02);
        faulty_vfs::refuse_writes(true);
        w.clear_scene();
        EXPECT_TRUE(store.saving_held());
        EXPECT_EQ(store.read(keys::money), 115) << "the game sees what it paid";
        EXPECT_EQ(store.read(keys::moneyround), 0);
        w.scenes().load_file(scene.path);  // the next battle: still refused, still held
        for (int i = 0; i < 3; ++i) w.frame(0.02);
        EXPECT_TRUE(store.saving_held());
        faulty_vfs::refuse_writes(false);
        w.clear_scene();  // paid nothing more: its battle keys are 0
        store.save_held();
        EXPECT_FALSE(store.saving_held());
    }
    profile_store store(profile.path);
    EXPECT_EQ(store.read(keys::money), 115);
    EXPECT_EQ(store.read(keys::exp), 100);
    EXPECT_EQ(store.read(keys::bot), 10);
    EXPECT_EQ(store.read(keys::moneyround), 0);
}

}  // namespace
}  // namespace lf
